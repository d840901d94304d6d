-c
{prog}
{dir}/no-such-dir/out.tok
