x = 'interpret x'
interpret x
