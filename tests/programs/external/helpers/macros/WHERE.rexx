return 'macros (upper case)'
