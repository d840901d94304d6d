-rq
{prog}
