// Built-in functions: the first byte picks a row of the function table
// (every row can be reached; the option that enables it is set first), the
// rest gives up to four arguments, each omitted, a number or arbitrary
// bytes. Every call must return or raise a REXX error.
#include <string>

#include "bifs/functable.h"
#include "config/options.h"
#include "fuzz/fuzz_support.h"

namespace {

// A number text made from a few bytes: whole, negative, with a fraction or
// an exponent.
std::string number_of(const std::uint8_t* p, std::size_t n) {
    static const char* forms[] = {"0", "1", "-1", "7", "999999999", "2147483647", "-2147483648", "1E9", "0.5", "1e-7"};
    if (n == 0) return "0";
    if (n == 1) return forms[p[0] % 10];
    unsigned long long v = 0;  // (long inputs wrap around)
    for (std::size_t i = 1; i < n; ++i) v = v * 256 + p[i];
    std::string s = std::to_string(v % 100000);
    switch (p[0] % 4) {
    case 1: s.insert(s.begin(), '-'); break;
    case 2: s.append(".5"); break;
    case 3: s.push_back('E'); s.push_back(static_cast<char>('0' + p[0] % 7)); break;
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const BifEntry& row = bif_table()[data[0] % bif_table_size()];
    std::string name = row.name;
    if (name == "SLEEP" || name == "DELAY") return 0;  // they wait on the clock
    std::string program = "signal on syntax\n";
    if (row.option != kBifAlways) program += "options '" + std::string(opt_name(row.option)) + "'\n";
    std::string call = "x = " + name + "(";
    std::size_t at = 1;
    for (int arg = 0; arg < 4 && at < size; ++arg) {
        std::uint8_t head = data[at++];
        std::size_t n = std::min<std::size_t>(head >> 2, size - at);
        if (arg) call += ", ";
        switch (head & 3) {
        case 0: break;  // omitted
        case 1: call.push_back('\''); call.append(number_of(data + at, n)); call.push_back('\''); break;
        default: call += fuzz::hex_literal(std::string_view(reinterpret_cast<const char*>(data + at), n)); break;
        }
        at += n;
    }
    program += call + ")\nsay length(x)\nexit\nsyntax: say condition('E')\n";
    fuzz::setup();
    fuzz::write_file("function.rexx", program);
    fuzz::run({"-r", "function.rexx"});
    return 0;
}
