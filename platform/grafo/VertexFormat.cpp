/*
 * Describes vertex layouts as a list of fields with byte offsets per stream. The constructor
 * expands a format code through AddField, which places fields using Stride.
 */
#include "VertexFormat.h"

#include <algorithm>

namespace Grafo::Devices {

int VertexField::Location() const
{
    switch (usage) {
    case USAGE_POSITION: return usageIndex == 0 ? 0 : -1;
    case USAGE_NORMAL: return usageIndex == 0 ? 1 : -1;
    case USAGE_COLOR: return usageIndex == 0 ? 2 : -1;
    // Set 12 lands on 15, so the fields share locations 0 to 15.
    case USAGE_TEXCOORD: return usageIndex >= 0 && usageIndex <= 12 ? 3 + usageIndex : -1;
    default: return -1;
    }
}

VertexFormat::VertexFormat(uint32_t code) : m_code(code)
{
    // The order of these tests fixes the offsets. Code 0x10409 gives position at 0, normal at 12,
    // colour at 24 and set 0 at 28, stride 36.
    if (code & VF_POSITION)
        AddField(DECLTYPE_FLOAT3, USAGE_POSITION, 0);
    if (code & VF_NORMAL)
        AddField(DECLTYPE_FLOAT3, USAGE_NORMAL, 0);
    if (code & VF_COLOR)
        AddField(DECLTYPE_D3DCOLOR, USAGE_COLOR, 0);
    for (int set = 0; set < 8; ++set)
        if (code & VF_TEXCOORD(set))
            AddField(DECLTYPE_FLOAT2, USAGE_TEXCOORD, set);
}

uint32_t VertexFormat::TypeSize(int type)
{
    switch (type) {
    case DECLTYPE_FLOAT1: return 4;
    case DECLTYPE_FLOAT2: return 8;
    case DECLTYPE_FLOAT3: return 12;
    case DECLTYPE_FLOAT4: return 16;
    default: return 4;
    }
}

void VertexFormat::AddField(int type, int usage, int usageIndex, int stream, int instanceCount, int offset)
{
    VertexField f;
    f.type = type;
    // Keeps the low byte: 0x0705 is stored as 5. The index is taken from usageIndex.
    f.usage = usage & 0xFF;
    f.usageIndex = usageIndex;
    f.stream = stream;
    f.instanceCount = instanceCount;
    f.size = TypeSize(type);
    // Read before the field is pushed, so Stride is the end of the earlier fields. m_code does not
    // change with added fields.
    f.offset = offset >= 0 ? uint32_t(offset) : Stride(stream);
    m_fields.push_back(f);
}

// The pointer goes into m_fields, so a later AddField can invalidate it.
const VertexField* VertexFormat::Find(int usage, int usageIndex) const
{
    for (const VertexField& f : m_fields)
        if (f.usage == (usage & 0xFF) && f.usageIndex == usageIndex)
            return &f;
    return nullptr;
}

bool VertexFormat::Contains(int usage) const
{
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [usage](const VertexField& f) { return f.usage == (usage & 0xFF); });
}

uint32_t VertexFormat::Stride(int stream) const
{
    // The furthest field end, not a sum, so explicit offsets may leave gaps; no padding is added.
    // A stream without fields gives 0.
    uint32_t end = 0;
    for (const VertexField& f : m_fields)
        if (f.stream == stream)
            end = std::max(end, f.offset + f.size);
    return end;
}

const Objects::Name* VertexFormat::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"VertexFormat");
    return name;
}

Objects::AObject* VertexFormat::GetInterface(const Objects::Name* name)
{
    return name == VertexFormat::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
