return 'macros (lower case)'
