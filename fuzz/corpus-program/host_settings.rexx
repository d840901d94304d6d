/* ADDRESS ... WITH settings: kept per environment until changed, one
   command's WITH leaves them alone, ADDRESS() describes them */
say address() address('I') '/' address('O') '/' address('E')
address system with output stem out.
say address() address('I') '/' address('O') '/' address('E')
address system with input stream '/dev/null' error append stem err.
say address('I') '/' address('O') '/' address('E')
err.0 = 0
'echo kept; echo e >&2'
say 'out.0' out.0 out.1 'err.0' err.0 err.1
address system 'echo once' with output stem one.
say one.1 out.1 address('O')
name = 'log.txt'
address system with output append stream name
say address('O')
name = 'other.txt'
say address('O')
address system with output normal input normal error normal
say address('I') '/' address('O') '/' address('E')
/* ADDRESS VALUE with WITH; swapping environments */
address value 'COMMAND' with output fifo 'q'
say address() address('O')
address
say address() address('O')
address
say address() address('O')
/* an environment that is not there has no settings */
address nowhere
say address() address('I') '/' address('O')
