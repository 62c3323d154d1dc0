// libFuzzer entry for the atlas info file in its three archive kinds (the
// first byte picks XML, text or binary; the rest is the file): any bytes
// either load or give an empty pointer; what loads saves in the same kind
// and loads again with the same entries.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "AtlasInfo.h"
#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"

namespace {

std::wstring Widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

bool Same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool Same(const zyl::AtlasInfo& a, const zyl::AtlasInfo& b)
{
    if (a.texName2TextureReplacement.size() != b.texName2TextureReplacement.size())
        return false;
    auto j = b.texName2TextureReplacement.begin();
    for (const auto& [name, r] : a.texName2TextureReplacement) {
        const auto& s = j->second;
        if (name != j->first || r.atlasFile != s.atlasFile || !Same(r.texCoordScale.x, s.texCoordScale.x) ||
            !Same(r.texCoordScale.y, s.texCoordScale.y) || !Same(r.texCoordOffset.x, s.texCoordOffset.x) ||
            !Same(r.texCoordOffset.y, s.texCoordOffset.y))
            return false;
        ++j;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    if (size == 0 || size > (1u << 18))
        return 0;
    static const char* const names[3] = {"atlasInfo.xml", "atlasInfo.txt", "atlasInfo.bin"};
    const char* name = names[data[0] % 3];
    const std::wstring path = Widen(fuzztext::File(data + 1, size - 1, name));
    std::shared_ptr<zyl::AtlasInfo> info = zyl::AtlasInfo::LoadAtlasInfo(path);
    if (!info)
        return 0;
    const std::wstring again = Widen(fuzztext::File(nullptr, 0, std::string("again-") + name));
    fuzztext::Check(zyl::AtlasInfo::SaveAtlasInfo(*info, again), "a loaded atlas info saves");
    std::shared_ptr<zyl::AtlasInfo> back = zyl::AtlasInfo::LoadAtlasInfo(again);
    fuzztext::Check(back != nullptr, "a saved atlas info loads");
    fuzztext::Check(Same(*info, *back), "a saved atlas info loads with the same entries");
    return 0;
}

// Seeds: a file with two entries (one in an atlas, one not) in each archive
// kind, from the writer.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    zyl::AtlasInfo info;
    zyl::AtlasInfo::TextureReplacement r;
    r.atlasFile = L"__atlasImage__0.dds";
    r.texCoordScale = zyl::Vec<2, float>(0.5f, 0.25f);
    r.texCoordOffset = zyl::Vec<2, float>(0.5f, 0.0f);
    info.texName2TextureReplacement[L"wall.jpg"] = r;
    info.texName2TextureReplacement[L"roof \u00e9.png"] = zyl::AtlasInfo::TextureReplacement();
    static const char* const names[3] = {"atlasInfo.xml", "atlasInfo.txt", "atlasInfo.bin"};
    for (int kind = 0; kind < 3; ++kind) {
        const std::string path = seeds.Scratch(names[kind]);
        if (!zyl::AtlasInfo::SaveAtlasInfo(info, Widen(path)))
            continue;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        seeds.Add(std::string(1, static_cast<char>(kind)) + bytes);
    }
}
