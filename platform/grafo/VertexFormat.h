#pragma once

#include <cstdint>
#include <vector>

#include "AObject.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Field types and usages by Direct3D's vertex declaration numbers.
enum EDeclType : int {
    DECLTYPE_FLOAT1 = 0,
    DECLTYPE_FLOAT2 = 1,
    DECLTYPE_FLOAT3 = 2,
    DECLTYPE_FLOAT4 = 3,
    DECLTYPE_D3DCOLOR = 4,
    DECLTYPE_UBYTE4 = 5,
};
enum EDeclUsage : int { USAGE_POSITION = 0, USAGE_NORMAL = 3, USAGE_TEXCOORD = 5, USAGE_COLOR = 10 };

// Format code bits: positions, normals, colours, texture coordinate set i.
enum EVertexFormatBits : uint32_t {
    VF_POSITION = 0x1,
    VF_NORMAL = 0x8,
    VF_COLOR = 0x400,
    VF_TEXCOORD0 = 0x10000,
};
inline constexpr uint32_t VF_TEXCOORD(int set)
{
    return VF_TEXCOORD0 << set;
}

struct GRAFO_EXPORT VertexField {
    int type = DECLTYPE_FLOAT3;
    int usage = USAGE_POSITION;
    int usageIndex = 0;
    int stream = 0;
    int instanceCount = 0; // 0 per vertex; n advances once per n instances
    uint32_t offset = 0;   // bytes from the start of the vertex in its stream
    uint32_t size = 12;    // bytes

    // The shader input location the field feeds: position 0, normal 1,
    // colour 2, texture coordinate set i at 3 + i (sets 0 to 12); -1 for
    // anything else.
    int Location() const;
};

// The layout of a vertex. A code gives the standard layout: float3 position,
// float3 normal, D3DCOLOR colour (0xAARRGGBB), then float2 per texture
// coordinate set, in this order in stream 0; AddField appends more fields.
//
// In shaders, a D3DCOLOR colour arrives as vec4 (r, g, b, a) in 0 to 1; a
// D3DCOLOR field of any other usage (the object ID field) arrives unchanged
// as one uint.
class GRAFO_EXPORT VertexFormat : public Objects::AObject {
public:
    explicit VertexFormat(uint32_t code = VF_POSITION);

    uint32_t Code() const { return m_code; }
    // Appends a field; offset -1 places it after the stream's last field.
    // The usage may carry its index in bits 8 to 15 (0x0705: set 7).
    void AddField(int type, int usage, int usageIndex, int stream = 0, int instanceCount = 0, int offset = -1);

    const std::vector<VertexField>& Fields() const { return m_fields; }
    const VertexField* Find(int usage, int usageIndex = 0) const;
    bool Contains(int usage) const;
    uint32_t Stride(int stream = 0) const;

    static uint32_t TypeSize(int type);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new VertexFormat(*this); }

private:
    uint32_t m_code;
    std::vector<VertexField> m_fields;
};

} // namespace Grafo::Devices
