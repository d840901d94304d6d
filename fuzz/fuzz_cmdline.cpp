// The command line: the bytes, split at NUL bytes, are the switches and
// arguments, read by the start-up up to running an empty program (a word
// "P" names it). Every command line must end in a status, never a crash.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setup();
    static bool made = [] {
        fuzz::write_file("P", "");
        return true;
    }();
    (void)made;
    std::vector<std::string> words;
    std::string w;
    for (std::size_t i = 0; i < size && words.size() < 16; ++i) {
        if (data[i] == 0) {
            words.push_back(w);
            w.clear();
        } else {
            w += static_cast<char>(data[i]);
        }
    }
    if (!w.empty() && words.size() < 16) words.push_back(w);
    // the switches that write files (tokenising) write them into the working folder only
    for (std::string& word : words)
        if (word.find('/') != std::string::npos) word = "P";
    words.insert(words.begin(), "-r");  // safe mode whatever follows
    fuzz::run(words, 2000);
    return 0;
}
