say 'hi'
trace o
say 'there'
