/* Each environment's start method, and RC/.RS for success, failure, a
   program that cannot be started and a program ended by a signal */
'exit 3'; say 'system exit:' rc .rs
'true'; say 'system true:' rc .rs
address system 'echo $((6 * 7)) | tr 4 x'
address environment 'exit 9'; say 'environment:' rc
address os2environment 'exit 8'; say 'os2environment:' rc
address system 'no-such-program-qq 2>/dev/null'; say 'system not found:' rc .rs
/* COMMAND, CMD and PATH: words, no shell; quotes and backslashes group */
address command 'printf [%s] "a b" c\ d $HOME'; say
address cmd 'sh -c "exit 6"'; say 'cmd:' rc
address path 'false'; say 'path:' rc .rs
address command 'no-such-program-qq'; say 'command not found:' rc .rs
address command ''; say 'command empty:' rc
address system ''; say 'system empty:' rc
address system 'kill -9 $$'; say 'killed:' rc .rs
/* REXX and TOLMAR: this interpreter itself, with argument words */
parse source . . me
dir = left(me, lastpos('/', me))
address rexx dir'helpers/args.rexx one "two three"'; say 'rexx:' rc
address tolmar dir'helpers/args.rexx $HOME;x'; say 'tolmar:' rc
/* a NUL byte cannot be part of a command line */
address system 'echo a' || '00'x || 'b'; say 'nul:' rc
