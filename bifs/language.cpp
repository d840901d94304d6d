// The language functions: the running program's arguments, variables,
// environment and source (ARG, VALUE, SYMBOL, ADDRESS, POOLID, SOURCELINE),
// its conditions and tracing (CONDITION, TRACE, TRACEBACK), DATATYPE, and
// ERRORTEXT.
#include "bifs/language.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "bifs/shapes.h"
#include "config/options.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "engine/clauses.h"
#include "engine/conditions.h"
#include "engine/external.h"
#include "engine/tracing.h"
#include "engine/variables.h"
#include "front/tree.h"
#include "host/environments.h"
#include "math/decimal.h"

namespace {

using Bytes = std::string_view;

unsigned char byte_at(Bytes s, std::size_t k) { return static_cast<unsigned char>(s[k]); }

bool is_symbol_char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '!' || c == '#' || c == '$' || c == '?' || c == '@' || c == '_';
}

// A constant symbol in the form of a number with a signed exponent
// (1E+3, .5e-2): digits with at most one ".", then E, a sign and digits.
bool is_signed_exponent_number(Bytes s) {
    std::size_t k = 0, digits = 0, dots = 0;
    for (; k < s.size() && (std::isdigit(byte_at(s, k)) || s[k] == '.'); ++k) (s[k] == '.' ? dots : digits)++;
    if (digits == 0 || dots > 1 || k + 2 >= s.size() || (s[k] != 'E' && s[k] != 'e')) return false;
    if (s[k + 1] != '+' && s[k + 1] != '-') return false;
    for (k += 2; k < s.size(); ++k)
        if (!std::isdigit(byte_at(s, k))) return false;
    return true;
}

bool all_of_class(Bytes s, CharClass cls) {
    if (s.empty()) return false;
    for (char c : s)
        if (!char_is(cls, static_cast<unsigned char>(c))) return false;
    return true;
}

// Binary digits in groups of four after the first, separated by white space.
bool is_binary_string(Bytes s) {
    if (s.empty()) return true;
    if (char_is_white(byte_at(s, 0)) || char_is_white(byte_at(s, s.size() - 1))) return false;
    std::size_t right = 0;  // binary digits to the right of the current position
    for (std::size_t k = s.size(); k-- > 0;) {
        unsigned char c = byte_at(s, k);
        if (c == '0' || c == '1') ++right;
        else if (!char_is_white(c) || right % 4 != 0) return false;
    }
    return true;
}

// Hexadecimal digits; every group after the first has an even length.
bool is_hex_string(Bytes s) {
    if (s.empty()) return true;
    if (char_is_white(byte_at(s, 0)) || char_is_white(byte_at(s, s.size() - 1))) return false;
    bool first_group = true;
    std::size_t group = 0;
    for (std::size_t k = 0; k <= s.size(); ++k) {
        if (k == s.size() || char_is_white(byte_at(s, k))) {
            if (!first_group && group % 2 != 0) return false;
            if (k < s.size()) first_group = false;
            group = 0;
        } else if (std::isxdigit(byte_at(s, k))) {
            ++group;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

SymbolKind bif_symbol_kind(std::string_view name) {
    if (name.empty()) return kSymbolBad;
    unsigned char first = static_cast<unsigned char>(name[0]);
    bool constant = first == '.' || (first >= '0' && first <= '9');
    for (char c : name) {
        if (!is_symbol_char(static_cast<unsigned char>(c)))
            return constant && is_signed_exponent_number(name) ? kSymbolConstant : kSymbolBad;
    }
    if (!constant) return kSymbolVariable;
    static constexpr std::string_view kSpecial[] = {".RC", ".RESULT", ".SIGL", ".RS", ".MN", ".LINE", ".ENDOFLINE"};
    for (std::string_view sp : kSpecial) {
        if (name.size() == sp.size() && mem_cmp_ci(name.data(), sp.data(), sp.size()) == 0) return kSymbolVariable;
    }
    return kSymbolConstant;
}

StrPtr bif_errortext(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 2);
    Bytes text = args.view(1);
    bool standard = bif_option_or(interp, args, 2, "NS", "", 'N') == 'S';
    std::size_t dot = text.find('.');
    if (dot != Bytes::npos && text.find('.', dot + 1) != Bytes::npos)
        raise_error(interp, 40, 11, {args.name, 1, text});
    // Each part is checked, and errors show the whole argument.
    auto part = [&](Bytes p) {
        std::int32_t v = 0;
        if (bif_parse_whole(interp, p, &v) != kWholeOk) raise_error(interp, 40, 11, {args.name, 1, text});
        if (v < 0) raise_error(interp, 40, 17, {args.name, text});
        return v;
    };
    std::int32_t n = part(dot == Bytes::npos ? text : text.substr(0, dot));
    std::int32_t s = dot == Bytes::npos ? 0 : part(text.substr(dot + 1));
    if (opt_strict_ansi(args.options) && (n > 90 || s > 900))
        raise_error(interp, 40, 17, {args.name, text});
    return message_text(interp, n, s, standard, true);
}

StrPtr bif_sourceline(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 1);
    const ParseResult* tree = interp.program ? interp.program->tree.get() : nullptr;
    std::int64_t lines = tree ? static_cast<std::int64_t>(tree->line_count()) : 0;
    if (!args.has(1)) return bif_int_string(interp, lines);
    std::int32_t n = bif_positive(interp, args, 1);
    if (n > lines) raise_error(interp, 40, 34, {args.name, n, lines});
    return str_make(interp, tree->line_text(static_cast<std::size_t>(n)));
}

StrPtr bif_datatype(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 2);
    Bytes s = args.view(1);
    if (!args.has(2)) return str_make(interp, !s.empty() && num_is_number(interp, s) ? "NUM" : "CHAR");
    char type = bif_option(interp, args, 2, "ABLMNSUWX");
    bool yes = false;
    switch (type) {
    case 'A': yes = all_of_class(s, kCharAlnum); break;
    case 'L': yes = all_of_class(s, kCharLower); break;
    case 'U': yes = all_of_class(s, kCharUpper); break;
    case 'M': yes = all_of_class(s, kCharAlpha); break;
    case 'N': yes = num_is_number(interp, s); break;
    case 'W': yes = num_is_whole(interp, s, false); break;
    case 'S': yes = bif_symbol_kind(s) != kSymbolBad; break;
    case 'B': yes = is_binary_string(s); break;
    case 'X': yes = is_hex_string(s); break;
    }
    return bif_bool_string(interp, yes);
}

