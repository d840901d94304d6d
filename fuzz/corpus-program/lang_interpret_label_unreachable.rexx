interpret 'nop; inner: say "x"'
signal inner
