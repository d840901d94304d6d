// Number-theoretic transform products (see ntt.h).
//
// The prime p = 2^64 - 2^32 + 1: with e = 2^32 - 1, 2^64 = e and
// 2^96 = -1 (mod p), so a 128-bit product hi x 2^64 + lo reduces to
// lo - (hi >> 32) + (hi & e) x e with two corrections. 7 generates the
// multiplicative group, so 7^((p - 1) / n) is a primitive n-th root of
// unity for every n = 2^k or 3 x 2^k up to 2^32.
//
// A product: both operands cut into coefficients of six to eight digits
// (as wide as the bound below allows), transformed by decimation in
// frequency (natural order in, bit-reversed order out, so no reordering
// pass), multiplied pointwise (with 1/n folded in), transformed back by
// decimation in time (bit-reversed in, natural out), and the coefficients
// carried in their base and packed into limbs again. A transform has 2^k
// points or, when that is the fewer, 3 x 2^k: a radix-3 step first, then
// three transforms of 2^k points. Each coefficient of the convolution is a
// sum of at most min(ca, cb) products of two coefficients, below p for
// operands within kNttMaxLimbs, so the residues are the exact coefficients.
#include "math/ntt.h"

#include <algorithm>

namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;
using u128 = unsigned __int128;

constexpr u64 kP = kNttPrime;
constexpr u64 kEps = 0xFFFFFFFFULL;  // 2^64 mod p
constexpr u64 kGenerator = 7;

// Residues are kept lazily: any 64-bit value stands for itself modulo p
// (those from p up are not canonical), so that no operation needs the
// comparison with p; only the convolution's coefficients are made canonical
// at the end. The carries are data, and frequent, so they become masks
// rather than branches; the corrections taken under a branch happen only
// for values within 2^32 of 2^64.
inline u64 mask_if(bool c) { return static_cast<u64>(0) - static_cast<u64>(c); }

inline u64 mod_add(u64 a, u64 b) {
    u64 x = a + b;
    u64 c = kEps & mask_if(x < a);  // 2^64 = e
    u64 y = x + c;
    if (y < c) [[unlikely]] y += kEps;
    return y;
}

inline u64 mod_sub(u64 a, u64 b) {
    u64 x = a - b;
    u64 c = kEps & mask_if(a < b);  // the borrow added 2^64 = e
    u64 y = x - c;
    if (y > x) [[unlikely]] y -= kEps;
    return y;
}

inline u64 mod_mul(u64 a, u64 b) {
    u128 t = static_cast<u128>(a) * b;
    u64 lo = static_cast<u64>(t), hi = static_cast<u64>(t >> 64);
    u64 hh = hi >> 32, hl = hi & kEps;
    u64 t0 = lo - hh;                        // 2^96 = -1
    if (lo < hh) [[unlikely]] t0 -= kEps;    // the borrow took 2^64 = e away
    u64 t1 = hl * kEps;                      // 2^64 = e; below 2^64 - 2^33
    u64 r = t0 + t1;
    return r + (kEps & mask_if(r < t1));     // the carry: cannot carry again
}

inline u64 canonical(u64 x) { return x >= kP ? x - kP : x; }

u64 mod_pow(u64 x, u64 e) {
    u64 r = 1;
    while (e) {
        if (e & 1) r = mod_mul(r, x);
        x = mod_mul(x, x);
        e >>= 1;
    }
    return r;
}

