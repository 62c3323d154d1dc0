// libFuzzer entry for WKB bytes: the codec's reader (WkbToVgf), the
// providers' reader of stored geometry (ISO WKB, GeoPackage and SpatiaLite
// blobs, through IsoWkbToVgf) and the geometry factory's decoder. Any bytes
// either convert or throw VgfError / VexaException*; what converts writes
// back and reads again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "GeometryFuzzSupport.h"
#include "Vgf.h"
#include "VgfError.h"
#include "VexaByteArray.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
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
        const int need = vexa::WkbToVgf(data, len, nullptr, 0);
        fuzztext::Check(need >= 0 && need <= 2 * len, "WkbToVgf needs at most twice the WKB length");
        std::vector<unsigned char> vgf(static_cast<size_t>(need) + 1);
        const int wrote = vexa::WkbToVgf(data, len, vgf.data(), need);
        fuzztext::Check(wrote == need, "WkbToVgf writes what it counted");
        const int back = vexa::VgfToWkb(vgf.data(), wrote, nullptr, 0);
        fuzztext::Check(back > 0, "written VGF reads back");
    });
    Guarded([&] {
        std::vector<unsigned char> vgf = vexa::IsoWkbToVgf(data, size);
        std::vector<unsigned char> iso = vexa::VgfToIsoWkb(vgf.data(), vgf.size());
        std::vector<unsigned char> again = vexa::IsoWkbToVgf(iso.data(), iso.size());
        fuzztext::Check(again == vgf, "stored WKB written back reads as the same VGF");
    });
    Guarded([&] {
        VexaVgfGeometryFactory* factory = VexaVgfGeometryFactory::GetInstance();
        VexaPtr<VexaIGeometry> g(factory->CreateGeometryFromWkb(data, len));
        if (!g)
            return;
        Guarded([&] { VexaPtr<VexaByteArray> wkb(factory->GetWkb(g.get())); });
        VexaPtr<VexaByteArray> vgf(factory->GetVgf(g.get()));
        const std::wstring text = g->GetText();
        (void)text;
    });
    return 0;
}

// Seeds: the WKB of geometry texts the tests use, from the factory's writer and the
// providers' ISO WKB writer.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    VexaVgfGeometryFactory* factory = VexaVgfGeometryFactory::GetInstance();
    for (const wchar_t* text : kSeedTexts) {
        try {
            VexaPtr<VexaIGeometry> g(factory->CreateGeometry(text));
            VexaPtr<VexaByteArray> bytes(factory->GetWkb(g.get()));
            seeds.Add(bytes->GetData(), static_cast<size_t>(bytes->GetCount()));
        } catch (VexaException* e) {
            e->Release();
        }
    }
    for (const wchar_t* text : kSeedTexts) {
        try {
            VexaPtr<VexaIGeometry> g(factory->CreateGeometry(text));
            VexaPtr<VexaByteArray> vgf(factory->GetVgf(g.get()));
            seeds.Add(vexa::VgfToIsoWkb(vgf->GetData(), static_cast<size_t>(vgf->GetCount())));
        } catch (VexaException* e) {
            e->Release();
        } catch (const vexa::VgfError&) {
        }
    }
}
