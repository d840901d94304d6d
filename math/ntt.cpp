// Number-theoretic transform products (see ntt.h).
//
// The prime p = 2^64 - 2^32 + 1: with e = 2^32 - 1, 2^64 = e and
// 2^96 = -1 (mod p), so a 128-bit product hi x 2^64 + lo reduces to
// lo - (hi >> 32) + (hi & e) x e with two corrections. Residues are kept
// canonical (below p). 7 generates the multiplicative group, so
// 7^((p - 1) / n) is a primitive n-th root of unity for every power of two
// n up to 2^32.
//
// A product: both operands cut into six-digit coefficients (two limbs give
// three), transformed by decimation in frequency (natural order in,
// bit-reversed order out, so no reordering pass), multiplied pointwise
// (with 1/n folded in), transformed back by decimation in time (bit-reversed
// in, natural out), and the coefficients carried in base 10^6 and packed
// into limbs again. Each coefficient of the convolution is a sum of at most
// min(na, nb) x 1.5 products below 10^12, below p for operands within
// kNttMaxLimbs, so the residues are the exact coefficients.
#include "math/ntt.h"

#include <algorithm>

namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;
using u128 = unsigned __int128;

constexpr u64 kP = kNttPrime;
constexpr u64 kEps = 0xFFFFFFFFULL;  // 2^64 mod p
constexpr u64 kGenerator = 7;
constexpr u32 kCoeff = 1000000;     // coefficient base

// Branch-free: the conditions are data and would be mispredicted half the
// time.
inline u64 mask_if(bool c) { return static_cast<u64>(0) - static_cast<u64>(c); }

inline u64 mod_add(u64 a, u64 b) {
    u64 x = a + b;
    // With a carry out of 64 bits, x - p (mod 2^64) is the sum less p.
    return x - (kP & mask_if((x < a) | (x >= kP)));
}

inline u64 mod_sub(u64 a, u64 b) {
    u64 x = a - b;
    return x + (kP & mask_if(a < b));
}

inline u64 mod_mul(u64 a, u64 b) {
    u128 t = static_cast<u128>(a) * b;
    u64 lo = static_cast<u64>(t), hi = static_cast<u64>(t >> 64);
    u64 hh = hi >> 32, hl = hi & kEps;
    u64 t0 = lo - hh;
    t0 -= kEps & mask_if(lo < hh);  // the borrow took 2^64 = e away
    u64 t1 = hl * kEps;             // (hl << 32) - hl, below 2^64
    u64 r = t0 + t1;
    r += kEps & mask_if(r < t1);    // the carry: 2^64 = e (cannot carry again)
    return r - (kP & mask_if(r >= kP));
}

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
        w.roots[half + j] = x;
        w.iroots[half + j] = ix;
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

// Decimation in frequency: natural order in, bit-reversed order out.
void ntt_forward(u64* a, std::size_t n, const u64* roots, NttPollFn poll, void* ctx) {
    for (std::size_t m = n / 2; m >= 2; m /= 2) {
        const u64* t = roots + m;
        for (std::size_t s = 0; s < n; s += 2 * m) {
            u64* x = a + s;
            u64* y = x + m;
            for (std::size_t j = 0; j < m; ++j) {
                u64 u = x[j], v = y[j];
                x[j] = mod_add(u, v);
                y[j] = mod_mul(mod_sub(u, v), t[j]);
            }
        }
        if (poll) poll(ctx, n / 2);
    }
    if (n >= 2) {
        for (std::size_t s = 0; s < n; s += 2) {
            u64 u = a[s], v = a[s + 1];
            a[s] = mod_add(u, v);
            a[s + 1] = mod_sub(u, v);
        }
    }
}

// Decimation in time with the inverse roots: bit-reversed order in, natural
// order out; the result is n times the inverse transform.
void ntt_inverse(u64* a, std::size_t n, const u64* iroots, NttPollFn poll, void* ctx) {
    if (n >= 2) {
        for (std::size_t s = 0; s < n; s += 2) {
            u64 u = a[s], v = a[s + 1];
            a[s] = mod_add(u, v);
            a[s + 1] = mod_sub(u, v);
        }
    }
    for (std::size_t m = 2; m < n; m *= 2) {
        const u64* t = iroots + m;
        for (std::size_t s = 0; s < n; s += 2 * m) {
            u64* x = a + s;
            u64* y = x + m;
            for (std::size_t j = 0; j < m; ++j) {
                u64 u = x[j], v = mod_mul(y[j], t[j]);
                x[j] = mod_add(u, v);
                y[j] = mod_sub(u, v);
            }
        }
        if (poll) poll(ctx, n / 2);
    }
}

