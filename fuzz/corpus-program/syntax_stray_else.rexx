else nop
