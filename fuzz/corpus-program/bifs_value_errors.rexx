/* VALUE rejects a name that is no symbol */
say value('a b')
