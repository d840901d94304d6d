// The built-in function table, the argument list, and the shared argument
// checks and converters.
#include "bifs/functable.h"

#include <cstring>
#include <ctime>
#include <string>

#include <unistd.h>

#include "bifs/arexx.h"
#include "bifs/builtin.h"
#include "bifs/osfuncs.h"
#include "config/options.h"
#include "config/registry.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "core/memory.h"
#include "engine/conditions.h"
#include "engine/tracing.h"

// The built-in functions' state: the call in progress.
struct BifState {
    const char* name_in_progress = nullptr;  // name of the running built-in, or null
    std::uint32_t random_state = 0;          // the generator RANDOM draws from
};

template <>
void Owned<BifState>::operator()(BifState* p) const { delete p; }

namespace {

// Sorted in ascending byte order of the names, for the halving search.
constexpr BifEntry kBifTable[] = {
    {"ABBREV", bif_abbrev, kBifAlways},
    {"ABS", bif_abs, kBifAlways},
    {"ADDRESS", bif_address, kBifAlways},
    {"ARG", bif_arg, kBifAlways},
    {"B2C", bif_b2c, OPT_AREXX_BIFS},
    {"B2X", bif_unavailable, kBifAlways},
    {"BEEP", bif_beep, OPT_TOLMAR_BIFS},
    {"BITAND", bif_bitand, kBifAlways},
    {"BITCHG", bif_bitchg, OPT_AREXX_BIFS},
    {"BITCLR", bif_bitclr, OPT_AREXX_BIFS},
    {"BITCOMP", bif_bitcomp, OPT_AREXX_BIFS},
    {"BITOR", bif_bitor, kBifAlways},
    {"BITSET", bif_bitset, OPT_AREXX_BIFS},
    {"BITTST", bif_bittst, OPT_AREXX_BIFS},
    {"BITXOR", bif_bitxor, kBifAlways},
    {"BUFTYPE", bif_unavailable, OPT_BUFTYPE_BIF},
    {"C2B", bif_c2b, OPT_AREXX_BIFS},
    {"C2D", bif_unavailable, kBifAlways},
    {"C2X", bif_unavailable, kBifAlways},
    {"CD", bif_cd, OPT_TOLMAR_BIFS},
    {"CENTER", bif_center, kBifAlways},
    {"CENTRE", bif_center, kBifAlways},
    {"CHANGESTR", bif_changestr, kBifAlways},
    {"CHARIN", bif_unavailable, kBifAlways},
    {"CHAROUT", bif_unavailable, kBifAlways},
    {"CHARS", bif_unavailable, kBifAlways},
    {"CHDIR", bif_cd, OPT_TOLMAR_BIFS},
    {"CLOSE", bif_close, OPT_TOLMAR_BIFS},
    {"COMPARE", bif_compare, kBifAlways},
    {"COMPRESS", bif_compress, OPT_AREXX_BIFS},
    {"CONDITION", bif_condition, kBifAlways},
    {"COPIES", bif_copies, kBifAlways},
    {"COUNTSTR", bif_countstr, kBifAlways},
    {"CRYPT", bif_crypt, OPT_TOLMAR_BIFS},
    {"D2C", bif_unavailable, kBifAlways},
    {"D2X", bif_unavailable, kBifAlways},
    {"DATATYPE", bif_datatype, kBifAlways},
    {"DATE", bif_unavailable, kBifAlways},
    {"DELSTR", bif_delstr, kBifAlways},
    {"DELWORD", bif_delword, kBifAlways},
    {"DESBUF", bif_unavailable, OPT_DESBUF_BIF},
    {"DIGITS", bif_digits, kBifAlways},
    {"DIRECTORY", bif_directory, OPT_TOLMAR_BIFS},
    {"DROPBUF", bif_unavailable, OPT_DROPBUF_BIF},
    {"EOF", bif_eof, OPT_TOLMAR_BIFS},
    {"ERRORTEXT", bif_errortext, kBifAlways},
    {"EXISTS", bif_unavailable, OPT_AREXX_BIFS},
    {"EXPORT", bif_export, OPT_AREXX_BIFS},
    {"FILESPEC", bif_filespec, OPT_TOLMAR_BIFS},
    {"FIND", bif_find_word, OPT_TOLMAR_BIFS},
    {"FORK", bif_fork, OPT_TOLMAR_BIFS},
    {"FORM", bif_form, kBifAlways},
    {"FORMAT", bif_format, kBifAlways},
    {"FREESPACE", bif_freespace, OPT_AREXX_BIFS},
    {"FUZZ", bif_fuzz, kBifAlways},
    {"GETENV", bif_getenv, OPT_TOLMAR_BIFS},
    {"GETPATH", bif_getpath, OPT_TOLMAR_BIFS},
    {"GETPID", bif_getpid, OPT_TOLMAR_BIFS},
    {"GETSPACE", bif_getspace, OPT_AREXX_BIFS},
    {"GETTID", bif_gettid, OPT_TOLMAR_BIFS},
    {"HASH", bif_hash, OPT_AREXX_BIFS},
    {"IMPORT", bif_import, OPT_AREXX_BIFS},
    {"INDEX", bif_index, OPT_TOLMAR_BIFS},
    {"INSERT", bif_insert, kBifAlways},
    {"JUSTIFY", bif_justify, OPT_TOLMAR_BIFS},
    {"LASTPOS", bif_lastpos, kBifAlways},
    {"LEFT", bif_left, kBifAlways, bif_fast_left, bif_piece_left},
    {"LENGTH", bif_length, kBifAlways, bif_fast_length, nullptr, bif_text_length},
    {"LINEIN", bif_unavailable, kBifAlways},
    {"LINEOUT", bif_unavailable, kBifAlways},
    {"LINES", bif_unavailable, kBifAlways},
    {"LOWER", bif_lower, OPT_TOLMAR_BIFS},
    {"MAKEBUF", bif_unavailable, OPT_MAKEBUF_BIF},
    {"MAX", bif_max, kBifAlways},
    {"MIN", bif_min, kBifAlways},
    {"OPEN", bif_open, OPT_TOLMAR_BIFS},
    {"OVERLAY", bif_overlay, kBifAlways},
    {"POOLID", bif_poolid, OPT_TOLMAR_BIFS},
    {"POPEN", bif_popen, OPT_TOLMAR_BIFS},
    {"POS", bif_pos, kBifAlways, bif_fast_pos},
    {"PUTENV", bif_putenv, OPT_TOLMAR_BIFS},
    {"QUALIFY", bif_qualify, kBifAlways},
    {"QUEUED", bif_unavailable, kBifAlways},
    {"RANDOM", bif_random, kBifAlways},
    {"RANDU", bif_randu, OPT_AREXX_BIFS},
    {"READCH", bif_readch, OPT_AREXX_BIFS},
    {"READLN", bif_readln, OPT_AREXX_BIFS},
    {"REVERSE", bif_reverse, kBifAlways, bif_fast_reverse},
    {"RIGHT", bif_right, kBifAlways, bif_fast_right},
    {"RXFUNCADD", bif_rxfuncadd, kBifAlways},
    {"RXFUNCDROP", bif_rxfuncdrop, kBifAlways},
    {"RXFUNCERRMSG", bif_rxfuncerrmsg, OPT_TOLMAR_BIFS},
    {"RXFUNCQUERY", bif_rxfuncquery, kBifAlways},
    {"RXQUEUE", bif_unavailable, kBifAlways},
    {"SEEK", bif_seek, OPT_AREXX_BIFS},
    {"SHOW", bif_show, OPT_AREXX_BIFS},
    {"SIGN", bif_sign, kBifAlways},
    {"SLEEP", bif_sleep, OPT_TOLMAR_BIFS},
    {"SOURCELINE", bif_sourceline, kBifAlways},
    {"SPACE", bif_space, kBifAlways},
    {"STATE", bif_state, OPT_TOLMAR_BIFS},
    {"STORAGE", bif_storage, OPT_AREXX_BIFS},
    {"STREAM", bif_unavailable, kBifAlways},
    {"STRIP", bif_strip, kBifAlways},
    {"SUBSTR", bif_substr, kBifAlways, bif_fast_substr, bif_piece_substr},
    {"SUBWORD", bif_subword, kBifAlways, bif_fast_subword, bif_piece_subword},
    {"SYMBOL", bif_symbol, kBifAlways},
    {"TIME", bif_unavailable, kBifAlways},
    {"TRACE", bif_trace_function, kBifAlways},
    {"TRACEBACK", bif_traceback, OPT_TOLMAR_BIFS},
    {"TRANSLATE", bif_translate, kBifAlways, bif_fast_translate},
    {"TRIM", bif_trim, OPT_AREXX_BIFS},
    {"TRUNC", bif_trunc, kBifAlways},
    {"UNAME", bif_uname, OPT_TOLMAR_BIFS},
    {"UNIXERROR", bif_unixerror, OPT_TOLMAR_BIFS},
    {"UPPER", bif_upper, OPT_TOLMAR_BIFS},
    {"USERID", bif_userid, OPT_TOLMAR_BIFS},
    {"VALUE", bif_value, kBifAlways},
    {"VERIFY", bif_verify, kBifAlways},
    {"WORD", bif_word, kBifAlways, bif_fast_word, bif_piece_word},
    {"WORDINDEX", bif_wordindex, kBifAlways, bif_fast_wordindex},
    {"WORDLENGTH", bif_wordlength, kBifAlways, bif_fast_wordlength},
    {"WORDPOS", bif_wordpos, kBifAlways},
    {"WORDS", bif_words, kBifAlways, bif_fast_words},
    {"WRITECH", bif_writech, OPT_AREXX_BIFS},
    {"WRITELN", bif_writeln, OPT_AREXX_BIFS},
    {"X2B", bif_unavailable, kBifAlways},
    {"X2C", bif_unavailable, kBifAlways},
    {"X2D", bif_unavailable, kBifAlways},
    {"XRANGE", bif_xrange, kBifAlways},
};
constexpr int kBifRows = sizeof kBifTable / sizeof kBifTable[0];
static_assert(kBifRows == 130);

BifState& state(Interpreter& interp) {
    if (!interp.bifs) bif_init(interp);
    return *interp.bifs;
}

// Unsigned byte order over explicit lengths: a name holding a NUL byte
// matches no row.
int compare_name(std::string_view name, const char* row) {
    std::size_t rn = std::strlen(row);
    std::size_t n = name.size() < rn ? name.size() : rn;
    int c = n ? std::memcmp(name.data(), row, n) : 0;
    if (c != 0) return c;
    return name.size() < rn ? -1 : (name.size() > rn ? 1 : 0);
}

// Records the built-in in progress for the duration of a handler.
class InProgress {
public:
    InProgress(BifState& st, const char* name) : st_(st), saved_(st.name_in_progress) {
        st.name_in_progress = name;
    }
    ~InProgress() { st_.name_in_progress = saved_; }
    InProgress(const InProgress&) = delete;
    InProgress& operator=(const InProgress&) = delete;

private:
    BifState& st_;
    const char* saved_;
};

[[noreturn]] void raise_arg(Interpreter& interp, int sub, const ArgumentList& args, int i) {
    raise_error(interp, 40, sub, {args.name, i, args.view(i)});
}

// White space of the character-set locale; printable ASCII other than the
// blank is white space in no locale, which spares the table look-up.
inline bool is_white(unsigned char c) {
    if (c > ' ' && c < 0x7F) return false;
    return c == ' ' || char_is(kCharSpace, c);
}
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- ArgumentList ----

ArgumentList::ArgumentList(ArgumentList&& o) noexcept
    : name(o.name), options(o.options), more_(std::move(o.more_)), count_(o.count_), owns_(o.owns_) {
    for (int k = 0; k < kInline; ++k) {
        inline_[k].value = o.inline_[k].value;
        inline_[k].owned = std::move(o.inline_[k].owned);
        o.inline_[k].value = nullptr;
    }
    o.more_.clear();
    o.count_ = 0;
    o.owns_ = false;
}

ArgumentList& ArgumentList::operator=(ArgumentList&& o) noexcept {
    if (this != &o) {
        clear();
        name = o.name;
        options = o.options;
        for (int k = 0; k < kInline; ++k) {
            inline_[k].value = o.inline_[k].value;
            inline_[k].owned = std::move(o.inline_[k].owned);
            o.inline_[k].value = nullptr;
        }
        more_ = std::move(o.more_);
        o.more_.clear();
        count_ = o.count_;
        o.count_ = 0;
        owns_ = o.owns_;
        o.owns_ = false;
    }
    return *this;
}

ArgCell& ArgumentList::new_cell() {
    int k = count_++;
    if (k < kInline) return inline_[k];
    more_.emplace_back();
    return more_.back();
}

void ArgumentList::push_owned(StrPtr value) {
    ArgCell& c = new_cell();
    c.value = value.get();
    c.owned = std::move(value);
    owns_ = true;
}

// Cells beyond the count are never read: only owned values need releasing.
void ArgumentList::clear() {
    if (owns_) {
        int n = count_ < kInline ? count_ : kInline;
        for (int k = 0; k < n; ++k)
            if (inline_[k].owned) inline_[k].owned.reset();
        owns_ = false;
    }
    if (count_ > kInline) more_.clear();
    count_ = 0;
}

// ---- Table and calls ----

const BifEntry* bif_table() { return kBifTable; }
int bif_table_size() { return kBifRows; }

const BifEntry* bif_find(std::string_view name) {
    int low = 0, high = kBifRows - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        int c = compare_name(name, kBifTable[mid].name);
        if (c == 0) return &kBifTable[mid];
        if (c < 0) high = mid - 1; else low = mid + 1;
    }
    return nullptr;
}

