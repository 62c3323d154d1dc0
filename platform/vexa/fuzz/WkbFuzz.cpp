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
#include "Vgf.h"
#include "VgfError.h"
#include "VexaByteArray.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"

namespace {

template <class F>
void Guarded(F f)
{
    try {
        f();
    } catch (const vexa::VgfError&) {
    } catch (VexaException* e) {
        e->Release();
    }
}

} // namespace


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
