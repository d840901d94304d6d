numeric form bar
