// The conversion functions: hexadecimal and binary grammars, bytes to and
// from decimal whole numbers of any length.
#include "bifs/conversions.h"

#include <algorithm>
#include <cstring>
#include <utility>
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
    if (char_is_white(at(0)) || char_is_white(at(s.size() - 1))) return -1;
    std::int64_t total = 0, run = 0;
    bool first = true;
    for (std::size_t k = 0; k < s.size(); ++k) {
        unsigned char c = at(k);
        bool digit = binary ? (c == '0' || c == '1') : hex_value(c) >= 0;
        if (digit) {
            ++run;
            continue;
        }
        if (!char_is_white(c)) return -1;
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
//
// A whole number is a vector of 32-bit limbs, least significant first, in
// base 10^9 (decimal side) or 2^32 (binary side). Short numbers are
// converted limb by limb (value = value * base + next limb). Long ones are
// split in halves, converted separately and joined with one multiplication
// by a power of the other base (Karatsuba beyond a few dozen limbs), which
// keeps the work well below quadratic.

namespace {

using Limb = std::uint32_t;
using Limbs = std::vector<Limb>;
constexpr std::uint64_t kBinaryBase = std::uint64_t{1} << 32;
constexpr std::size_t kKaratsubaLimbs = 32;   // shorter factors: schoolbook
constexpr std::size_t kSplitLimbs = 300;      // shorter numbers: limb by limb

void trim(Limbs& v) {
    while (!v.empty() && v.back() == 0) v.pop_back();
}

std::size_t used(const Limb* a, std::size_t n) {
    while (n && a[n - 1] == 0) --n;
    return n;
}

// r[shift ..] += a (r long enough for the sum and its carry).
template <std::uint64_t B>
void add_at(Limb* r, std::size_t rn, const Limb* a, std::size_t n, std::size_t shift) {
    std::uint64_t carry = 0;
    std::size_t k = 0;
    for (; k < n; ++k) {
        std::uint64_t t = std::uint64_t{r[shift + k]} + a[k] + carry;
        carry = t >= B ? 1 : 0;
        r[shift + k] = static_cast<Limb>(t - carry * B);
    }
    for (std::size_t i = shift + k; carry && i < rn; ++i) {
        std::uint64_t t = std::uint64_t{r[i]} + carry;
        carry = t >= B ? 1 : 0;
        r[i] = static_cast<Limb>(t - carry * B);
    }
}

// r -= a, where r >= a.
template <std::uint64_t B>
void subtract(Limb* r, std::size_t rn, const Limb* a, std::size_t n) {
    std::int64_t borrow = 0;
    std::size_t k = 0;
    for (; k < n; ++k) {
        std::int64_t t = static_cast<std::int64_t>(r[k]) - a[k] - borrow;
        borrow = t < 0 ? 1 : 0;
        r[k] = static_cast<Limb>(t + borrow * static_cast<std::int64_t>(B));
    }
    for (; borrow && k < rn; ++k) {
        std::int64_t t = static_cast<std::int64_t>(r[k]) - borrow;
        borrow = t < 0 ? 1 : 0;
        r[k] = static_cast<Limb>(t + borrow * static_cast<std::int64_t>(B));
    }
}

// out[0 .. n + m) = a * b (out zeroed by the caller).
template <std::uint64_t B>
void multiply_school(const Limb* a, std::size_t n, const Limb* b, std::size_t m, Limb* out) {
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == 0) continue;
        std::uint64_t carry = 0;
        const std::uint64_t x = a[i];
        for (std::size_t j = 0; j < m; ++j) {
            std::uint64_t t = out[i + j] + x * b[j] + carry;
            carry = t / B;
            out[i + j] = static_cast<Limb>(t - carry * B);
        }
        for (std::size_t k = i + m; carry; ++k) {
            std::uint64_t t = out[k] + carry;
            carry = t / B;
            out[k] = static_cast<Limb>(t - carry * B);
        }
    }
}

