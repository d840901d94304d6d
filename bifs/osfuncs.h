// The operating-system functions: the current directory, environment
// variables, process and user identity, the system name, a tone, file-name
// splitting, and running a command whose output lands in a stem. Their rows
// are gated by TOLMAR_BIFS.
#pragma once

#include "bifs/functable.h"

// The handlers of this module, as (NAME, handler) pairs; CD and CHDIR share
// one handler.
#define TOLMAR_OSFUNCS_LIST(X)    \
    X(BEEP, bif_beep)             \
    X(CD, bif_cd)                 \
    X(CHDIR, bif_cd)              \
    X(CRYPT, bif_crypt)           \
    X(DIRECTORY, bif_directory)   \
    X(FILESPEC, bif_filespec)     \
    X(FORK, bif_fork)             \
    X(GETENV, bif_getenv)         \
    X(GETPATH, bif_getpath)       \
    X(GETPID, bif_getpid)         \
    X(GETTID, bif_gettid)         \
    X(POPEN, bif_popen)           \
    X(PUTENV, bif_putenv)         \
    X(UNAME, bif_uname)           \
    X(UNIXERROR, bif_unixerror)   \
    X(USERID, bif_userid)

#define TOLMAR_OSFUNCS_DECLARE(name, fn) StrPtr fn(Interpreter& interp, const ArgumentList& args);
TOLMAR_OSFUNCS_LIST(TOLMAR_OSFUNCS_DECLARE)
#undef TOLMAR_OSFUNCS_DECLARE
