/* A syntax error reported in the language of TOLMAR_LANG */
say (1 + 2
