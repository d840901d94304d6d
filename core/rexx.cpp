// The rexx executable.
#include "core/main.h"

int main(int argc, char** argv) { return main_entry(argc, argv); }