// out[0 .. n + m) = a * b (out zeroed by the caller).
template <std::uint64_t B>
void multiply(const Limb* a, std::size_t n, const Limb* b, std::size_t m, Limb* out) {
    n = used(a, n);
    m = used(b, m);
    if (n < m) {
        std::swap(a, b);
        std::swap(n, m);
    }
    if (m == 0) return;
    if (m < kKaratsubaLimbs) {
        multiply_school<B>(a, n, b, m, out);
        return;
    }
    const std::size_t total = n + m;
    if (n >= 2 * m) {  // a long factor times a short one: in pieces of the short one's length
        Limbs part(2 * m);
        for (std::size_t off = 0; off < n; off += m) {
            const std::size_t len = n - off < m ? n - off : m;
            std::fill(part.begin(), part.end(), 0);
            multiply<B>(a + off, len, b, m, part.data());
            add_at<B>(out, total, part.data(), len + m, off);
        }
        return;
    }
    // a = a1 B^h + a0, b = b1 B^h + b0 (m > h):
    // a b = z2 B^2h + ((a0 + a1)(b0 + b1) - z0 - z2) B^h + z0
    const std::size_t h = n / 2;
    Limbs z0(2 * h), z2(n + m - 2 * h);
    multiply<B>(a, h, b, h, z0.data());
    multiply<B>(a + h, n - h, b + h, m - h, z2.data());
    Limbs sa(n - h + 1), sb(n - h + 1);
    std::copy(a + h, a + n, sa.begin());
    add_at<B>(sa.data(), sa.size(), a, h, 0);
    std::copy(b + h, b + m, sb.begin());
    add_at<B>(sb.data(), sb.size(), b, h, 0);
    Limbs z1(sa.size() + sb.size());
    multiply<B>(sa.data(), sa.size(), sb.data(), sb.size(), z1.data());
    subtract<B>(z1.data(), z1.size(), z0.data(), z0.size());
    subtract<B>(z1.data(), z1.size(), z2.data(), z2.size());
    add_at<B>(out, total, z0.data(), used(z0.data(), z0.size()), 0);
    add_at<B>(out, total, z1.data(), used(z1.data(), z1.size()), h);
    add_at<B>(out, total, z2.data(), used(z2.data(), z2.size()), 2 * h);
}

template <std::uint64_t B>
Limbs product(const Limbs& a, const Limbs& b) {
    Limbs r(a.size() + b.size());
    multiply<B>(a.data(), a.size(), b.data(), b.size(), r.data());
    trim(r);
    return r;
}

// Limb by limb: the limbs `from` (base F, least significant first) as a
// number in base T.
template <std::uint64_t F, std::uint64_t T>
Limbs convert_short(Interpreter& interp, const Limb* from, std::size_t n) {
    Limbs out;
    out.reserve(n + 2);
    for (std::size_t k = n; k-- > 0;) {
        if ((k & 0x7F) == 0) poll_signal(interp);
        std::uint64_t carry = from[k];
        Limb* l = out.data();
        const std::size_t count = out.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t t = std::uint64_t{l[i]} * F + carry;
            carry = t / T;
            l[i] = static_cast<Limb>(t - carry * T);
        }
        while (carry) {
            out.push_back(static_cast<Limb>(carry % T));
            carry /= T;
        }
    }
    return out;
}

// F^(2^j) in base T for j = 0, 1, ... as far as needed.
template <std::uint64_t F, std::uint64_t T>
class Powers {
public:
    explicit Powers(Interpreter& interp) : interp_(interp) {}
    const Limbs& at(std::size_t j) {
        if (p_.empty()) {
            Limb one_limb[2] = {0, 1};  // F in base F
            p_.push_back(convert_short<F, T>(interp_, one_limb, 2));
        }
        while (p_.size() <= j) {
            poll_signal(interp_);
            p_.push_back(product<T>(p_.back(), p_.back()));
        }
        return p_[j];
    }

private:
    Interpreter& interp_;
    std::vector<Limbs> p_;
};

// The limbs `from` (base F) in base T: halves joined by a power of F.
template <std::uint64_t F, std::uint64_t T>
Limbs convert(Interpreter& interp, const Limb* from, std::size_t n, Powers<F, T>& powers) {
    n = used(from, n);
    if (n <= kSplitLimbs) return convert_short<F, T>(interp, from, n);
    std::size_t j = 0;
    while ((std::size_t{2} << j) < n) ++j;  // 2^j < n <= 2^(j+1)
    const std::size_t half = std::size_t{1} << j;
    Limbs low = convert<F, T>(interp, from, half, powers);
    Limbs high = convert<F, T>(interp, from + half, n - half, powers);
    Limbs r = product<T>(high, powers.at(j));
    if (r.size() < low.size()) r.resize(low.size(), 0);
    r.push_back(0);
    add_at<T>(r.data(), r.size(), low.data(), low.size(), 0);
    trim(r);
    return r;
}

}  // namespace

std::string conv_bytes_to_decimal(Interpreter& interp, const unsigned char* p, std::size_t n) {
    while (n && *p == 0) {
        ++p;
        --n;
    }
    if (!n) return "0";
    // 32-bit words, least significant first
    Limbs words((n + 3) / 4);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t bit = (n - 1 - k) * 8;
        words[bit / 32] |= Limb{p[k]} << (bit % 32);
    }
    Powers<kBinaryBase, kLimbBase> powers(interp);
    const Limbs limbs = convert<kBinaryBase, kLimbBase>(interp, words.data(), words.size(), powers);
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
    // limbs of nine digits, least significant first
    Limbs chunks((d.size() + 8) / 9);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const std::size_t end = d.size() - 9 * i;
        const std::size_t begin = end >= 9 ? end - 9 : 0;
        Limb v = 0;
        for (std::size_t k = begin; k < end; ++k) v = v * 10 + static_cast<Limb>(d[k] - '0');
        chunks[i] = v;
    }
    Powers<kLimbBase, kBinaryBase> powers(interp);
    const Limbs words = convert<kLimbBase, kBinaryBase>(interp, chunks.data(), chunks.size(), powers);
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
