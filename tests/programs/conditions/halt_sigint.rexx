/* HALT from SIGINT sent to a running interpreter (see halt_sigint.sh) */
'bash halt_sigint.sh $PPID'
