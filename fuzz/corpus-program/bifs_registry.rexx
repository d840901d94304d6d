/* The registration functions of a build that loads no modules */
say rxfuncadd('SysLoadFuncs', 'rexxutil', 'SysLoadFuncs') rxfuncdrop('SysLoadFuncs') rxfuncquery('SysLoadFuncs')
say rxfuncerrmsg()
