// Decimal arithmetic.
//
// A number is a string of ASCII digits with a sign and a decimal exponent
// (see DecimalNumber). Every operator works on the operands' first
// DIGITS + 1 significant digits (one guard digit; the rest is dropped
// without rounding, after LOSTDIGITS has been offered), computes the exact
// result of those truncated operands, and rounds it half away from zero to
// DIGITS significant digits:
//
//   a + b    exact sum of the windows: the larger-exponent operand's first
//            d+1 digits and the digits of the other that fall inside the same
//            d+1 positions;
//   a * b    exact product of the two truncated operands;
//   a / b    the first d+1 digits of the truncated quotient (long division);
//   a % b    the exact integer quotient (error 26.11 beyond d digits);
//   a // b   a - b * (a % b), with the dividend's sign;
//   a ** n   square-and-multiply at d digits, 1 / that for negative n.
//
// Three tiers compute the same results. Whole numbers that fit in 64 bits
// take an integer fast path (no buffers at all). Otherwise addition runs on
// the digit characters directly, and multiplication and division convert the
// windows into base 10^9 limbs, work on those (schoolbook multiplication
// summed by columns, Karatsuba's for long operands, the number-theoretic
// transform of math/ntt from 320 limbs; long division by one limb, Knuth's
// algorithm D two limbs at a time for longer divisors, and a reciprocal made
// by Newton's iteration, corrected to the exact quotient, once both the
// divisor and the quotient are long) and convert back. The workspace keeps
// every buffer, so nothing is allocated in the steady state.
#include "math/decimal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/interp_state.h"
#include "core/memory.h"
#include "math/ntt.h"

// The arithmetic workspace of an interpreter.
struct ArithmeticState {
    DecimalNumber scratch[4];               // scratch numbers (see num_scratch)
    DecimalNumber work[3];                  // operands and accumulators of power
    std::vector<char> add_buf;              // digit buffer of addition and results
    std::vector<char> text_buf;             // digits of number-to-string
    std::vector<std::uint32_t> la, lb, lq, lr, lt;  // limb buffers
    NumLostDigitsHook lostdigits = nullptr;
    NumErrorHook error_hook = nullptr;
    NumInterruptHook interrupt = nullptr;
    bool fast_paths = true;                 // the whole-number paths (num_set_fast_paths)
    std::size_t newton_limbs = 0;           // num_set_newton_threshold; 0: the default
    std::size_t ntt_limbs = 0;              // num_set_ntt_threshold; 0: the default
    NttWork ntt;                            // transform buffers and twiddles
    std::uint64_t newton_done = 0;          // divisions the reciprocal completed
};

template <>
void Owned<ArithmeticState>::operator()(ArithmeticState* p) const { delete p; }

namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;
using u32 = std::uint32_t;

constexpr u32 kBase = 1000000000u;  // limb base
constexpr int kLimbDigits = 9;
constexpr u64 kAsciiZeros = 0x3030303030303030ULL;
constexpr u64 kSixes = 0xF6F6F6F6F6F6F6F6ULL;
constexpr u64 kHighBits = 0x8080808080808080ULL;
constexpr i64 kPow10[19] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL,
                            10000000LL, 100000000LL, 1000000000LL, 10000000000LL,
                            100000000000LL, 1000000000000LL, 10000000000000LL,
                            100000000000000LL, 1000000000000000LL, 10000000000000000LL,
                            100000000000000000LL, 1000000000000000000LL};

// Two-digit strings "00".."99" for writing numbers.
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitPairs kPairs;

ArithmeticState& ws(Interpreter& interp) {
    if (!interp.arithmetic) [[unlikely]] {
        interp.arithmetic.reset(new ArithmeticState());
        interp.arithmetic->fast_paths = std::getenv("TOLMAR_NO_FAST_NUMBERS") == nullptr;
    }
    return *interp.arithmetic;
}

// The long loops of multiplication and division count the limb operations
// they do and look for a noted signal every kPollWork of them (a few
// milliseconds), so that a product of millions of digits can be halted.
constexpr u64 kPollWork = u64(1) << 20;

struct Poll {
    Interpreter& interp;
    u64 work = 0;
    void add(u64 n) {
        work += n;
        if (work >= kPollWork) [[unlikely]] check();
    }
    void check() {
        work = 0;
        if (g_noted_signal) [[unlikely]]
            if (NumInterruptHook h = ws(interp).interrupt) h(interp);
    }
};

[[noreturn]] void fail(Interpreter& interp, int n, int s, ErrorInserts inserts = {}) {
    if (interp.arithmetic && interp.arithmetic->error_hook)
        interp.arithmetic->error_hook(interp, n, s, inserts);
    raise_error(interp, n, s, inserts);
}

// Number of decimal digits of v (v >= 0).
int count_digits(u64 v) {
    int n = 1;
    while (n < 19 && v >= static_cast<u64>(kPow10[n])) ++n;
    if (n == 19 && v >= 10000000000000000000ULL) ++n;
    return n;
}

// Writes v (>= 0) as exactly n digits ending at out + n.
void write_digits(char* out, u64 v, int n) {
    char* p = out + n;
    while (n >= 2) {
        unsigned r = static_cast<unsigned>(v % 100);
        v /= 100;
        p -= 2;
        p[0] = kPairs.text[2 * r];
        p[1] = kPairs.text[2 * r + 1];
        n -= 2;
    }
    if (n) *--p = static_cast<char>('0' + v % 10);
}

// ---- Operand views: the significant digits of a number ----

struct Span {
    const char* d;  // first significant digit
    i64 n;          // digits (0 for zero)
    i64 exp;        // value = 0.d... x 10^exp
    bool neg;
};

Span span_of(const DecimalNumber& x) {
    Span s{x.digits, x.size, x.exponent, x.negative != 0};
    while (s.n > 0 && *s.d == '0') { ++s.d; --s.n; --s.exp; }
    if (s.n == 0) { s.exp = 1; s.neg = false; }
    return s;
}

// The number as a 64-bit integer when it is written with exactly its
// integer digits (size == exponent) and has at most `limit` digits.
bool small_int(const DecimalNumber& x, int limit, i64& out) {
    if (x.size != x.exponent || x.size > limit || x.size > 18) return false;
    i64 v = 0;
    for (int i = 0; i < x.size; ++i) v = v * 10 + (x.digits[i] - '0');
    out = x.negative ? -v : v;
    return true;
}

// Stores a 64-bit integer as the number (all its digits, canonical zero).
void store_int(DecimalNumber& r, i64 v, int precision) {
    u64 m = v < 0 ? static_cast<u64>(-(v + 1)) + 1 : static_cast<u64>(v);
    int n = count_digits(m);
    r.reserve(n);
    write_digits(r.digits, m, n);
    r.size = n;
    r.exponent = n;
    r.negative = (v < 0) ? 1 : 0;
    r.precision = precision;
}

// Rounds the digit buffer buf[0..n) (no leading zeros) to `digits` digits,
// half away from zero; a carry out of the first digit raises exp.
void round_buf(char* buf, i64& n, i64& exp, i64 digits) {
    if (n <= digits) return;
    bool up = buf[digits] >= '5';
    n = digits;
    if (!up) return;
    i64 i = digits - 1;
    while (i >= 0 && buf[i] == '9') buf[i--] = '0';
    if (i >= 0) {
        ++buf[i];
    } else {
        buf[0] = '1';  // all nines: 99.9 -> 100, size stays
        ++exp;
    }
}

void check_range(Interpreter& interp, i64 exp) {
    i64 sci = exp - 1;
    if (sci < -kNumMaxExponent || sci > kNumMaxExponent) fail(interp, 42, 0);
}

// Stores buf[0..n) x 10^exp (sign neg) into r: leading zeros removed,
// rounded to `round_to` digits when that is > 0, range checked.
void store_buf(Interpreter& interp, DecimalNumber& r, const char* buf, i64 n, i64 exp, bool neg,
               i64 round_to, int precision) {
    while (n > 0 && *buf == '0') { ++buf; --n; --exp; }
    if (n == 0) {
        r.reserve(1);
        r.digits[0] = '0';
        r.size = 1;
        r.exponent = 1;
        r.negative = 0;
        r.precision = precision;
        return;
    }
    if (round_to > 0 && n > round_to) {
        // Round in the workspace copy (buf is const and may be r's own digits).
        std::vector<char>& tmp = ws(interp).text_buf;
        if (static_cast<i64>(tmp.size()) < n) tmp.resize(static_cast<std::size_t>(n));
        std::memmove(tmp.data(), buf, static_cast<std::size_t>(n));
        round_buf(tmp.data(), n, exp, round_to);
        buf = tmp.data();
    }
    check_range(interp, exp);
    r.reserve(n);
    std::memmove(r.digits, buf, static_cast<std::size_t>(n));
    r.size = static_cast<std::int32_t>(n);
    r.exponent = static_cast<std::int32_t>(exp);
    r.negative = neg ? 1 : 0;
    r.precision = precision;
}

char* grow(std::vector<char>& v, i64 n) {
    if (static_cast<i64>(v.size()) < n) v.resize(static_cast<std::size_t>(n + n / 2 + 16));
    return v.data();
}

// ---- Limbs: little-endian base 10^9 magnitudes ----

using Limbs = std::vector<u32>;

void limbs_trim(Limbs& x) {
    while (!x.empty() && x.back() == 0) x.pop_back();
}

// The value of eight digit characters.
inline u32 parse8(const char* p) {
    u64 v;
    std::memcpy(&v, p, 8);  // first digit in the low byte
    v -= kAsciiZeros;
    v = (v * 10) + (v >> 8);  // pairs
    v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
    return static_cast<u32>(v);
}

