/* VALUE with a pool number beyond the current level */
say value('X', , 5)
