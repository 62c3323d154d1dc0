#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ImageData.h"
#include "pvybx_export.h"

namespace ybx {

// Turns the bytes of a picture file (PNG and JPEG told by their signature,
// other formats by their extension) into 32-bit pixels for a texture: rows
// from the top, blue, green, red, alpha. The size comes from the header
// first: a picture beyond the picture budget (tezora::TzPictureBudget) is
// refused before anything is allocated, and the pixels are decoded straight
// into the image. Damaged bytes give false, never a partial picture.
// Stateless and re-entrant.
class PVYBX_EXPORT TextureDecoder {
public:
    // extension: lower case without the dot ("tga"); used when the
    // signature tells nothing. reason (when given) says why a picture is not
    // decoded, in words that follow its name and a colon.
    static bool Decode(const uint8_t* bytes, size_t count, const std::string& extension,
                       Grafo::Devices::ImageData& image, std::string* reason = nullptr);
};

} // namespace ybx
