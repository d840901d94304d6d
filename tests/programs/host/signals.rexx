/* Interrupt signals sent to the interpreter while a command runs (see
   signals.sh) */
'bash signals.sh $PPID'
