/* ends on an error unless its argument is 'exit' */
if arg(1) = 'exit' then exit 'fine'
say 'fails: about to divide'
return 1 / 0
