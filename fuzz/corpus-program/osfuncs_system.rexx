/* Directories, file-name parts, identities and system texts */
start = directory()
say (start \== '') (left(start, 1) = '/')
say cd('/') directory() chdir('/nonexistent-tolmar-dir') directory()
say '['directory('/nonexistent-tolmar-dir')']' directory() directory('/tmp') (directory(start) == start)
say cd(start||'00'x||'x') (directory() = start)
call try "cd()"
call try "chdir('/', '/')"
/* FILESPEC on "/" paths: no drive, the directory with its last "/", the rest */
names = '/usr/lib/libc.so.6|name.txt|dir/|/|.profile|a/b/.hidden|/x/y'
do while names \== ''
  parse var names n '|' names
  say left(n, 18) '['filespec('D', n)']['filespec('P', n)']['filespec('N', n)']'
end
say '['filespec('n', '')']' filespec('Path', '/a/b')
call try "filespec('x', 'a')"
call try "filespec('', 'a')"
call try "filespec('N')"
say (getpid() > 1) datatype(getpid(), 'W') gettid() '['getpath()']['getpath(1, , 3)']'
say (uname() == uname('s') uname('n') uname('r') uname('v') uname('m')) uname('S') (uname('Machine') == uname('m'))
call try "uname('x')"
call try "uname('a', 'b')"
call try "getpid(1)"
call try "gettid(1)"
say unixerror(2) '|' unixerror(13)
call try "unixerror('x')"
call try "unixerror()"
say datatype(userid(), 'S') (userid() \== '')
call try "userid(1)"
exit


try:
  parse arg expr
  signal on syntax name caught
  interpret 'r =' expr
  say expr '->' r
  return
caught:
  say expr '-> error' .mn condition('D')
  return
