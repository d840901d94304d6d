// The built-in function table (its rows are one X-list), the argument list,
// and the shared argument checks and converters.
#include "bifs/functable.h"

#include <cstring>
#include <ctime>
#include <string>

#include <unistd.h>

// The families whose handlers the rows name.
#include "bifs/arexx.h"
#include "bifs/conversions.h"
#include "bifs/datetime.h"
#include "bifs/environment.h"
#include "bifs/language.h"
#include "bifs/numbers.h"
#include "bifs/osfuncs.h"
#include "bifs/queuefuncs.h"
#include "bifs/streamfuncs.h"
#include "bifs/strings.h"
#include "config/options.h"
#include "config/registry.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "core/memory.h"

// Holds the table of built-in functions and the services around a call: lookup, state, argument
// checks and result strings. bif_resolve lets registered external functions and the option
// settings decide before it hands out a row; bif_call then completes the argument list, notes the
// function's name and runs the handler. Handlers use the checks here, which raise the error
// themselves and return only accepted values. BifState is created on first use, is deleted by the
// operator below, and carries the name in progress and the random-number state.
template <>
void Owned<BifState>::operator()(BifState* p) const { delete p; }

// The rows of the function table, one per name, in ascending byte order of
// the names (checked below when this file is compiled):
//   X(NAME, family, handler, option, forms)
// family:  the module the handler lives in (BifFamily).
// handler: the function, declared in the header of its family (bifs/<family>.h).
// option:  kBifAlways, or the option that enables the function.
// forms:   NONE, or FORMS(fast, piece, text), each a handler or nullptr.
#define TOLMAR_FUNCTION_ROWS(X) \
    X(ABBREV,       strings,     bif_abbrev,       kBifAlways,      NONE)  \
    X(ABS,          numbers,     bif_abs,          kBifAlways,      NONE)  \
    X(ADDRESS,      language,    bif_address,      kBifAlways,      NONE)  \
    X(ARG,          language,    bif_arg,          kBifAlways,             \
      FORMS(bif_fast_arg, nullptr, nullptr))                               \
    X(B2C,          arexx,       bif_b2c,          OPT_AREXX_BIFS,  NONE)  \
    X(B2X,          conversions, bif_b2x,         kBifAlways,      NONE)  \
    X(BEEP,         osfuncs,     bif_beep,         OPT_TOLMAR_BIFS, NONE)  \
    X(BITAND,       strings,     bif_bitand,       kBifAlways,      NONE)  \
    X(BITCHG,       arexx,       bif_bitchg,       OPT_AREXX_BIFS,  NONE)  \
    X(BITCLR,       arexx,       bif_bitclr,       OPT_AREXX_BIFS,  NONE)  \
    X(BITCOMP,      arexx,       bif_bitcomp,      OPT_AREXX_BIFS,  NONE)  \
    X(BITOR,        strings,     bif_bitor,        kBifAlways,      NONE)  \
    X(BITSET,       arexx,       bif_bitset,       OPT_AREXX_BIFS,  NONE)  \
    X(BITTST,       arexx,       bif_bittst,       OPT_AREXX_BIFS,  NONE)  \
    X(BITXOR,       strings,     bif_bitxor,       kBifAlways,      NONE)  \
    X(BUFTYPE,      queuefuncs,  bif_buftype,      OPT_BUFTYPE_BIF, NONE)  \
    X(C2B,          arexx,       bif_c2b,          OPT_AREXX_BIFS,  NONE)  \
    X(C2D,          conversions, bif_c2d,         kBifAlways,      NONE)  \
    X(C2X,          conversions, bif_c2x,         kBifAlways,      NONE)  \
    X(CD,           osfuncs,     bif_cd,           OPT_TOLMAR_BIFS, NONE)  \
    X(CENTER,       strings,     bif_center,       kBifAlways,      NONE)  \
    X(CENTRE,       strings,     bif_center,       kBifAlways,      NONE)  \
    X(CHANGESTR,    strings,     bif_changestr,    kBifAlways,      NONE)  \
    X(CHARIN,       streamfuncs, bif_charin,       kBifAlways,      NONE)  \
    X(CHAROUT,      streamfuncs, bif_charout,      kBifAlways,      NONE)  \
    X(CHARS,        streamfuncs, bif_chars,        kBifAlways,      NONE)  \
    X(CHDIR,        osfuncs,     bif_cd,           OPT_TOLMAR_BIFS, NONE)  \
    X(CLOSE,        arexx,       bif_close,        OPT_TOLMAR_BIFS, NONE)  \
    X(COMPARE,      strings,     bif_compare,      kBifAlways,      NONE)  \
    X(COMPRESS,     arexx,       bif_compress,     OPT_AREXX_BIFS,  NONE)  \
    X(CONDITION,    language,    bif_condition,    kBifAlways,      NONE)  \
    X(COPIES,       strings,     bif_copies,       kBifAlways,      NONE)  \
    X(COUNTSTR,     strings,     bif_countstr,     kBifAlways,      NONE)  \
    X(CRYPT,        osfuncs,     bif_crypt,        OPT_TOLMAR_BIFS, NONE)  \
    X(D2C,          conversions, bif_d2c,         kBifAlways,      NONE)  \
    X(D2X,          conversions, bif_d2x,         kBifAlways,      NONE)  \
    X(DATATYPE,     language,    bif_datatype,     kBifAlways,      NONE)  \
    X(DATE,         datetime,    bif_date,        kBifAlways,      NONE)  \
    X(DELSTR,       strings,     bif_delstr,       kBifAlways,      NONE)  \
    X(DELWORD,      strings,     bif_delword,      kBifAlways,      NONE)  \
    X(DESBUF,       queuefuncs,  bif_desbuf,       OPT_DESBUF_BIF,  NONE)  \
    X(DIGITS,       numbers,     bif_digits,       kBifAlways,      NONE)  \
    X(DIRECTORY,    osfuncs,     bif_directory,    OPT_TOLMAR_BIFS, NONE)  \
    X(DROPBUF,      queuefuncs,  bif_dropbuf,      OPT_DROPBUF_BIF, NONE)  \
    X(EOF,          arexx,       bif_eof,          OPT_TOLMAR_BIFS, NONE)  \
    X(ERRORTEXT,    language,    bif_errortext,    kBifAlways,      NONE)  \
    X(EXISTS,       streamfuncs, bif_exists,       OPT_AREXX_BIFS,  NONE)  \
    X(EXPORT,       arexx,       bif_export,       OPT_AREXX_BIFS,  NONE)  \
    X(FILESPEC,     osfuncs,     bif_filespec,     OPT_TOLMAR_BIFS, NONE)  \
    X(FIND,         strings,     bif_find_word,    OPT_TOLMAR_BIFS, NONE)  \
    X(FORK,         osfuncs,     bif_fork,         OPT_TOLMAR_BIFS, NONE)  \
    X(FORM,         numbers,     bif_form,         kBifAlways,      NONE)  \
    X(FORMAT,       numbers,     bif_format,       kBifAlways,      NONE)  \
    X(FREESPACE,    arexx,       bif_freespace,    OPT_AREXX_BIFS,  NONE)  \
    X(FUZZ,         numbers,     bif_fuzz,         kBifAlways,      NONE)  \
    X(GETENV,       osfuncs,     bif_getenv,       OPT_TOLMAR_BIFS, NONE)  \
    X(GETPATH,      osfuncs,     bif_getpath,      OPT_TOLMAR_BIFS, NONE)  \
    X(GETPID,       osfuncs,     bif_getpid,       OPT_TOLMAR_BIFS, NONE)  \
    X(GETSPACE,     arexx,       bif_getspace,     OPT_AREXX_BIFS,  NONE)  \
    X(GETTID,       osfuncs,     bif_gettid,       OPT_TOLMAR_BIFS, NONE)  \
    X(HASH,         arexx,       bif_hash,         OPT_AREXX_BIFS,  NONE)  \
    X(IMPORT,       arexx,       bif_import,       OPT_AREXX_BIFS,  NONE)  \
    X(INDEX,        strings,     bif_index,        OPT_TOLMAR_BIFS, NONE)  \
    X(INSERT,       strings,     bif_insert,       kBifAlways,      NONE)  \
    X(JUSTIFY,      strings,     bif_justify,      OPT_TOLMAR_BIFS, NONE)  \
    X(LASTPOS,      strings,     bif_lastpos,      kBifAlways,      NONE)  \
    X(LEFT,         strings,     bif_left,         kBifAlways,             \
      FORMS(bif_fast_left, bif_piece_left, nullptr))                       \
    X(LENGTH,       strings,     bif_length,       kBifAlways,             \
      FORMS(bif_fast_length, nullptr, bif_text_length))                    \
    X(LINEIN,       streamfuncs, bif_linein,       kBifAlways,             \
      FORMS(bif_fast_linein, nullptr, nullptr))                            \
    X(LINEOUT,      streamfuncs, bif_lineout,      kBifAlways,             \
      FORMS(bif_fast_lineout, nullptr, nullptr))                           \
    X(LINES,        streamfuncs, bif_lines,        kBifAlways,             \
      FORMS(bif_fast_lines, nullptr, nullptr))                             \
    X(LOWER,        strings,     bif_lower,        OPT_TOLMAR_BIFS, NONE)  \
    X(MAKEBUF,      queuefuncs,  bif_makebuf,      OPT_MAKEBUF_BIF, NONE)  \
    X(MAX,          numbers,     bif_max,          kBifAlways,      NONE)  \
    X(MIN,          numbers,     bif_min,          kBifAlways,      NONE)  \
    X(OPEN,         arexx,       bif_open,         OPT_TOLMAR_BIFS, NONE)  \
    X(OVERLAY,      strings,     bif_overlay,      kBifAlways,      NONE)  \
    X(POOLID,       language,    bif_poolid,       OPT_TOLMAR_BIFS, NONE)  \
    X(POPEN,        osfuncs,     bif_popen,        OPT_TOLMAR_BIFS, NONE)  \
    X(POS,          strings,     bif_pos,          kBifAlways,             \
      FORMS(bif_fast_pos, nullptr, nullptr))                               \
    X(PUTENV,       osfuncs,     bif_putenv,       OPT_TOLMAR_BIFS, NONE)  \
    X(QUALIFY,      environment, bif_qualify,      kBifAlways,      NONE)  \
    X(QUEUED,       queuefuncs,  bif_queued,       kBifAlways,      NONE)  \
    X(RANDOM,       environment, bif_random,       kBifAlways,      NONE)  \
    X(RANDU,        arexx,       bif_randu,        OPT_AREXX_BIFS,  NONE)  \
    X(READCH,       arexx,       bif_readch,       OPT_AREXX_BIFS,  NONE)  \
    X(READLN,       arexx,       bif_readln,       OPT_AREXX_BIFS,  NONE)  \
    X(REVERSE,      strings,     bif_reverse,      kBifAlways,             \
      FORMS(bif_fast_reverse, nullptr, nullptr))                           \
    X(RIGHT,        strings,     bif_right,        kBifAlways,             \
      FORMS(bif_fast_right, nullptr, nullptr))                             \
    X(RXFUNCADD,    registry,    bif_rxfuncadd,    kBifAlways,      NONE)  \
    X(RXFUNCDROP,   registry,    bif_rxfuncdrop,   kBifAlways,      NONE)  \
    X(RXFUNCERRMSG, registry,    bif_rxfuncerrmsg, OPT_TOLMAR_BIFS, NONE)  \
    X(RXFUNCQUERY,  registry,    bif_rxfuncquery,  kBifAlways,      NONE)  \
    X(RXQUEUE,      queuefuncs,  bif_rxqueue,      kBifAlways,      NONE)  \
    X(SEEK,         arexx,       bif_seek,         OPT_AREXX_BIFS,  NONE)  \
    X(SHOW,         arexx,       bif_show,         OPT_AREXX_BIFS,  NONE)  \
    X(SIGN,         numbers,     bif_sign,         kBifAlways,      NONE)  \
    X(SLEEP,        environment, bif_sleep,        OPT_TOLMAR_BIFS, NONE)  \
    X(SOURCELINE,   language,    bif_sourceline,   kBifAlways,      NONE)  \
    X(SPACE,        strings,     bif_space,        kBifAlways,      NONE)  \
    X(STATE,        environment, bif_state,        OPT_TOLMAR_BIFS, NONE)  \
    X(STORAGE,      arexx,       bif_storage,      OPT_AREXX_BIFS,  NONE)  \
    X(STREAM,       streamfuncs, bif_stream,       kBifAlways,      NONE)  \
    X(STRIP,        strings,     bif_strip,        kBifAlways,      NONE)  \
    X(SUBSTR,       strings,     bif_substr,       kBifAlways,             \
      FORMS(bif_fast_substr, bif_piece_substr, nullptr))                   \
    X(SUBWORD,      strings,     bif_subword,      kBifAlways,             \
      FORMS(bif_fast_subword, bif_piece_subword, nullptr))                 \
    X(SYMBOL,       language,    bif_symbol,       kBifAlways,      NONE)  \
    X(TIME,         datetime,    bif_time,        kBifAlways,      NONE)  \
    X(TRACE,        language,    bif_trace,        kBifAlways,      NONE)  \
    X(TRACEBACK,    language,    bif_traceback,    OPT_TOLMAR_BIFS, NONE)  \
    X(TRANSLATE,    strings,     bif_translate,    kBifAlways,             \
      FORMS(bif_fast_translate, nullptr, nullptr))                         \
    X(TRIM,         arexx,       bif_trim,         OPT_AREXX_BIFS,  NONE)  \
    X(TRUNC,        numbers,     bif_trunc,        kBifAlways,      NONE)  \
    X(UNAME,        osfuncs,     bif_uname,        OPT_TOLMAR_BIFS, NONE)  \
    X(UNIXERROR,    osfuncs,     bif_unixerror,    OPT_TOLMAR_BIFS, NONE)  \
    X(UPPER,        arexx,       bif_upper,        OPT_TOLMAR_BIFS, NONE)  \
    X(USERID,       osfuncs,     bif_userid,       OPT_TOLMAR_BIFS, NONE)  \
    X(VALUE,        language,    bif_value,        kBifAlways,      NONE)  \
    X(VERIFY,       strings,     bif_verify,       kBifAlways,      NONE)  \
    X(WORD,         strings,     bif_word,         kBifAlways,             \
      FORMS(bif_fast_word, bif_piece_word, nullptr))                       \
    X(WORDINDEX,    strings,     bif_wordindex,    kBifAlways,             \
      FORMS(bif_fast_wordindex, nullptr, nullptr))                         \
    X(WORDLENGTH,   strings,     bif_wordlength,   kBifAlways,             \
      FORMS(bif_fast_wordlength, nullptr, nullptr))                        \
    X(WORDPOS,      strings,     bif_wordpos,      kBifAlways,      NONE)  \
    X(WORDS,        strings,     bif_words,        kBifAlways,             \
      FORMS(bif_fast_words, nullptr, nullptr))                             \
    X(WRITECH,      arexx,       bif_writech,      OPT_AREXX_BIFS,  NONE)  \
    X(WRITELN,      arexx,       bif_writeln,      OPT_AREXX_BIFS,  NONE)  \
    X(X2B,          conversions, bif_x2b,         kBifAlways,      NONE)  \
    X(X2C,          conversions, bif_x2c,         kBifAlways,      NONE)  \
    X(X2D,          conversions, bif_x2d,         kBifAlways,      NONE)  \
    X(XRANGE,       strings,     bif_xrange,       kBifAlways,      NONE) 

