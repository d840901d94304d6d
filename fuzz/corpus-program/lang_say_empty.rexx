say
say ''
say 'x'
