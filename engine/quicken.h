// Quickening: one pass over a parse tree, before it first runs, that gives
// clauses of common shapes a node kind of their own (NK_ASSIGN_ARITH,
// NK_IF_FLAG ... in front/tree.h) and resolves the calls whose target the
// tree alone settles. The clause loop then reads those shapes from the
// kind; every quickened kind keeps the parts of the kind it replaces, so
// its general path is the one an unquickened tree takes.
#pragma once

struct Interpreter;
struct ParseResult;

// Quickens `tree` once (later calls do nothing), unless quickening is off.
// Calls are resolved against the labels of the current program
// (interp.program), as a call at run time would be:
//  - a name of a label outside any construct: NK_CALL_RESOLVED_1;
//  - otherwise a built-in function available under every option set:
//    NK_CALL_RESOLVED_2;
//  - otherwise, for a function name no built-in has: NK_CALL_RESOLVED_3.
// Other calls stay as parsed and are resolved when they run.
void quicken_tree(Interpreter& interp, ParseResult& tree);

// Whether trees are quickened: true unless the environment variable
// TOLMAR_NO_QUICKEN was set (to anything) when the interpreter started. The
// test suite runs every program both ways.
bool quicken_enabled(Interpreter& interp);
