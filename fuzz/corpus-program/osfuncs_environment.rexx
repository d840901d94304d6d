/* GETENV and PUTENV: set, replace and remove variables */
say '['getenv('TOLMAR_TEST_VAR')']' '['getenv('TOLMAR_TEST_UNSET')']' '['getenv('')']'
say '['putenv('TOLMAR_TEST_VAR=new=value')']' getenv('TOLMAR_TEST_VAR')
say '['putenv('TOLMAR_TEST_NEW=')']' '['getenv('TOLMAR_TEST_NEW')']' value('TOLMAR_TEST_NEW',, 'ENVIRONMENT')
say putenv('TOLMAR_TEST_VAR') '['getenv('TOLMAR_TEST_VAR')']'   /* no "=": removed */
'printenv TOLMAR_TEST_VAR || echo removed for commands too'
call try "putenv('=x')"
call try "putenv('')"
call try "putenv('A'||'00'x||'B=1')"
call try "putenv()"
call try "putenv('A=1', 'B=2')"
call try "getenv()"
exit
try:
  parse arg expr
  signal on syntax name caught
  interpret 'r =' expr
  say expr '->' r
  return
caught:
  say expr '-> error' .mn condition('D')
  return
