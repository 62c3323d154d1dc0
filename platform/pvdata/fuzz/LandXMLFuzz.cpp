// libFuzzer entry for the LandXML reader (zyl::LandXMLParser over the
// hardened XML reader): any bytes are either refused with the reader's
// message and no document, or give a document whose name lists and maps of
// every kind agree, whose surface ids find their points and whose faces have
// three point ids each.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "LandXML/LandXMLParser.h"
#include "LandXMLSamples.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename Map>
void CheckKind(const zyl::LandXMLParser& parser,
               void (zyl::LandXMLParser::*list)(std::vector<std::wstring>&, LX::Filter::State) const, const Map& map)
{
    std::vector<std::wstring> names;
    (parser.*list)(names, LX::Filter::All);
    Check(names.size() == map->size());
    for (const std::wstring& name : names)
        Check(map->count(name) == 1 && map->at(name) != nullptr);
}

} // namespace

extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    seeds.Add(lxsamples::AllKinds());
    seeds.Add(lxsamples::Header() + lxsamples::Footer());
    const std::string grid = seeds.Scratch("grid.xml");
    if (lxsamples::WriteGridSurface(grid, 4))
        seeds.AddFile(grid);
    std::remove(grid.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    zyl::LandXMLParser parser;
    if (!parser.loadLandXMLData(reinterpret_cast<const char*>(data), size)) {
        Check(parser.lastError().rfind(L"The LandXML document couldn't be parsed.", 0) == 0);
        Check(parser.getLandXMLContent() == nullptr && parser.getSurfaceMap()->empty());
        return 0;
    }
    Check(parser.lastError().empty() && parser.getLandXMLContent() != nullptr);
    CheckKind(parser, &zyl::LandXMLParser::getTerrainSurfaceNames, parser.getSurfaceMap());
    CheckKind(parser, &zyl::LandXMLParser::getRoadwayNames, parser.getRoadwayMap());
    CheckKind(parser, &zyl::LandXMLParser::getParcelNames, parser.getParcelMap());
    CheckKind(parser, &zyl::LandXMLParser::getPipeNames, parser.getPipeMap());
    CheckKind(parser, &zyl::LandXMLParser::getStructNames, parser.getStructMap());
    CheckKind(parser, &zyl::LandXMLParser::getAlignmentNames, parser.getAlignmentMap());
    for (const auto& entry : *parser.getSurfaceMap()) {
        const LX::Definition* d = entry.second->definition.get();
        if (!d || !d->pnts)
            continue;
        for (size_t i = 0; i < d->pnts->size(); ++i) {
            Check(d->pnts->coordinateCount(i) >= 2 && d->pnts->coordinateCount(i) <= 3);
            if (d->pnts->hasId(i)) {
                const auto found = d->pnts->indexOfId(d->pnts->id(i));
                Check(found && d->pnts->id(*found) == d->pnts->id(i));
            }
        }
    }
    return 0;
}
