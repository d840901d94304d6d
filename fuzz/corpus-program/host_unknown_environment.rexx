/* A command for an environment that does not exist ends the interpreter
   with status 1; no trap sees it */
signal on failure
signal on error
signal on syntax
say 'before'
address nowhere
say address()
'echo x'
say 'not reached'
exit
failure: error: syntax:
say 'trapped'
