/* A conversion that runs for minutes unless a signal interrupts it */
signal on halt
parse arg how
big = copies('ff'x, 3000000); digits = copies('9', 9000000)
say 'ready'
if how = 'c2d' then x = c2d(big); else x = d2x(digits)
say 'not reached'
halt: say 'halted at line' sigl
