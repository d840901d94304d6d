-c
{prog}
