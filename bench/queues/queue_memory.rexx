/* Peak memory of 1,000,000 queued 20-byte lines: run with and without an
   argument and compare the maximum resident sizes */
parse arg lines
if lines = '' then lines = 1000000
line = copies('x', 20)
do i = 1 to lines
  queue line
end
say queued()
