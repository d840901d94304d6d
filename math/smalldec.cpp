// Small decimal numbers: parsing, the four operators rounded as the
// digit-string algorithms round, comparison and plain text.
#include "math/smalldec.h"

#include <cstring>

#include "core/strings.h"
#include "math/decimal.h"

namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;

constexpr const SdecPow10& kP10 = kSdecPow10;

struct Pairs {
    char text[200];
    constexpr Pairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr Pairs kPairs;

inline bool fits64(SdecCoef v) { return (v >> 64) == 0; }

// v / d and v % d for a divisor below 2^64: two 128-by-64-bit divisions at
// most, not the library's general 128-bit one.
inline SdecCoef divmod64(SdecCoef v, u64 d, u64* rem) {
    const u64 hi = static_cast<u64>(v >> 64), lo = static_cast<u64>(v);
    if (hi == 0) [[likely]] {
        *rem = lo % d;
        return lo / d;
    }
#if defined(__x86_64__)
    u64 q0, r0;
    if (hi < d) {  // the quotient fits 64 bits: one division
        __asm__("divq %4" : "=a"(q0), "=d"(r0) : "a"(lo), "d"(hi), "rm"(d));
        *rem = r0;
        return q0;
    }
    const u64 q1 = hi / d, r1 = hi % d;
    __asm__("divq %4" : "=a"(q0), "=d"(r0) : "a"(lo), "d"(r1), "rm"(d));  // r1 < d: the quotient fits
    *rem = r0;
    return static_cast<SdecCoef>(q1) << 64 | q0;
#else
    const SdecCoef q = v / d;
    *rem = static_cast<u64>(v - q * d);
    return q;
#endif
}

// v % 10 (2^64 leaves 6 when divided by 10).
inline unsigned mod10(SdecCoef v) {
    const u64 hi = static_cast<u64>(v >> 64), lo = static_cast<u64>(v);
    return static_cast<unsigned>(((hi % 10) * 6 + lo % 10) % 10);
}

// v / 10^k and v % 10^k.
inline SdecCoef div_pow10(SdecCoef v, int k, SdecCoef* rem) {
    if (k <= 19) {
        u64 r;
        const SdecCoef q = divmod64(v, static_cast<u64>(kP10.p[k]), &r);
        *rem = r;
        return q;
    }
    const SdecCoef q = v / kP10.p[k];
    *rem = v - q * kP10.p[k];
    return q;
}

// Rounds coef x 10^exp to at most `digits` digits, half away from zero.
inline void round_to(SdecCoef& coef, i64& exp, int digits) {
    const int n = sdec_digits(coef);
    if (n <= digits) return;
    const int k = n - digits;
    SdecCoef rem;
    SdecCoef q = div_pow10(coef, k, &rem);
    if (rem >= 5 * kP10.p[k - 1]) {
        if (++q == kP10.p[digits]) {  // all nines: 99.96 -> 100.0
            q = kP10.p[digits - 1];
            exp += 1;
        }
    }
    coef = q;
    exp += k;
}

// Powers of ten in 64 bits (10^0 .. 10^19).
struct Pow10x64 {
    u64 p[20];
    constexpr Pow10x64() : p() {
        u64 v = 1;
        for (int i = 0; i < 20; ++i) {
            p[i] = v;
            v *= 10;
        }
    }
};
constexpr Pow10x64 kP64;

inline int digits64(u64 x) {
    const int t = (64 - __builtin_clzll(x | 1)) * 1233 >> 12;
    return t + (x >= kP64.p[t] ? 1 : 0) + (x == 0 ? 1 : 0);
}

// round_to in 64 bits (digits <= 18).
inline void round_to64(u64& coef, i64& exp, int digits) {
    const int n = digits64(coef);
    if (n <= digits) return;
    const int k = n - digits;
    u64 q, rem, half;
    if (k == 1) {  // (the usual case: by a constant, a multiplication)
        q = coef / 10;
        rem = coef - q * 10;
        half = 5;
    } else {
        const u64 p = kP64.p[k];
        q = coef / p;
        rem = coef - q * p;
        half = 5 * kP64.p[k - 1];
    }
    if (rem >= half) {
        if (++q == kP64.p[digits]) {
            q = kP64.p[digits - 1];
            exp += 1;
        }
    }
    coef = q;
    exp += k;
}

inline void set_result(SmallDec& r, SdecCoef coef, i64 exp, bool neg) {
    if (coef == 0) {
        r = SmallDec{};
        return;
    }
    r.coef = coef;
    r.exp = static_cast<std::int32_t>(exp);
    r.neg = neg;
}

// Writes v's n digits ending at out + n.
void write_coef(char* out, SdecCoef v, int n) {
    char* p = out + n;
    while (!fits64(v)) {
        u64 low = static_cast<u64>(v % 10000000000000000000ull);
        v /= 10000000000000000000ull;
        for (int i = 0; i < 19; ++i) {
            *--p = static_cast<char>('0' + low % 10);
            low /= 10;
        }
        n -= 19;
    }
    u64 x = static_cast<u64>(v);
    while (n >= 2) {
        const unsigned r = static_cast<unsigned>(x % 100);
        x /= 100;
        p -= 2;
        p[0] = kPairs.text[2 * r];
        p[1] = kPairs.text[2 * r + 1];
        n -= 2;
    }
    if (n) *--p = static_cast<char>('0' + x % 10);
}

}  // namespace

