/* RXFUNCADD is refused in safe mode before its arguments are counted */
say rxfuncquery('x')
say rxfuncadd('x')
