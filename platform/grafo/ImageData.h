#pragma once

#include <cstdint>
#include <vector>

#include "Formats.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Pixels of a texture in main memory: faces (1, or 6 for a cube in the order
// +x, -x, +y, -y, +z, -z), each with its mip levels, level 0 first, all in
// one block as a DDS file has them. Rows are top first; bytes per format as
// Formats.h lists them.
struct GRAFO_EXPORT ImageData {
    uint32_t width = 0;
    uint32_t height = 0;
    _EFormat format = FORMAT_UNKNOWN;
    uint32_t mipLevels = 1;
    uint32_t faces = 1;
    std::vector<uint8_t> bytes;

    uint64_t FaceBytes() const;
    uint64_t LevelOffset(uint32_t face, uint32_t level) const;
    uint64_t ExpectedBytes() const { return FaceBytes() * faces; }
    // Sizes, format, faces and byte count agree.
    bool IsValid() const;
};

} // namespace Grafo::Devices