bool sdec_parse(std::string_view text, SmallDec& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    auto space = [](char c) { return char_is(kCharSpace, static_cast<unsigned char>(c)); };
    while (p < end && space(*p)) ++p;
    if (p == end) return false;
    bool neg = false;
    if (*p == '-' || *p == '+') {
        neg = *p == '-';
        ++p;
        while (p < end && space(*p)) ++p;
        if (p == end) return false;
    }
    while (end > p && space(end[-1])) --end;
    SdecCoef coef = 0;
    int sig = 0, frac = 0;
    bool seen = false, dot = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '.') {
            if (dot) return false;
            dot = true;
        } else if (c >= '0' && c <= '9') {
            seen = true;
            if (dot) ++frac;
            if (sig == 0 && c == '0') continue;
            if (++sig > kSdecMaxDigits) return false;
            coef = coef * 10 + static_cast<unsigned>(c - '0');
        } else {
            break;
        }
    }
    if (!seen) return false;
    i64 e = 0;
    if (p < end) {
        if ((*p != 'e' && *p != 'E') || ++p == end) return false;
        bool eneg = false;
        if (*p == '+' || *p == '-') {
            eneg = *p == '-';
            if (++p == end) return false;
        }
        if (end - p > 8) return false;  // (the digit-string reader judges long exponents)
        for (; p < end; ++p) {
            if (*p < '0' || *p > '9') return false;
            e = e * 10 + (*p - '0');
        }
        if (eneg) e = -e;
    }
    e -= frac;
    if (e > kSdecMaxExponent || e < -kSdecMaxExponent) return false;
    set_result(out, coef, e, neg);
    return true;
}

namespace {

// The magnitude of (+-x) + (+-y) for coefficients brought to one exponent;
// `neg` gets the sign of the sum.
template <typename T>
inline T signed_sum(T x, bool xneg, T y, bool yneg, bool& neg) {
    if (xneg == yneg) {
        neg = xneg;
        return x + y;
    }
    if (x > y) {
        neg = xneg;
        return x - y;
    }
    neg = yneg;
    return y - x;
}

}  // namespace

bool sdec_add_general(const SmallDec& a, const SmallDec& b, bool subtract, int digits, SmallDec& r) {
    const bool bneg = b.neg != subtract;
    // a zero operand gives the other operand as it is
    if (a.coef == 0) {
        set_result(r, b.coef, b.exp, bneg);
        return true;
    }
    if (b.coef == 0) {
        r = a;
        return true;
    }
    const i64 pa = i64(sdec_digits(a.coef)) + a.exp, pb = i64(sdec_digits(b.coef)) + b.exp;
    const i64 lo = a.exp < b.exp ? a.exp : b.exp;
    const i64 hi = pa > pb ? pa : pb;
    // Both operands lie within digits + 1 positions of the larger one's
    // first digit: the sum is exact before it is rounded. (Beyond, the
    // digit-string algorithm cuts the smaller operand off.)
    if (hi - lo > digits + 1) return false;
    if (hi - lo <= 18) [[likely]] {
        // (every value below 10^18: the sum fits 64 bits)
        const u64 x = static_cast<u64>(a.coef) * kP64.p[a.exp - lo], y = static_cast<u64>(b.coef) * kP64.p[b.exp - lo];
        bool neg;
        u64 s = signed_sum(x, a.neg, y, bneg, neg);
        i64 exp = lo;
        if (digits <= 18) round_to64(s, exp, digits);
        set_result(r, s, exp, neg);
        return true;
    }
    const SdecCoef x = a.coef * kP10.p[a.exp - lo], y = b.coef * kP10.p[b.exp - lo];
    bool neg;
    SdecCoef s = signed_sum(x, a.neg, y, bneg, neg);
    i64 exp = lo;
    round_to(s, exp, digits);
    set_result(r, s, exp, neg);
    return true;
}

