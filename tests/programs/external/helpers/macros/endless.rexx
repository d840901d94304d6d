/* calls itself without end; the depth limit stops it */
parse arg depth
signal on syntax
call endless depth + 1
return result
syntax:
return 'stopped by error' rc 'deeper than 100 calls:' (depth > 100)