// Makes the twiddle tables cover transforms of n points: roots[m + j] =
// w_2m^j for every power of two m < n and j < m, where w_2m is the 2m-th
// root 7^((p - 1) / 2m); the entries for m do not depend on n, so a table
// made for a larger n serves every smaller one.
void ntt_tables(NttWork& w, std::size_t n) {
    if (w.roots.size() >= n) return;
    w.roots.assign(n, 0);
    w.iroots.assign(n, 0);
    std::size_t half = n / 2;
    if (half == 0) return;
    u64 root = mod_pow(kGenerator, (kP - 1) / n), iroot = mod_pow(root, kP - 2);
    u64 x = 1, ix = 1;
    for (std::size_t j = 0; j < half; ++j) {
        w.roots[half + j] = canonical(x);
        w.iroots[half + j] = canonical(ix);
        x = mod_mul(x, root);
        ix = mod_mul(ix, iroot);
    }
    for (std::size_t m = half / 2; m >= 1; m /= 2) {
        for (std::size_t j = 0; j < m; ++j) {
            w.roots[m + j] = w.roots[2 * m + 2 * j];
            w.iroots[m + j] = w.iroots[2 * m + 2 * j];
        }
    }
}

// Decimation in frequency: natural order in, bit-reversed order out. Two
// levels at a time (halves m and m / 2 of blocks of 2m points), which
// reads and writes the array half as often as level by level with the same
// products; a last single level when the count is odd needs no twiddle.
void ntt_forward(u64* a, std::size_t n, const u64* roots, NttPollFn poll, void* ctx) {
    std::size_t m = n / 2;
    for (; m >= 2; m /= 4) {
        const std::size_t q = m / 2;
        const u64* t1 = roots + m;      // w_2m^j
        const u64* t3 = roots + m + q;  // w_2m^(j + m/2)
        const u64* t2 = roots + q;      // w_m^j
        for (std::size_t s = 0; s < n; s += 2 * m) {
            u64* x = a + s;
            for (std::size_t j = 0; j < q; ++j) {
                u64 a0 = x[j], a1 = x[j + q], a2 = x[j + 2 * q], a3 = x[j + 3 * q];
                u64 b0 = mod_add(a0, a2), b2 = mod_mul(mod_sub(a0, a2), t1[j]);
                u64 b1 = mod_add(a1, a3), b3 = mod_mul(mod_sub(a1, a3), t3[j]);
                x[j] = mod_add(b0, b1);
                x[j + q] = mod_mul(mod_sub(b0, b1), t2[j]);
                x[j + 2 * q] = mod_add(b2, b3);
                x[j + 3 * q] = mod_mul(mod_sub(b2, b3), t2[j]);
            }
        }
        if (poll) poll(ctx, n);
    }
    if (m == 1) {
        for (std::size_t s = 0; s < n; s += 2) {
            u64 u = a[s], v = a[s + 1];
            a[s] = mod_add(u, v);
            a[s + 1] = mod_sub(u, v);
        }
    }
}

// Decimation in time with the inverse roots: bit-reversed order in, natural
// order out; the result is n times the inverse transform. The levels of
// ntt_forward undone in the opposite order.
void ntt_inverse(u64* a, std::size_t n, const u64* iroots, NttPollFn poll, void* ctx) {
    std::size_t levels = 0;
    while ((std::size_t(1) << levels) < n) ++levels;
    std::size_t m = 2;
    if (levels % 2) {
        for (std::size_t s = 0; s < n; s += 2) {
            u64 u = a[s], v = a[s + 1];
            a[s] = mod_add(u, v);
            a[s + 1] = mod_sub(u, v);
        }
        m = 4;
    }
    for (; m < n; m *= 4) {
        const std::size_t q = m / 2;
        const u64* t1 = iroots + m;
        const u64* t3 = iroots + m + q;
        const u64* t2 = iroots + q;
        for (std::size_t s = 0; s < n; s += 2 * m) {
            u64* x = a + s;
            for (std::size_t j = 0; j < q; ++j) {
                u64 c0 = x[j], c1 = mod_mul(x[j + q], t2[j]), c2 = x[j + 2 * q], c3 = mod_mul(x[j + 3 * q], t2[j]);
                u64 b0 = mod_add(c0, c1), b1 = mod_sub(c0, c1);
                u64 b2 = mod_mul(mod_add(c2, c3), t1[j]), b3 = mod_mul(mod_sub(c2, c3), t3[j]);
                x[j] = mod_add(b0, b2);
                x[j + 2 * q] = mod_sub(b0, b2);
                x[j + q] = mod_add(b1, b3);
                x[j + 3 * q] = mod_sub(b1, b3);
            }
        }
        if (poll) poll(ctx, n);
    }
}

