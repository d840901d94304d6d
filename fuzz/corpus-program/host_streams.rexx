/* Command input from files and output to files; one file for output and
   error keeps their order; input and output naming one file */
address system 'mktemp -d' with output stem t.
d = t.1
f = d'/out.txt'
address system 'echo one' with output stream f
address system 'echo two' with output append stream f
address system 'cat' f with output stem o.
say o.0 o.1 o.2
address system 'echo 1; echo 2 >&2; echo 3' with output stream f error stream f
address system 'cat' f with output stem o.
say o.0 o.1 o.2 o.3
address system 'sort -r' with input stream f output stream f
address system 'cat' f with output stem o.
say o.0 o.1 o.2 o.3
address system 'wc -l' with input stream f output stem o.
say 'wc:' o.1
/* the standard stream names are the interpreter's own */
address system 'echo to stdout' with output stream 'STDOUT'
address system 'echo to stdout from error >&2' with error stream '<stdout>'
/* a file that cannot be opened: the command is not run */
missing = d'/missing'
address system 'echo never' with input stream missing
say 'missing input:' rc
bad = d'/no/such/dir'
address system 'echo never' with output stream bad
say 'unwritable output:' rc
address system 'rm -r' d
