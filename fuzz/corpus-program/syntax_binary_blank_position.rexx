say '1 001'b
