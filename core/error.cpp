// Error reporting. (Placeholder until the message table lands: writes the
// error number and ends the process.)
#include "core/error.h"

#include <cstdio>

#include "core/interp_state.h"

void raise_error_returning(Interpreter&, int n, int s, ErrorInserts) {
    std::fprintf(stderr, "Error %d.%d\n", n, s);
    throw ProcessExit{-n};
}

void raise_error(Interpreter& interp, int n, int s, ErrorInserts inserts) {
    raise_error_returning(interp, n, s, inserts);
    throw ProcessExit{-n};
}

StrPtr message_text(Interpreter&, int, int, bool, bool) { return StrPtr(); }

std::string_view english_text(int, int) { return {}; }