const BifEntry* bif_resolve(Interpreter& interp, std::string_view name, std::uint32_t options,
                            bool* remember) {
    if (remember) *remember = false;
    // A registered external function takes the name before the table.
    if (!registry_empty(interp)) {
        std::string upper(name);
        for (char& c : upper) c = static_cast<char>(char_upper(static_cast<unsigned char>(c)));
        if (registry_find_function(interp, upper)) return nullptr;
    }
    const BifEntry* row = bif_find(name);
    if (!row) return nullptr;
    if (row->option != kBifAlways) {
        if (opt_is_set(options, OPT_STRICT_ANSI)) raise_error(interp, 90, 1, {row->name});
        if (!opt_is_set(options, row->option)) return nullptr;
        if (remember) *remember = opt_is_set(options, OPT_CACHEEXT);
    } else if (remember) {
        *remember = true;
    }
    return row;
}

StrPtr bif_call(Interpreter& interp, const BifEntry& entry, ArgumentList& args, std::uint32_t options) {
    args.name = entry.name;
    args.options = options;
    InProgress guard(state(interp), entry.name);
    return entry.handler(interp, args);
}

const char* bif_name_in_progress(Interpreter& interp) {
    const char* n = interp.bifs ? interp.bifs->name_in_progress : nullptr;
    return n ? n : "(internal)";
}

