say 1 +