constexpr u64 kPow10[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Coefficients of `width` digits (6 to 8) of a[0 .. na) into f; returns the
// count without zero coefficients at the top. The digits not yet given out
// stay below 10^(width - 1), so with a new limb they stay below 10^17.
std::size_t ntt_coefficients(const u32* a, std::size_t na, int width, u64* f) {
    const u64 base = kPow10[width];
    std::size_t k = 0;
    u64 acc = 0;
    int have = 0;
    for (std::size_t i = 0; i < na; ++i) {
        acc += a[i] * kPow10[have];
        have += 9;
        while (have >= width) {
            u64 q = acc / base;
            f[k++] = acc - q * base;
            acc = q;
            have -= width;
        }
    }
    if (have) f[k++] = acc;
    while (k > 1 && f[k - 1] == 0) --k;
    return k;
}

// The convolution c[0 .. nc) carried in base 10^width and packed into the
// limbs r[0 .. nr). A coefficient is below 1.8 x 10^19 and the carry below
// 2 x 10^13, so their sum stays within 64 bits.
void ntt_carry(const u64* c, std::size_t nc, int width, u32* r, std::size_t nr) {
    const u64 base = kPow10[width];
    u64 carry = 0, acc = 0;
    int have = 0;
    std::size_t t = 0;
    for (std::size_t k = 0; t < nr; ++k) {
        u64 v = (k < nc ? canonical(c[k]) : 0) + carry;
        carry = v / base;
        acc += (v - carry * base) * kPow10[have];
        have += width;
        while (have >= 9 && t < nr) {
            u64 q = acc / 1000000000u;
            r[t++] = static_cast<u32>(acc - q * 1000000000u);
            acc = q;
            have -= 9;
        }
    }
}

// The widest coefficients (8, 7 or 6 digits) for which a convolution of
// coefficients stays below the prime with room for the carries.
int ntt_width(std::size_t short_limbs) {
    constexpr u64 kBound = 18000000000000000000ULL;
    for (int width = 8; width > 6; --width) {
        u64 top = (kPow10[width] - 1) * (kPow10[width] - 1);
        u64 coeffs = (9 * short_limbs + static_cast<u64>(width) - 1) / static_cast<u64>(width);
        if (coeffs <= kBound / top) return width;
    }
    return 6;
}

// The radix-3 step of a transform of 3m points (m a power of two): with W
// the 3m-th root and w = W^m the cube root, a[j + m t] (t = 0, 1, 2) become
// the three sums over t of a[j + m t] w^(t r), times W^(j r), so that each
// block of m points then takes a transform of its own (see ntt_multiply).
void ntt_forward3(u64* a, std::size_t m, const u64* tw1, const u64* tw2, u64 w) {
    for (std::size_t j = 0; j < m; ++j) {
        u64 x0 = a[j], x1 = a[j + m], x2 = a[j + 2 * m];
        u64 t = mod_mul(w, mod_sub(x1, x2));          // w (x1 - x2); w^2 = -1 - w
        a[j] = mod_add(x0, mod_add(x1, x2));
        a[j + m] = mod_mul(mod_add(mod_sub(x0, x2), t), tw1[j]);
        a[j + 2 * m] = mod_mul(mod_sub(mod_sub(x0, x1), t), tw2[j]);
    }
}

// Its inverse (times 3), with the inverse twiddles.
void ntt_inverse3(u64* a, std::size_t m, const u64* itw1, const u64* itw2, u64 w) {
    for (std::size_t j = 0; j < m; ++j) {
        u64 b0 = a[j], b1 = mod_mul(a[j + m], itw1[j]), b2 = mod_mul(a[j + 2 * m], itw2[j]);
        u64 t = mod_mul(w, mod_sub(b1, b2));
        a[j] = mod_add(b0, mod_add(b1, b2));
        a[j + m] = mod_sub(mod_sub(b0, b1), t);
        a[j + 2 * m] = mod_add(mod_sub(b0, b2), t);
    }
}

}  // namespace

