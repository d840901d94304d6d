/* a string that never ends */
say 'abc
say 'never reached'
