say 'before'
'echo hi'
