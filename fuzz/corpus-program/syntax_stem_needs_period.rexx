address system 'ls' with output stem lines
