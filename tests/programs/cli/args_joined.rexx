parse arg one, two
say "["one"]" "["two"]"
