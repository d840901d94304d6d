/* SIGINT while PULL waits for input, with CALL ON HALT (see halt_during_pull.sh) */
'bash halt_during_pull.sh $PPID'
