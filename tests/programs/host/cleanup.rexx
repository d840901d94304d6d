/* An error raised in the middle of a command leaves no redirection, no
   descriptor, no child, no queue and no temporary file behind */
address system 'mktemp -d' with output stem t.
call value 'TMPDIR', t.1, 'ENVIRONMENT'
before = state()
/* a count error before the command starts */
signal on syntax name after_count
s.0 = 'abc'
address system 'cat' with input stem s. output stem o.
after_count:
signal off syntax
say 'count error:' rc address('I')
address system 'echo not redirected'
/* NOVALUE raised while the input is being fed */
do i = 1 to 150
  call novalue_mid_command
end
say 'queue after 150 failures:' left(rxqueue('C'), 1)
after = state()
say 'descriptors and children as before:' (after == before) word(after, 2)
address system 'ls -A' t.1 '| wc -l; rmdir' t.1
exit
novalue_mid_command:
  signal on novalue
  drop in.
  in.0 = 3; in.1 = 'x'
  /* (taken in advance when the output is the same stem, else fed while
     the command runs) */
  if i // 2 then address system 'cat' with input stem in. output stem in.
  else address system 'cat' with input stem in. output stem o.
  say 'not reached'
  return
novalue:
  if i = 150 then say 'novalue' condition('D')
  return
state:
  /* the interpreter's descriptors, leaving out the pipe this command itself
     writes its output to (the interpreter may not have closed its copy of
     the pipe's writing end yet when the command looks, and closes it
     while the command reads the list: a name that has gone counts not) */
  address system 'me=$(readlink /proc/$$/fd/1);',
    'for f in /proc/$PPID/fd/*; do l=$(readlink $f); [ -z "$l" ] || [ "$l" = "$me" ] || echo; done | wc -l;',
    'ps -o pid= --ppid $PPID | wc -l' with output stem st.
  return strip(st.1) strip(st.2)
