/* OPTIONS switches the extension functions; a routine's OPTIONS lapse on return */
say lower('ABC')
call sub
say lower('DEF')
options 'notolmar_bifs' 'noext_commands_as_funcs'
say length('still there')
say lower('GHI')
exit
sub:
  options notolmar_bifs
  return
