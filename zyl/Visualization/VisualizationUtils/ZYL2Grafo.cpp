/*
 * Converts values between the program's types and the graphics layer's, from matrices, boxes and
 * colours up to whole meshes. Every function works from its arguments alone and keeps nothing
 * between calls. The conversions to the layer's boxes share one validity test, so an inverted axis
 * or a NaN bound gives the empty box. The mesh conversion depends on its order: the channels
 * present decide the vertex format, a builder made for that format takes the data channel by
 * channel, the finished buffer then receives the ids, and indices are added last if the mesh has
 * them.
 */
#include "ZYL2Grafo.h"

#include <cmath>
#include <limits>
#include <vector>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "IndexBufferBuilder.h"
#include "Log.h"
#include "ObjectInfoManager.h"
#include "SimpleMesh.h"
#include "TriangleMesh.h"
#include "VertexBufferBuilder.h"
#include "VertexFormat.h"

namespace zyl {

namespace {

constexpr float kInv255 = 0.003921569f;
constexpr int kTriangleList = 4;

// An axis of zero thickness counts as valid, so flat boxes and single points survive the
// conversion.
bool ValidAxis(double lo, double hi)
{
    return hi >= lo;
} // false for NaN

unsigned char ClampByte(float v)
{
    const float scaled = v * 255.f;
    if (!(scaled > 0.f)) // negative and NaN
        return 0;
    // The upper bound is tested before the cast because converting a float that does not fit an
    // unsigned char is undefined behaviour. An input of 1.5 scales to 382.5 and returns 255 here.
    if (scaled >= 255.f)
        return 255;
    // Truncates rather than rounds: 0.5 scales to 127.5 and becomes 127.
    return static_cast<unsigned char>(scaled);
}

} // namespace

void ZYL2Grafo::DoubleToFloatMatrix4(const Mat<4, double>& in, Grafo::mat4<float>& out)
{
    float* d = out.Data();
    // Walks row by row through the flat target array, so element m[1][2] lands in slot 6.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            d[r * 4 + c] = float(in.m[r][c]);
}

Grafo::Objects::SBox3 ZYL2Grafo::ToSBox3(const BBox<3, float>& box)
{
    // One bad axis empties the whole box: a z range from 5 to 4 discards good x and y ranges too.
    for (int i = 0; i < 3; ++i)
        if (!ValidAxis(box.min[i], box.max[i]))
            return Grafo::Objects::SBox3();
    return Grafo::Objects::SBox3({box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z});
}

Grafo::Objects::SBox3 ZYL2Grafo::Region2BBox(const BBox<2, double>& region, float zMin, float zMax)
{
    // The test runs on the doubles. Rounding to float keeps the order of two numbers, so a region
    // that passes here is still ordered after the casts below.
    if (!ValidAxis(region.min.x, region.max.x) || !ValidAxis(region.min.y, region.max.y))
        return Grafo::Objects::SBox3();
    return Grafo::Objects::SBox3({float(region.min.x), float(region.min.y), zMin},
                                 {float(region.max.x), float(region.max.y), zMax});
}

BBox<3, float> ZYL2Grafo::ToBBox3f(const Grafo::Objects::SBox3& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The inverted infinite box fails ValidAxis(), so passing the result back through ToSBox3()
    // gives the empty box again.
    if (box.IsEmpty())
        return BBox<3, float>(Vec<3, float>(inf, inf, inf), Vec<3, float>(-inf, -inf, -inf));
    // Taking the smaller and larger value on each axis puts swapped corners in order: x from 3 to
    // 1 comes out as 1 to 3.
    return BBox<3, float>(
        Vec<3, float>(std::min(box.min.x, box.max.x), std::min(box.min.y, box.max.y), std::min(box.min.z, box.max.z)),
        Vec<3, float>(std::max(box.min.x, box.max.x), std::max(box.min.y, box.max.y), std::max(box.min.z, box.max.z)));
}

Grafo::vec3<float> ZYL2Grafo::Color4ToFloat3(const Vec<4, unsigned char>& c)
{
    // The fourth byte is dropped here; Color4ToFloat4 is the variant that keeps it.
    return Grafo::vec3<float>(c.x * kInv255, c.y * kInv255, c.z * kInv255);
}

Grafo::vec4<float> ZYL2Grafo::Color4ToFloat4(const Vec<4, unsigned char>& c)
{
    return Grafo::vec4<float>(c.x * kInv255, c.y * kInv255, c.z * kInv255, c.w * kInv255);
}

Color4B ZYL2Grafo::Float4ToColor4B(const Grafo::vec4<float>& c)
{
    return Color4B(ClampByte(c.x), ClampByte(c.y), ClampByte(c.z), ClampByte(c.w));
}

Grafo::Devices::_ETextureAddress ZYL2Grafo::ConvertTamToGrafo(EffectDefinition::TextureAddressMode mode)
{
    // Tested as an int because an enum variable can hold a number that names no mode. A value of 5
    // or -1 falls through to the warning.
    const int m = int(mode);
    if (m >= 0 && m <= 4)
        return Grafo::Devices::_ETextureAddress(m + 1);
    ZYL_LOG_WARN(L"Invalid texture address mode. Using Wrap.");
    return Grafo::Devices::ADDRESS_WRAP;
}

EffectDefinition::TextureAddressMode ZYL2Grafo::ConverTamToZyl(Grafo::Devices::_ETextureAddress mode)
{
    // The inverse of ConvertTamToGrafo, shifted down by one, so a valid mode comes back unchanged
    // from a round trip.
    const int m = int(mode);
    if (m >= 1 && m <= 5)
        return EffectDefinition::TextureAddressMode(m - 1);
    ZYL_LOG_WARN(L"Invalid texture address mode. Using Wrap.");
    return EffectDefinition::Wrap;
}

Grafo::Objects::AutoPtr<Grafo::Devices::ASamplerState>
ZYL2Grafo::CreateSamplerState(const EffectDefinition::TextureSampler& sampler)
{
    Grafo::Objects::AutoPtr<Grafo::Devices::ASamplerState> s(new Grafo::Devices::ASamplerState);
    // An anisotropy of 0 or less selects trilinear filtering.
    s->SetFilter(sampler.maxAnisotropy > 0 ? Grafo::Devices::FILTER_ANISOTROPIC : Grafo::Devices::FILTER_TRILINEAR);
    s->SetMaxAnisotropy(sampler.maxAnisotropy);
    s->SetAddressU(ConvertTamToGrafo(sampler.addressModeU));
    s->SetAddressV(ConvertTamToGrafo(sampler.addressModeV));
    // W is fixed to wrap; just the U and V modes are taken from the sampler description.
    s->SetAddressW(Grafo::Devices::ADDRESS_WRAP);
    const Color4B& b = sampler.borderColor;
    s->SetBorderColor(Grafo::vec4<float>(b.r / 255.0f, b.g / 255.0f, b.b / 255.0f, b.a / 255.0f));
    return s;
}

Grafo::Objects::AutoPtr<Grafo::Devices::SimpleMesh>
ZYL2Grafo::ZylMesh2GrafoMesh(const TriangleMesh& mesh, Grafo::Devices::AVirtualDevice* device, bool addIDField,
                             const std::shared_ptr<HighlightingManager>&, unsigned int idWidth, bool idFlag)
{
    using namespace Grafo::Devices;
    const uint64_t count = mesh.positions.size();
    if (count == 0)
        return {};
    const uint32_t n = uint32_t(count);

    // Every non-empty channel adds its field to the vertex layout. The layout has to be complete
    // before the builder is created from it.
    uint32_t code = VF_POSITION;
    if (mesh.normals.size() > 0)
        code |= VF_NORMAL;
    if (mesh.colors.size() > 0)
        code |= VF_COLOR;
    for (int i = 0; i < TriangleMesh::TexChannels; ++i)
        if (mesh.texCoords[i].size() > 0)
            code |= VF_TEXCOORD(i);
    Grafo::Objects::AutoPtr<VertexFormat> format(new VertexFormat(code));

    // Ids are written when the mesh has some and idWidth is not 0. With addIDField alone the field
    // is reserved in the layout, but SetIDColors is not called.
    const bool fillIDs = mesh.ids.size() > 0 && idWidth != 0;
    if (fillIDs || addIDField)
        ObjectInfoManager::AddVertexIDField(*format);

    VertexBufferBuilder builder(n, format);
    Grafo::Objects::SBox3 box;
    {
        std::vector<float> positions(size_t(n) * 3);
        for (uint32_t i = 0; i < n; ++i) {
            const Vec<3, double>& p = mesh.positions[i];
            positions[size_t(i) * 3] = float(p.x);
            positions[size_t(i) * 3 + 1] = float(p.y);
            positions[size_t(i) * 3 + 2] = float(p.z);
            // The box grows from the rounded floats, not the doubles, so it encloses the positions
            // exactly as they are handed to the builder.
            box.IncludePoint({positions[size_t(i) * 3], positions[size_t(i) * 3 + 1], positions[size_t(i) * 3 + 2]});
        }
        builder.SetPositions(0, n, positions.data());
    }
    // A channel shorter than the vertex count is a malformed mesh: only the
    // channels that cover every vertex are read, so nothing is read past
    // their ends.
    if (mesh.normals.size() >= count) {
        std::vector<float> normals(size_t(n) * 3);
        for (uint32_t i = 0; i < n; ++i) {
            normals[size_t(i) * 3] = mesh.normals[i].x;
            normals[size_t(i) * 3 + 1] = mesh.normals[i].y;
            normals[size_t(i) * 3 + 2] = mesh.normals[i].z;
        }
        builder.SetNormals(0, n, normals.data());
    }
    if (mesh.colors.size() >= count) {
        std::vector<uint32_t> colours(n);
        for (uint32_t i = 0; i < n; ++i) {
            const Color4B& c = mesh.colors[i];
            // Packs alpha, red, green and blue from the top byte down: a 255, r 1, g 2, b 3 gives
            // 0xFF010203. The casts come before the shifts because a byte would be promoted to
            // signed int, where 255 << 24 does not fit.
            colours[i] = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
        }
        builder.SetColors(0, n, colours.data());
    }
    // Channels are judged one by one, so a missing or short channel 0 does not keep channel 1 out.
    for (int ch = 0; ch < TriangleMesh::TexChannels; ++ch) {
        if (mesh.texCoords[ch].size() < count)
            continue;
        std::vector<float> uv(size_t(n) * 2);
        for (uint32_t i = 0; i < n; ++i) {
            uv[size_t(i) * 2] = float(mesh.texCoords[ch][i].x);
            uv[size_t(i) * 2 + 1] = float(mesh.texCoords[ch][i].y);
        }
        builder.SetTexCoord2D(ch, 0, n, uv.data());
    }
    Grafo::Objects::AutoPtr<AVertexBuffer> vertices = builder.ToVertexBuffer(nullptr, 0, 3, 2);
    // This test has to precede SetIDColors, which is handed the dereferenced buffer.
    if (!vertices)
        return {};
    if (fillIDs)
        ObjectInfoManager::SetIDColors(*vertices, mesh.ids, idWidth, idFlag);

    // Stays null for a mesh without indices; SimpleMesh is then made from the vertices and the box
    // alone.
    Grafo::Objects::AutoPtr<AIndexBuffer> indices;
    const uint64_t indexCount = mesh.indices.size();
    if (indexCount > 0) {
        IndexBufferBuilder ib{uint32_t(indexCount)};
        ib.SetIndices(0, 0, uint32_t(indexCount), mesh.indices.data(), 0);
        // The index width follows the vertex count, not the number of indices, because the index
        // values are what must fit: 32767 vertices give true here and 32768 give false.
        indices = ib.ToIndexBuffer(device, count <= 0x7FFF, 0, 3, 2);
    }
    return Grafo::Objects::AutoPtr<SimpleMesh>(new SimpleMesh(kTriangleList, vertices, indices, box));
}

} // namespace zyl
