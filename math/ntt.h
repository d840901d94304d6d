// Products of long magnitudes by the number-theoretic transform: the
// magnitudes are little-endian arrays of base 10^9 limbs (the limb form of
// math/decimal), cut into coefficients of six to eight decimal digits, convolved
// exactly modulo the prime 2^64 - 2^32 + 1 (whose multiplicative group has
// every power-of-two order up to 2^32, and whose products reduce with
// shifts and adds), and carried back into limbs. A product costs
// O(n log n) instead of Karatsuba's O(n^1.58).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Buffers and twiddle tables, kept between products (one per interpreter,
// in the arithmetic workspace).
struct NttWork {
    std::vector<std::uint64_t> fa, fb;    // the two transforms
    std::vector<std::uint64_t> roots;     // roots[m + j] = w_2m^j for m = 1, 2, 4, ...
    std::vector<std::uint64_t> iroots;    // the inverses
    std::vector<std::uint64_t> tw;        // twiddles of the radix-3 step
    std::size_t tw_n = 0;                 // the transform length they serve
};

// Called with the number of butterflies done since the last call, after
// each pass over a transform, so that long products can be interrupted.
using NttPollFn = void (*)(void* ctx, std::uint64_t work);

// Length of the shorter operand, in limbs, up to which ntt_multiply is
// exact (the coefficients of the convolution stay below the prime).
constexpr std::size_t kNttMaxLimbs = 12000000;

// r[0 .. na + nb) = a[0 .. na) x b[0 .. nb), overwriting r. na, nb >= 1 and
// min(na, nb) <= kNttMaxLimbs; r must not overlap a or b. a and b may be
// the same array (a square: one transform fewer). The coefficients are as
// wide as exactness allows (8 digits for operands of up to 1,639 limbs, 7 up
// to 142,857, else 6); `width` forces 6, 7 or 8 (tests).
void ntt_multiply(NttWork& work, const std::uint32_t* a, std::size_t na, const std::uint32_t* b,
                  std::size_t nb, std::uint32_t* r, NttPollFn poll, void* ctx, int width = 0);

// The arithmetic modulo the prime, for tests: sum, difference and product
// of any 64-bit values, and x^e, as canonical residues (below the prime).
std::uint64_t ntt_add(std::uint64_t a, std::uint64_t b);
std::uint64_t ntt_sub(std::uint64_t a, std::uint64_t b);
std::uint64_t ntt_mul(std::uint64_t a, std::uint64_t b);
std::uint64_t ntt_pow(std::uint64_t x, std::uint64_t e);
// The prime.
constexpr std::uint64_t kNttPrime = 0xFFFFFFFF00000001ULL;