int bif_random_draw(Interpreter& interp) {
    std::uint32_t& s = state(interp).random_state;
    s = s * 69069u + 5u;
    return static_cast<int>((s >> 16) & 0x7FFFu);
}

void bif_random_seed(Interpreter& interp, std::uint32_t seed) { state(interp).random_state = seed; }

void bif_init(Interpreter& interp) {
    if (interp.bifs) return;
    interp.bifs.reset(new BifState());
    auto now = static_cast<std::uint32_t>(std::time(nullptr));
    auto pid = static_cast<std::uint32_t>(getpid());
    interp.bifs->random_state = (now + pid) % 86400u;
}

StrPtr bif_unavailable(Interpreter& interp, const ArgumentList& args) {
    raise_error(interp, 43, 1, {args.name});
}

// ---- Checks and converters ----

void bif_check_count(Interpreter& interp, const ArgumentList& args, int min, int max) {
    for (int i = 1; i <= min; ++i)
        if (!args.has(i)) raise_error(interp, 40, 3, {args.name, min});
    if (max >= 0 && args.count() > max) raise_error(interp, 40, 4, {args.name, max});
}

BifWholeStatus bif_parse_whole(Interpreter&, std::string_view v, std::int32_t* out) {
    // Plain digits (the common case) are read at once.
    if (!v.empty() && v.size() <= 9) {
        std::int32_t x = 0;
        std::size_t i = 0;
        for (; i < v.size(); ++i) {
            unsigned d = static_cast<unsigned char>(v[i]) - unsigned('0');
            if (d > 9) break;
            x = x * 10 + static_cast<std::int32_t>(d);
        }
        if (i == v.size()) {
            *out = x;
            return kWholeOk;
        }
    }
    // The number grammar: blanks, a sign (blanks may follow it), digits with
    // an optional point, an optional exponent, blanks. The value is whole
    // when no non-zero digit follows the point once the exponent is applied.
    std::size_t k = 0, n = v.size();
    auto at = [&](std::size_t j) { return static_cast<unsigned char>(v[j]); };
    while (k < n && is_white(at(k))) ++k;
    while (n > k && is_white(at(n - 1))) --n;
    bool negative = false;
    if (k < n && (v[k] == '+' || v[k] == '-')) {
        negative = v[k] == '-';
        ++k;
        while (k < n && is_white(at(k))) ++k;
    }
    // Mantissa: digits in [int_start, int_end), fraction in [frac_start, frac_end).
    std::size_t int_start = k;
    while (k < n && is_digit(at(k))) ++k;
    std::size_t int_end = k, frac_start = k, frac_end = k;
    if (k < n && v[k] == '.') {
        frac_start = ++k;
        while (k < n && is_digit(at(k))) ++k;
        frac_end = k;
    }
    if (int_end == int_start && frac_end == frac_start) return kWholeNotWhole;
    std::int64_t exponent = 0;
    if (k < n && (v[k] == 'e' || v[k] == 'E')) {
        ++k;
        bool eneg = false;
        if (k < n && (v[k] == '+' || v[k] == '-')) eneg = v[k++] == '-';
        std::size_t es = k;
        while (k < n && is_digit(at(k))) {
            if (k - es >= 9) return kWholeNotWhole;  // exponent of more than 9 digits
            exponent = exponent * 10 + (v[k] - '0');
            ++k;
        }
        if (k == es) return kWholeNotWhole;
        if (eneg) exponent = -exponent;
    }
    if (k != n) return kWholeNotWhole;
    // Walk the digits as one sequence; digit j (0-based over integer then
    // fraction digits) has place value 10^(int_digits - 1 - j + exponent).
    std::int64_t int_digits = static_cast<std::int64_t>(int_end - int_start);
    std::int64_t total = int_digits + static_cast<std::int64_t>(frac_end - frac_start);
    std::int64_t value = 0;
    for (std::int64_t j = 0; j < total; ++j) {
        char d = j < int_digits ? v[int_start + j] : v[frac_start + (j - int_digits)];
        std::int64_t place = int_digits - 1 - j + exponent;
        if (place < 0) {
            if (d != '0') return kWholeNotWhole;
            continue;
        }
        if (d == '0' && value == 0) continue;
        // A non-zero value with more than 10 places cannot fit.
        if (place > 10) return kWholeNotWhole;
        value = value * 10 + (d - '0');
        if (value > 2147483647LL) return kWholeNotWhole;
    }
    // Trailing places the exponent adds beyond the last digit.
    std::int64_t last_place = int_digits - total + exponent;  // place of the digit after the last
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

std::int32_t bif_whole(Interpreter& interp, const ArgumentList& args, int i, int subnumber) {
    std::int32_t v = 0;
    if (bif_parse_whole(interp, args.view(i), &v) != kWholeOk) {
        if (subnumber == 0) raise_error(interp, 26, 0);
        raise_arg(interp, subnumber, args, i);
    }
    return v;
}

std::int32_t bif_nonnegative(Interpreter& interp, const ArgumentList& args, int i) {
    std::int32_t v = bif_whole(interp, args, i, 12);
    if (v < 0) raise_arg(interp, 13, args, i);
    return v;
}

std::int32_t bif_positive(Interpreter& interp, const ArgumentList& args, int i) {
    std::int32_t v = bif_whole(interp, args, i, 12);
    if (v < 1) raise_arg(interp, 14, args, i);
    return v;
}

std::int32_t bif_nonnegative_or(Interpreter& interp, const ArgumentList& args, int i, std::int32_t dflt) {
    return args.has(i) ? bif_nonnegative(interp, args, i) : dflt;
}

std::int32_t bif_positive_or(Interpreter& interp, const ArgumentList& args, int i, std::int32_t dflt) {
    return args.has(i) ? bif_positive(interp, args, i) : dflt;
}

std::int32_t bif_error_number(Interpreter& interp, std::string_view value, const char* name, int argnum) {
    std::int32_t v = 0;
    if (bif_parse_whole(interp, value, &v) != kWholeOk) raise_error(interp, 40, 11, {name, argnum, value});
    if (v < 0) raise_error(interp, 40, 17, {name, value});
    return v;
}

char bif_option(Interpreter& interp, const ArgumentList& args, int i, const char* standard,
                const char* extension) {
    std::string_view v = args.view(i);
    if (v.empty()) raise_error(interp, 40, 21, {args.name, i});
    char c = static_cast<char>(char_upper(static_cast<unsigned char>(v[0])));
    if (c != '\0' && std::strchr(standard, c)) return c;
    bool strict = opt_is_set(args.options, OPT_STRICT_ANSI);
    if (c != '\0' && *extension && std::strchr(extension, c)) {
        if (strict) raise_error(interp, 90, 3, {args.name, i, standard, v});
        return c;
    }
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
    if (v.size() != 1) raise_arg(interp, 23, args, i);
    return static_cast<unsigned char>(v[0]);
}

unsigned char bif_char_or(Interpreter& interp, const ArgumentList& args, int i, unsigned char dflt) {
    return args.has(i) ? bif_char(interp, args, i) : dflt;
}

// ---- Results ----

StrPtr bif_int_string(Interpreter& interp, std::int64_t n) {
    char buf[24];
    char* p = buf + sizeof buf;
    std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    do {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m);
    if (n < 0) *--p = '-';
    return str_make(interp, p, buf + sizeof buf - p);
}

StrPtr bif_new_result(Interpreter& interp, std::int64_t len) {
    if (len < 0 || len > kMaxStringLength) raise_error(interp, 5, 0);
    StrPtr s(get_string(interp, len));
    s->len = static_cast<std::int32_t>(len);
    return s;
}
