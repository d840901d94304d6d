// The conversion functions: hexadecimal and binary grammars, bytes to and
// from decimal whole numbers of any length.
#include "bifs/conversions.h"

#include <cstring>
#include <vector>

#include "config/options.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "engine/conditions.h"
#include "math/decimal.h"

namespace {

using Bytes = std::string_view;

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::uint64_t kLimbBase = 1000000000u;  // decimal limbs hold nine digits

inline bool is_white(unsigned char c) {
    if (c > ' ' && c < 0x7F) return false;
    return c == ' ' || char_is(kCharSpace, c);
}

// Value of a hexadecimal digit, or -1.
inline int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool strict_ansi(const ArgumentList& args) { return opt_is_set(args.options, OPT_STRICT_ANSI); }

StrPtr make(Interpreter& interp, Bytes s) { return str_make(interp, s.data(), static_cast<std::int64_t>(s.size())); }

// Checks the grouping of a hexadecimal (group = 2) or binary (group = 4)
// string: no white space at either end, any number of digits in the first
// group, a multiple of `group` digits in every later one. Returns the digit
// count and the first group's length, or -1 when the string is not valid.
std::int64_t grouped_digits(Bytes s, int group, bool binary, std::int64_t* first_len) {
    *first_len = 0;
    if (s.empty()) return 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    if (is_white(at(0)) || is_white(at(s.size() - 1))) return -1;
    std::int64_t total = 0, run = 0;
    bool first = true;
    for (std::size_t k = 0; k < s.size(); ++k) {
        unsigned char c = at(k);
        bool digit = binary ? (c == '0' || c == '1') : hex_value(c) >= 0;
        if (digit) {
            ++run;
            continue;
        }
        if (!is_white(c)) return -1;
        if (run == 0) continue;  // a further white-space character between groups
        if (first) *first_len = run;
        else if (run % group) return -1;
        first = false;
        total += run;
        run = 0;
    }
    if (first) *first_len = run;
    else if (run % group) return -1;
    return total + run;
}

[[noreturn]] void not_hex(Interpreter& interp, const ArgumentList& args) {
    raise_error(interp, 40, 25, {args.name, args.view(1)});
}

// The bytes of a valid hexadecimal string of `digits` digits, written to
// out[0 .. (digits + 1) / 2): an odd count gives a first byte with a zero
// high half.
void hex_decode(Bytes s, std::int64_t digits, unsigned char* out) {
    std::int64_t j = digits & 1;  // position of the next digit in the padded sequence
    unsigned acc = 0;
    for (unsigned char c : s) {
        int v = hex_value(c);
        if (v < 0) continue;
        acc = (acc << 4) | static_cast<unsigned>(v);
        if (j++ & 1) {
            *out++ = static_cast<unsigned char>(acc);
            acc = 0;
        }
    }
}

std::string hex_bytes(Interpreter& interp, const ArgumentList& args) {
    Bytes s = args.view(1);
    std::int64_t first = 0;
    std::int64_t digits = grouped_digits(s, 2, false, &first);
    if (digits < 0) not_hex(interp, args);
    std::string bytes(static_cast<std::size_t>((digits + 1) / 2), '\0');
    hex_decode(s, digits, reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

// A decimal result of `digits` (no leading zeros) as the functions show it:
// with STRICT_ANSI at most DIGITS digits (else 40.35), otherwise at a
// precision that keeps every significant digit.
StrPtr decimal_result(Interpreter& interp, const ArgumentList& args, const std::string& digits, bool negative) {
    DecimalNumber x;
    x.reserve(static_cast<std::int64_t>(digits.size()));
    std::memcpy(x.digits, digits.data(), digits.size());
    x.size = static_cast<std::int32_t>(digits.size());
    x.exponent = x.size;
    x.negative = negative && !(x.size == 1 && digits[0] == '0');
    const int numeric_digits = interp.numeric->digits;
    if (strict_ansi(args)) {
        if (x.size > numeric_digits)
            raise_error(interp, 40, 35, {args.name, (x.negative ? "-" : "") + digits});
        x.precision = numeric_digits;
    } else {
        std::size_t last = digits.find_last_not_of('0');
        std::int64_t significant = last == std::string::npos ? 1 : static_cast<std::int64_t>(last) + 1;
        x.precision = static_cast<std::int32_t>(significant > numeric_digits ? significant : numeric_digits);
    }
    return num_to_string(interp, x);
}

// C2D and X2D: the bytes as an unsigned number, or with `nbytes` (>= 0) at
// most the string's length, the last nbytes as a two's-complement number.
StrPtr bytes_value(Interpreter& interp, const ArgumentList& args, const unsigned char* p, std::size_t len,
                   std::int64_t nbytes) {
    if (nbytes == 0 || len == 0) return make(interp, "0");
    const bool is_signed = nbytes >= 0 && static_cast<std::uint64_t>(nbytes) <= len;
    if (is_signed) {
        p += len - static_cast<std::size_t>(nbytes);
        len = static_cast<std::size_t>(nbytes);
    }
    // 8 log10(2) < 2.409 decimal digits per byte
    if (static_cast<std::uint64_t>(len) > static_cast<std::uint64_t>(kConvMaxDigits) * 1000 / 2409)
        raise_error(interp, 5, 0);
    const bool negative = is_signed && (p[0] & 0x80);
    if (!negative) return decimal_result(interp, args, conv_bytes_to_decimal(interp, p, len), false);
    // the magnitude of a negative number: invert and add one
    std::string mag(reinterpret_cast<const char*>(p), len);
    unsigned carry = 1;
    for (std::size_t k = len; k-- > 0;) {
        unsigned b = (~static_cast<unsigned char>(mag[k]) & 0xFFu) + carry;
        mag[k] = static_cast<char>(b & 0xFF);
        carry = b >> 8;
    }
    return decimal_result(interp, args,
                          conv_bytes_to_decimal(interp, reinterpret_cast<const unsigned char*>(mag.data()), len), true);
}

// The value of argument 1 of D2C and D2X: the integer digits of a whole
// number (40.12 otherwise) and its sign.
std::string whole_digits(Interpreter& interp, const ArgumentList& args, bool* negative) {
    Bytes text = args.view(1);
    DecimalNumber x;
    if (num_from_string(interp, text, x) != kNumOk || !num_is_whole(interp, x, !strict_ansi(args)))
        raise_error(interp, 40, 12, {args.name, 1, text});
    num_normalise(x);
    *negative = x.negative && !x.is_zero();
    if (x.is_zero() || x.exponent <= 0) return "0";
    if (x.exponent > kConvMaxDigits) raise_error(interp, 5, 0);
    const std::size_t e = static_cast<std::size_t>(x.exponent);
    const std::size_t have = static_cast<std::size_t>(x.size) < e ? static_cast<std::size_t>(x.size) : e;
    std::string digits(x.digits, have);
    digits.append(e - have, '0');
    return digits;
}

// The bytes of the number from the right: byte k (0 = lowest) of the
// magnitude `mag`, or of its two's complement for a negative number.
class ByteSource {
public:
    ByteSource(const std::string& mag, bool negative) : mag_(mag), negative_(negative) {}
    unsigned char next() {
        unsigned m = k_ < mag_.size() ? static_cast<unsigned char>(mag_[mag_.size() - 1 - k_]) : 0u;
        ++k_;
        if (!negative_) return static_cast<unsigned char>(m);
        unsigned b = (~m & 0xFFu) + carry_;
        carry_ = b >> 8;
        return static_cast<unsigned char>(b & 0xFF);
    }

private:
    const std::string& mag_;
    bool negative_;
    std::size_t k_ = 0;
    unsigned carry_ = 1;
};

StrPtr to_bytes(Interpreter& interp, const ArgumentList& args, bool hex) {
    bif_check_count(interp, args, 1, 2);
    const std::int64_t n = args.has(2) ? bif_nonnegative(interp, args, 2) : -1;
    bool negative = false;
    const std::string digits = whole_digits(interp, args, &negative);
    if (n < 0 && negative) raise_error(interp, 40, 13, {args.name, 1, args.view(1)});
    if (n == 0) return make(interp, "");
    std::string mag = conv_decimal_to_bytes(interp, digits);
    if (n < 0) {
        if (mag.empty()) mag.assign(1, '\0');
        if (!hex) return make(interp, mag);
        const bool drop = (static_cast<unsigned char>(mag[0]) >> 4) == 0;  // a leading "0" digit
        const std::int64_t len = static_cast<std::int64_t>(mag.size()) * 2 - (drop ? 1 : 0);
        StrPtr r = bif_new_result(interp, len);
        char* out = r->value;
        for (std::size_t k = 0; k < mag.size(); ++k) {
            unsigned b = static_cast<unsigned char>(mag[k]);
            if (k || !drop) *out++ = kHexDigits[b >> 4];
            *out++ = kHexDigits[b & 0xF];
        }
        return r;
    }
    StrPtr r = bif_new_result(interp, n);  // n digits for D2X, n bytes for D2C
    ByteSource src(mag, negative);
    char* out = r->value;
    if (!hex) {
        for (std::int64_t k = n; k-- > 0;) out[k] = static_cast<char>(src.next());
        return r;
    }
    for (std::int64_t k = n; k > 0; k -= 2) {
        unsigned b = src.next();
        out[k - 1] = kHexDigits[b & 0xF];
        if (k >= 2) out[k - 2] = kHexDigits[b >> 4];
    }
    return r;
}

// A signal noted during a long conversion becomes HALT now.
inline void poll_signal(Interpreter& interp) {
    if (g_noted_signal) [[unlikely]] deliver_signal(interp);
}

}  // namespace

// ---- Whole numbers through machine words ----

std::string conv_bytes_to_decimal(Interpreter& interp, const unsigned char* p, std::size_t n) {
    while (n && *p == 0) {
        ++p;
        --n;
    }
    if (!n) return "0";
    // limbs of nine decimal digits, least significant first
    std::vector<std::uint32_t> limbs;
    limbs.reserve(n * 2409 / 9000 + 2);
    std::size_t head = n % 4 ? n % 4 : 4;
    std::uint64_t w = 0;
    for (std::size_t k = 0; k < head; ++k) w = (w << 8) | p[k];
    while (w) {
        limbs.push_back(static_cast<std::uint32_t>(w % kLimbBase));
        w /= kLimbBase;
    }
    auto word_at = [p](std::size_t k) {
        return (std::uint64_t{p[k]} << 24) | (std::uint64_t{p[k + 1]} << 16) | (std::uint64_t{p[k + 2]} << 8) |
               std::uint64_t{p[k + 3]};
    };
    // then each further 32-bit word: value = value * 2^32 + word. Two words
    // go in one pass over the limbs: the second multiplication takes each
    // limb as soon as the first has finished it, and the two carry chains
    // overlap.
    std::size_t k = head;
    for (unsigned pass = 1; k + 8 <= n; k += 8) {
        if ((++pass & 0x7F) == 0) poll_signal(interp);
        std::uint64_t c1 = word_at(k), c2 = word_at(k + 4);
        std::uint32_t* l = limbs.data();
        const std::size_t count = limbs.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t t1 = (std::uint64_t{l[i]} << 32) + c1;
            c1 = t1 / kLimbBase;
            const std::uint64_t t2 = ((t1 - c1 * kLimbBase) << 32) + c2;
            c2 = t2 / kLimbBase;
            l[i] = static_cast<std::uint32_t>(t2 - c2 * kLimbBase);
        }
        while (c1 || c2) {
            const std::uint64_t t2 = ((c1 % kLimbBase) << 32) + c2;
            c1 /= kLimbBase;
            c2 = t2 / kLimbBase;
            limbs.push_back(static_cast<std::uint32_t>(t2 - c2 * kLimbBase));
        }
    }
    for (; k < n; k += 4) {
        std::uint64_t carry = word_at(k);
        std::uint32_t* l = limbs.data();
        const std::size_t count = limbs.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t t = (std::uint64_t{l[i]} << 32) + carry;
            carry = t / kLimbBase;
            l[i] = static_cast<std::uint32_t>(t - carry * kLimbBase);
        }
        while (carry) {
            limbs.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
            carry /= kLimbBase;
        }
    }
    std::string out;
    out.reserve(limbs.size() * 9);
    char buf[10];
    std::uint32_t top = limbs.back();
    int len = 0;
    do {
        buf[len++] = static_cast<char>('0' + top % 10);
        top /= 10;
    } while (top);
    while (len) out.push_back(buf[--len]);
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        std::uint32_t v = limbs[i];
        for (int d = 8; d >= 0; --d) {
            buf[d] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        out.append(buf, 9);
    }
    return out;
}

