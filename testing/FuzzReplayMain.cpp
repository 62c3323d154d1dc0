// Replays fuzz inputs through a libFuzzer entry point without libFuzzer: every
// file named on the command line, and every file inside a named folder, is
// handed to LLVMFuzzerTestOneInput once. The normal build runs the fuzz
// targets this way over the inputs kept in their fuzz/regressions/ folders; a
// crash, a sanitizer report or a failed check in the target fails the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzztext {
bool WriteSeedsIfAsked();
}

namespace {

int replay(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's length, so that an over-read is caught
    // the same way as under libFuzzer.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    static uint8_t none = 0;
    LLVMFuzzerTestOneInput(copy.empty() ? &none : copy.data(), copy.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (fuzztext::WriteSeedsIfAsked())
        return 0;
    int failures = 0, count = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::recursive_directory_iterator(arg))
                if (e.is_regular_file())
                    files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                failures += replay(f);
                ++count;
            }
        } else if (fs::exists(arg, ec)) {
            failures += replay(arg);
            ++count;
        }
        // A folder that does not exist yet holds no inputs.
    }
    std::printf("replayed %d input(s)\n", count);
    return failures == 0 ? 0 : 1;
}
