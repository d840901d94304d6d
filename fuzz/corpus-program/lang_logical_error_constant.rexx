if 2 then say 'no'
