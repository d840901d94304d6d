// The data-queue functions: QUEUED, the buffer functions MAKEBUF, DROPBUF,
// DESBUF and BUFTYPE, and RXQUEUE (create, delete, get, set, timeout).
#pragma once

#include "bifs/functable.h"

StrPtr bif_queued(Interpreter& interp, const ArgumentList& args);
StrPtr bif_makebuf(Interpreter& interp, const ArgumentList& args);
StrPtr bif_dropbuf(Interpreter& interp, const ArgumentList& args);
StrPtr bif_desbuf(Interpreter& interp, const ArgumentList& args);
StrPtr bif_buftype(Interpreter& interp, const ArgumentList& args);
StrPtr bif_rxqueue(Interpreter& interp, const ArgumentList& args);