std::uint64_t ntt_add(std::uint64_t a, std::uint64_t b) { return canonical(mod_add(a, b)); }
std::uint64_t ntt_sub(std::uint64_t a, std::uint64_t b) { return canonical(mod_sub(a, b)); }
std::uint64_t ntt_mul(std::uint64_t a, std::uint64_t b) { return canonical(mod_mul(a, b)); }
std::uint64_t ntt_pow(std::uint64_t x, std::uint64_t e) { return canonical(mod_pow(x, e)); }

void ntt_multiply(NttWork& work, const std::uint32_t* a, std::size_t na, const std::uint32_t* b,
                  std::size_t nb, std::uint32_t* r, NttPollFn poll, void* ctx, int width) {
    const bool square = a == b && na == nb;
    if (width == 0) width = ntt_width(std::min(na, nb));
    const std::size_t ka = (9 * na) / static_cast<std::size_t>(width) + 1;
    const std::size_t kb = (9 * nb) / static_cast<std::size_t>(width) + 1;
    work.fa.resize(std::max(work.fa.size(), ka + kb));
    const std::size_t ca = ntt_coefficients(a, na, width, work.fa.data());
    std::size_t cb = ca;
    if (!square) {
        work.fb.resize(std::max(work.fb.size(), ka + kb));
        cb = ntt_coefficients(b, nb, width, work.fb.data());
    }
    // The transform has 2^k or 3 x 2^k points, the fewest that hold the
    // ca + cb - 1 coefficients of the product.
    const std::size_t need = ca + cb - 1;
    std::size_t m = 1;
    while (m < need) m *= 2;
    const bool three = m >= 4 && 3 * (m / 4) >= need;
    if (three) m /= 4;  // blocks of m points, 3m in all
    const std::size_t n = three ? 3 * m : m;
    if (work.fa.size() < n) work.fa.resize(n);
    if (!square && work.fb.size() < n) work.fb.resize(n);
    u64* fa = work.fa.data();
    std::fill(fa + ca, fa + n, 0);
    u64* fb = fa;
    if (!square) {
        fb = work.fb.data();
        std::fill(fb + cb, fb + n, 0);
    }
    ntt_tables(work, m);
    u64 w3 = 0;
    if (three && work.tw_n != n) {
        u64 root = mod_pow(kGenerator, (kP - 1) / n), iroot = mod_pow(root, kP - 2);
        work.tw.resize(4 * m);
        u64 x = 1, ix = 1;
        for (std::size_t j = 0; j < m; ++j) {
            work.tw[j] = x;
            work.tw[m + j] = mod_mul(x, x);
            work.tw[2 * m + j] = ix;
            work.tw[3 * m + j] = mod_mul(ix, ix);
            x = mod_mul(x, root);
            ix = mod_mul(ix, iroot);
        }
        work.tw_n = n;
    }
    if (three) w3 = mod_pow(kGenerator, (kP - 1) / 3);
    const u64* tw = work.tw.data();
    const std::size_t blocks = three ? 3 : 1;
    for (u64* f : {fa, fb}) {
        if (three) ntt_forward3(f, m, tw, tw + m, w3);
        for (std::size_t i = 0; i < blocks; ++i) ntt_forward(f + i * m, m, work.roots.data(), poll, ctx);
        if (square) break;
    }
    const u64 ninv = mod_pow(n, kP - 2);
    for (std::size_t i = 0; i < n; ++i) fa[i] = mod_mul(mod_mul(fa[i], fb[i]), ninv);
    for (std::size_t i = 0; i < blocks; ++i) ntt_inverse(fa + i * m, m, work.iroots.data(), poll, ctx);
    if (three) ntt_inverse3(fa, m, tw + 2 * m, tw + 3 * m, w3);
    ntt_carry(fa, need, width, r, na + nb);
}
