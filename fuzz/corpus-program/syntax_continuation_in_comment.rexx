x = 1 , /* open
 */ + 2