bool sdec_mul_general(const SmallDec& a, const SmallDec& b, int digits, SmallDec& r) {
    if (a.coef == 0 || b.coef == 0) {
        r = SmallDec{};
        return true;
    }
    if (digits <= 18 && ((a.coef | b.coef) >> 32) == 0) [[likely]] {
        u64 p = static_cast<u64>(a.coef) * static_cast<u64>(b.coef);
        i64 exp = i64(a.exp) + b.exp;
        round_to64(p, exp, digits);
        set_result(r, p, exp, a.neg != b.neg);
        return true;
    }
    SdecCoef p;
    if (fits64(a.coef) && fits64(b.coef)) {
        p = static_cast<SdecCoef>(static_cast<u64>(a.coef)) * static_cast<u64>(b.coef);  // below 2^128
    } else {
        if (sdec_digits(a.coef) + sdec_digits(b.coef) > 38) return false;
        p = a.coef * b.coef;
    }
    i64 exp = i64(a.exp) + b.exp;
    round_to(p, exp, digits);
    set_result(r, p, exp, a.neg != b.neg);
    return true;
}

namespace {
// sdec_div when a x 10^s has at most 19 digits: the same steps in 64 bits.
bool div64(const SmallDec& a, const SmallDec& b, int na, int nb, int s, int digits, SmallDec& r) {
    const u64 ac = static_cast<u64>(a.coef), bc = static_cast<u64>(b.coef);
    const u64 num = ac * kP64.p[s];
    u64 q = num / bc;
    bool exact = num - q * bc == 0;
    int n = digits64(q);
    i64 exp = i64(a.exp) - b.exp - s;
    if (n > digits + 1) {
        exact = exact && q % 10 == 0;
        q /= 10;
        exp += 1;
        n = digits + 1;
    }
    if (exact) {
        int last = n;
        for (u64 t = q; last > 1 && t % 10 == 0; t /= 10) --last;
        const u64 top = na >= nb ? ac / kP64.p[na - nb] : ac * kP64.p[nb - na];
        int keep = na - nb + 1 - (top < bc ? 1 : 0);
        if (keep < last) keep = last;
        if (keep < 1) keep = 1;
        if (keep < n) {
            q /= kP64.p[n - keep];
            exp += n - keep;
        }
    }
    round_to64(q, exp, digits);
    while (exp < 0 && q >= 10 && q % 10 == 0) {
        q /= 10;
        ++exp;
    }
    set_result(r, q, exp, a.neg != b.neg);
    return true;
}
}  // namespace

namespace {
// sdec_div of a quotient that is not exact to digits + 1 digits, in one
// division: the first `digits` digits with the remainder, which rounds as
// the next digit would (it is 5 or more exactly when twice the remainder
// reaches the divisor). False, having done nothing, for an exact quotient,
// whose length follows long division's rules.
bool div_inexact(const SmallDec& a, const SmallDec& b, int na, int nb, int digits, SmallDec& r) {
    const u64 bc = static_cast<u64>(b.coef);
    // a x 10^e / b has digits + 1 digits when a's digits, read as a fraction,
    // are at least b's; else it has `digits`
    const int m = na > nb ? na : nb;
    const bool ge = a.coef * kP10.p[m - na] >= b.coef * kP10.p[m - nb];
    const int e = digits - na + nb - (ge ? 1 : 0);
    u64 rem;
    SdecCoef q = divmod64(a.coef * kP10.p[e], bc, &rem);
    // exact to one digit more: 10 x rem is a multiple of b
    u64 next;
    divmod64(static_cast<SdecCoef>(rem) * 10, bc, &next);
    if (next == 0) return false;
    i64 exp = i64(a.exp) - b.exp - e;
    if (static_cast<SdecCoef>(rem) * 2 >= bc) {
        if (++q == kP10.p[digits]) {
            q = kP10.p[digits - 1];
            ++exp;
        }
    }
    while (exp < 0 && q >= 10 && mod10(q) == 0) {
        u64 ignored;
        q = divmod64(q, 10, &ignored);
        ++exp;
    }
    set_result(r, q, exp, a.neg != b.neg);
    return true;
}
}  // namespace