std::string conv_decimal_to_bytes(Interpreter& interp, std::string_view d) {
    std::size_t start = 0;
    while (start < d.size() && d[start] == '0') ++start;
    d.remove_prefix(start);
    if (d.empty()) return std::string();
    // 32-bit words, least significant first: value = value * 10^9 + chunk
    std::vector<std::uint32_t> words;
    words.reserve(d.size() / 9 + 2);
    std::size_t head = d.size() % 9 ? d.size() % 9 : 9;
    unsigned pass = 0;
    for (std::size_t pos = 0; pos < d.size();) {
        if ((++pass & 0x3FF) == 0) poll_signal(interp);
        std::size_t take = pos == 0 ? head : 9;
        std::uint64_t chunk = 0;
        for (std::size_t k = 0; k < take; ++k) chunk = chunk * 10 + static_cast<unsigned>(d[pos + k] - '0');
        pos += take;
        std::uint64_t carry = chunk;
        std::uint32_t* w = words.data();
        const std::size_t count = words.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t t = std::uint64_t{w[i]} * kLimbBase + carry;
            w[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        while (carry) {
            words.push_back(static_cast<std::uint32_t>(carry));
            carry >>= 32;
        }
    }
    std::string out;
    out.reserve(words.size() * 4);
    for (std::size_t i = words.size(); i-- > 0;)
        for (int shift = 24; shift >= 0; shift -= 8) {
            char b = static_cast<char>((words[i] >> shift) & 0xFF);
            if (out.empty() && b == 0) continue;
            out.push_back(b);
        }
    return out;
}

// ---- The functions ----

StrPtr bif_b2x(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    Bytes s = args.view(1);
    std::int64_t first = 0;
    std::int64_t digits = grouped_digits(s, 4, true, &first);
    if (digits < 0) raise_error(interp, 40, 24, {args.name, s});
    const std::int64_t pad = (4 - first % 4) % 4;  // zeros the first group is extended with
    StrPtr r = bif_new_result(interp, (digits + pad) / 4);
    char* out = r->value;
    std::int64_t j = pad;
    unsigned acc = 0;
    for (unsigned char c : s) {
        if (c != '0' && c != '1') continue;
        acc = (acc << 1) | (c - '0');
        if (++j % 4 == 0) {
            *out++ = kHexDigits[acc];
            acc = 0;
        }
    }
    return r;
}

StrPtr bif_x2b(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    Bytes s = args.view(1);
    std::int64_t first = 0;
    std::int64_t digits = grouped_digits(s, 2, false, &first);
    if (digits < 0) not_hex(interp, args);
    StrPtr r = bif_new_result(interp, digits * 4);
    char* out = r->value;
    for (unsigned char c : s) {
        int v = hex_value(c);
        if (v < 0) continue;
        for (int bit = 3; bit >= 0; --bit) *out++ = static_cast<char>('0' + ((v >> bit) & 1));
    }
    return r;
}

StrPtr bif_c2x(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    Bytes s = args.view(1);
    StrPtr r = bif_new_result(interp, static_cast<std::int64_t>(s.size()) * 2);
    char* out = r->value;
    for (unsigned char c : s) {
        *out++ = kHexDigits[c >> 4];
        *out++ = kHexDigits[c & 0xF];
    }
    return r;
}

StrPtr bif_x2c(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    Bytes s = args.view(1);
    std::int64_t first = 0;
    std::int64_t digits = grouped_digits(s, 2, false, &first);
    if (digits < 0) not_hex(interp, args);
    StrPtr r = bif_new_result(interp, (digits + 1) / 2);
    hex_decode(s, digits, reinterpret_cast<unsigned char*>(r->value));
    return r;
}

StrPtr bif_c2d(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 2);
    const std::int64_t n = args.has(2) ? bif_nonnegative(interp, args, 2) : -1;
    Bytes s = args.view(1);
    return bytes_value(interp, args, reinterpret_cast<const unsigned char*>(s.data()), s.size(), n);
}

StrPtr bif_x2d(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 2);
    const std::int64_t n = args.has(2) ? bif_nonnegative(interp, args, 2) : -1;
    std::string bytes = hex_bytes(interp, args);
    std::int64_t nbytes = -1;
    if (n >= 0) {
        nbytes = (n + 1) / 2;
        const auto len = static_cast<std::int64_t>(bytes.size());
        if ((n & 1) && nbytes <= len) {
            // the top digit of the last n digits is the low half of this byte: extend its sign
            auto& b = reinterpret_cast<unsigned char&>(bytes[static_cast<std::size_t>(len - nbytes)]);
            b = static_cast<unsigned char>((b & 0x08) ? (0xF0 | (b & 0x0F)) : (b & 0x0F));
        }
    }
    return bytes_value(interp, args, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nbytes);
}

StrPtr bif_d2c(Interpreter& interp, const ArgumentList& args) { return to_bytes(interp, args, false); }
StrPtr bif_d2x(Interpreter& interp, const ArgumentList& args) { return to_bytes(interp, args, true); }
