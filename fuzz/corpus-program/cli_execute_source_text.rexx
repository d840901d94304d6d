say "this is source text, not a tokenised program"
