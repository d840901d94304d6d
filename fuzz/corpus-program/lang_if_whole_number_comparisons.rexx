/* every normal comparison of two whole numbers in IF agrees with the same
   comparison of their texts */
ops = '= \= <> >< > < >= <= \> \< ><'
out = ''
do i = 1 to 3
  a = i; b = 2
  do j = 1 to words(ops)
    op = word(ops, j)
    interpret 'do 2; if a' op 'b then r = 1; else r = 0; end'
    interpret 'if a"" ' op 'b"" then s = 1; else s = 0'
    out = out || r
    if r \= s then say 'differs:' a op b
  end
  out = out' '
end
say out
