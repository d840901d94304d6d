say f()
interpret 'signal there'
say 'skipped'
there:
say 'at there'
exit
f: interpret 'signal inner'
  return 'bad'
inner:
  return 'inner'
