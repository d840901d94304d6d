# 1,000,000 append then 1,000,000 popleft on a deque (the same work as queue_pull.rexx)
import collections
n = 1000000
q = collections.deque()
for i in range(1, n + 1):
    q.append('line number ' + str(i))
for i in range(n):
    line = q.popleft()
print(len(q), line)
