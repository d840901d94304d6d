s = ''; do i = 1 to 10 by 3; s = s i; end; say s
s = ''; do i = 5 to 1 by -2; s = s i; end; say s
s = ''; do i = 1 by 2 for 3; s = s i; end; say s
s = ''; do i = 1 for 3 to 10 by 4; s = s i; end; say s
s = ''; do i = 10 to 1; s = s i; end; say '['s']' i
s = ''; do 3; s = s 'x'; end; say s
s = ''; do 0; s = s 'x'; end; say '['s']'
s = ''; do i = 1 to 3 by 0 for 4; s = s i; end; say s
s = ''; do i = 0.5 to 2 by 0.5; s = s i; end; say s
s = ''; do i = 1 to 3 while i < 3; s = s i; end; say s
s = ''; do i = 1 to 3 until i = 2; s = s i; end; say s
x = 5; do until x > 3; x = x + 1; end; say x
x = 5; do while x < 3; x = x + 1; end; say x
n = 0; do forever; n = n + 1; if n = 4 then leave; end; say n
do i = 1 to 5; end; say i
s = ''; do i = 3 to 1 by -1 for 2; s = s i; end; say s
s = ''; do i = -3 to -1; s = s i; end; say s
