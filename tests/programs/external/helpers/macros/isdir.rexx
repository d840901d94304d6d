return 'isdir.rexx: the folder isdir is passed over'
