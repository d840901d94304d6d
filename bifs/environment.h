// The functions on the process's surroundings: QUALIFY and STATE (file
// names), SLEEP, and RANDOM with its generator.
#pragma once

#include "bifs/functable.h"

StrPtr bif_qualify(Interpreter& interp, const ArgumentList& args);
StrPtr bif_random(Interpreter& interp, const ArgumentList& args);
StrPtr bif_sleep(Interpreter& interp, const ArgumentList& args);
StrPtr bif_state(Interpreter& interp, const ArgumentList& args);
