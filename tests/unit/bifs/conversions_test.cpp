// The conversions between bytes, hexadecimal and decimal whole numbers:
// the word-based conversions against a bit-by-bit model, and random round
// trips of C2D/D2C and X2D/D2X through the function table.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bif_test_support.h"
#include "bifs/conversions.h"

using bif_test::call;

namespace {

// The value of the bytes by doubling a decimal number once per bit (held
// in limbs of nine digits, least significant first).
std::string model_decimal(const std::string& bytes) {
    std::vector<std::uint32_t> d{0};
    for (unsigned char b : bytes)
        for (int bit = 7; bit >= 0; --bit) {
            std::uint32_t carry = (b >> bit) & 1;
            for (std::uint32_t& limb : d) {
                std::uint32_t v = limb * 2 + carry;
                carry = v >= 1000000000u ? 1 : 0;
                limb = v - carry * 1000000000u;
            }
            if (carry) d.push_back(carry);
        }
    std::string out = std::to_string(d.back());
    char part[16];
    for (std::size_t k = d.size() - 1; k-- > 0;) {
        std::snprintf(part, sizeof part, "%09u", static_cast<unsigned>(d[k]));
        out += part;
    }
    return out;
}

std::string random_bytes(std::mt19937& gen, std::size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    // runs of 00 and FF bytes carry across words
    if (n > 2 && gen() % 3 == 0) s.replace(gen() % (n - 1), 2, gen() % 2 ? "\xFF\xFF" : std::string(2, '\0'));
    return s;
}

std::string hex_of(const std::string& bytes) { return call("C2X", {bytes}); }

TEST(Conversions, WordsAgreeWithBits) {
    std::mt19937 gen(20261221);
    for (std::size_t n = 0; n <= 40; ++n)
        for (int round = 0; round < 8; ++round) {
            std::string s = random_bytes(gen, n);
            const auto* p = reinterpret_cast<const unsigned char*>(s.data());
            const std::string d = conv_bytes_to_decimal(bif_test::interp(), p, s.size());
            ASSERT_EQ(d, model_decimal(s)) << hex_of(s);
            std::string back = conv_decimal_to_bytes(bif_test::interp(), d);
            std::size_t lead = s.find_first_not_of('\0');
            ASSERT_EQ(back, lead == std::string::npos ? std::string() : s.substr(lead)) << d;
        }
    std::string ones(100, '\xFF');
    EXPECT_EQ(conv_bytes_to_decimal(bif_test::interp(), reinterpret_cast<const unsigned char*>(ones.data()), ones.size()),
              model_decimal(ones));
}

// Long numbers are converted in halves joined by multiplications: their
// digits agree with the bit-by-bit model, and the two directions invert
// each other.
TEST(Conversions, LongNumbersSplitAndJoin) {
    Interpreter& in = bif_test::interp();
    std::mt19937 gen(4102444800u);
    for (std::size_t n : {1300u, 2600u}) {
        std::string s = random_bytes(gen, n);
        s[0] = '\x01';
        s.replace(n / 2, 40, std::string(40, '\xFF'));
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const std::string d = conv_bytes_to_decimal(in, p, n);
        ASSERT_EQ(d, model_decimal(s)) << n;
        ASSERT_EQ(conv_decimal_to_bytes(in, d), s) << n;
    }
    for (std::size_t n : {30000u}) {
        std::string s = random_bytes(gen, n);
        s[0] = '\x7F';
        s.replace(n / 3, 600, std::string(600, '\0'));  // a run of zero limbs inside
        const std::string d = conv_bytes_to_decimal(in, reinterpret_cast<const unsigned char*>(s.data()), n);
        ASSERT_EQ(conv_decimal_to_bytes(in, d), s) << n;
    }
    // powers of ten and of two, whose digits are known
    std::string ten = "1" + std::string(30000, '0');
    std::string bytes = conv_decimal_to_bytes(in, ten);
    EXPECT_EQ(conv_bytes_to_decimal(in, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), ten);
    std::string two(5001, '\0');
    two[0] = '\x01';  // 2^40000
    EXPECT_EQ(conv_bytes_to_decimal(in, reinterpret_cast<const unsigned char*>(two.data()), two.size()),
              model_decimal(two));
}

// C2D and D2C invert each other, unsigned and as n-byte signed numbers.
TEST(Conversions, CharDecimalRoundTrips) {
    std::mt19937 gen(739970);
    for (int round = 0; round < 300; ++round) {
        std::size_t n = 1 + gen() % 48;
        std::string s = random_bytes(gen, n);
        std::string len = std::to_string(n);
        std::string value = call("C2D", {s});
        ASSERT_EQ(call("D2C", {value, len}), s) << hex_of(s) << " -> " << value;
        std::string signed_value = call("C2D", {s, len});
        ASSERT_EQ(call("D2C", {signed_value, len}), s) << hex_of(s) << " -> " << signed_value;
        EXPECT_EQ(signed_value[0] == '-', (static_cast<unsigned char>(s[0]) & 0x80) != 0) << hex_of(s);
        // fewer bytes: the last k bytes as a signed number
        std::size_t k = 1 + gen() % n;
        std::string tail = call("C2D", {s, std::to_string(k)});
        ASSERT_EQ(call("D2C", {tail, std::to_string(k)}), s.substr(n - k)) << hex_of(s) << " " << k;
    }
}

// X2D and D2X invert each other on digit counts odd and even.
TEST(Conversions, HexDecimalRoundTrips) {
    std::mt19937 gen(3652058);
    const char* digits = "0123456789ABCDEF";
    for (int round = 0; round < 300; ++round) {
        std::size_t n = 1 + gen() % 70;
        std::string h;
        for (std::size_t i = 0; i < n; ++i) h.push_back(digits[gen() % 16]);
        std::string len = std::to_string(n);
        ASSERT_EQ(call("D2X", {call("X2D", {h}), len}), h);
        std::string signed_value = call("X2D", {h, len});
        ASSERT_EQ(call("D2X", {signed_value, len}), h) << signed_value;
        EXPECT_EQ(signed_value[0] == '-', h[0] >= '8') << h;
        std::size_t stripped = h.find_first_not_of('0');
        std::string plain = stripped == std::string::npos ? "0" : h.substr(stripped);
        ASSERT_EQ(call("D2X", {call("X2D", {h})}), plain);
    }
}

// Sizes come from the size limit, not from a wrapped product.
TEST(Conversions, HugeLengthsRaise) {
    EXPECT_EQ(call("D2C", {"1", "2147483647"}), "error 5.0: System resources exhausted");
    EXPECT_EQ(call("D2X", {"-1", "2147483647"}), "error 5.0: System resources exhausted");
    EXPECT_EQ(call("D2X", {"1E20000000"}), "error 5.0: System resources exhausted");
}

}  // namespace
