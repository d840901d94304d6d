/* FORK: the child runs the rest of the program too, and output written
   before it is not repeated (not run in the sanitizer build, whose leak
   check sees the parent's threads in the child) */
say 'before fork'
pid = fork()
if pid = 0 then exit 0
say 'parent' (pid > 0)
exit
