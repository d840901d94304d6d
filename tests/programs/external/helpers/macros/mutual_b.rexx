parse arg n, trail
if n = 0 then return trail
return mutual_a(n - 1, trail'b')
