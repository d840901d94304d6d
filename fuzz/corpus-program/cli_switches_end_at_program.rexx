parse arg words
say words
