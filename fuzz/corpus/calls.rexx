call f 1, , 'x'
call on error name handler
signal on syntax
signal value 'L'n
x = 'f'(1, 2)(3)
y = a.b.1.2 + .5e+3 '41 42'x '0101'b
z += 1; s ||= 'a'; n //= 2
trace ?r; trace value t
numeric digits 20; numeric form engineering; numeric fuzz
procedure expose a b. (c)
address cmd 'ls' with input stream 'f' output append stem o. error normal
address value e; address (e) with output fifo q
exit 0
handler: return