// ---- Functions on the running program's state ----

namespace {

const ArgumentList* frame_arguments(Interpreter& interp) {
    return interp.frame ? clause_frame_arguments(interp, *interp.frame) : nullptr;
}

}  // namespace

StrPtr bif_arg(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 2);
    const ArgumentList* own = frame_arguments(interp);
    int count = own ? own->count() : 0;
    if (!args.has(1)) {
        // The number of the last argument that has a value.
        while (count > 0 && !own->has(count)) --count;
        return bif_int_string(interp, count);
    }
    std::int32_t n = bif_positive(interp, args, 1);
    char option = bif_option_or(interp, args, 2, "ENO", "", 'N');
    bool present = own && own->has(n);
    if (option == 'E') return bif_bool_string(interp, present);
    if (option == 'O') return bif_bool_string(interp, !present);
    return str_make(interp, present ? own->view(n) : Bytes());
}

// The fast form of ARG. An internal routine's arguments are values: ARG(n)
// gives one as it is (a number stays a number), with no text form made.
namespace {
constexpr BifShape kArgShape{0, 2, {BifArg::positive, BifArg::text}};
}  // namespace

bool bif_fast_arg(Interpreter& interp, const Value* argv, int argc, Value& out) {
    BifShaped a;
    if (!bif_fits_shape<kArgShape>(interp, argv, argc, &a)) return false;
    CallFrame* f = interp.frame;
    const RoutineArguments* values = f ? f->routine_arguments() : nullptr;
    const ArgumentList* text = f && !values ? f->arguments() : nullptr;
    int count = values ? values->count() : text ? text->count() : 0;
    auto present = [&](int i) { return values ? values->values()[i - 1].has_value() : text->has(i); };
    if (!a.has(1)) {
        // The number of the last argument that has a value.
        while (count > 0 && !present(count)) --count;
        out = Value::of_int(count);
        return true;
    }
    char option = 'N';
    if (a.has(2)) {
        IntText it;
        std::string_view o = val_text(argv[1], it);
        option = o.empty() ? '\0' : static_cast<char>(char_upper(static_cast<unsigned char>(o[0])));
        if (option != 'E' && option != 'N' && option != 'O') return false;
    }
    const int n = a.num(1);
    const bool has = n <= count && present(n);
    if (option == 'E') out = Value::of_int(has ? 1 : 0);
    else if (option == 'O') out = Value::of_int(has ? 0 : 1);
    else if (!has) out = val_make(interp, std::string_view());
    else out = values ? values->values()[n - 1] : val_make(interp, text->view(n));
    return true;
}

