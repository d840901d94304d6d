/* A case of its own, and a routine found in the current folder by search.rexx */
parse source . how .
if how = 'COMMAND' then say 'run as a program'
else return 'the current folder'
