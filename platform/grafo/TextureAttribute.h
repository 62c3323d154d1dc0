#pragma once

#include <cstdint>

#include "Formats.h"

namespace Grafo::Devices {

// The description of a texture to make. mipLevels 0 means a full chain.
struct TextureAttribute {
    uint32_t width = 0;
    uint32_t height = 0;
    _EFormat format = FORMAT_RGBA8;
    uint32_t mipLevels = 1;
    bool cube = false;
    // Usage and access flags of the callers, kept for them; the layer keeps
    // every texture writable through Map.
    int usage = 0;
    int access = 0;

    TextureAttribute() = default;
    TextureAttribute(uint32_t w, uint32_t h, _EFormat f, uint32_t mips = 1, bool isCube = false)
        : width(w)
        , height(h)
        , format(f)
        , mipLevels(mips)
        , cube(isCube)
    {
    }
};

} // namespace Grafo::Devices
