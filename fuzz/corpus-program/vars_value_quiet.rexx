/* VALUE() of an unset variable gives its name and raises no NOVALUE */
signal on novalue
say value('zz') value('a.b') value('stem.')
a.='x'
say value('a.b')
say 'no condition'
say novar
exit
novalue: say 'NOVALUE' condition('D')
