parse arg first rest
say first '/' rest
arg up
say up