// Six-digit coefficients of a[0 .. na) into f (two limbs, 18 digits, give
// three); returns the count without zero coefficients at the top.
std::size_t ntt_coefficients(const u32* a, std::size_t na, u64* f) {
    std::size_t k = 0, i = 0;
    for (; i + 1 < na; i += 2) {
        u32 l0 = a[i], l1 = a[i + 1];
        f[k++] = l0 % kCoeff;
        f[k++] = l0 / kCoeff + (l1 % 1000u) * 1000u;
        f[k++] = l1 / 1000u;
    }
    if (i < na) {
        f[k++] = a[i] % kCoeff;
        f[k++] = a[i] / kCoeff;
    }
    while (k > 1 && f[k - 1] == 0) --k;
    return k;
}

}  // namespace

std::uint64_t ntt_add(std::uint64_t a, std::uint64_t b) { return mod_add(a, b); }
std::uint64_t ntt_sub(std::uint64_t a, std::uint64_t b) { return mod_sub(a, b); }
std::uint64_t ntt_mul(std::uint64_t a, std::uint64_t b) { return mod_mul(a, b); }
std::uint64_t ntt_pow(std::uint64_t x, std::uint64_t e) { return mod_pow(x, e); }

void ntt_multiply(NttWork& work, const std::uint32_t* a, std::size_t na, const std::uint32_t* b,
                  std::size_t nb, std::uint32_t* r, NttPollFn poll, void* ctx) {
    const bool square = a == b && na == nb;
    // Room for the coefficients of the operands and of the whole product.
    const std::size_t ka = 3 * ((na + 1) / 2), kb = 3 * ((nb + 1) / 2);
    const std::size_t kr = 3 * ((na + nb + 1) / 2);
    std::size_t n = 1;
    while (n < ka + kb) n *= 2;
    const std::size_t len = std::max(n, kr);
    work.fa.assign(len, 0);
    std::size_t ca = ntt_coefficients(a, na, work.fa.data());
    std::size_t cb = ca;
    if (!square) {
        work.fb.assign(n, 0);
        cb = ntt_coefficients(b, nb, work.fb.data());
    }
    // The transform needs ca + cb - 1 points: a smaller power of two may do.
    while (n / 2 >= ca + cb - 1 && n > 1) n /= 2;
    ntt_tables(work, n);
    u64* fa = work.fa.data();
    u64* fb = square ? fa : work.fb.data();
    ntt_forward(fa, n, work.roots.data(), poll, ctx);
    if (!square) ntt_forward(fb, n, work.roots.data(), poll, ctx);
    const u64 ninv = mod_pow(n, kP - 2);
    for (std::size_t i = 0; i < n; ++i) fa[i] = mod_mul(mod_mul(fa[i], fb[i]), ninv);
    ntt_inverse(fa, n, work.iroots.data(), poll, ctx);
    // Carry in base 10^6 (a coefficient is below 1.8 x 10^19 and the carry
    // below 2 x 10^13, so the sum stays within 64 bits), then pack three
    // coefficients into two limbs.
    std::fill(work.fa.begin() + static_cast<std::ptrdiff_t>(std::min(n, ca + cb - 1)), work.fa.end(), 0);
    u64 carry = 0;
    for (std::size_t k = 0; k < kr; ++k) {
        u64 v = fa[k] + carry;
        carry = v / kCoeff;
        fa[k] = v - carry * kCoeff;
    }
    std::size_t t = 0, k = 0;
    for (; t + 1 < na + nb; t += 2, k += 3) {
        r[t] = static_cast<u32>(fa[k] + (fa[k + 1] % 1000u) * kCoeff);
        r[t + 1] = static_cast<u32>(fa[k + 1] / 1000u + fa[k + 2] * 1000u);
    }
    if (t < na + nb) r[t] = static_cast<u32>(fa[k] + (fa[k + 1] % 1000u) * kCoeff);
}
