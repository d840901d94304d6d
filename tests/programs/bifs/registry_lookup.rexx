/* A registered name is still looked for as an external routine: no module
   is ever loaded */
say rxfuncadd('SysSleep', 'rexxutil', 'SysSleep') rxfuncquery('SysSleep') rxfuncdrop('SysSleep')
call rxfuncadd 'SysSleep', 'rexxutil'
say result
call SysSleep 0
