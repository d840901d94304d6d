// The transform product: the modular arithmetic against 128-bit remainders,
// the roots of unity, and products of limb arrays against the schoolbook
// product at lengths around every power of two the transform rounds to.
#include "math/ntt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;
using u128 = unsigned __int128;

constexpr u32 kBase = 1000000000u;

// The schoolbook product of base 10^9 limb arrays.
std::vector<u32> school(const std::vector<u32>& a, const std::vector<u32>& b) {
    std::vector<u64> acc(a.size() + b.size() + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        u64 carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            u64 t = acc[i + j] + static_cast<u64>(a[i]) * b[j] + carry;
            carry = t / kBase;
            acc[i + j] = t % kBase;
        }
        for (std::size_t k = i + b.size(); carry; ++k) {
            u64 t = acc[k] + carry;
            carry = t / kBase;
            acc[k] = t % kBase;
        }
    }
    std::vector<u32> r(a.size() + b.size());
    for (std::size_t k = 0; k < r.size(); ++k) r[k] = static_cast<u32>(acc[k]);
    return r;
}

std::vector<u32> ntt(const std::vector<u32>& a, const std::vector<u32>& b, NttWork& w, int width = 0) {
    std::vector<u32> r(a.size() + b.size(), 12345u);  // overwritten, not added to
    ntt_multiply(w, a.data(), a.size(), b.data(), b.size(), r.data(), nullptr, nullptr, width);
    return r;
}

}  // namespace

TEST(Ntt, ArithmeticModuloThePrime) {
    const u64 p = kNttPrime;
    std::vector<u64> values = {0, 1, 2, p - 1, p - 2, 0xFFFFFFFFULL, 0x100000000ULL, 0x100000001ULL,
                               p - 0xFFFFFFFFULL, 1ULL << 63, (1ULL << 63) + 12345, p / 2, p / 2 + 1,
                               // values from p up stand for their residues too
                               p, p + 1, ~0ULL, ~0ULL - 1, p + 0x7FFFFFFFULL};
    std::mt19937_64 rng(5);
    for (int i = 0; i < 200; ++i) values.push_back(rng() % p);
    for (u64 a : values) {
        for (u64 b : values) {
            ASSERT_EQ(ntt_add(a, b), static_cast<u64>((static_cast<u128>(a) + b) % p)) << a << " + " << b;
            ASSERT_EQ(ntt_sub(a, b), static_cast<u64>((static_cast<u128>(a) + 2 * static_cast<u128>(p) - b) % p))
                << a << " - " << b;
            ASSERT_EQ(ntt_mul(a, b), static_cast<u64>((static_cast<u128>(a) * b) % p)) << a << " * " << b;
        }
    }
    // 7 generates the group: its power of order 2^32 is a primitive root of that order.
    u64 w = ntt_pow(7, (p - 1) >> 32);
    EXPECT_EQ(ntt_pow(w, 1ULL << 31), p - 1);
    EXPECT_EQ(ntt_pow(w, 1ULL << 32), 1u);
    EXPECT_NE(ntt_pow(7, (p - 1) / 3), 1u);  // and the odd factors of p - 1
    EXPECT_NE(ntt_pow(7, (p - 1) / 5), 1u);
    EXPECT_NE(ntt_pow(7, (p - 1) / 17), 1u);
    EXPECT_NE(ntt_pow(7, (p - 1) / 257), 1u);
    EXPECT_NE(ntt_pow(7, (p - 1) / 65537), 1u);
}

// Random limbs, and limbs of all nines (the largest coefficients and the
// longest carries), at lengths that put the product just below, at and just
// above a power of two (or three times one) of coefficients, with
// coefficients of every width; squares take their own path.
TEST(Ntt, ProductsMatchSchoolbook) {
    std::mt19937_64 rng(99);
    NttWork w;
    auto limbs = [&](std::size_t n, int kind) {
        std::vector<u32> v(n);
        for (u32& x : v) x = kind == 1 ? kBase - 1 : static_cast<u32>(rng() % kBase);
        if (kind == 2) v.back() = 1 + static_cast<u32>(rng() % 9);  // short top limb
        if (kind == 0 && v.back() == 0) v.back() = 1;
        return v;
    };
    const std::size_t sizes[][2] = {{1, 1},     {1, 2},      {2, 2},     {3, 1},     {5, 7},      {10, 11},
                                    {21, 22},   {43, 42},    {85, 86},   {171, 170}, {341, 342},  {683, 682},
                                    {1365, 1366}, {700, 5},  {2000, 3},  {1000, 1},  {999, 1001}, {64, 64},
                                    {512, 511}, {170, 171},  {255, 256}, {1638, 1640}};
    for (const auto& sz : sizes) {
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<u32> a = limbs(sz[0], kind), b = limbs(sz[1], (kind + 1) % 3);
            std::vector<u32> ab = school(a, b), aa = school(a, a);
            for (int width : {0, 6, 7, 8}) {
                // (eight-digit coefficients are exact up to 1,639 limbs)
                if (width != 8 || std::min(sz[0], sz[1]) <= 1639) {
                    ASSERT_EQ(ntt(a, b, w, width), ab) << sz[0] << " x " << sz[1] << " kind " << kind << " width " << width;
                }
                if (width != 8 || sz[0] <= 1639) {
                    ASSERT_EQ(ntt(a, a, w, width), aa) << sz[0] << " squared, kind " << kind << " width " << width;
                }
            }
        }
    }
    // Random lengths, in both orders.
    for (int i = 0; i < 40; ++i) {
        std::size_t na = 1 + rng() % 1500, nb = 1 + rng() % 300;
        std::vector<u32> a = limbs(na, static_cast<int>(rng() % 3)), b = limbs(nb, static_cast<int>(rng() % 3));
        int width = 6 + i % 3;
        ASSERT_EQ(ntt(a, b, w, width), school(a, b)) << na << " x " << nb << " width " << width;
        ASSERT_EQ(ntt(b, a, w, width), school(a, b)) << nb << " x " << na << " width " << width;
    }
}

// Operands with zero limbs at the top (the transform may then be shorter
// than the lengths suggest) and a zero operand.
TEST(Ntt, ZeroLimbsAtTheTop) {
    NttWork w;
    std::vector<u32> a(300, 0), b(200, 0);
    a[0] = 7;
    a[10] = kBase - 1;
    b[3] = 123456789;
    EXPECT_EQ(ntt(a, b, w), school(a, b));
    std::vector<u32> z(50, 0);
    EXPECT_EQ(ntt(a, z, w), std::vector<u32>(350, 0));
}

// The poll is told about the work after each pass.
TEST(Ntt, PollsDuringLongProducts) {
    NttWork w;
    std::vector<u32> a(5000, 123456789u), b(5000, 987654321u), r(10000);
    u64 total = 0;
    auto poll = [](void* ctx, u64 work) { *static_cast<u64*>(ctx) += work; };
    ntt_multiply(w, a.data(), a.size(), b.data(), b.size(), r.data(), poll, &total);
    EXPECT_GT(total, 3u * 8192u * 12u);  // three transforms of 2^14 points, most passes
    EXPECT_EQ(r, school(a, b));
}
