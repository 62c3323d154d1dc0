// libFuzzer entry for the GEOS reader of VGF bytes: any bytes either give an
// engine geometry or throw TzException*; a geometry read writes VGF that
// reads again.
#include <cstddef>
#include <cstdint>

#include "FuzzText.h"
#include "TzByteReader.h"
#include "TzDisposable.h"
#include "TzException.h"
#include "TzGeometry.h"
#include "TzMimeType.h"
#include "TzVgfReaderWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    tezora::Ptr<tezora::TzVgfReaderWriter> rw(new tezora::TzVgfReaderWriter());
    tezora::Ptr<tezora::TzByteReader> in(tezora::TzByteReader::Create(data, size, tezora::TzMimeType::Vgf));
    try {
        tezora::Ptr<tezora::TzGeometry> g(rw->Read(in.p()));
        if (!g)
            return 0;
        (void)g->IsEmpty();
        (void)g->ToAwkt();
        tezora::Ptr<tezora::TzByteReader> written(rw->Write(g.p()));
        tezora::Ptr<tezora::TzGeometry> back(rw->Read(written.p()));
        fuzztext::Check(back.p() != nullptr, "written VGF reads again");
    } catch (tezora::TzException* e) {
        e->Release();
    }
    return 0;
}
