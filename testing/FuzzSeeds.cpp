// Compiled into every fuzz program: with PLENVIA_FUZZ_SEEDS set, the
// target's seeds are written there and the program exits (see FuzzSeeds.h).
#include "FuzzSeeds.h"

#include <cstdlib>
#include <filesystem>

namespace fuzztext {

// 0 when the program should run as usual.
bool WriteSeedsIfAsked()
{
    const char* folder = std::getenv("PLENVIA_FUZZ_SEEDS");
    if (!folder || !*folder)
        return false;
    std::filesystem::create_directories(folder);
    SeedWriter seeds(folder);
    if (PlenviaFuzzSeeds)
        PlenviaFuzzSeeds(seeds);
    // Scratch files of the writers are not seeds.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(".scratch-", 0) == 0)
            std::filesystem::remove_all(e.path());
    std::printf("%d seed(s) written to %s\n", seeds.Count(), folder);
    return true;
}

} // namespace fuzztext

#ifdef PLENVIA_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzztext::WriteSeedsIfAsked())
        std::exit(0);
    return 0;
}
#endif
