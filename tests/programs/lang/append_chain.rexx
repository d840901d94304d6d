/* Chains of concatenations that start with their own target append in
   place; every right operand runs before anything is appended */
s = ''
do i = 1 to 30000
  s = s || 'f' || i || ','
end
say length(s) right(s, 12)
b = 'x'
do i = 1 to 5
  b = b 'y' i
end
say b
c = '['
do i = 1 to 4; c = c'a'i'-'; end
say c
d = 'd'
d ||= 'e' || 1 'f'
say d
/* another holder of the old value keeps it */
e = 'one'; keep = e
e = e || 2 || 3
say e keep
/* a right operand that changes the target: the old value is used */
g = 'start'
g = g || '+' || change() || '!'
say g
/* a right operand that fails leaves the target as it was */
h = 'kept'
signal on syntax name failed
h = h || 'x' || (1 / 0) || 'y'
failed:
say h
/* the target's own value as a right operand */
k = 'ab'
k = k || '-' || k || '-' || k
say k
/* ... while the value grows past the room it has */
do 14; k = k || '-' || k; end
say length(k) right(k, 9)
/* a chain longer than a few operands, and whole numbers on the left */
m = 12
m = m || 3 || 4 || 5 || 6 || 7 || 8 || 9 || 0 || 1 || 2 || 3
say m m + 1
n = 'n'
do 2
  n = n 1 2 3 4 5 6 7 8 9 10 11
end
say n
/* more operands than a chain keeps at hand, simple and compound */
t = '<'
do i = 1 to 2; t = t 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 i; end
say t
u.1 = ''
do i = 1 to 2; u.1 = u.1 || 1 || 2 || 3 || 4 || 5 || 6 || 7 || 8 || 9 || 0 || 1 || 2 || 3 || 4 || 5 || 6 || 7 || i; end
say u.1
exit
change: g = 'changed'; return 'c'
