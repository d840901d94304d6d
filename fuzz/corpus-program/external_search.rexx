/* Where an external routine is looked for, and under which names */
say 'where():' where()              /* TOLMAR_MACROS first, upper case first */
say "'where'():" 'where'()          /* a string name is used as written */
say "'WHERE'():" 'WHERE'()
say 'lowname():' lowname()          /* no LOWNAME.*: the lower-case name */
say "'Mixed'():" 'Mixed'()
say 'here():' here()                /* the current folder before PATH */
say 'onpath():' onpath()
say 'suffix():' suffix()
say 'isdir():' isdir()             /* a folder of that name is no routine */
signal on syntax
say mixed()                         /* MIXED and mixed exist nowhere */
exit
syntax:
say 'error' condition('C') rc':' errortext(rc)
signal on syntax name plain
say plainpath()                     /* PATH is searched with extensions only */
plain:
say 'error' rc 'for plainpath'
