say "abc
