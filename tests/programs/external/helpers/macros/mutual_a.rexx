parse arg n, trail
if n = 0 then return trail
return mutual_b(n - 1, trail'a')
