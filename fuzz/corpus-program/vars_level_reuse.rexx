/* Each call at a depth starts with no variables, whatever the last call
   at that depth left behind: links to the caller, strings, stems, more
   variables than a small pool holds. */
x = 'main'
call linked
call plain
say 'main x:' x
call strings 'first'
call strings 'second'
call stems 1
call stems 2
call many 1
call many 2
do i = 1 to 2
  call linked
  call plain
end
say 'main x:' x
exit
linked: procedure expose x
  x = x'+'
  return
plain: procedure
  say 'plain sees' symbol('X') x
  x = 'local'
  return
strings: procedure
  parse arg w
  say 'strings sees' symbol('S') s
  s = 'text of' w
  return
stems: procedure
  parse arg n
  say 'stems sees' symbol('A.1') a.1 symbol('A.') a.
  a.1 = n
  if n = 1 then a. = 'default'
  return
many: procedure
  parse arg n
  say 'many sees' symbol('V1') symbol('V9') symbol('V10')
  v1 = n; v2 = n; v3 = n; v4 = n; v5 = n; v6 = n; v7 = n; v8 = n; v9 = n; v10 = n
  return
