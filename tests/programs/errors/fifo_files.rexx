/* A FIFO where the program or a message file is expected is not a file:
   the program is not found and the message file cannot be opened, at once
   (see fifo_files.sh) */
'bash fifo_files.sh $PPID'
