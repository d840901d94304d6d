/* DATE: every output layout of dates around leap days and century
   boundaries, and each of them read back through its input format. The
   time zone is fixed (one hour east of UTC, with summer time): T output is
   local midnight, T input is read as UTC, so reading T back gives the day
   before. Two-digit years are read back only where the window keeps them
   (E, O and U take 1999 and 2000-2038). */
dates = '00010101 00010102 00011231 00040229 01000301 16000229 17000228 17000301',
        '18991231 19000101 19000228 19000301 19691231 19700101 19991231 20000101',
        '20000229 20000301 20241231 20261221 20380119 20380120 21000101 99991231'
do i = 1 to words(dates)
  d = word(dates, i)
  line = d':'
  do k = 1 to length('BCDEIMNOSTUW')
    opt = substr('BCDEIMNOSTUW', k, 1)
    line = line opt'='date(opt, d, 'S')
  end
  say line
  back = ''
  formats = 'BINST'
  if left(d, 4) = '0001' then formats = 'BINS'  /* T is read as UTC: 31 December 0000 */
  do k = 1 to length(formats)
    f = substr(formats, k, 1)
    back = back f'>'date('S', date(f, d, 'S'), f)
  end
  y = left(d, 4)
  if y = 1999 | (y >= 2000 & y <= 2038) then
    do k = 1 to length('EOU')
      f = substr('EOU', k, 1)
      back = back f'>'date('S', date(f, d, 'S'), f)
    end
  say '  ' back
end
/* the default layout and the default input format */
say date('N', '1 Jan 0001') date('S', '29 Feb 2000') date(, '20261221', 'S') date('B', '5 May 2026', 'N')
/* lenient fields: a sign or blanks inside a fixed-width field */
say date('S', '2026-+5-07', 'I') date('S', '2026 5 7', 'S') date('S', '7 May    1', 'N')
/* day counts at the ends of the range */
say date('S', 0, 'B') date('S', '0000', 'B') date('N', 3652058, 'B') date('S', 730119, 'B') date('W', 0, 'B')
/* T values beyond 32 bits */
say date('N', 4102444800, 'T') date('S', 253402300799, 'T') date('S', '-62135596800', 'T') date('S', 2147483648, 'T')
say date('T', '20380120', 'S') date('T', '99991231', 'S')
