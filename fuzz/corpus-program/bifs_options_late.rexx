/* A call site that found no built-in while its option was off finds it once OPTIONS turns it on */
options 'notolmar_bifs'
call try
options 'tolmar_bifs'
call try
options 'notolmar_bifs'
call try
exit
try:
  signal on syntax
  say lower('ABC')
  return
syntax:
  say condition('D')
  return
