#pragma once

#include "TzDisposable.h"

namespace tezora {

class TzByteReader;
class TzGeometry;

// Reads engine geometries from VGF bytes and writes them back as VGF.
class TEZORA_EXPORT TzVgfReaderWriter : public TzDisposable {
public:
    TzVgfReaderWriter() = default;

    // A new geometry from the reader's bytes (read from its position to the
    // end). Null when the reader is null or not of type TzMimeType::Vgf;
    // malformed bytes or a geometry GEOS refuses throw a TzException*.
    TzGeometry* Read(TzByteReader* reader);
    // A new reader of type TzMimeType::Vgf over the geometry's VGF bytes; null
    // for a null geometry.
    TzByteReader* Write(TzGeometry* geometry);

private:
    ~TzVgfReaderWriter() override;
};

} // namespace tezora
