/* prints its arguments, one per line, and returns 5 */
parse arg all
say 'args:' all
exit 5
