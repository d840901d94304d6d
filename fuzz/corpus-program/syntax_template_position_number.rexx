parse arg a 1.5 b