bool sdec_div(const SmallDec& a, const SmallDec& b, int digits, SmallDec& r) {
    if (b.coef == 0) return false;
    if (a.coef == 0) {
        r = SmallDec{};
        return true;
    }
    const int na = sdec_digits(a.coef), nb = sdec_digits(b.coef);
    // The first digits + 1 digits of the quotient, from a x 10^s / b.
    const int s = digits + 1 - na + nb;
    if (digits + 1 + nb <= 19) [[likely]] return div64(a, b, na, nb, s, digits, r);
    if (digits + 1 + nb > 38) return false;
    if (fits64(b.coef) && div_inexact(a, b, na, nb, digits, r)) return true;
    const SdecCoef num = a.coef * kP10.p[s];
    SdecCoef q, rem;
    if (fits64(num)) {
        const u64 x = static_cast<u64>(num), y = static_cast<u64>(b.coef);
        q = x / y;
        rem = x % y;
    } else {
        if (fits64(b.coef)) {
            u64 left;
            q = divmod64(num, static_cast<u64>(b.coef), &left);
            rem = left;
        } else {
            q = num / b.coef;
            rem = num - q * b.coef;
        }
    }
    bool exact = rem == 0;
    int n = sdec_digits(q);
    i64 exp = i64(a.exp) - b.exp - s;
    if (n > digits + 1) {  // (one digit more: keep digits + 1)
        exact = exact && mod10(q) == 0;
        q /= 10;
        exp += 1;
        n = digits + 1;
    }
    if (exact) {
        // An exact quotient keeps the digits long division produces: up to
        // its last non-zero digit, and at least one digit for each digit of
        // the dividend brought down.
        int last = n;
        SdecCoef t = q;
        while (last > 1 && mod10(t) == 0) {
            t /= 10;
            --last;
        }
        const SdecCoef top = na >= nb ? a.coef / kP10.p[na - nb] : a.coef * kP10.p[nb - na];
        int used = na - nb + 1 - (top < b.coef ? 1 : 0);
        int keep = last > used ? last : used;
        if (keep < 1) keep = 1;
        if (keep < n) {
            q /= kP10.p[n - keep];
            exp += n - keep;
            n = keep;
        }
    }
    round_to(q, exp, digits);
    // no trailing zeros after the point
    while (exp < 0 && mod10(q) == 0 && q >= 10) {
        q /= 10;
        ++exp;
    }
    set_result(r, q, exp, a.neg != b.neg);
    return true;
}

int sdec_compare_general(const SmallDec& a, const SmallDec& b) {
    if (a.coef == 0 || b.coef == 0) {
        if (a.coef == b.coef) return 0;
        if (a.coef == 0) return b.neg ? 1 : -1;
        return a.neg ? -1 : 1;
    }
    if (a.neg != b.neg) return a.neg ? -1 : 1;
    const int sign = a.neg ? -1 : 1;
    if (a.exp == b.exp) return a.coef == b.coef ? 0 : a.coef > b.coef ? sign : -sign;
    if (((a.coef | b.coef) >> 63) == 0) [[likely]] {
        u64 x = static_cast<u64>(a.coef), y = static_cast<u64>(b.coef);
        const int na = digits64(x), nb = digits64(y);
        const i64 pa = i64(na) + a.exp, pb = i64(nb) + b.exp;
        if (pa != pb) return pa > pb ? sign : -sign;
        if (na > nb) y *= kP64.p[na - nb];  // (at most 19 digits)
        else if (nb > na) x *= kP64.p[nb - na];
        if (x == y) return 0;
        return x > y ? sign : -sign;
    }
    const int na = sdec_digits(a.coef), nb = sdec_digits(b.coef);
    const i64 pa = i64(na) + a.exp, pb = i64(nb) + b.exp;
    if (pa != pb) return pa > pb ? sign : -sign;
    SdecCoef x = a.coef, y = b.coef;
    if (na > nb) y *= kP10.p[na - nb];
    else if (nb > na) x *= kP10.p[nb - na];
    if (x == y) return 0;
    return x > y ? sign : -sign;
}

