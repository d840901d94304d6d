numeric bogus 3
