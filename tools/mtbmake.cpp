// mtbmake: builds a message file (*.mtb) from a plain text source, or writes
// the built-in English table as such a source for a translator to start from.
//
//   mtbmake SOURCE OUTPUT.mtb [--any-count] [--no-check]
//   mtbmake --english SOURCE
//
// The source has one message a line: the error number, a period, the
// subnumber, one blank, then the text exactly as the interpreter stores it
// (the template, optionally followed by "|" and the insert names), in UTF-8.
// Blank lines and lines starting with "#" are ignored.
//
// The file written: the entry count and a zero word, then one 16-byte index
// entry per message (number, subnumber, length, offset from the start of the
// file) in ascending order, then the texts without terminators; every
// integer is 32-bit little-endian.
//
// Unless --no-check, every text must take the same conversions as the
// English row (the interpreter rejects it otherwise); unless --any-count
// the source must hold exactly one text for each row of the English table.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/error.h"

namespace {

struct Entry {
    std::int32_t number;
    std::int32_t subnumber;
    std::string text;
};

bool parse_int(const std::string& s, std::size_t* pos, std::int32_t* out) {
    std::size_t start = *pos;
    std::int64_t v = 0;
    while (*pos < s.size() && s[*pos] >= '0' && s[*pos] <= '9' && *pos - start < 10) {
        v = v * 10 + (s[*pos] - '0');
        ++*pos;
    }
    if (*pos == start || v > INT32_MAX) return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

bool read_source(const char* path, std::vector<Entry>* entries) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mtbmake: cannot open %s\n", path);
        return false;
    }
    std::string line;
    int lineno = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++lineno;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        Entry e;
        std::size_t pos = 0;
        if (!parse_int(line, &pos, &e.number) || pos >= line.size() || line[pos] != '.' ||
            !parse_int(line, &++pos, &e.subnumber) || pos >= line.size() || line[pos] != ' ') {
            std::fprintf(stderr, "%s:%d: expected \"number.subnumber text\"\n", path, lineno);
            ok = false;
            continue;
        }
        e.text = line.substr(pos + 1);
        entries->push_back(std::move(e));
    }
    return ok;
}

std::string_view template_of(std::string_view text) {
    return text.substr(0, text.find('|'));
}

bool check_entries(std::vector<Entry>& entries, bool any_count, bool check) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.number != b.number ? a.number < b.number : a.subnumber < b.subnumber;
    });
    bool ok = true;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].number == entries[i - 1].number && entries[i].subnumber == entries[i - 1].subnumber) {
            std::fprintf(stderr, "mtbmake: message %d.%d given twice\n", entries[i].number, entries[i].subnumber);
            ok = false;
        }
    }
    for (const Entry& e : entries) {
        std::string_view english = error_english_text(e.number, e.subnumber);
        if (english.empty() && !any_count) {
            std::fprintf(stderr, "mtbmake: message %d.%d is not an error message\n", e.number, e.subnumber);
            ok = false;
        } else if (check && error_conversions(template_of(e.text)) != error_conversions(template_of(english))) {
            std::fprintf(stderr, "mtbmake: message %d.%d must take the conversions of \"%.*s\"\n", e.number,
                         e.subnumber, static_cast<int>(template_of(english).size()), template_of(english).data());
            ok = false;
        }
    }
    if (!any_count && entries.size() != static_cast<std::size_t>(error_english_count())) {
        std::fprintf(stderr, "mtbmake: %zu messages given, %d expected\n", entries.size(), error_english_count());
        ok = false;
    }
    return ok;
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool write_file(const char* path, const std::vector<Entry>& entries) {
    std::string out;
    put32(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, 0);
    std::uint64_t offset = 8 + 16 * static_cast<std::uint64_t>(entries.size());
    for (const Entry& e : entries) {
        if (offset + e.text.size() > INT32_MAX) {
            std::fprintf(stderr, "mtbmake: the texts are too long for one file\n");
            return false;
        }
        put32(out, static_cast<std::uint32_t>(e.number));
        put32(out, static_cast<std::uint32_t>(e.subnumber));
        put32(out, static_cast<std::uint32_t>(e.text.size()));
        put32(out, static_cast<std::uint32_t>(offset));
        offset += e.text.size();
    }
    for (const Entry& e : entries) out += e.text;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "mtbmake: cannot create %s\n", path);
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "mtbmake: cannot write %s\n", path);
    return ok;
}

bool write_english(const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "mtbmake: cannot create %s\n", path);
        return false;
    }
    std::fputs("# Tolmar error messages: number.subnumber, one blank, the text.\n", f);
    for (int i = 0; i < error_english_count(); ++i) {
        int n, s;
        std::string_view text;
        error_english_row(i, &n, &s, &text);
        std::fprintf(f, "%d.%d %.*s\n", n, s, static_cast<int>(text.size()), text.data());
    }
    return std::fclose(f) == 0;
}

int usage() {
    std::fputs("usage: mtbmake SOURCE OUTPUT.mtb [--any-count] [--no-check]\n"
               "       mtbmake --english SOURCE\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> files;
    bool any_count = false, check = true, english = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--any-count") == 0) any_count = true;
        else if (std::strcmp(argv[i], "--no-check") == 0) check = false;
        else if (std::strcmp(argv[i], "--english") == 0) english = true;
        else if (argv[i][0] == '-' && argv[i][1] == '-') return usage();
        else files.push_back(argv[i]);
    }
    if (english) {
        if (files.size() != 1) return usage();
        return write_english(files[0]) ? 0 : 1;
    }
    if (files.size() != 2) return usage();
    std::vector<Entry> entries;
    if (!read_source(files[0], &entries)) return 1;
    if (!check_entries(entries, any_count, check)) return 1;
    return write_file(files[1], entries) ? 0 : 1;
}
