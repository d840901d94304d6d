return 'Mixed.rexx, named by a string'
