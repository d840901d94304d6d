/* Trap settings belong to their level: a routine inherits them, and its
   changes lapse when it returns */
signal on novalue name caller_trap
call quiet
say 'back:' undefined_var
exit
caller_trap:
say 'caller trap at' sigl 'for' condition('D')
exit
quiet:
signal off novalue
say 'in routine:' also_undefined condition('S')
return
