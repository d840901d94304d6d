parse source s1 s2 s3
say s1 s2 s3
parse version v
say v
parse pull a b
say a '|' b
parse linein l
say l
pull p
say p
parse upper linein q
say q
linein = 'not a source'
parse pull e
say '['e']'
