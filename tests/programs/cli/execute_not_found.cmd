-e
no_such_tokenised
