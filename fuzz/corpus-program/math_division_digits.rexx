/* A quotient keeps one digit for each dividend digit that long division
   brings down, so a dividend written in exponential form shows all its
   digits; trailing zeros after the point go, and the integer part stays
   plain while it fits in DIGITS */
call show 9, '1.00000000E+9 / 1'
call show 9, '1E+10 / 1'
call show 9, '1.00000000E+10 / 2'
call show 9, '-2.000E+12 / 4'
call show 9, '1.50E+12 / 3'
call show 9, '1.00000000E+9 % 1E+3'
call show 5, '1.0000E+7 / 2'
call show 5, '1.2340E+5 / 1'
call show 5, '12340 / 1'
call show 5, '1.2340 / 1'
call show 12, '3.00000000000E+20 / 3'
call show 12, '1E+3 / 4'
exit
show:
  numeric digits arg(1)
  interpret "say arg(1)':' arg(2) '=' (" arg(2) ")"
  return