std::size_t sdec_write_plain(const SmallDec& x, char* out) {
    if (x.coef == 0) {
        out[0] = '0';
        return 1;
    }
    char digits[40];
    const int n = sdec_digits(x.coef);
    write_coef(digits, x.coef, n);
    const i64 pos = i64(n) + x.exp;
    char* p = out;
    if (x.neg) *p++ = '-';
    if (pos <= 0) {
        *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', static_cast<std::size_t>(-pos));
        p += -pos;
        std::memcpy(p, digits, static_cast<std::size_t>(n));
        p += n;
    } else if (x.exp >= 0) {
        std::memcpy(p, digits, static_cast<std::size_t>(n));
        p += n;
        std::memset(p, '0', static_cast<std::size_t>(x.exp));
        p += x.exp;
    } else {
        std::memcpy(p, digits, static_cast<std::size_t>(pos));
        p += pos;
        *p++ = '.';
        std::memcpy(p, digits + pos, static_cast<std::size_t>(n - pos));
        p += n - pos;
    }
    return static_cast<std::size_t>(p - out);
}

void sdec_to_number(Interpreter& interp, const SmallDec& x, DecimalNumber& out, int precision) {
    if (x.coef == 0) {
        num_set_int(interp, out, 0);
        out.precision = precision;
        return;
    }
    const int n = sdec_digits(x.coef);
    out.reserve(n);
    write_coef(out.digits, x.coef, n);
    out.size = n;
    out.exponent = n + x.exp;
    out.negative = x.neg ? 1 : 0;
    out.precision = precision;
}

namespace {

// A remainder as a result: rounded to the digits, then without trailing
// zeros after the point (zero stays as it is).
inline void set_remainder(SmallDec& r, SdecCoef c, i64 exp, bool neg, int digits) {
    if (c != 0) {
        round_to(c, exp, digits);
        while (exp < 0 && c >= 10 && mod10(c) == 0) {
            c /= 10;
            ++exp;
        }
    }
    set_result(r, c, exp, neg);
}

}  // namespace

bool sdec_intdiv(const SmallDec& a, const SmallDec& b, bool remainder, int digits, SmallDec& r) {
    if (b.coef == 0) return false;
    if (a.coef == 0) {
        r = SmallDec{};
        return true;
    }
    const int na = sdec_digits(a.coef), nb = sdec_digits(b.coef);
    const i64 pa = i64(na) + a.exp, pb = i64(nb) + b.exp;  // positions of the first digits
    SmallDec ma = a, mb = b;
    ma.neg = mb.neg = false;
    if (sdec_compare(ma, mb) < 0) {  // |a| < |b|: quotient 0, remainder the dividend
        if (!remainder) {
            r = SmallDec{};
            return true;
        }
        // (long division's window: the divisor's length of dividend digits,
        // one more when they compare lower, padded with zeros)
        const SdecCoef top = na >= nb ? a.coef / kP10.p[na - nb] : a.coef * kP10.p[nb - na];
        int n = na > nb + (top < b.coef ? 1 : 0) ? na : nb + (top < b.coef ? 1 : 0);
        if (n > digits + 1) n = digits + 1;
        set_remainder(r, a.coef * kP10.p[n - na], i64(a.exp) - (n - na), a.neg, digits);
        return true;
    }
    if (pa - pb > digits) return false;  // (26.11, 26.12)
    // the remainder reaches one position below the divisor's last digit, or
    // further, to the dividend's last digit
    const i64 m = a.exp < i64(b.exp) - 1 ? a.exp : i64(b.exp) - 1;
    if (na + (a.exp - m) > 38 || nb + (b.exp - m) > 38) return false;
    const SdecCoef la = a.coef * kP10.p[a.exp - m], lb = b.coef * kP10.p[b.exp - m];
    const SdecCoef q = la / lb, rem = la - q * lb;
    const int qn = sdec_digits(q);
    if (qn > digits) return false;  // (26.11, 26.12)
    if (!remainder) {
        // an exact quotient keeps the digits long division gives it
        int keep = qn;
        if (rem == 0) {
            int last = qn;
            for (SdecCoef t = q; last > 1 && mod10(t) == 0; t /= 10) --last;
            const SdecCoef top = na >= nb ? a.coef / kP10.p[na - nb] : a.coef * kP10.p[nb - na];
            int used = na - nb + 1 - (top < b.coef ? 1 : 0);
            keep = last > used ? last : used;
            if (keep < 1) keep = 1;
            if (keep > qn) keep = qn;
        }
        set_result(r, q / kP10.p[qn - keep], qn - keep, a.neg != b.neg);
        return true;
    }
    set_remainder(r, rem, m, a.neg, digits);
    return true;
}
