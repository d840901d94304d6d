/* TRACE I: literals, variables, compound names, operators, prefix and
   logical operators, function results and the unset-variable name */
trace i
k = 2; s.k = 'v'
say s.k || '!' (-k)
if \(k = 2) | k > 1 then nop
say length(s.1) abs(-3)
say unset
r = f(k)
interpret 'z = k' '+ 1'
exit
f: return arg(1) * 2
