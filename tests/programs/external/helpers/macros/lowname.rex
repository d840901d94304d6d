return 'lowname.rex, by its lower-case name'
