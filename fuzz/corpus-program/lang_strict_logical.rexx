x = '01'
if x then say 'accepted'
options 'STRICT_ANSI'
if x then say 'no'
