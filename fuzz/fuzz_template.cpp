// PARSE templates: the bytes up to the first line end are a template, the
// rest the string it parses (given to the program as a hexadecimal
// literal); the values the targets receive are then read back.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::size_t cut = in.find('\n');
    std::string_view tmpl = in.substr(0, cut);
    std::string_view source = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
    if (tmpl.find(';') != std::string_view::npos || fuzz::waits(tmpl)) return 0;  // one clause
    std::string program = "s = " + fuzz::hex_literal(source) + "\n" +
                          "parse var s " + std::string(tmpl) + "\n" +
                          "parse upper value s with " + std::string(tmpl) + "\n" +
                          "say symbol('S') length(s)\n";
    fuzz::setup();
    fuzz::write_file("template.rexx", program);
    fuzz::run({"-r", "template.rexx"});
    return 0;
}
