#pragma once

#include <cstdint>
#include <vector>

#include "AIndexBuffer.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class AVirtualDevice;

// Collects indices without a device and hands them over as an index buffer
// of 16- or 32-bit indices.
class GRAFO_EXPORT IndexBufferBuilder {
public:
    explicit IndexBufferBuilder(uint32_t count);

    // Writes n indices from position start, each plus baseVertex. False (and
    // nothing written) for a range past the count or a result below 0.
    bool SetIndices(int stream, uint32_t start, uint32_t n, const uint32_t* indices, int64_t baseVertex = 0);
    uint32_t IndexCount() const { return uint32_t(m_indices.size()); }

    // Null with a warning when shortIndices is asked for and an index does
    // not fit in 16 bits.
    Objects::AutoPtr<AIndexBuffer> ToIndexBuffer(AVirtualDevice* device, bool shortIndices, int usage = 0,
                                                 int access = 0, int state = 0) const;

private:
    std::vector<uint32_t> m_indices;
};

} // namespace Grafo::Devices
