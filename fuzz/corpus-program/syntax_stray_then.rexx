x = 1
then say 2
