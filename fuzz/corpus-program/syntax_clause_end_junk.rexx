nop nop
