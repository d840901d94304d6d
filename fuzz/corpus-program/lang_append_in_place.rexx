/* Building a string piece by piece: the appends work on the variable's own
   text, and every other holder of the old value keeps it. */
s = ''
do i = 1 to 200000
  s = s || 'b'
end
say length(s)
t = 'ab'; u = t; t = t || 'c'; say t u
v = 'x'; v = v v; say v
w = 'one'; w = w 'two'; w ||= '!'; say w
k = 'k'; k = k || f(); say k
n = 12; n = n || 3; say n n + 1
a.1 = 'tail'; key = 1; key = key || ''; say a.key
numeric digits 20; m = 123456789012; m = m || '345678'; say m + 1
exit
f: k = 'changed'; return '+'
