x = 1
say a [ b
