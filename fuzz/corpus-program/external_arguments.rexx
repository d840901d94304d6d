/* Arguments, results, isolation and EXIT across an external call */
x = 'the caller''s'
numeric digits 20
trace o
say 'function:' args('a', , 'c')
call args 'one', 'two'
say 'CALL result:' result
call args 'none'
say 'RESULT after no value:' symbol('RESULT')
say 'EXIT with a value:' args('exit')
call args 'exit none'
say 'RESULT after EXIT without one:' symbol('RESULT')
say 'after: mine is' mine', digits' digits()
signal on syntax
say args('none')
exit
syntax:
say 'error' rc':' condition('D')
