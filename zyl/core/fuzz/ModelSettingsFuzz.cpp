// libFuzzer entry for the model settings file (".pos" beside a 3D model):
// any bytes either load or are refused with version 0; settings that load
// save and load again the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "PosFile.h"

namespace {

std::wstring Widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    if (size > 65536)
        return 0;
    const std::wstring path = Widen(fuzztext::File(data, size, "model.pos"));
    zyl::PosFile settings;
    if (!zyl::PosFile::Load(path, settings)) {
        fuzztext::Check(settings.version == zyl::PosFile::VersionNone, "a refused file leaves version 0");
        return 0;
    }
    const std::wstring again = Widen(fuzztext::File(nullptr, 0, "again.pos"));
    fuzztext::Check(settings.save(again), "loaded settings save");
    zyl::PosFile back;
    fuzztext::Check(zyl::PosFile::Load(again, back), "saved settings load");
    fuzztext::Check(back.srs == settings.srs, "the code reads back");
    return 0;
}

// Seeds: settings with a code and an offset, from the writer, and a hand-written
// file with comments and LF line ends.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    zyl::PosFile settings;
    settings.srs = L"UTM84-32N";
    settings.offset = zyl::Vec<3, double>(512345.678, 5412345.25, 0);
    const std::string path = seeds.Scratch("model.pos");
    if (settings.save(std::wstring(path.begin(), path.end())))
        seeds.AddFile(path);
    seeds.Add(
        std::string("#VPV_ModelSettings_V1.0\n# comment\nSRS = XY-M # local\nOffset = 1e3, -2.5, 7\nUnknown = 1\n"));
}
