parse arg one, two
say arg() "["one"]" "["two"]"
parse source . how .
say how
