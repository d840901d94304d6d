when 1 then nop
