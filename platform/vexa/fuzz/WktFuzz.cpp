// libFuzzer entry for geometry text (the factory's reader of the text form):
// any text either gives a geometry or throws VexaException*. A geometry read
// prints a text that reads back into a geometry printing the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "GeometryFuzzSupport.h"
#include "VexaByteArray.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"
#include "VgfError.h"

using geometryfuzz::kSeedTexts;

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
