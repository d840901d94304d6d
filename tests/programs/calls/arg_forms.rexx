/* ARG in an internal routine, in each form, against the same calls at the
   main level (whose arguments are text); errors in its arguments trapped */
say 'main' arg() arg(1) arg(2, 'e') arg(1, 'Exists') arg(3, 'o')
call show 'a', , 05, 1e3 + 0, ' x '
call show
call show , ,;
call bad '0'; call bad "'x'"; call bad '1.5'; call bad "1, 'Q'"; call bad "1, ''"
call bad '1, 2, 3'; call bad "'1'"; call bad "1, 'o'"
exit
show: procedure
  say arg() '['arg(1)']['arg(2)']['arg(3)']['arg(4)']['arg(5)']['arg(6)']',
    arg(2, 'E') arg(2, 'o') arg(3, 'e') arg(9, 'E') arg(9, 'O') arg(1, 'n')
  return
bad: procedure
  signal on syntax
  interpret 'say arg(' arg(1) ')'
  return
syntax: say condition('D'); return
