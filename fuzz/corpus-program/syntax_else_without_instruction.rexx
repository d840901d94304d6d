if a then nop
else
