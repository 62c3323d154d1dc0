// libFuzzer entry for geometry text (the factory's reader of the text form):
// any text either gives a geometry or throws VexaException*. A geometry read
// prints a text that reads back into a geometry printing the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "VexaByteArray.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"
#include "VgfError.h"


namespace {

const wchar_t* const kSeedTexts[] = {
        L"POINT (1 2)", L"POINT Z (1 2 3)", L"POINT EMPTY", L"LINESTRING (0 0, 1.5 -2.25, 1e+100 3)", L"LINESTRING EMPTY",
        L"POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 2 1, 2 2, 1 1))", L"POLYGON Z ((0 0 1, 1 0 1, 1 1 1, 0 0 1))",
        L"MULTIPOINT (1 2, 3 4)", L"MULTIPOINT Z ((1 2 3), (4 5 6))", L"MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))",
        L"MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))",
        L"GEOMETRYCOLLECTION (POINT Z (1 2 3), LINESTRING (0 0, 1 1), GEOMETRYCOLLECTION EMPTY)",
        L"CURVESTRING (0 0 (CIRCULARARCSEGMENT (1 1, 2 0), LINESTRINGSEGMENT (3 0, 4 1)))",
        L"CURVEPOLYGON ZM ((0 0 1 2 (CIRCULARARCSEGMENT (1 1 1 2, 2 0 1 2), LINESTRINGSEGMENT (0 0 1 2))))",
        L"MULTICURVESTRING ((0 0 (LINESTRINGSEGMENT (1 1))), (5 5 (CIRCULARARCSEGMENT (6 6, 7 5))))",
        L"MULTICURVEPOLYGON (((0 0 (CIRCULARARCSEGMENT (2 2, 4 0), LINESTRINGSEGMENT (0 0)))))"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const std::wstring text = fuzztext::Wide(data, size);
    VexaVgfGeometryFactory* factory = VexaVgfGeometryFactory::GetInstance();
    try {
        VexaPtr<VexaIGeometry> g(factory->CreateGeometry(text.c_str()));
        if (!g)
            return 0;
        const std::wstring printed = g->GetText();
        VexaPtr<VexaIGeometry> back(factory->CreateGeometry(printed.c_str()));
        fuzztext::Check(back && back->GetText() == printed, "printed geometry text reads back the same");
        VexaPtr<VexaByteArray> vgf(factory->GetVgf(g.get()));
    } catch (VexaException* e) {
        e->Release();
    } catch (const vexa::VgfError&) {
    }
    return 0;
}

// Seeds: geometry texts the tests use.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    for (const wchar_t* text : kSeedTexts) {
        const std::wstring w(text);
        seeds.Add(std::string(w.begin(), w.end()));
    }
}
