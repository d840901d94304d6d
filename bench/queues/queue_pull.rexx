/* 1,000,000 QUEUE then 1,000,000 PULL (the same work as queue_pull.py) */
n = 1000000
do i = 1 to n
  queue 'line number' i
end
do i = 1 to n
  parse pull line
end
say queued() line