namespace {

// A row needs three initialisers for its forms, so one without any supplies three null pointers.
// The row list only mentions NONE and FORMS; they have to be defined where the list is expanded,
// and are dropped again right after the table.
#define NONE nullptr, nullptr, nullptr
#define FORMS(fast, piece, text) fast, piece, text
// #name takes the argument before macro expansion, so a function whose name is also a macro, such
// as EOF, keeps its own spelling. A misspelt family or handler does not compile.
#define TOLMAR_ROW(name, family, handler, option, forms) {#name, BifFamily::family, handler, option, forms},
// Constant at compile time, which lets the order check below run over the rows before the program
// exists.
constexpr BifEntry kBifTable[] = {TOLMAR_FUNCTION_ROWS(TOLMAR_ROW)};
#undef TOLMAR_ROW
#undef FORMS
#undef NONE
constexpr int kBifRows = sizeof kBifTable / sizeof kBifTable[0];

// Byte order of two names (unsigned bytes, a prefix first).
constexpr bool name_before(const char* a, const char* b) {
    // Stops at the first difference or at the end of `a`. FORM sorts before FORMAT because its
    // ending zero byte is less than 'A'; two equal names compare as not before, so a duplicate row
    // is caught as well.
    for (; *a && *a == *b; ++a, ++b) {}
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}
// The first row that is not after the row before it, or -1: the halving
// search of bif_find needs them all in order.
constexpr int first_row_out_of_order() {
    // Compares neighbours only, which is enough because the order is transitive. The index
    // returned is that of the later row of the first bad pair.
    for (int k = 1; k < kBifRows; ++k)
        if (!name_before(kBifTable[k - 1].name, kBifTable[k].name)) return k;
    return -1;
}
// A row added in the wrong place stops the build here, instead of leaving some names that the
// search cannot find.
static_assert(first_row_out_of_order() == -1, "TOLMAR_FUNCTION_ROWS is not in byte order of the names");


// Unsigned byte order over explicit lengths: a name holding a NUL byte
// matches no row.
int compare_name(std::string_view name, const char* row) {
    std::size_t rn = std::strlen(row);
    // Only the common length is compared first; the lengths decide when those bytes agree.
    std::size_t n = name.size() < rn ? name.size() : rn;
    // An empty name may have a null data pointer, which memcmp must not be given, so it is skipped
    // for zero bytes.
    int c = n ? std::memcmp(name.data(), row, n) : 0;
    if (c != 0) return c;
    // The shorter one comes first, the same rule as in name_before. The search relies on the two
    // functions ordering names alike.
    return name.size() < rn ? -1 : (name.size() > rn ? 1 : 0);
}

// Records the built-in in progress for the duration of a handler.
class InProgress {
public:
    // Keeps the name that was there before, so that a built-in called while another one runs gives
    // the outer name back when it ends.
    InProgress(BifState& st, const char* name) : st_(st), saved_(st.name_in_progress) {
        st.name_in_progress = name;
    }
    // Runs on a normal return and also when an exception leaves the handler, so no finished
    // function stays recorded.
    ~InProgress() { st_.name_in_progress = saved_; }
    // A copy would put the saved name back a second time, possibly after another call has begun.
    InProgress(const InProgress&) = delete;
    InProgress& operator=(const InProgress&) = delete;

private:
    BifState& st_;
    const char* saved_;
};

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- Table and calls ----

const BifEntry* bif_table() { return kBifTable; }
int bif_table_size() { return kBifRows; }

// Halving search over the rows. Bytes are compared as they stand and the rows are in upper case,
// so a name in lower case is not found.
const BifEntry* bif_find(std::string_view name) {
    int low = 0, high = kBifRows - 1;
    // The row sought, if there is one, lies between low and high inclusive; the middle row leaves
    // the range at each step, so the loop ends, and an empty range means no such name.
    while (low <= high) {
        int mid = (low + high) / 2;
        int c = compare_name(name, kBifTable[mid].name);
        if (c == 0) return &kBifTable[mid];
        if (c < 0) high = mid - 1; else low = mid + 1;
    }
    return nullptr;
}

// Finds the row a call may use under the given options. Null means that the table does not serve
// the name: it is registered as an external function, it has no row, or its option is off.
// *remember tells the caller whether the answer may be kept, and `remember` itself may be null.
const BifEntry* bif_resolve(Interpreter& interp, std::string_view name, std::uint32_t options,
                            bool* remember) {
    // Set first, so that every way out with a null result leaves it false.
    if (remember) *remember = false;
    // A registered external function takes the name before the table.
    if (!registry_empty(interp)) {
        // The registry is asked with the name in upper case. The copy is made only when something
        // is registered, which spares the usual call this work.
        std::string upper(name);
        for (char& c : upper) c = static_cast<char>(char_upper(static_cast<unsigned char>(c)));
        if (registry_find_function(interp, upper)) return nullptr;
    }
    const BifEntry* row = bif_find(name);
    if (!row) return nullptr;
    if (row->option != kBifAlways) {
        // Under strict ANSI a function that depends on an option raises error 90.1 even if that
        // option is set, so this test has to come before the next one.
        if (opt_strict_ansi(options)) raise_error(interp, 90, 1, {row->name});
        if (!opt_is_set(options, row->option)) return nullptr;
        // Such a row depends on options that can differ at the next call, so it may be kept only
        // under OPT_CACHEEXT. A row marked kBifAlways may be kept in any case.
        if (remember) *remember = opt_is_set(options, OPT_CACHEEXT);
    } else if (remember) {
        *remember = true;
    }
    return row;
}

// Every handler called this way finds the argument list completed: the checks put args.name into
// their messages, and bif_option reads args.options to see whether strict ANSI applies.
StrPtr bif_call(Interpreter& interp, const BifEntry& entry, ArgumentList& args, std::uint32_t options) {
    // Taken from the row and not from the handler, because names can share one: CENTER and CENTRE
    // both run bif_center, and a message has to show the name of the row used.
    args.name = entry.name;
    args.options = options;
    // Lives until the handler has returned, so the name is in place for the whole call.
    InProgress guard(bif_functions_state(interp), entry.name);
    return entry.handler(interp, args);
}

const char* bif_name_in_progress(Interpreter& interp) {
    // Reads the state directly instead of through bif_functions_state, so that asking for a name
    // never creates the state.
    const char* n = interp.bifs ? interp.bifs->name_in_progress : nullptr;
    return n ? n : "(internal)";
}

// Returns 0 to 32767 and moves the state on by one step. RANDOM uses two draws per call, so a
// change here alters the numbers that follow a given seed.
int bif_random_draw(Interpreter& interp) {
    std::uint32_t& s = bif_functions_state(interp).random_state;
    // Unsigned arithmetic wraps at 2^32, which is the modulus of this linear congruential
    // generator.
    s = s * 69069u + 5u;
    // Takes bits 16 to 30, since the low bits of such a generator repeat after short periods. From
    // state 1 the new state is 69074, and the draw is 69074 >> 16 = 1.
    return static_cast<int>((s >> 16) & 0x7FFFu);
}

// The seed becomes the state itself, so the same seed gives the same sequence again.
void bif_random_seed(Interpreter& interp, std::uint32_t seed) { bif_functions_state(interp).random_state = seed; }

BifState& bif_functions_state(Interpreter& interp) {
    // Creates the state at the first need, so callers may use the reference without a test.
    if (!interp.bifs) [[unlikely]] bif_init(interp);
    return *interp.bifs;
}

void bif_init(Interpreter& interp) {
    // A second call must not replace the state, or the seed and the name in progress would be
    // lost.
    if (interp.bifs) return;
    interp.bifs.reset(new BifState());
    auto now = static_cast<std::uint32_t>(std::time(nullptr));
    auto pid = static_cast<std::uint32_t>(getpid());
    // Start value for programs that give no seed: it depends on the time and the process, and lies
    // between 0 and 86399.
    interp.bifs->random_state = (now + pid) % 86400u;
}

// ---- Checks and converters ----

void bif_raise_arg(Interpreter& interp, int subnumber, const ArgumentList& args, int i) {
    // Raises error 40 with the given subnumber, naming the function, the argument's position and
    // its text. It does not return, so callers need no path of their own after it.
    raise_error(interp, 40, subnumber, {args.name, i, args.view(i)});
}

void bif_check_count(Interpreter& interp, const ArgumentList& args, int min, int max) {
    // Each required position is tested by itself, because an argument in the middle can be left
    // out while later ones are given. The message states the required number, not the position
    // that is missing.
    for (int i = 1; i <= min; ++i)
        if (!args.has(i)) raise_error(interp, 40, 3, {args.name, min});
    // A negative max means there is no upper limit.
    if (max >= 0 && args.count() > max) raise_error(interp, 40, 4, {args.name, max});
}

// Reads a whole number in the signed 32-bit range without raising an error. *out is written only
// when the result is kWholeOk, so a caller's earlier value survives a failure.
BifWholeStatus bif_parse_whole(Interpreter&, std::string_view v, std::int32_t* out) {
    // Plain digits (the common case) are read at once.
    if (!v.empty() && v.size() <= 9) {
        // Nine digits make 999999999 at most, which fits in 32 bits, so this loop needs no
        // overflow test.
        std::int32_t x = 0;
        std::size_t i = 0;
        for (; i < v.size(); ++i) {
            // The subtraction is unsigned: a character below '0' wraps to a huge value, so the one
            // comparison with 9 rejects both sides.
            unsigned d = static_cast<unsigned char>(v[i]) - unsigned('0');
            if (d > 9) break;
            x = x * 10 + static_cast<std::int32_t>(d);
        }
        // Anything but digits, such as a sign, a blank or a point, ends the loop early and leaves
        // the text to the full grammar below.
        if (i == v.size()) {
            *out = x;
            return kWholeOk;
        }
    }
    // The number grammar: blanks, a sign (blanks may follow it), digits with
    // an optional point, an optional exponent, blanks. The value is whole
    // when no non-zero digit follows the point once the exponent is applied.
    std::size_t k = 0, n = v.size();
    // Bytes above 127 would be negative as plain char, so the character tests get them as
    // unsigned.
    auto at = [&](std::size_t j) { return static_cast<unsigned char>(v[j]); };
    while (k < n && char_is_white(at(k))) ++k;
    while (n > k && char_is_white(at(n - 1))) --n;
    bool negative = false;
    if (k < n && (v[k] == '+' || v[k] == '-')) {
        negative = v[k] == '-';
        ++k;
        while (k < n && char_is_white(at(k))) ++k;
    }
    // Mantissa: digits in [int_start, int_end), fraction in [frac_start, frac_end).
    std::size_t int_start = k;
    while (k < n && is_digit(at(k))) ++k;
    // Without a point the fraction stays an empty range, and the digit walk below needs no special
    // case for it.
    std::size_t int_end = k, frac_start = k, frac_end = k;
    if (k < n && v[k] == '.') {
        frac_start = ++k;
        while (k < n && is_digit(at(k))) ++k;
        frac_end = k;
    }
    // At least one digit must stand on either side of the point: "5." and ".0" go on, "." and "+"
    // fail.
    if (int_end == int_start && frac_end == frac_start) return kWholeNotWhole;
    std::int64_t exponent = 0;
    if (k < n && (v[k] == 'e' || v[k] == 'E')) {
        ++k;
        bool eneg = false;
        if (k < n && (v[k] == '+' || v[k] == '-')) eneg = v[k++] == '-';
        std::size_t es = k;
        while (k < n && is_digit(at(k))) {
            // Leading zeros count toward the nine digits too. The limit keeps the exponent small
            // enough for the place arithmetic below.
            if (k - es >= 9) return kWholeNotWhole;  // exponent of more than 9 digits
            exponent = exponent * 10 + (v[k] - '0');
            ++k;
        }
        // An E with no digits after it, as in "1E" or "1E+", is no number.
        if (k == es) return kWholeNotWhole;
        if (eneg) exponent = -exponent;
    }
    // Whatever the grammar has not used up, such as a second point or a letter, makes the text
    // invalid.
    if (k != n) return kWholeNotWhole;
    // Walk the digits as one sequence; digit j (0-based over integer then
    // fraction digits) has place value 10^(int_digits - 1 - j + exponent).
    std::int64_t int_digits = static_cast<std::int64_t>(int_end - int_start);
    std::int64_t total = int_digits + static_cast<std::int64_t>(frac_end - frac_start);
    std::int64_t value = 0;
    // For "12.50E1" the four digits have places 2, 1, 0 and -1 less one step for the first: 1 lies
    // at 2, 2 at 1, 5 at 0 and the last 0 at -1, so the value is 125.
    for (std::int64_t j = 0; j < total; ++j) {
        char d = j < int_digits ? v[int_start + j] : v[frac_start + (j - int_digits)];
        std::int64_t place = int_digits - 1 - j + exponent;
        if (place < 0) {
            // A non-zero digit below the units means a fraction, as in "1.5"; zeros there are
            // harmless, so "1.50E1" is 15.
            if (d != '0') return kWholeNotWhole;
            continue;
        }
        // Leading zeros are passed over before the test on the place, so a long run of them does
        // not make a small number look too large.
        if (d == '0' && value == 0) continue;
        // A non-zero value with more than 10 places cannot fit.
        if (place > 10) return kWholeNotWhole;
        value = value * 10 + (d - '0');
        // Tested after each digit, so the value never exceeds ten times the limit plus 9 and the
        // 64-bit arithmetic cannot overflow.
        if (value > 2147483647LL) return kWholeNotWhole;
    }
    // Trailing places the exponent adds beyond the last digit.
    std::int64_t last_place = int_digits - total + exponent;  // place of the digit after the last
    // "12E3" has last_place 3 and becomes 12000. Zero stays zero whatever the exponent, so
    // "0E999999999" is accepted without any loop.
    if (value != 0 && last_place > 0) {
        if (last_place > 10) return kWholeNotWhole;
        for (std::int64_t j = 0; j < last_place; ++j) {
            value *= 10;
            if (value > 2147483647LL) return kWholeNotWhole;
        }
    }
    // The magnitude must fit: -2147483648 is not accepted either.
    if (negative) value = -value;
    *out = static_cast<std::int32_t>(value);
    return kWholeOk;
}

// Gives argument i as a whole number or raises the error. The argument must be present, since its
// text is read without a test for that.
std::int32_t bif_whole(Interpreter& interp, const ArgumentList& args, int i, int subnumber) {
    std::int32_t v = 0;
    if (bif_parse_whole(interp, args.view(i), &v) != kWholeOk) {
        // Subnumber 0 stands for the general error 26.0, which carries no argument; any other
        // value is a subnumber of error 40.
        if (subnumber == 0) raise_error(interp, 26, 0);
        bif_raise_arg(interp, subnumber, args, i);
    }
    return v;
}

// `not_whole` selects the error for text that is no whole number; a whole number below zero raises
// 40.13 in any case.
std::int32_t bif_nonnegative(Interpreter& interp, const ArgumentList& args, int i, int not_whole) {
    std::int32_t v = bif_whole(interp, args, i, not_whole);
    if (v < 0) bif_raise_arg(interp, 13, args, i);
    return v;
}

// Works like bif_nonnegative but also refuses 0, with 40.14.
std::int32_t bif_positive(Interpreter& interp, const ArgumentList& args, int i, int not_whole) {
    std::int32_t v = bif_whole(interp, args, i, not_whole);
    if (v < 1) bif_raise_arg(interp, 14, args, i);
    return v;
}

std::int32_t bif_nonnegative_or(Interpreter& interp, const ArgumentList& args, int i, std::int32_t dflt) {
    // The default is returned unchecked, so the caller may pass a value that the argument itself
    // could not have, such as -1.
    return args.has(i) ? bif_nonnegative(interp, args, i) : dflt;
}

std::int32_t bif_positive_or(Interpreter& interp, const ArgumentList& args, int i, std::int32_t dflt) {
    return args.has(i) ? bif_positive(interp, args, i) : dflt;
}

// Takes the text, the name and the position separately, so it also serves a caller that has no
// argument list at hand.
std::int32_t bif_error_number(Interpreter& interp, std::string_view value, const char* name, int argnum) {
    std::int32_t v = 0;
    if (bif_parse_whole(interp, value, &v) != kWholeOk) raise_error(interp, 40, 11, {name, argnum, value});
    if (v < 0) raise_error(interp, 40, 17, {name, value});
    return v;
}

// Only the first character counts, in either case: "standard" selects S. Both letter lists must
// therefore be in upper case, and the result is always one of their letters.
char bif_option(Interpreter& interp, const ArgumentList& args, int i, const char* standard,
                const char* extension) {
    std::string_view v = args.view(i);
    if (v.empty()) raise_error(interp, 40, 21, {args.name, i});
    char c = static_cast<char>(char_upper(static_cast<unsigned char>(v[0])));
    // strchr also finds the zero byte that ends the list, so without the first test an argument
    // starting with a NUL byte would pass as an option.
    if (c != '\0' && std::strchr(standard, c)) return c;
    bool strict = opt_strict_ansi(args.options);
    if (c != '\0' && *extension && std::strchr(extension, c)) {
        // Strict ANSI knows the letter but refuses it with an error of its own, 90.3, whose
        // message lists the standard letters only.
        if (strict) raise_error(interp, 90, 3, {args.name, i, standard, v});
        return c;
    }
    // The list in the message has to match what would be accepted: the standard letters alone
    // under strict ANSI or when there are no extensions, otherwise both lists joined.
    if (strict || !*extension) raise_error(interp, 40, 28, {args.name, i, standard, v});
    std::string letters = std::string(standard) + extension;
    raise_error(interp, 40, 28, {args.name, i, letters, v});
}

char bif_option_or(Interpreter& interp, const ArgumentList& args, int i, const char* standard,
                   const char* extension, char dflt) {
    return args.has(i) ? bif_option(interp, args, i, standard, extension) : dflt;
}

unsigned char bif_char(Interpreter& interp, const ArgumentList& args, int i) {
    std::string_view v = args.view(i);
    // Exactly one byte is required, so an empty string fails just as a longer one does.
    if (v.size() != 1) bif_raise_arg(interp, 23, args, i);
    return static_cast<unsigned char>(v[0]);
}

unsigned char bif_char_or(Interpreter& interp, const ArgumentList& args, int i, unsigned char dflt) {
    return args.has(i) ? bif_char(interp, args, i) : dflt;
}

// ---- Results ----

StrPtr bif_int_string(Interpreter& interp, std::int64_t n) {
    // The longest result is 19 digits and a sign, so 24 bytes are enough.
    char buf[24];
    char* p = buf + sizeof buf;
    // Negating in unsigned arithmetic gives the right magnitude for the smallest 64-bit value too,
    // whose positive counterpart does not fit in a signed one.
    std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    // Digits come out lowest first and are written backwards from the end of the buffer. The body
    // runs at least once, so 0 gives "0".
    do {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m);
    if (n < 0) *--p = '-';
    return str_make(interp, p, buf + sizeof buf - p);
}

StrPtr bif_bool_string(Interpreter& interp, bool b) { return str_make(interp, b ? "1" : "0", 1); }

// Makes a string with its length set but its bytes not yet written; the handler has to fill all
// `len` of them.
StrPtr bif_new_result(Interpreter& interp, std::int64_t len) {
    // Checked on the 64-bit value, before the narrowing below, so a length computed too large ends
    // in error 5.0 instead of wrapping to a small one.
    if (len < 0 || len > kMaxStringLength) raise_error(interp, 5, 0);
    StrPtr s(pool_get_string(interp, len));
    s->len = static_cast<std::int32_t>(len);
    return s;
}
