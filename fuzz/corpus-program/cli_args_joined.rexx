parse arg one, two
say arg() "["one"]" "["two"]"