StrPtr bif_poolid(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    return bif_int_string(interp, interp.frame ? interp.frame->level : 1);
}

StrPtr bif_symbol(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    Bytes name = args.view(1);
    SymbolKind kind = bif_symbol_kind(name);
    if (kind == kSymbolBad) return str_make(interp, "BAD");
    if (kind == kSymbolConstant) return str_make(interp, "LIT");
    // The name is upper-cased and its tail derived as a compound symbol's
    // ('a.i' looks at A.<value of I>).
    return str_make(interp, var_exists_by_name(interp, name).has_value() ? "VAR" : "LIT");
}

StrPtr bif_value(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 3);
    Bytes name = args.view(1);
    bool set = args.has(2);
    if (args.has(3)) {
        Bytes selector = args.view(3);
        if (selector == "SYSTEM" || selector == "OS2ENVIRONMENT" || selector == "ENVIRONMENT") {
            std::string key(name);
            const char* old = key.find('\0') == std::string::npos ? std::getenv(key.c_str()) : nullptr;
            StrPtr result = str_from_c(interp, old ? old : "");
            if (set) {
                if (interp.restricted) raise_error(interp, 95, 2, {args.name, 2});
                std::string value(args.view(2));
                if (!key.empty() && key.find('=') == std::string::npos && key.find('\0') == std::string::npos)
                    setenv(key.c_str(), value.c_str(), 1);
                external_search_inputs_changed();
            }
            return result;
        }
    }
    int level = -1;
    if (args.has(3)) {
        std::int32_t pool = 0;
        int top = interp.frame ? interp.frame->level : 1;
        if (bif_parse_whole(interp, args.view(3), &pool) != kWholeOk || pool < 0 || pool > top)
            raise_error(interp, 40, 37, {args.name, args.view(3)});
        level = pool;
    }
    if (bif_symbol_kind(name) == kSymbolBad) raise_error(interp, 40, 26, {args.name, name});
    Value old = var_get_by_name(interp, name, level, nullptr, true);
    StrPtr result = val_to_str(interp, old);
    if (set) var_set_by_name(interp, name, val_make(interp, args.view(2)), level);
    return result;
}

StrPtr bif_address(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 1);
    char option = bif_option_or(interp, args, 1, "EINO", "", 'N');
    // A level without a name of its own uses its nearest caller's.
    std::string_view name = "SYSTEM";
    bool found = false;
    for (CallFrame* f = interp.frame; f && !found; f = f->caller)
        if (f->environment) { name = f->environment.view(); found = true; }
    if (!found && interp.program && interp.program->environment) name = interp.program->environment.view();
    if (option == 'N') return str_make(interp, name);
    return env_describe(interp, option, name);
}

StrPtr bif_condition(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 1);
    char option = bif_option_or(interp, args, 1, "CEIDS", "", 'I');
    const ConditionInfo* info = cond_current(interp);
    if (!info) return str_make(interp, "");
    switch (option) {
    case 'C': return str_make(interp, cond_name(info->condition));
    case 'D': return str_make(interp, info->description.view());
    case 'E': {
        std::string e = std::to_string(info->code);
        if (info->subcode != 0) {
            e.push_back('.');
            e += std::to_string(info->subcode);
        }
        return str_make(interp, e);
    }
    case 'S': {
        TrapState t = cond_trap_state(interp, info->condition);
        return str_make(interp, t == TrapState::delayed ? "DELAY" : t == TrapState::on ? "ON" : "OFF");
    }
    default: return str_make(interp, info->by_signal ? "SIGNAL" : "CALL");
    }
}

// The setting before the call; a new one is "?"s, then a letter.
StrPtr bif_trace(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 1);
    TraceSetting now = trace_current_setting(interp);
    const char old[2] = {'?', now.letter};
    StrPtr result = str_make(interp, now.interactive ? Bytes(old, 2) : Bytes(old + 1, 1));
    if (!args.has(1)) return result;
    Bytes setting = args.view(1);
    std::size_t q = 0;
    while (q < setting.size() && setting[q] == '?') ++q;
    StrPtr rest = str_make(interp, setting.substr(q));
    ArgumentList letter;
    letter.name = args.name;
    letter.options = args.options;
    letter.push_borrowed(rest.get());
    char c = bif_option(interp, letter, 1, "ACEFILNOR");
    for (std::size_t i = 0; i < q; ++i) apply_trace_letter(interp, '?');
    apply_trace_letter(interp, c);
    return result;
}

StrPtr bif_traceback(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    print_traceback(interp, interp.diagnostic ? interp.diagnostic : stderr);
    return str_make(interp, "");
}
