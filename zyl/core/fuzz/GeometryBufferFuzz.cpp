// libFuzzer entry for geometry loads of the core: VGF bytes into a
// GeometryBuffer (and its stylization-layer base, the LineBuffer), and the
// geometry value text into a buffer. What loads writes VGF and text again,
// and the written VGF loads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "GeometryBuffer.h"
#include "RS_BufferOutputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    if (size > (1u << 20))
        return 0;
    {
        zyl::GeometryBuffer g;
        if (g.LoadFromVgf(data, size)) {
            (void)g.ToWKT();
            tezora::RS_BufferOutputStream out;
            g.ToVgf(&out);
            zyl::GeometryBuffer back;
            fuzztext::Check(back.LoadFromVgf(out.data(), out.length()), "written VGF loads again");
            fuzztext::Check(back.point_count() == g.point_count(), "written VGF has the same points");
        }
    }
    if (size <= 65536) {
        const std::wstring text = fuzztext::Wide(data, size);
        std::shared_ptr<zyl::GeometryBuffer> g = zyl::GeometryBuffer::FromWKT(text);
        if (g)
            (void)g->ToWKT();
    }
    return 0;
}

// Seeds: geometry value texts (the VGF seeds come from the data access layer's
// target, see scripts/fuzz-seeds.sh).
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    for (const char* t : {"GeomFromText('POINT (1 2)')", "GeomFromText('LINESTRING Z (0 0 1, 1 1 2)')",
                          "GeomFromText('POLYGON ((0 0, 4 0, 4 4, 0 0), (1 1, 2 1, 2 2, 1 1))')",
                          "GeomFromText('MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))')"})
        seeds.Add(std::string(t));
}
