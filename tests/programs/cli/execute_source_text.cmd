-e
{prog}
