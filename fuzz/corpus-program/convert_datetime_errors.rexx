/* DATE and TIME: dates and times that do not fit their input format, years
   out of range, the option letters, and the extension letters under
   STRICT_ANSI, each with its message */
call t "DATE('S', '30/02/24', 'E')", "DATE('S', '29/02/23', 'E')", "DATE('S', '00/01/24', 'E')"
call t "DATE('S', '01/00/24', 'E')", "DATE('S', '01-01-24', 'E')", "DATE('S', '1/01/24', 'E')"
call t "DATE('S', '01/01/2a', 'E')", "DATE('S', '13/01/24', 'U')", "DATE('S', '24/13/01', 'O')"
call t "DATE('S', '21 DEC 2026')", "DATE('S', '32 Dec 2026')", "DATE('S', '0 Dec 2026')"
call t "DATE('S', '21-Dec-2026')", "DATE('S', '21 Dec 26')", "DATE('S', '21 Dec 0000')", "DATE('S', '21 Dec abcd')"
call t "DATE('S', '')", "DATE('S', '', 'S')", "DATE('S', '20260001', 'S')", "DATE('S', '20261301', 'S')"
call t "DATE('S', '00001221', 'S')", "DATE('S', '2026122', 'S')", "DATE('S', '2026-12-1', 'I')"
call t "DATE('S', '2026/12/21', 'I')", "DATE('S', '0000-12-21', 'I')", "DATE('S', '1900-02-29', 'I')"
call t "DATE('S', -1, 'B')", "DATE('S', 'x', 'B')", "DATE('N', 3652059, 'B')"
call t "DATE('S', '99999999999999999999', 'B')", "DATE('S', '9999999999999999999', 'B')"
call t "DATE('S', 1.5, 'T')", "DATE('S', '253402300800', 'T')", "DATE('S', '-62135596801', 'T')"
call t "DATE('X')", "DATE('')", "DATE('S', '20261221', 'W')", "DATE('S', '20261221', '')"
call t "DATE(1, 2, 3, 4)", "TIME(1, 2, 3, 4)"
call t "TIME('N', '24:00:00')", "TIME('N', '23:60:00')", "TIME('N', '23:00:60')", "TIME('N', '2:00:00')"
call t "TIME('N', '-1:00:00')", "TIME('N', '0:00:000')", "TIME('N', 'aa:bb:cc')", "TIME('N', '')"
call t "TIME('N', '12:00:00.000000', 'L')", "TIME('N', '12:00:00,000000', 'L')", "TIME('N', '12:00:00.abcdef', 'L')"
call t "TIME('N', '13:00pm', 'C')", "TIME('N', '12:60am', 'C')", "TIME('N', '12:00AM', 'C')", "TIME('N', '1200am', 'C')"
call t "TIME('N', 24, 'H')", "TIME('N', 1440, 'M')", "TIME('N', 86400, 'S')", "TIME('N', -1, 'S')", "TIME('N', 1.5, 'S')"
call t "TIME('N', 'x', 'T')", "TIME('E', '12:00:00')", "TIME('R', '12:00:00')", "TIME('X')", "TIME('N', 1, 'E')"
options strict_ansi
call t "DATE('I')", "DATE('C')", "DATE('T')", "DATE('S', '2026-12-21', 'I')", "DATE('S', 0, 'T')"
call t "TIME('J')", "TIME('T')", "TIME('N', 0, 'T')", "DATE('X')"
exit

t: procedure
  do i = 1 to arg()
    call show arg(i)
  end
  return

show: procedure
  parse arg expr
  signal on syntax name bad
  interpret 'r =' expr
  say expr '=>' r
  return
bad:
  say expr '=>' condition('D')
  return
