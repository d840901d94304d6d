options 'STRICT_ANSI'
y = 'yes'
say 1 & y
