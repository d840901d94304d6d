// Replays inputs through a fuzz target without libFuzzer: every file named on
// the command line (or found in a folder named there) is passed once to
// LLVMFuzzerTestOneInput. The normal build uses it to keep the fuzz targets
// compiling and to run their corpora as regression tests.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    int count = 0;
    // (a target may change the working folder: the names are made absolute first)
    std::vector<std::filesystem::path> named;
    for (int i = 1; i < argc; ++i) named.push_back(std::filesystem::absolute(argv[i]));
    for (const std::filesystem::path& p : named) {
        if (std::filesystem::is_directory(p)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) { replay(f); ++count; }
        } else {
            replay(p);
            ++count;
        }
    }
    std::printf("%d inputs replayed\n", count);
    return 0;
}
