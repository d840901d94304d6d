/* an argument that is a variable plus or minus a one-digit literal gets
   what the general evaluation gives, whatever the variable holds */
values = '5 -3 0 999999999 -999999999 5.0 05 +5 1E1 123456789012'
out = ''
do i = 1 to words(values)
  v = word(values, i)
  do 2
    out = out f(v + 1) f(v - 9) f(v+0)
  end
  out = out '/'
end
say out
v = ' 7 '
say f(v - 1) f(v + 1)
numeric digits 3
v = 998
say f(v + 1) f(v + 2) f(v - 9)
numeric digits 9
signal on novalue
say f(nothing + 1)
exit
novalue:
  say 'novalue' condition('D') 'at' sigl
  signal on syntax
  v = 'abc'
  say f(v - 1)
  exit
syntax:
  say 'error' condition('E') 'at' sigl
  exit
f: procedure
  parse arg x
  return x
