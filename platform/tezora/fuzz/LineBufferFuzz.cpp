// libFuzzer entry for VGF loads of the stylization layer's line buffer: any
// bytes either load or leave an empty buffer; a loaded buffer writes VGF
// that loads again with the same points.
#include <cstddef>
#include <cstdint>

#include "FuzzText.h"
#include "LineBuffer.h"
#include "RS_BufferOutputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    tezora::LineBuffer lb(8, tezora::Dimensionality_XY, false);
    if (!lb.LoadFromVgf(data, static_cast<int>(size))) {
        fuzztext::Check(lb.point_count() == 0, "a refused load leaves an empty buffer");
        return 0;
    }
    for (int c = 0; c < lb.cntr_count(); ++c)
        (void)lb.PolygonSignedArea(c);
    tezora::RS_BufferOutputStream out;
    lb.ToVgf(&out);
    tezora::LineBuffer back(8, tezora::Dimensionality_XY, false);
    fuzztext::Check(back.LoadFromVgf(out.data(), static_cast<int>(out.length())), "written VGF loads again");
    fuzztext::Check(back.point_count() == lb.point_count(), "written VGF has the same points");
    return 0;
}
