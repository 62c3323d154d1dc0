// libFuzzer entry for VGF bytes: the codec (to WKB and ISO WKB, skip, box)
// and the geometry factory's decoder. Any bytes either convert or throw
// VgfError / VexaException*; nothing is read outside the input. A geometry
// the factory decodes writes its VGF, WKB and text again, and the text
// parses back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "GeometryFuzzSupport.h"
#include "Vgf.h"
#include "VgfError.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
#include "VexaByteArray.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"

using geometryfuzz::Guarded;
using geometryfuzz::kSeedTexts;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const int len = static_cast<int>(size);
    Guarded([&] {
        const int need = vexa::VgfToWkb(data, len, nullptr, 0);
        fuzztext::Check(need >= 0 && need <= len + 1, "VgfToWkb counts at most the VGF length and one byte");
        std::vector<unsigned char> wkb(static_cast<size_t>(need) + 1);
        const int wrote = vexa::VgfToWkb(data, len, wkb.data(), need);
        fuzztext::Check(wrote == need, "VgfToWkb writes what it counted");
        // The WKB it wrote reads back.
        const int back = vexa::WkbToVgf(wkb.data(), wrote, nullptr, 0);
        fuzztext::Check(back > 0, "written WKB reads back");
    });
    Guarded([&] {
        std::vector<unsigned char> iso = vexa::VgfToIsoWkb(data, size);
        std::vector<unsigned char> again = vexa::IsoWkbToVgf(iso.data(), iso.size());
        (void)again;
    });
    Guarded([&] {
        const unsigned char* pos = data;
        vexa::VgfSkip(pos, data + size);
        fuzztext::Check(pos >= data && pos <= data + size, "VgfSkip stays inside the bytes");
    });
    Guarded([&] {
        double box[4];
        vexa::VgfBBox(data, len, box);
    });
    Guarded([&] {
        VexaVgfGeometryFactory* factory = VexaVgfGeometryFactory::GetInstance();
        VexaPtr<VexaIGeometry> g(factory->CreateGeometryFromVgf(data, len));
        if (!g)
            return;
        VexaPtr<VexaByteArray> vgf(factory->GetVgf(g.get()));
        Guarded([&] { VexaPtr<VexaByteArray> wkb(factory->GetWkb(g.get())); });
        const std::wstring text = g->GetText();
        VexaPtr<VexaIGeometry> parsed(factory->CreateGeometry(text.c_str()));
    });
    return 0;
}

// Seeds: the VGF of geometry texts the tests use, from the factory's writer.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    VexaVgfGeometryFactory* factory = VexaVgfGeometryFactory::GetInstance();
    for (const wchar_t* text : kSeedTexts) {
        try {
            VexaPtr<VexaIGeometry> g(factory->CreateGeometry(text));
            VexaPtr<VexaByteArray> bytes(factory->GetVgf(g.get()));
            seeds.Add(bytes->GetData(), static_cast<size_t>(bytes->GetCount()));
        } catch (VexaException* e) {
            e->Release();
        }
    }
}