// Four-digit strings "0000".."9999": a limb is written with two loads
// from here (a 40 KB table, which long conversions keep in the cache;
// arithmetic on the digits in one word is slower, its steps being a chain).
struct DigitQuads {
    char text[40000];
    constexpr DigitQuads() : text() {
        for (int i = 0; i < 10000; ++i) {
            text[4 * i] = static_cast<char>('0' + i / 1000);
            text[4 * i + 1] = static_cast<char>('0' + i / 100 % 10);
            text[4 * i + 2] = static_cast<char>('0' + i / 10 % 10);
            text[4 * i + 3] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitQuads kQuads;

// Writes v (< 10^8) as exactly eight digits.
inline void write8(char* p, u32 v) {
    u32 hi = v / 10000, lo = v - hi * 10000;
    std::memcpy(p, kQuads.text + 4 * hi, 4);
    std::memcpy(p + 4, kQuads.text + 4 * lo, 4);
}

// Writes a limb as exactly nine digits.
inline void write9(char* p, u32 v) {
    u32 top = v / 100000000;
    p[0] = static_cast<char>('0' + top);
    write8(p + 1, v - top * 100000000);
}

// The value of the nine digits at p.
inline u32 parse9(const char* p) { return parse8(p) * 10 + static_cast<u32>(p[8] - '0'); }

// x = the integer written by d[0..n) followed by `zeros` zeros.
void limbs_from(Limbs& x, const char* d, i64 n, i64 zeros) {
    i64 total = n + zeros;
    x.assign(static_cast<std::size_t>((total + kLimbDigits - 1) / kLimbDigits), 0);
    // The limb of digit position p (from the right, 0-based) is p / 9.
    i64 zl = zeros / kLimbDigits;       // whole zero limbs
    int zr = static_cast<int>(zeros % kLimbDigits);  // zeros at the bottom of limb zl
    std::size_t li = static_cast<std::size_t>(zl);
    i64 end = n;
    // First (partial) limb: 9 - zr digits from the right end of d.
    int take = kLimbDigits - zr;
    while (end > 0) {
        i64 start = std::max<i64>(0, end - take);
        u32 v = 0;
        if (end - start == kLimbDigits) {
            v = parse9(d + start);
        } else {
            for (i64 i = start; i < end; ++i) v = v * 10 + static_cast<u32>(d[i] - '0');
        }
        if (li == static_cast<std::size_t>(zl)) v *= static_cast<u32>(kPow10[zr]);
        x[li++] = v;
        end = start;
        take = kLimbDigits;
    }
    limbs_trim(x);
}

// Writes x as digits into buf (grown); returns the digit count (1 for zero).
i64 limbs_to(const Limbs& x, std::vector<char>& buf) {
    if (x.empty()) {
        grow(buf, 1)[0] = '0';
        return 1;
    }
    int top = count_digits(x.back());
    i64 n = top + static_cast<i64>(x.size() - 1) * kLimbDigits;
    char* p = grow(buf, n);
    write_digits(p, x.back(), top);
    p += top;
    for (std::size_t i = x.size() - 1; i-- > 0;) {
        write9(p, x[i]);
        p += kLimbDigits;
    }
    return n;
}

// ---- Products and quotients by one limb, digit string to digit string ----

// Writes d[0 .. n) x m (1 <= m < 10^9) as exactly n + 9 digits into out,
// leading zeros included: nine digits at a time from the right.
void digits_mul_small(const char* d, i64 n, u64 m, char* out) {
    u64 carry = 0;
    i64 end = n;
    for (; end >= kLimbDigits; end -= kLimbDigits) {
        u64 p = parse9(d + end - kLimbDigits) * m + carry;
        carry = p / kBase;
        write9(out + end, static_cast<u32>(p - carry * kBase));
    }
    u64 top = 0;
    for (i64 i = 0; i < end; ++i) top = top * 10 + static_cast<u64>(d[i] - '0');
    write_digits(out, top * m + carry, static_cast<int>(end) + kLimbDigits);
}

// The value of the `len` digits at pos of d[0 .. n) followed by zeros.
inline u64 chunk_value(const char* d, i64 n, i64 pos, int len) {
    if (pos >= n) return 0;
    if (len == kLimbDigits && pos + kLimbDigits <= n) return parse9(d + pos);
    u64 c = 0;
    for (int i = 0; i < len; ++i) c = c * 10 + (pos + i < n ? static_cast<u64>(d[pos + i] - '0') : 0);
    return c;
}

// Writes floor(D x 10^zeros / v), D the integer of the digits d[0 .. n)
// and 1 <= v < 10^9, as exactly n + zeros digits into out, leading zeros
// included, from the left. Returns whether the division is exact.
//
// The remainder runs from step to step, so its chain of dependent
// operations sets the pace: a step takes 18 digits c with the remainder r,
// r 10^18 + c = r Q v + (r R + c) for 10^18 = Q v + R, so that one division
// of the 64-bit r R + c (by the reciprocal of v, as limbs_divmod divides)
// gives the next remainder; the quotient's 18 digits, r Q plus that
// quotient, are off the chain.
bool digits_div_small(const char* d, i64 n, i64 zeros, u64 v, char* out) {
    using u128 = unsigned __int128;
    const u64 inv = ~u64(0) / v;
    constexpr u64 kB2 = u64(kBase) * kBase;
    const u64 q18 = kB2 / v, r18 = kB2 % v;
    auto divide = [&](u64 x, u64& rem) {  // x < 2^62
        u64 q = static_cast<u64>((static_cast<u128>(x) * inv) >> 64);
        rem = x - q * v;
        while (rem >= v) { rem -= v; ++q; }
        return q;
    };
    const i64 total = n + zeros;
    u64 r = 0;
    // First the digits above a multiple of nine, then 18 at a time, then
    // the nine that may be left.
    int len = static_cast<int>(total % kLimbDigits);
    i64 pos = 0;
    if (len) {
        u64 q = divide(chunk_value(d, n, 0, len), r);
        write_digits(out, q, len);
        pos = len;
    }
    for (; pos + 2 * kLimbDigits <= total; pos += 2 * kLimbDigits) {
        if (pos >= n && r == 0) break;
        u64 c = chunk_value(d, n, pos, kLimbDigits) * kBase + chunk_value(d, n, pos + kLimbDigits, kLimbDigits);
        u64 q = r * q18 + divide(r * r18 + c, r);
        u64 hi = q / kBase;
        write9(out + pos, static_cast<u32>(hi));
        write9(out + pos + kLimbDigits, static_cast<u32>(q - hi * kBase));
    }
    if (pos < total && !(pos >= n && r == 0)) {
        u64 q = divide(r * kBase + chunk_value(d, n, pos, kLimbDigits), r);
        write9(out + pos, static_cast<u32>(q));
        pos += kLimbDigits;
    }
    if (pos < total) std::memset(out + pos, '0', static_cast<std::size_t>(total - pos));  // the rest is zeros
    return r == 0;
}

int limbs_cmp(const Limbs& a, const Limbs& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// r[0 .. nx + ny) += x * y, schoolbook, r's limbs below 10^9 and ny below
// a few thousand (it is the short operand, below kKaratsubaLimbs). Column by
// column: the products of one column are summed in 128 bits (ny of them
// stay below 2^73) and the column is reduced once, 10^9 being 2^9 x 1953125
// so that the quotient of the 128-bit sum is that of a 64-bit one.
void mul_school(const u32* x, std::size_t nx, const u32* y, std::size_t ny, u32* r) {
    using u128 = unsigned __int128;
    u64 carry = 0;
    const std::size_t cols = nx + ny - 1;
    for (std::size_t k = 0; k < cols; ++k) {
        u128 c = static_cast<u128>(carry) + r[k];
        std::size_t jlo = k >= nx ? k - nx + 1 : 0, jhi = k < ny ? k : ny - 1;
        const u32* xp = x + (k - jlo);
        for (std::size_t j = jlo; j <= jhi; ++j, --xp) c += static_cast<u64>(*xp) * y[j];
        u64 q = static_cast<u64>(c >> 9) / 1953125u;
        r[k] = static_cast<u32>(static_cast<u64>(c) - q * kBase);
        carry = q;
    }
    for (std::size_t k = cols; carry; ++k) {
        u64 t = r[k] + carry;
        carry = t / kBase;
        r[k] = static_cast<u32>(t - carry * kBase);
    }
}

// r[0 .. rn) += x[0 .. xn) (xn <= rn); the sum fits in rn limbs.
void limbs_add_into(u32* r, std::size_t rn, const u32* x, std::size_t xn) {
    u32 carry = 0;
    std::size_t i = 0;
    for (; i < xn; ++i) {
        u32 t = r[i] + x[i] + carry;
        carry = t >= kBase;
        r[i] = carry ? t - kBase : t;
    }
    for (; carry && i < rn; ++i) {
        u32 t = r[i] + 1;
        carry = t >= kBase;
        r[i] = carry ? 0 : t;
    }
}

// r[0 .. rn) -= x[0 .. xn) (xn <= rn); the difference is not negative.
void limbs_sub_into(u32* r, std::size_t rn, const u32* x, std::size_t xn) {
    u32 borrow = 0;
    std::size_t i = 0;
    for (; i < xn; ++i) {
        u32 sub = x[i] + borrow;
        borrow = r[i] < sub;
        r[i] = borrow ? r[i] + kBase - sub : r[i] - sub;
    }
    for (; borrow && i < rn; ++i) {
        borrow = r[i] == 0;
        r[i] = borrow ? kBase - 1 : r[i] - 1;
    }
}

// Below this many limbs in the shorter operand the schoolbook product is
// faster than splitting.
constexpr std::size_t kKaratsubaLimbs = 64;
// From this many limbs in the shorter operand on, products go through the
// number-theoretic transform (math/ntt).
constexpr std::size_t kNttLimbs = 320;

// A transform product whose long operand has more than this many times the
// limbs of the short one is done in pieces of that many times.
constexpr std::size_t kNttPieces = 4;

void ntt_poll(void* ctx, u64 work) { static_cast<Poll*>(ctx)->add(work); }

// r[0 .. na + nb) = a * b, r zeroed by the caller. Karatsuba for long
// operands, so that a product of a million limbs takes seconds, not hours.
void mul_into(const u32* a, std::size_t na, const u32* b, std::size_t nb, u32* r, Poll& poll) {
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    if (nb < kKaratsubaLimbs) {
        mul_school(a, na, b, nb, r);
        poll.add(static_cast<u64>(na) * nb);
        return;
    }
    ArithmeticState& st = ws(poll.interp);
    if (nb >= (st.ntt_limbs ? st.ntt_limbs : kNttLimbs) && nb <= kNttMaxLimbs) {
        if (na <= kNttPieces * nb) {
            ntt_multiply(st.ntt, a, na, b, nb, r, ntt_poll, &poll);
            return;
        }
        // Far longer than the other: in pieces, whose transforms are
        // shorter (a transform's cost per point grows with its length).
        const std::size_t piece = kNttPieces * nb;
        Limbs part(piece + nb);
        for (std::size_t off = 0; off < na; off += piece) {
            std::size_t len = std::min(piece, na - off);
            ntt_multiply(st.ntt, a + off, len, b, nb, part.data(), ntt_poll, &poll);
            limbs_add_into(r + off, na + nb - off, part.data(), len + nb);
        }
        return;
    }
    if (na >= 2 * nb) {  // unbalanced: the long operand in pieces of nb limbs
        Limbs part(2 * nb);
        for (std::size_t off = 0; off < na; off += nb) {
            std::size_t len = std::min(nb, na - off);
            std::fill(part.begin(), part.end(), 0u);
            mul_into(a + off, len, b, nb, part.data(), poll);
            limbs_add_into(r + off, na + nb - off, part.data(), len + nb);
        }
        return;
    }
    std::size_t m = na / 2;  // nb > m
    mul_into(a, m, b, m, r, poll);                           // low product in r[0 .. 2m)
    mul_into(a + m, na - m, b + m, nb - m, r + 2 * m, poll);  // high product in r[2m ..)
    Limbs sa(a + m, a + na), sb(b + m, b + nb);
    sa.push_back(0);
    sb.resize(std::max(m, nb - m) + 1, 0);
    limbs_add_into(sa.data(), sa.size(), a, m);
    limbs_add_into(sb.data(), sb.size(), b, m);
    Limbs mid(sa.size() + sb.size(), 0);
    mul_into(sa.data(), sa.size(), sb.data(), sb.size(), mid.data(), poll);
    limbs_sub_into(mid.data(), mid.size(), r, 2 * m);
    limbs_sub_into(mid.data(), mid.size(), r + 2 * m, na + nb - 2 * m);
    std::size_t used = mid.size();
    while (used > 0 && mid[used - 1] == 0) --used;
    limbs_add_into(r + m, na + nb - m, mid.data(), used);
}

// r = a * b (r must not alias a or b).
void limbs_mul(const Limbs& a, const Limbs& b, Limbs& r, Poll& poll) {
    if (a.empty() || b.empty()) { r.clear(); return; }
    r.assign(a.size() + b.size(), 0);
    mul_into(a.data(), a.size(), b.data(), b.size(), r.data(), poll);
    limbs_trim(r);
}

// One step of long division that gives two quotient limbs, a "digit" of
// base b = 10^18: w[0 .. n+2) is the window of the remainder (below v b),
// v[0 .. n) the normalised divisor (top limb at least 10^9 / 2, n >= 4, so
// that its top two limbs as one digit of base b are at least b / 2). The
// estimate from the window's top three digits of base b and the divisor's
// top two is at most one too large (Knuth's test), and a step that went
// below zero adds the divisor back once. The window becomes the new
// remainder; returns the quotient digit. Each limb of the product is two
// independent products below 2 x 10^18, so only a borrow of 0 to 3 runs
// from limb to limb.
u64 divmod_pair_step(u32* w, const u32* v, std::size_t n) {
    using u128 = unsigned __int128;
    constexpr u64 kB2 = u64(kBase) * kBase;
    auto pair = [](const u32* x, std::size_t i) { return static_cast<u64>(x[i]) * kBase + x[i - 1]; };
    const u64 v1 = pair(v, n - 1), v2 = pair(v, n - 3);
    const u64 u0 = pair(w, n + 1), u1 = pair(w, n - 1), u2 = pair(w, n - 3);
    u128 num = static_cast<u128>(u0) * kB2 + u1;
    u128 qhat = num / v1;
    u128 rhat = num - qhat * v1;
    if (qhat >= kB2) {
        rhat += (qhat - (kB2 - 1)) * v1;
        qhat = kB2 - 1;
    }
    while (rhat < kB2 && qhat * v2 > rhat * kB2 + u2) {
        --qhat;
        rhat += v1;
    }
    const u64 qd = static_cast<u64>(qhat);
    const u64 qh = qd / kBase, ql = qd % kBase;
    std::int64_t c = 0;  // 0 to -3
    u64 hprev = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        u64 p = (i < n ? ql * v[i] : 0) + (i >= 1 ? qh * v[i - 1] : 0);
        u64 h = p / kBase;
        std::int64_t val = static_cast<std::int64_t>(w[i]) - static_cast<std::int64_t>(p - h * kBase) -
                           static_cast<std::int64_t>(hprev) + c;
        c = -static_cast<std::int64_t>(val < 0) - static_cast<std::int64_t>(val < -std::int64_t(kBase)) -
            static_cast<std::int64_t>(val < -2 * std::int64_t(kBase));
        w[i] = static_cast<u32>(val - c * std::int64_t(kBase));
        hprev = h;
    }
    std::int64_t top = static_cast<std::int64_t>(w[n + 1]) - static_cast<std::int64_t>(hprev) + c;
    if (top >= 0) {
        w[n + 1] = static_cast<u32>(top);
        return qd;
    }
    // One too large: add the divisor back (the top limb comes back to zero).
    u32 carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        u32 t = w[i] + v[i] + carry;
        carry = t >= kBase;
        w[i] = carry ? t - kBase : t;
    }
    w[n] = w[n] + carry;  // the carry out of it cancels the top's -1
    if (w[n] >= kBase) w[n] -= kBase;
    w[n + 1] = 0;
    return qd - 1;
}

// q = u / v, rem = u % v; v non-zero. q and rem must not alias u or v.
void limbs_divmod(ArithmeticState& st, const Limbs& u, const Limbs& v, Limbs& q, Limbs& rem, Poll& poll) {
    if (limbs_cmp(u, v) < 0) {
        q.clear();
        rem = u;
        return;
    }
    if (v.size() == 1) {
        // One-limb divisor: multiply by its reciprocal instead of dividing.
        // cur < d x 10^9 < 2^60, so the estimate is at most 2 too small.
        u64 d = v[0];
        u64 inv = ~u64(0) / d;
        q.assign(u.size(), 0);
        u64 r = 0;
        for (std::size_t i = u.size(); i-- > 0;) {
            u64 cur = r * kBase + u[i];
            u64 qd = static_cast<u64>((static_cast<unsigned __int128>(cur) * inv) >> 64);
            r = cur - qd * d;
            while (r >= d) { r -= d; ++qd; }
            q[i] = static_cast<u32>(qd);
        }
        limbs_trim(q);
        rem.clear();
        if (r) rem.push_back(static_cast<u32>(r));
        return;
    }
    // Knuth D: normalise so that the divisor's top limb is at least base / 2.
    u64 f = kBase / (static_cast<u64>(v.back()) + 1);
    Limbs& un = st.lt;
    Limbs vn;
    vn.reserve(v.size());
    {
        u64 c = 0;
        for (u32 x : v) {
            u64 t = x * f + c;
            c = t / kBase;
            vn.push_back(static_cast<u32>(t - c * kBase));
        }
        un.clear();
        c = 0;
        for (u32 x : u) {
            u64 t = x * f + c;
            c = t / kBase;
            un.push_back(static_cast<u32>(t - c * kBase));
        }
        un.push_back(static_cast<u32>(c));
    }
    std::size_t n = vn.size(), m = u.size() - n;
    q.assign(m + 1, 0);
    u64 vtop = vn[n - 1], vnext = vn[n - 2];
    const bool long_division = static_cast<u64>(m + 1) * n >= kPollWork;
    for (std::size_t j = m + 1; j-- > 0;) {
        if (long_division) [[unlikely]] poll.add(n);
        if (j >= 1 && n >= 4) {
            // Two quotient limbs at once (see divmod_pair_step).
            u64 qq = divmod_pair_step(un.data() + (j - 1), vn.data(), n);
            q[j] = static_cast<u32>(qq / kBase);
            q[j - 1] = static_cast<u32>(qq % kBase);
            --j;
            continue;
        }
        u64 num = static_cast<u64>(un[j + n]) * kBase + un[j + n - 1];
        u64 qhat = num / vtop;
        u64 rhat = num - qhat * vtop;
        while (qhat >= kBase || qhat * vnext > rhat * kBase + un[j + n - 2]) {
            --qhat;
            rhat += vtop;
            if (rhat >= kBase) break;
        }
        // un[j..j+n] -= qhat * vn. The products' high and low limbs do not
        // depend on one another, so only a borrow of 0, 1 or 2 runs from
        // limb to limb (each step takes within (-2 x 10^9, 10^9)).
        u64 carry = 0;
        {
            std::int64_t c = 0;  // 0, -1 or -2
            u64 hprev = 0;
            for (std::size_t i = 0; i < n; ++i) {
                u64 p = qhat * vn[i];
                u64 h = p / kBase;
                std::int64_t val = static_cast<std::int64_t>(un[i + j]) -
                                   static_cast<std::int64_t>(p - h * kBase) -
                                   static_cast<std::int64_t>(hprev) + c;
                c = -static_cast<std::int64_t>(val < 0) - static_cast<std::int64_t>(val < -std::int64_t(kBase));
                un[i + j] = static_cast<u32>(val - c * std::int64_t(kBase));
                hprev = h;
            }
            carry = hprev - static_cast<u64>(c);  // what the top limb still owes
        }
        std::int64_t t = static_cast<std::int64_t>(un[j + n]) - static_cast<std::int64_t>(carry);
        if (t < 0) {
            // qhat was one too large: add the divisor back.
            un[j + n] = static_cast<u32>(t + kBase);
            --qhat;
            u64 c = 0;
            for (std::size_t i = 0; i < n; ++i) {
                u64 s = static_cast<u64>(un[i + j]) + vn[i] + c;
                c = s >= kBase;
                un[i + j] = static_cast<u32>(s - (c ? kBase : 0));
            }
            un[j + n] = static_cast<u32>((un[j + n] + c) % kBase);
        } else {
            un[j + n] = static_cast<u32>(t);
        }
        q[j] = static_cast<u32>(qhat);
    }
    limbs_trim(q);
    // Remainder: un[0..n) / f.
    rem.assign(n, 0);
    u64 r = 0;
    for (std::size_t i = n; i-- > 0;) {
        u64 cur = r * kBase + un[i];
        rem[i] = static_cast<u32>(cur / f);
        r = cur % f;
    }
    limbs_trim(rem);
}

// ---- Division by Newton's iteration ----
//
// From about 3,300 digits on (where products go through the transform),
// the quotient is the dividend times an approximate reciprocal of the
// divisor, made by Newton's iteration on the fast multiplication (each step
// doubles the limbs that are right), and then corrected against the exact
// product: the quotient and remainder are the exact ones whatever the error
// of the approximation, which only decides how many corrections are needed.

// Quotients and divisors of at least this many limbs use the reciprocal.
constexpr std::size_t kNewtonLimbs = 370;
// Below this many limbs a reciprocal is computed by long division.
constexpr std::size_t kReciprocalBaseLimbs = 48;

// r = a * b of raw limb ranges, trimmed.
void limbs_mul_raw(const u32* a, std::size_t na, const u32* b, std::size_t nb, Limbs& r, Poll& poll) {
    while (na && a[na - 1] == 0) --na;
    while (nb && b[nb - 1] == 0) --nb;
    if (!na || !nb) { r.clear(); return; }
    r.assign(na + nb, 0);
    mul_into(a, na, b, nb, r.data(), poll);
    limbs_trim(r);
}

// a - b for a >= b (both trimmed), into a.
void limbs_sub_trim(Limbs& a, const Limbs& b) {
    limbs_sub_into(a.data(), a.size(), b.data(), b.size());
    limbs_trim(a);
}

// a + b, into a.
void limbs_add_grow(Limbs& a, const Limbs& b) {
    if (a.size() < b.size()) a.resize(b.size(), 0);
    a.push_back(0);
    limbs_add_into(a.data(), a.size(), b.data(), b.size());
    limbs_trim(a);
}

// a + 1 or a - 1 (a > 0 for the decrement).
void limbs_step(Limbs& a, bool up) {
    u32 one = 1;
    if (up) {
        a.push_back(0);
        limbs_add_into(a.data(), a.size(), &one, 1);
    } else {
        limbs_sub_into(a.data(), a.size(), &one, 1);
    }
    limbs_trim(a);
}

// x ~ B^(2k) / v for the k-limb v[0..k) (top limb non-zero): at most a few
// units away from the floor.
void limbs_reciprocal(ArithmeticState& st, const u32* v, std::size_t k, Limbs& x, Poll& poll) {
    if (k <= kReciprocalBaseLimbs) {
        Limbs u(2 * k + 1, 0), vv(v, v + k), rem;
        u[2 * k] = 1;
        limbs_divmod(st, u, vv, x, rem, poll);
        return;
    }
    // The reciprocal of the top h limbs, xh ~ B^(2h) / vh, gives
    // x0 = xh B^(k-h); one Newton step x1 = x0 + x0 (B^(2k) - v x0) / B^(2k)
    // is x1 = xh B^(k-h) + xh e / B^(2h) with e = B^(k+h) - v xh. Its error
    // is of the order of the square of x0's relative error.
    std::size_t h = (k + 4) / 2;  // 2h >= k + 3: the step leaves an error of a few units
    Limbs xh;
    limbs_reciprocal(st, v + (k - h), h, xh, poll);
    Limbs p;
    limbs_mul_raw(v, k, xh.data(), xh.size(), p, poll);  // ~ B^(k+h)
    Limbs pow(k + h + 1, 0);
    pow[k + h] = 1;
    bool below = limbs_cmp(p, pow) <= 0;  // x0 is not above the reciprocal
    Limbs e;
    if (below) { e = std::move(pow); limbs_sub_trim(e, p); }
    else { e = std::move(p); limbs_sub_trim(e, pow); }
    // Only the top limbs of e matter: e B^-t keeps the error below one unit.
    std::size_t t = k - h >= 1 ? k - h - 1 : 0;
    Limbs corr;
    if (e.size() > t) limbs_mul_raw(xh.data(), xh.size(), e.data() + t, e.size() - t, corr, poll);
    std::size_t drop = 2 * h - t;  // corr = xh e / B^(2h) = that product / B^drop
    if (corr.size() > drop) corr.erase(corr.begin(), corr.begin() + static_cast<std::ptrdiff_t>(drop));
    else corr.clear();
    x.assign(k - h, 0);
    x.insert(x.end(), xh.begin(), xh.end());
    limbs_trim(x);
    if (below) limbs_add_grow(x, corr);
    else if (limbs_cmp(x, corr) > 0) limbs_sub_trim(x, corr);
}

// q = u / v, rem = u % v by the reciprocal (u >= v, v of two limbs or
// more); false (q and rem undefined) when the approximation needed more
// corrections than it should, so that long division is used instead.
bool limbs_divmod_newton(ArithmeticState& st, const Limbs& u, const Limbs& v, Limbs& q, Limbs& rem, Poll& poll) {
    const std::size_t n = v.size(), qn = u.size() - n + 1;
    // A quotient of qn limbs depends on the top qn + 2 limbs of each operand
    // to within a few units: the reciprocal is made of the divisor cut (or
    // padded with zero limbs) to keep = qn + 2 limbs, vk = v B^(keep - n),
    // and the dividend is cut to its top limbs. The correction below uses the
    // whole operands.
    const std::size_t keep = qn + 2;
    Limbs vk, x;
    if (keep >= n) {
        vk.assign(keep - n, 0);
        vk.insert(vk.end(), v.begin(), v.end());
    } else {
        vk.assign(v.begin() + static_cast<std::ptrdiff_t>(n - keep), v.end());
    }
    limbs_reciprocal(st, vk.data(), keep, x, poll);  // ~ B^(2 keep) / vk
    // q ~ u x / B^(keep + n)
    std::size_t ucut = u.size() > qn + keep + 1 ? u.size() - (qn + keep + 1) : 0;
    Limbs p;
    limbs_mul_raw(u.data() + ucut, u.size() - ucut, x.data(), x.size(), p, poll);
    std::size_t drop = keep + n - ucut;
    q.assign(p.size() > drop ? p.begin() + static_cast<std::ptrdiff_t>(drop) : p.end(), p.end());
    limbs_trim(q);
    // The exact remainder: u - q v, q stepped down while that is negative
    // and up while it is not below v.
    limbs_mul_raw(q.data(), q.size(), v.data(), v.size(), p, poll);
    int steps = 0;
    while (limbs_cmp(p, u) > 0) {
        if (++steps > 8 || q.empty()) return false;
        limbs_sub_trim(p, v);
        limbs_step(q, false);
    }
    rem = u;
    limbs_sub_trim(rem, p);
    while (limbs_cmp(rem, v) >= 0) {
        if (++steps > 8) return false;
        limbs_sub_trim(rem, v);
        limbs_step(q, true);
    }
    return true;
}

// q = u / v, rem = u % v (as limbs_divmod), by the reciprocal when both the
// divisor and the quotient are long.
void limbs_divide(ArithmeticState& st, const Limbs& u, const Limbs& v, Limbs& q, Limbs& rem, Poll& poll) {
    std::size_t from = st.newton_limbs ? st.newton_limbs : kNewtonLimbs;
    if (from < 2) from = 2;
    if (v.size() >= from && u.size() >= v.size() + from - 1 && limbs_divmod_newton(st, u, v, q, rem, poll)) {
        ++st.newton_done;
        return;
    }
    limbs_divmod(st, u, v, q, rem, poll);
}

// ---- Number to string ----

// The layout of a number that is already rounded (no leading zeros): the
// exponent shown (0 for plain notation) and the length of its text.
struct Layout {
    i64 e;    // exponent written after "E", 0 for none
    i64 i;    // digits before the point
    i64 len;  // length of the text
};

Layout plan_layout(Interpreter& interp, const DecimalNumber& x, i64 prec, NumericForm form) {
    i64 exp = x.exponent, size = x.size;
    i64 e = exp - 1;
    if (e < -6 || e >= prec) {
        if (form == kFormEngineering) e -= ((e % 3) + 3) % 3;
        if (e < -kNumMaxExponent || e > kNumMaxExponent) fail(interp, 42, 0);
    } else {
        e = 0;
    }
    i64 i = exp - e;
    i64 len = (x.negative ? 1 : 0) + (i <= 0 ? 1 : i);
    if (size > i) len += 1 + (i < 0 ? -i + size : size - i);
    if (e != 0) len += 2 + count_digits(static_cast<u64>(e < 0 ? -e : e));
    return {e, i, len};
}

// Writes the text planned by plan_layout into p (len bytes).
void write_layout(const DecimalNumber& x, const Layout& l, char* p) {
    i64 size = x.size, i = l.i, e = l.e;
    if (x.negative) *p++ = '-';
    if (i <= 0) {
        *p++ = '0';
    } else if (size >= i) {
        std::memcpy(p, x.digits, static_cast<std::size_t>(i));
        p += i;
    } else {
        std::memcpy(p, x.digits, static_cast<std::size_t>(size));
        std::memset(p + size, '0', static_cast<std::size_t>(i - size));
        p += i;
    }
    if (size > i) {
        *p++ = '.';
        if (i < 0) {
            std::memset(p, '0', static_cast<std::size_t>(-i));
            p += -i;
            std::memcpy(p, x.digits, static_cast<std::size_t>(size));
            p += size;
        } else {
            std::memcpy(p, x.digits + i, static_cast<std::size_t>(size - i));
            p += size - i;
        }
    }
    if (e != 0) {
        *p++ = 'E';
        *p++ = e < 0 ? '-' : '+';
        u64 m = static_cast<u64>(e < 0 ? -e : e);
        int n = count_digits(m);
        write_digits(p, m, n);
    }
}

// Rounds the number to its precision for showing it and plans the text.
Layout prepare_text(Interpreter& interp, DecimalNumber& x, NumericForm form) {
    num_normalise(x);
    if (x.is_zero()) return {0, 1, 1};
    i64 p = std::min<i64>(x.precision, std::llabs(x.exponent) + i64(x.size) + 10);
    if (p < 1) p = 1;
    if (x.size > p) {
        i64 n = x.size, exp = x.exponent;
        round_buf(x.digits, n, exp, p);
        x.size = static_cast<std::int32_t>(n);
        check_range(interp, exp);
        x.exponent = static_cast<std::int32_t>(exp);
    }
    return plan_layout(interp, x, p, form);
}

// ---- LOSTDIGITS ----

bool loses_digits(const DecimalNumber& x, int digits) {
    Span s = span_of(x);
    if (s.n <= digits) return false;
    for (i64 i = digits; i < s.n; ++i)
        if (s.d[i] != '0') return true;
    return false;
}

// ---- Addition on digit characters ----

// Eight digit characters at a time, as one 64-bit word with the most
// significant digit in the top byte, so that binary carries run the way
// decimal ones do. Adding 246 to every byte makes a byte of 10 or more carry
// into the next; the bytes that did not carry get their 246 back.

inline u64 load_be(const char* p) {
    u64 v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}
inline void store_be(char* p, u64 v) {
    v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

// x + y + carry for words of digit values 0..9; returns the digits (as values)
// and sets carry to the carry out of the top digit.
inline u64 swar_add(u64 x, u64 y, int& carry) {
    u64 s = x + y + static_cast<u64>(carry);
    u64 t = s + kSixes;
    carry = t < s;
    u64 kept = (t & kHighBits) >> 7;
    return t - kept * 0xF6;
}

// p[0..n) += q[0..n) as decimal digit strings; returns the carry out.
int digits_add(char* p, const char* q, i64 n, int carry) {
    i64 i = n;
    while (i >= 8) {
        i -= 8;
        u64 x = load_be(p + i) - kAsciiZeros, y = load_be(q + i) - kAsciiZeros;
        store_be(p + i, swar_add(x, y, carry) + kAsciiZeros);
    }
    while (i > 0) {
        --i;
        int t = p[i] - '0' + q[i] - '0' + carry;
        carry = t >= 10;
        p[i] = static_cast<char>('0' + t - (carry ? 10 : 0));
    }
    return carry;
}

// p[0..n) -= q[0..n); returns the borrow out. Computed as p + (9...9 - q) + 1.
int digits_sub(char* p, const char* q, i64 n, int borrow) {
    i64 i = n;
    int carry = 1 - borrow;
    while (i >= 8) {
        i -= 8;
        u64 x = load_be(p + i) - kAsciiZeros, y = load_be(q + i) - kAsciiZeros;
        store_be(p + i, swar_add(x, 0x0909090909090909ULL - y, carry) + kAsciiZeros);
    }
    borrow = 1 - carry;
    while (i > 0) {
        --i;
        int t = p[i] - q[i] - borrow;
        borrow = t < 0;
        p[i] = static_cast<char>('0' + t + (borrow ? 10 : 0));
    }
    return borrow;
}


// r = a + b (b's sign flipped when `subtract`) at d digits.
void add_general(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b, bool subtract,
                 DecimalNumber& r, int d) {
    Span sa = span_of(a), sb = span_of(b);
    if (subtract && sb.n) sb.neg = !sb.neg;
    if (sb.n == 0 || sa.n == 0) {
        const Span& s = sb.n == 0 ? sa : sb;
        // A zero operand gives the other operand, not rounded.
        store_buf(interp, r, s.n ? s.d : "0", s.n ? s.n : 1, s.exp, s.neg, 0, d);
        return;
    }
    const Span& L = sa.exp >= sb.exp ? sa : sb;
    const Span& S = sa.exp >= sb.exp ? sb : sa;
    i64 shift = L.exp - S.exp;
    i64 lL = std::min<i64>(L.n, i64(d) + 1);
    i64 lS = std::min<i64>(S.n, i64(d) + 1 - shift);
    // The result spans L's window and S's digits, but never more than d+1
    // positions: an S wholly below the guard digit contributes only zeros
    // (1E+20 + 1 at DIGITS 9 keeps nine digits).
    i64 len = std::max(lL, std::min(shift + S.n, i64(d) + 1));
    if (lS < 0) lS = 0;
    ArithmeticState& st = ws(interp);
    char* buf = grow(st.add_buf, len + 1);
    buf[0] = '0';
    std::memcpy(buf + 1, L.d, static_cast<std::size_t>(lL));
    std::memset(buf + 1 + lL, '0', static_cast<std::size_t>(len - lL));
    bool neg = L.neg;
    if (L.neg == S.neg) {
        int carry = digits_add(buf + 1 + shift, S.d, lS, 0);
        for (i64 i = shift; carry && i >= 0; --i) {  // into L's digits, then the carry slot
            int t = buf[i] - '0' + carry;
            carry = t >= 10;
            buf[i] = static_cast<char>('0' + t - (carry ? 10 : 0));
        }
    } else {
        // Magnitudes: with shift > 0 L is larger (both normalised); otherwise compare.
        bool s_larger = false;
        if (shift == 0) {
            i64 common = std::min(lL, lS);
            int c = std::memcmp(L.d, S.d, static_cast<std::size_t>(common));
            for (i64 i = common; i < len && !c; ++i) {
                char x = i < lL ? L.d[i] : '0';
                char y = i < lS ? S.d[i] : '0';
                if (x != y) c = x < y ? -1 : 1;
            }
            if (c == 0) {
                store_buf(interp, r, "0", 1, 1, false, 0, d);
                return;
            }
            s_larger = c < 0;
        }
        if (s_larger) {
            // buf = S - L: write S's digits, subtract L's.
            std::memcpy(buf + 1, S.d, static_cast<std::size_t>(lS));
            std::memset(buf + 1 + lS, '0', static_cast<std::size_t>(len - lS));
            digits_sub(buf + 1, L.d, lL, 0);
            neg = S.neg;
        } else {
            int borrow = digits_sub(buf + 1 + shift, S.d, lS, 0);
            for (i64 i = shift; borrow && i >= 1; --i) {
                int t = buf[i] - '0' - borrow;
                borrow = t < 0;
                buf[i] = static_cast<char>('0' + t + (borrow ? 10 : 0));
            }
        }
    }
    store_buf(interp, r, buf, len + 1, L.exp + 1, neg, d, d);
}

// ---- Multiplication ----

void mul_general(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b,
                 DecimalNumber& r, int d) {
    Span sa = span_of(a), sb = span_of(b);
    if (sa.n == 0 || sb.n == 0) {
        store_buf(interp, r, "0", 1, 1, false, 0, d);
        return;
    }
    i64 wa = std::min<i64>(sa.n, i64(d) + 1), wb = std::min<i64>(sb.n, i64(d) + 1);
    bool neg = sa.neg != sb.neg;
    // Digits of the product sit at scale 10^(exp - w) for each operand.
    i64 scale = (sa.exp - wa) + (sb.exp - wb);
    ArithmeticState& st = ws(interp);
    if (wa + wb <= 19) {
        u64 x = 0, y = 0;
        for (i64 i = 0; i < wa; ++i) x = x * 10 + static_cast<u64>(sa.d[i] - '0');
        for (i64 i = 0; i < wb; ++i) y = y * 10 + static_cast<u64>(sb.d[i] - '0');
        u64 p = x * y;  // below 10^19
        char tmp[24];
        int n = count_digits(p);
        write_digits(tmp, p, n);
        store_buf(interp, r, tmp, n, scale + n, neg, d, d);
        return;
    }
    if (st.fast_paths && std::min(wa, wb) <= kLimbDigits) {
        // By one limb: digits to digits, without limb arrays.
        const bool a_short = wa <= wb;
        const Span& sl = a_short ? sb : sa;
        const Span& ss = a_short ? sa : sb;
        const i64 wl = a_short ? wb : wa, ws_ = a_short ? wa : wb;
        u64 m = 0;
        for (i64 i = 0; i < ws_; ++i) m = m * 10 + static_cast<u64>(ss.d[i] - '0');
        const i64 n = wl + kLimbDigits;
        char* buf = grow(st.add_buf, n);
        digits_mul_small(sl.d, wl, m, buf);
        store_buf(interp, r, buf, n, scale + n, neg, d, d);
        return;
    }
    Poll poll{interp};
    if (sa.d == sb.d && wa == wb) {  // a square (as in **): one conversion, one transform fewer
        limbs_from(st.la, sa.d, wa, 0);
        limbs_mul(st.la, st.la, st.lq, poll);
    } else {
        limbs_from(st.la, sa.d, wa, 0);
        limbs_from(st.lb, sb.d, wb, 0);
        limbs_mul(st.la, st.lb, st.lq, poll);
    }
    i64 n = limbs_to(st.lq, st.add_buf);
    store_buf(interp, r, st.add_buf.data(), n, scale + n, neg, d, d);
}

// Removes trailing zeros after the decimal point (keeping one digit).
void strip_fraction_zeros(DecimalNumber& x) {
    while (x.size > 1 && x.size > x.exponent && x.digits[x.size - 1] == '0') --x.size;
}

// ---- Division ----

// Magnitude comparison of two spans (as values).
int span_cmp(const Span& a, const Span& b) {
    if (a.n == 0 || b.n == 0) return (a.n != 0) - (b.n != 0);
    if (a.exp != b.exp) return a.exp < b.exp ? -1 : 1;
    i64 n = std::max(a.n, b.n);
    for (i64 i = 0; i < n; ++i) {
        char x = i < a.n ? a.d[i] : '0', y = i < b.n ? b.d[i] : '0';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Digits that long division produces for an exact quotient q[0..n) of the
// truncated operands a / b: it stops once the remainder is zero and every
// dividend digit has been brought down and divided, so trailing zeros are
// kept as far as the dividend's own digits reach (1E3 / 1 gives the digit
// "1" with the exponent of 1000, and 1E+10 / 1 is shown as 1E+10, while
// 1.00000000E+9 / 1 keeps its nine digits).
i64 exact_length(const char* q, i64 n, const Span& a, const Span& b) {
    i64 lastnz = n;
    while (lastnz > 9 && std::memcmp(q + lastnz - 8, "00000000", 8) == 0) lastnz -= 8;
    while (lastnz > 1 && q[lastnz - 1] == '0') --lastnz;
    // The first window holds b.n digits of a; one more when it is smaller than b.
    int c = 0;
    for (i64 i = 0; i < b.n && !c; ++i) {
        char x = i < a.n ? a.d[i] : '0';
        if (x != b.d[i]) c = x < b.d[i] ? -1 : 1;
    }
    i64 used = a.n - b.n + 1 - (c < 0 ? 1 : 0);  // one digit for each dividend digit brought down
    return std::min(n, std::max({lastnz, used, i64(1)}));
}

[[noreturn]] void integer_overflow(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b,
                                   NumDivMode mode, int d) {
    std::string ta = num_plain_text(interp, a), tb = num_plain_text(interp, b);
    fail(interp, 26, mode == kDivInteger ? 11 : 12, {ta, tb, d});
}

void div_general(Interpreter& interp, const DecimalNumber& A, const DecimalNumber& B,
                 DecimalNumber& first, DecimalNumber* second, NumDivMode mode, int d) {
    Span sa = span_of(A), sb = span_of(B);
    if (sb.n == 0) fail(interp, 42, 3);
    ArithmeticState& st = ws(interp);
    i64 wa = std::min<i64>(sa.n, i64(d) + 1), wb = std::min<i64>(sb.n, i64(d) + 1);
    bool qneg = sa.neg != sb.neg;
    if (sa.n == 0) {
        store_buf(interp, first, "0", 1, 1, false, 0, d);
        if (second) store_buf(interp, *second, "0", 1, 1, false, 0, d);
        return;
    }
    Span ta{sa.d, wa, sa.exp, sa.neg}, tb{sb.d, wb, sb.exp, sb.neg};  // truncated operands
    if (mode == kDivQuotient) {
        // First d+1 digits of a/b, with a, b the truncated digit strings.
        i64 s = i64(d) + 1 - wa + wb;  // >= 1
        bool exact;
        i64 n;
        const char* q;
        if (st.fast_paths && wb <= kLimbDigits) {
            // By one limb: digits to digits, without limb arrays.
            u64 v = 0;
            for (i64 i = 0; i < wb; ++i) v = v * 10 + static_cast<u64>(tb.d[i] - '0');
            const i64 total = wa + s;
            char* buf = grow(st.add_buf, total);
            exact = digits_div_small(ta.d, wa, s, v, buf);
            i64 lead = 0;
            while (lead < total - 1 && buf[lead] == '0') ++lead;
            q = buf + lead;
            n = total - lead;
        } else {
            limbs_from(st.la, ta.d, wa, s);
            limbs_from(st.lb, tb.d, wb, 0);
            Poll poll{interp};
            limbs_divide(st, st.la, st.lb, st.lq, st.lr, poll);
            exact = st.lr.empty();
            n = limbs_to(st.lq, st.add_buf);
            q = st.add_buf.data();
        }
        // value = q x 10^(-s) x 10^((A.exp - wa) - (B.exp - wb))
        i64 exp = n - s + (ta.exp - wa) - (tb.exp - wb);
        if (n > i64(d) + 1) {  // keep d+1 digits (truncation)
            exact = exact && q[d + 1] == '0';
            n = i64(d) + 1;
        }
        if (exact) n = exact_length(q, n, ta, tb);
        store_buf(interp, first, q, n, exp, qneg, d, d);
        strip_fraction_zeros(first);
        return;
    }
    // Integer quotient and remainder of the truncated operands.
    if (span_cmp(ta, tb) < 0) {  // quotient 0, remainder the dividend
        if (mode == kDivInteger) {
            store_buf(interp, first, "0", 1, 1, false, 0, d);
            return;
        }
        // Long division's window holds the divisor's length of dividend
        // digits (one more when they compare lower), padded with zeros.
        int c = 0;
        for (i64 i = 0; i < wb && !c; ++i) {
            char x = i < wa ? ta.d[i] : '0';
            if (x != tb.d[i]) c = x < tb.d[i] ? -1 : 1;
        }
        i64 n = std::min(std::max(wa, wb + (c < 0 ? 1 : 0)), i64(d) + 1);
        char* buf = grow(st.add_buf, n);
        std::memcpy(buf, ta.d, static_cast<std::size_t>(wa));
        std::memset(buf + wa, '0', static_cast<std::size_t>(n - wa));
        store_buf(interp, first, buf, n, ta.exp, ta.neg, d, d);
        strip_fraction_zeros(first);
        if (second) store_buf(interp, *second, "0", 1, 1, false, 0, d);
        return;
    }
    if (ta.exp - tb.exp > d) integer_overflow(interp, A, B, mode, d);
    // The remainder is what long division leaves in its window: it reaches
    // one position below the divisor's last digit (or further, to the
    // dividend's last digit); fraction zeros are dropped afterwards.
    i64 ea = ta.exp - wa, eb = tb.exp - wb;  // scales of the digit strings
    i64 m = std::min(ea, eb - 1);
    limbs_from(st.la, ta.d, wa, ea - m);
    limbs_from(st.lb, tb.d, wb, eb - m);
    Poll poll{interp};
    limbs_divide(st, st.la, st.lb, st.lq, st.lr, poll);
    i64 qn = limbs_to(st.lq, st.add_buf);
    if (qn > d) integer_overflow(interp, A, B, mode, d);
    DecimalNumber& qtmp = st.work[2];
    i64 qkeep = st.lr.empty() ? std::min(qn, exact_length(st.add_buf.data(), qn, ta, tb)) : qn;
    store_buf(interp, qtmp, st.add_buf.data(), qkeep, qn, qneg, 0, d);
    i64 rn = limbs_to(st.lr, st.add_buf);
    if (mode == kDivInteger) {
        num_copy(interp, qtmp, first);
        return;
    }
    store_buf(interp, first, st.add_buf.data(), rn, m + rn, ta.neg, d, d);
    strip_fraction_zeros(first);
    if (second) num_copy(interp, qtmp, *second);
}

// ---- Finishing an operator's result ----

void finish(Interpreter& interp, DecimalNumber& r, bool quotient) {
    int d = numeric_digits(interp);
    num_normalise(r);
    num_round(r, d);
    if (quotient) strip_fraction_zeros(r);
    r.precision = d;
}

// The integer fast paths (`on`: ArithmeticState::fast_paths) are switched
// off only by tests that check them against the general path (as are the
// digit-wise products and quotients by one limb in mul_general and
// div_general).

// Integer fast path of + and -: true when it applied.
bool add_fast(bool on, const DecimalNumber& a, const DecimalNumber& b, bool subtract, DecimalNumber& r, int d) {
    i64 x, y;
    if (!on || !small_int(a, d, x) || !small_int(b, d, y)) return false;
    i64 s = subtract ? x - y : x + y;
    u64 m = s < 0 ? static_cast<u64>(-s) : static_cast<u64>(s);
    if (m >= static_cast<u64>(kPow10[std::min(d, 18)])) return false;
    store_int(r, s, d);
    return true;
}

bool mul_fast(bool on, const DecimalNumber& a, const DecimalNumber& b, DecimalNumber& r, int d) {
    i64 x, y;
    if (!on || a.size + b.size > 18 || !small_int(a, d, x) || !small_int(b, d, y)) return false;
    i64 p = x * y;
    u64 m = p < 0 ? static_cast<u64>(-p) : static_cast<u64>(p);
    if (m >= static_cast<u64>(kPow10[std::min(d, 18)])) return false;
    store_int(r, p, d);
    return true;
}

// An exact integer quotient with the digits long division gives it.
void store_exact_quotient(DecimalNumber& r, i64 q, const DecimalNumber& a, const DecimalNumber& b, int d) {
    store_int(r, q, d);
    if (q == 0) return;
    i64 keep = exact_length(r.digits, r.size, span_of(a), span_of(b));
    r.size = static_cast<std::int32_t>(keep);
}

bool div_fast(bool on, const DecimalNumber& a, const DecimalNumber& b, DecimalNumber& first,
              DecimalNumber* second, NumDivMode mode, int d) {
    i64 x, y;
    if (!on || !small_int(a, d, x) || !small_int(b, d, y) || y == 0) return false;
    i64 q = x / y, rem = x % y;
    switch (mode) {
        case kDivQuotient:
            if (rem != 0) return false;
            store_exact_quotient(first, q, a, b, d);
            return true;
        case kDivInteger:
            if (rem == 0) store_exact_quotient(first, q, a, b, d);
            else store_int(first, q, d);
            return true;
        case kDivRemainder: store_int(first, rem, d); return true;
        case kDivBoth:
            store_int(first, rem, d);
            if (second) store_int(*second, q, d);
            return true;
    }
    return false;
}

}  // namespace

// ---- DecimalNumber ----

DecimalNumber::DecimalNumber()
    : digits(inline_digits), negative(0), exponent(1), size(1), capacity(kInline), precision(9) {
    inline_digits[0] = '0';
}

DecimalNumber::~DecimalNumber() {
    if (digits != inline_digits) delete[] digits;
}

void DecimalNumber::take(DecimalNumber& o) noexcept {
    negative = o.negative;
    exponent = o.exponent;
    size = o.size;
    precision = o.precision;
    if (o.digits == o.inline_digits) {
        std::memcpy(inline_digits, o.inline_digits, kInline);
        return;
    }
    digits = o.digits;
    capacity = o.capacity;
    o.digits = o.inline_digits;
    o.capacity = kInline;
    o.size = 1;
    o.exponent = 1;
    o.negative = 0;
    o.inline_digits[0] = '0';
}

DecimalNumber::DecimalNumber(DecimalNumber&& o) noexcept : digits(inline_digits), capacity(kInline) { take(o); }

DecimalNumber& DecimalNumber::operator=(DecimalNumber&& o) noexcept {
    if (this == &o) return *this;
    if (digits != inline_digits) delete[] digits;
    digits = inline_digits;
    capacity = kInline;
    take(o);
    return *this;
}

void DecimalNumber::reserve(std::int64_t n) {
    if (n <= capacity) return;
    if (n > kMaxStringLength) throw std::bad_alloc();
    std::int64_t cap = std::max<std::int64_t>(n, std::min<std::int64_t>(2LL * capacity, kMaxStringLength));
    char* p = new char[static_cast<std::size_t>(cap)];
    std::memcpy(p, digits, static_cast<std::size_t>(std::max(size, 0)));
    if (digits != inline_digits) delete[] digits;
    digits = p;
    capacity = static_cast<std::int32_t>(cap);
}

// ---- Workspace and hooks ----

void num_init(Interpreter& interp) { ws(interp); }

DecimalNumber& num_scratch(Interpreter& interp, int i) { return ws(interp).scratch[i & 3]; }

void num_set_lostdigits_hook(Interpreter& interp, NumLostDigitsHook hook) { ws(interp).lostdigits = hook; }
void num_set_error_hook(Interpreter& interp, NumErrorHook hook) { ws(interp).error_hook = hook; }
void num_set_interrupt_hook(Interpreter& interp, NumInterruptHook hook) { ws(interp).interrupt = hook; }
void num_set_fast_paths(Interpreter& interp, bool on) { ws(interp).fast_paths = on; }
bool num_fast_paths(Interpreter& interp) { return ws(interp).fast_paths; }
const bool* num_fast_paths_flag(Interpreter& interp) { return &ws(interp).fast_paths; }
void num_set_newton_threshold(Interpreter& interp, std::size_t limbs) { ws(interp).newton_limbs = limbs; }
void num_set_ntt_threshold(Interpreter& interp, std::size_t limbs) { ws(interp).ntt_limbs = limbs; }
std::uint64_t num_newton_divisions(Interpreter& interp) { return ws(interp).newton_done; }

void num_check_digits(Interpreter& interp, std::int64_t digits) {
    if (digits > kNumMaxDigits) fail(interp, 33, 2, {static_cast<long long>(digits), kNumMaxDigits});
}

// ---- Parsing ----

int num_from_string(Interpreter& interp, std::string_view text, DecimalNumber& number) {
    number.precision = numeric_digits(interp);
    const char* p = text.data();
    const char* end = p + text.size();
    auto space = [](char c) { return char_is(kCharSpace, static_cast<unsigned char>(c)); };
    while (p < end && space(*p)) ++p;
    if (p == end) return kNumNotNumber;
    bool neg = false;
    if (*p == '-' || *p == '+') {
        neg = *p == '-';
        ++p;
        while (p < end && space(*p)) ++p;
        if (p == end) return kNumNotNumber;
    }
    while (end > p && space(end[-1])) --end;
    bool seen = false;
    while (p < end && *p == '0') { ++p; seen = true; }
    if (p == end) {
        num_set_int(interp, number, 0);
        return kNumOk;
    }
    number.reserve(end - p);
    i64 point = 0, k = 0;
    bool dot = false;
    for (; p < end; ++p) {
        char c = *p;
        if (c == '.') {
            if (dot) return kNumNotNumber;
            dot = true;
        } else if (c >= '0' && c <= '9') {
            seen = true;
            if (c == '0' && k == 0) {
                --point;  // a zero between the point and the first stored digit
            } else {
                number.digits[k++] = c;
            }
            if (!dot) ++point;
        } else {
            break;
        }
    }
    if (p < end) {
        if ((*p != 'e' && *p != 'E') || p + 1 == end) return kNumNotNumber;
        ++p;
        i64 s = 1;
        if (*p == '+' || *p == '-') {
            s = *p == '-' ? -1 : 1;
            if (++p == end) return kNumNotNumber;
        }
        i64 v = 0;
        for (; p < end; ++p) {
            if (*p < '0' || *p > '9') return kNumNotNumber;
            if (v > 99999999) return kNumBadExponent;
            v = v * 10 + (*p - '0');
            if (s * (s * v + point) - 1 > kNumMaxExponent) return kNumBadExponent;
        }
        point += s * v;
    }
    if (point - 1 > kNumMaxExponent || point - 1 < -kNumMaxExponent - 1) return kNumBadExponent;
    if (k == 0) {
        if (!seen) return kNumNotNumber;
        num_set_int(interp, number, 0);
        return kNumOk;
    }
    number.exponent = static_cast<std::int32_t>(point);
    number.size = static_cast<std::int32_t>(k);
    number.negative = neg ? 1 : 0;
    return kNumOk;
}

void num_from_string_checked(Interpreter& interp, const char* function, int argno, std::string_view text,
                             DecimalNumber& number) {
    int status = num_from_string(interp, text, number);
    if (status == kNumOk) return;
    if (!function) fail(interp, 41, 0);
    if (status == kNumBadExponent) fail(interp, 40, 9, {function, argno, kNumExponentDigits, text});
    fail(interp, 40, 11, {function, argno, text});
}

NumPtr num_new_from_string(Interpreter& interp, const char* function, int argno, std::string_view text) {
    NumPtr n(new DecimalNumber());
    num_from_string_checked(interp, function, argno, text, *n);
    return n;
}

NumPtr num_try_new(Interpreter& interp, std::string_view text) {
    NumPtr n(new DecimalNumber());
    if (num_from_string(interp, text, *n) != kNumOk) return nullptr;
    return n;
}

bool num_is_number(Interpreter& interp, std::string_view text) {
    return num_from_string(interp, text, ws(interp).scratch[0]) == kNumOk;
}

std::int32_t num_string_to_int(Interpreter& interp, std::string_view text, int& status) {
    DecimalNumber x;
    std::int32_t v = 0;
    status = num_from_string(interp, text, x);
    if (status == kNumOk && !num_whole_value(x, v)) status = 26;
    return status == kNumOk ? v : 0;
}

// ---- To string ----

void num_to_text(Interpreter& interp, DecimalNumber& x, NumericForm form, std::string& out) {
    Layout l = prepare_text(interp, x, form);
    out.resize(static_cast<std::size_t>(l.len));
    if (x.is_zero()) out[0] = '0';
    else write_layout(x, l, out.data());
}

void num_to_text(Interpreter& interp, DecimalNumber& x, std::string& out) {
    num_to_text(interp, x, numeric_form(interp), out);
}

StrPtr num_to_string(Interpreter& interp, DecimalNumber& x, StrPtr reuse) {
    Layout l = prepare_text(interp, x, numeric_form(interp));
    if (!reuse || reuse->max < l.len) reuse.reset(pool_get_string(interp, l.len));
    if (x.is_zero()) reuse->value[0] = '0';
    else write_layout(x, l, reuse->value);
    reuse->len = static_cast<std::int32_t>(l.len);
    reuse->value[l.len] = '\0';
    return reuse;
}

StrPtr num_canonical_string(Interpreter& interp, std::string_view text) {
    DecimalNumber& x = ws(interp).scratch[1];
    num_from_string_checked(interp, nullptr, 0, text, x);
    return num_to_string(interp, x);
}

std::string num_to_text(Interpreter& interp, DecimalNumber& number) {
    std::string s;
    num_to_text(interp, number, s);
    return s;
}

std::string num_plain_text(Interpreter& interp, const DecimalNumber& number) {
    DecimalNumber x;
    num_copy(interp, number, x);
    num_normalise(x);
    x.precision = std::max(x.size, 1);
    return num_to_text(interp, x);
}

std::string num_canonical_text(Interpreter& interp, std::string_view text) {
    DecimalNumber& x = ws(interp).scratch[1];
    num_from_string_checked(interp, nullptr, 0, text, x);
    return num_to_text(interp, x);
}

// ---- Representation ----

void num_normalise(DecimalNumber& x) {
    int z = 0;
    while (z < x.size - 1 && x.digits[z] == '0') ++z;
    if (z) {
        std::memmove(x.digits, x.digits + z, static_cast<std::size_t>(x.size - z));
        x.size -= z;
        x.exponent -= z;
    }
    if (x.size == 1 && x.digits[0] == '0') {
        x.exponent = 1;
        x.negative = 0;
    }
}

void num_round(DecimalNumber& x, int n) {
    int z = 0;
    while (z < x.size && x.digits[z] == '0') ++z;
    i64 cut = i64(z) + n;
    if (x.size <= cut) return;
    bool up = x.digits[cut] >= '5';
    x.size = static_cast<std::int32_t>(cut);
    if (!up) {
        if (x.size == 0) { x.size = 1; x.digits[0] = '0'; }
        num_normalise(x);
        return;
    }
    i64 i = cut - 1;
    while (i >= 0 && x.digits[i] == '9') x.digits[i--] = '0';
    if (i >= 0) {
        ++x.digits[i];
    } else {
        x.digits[0] = '1';
        ++x.exponent;
    }
    num_normalise(x);
}

void num_round(Interpreter& interp, DecimalNumber& x, int n, const ParseNode* source) {
    lostdigits_check(interp, x, n, source);
    num_round(x, n);
}

void num_copy(Interpreter&, const DecimalNumber& from, DecimalNumber& to) {
    if (&from == &to) return;
    to.reserve(from.size);
    std::memcpy(to.digits, from.digits, static_cast<std::size_t>(from.size));
    to.size = from.size;
    to.exponent = from.exponent;
    to.negative = from.negative;
    to.precision = from.precision;
}

void num_set_int(Interpreter& interp, DecimalNumber& number, std::int64_t value) {
    store_int(number, value, numeric_digits(interp));
}

void num_free(Interpreter&, NumPtr& number) { number.reset(); }

void lostdigits_check(Interpreter& interp, const DecimalNumber& number, int digits, const ParseNode* source) {
    if (number.size <= digits || !loses_digits(number, digits)) return;
    ArithmeticState& st = ws(interp);
    if (!st.lostdigits) return;
    std::string text = num_plain_text(interp, number);
    st.lostdigits(interp, source, text);
}

// ---- Operations ----

void num_add(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b, DecimalNumber& r, int d) {
    if (!add_fast(ws(interp).fast_paths, a, b, false, r, d)) add_general(interp, a, b, false, r, d);
}

void num_subtract(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b, DecimalNumber& r,
                  int d) {
    if (!add_fast(ws(interp).fast_paths, a, b, true, r, d)) add_general(interp, a, b, true, r, d);
}

void num_multiply(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b, DecimalNumber& r,
                  int d) {
    if (!mul_fast(ws(interp).fast_paths, a, b, r, d)) mul_general(interp, a, b, r, d);
}

void num_divide(Interpreter& interp, const DecimalNumber& A, const DecimalNumber& B, DecimalNumber& first,
                DecimalNumber* second, NumDivMode mode, int d) {
    if (!div_fast(ws(interp).fast_paths, A, B, first, second, mode, d)) div_general(interp, A, B, first, second, mode, d);
}

namespace {

// The checked addition (subtract: of b with its sign inverted).
void add_checked(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b, bool subtract,
                 DecimalNumber& r, const ParseNode* an, const ParseNode* bn) {
    int d = numeric_digits(interp);
    if (add_fast(ws(interp).fast_paths, a, b, subtract, r, d)) return;
    lostdigits_check(interp, a, d, an);
    lostdigits_check(interp, b, d, bn);
    add_general(interp, a, b, subtract, r, d);
    finish(interp, r, false);
}

}  // namespace

void num_add(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b, DecimalNumber& r,
             const ParseNode* an, const ParseNode* bn) {
    add_checked(interp, a, b, false, r, an, bn);
}

void num_subtract(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b, DecimalNumber& r,
                  const ParseNode* an, const ParseNode* bn) {
    add_checked(interp, a, b, true, r, an, bn);
}

void num_multiply(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b, DecimalNumber& r,
                  const ParseNode* an, const ParseNode* bn) {
    int d = numeric_digits(interp);
    if (mul_fast(ws(interp).fast_paths, a, b, r, d)) return;
    lostdigits_check(interp, a, d, an);
    lostdigits_check(interp, b, d, bn);
    mul_general(interp, a, b, r, d);
    finish(interp, r, false);
}

void num_divide(Interpreter& interp, const DecimalNumber& A, const DecimalNumber& B, DecimalNumber& r,
                NumDivMode mode, const ParseNode* an, const ParseNode* bn) {
    int d = numeric_digits(interp);
    if (div_fast(ws(interp).fast_paths, A, B, r, nullptr, mode, d)) return;
    lostdigits_check(interp, A, d, an);
    lostdigits_check(interp, B, d, bn);
    div_general(interp, A, B, r, nullptr, mode, d);
    finish(interp, r, true);
}

void num_power(Interpreter& interp, const DecimalNumber& base, const DecimalNumber& exponent,
               DecimalNumber& result, const ParseNode* bn, const ParseNode* en) {
    int d = numeric_digits(interp);
    lostdigits_check(interp, base, d, bn);
    lostdigits_check(interp, exponent, d, en);
    std::int32_t n;
    if (!num_whole_value(exponent, n)) fail(interp, 26, 0);
    ArithmeticState& st = ws(interp);
    DecimalNumber& x = st.work[0];
    DecimalNumber& acc = st.work[1];
    num_copy(interp, base, x);
    num_set_int(interp, acc, 1);
    u32 m = n < 0 ? static_cast<u32>(-static_cast<i64>(n)) : static_cast<u32>(n);
    // The products carry as many guard digits as the exponent has digits,
    // plus one, so that the result rounded to DIGITS is the correctly
    // rounded power wherever that is exact (2**100 is 1.26765060E+30).
    int w = d + count_digits(m) + 1;
    if (m) {
        int bit = 31;
        while (!(m >> bit & 1u)) --bit;
        Poll poll{interp};
        for (; bit >= 0; --bit) {
            poll.check();  // (each product at a high DIGITS may take long)
            if (m >> bit & 1u) num_multiply(interp, acc, x, acc, w);
            if (bit) num_multiply(interp, acc, acc, acc, w);
        }
    }
    if (n < 0) {
        DecimalNumber one;
        num_set_int(interp, one, 1);
        if (acc.is_zero()) fail(interp, 42, 3);
        num_divide(interp, one, acc, result, nullptr, kDivQuotient, w);
    } else {
        num_copy(interp, acc, result);
    }
    finish(interp, result, true);
}

void num_plus(Interpreter& interp, const DecimalNumber& a, DecimalNumber& r, const ParseNode* node) {
    int d = numeric_digits(interp);
    num_copy(interp, a, r);
    num_normalise(r);
    num_round(interp, r, d, node);
    r.precision = d;
}

void num_negate(Interpreter& interp, const DecimalNumber& a, DecimalNumber& r, const ParseNode* node) {
    num_plus(interp, a, r, node);
    if (!r.is_zero()) r.negative = !r.negative;
}

int num_compare(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b) {
    Span x = span_of(a), y = span_of(b);
    if (x.n == 0 || y.n == 0) {
        if (x.n == 0 && y.n == 0) return 0;
        if (x.n == 0) return y.neg ? 1 : -1;
        return x.neg ? -1 : 1;
    }
    if (x.neg != y.neg) return x.neg ? -1 : 1;
    int sign = x.neg ? -1 : 1;
    if (x.exp != y.exp) return x.exp > y.exp ? sign : -sign;
    int digits = numeric_digits(interp) - numeric_fuzz(interp);
    i64 n = std::min<i64>(std::max(x.n, y.n), digits);
    i64 common = std::min({n, x.n, y.n});
    int c = std::memcmp(x.d, y.d, static_cast<std::size_t>(common));
    if (c) return c > 0 ? sign : -sign;
    for (i64 i = common; i < n; ++i) {
        char p = i < x.n ? x.d[i] : '0', q = i < y.n ? y.d[i] : '0';
        if (p != q) return p > q ? sign : -sign;
    }
    char p = n < x.n ? x.d[n] : '0', q = n < y.n ? y.d[n] : '0';
    bool pu = p >= '5', qu = q >= '5';
    if (pu == qu) return 0;
    return pu ? sign : -sign;
}

DecimalNumber& num_increment(Interpreter& interp, DecimalNumber& x, const ParseNode* source) {
    int d = numeric_digits(interp);
    if (x.size == x.exponent && x.size < d && (x.size == 1 || x.digits[0] != '0')) {
        lostdigits_check(interp, x, d, source);
        x.precision = d;
        if (!x.negative) {
            int i = x.size - 1;
            while (i >= 0 && x.digits[i] == '9') x.digits[i--] = '0';
            if (i >= 0) {
                ++x.digits[i];
            } else {
                x.reserve(x.size + 1);
                std::memmove(x.digits + 1, x.digits, static_cast<std::size_t>(x.size));
                x.digits[0] = '1';
                ++x.size;
                ++x.exponent;
            }
        } else {
            int i = x.size - 1;
            while (x.digits[i] == '0') x.digits[i--] = '9';
            --x.digits[i];
            num_normalise(x);  // "10" - 1 leaves "09"
            if (x.is_zero()) x.negative = 0;
        }
        return x;
    }
    DecimalNumber one;
    num_set_int(interp, one, 1);
    num_add(interp, x, one, x, source, nullptr);
    return x;
}

// ---- Whole numbers ----

bool num_whole_value(const DecimalNumber& x, std::int32_t& out) {
    Span s = span_of(x);
    if (s.n == 0) { out = 0; return true; }
    for (i64 i = std::max<i64>(s.exp, 0); i < s.n; ++i)
        if (s.d[i] != '0') return false;
    if (s.exp <= 0) return false;  // all digits after the point, not all zero
    if (s.exp > 10) return false;
    i64 v = 0;
    for (i64 i = 0; i < s.exp; ++i) {
        v = v * 10 + (i < s.n ? s.d[i] - '0' : 0);
        if (v > 2147483647) return false;
    }
    out = static_cast<std::int32_t>(s.neg ? -v : v);
    return true;
}

bool num_is_whole(Interpreter& interp, const DecimalNumber& x, bool any_length) {
    Span s = span_of(x);
    if (s.n == 0) return true;
    for (i64 i = std::max<i64>(s.exp, 0); i < s.n; ++i)
        if (s.d[i] != '0') return false;
    if (s.exp <= 0) return false;
    return any_length || s.exp <= numeric_digits(interp);
}

bool num_is_whole(Interpreter& interp, std::string_view text, bool any_length, DecimalNumber** parsed) {
    DecimalNumber& x = ws(interp).scratch[0];
    if (parsed) *parsed = &x;
    if (num_from_string(interp, text, x) != kNumOk) return false;
    return num_is_whole(interp, x, any_length);
}

// ---- Number formatting ----

namespace {

// Rounding of the built-in functions' argument under STRICT_ANSI.
void strict_round(Interpreter& interp, DecimalNumber& x, bool strict) {
    num_normalise(x);
    if (strict) num_round(interp, x, numeric_digits(interp), nullptr);
}

void check_length(Interpreter& interp, i64 n) {
    if (n > kMaxStringLength) fail(interp, 5, 0);
}

}  // namespace

std::string num_abs(Interpreter& interp, DecimalNumber& x, bool strict) {
    strict_round(interp, x, strict);
    x.negative = 0;
    x.precision = strict ? numeric_digits(interp) : std::max(x.size, 1);
    return num_to_text(interp, x);
}

int num_signum(Interpreter& interp, DecimalNumber& x, bool strict) {
    strict_round(interp, x, strict);
    if (x.is_zero()) return 0;
    return x.negative ? -1 : 1;
}

std::string num_trunc(Interpreter& interp, DecimalNumber& x, std::int64_t n, bool strict) {
    strict_round(interp, x, strict);
    i64 exp = x.exponent, size = x.size;
    i64 ilen = exp > 0 ? exp : 1;
    check_length(interp, 1 + ilen + (n > 0 ? n + 1 : 0));
    std::string out;
    out.reserve(static_cast<std::size_t>(1 + ilen + (n > 0 ? n + 1 : 0)));
    if (x.negative) out.push_back('-');
    if (exp <= 0) {
        out.push_back('0');
    } else {
        i64 k = std::min(size, exp);
        out.append(x.digits, static_cast<std::size_t>(k));
        out.append(static_cast<std::size_t>(exp - k), '0');
    }
    if (n > 0) {
        out.push_back('.');
        i64 written = 0;
        if (exp < 0) {
            i64 z = std::min<i64>(-exp, n);
            out.append(static_cast<std::size_t>(z), '0');
            written = z;
        }
        i64 from = exp > 0 ? exp : 0;  // first digit after the point
        if (from < size && written < n) {
            i64 k = std::min(size - from, n - written);
            out.append(x.digits + from, static_cast<std::size_t>(k));
            written += k;
        }
        out.append(static_cast<std::size_t>(n - written), '0');
    }
    return out;
}

std::string num_format(Interpreter& interp, DecimalNumber& x, const NumFormatArgs& args, bool strict,
                       std::string_view arg_text) {
    strict_round(interp, x, strict);
    const int D = numeric_digits(interp);
    const bool eng = numeric_form(interp) == kFormEngineering;
    i64 B = args.before, A = args.after, P = args.expp, T = args.expt;
    const bool b_given = B >= 0, a_given = A >= 0, p_given = P >= 0;
    if (!b_given && !a_given && !p_given) {
        if (T < 0) {
            x.precision = D;
            return num_to_text(interp, x);
        }
    } else if (T < 0) {
        T = D;
    }
    // Digits without trailing zeros.
    std::string dg(x.digits, static_cast<std::size_t>(x.size));
    while (dg.size() > 1 && dg.back() == '0') dg.pop_back();
    i64 exp = x.exponent;
    bool neg = x.negative != 0;
    bool expo = (P != 0 && (exp < -5 || exp > T)) || (!strict && T == 0);
    i64 e = expo ? exp - 1 : 0;
    auto lower_eng = [&](bool append) {
        if (!eng) return;
        i64 r = ((e % 3) + 3) % 3;
        e -= r;
        if (append && strict) dg.append(static_cast<std::size_t>(r), '0');
    };
    if (expo) lower_eng(true);
    i64 i = exp - e;
    i64 size = static_cast<i64>(dg.size());
    i64 f = size - i;
    if (!a_given) A = f;
    if (A < 0) A = 0;
    if (A < f) {
        i64 c = i + A;
        if (c < 0 || (c == 0 && dg[0] <= '4')) {
            dg.assign(1, '0');
            neg = false;
        } else if (dg[static_cast<std::size_t>(c)] <= '4') {
            dg.resize(static_cast<std::size_t>(c));
            if (dg.find_first_not_of('0') == std::string::npos) neg = false;
        } else {
            dg.resize(static_cast<std::size_t>(c));
            i64 k = c - 1;
            while (k >= 0 && dg[static_cast<std::size_t>(k)] == '9') dg[static_cast<std::size_t>(k--)] = '0';
            if (k >= 0) {
                ++dg[static_cast<std::size_t>(k)];
            } else {
                dg.insert(dg.begin(), 1, '1');
                ++exp;
                if (exp - e > T && (strict || P != 0)) expo = true;
                if (expo) {
                    e = exp - 1;
                    lower_eng(false);
                }
            }
        }
        size = static_cast<i64>(dg.size());
    }
    i = exp - e;
    i64 m = std::max<i64>(i, 1);
    if (!b_given) B = m + (neg ? 1 : 0);
    if (m > B - (neg ? 1 : 0)) fail(interp, 40, 38, {"FORMAT", 2, arg_text});
    char etext[16];
    int elen = 0;
    if (expo) {
        u64 mag = e < 0 ? static_cast<u64>(-e) : static_cast<u64>(e);
        char tmp[16];
        int k = 0;
        do { tmp[k++] = static_cast<char>('0' + mag % 10); mag /= 10; } while (mag);
        while (k) etext[elen++] = tmp[--k];
        if (!p_given) P = elen;
        if (elen > P) fail(interp, 40, 38, {"FORMAT", 4, arg_text});
    } else {
        P = 0;
    }
    i64 total = B + (A > 0 ? A + 1 : 0) + (expo ? (e != 0 ? P + 2 : (p_given ? P + 2 : 0)) : 0);
    check_length(interp, total);
    std::string out;
    out.reserve(static_cast<std::size_t>(total));
    // Integer part, right-aligned in B positions.
    i64 ilen = i <= 0 ? 1 : i;
    out.append(static_cast<std::size_t>(B - ilen - (neg ? 1 : 0)), ' ');
    if (neg) out.push_back('-');
    if (i <= 0) {
        out.push_back('0');
    } else {
        i64 k = std::min(size, i);
        out.append(dg, 0, static_cast<std::size_t>(k));
        out.append(static_cast<std::size_t>(i - k), '0');
    }
    if (A > 0) {
        out.push_back('.');
        i64 written = 0;
        i64 from = 0;
        if (i < 0) {
            written = std::min(-i, A);
            out.append(static_cast<std::size_t>(written), '0');
        } else {
            from = i;
        }
        if (from < size && written < A) {
            i64 k = std::min(size - from, A - written);
            out.append(dg, static_cast<std::size_t>(from), static_cast<std::size_t>(k));
            written += k;
        }
        out.append(static_cast<std::size_t>(A - written), '0');
    }
    if (expo) {
        if (e == 0) {
            if (p_given) out.append(static_cast<std::size_t>(P + 2), ' ');
        } else {
            out.push_back('E');
            out.push_back(e < 0 ? '-' : '+');
            out.append(static_cast<std::size_t>(P - elen), '0');
            out.append(etext, static_cast<std::size_t>(elen));
        }
    }
    return out;
}
