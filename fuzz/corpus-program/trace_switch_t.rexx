/* -tR traces from the start, and TRACE instructions have no effect */
x = 1
trace o
parse value 'a' with y
say x y
