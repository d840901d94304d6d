/* Under INTERNAL_QUEUES a command's queue output goes to the queue its
   rxqueue pipe names, else to the queue named by the environment variable
   RXQUEUE; the program's current queue is its own again afterwards */
options internal_queues
'echo to-env >FIFO'
'echo to-named | rxqueue named'
say rxqueue('G') queued()
call rxqueue 'S', 'fromenv'
parse pull line; say rxqueue('G') line
call rxqueue 'S', 'named'
parse pull line; say rxqueue('G') line
options nointernal_queues
call rxqueue 'S', 'session'
'echo to-current | rxqueue named'
say rxqueue('G') queued()
