/* A function name in a literal string is matched as written */
options noext_commands_as_funcs
say 'LENGTH'('abc')
say 'length'('abc')
