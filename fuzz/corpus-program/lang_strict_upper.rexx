x = 'a'
upper x
say x
options 'STRICT_ANSI'
upper x
