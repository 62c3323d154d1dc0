#pragma once

#include <cstdint>
#include <vector>

#include "AVertexBuffer.h"
#include "AutoPtr.h"
#include "VertexFormat.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class AVirtualDevice;

// Fills the vertices of stream 0 of a format field by field, without a
// device (any thread), and hands them over as a vertex buffer. A setter
// that names a field the format lacks, or a range past the vertex count,
// changes nothing and returns false.
class GRAFO_EXPORT VertexBufferBuilder {
public:
    VertexBufferBuilder(uint32_t count, const Objects::AutoPtr<VertexFormat>& format);
    VertexBufferBuilder(uint32_t count, uint32_t formatCode);

    // xyz triples.
    bool SetPositions(uint32_t start, uint32_t n, const float* xyz);
    bool SetNormals(uint32_t start, uint32_t n, const float* xyz);
    // 0xAARRGGBB values.
    bool SetColors(uint32_t start, uint32_t n, const uint32_t* argb);
    // uv pairs of texture coordinate set `set`.
    bool SetTexCoord2D(int set, uint32_t start, uint32_t n, const float* uv);
    // Any field: n elements of the field's size.
    bool SetField(int usage, int usageIndex, uint32_t start, uint32_t n, const void* data);

    uint32_t VertexCount() const { return m_count; }
    const Objects::AutoPtr<VertexFormat>& Format() const { return m_format; }

    // The buffer; the device, usage, access and state arguments are kept
    // for callers and not needed (GL objects come at the first draw).
    Objects::AutoPtr<AVertexBuffer> ToVertexBuffer(AVirtualDevice* device = nullptr, int usage = 0, int access = 0,
                                                   int state = 0) const;

private:
    uint32_t m_count;
    Objects::AutoPtr<VertexFormat> m_format;
    uint32_t m_stride;
    std::vector<uint8_t> m_bytes;
};

} // namespace Grafo::Devices
