/* Counted loops stepping at the edges of NUMERIC DIGITS and of TO */
out = ''; do i = -999999999 to -999999999 by 5; out = out i; end; say out i
out = ''; do i = -999999990 to -999999999 by -4; out = out i; end; say out i
out = ''; do i = 999999998 to 999999999; out = out i; end; say out i
out = ''; n = 0; do i = 1 to 3 by 0; n = n + 1; out = out i; if n = 4 then leave; end; say out i
out = ''; do i = 1 to 10; if i = 2 then i = 999999999; out = out i; end; say out i
out = ''; do i = 7 to -2 by -3; out = out i; end; say out i
out = ''; do i = 0 to 0; out = out i; end; say out i
numeric digits 3
out = ''; do i = 990 to 999 by 4; out = out i; end; say out i
