/* A command that writes much more than a pipe holds to its output and
   error while it reads as much from its input: nothing blocks, no line
   is lost */
line = copies('abcdefghij', 5)
n = 200000
do i = 1 to n; in.i = i line; end
in.0 = n
address system 'tee /dev/stderr' with input stem in. output stem out. error stem err.
say rc out.0 err.0 (out.n == in.n) (err.1 == in.1) (out.100000 == in.100000)
/* a command that reads none of its input, and one that stops early */
address system 'true' with input stem in.
say 'unread:' rc
address system 'head -n 2' with input stem in. output stem out.
say 'early stop:' rc out.0 out.2
/* a flood on standard error alone */
address system 'seq 300000 >&2' with error stem err.
say 'errors:' err.0 err.300000
