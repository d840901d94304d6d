/* TRACE alone sets N and ends interactive tracing; TRACE VALUE '' and an
   empty operand change nothing; a routine's setting lapses on return */
trace o; trace; a = trace()
trace r; trace; b = trace()
trace ?r
trace
c = trace()
trace i; trace value ''; d = trace()
trace ''; e = trace()
trace o
call sub
say a b c d e trace() f
exit
sub:
  trace ?a
  trace
  f = trace()
  return
