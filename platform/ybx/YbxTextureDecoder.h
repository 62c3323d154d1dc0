#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ImageData.h"
#include "pvybx_export.h"

namespace ybx {

// Turns the bytes of a picture file (PNG and JPEG told by their signature,
// other formats by their extension) into 32-bit pixels for a texture: rows
// from the top, blue, green, red, alpha. Damaged bytes give false, never a
// partial picture. Stateless and re-entrant.
class PVYBX_EXPORT TextureDecoder {
public:
    // extension: lower case without the dot ("tga"); used when the
    // signature tells nothing.
    static bool Decode(const uint8_t* bytes, size_t count, const std::string& extension,
                       Grafo::Devices::ImageData& image);
};

} // namespace ybx
