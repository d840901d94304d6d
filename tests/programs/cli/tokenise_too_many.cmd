-c
{prog}
out.tok
extra
