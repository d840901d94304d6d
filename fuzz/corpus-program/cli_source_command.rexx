parse source sys how .
say sys how
