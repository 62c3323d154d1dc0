/*
 * Assembles interleaved vertex data in a zeroed byte array. The typed setters all end in SetField,
 * which looks up the field in the format and scatters packed input over the vertices.
 */
#include "VertexBufferBuilder.h"

#include <cstring>

namespace Grafo::Devices {

// The stride and the array are sized once, so the format needs its fields before this. Members
// initialise in declaration order, each using the one before. A null format means positions alone,
// 12 bytes per vertex.
VertexBufferBuilder::VertexBufferBuilder(uint32_t count, const Objects::AutoPtr<VertexFormat>& format)
    : m_count(count)
    , m_format(format ? format : Objects::AutoPtr<VertexFormat>(new VertexFormat(VF_POSITION)))
    , m_stride(m_format->Stride(0))
    , m_bytes(size_t(count) * m_stride, 0)
{
}

VertexBufferBuilder::VertexBufferBuilder(uint32_t count, uint32_t formatCode)
    : VertexBufferBuilder(count, Objects::AutoPtr<VertexFormat>(new VertexFormat(formatCode)))
{
}

bool VertexBufferBuilder::SetField(int usage, int usageIndex, uint32_t start, uint32_t n, const void* data)
{
    const VertexField* f = m_format->Find(usage, usageIndex);
    // Subtracting avoids overflow in start + n, and is valid because start is checked first. With
    // 10 vertices, start 8 and n 3 fail as 3 > 2.
    if (!f || f->stream != 0 || !data || start > m_count || n > m_count - start)
        return false;
    const uint8_t* from = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < n; ++i)
        std::memcpy(m_bytes.data() + size_t(start + i) * m_stride + f->offset, from + size_t(i) * f->size, f->size);
    return true;
}

bool VertexBufferBuilder::SetPositions(uint32_t start, uint32_t n, const float* xyz)
{
    return SetField(USAGE_POSITION, 0, start, n, xyz);
}

bool VertexBufferBuilder::SetNormals(uint32_t start, uint32_t n, const float* xyz)
{
    return SetField(USAGE_NORMAL, 0, start, n, xyz);
}

bool VertexBufferBuilder::SetColors(uint32_t start, uint32_t n, const uint32_t* argb)
{
    return SetField(USAGE_COLOR, 0, start, n, argb);
}

bool VertexBufferBuilder::SetTexCoord2D(int set, uint32_t start, uint32_t n, const float* uv)
{
    const VertexField* f = m_format->Find(USAGE_TEXCOORD, set);
    // SetField copies the field's full size, so a float4 set would read 16 bytes per vertex from
    // 8-byte pairs.
    if (!f || f->type != DECLTYPE_FLOAT2)
        return false;
    return SetField(USAGE_TEXCOORD, set, start, n, uv);
}

Objects::AutoPtr<AVertexBuffer> VertexBufferBuilder::ToVertexBuffer(AVirtualDevice*, int, int, int) const
{
    return AVertexBuffer::Create(m_format, m_count, m_bytes.data(), 0);
}

} // namespace Grafo::Devices
