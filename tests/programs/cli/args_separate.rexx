parse arg one, two
say "["one"]" "["two"]"
parse source . how .
say how
