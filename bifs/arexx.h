// The ARexx-compatible built-in functions: files by logical name, bit
// manipulation on strings, a few string utilities, memory blocks, and the
// seeded uniform generator RANDU. Their rows are gated by AREXX_BIFS, except
// UPPER (TOLMAR_BIFS); OPEN, CLOSE and EOF take their ARexx forms while
// AREXX_SEMANTICS is set.
#pragma once

#include "bifs/functable.h"

// The handlers of this module, as (NAME, handler) pairs.
#define TOLMAR_AREXX_LIST(X)    \
    X(B2C, bif_b2c)             \
    X(BITCHG, bif_bitchg)       \
    X(BITCLR, bif_bitclr)       \
    X(BITCOMP, bif_bitcomp)     \
    X(BITSET, bif_bitset)       \
    X(BITTST, bif_bittst)       \
    X(C2B, bif_c2b)             \
    X(COMPRESS, bif_compress)   \
    X(EXPORT, bif_export)       \
    X(FREESPACE, bif_freespace) \
    X(GETSPACE, bif_getspace)   \
    X(HASH, bif_hash)           \
    X(IMPORT, bif_import)       \
    X(RANDU, bif_randu)         \
    X(READCH, bif_readch)       \
    X(READLN, bif_readln)       \
    X(SEEK, bif_seek)           \
    X(SHOW, bif_show)           \
    X(STORAGE, bif_storage)     \
    X(TRIM, bif_trim)           \
    X(UPPER, bif_upper)         \
    X(WRITECH, bif_writech)     \
    X(WRITELN, bif_writeln)     \
    X(OPEN, bif_open)           \
    X(CLOSE, bif_close)         \
    X(EOF, bif_eof)

#define TOLMAR_AREXX_DECLARE(name, fn) StrPtr fn(Interpreter& interp, const ArgumentList& args);
TOLMAR_AREXX_LIST(TOLMAR_AREXX_DECLARE)
#undef TOLMAR_AREXX_DECLARE

// The ARexx forms of OPEN, CLOSE and EOF (logical names). bif_open,
// bif_close and bif_eof run them while AREXX_SEMANTICS is set in the
// caller's option word, and the stream forms otherwise.
StrPtr bif_arexx_open(Interpreter& interp, const ArgumentList& args);
StrPtr bif_arexx_close(Interpreter& interp, const ArgumentList& args);
StrPtr bif_arexx_eof(Interpreter& interp, const ArgumentList& args);

// Creates the family's state at start-up: no open names yet (the standard
// streams are recorded on first use) and RANDU's generator at its start.
void arexx_init(Interpreter& interp);
