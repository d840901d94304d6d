/* the word after the program name is an argument, not a switch */
exit
