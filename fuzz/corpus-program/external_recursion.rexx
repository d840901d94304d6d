/* Recursion through external routine files */
say 'fact(10) =' fact(10)
say 'mutual:' mutual_a(7, '')
say 'endless:' endless(1)
say 'still running'
