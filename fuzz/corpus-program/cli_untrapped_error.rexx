say "before"
signal nowhere
