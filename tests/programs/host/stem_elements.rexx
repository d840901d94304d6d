/* Stem redirection reaches the stem a routine exposes, and reads an
   input stem's default value for the elements it lacks */
call fill
say 'exposed:' out.0 out.1 out.2
d. = 'default'
d.0 = 3; d.1 = 'one'; d.3 = 'three'
address system 'cat' with input stem d. output stem got.
say 'default:' got.0 got.1 got.2 got.3
exit
fill: procedure expose out.
  address system 'printf "first\nsecond\n"' with output stem out.
  return
