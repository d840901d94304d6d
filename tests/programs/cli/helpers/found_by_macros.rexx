parse source . . name
say name
