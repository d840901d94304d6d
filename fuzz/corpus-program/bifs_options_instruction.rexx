/* OPTIONS STRICT_ANSI from the instruction; NOSTRICT_ANSI undoes it */
options strict_ansi
options nostrict_ansi
say lower('ABC')
options 'STRICT_ANSI'
say upper('abc')
