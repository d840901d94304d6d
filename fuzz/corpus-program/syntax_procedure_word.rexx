p: procedure hide a
