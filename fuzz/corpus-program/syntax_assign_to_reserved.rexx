.rc = 2
