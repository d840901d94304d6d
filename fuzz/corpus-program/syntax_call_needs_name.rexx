call +
