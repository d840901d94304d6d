/* Trace lines wrapped in HTML (with markup in the line escaped), and trace
   output and error messages sent to standard output */
options trace_html
trace r
say '<b>&'
options notrace_html stdout_for_stderr
say 'to stdout'
call fails
exit
fails: return 1 + 'x'
