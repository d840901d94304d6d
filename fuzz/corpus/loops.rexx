/* loops */
do i = 1 to 10 by 2 for 3
  say i
end i
do forever; leave; end
do 3 while x < 5 ; x = x + 1; end
do until a; a = 1; end
