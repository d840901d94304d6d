// Program start: the command line, the program search and the exit status.
#include "core/main.h"

int main_entry(int, char**) { return 0; }
