#pragma once

// Fixtures of the tile data tests: synthetic SFF tiles written with the
// project's own SFF writer, and small readers of the graphics buffers of a
// loaded mesh.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "DDSFileUtil.h"
#include "IImage.h"
#include "ImageUtil.h"
#include "ModelData.h"
#include "VertexFormat.h"
#include "bvh/bvh.h"
#include "bvh/simple_primitive_iterator.h"
#include "SFF2TileData.h"
#include "StringUtils.h"
#include "TileData.h"
#include "sff/sff_buff_is.h"
#include "sff/sff_output_stream.h"
#include "sff/sff_writer.h"

namespace tiletest {

inline std::wstring W(const std::string& s)
{
    return zyl::StringUtils::Utf8String2WString(s);
}
inline std::string N(const std::wstring& s)
{
    return zyl::StringUtils::WString2Utf8String(s);
}

// A tile read from bytes in memory; throws as the reader does.
inline std::shared_ptr<zyl::TileData> ReadBytes(const std::vector<unsigned char>& bytes)
{
    sff_buff_is in(bytes.data(), bytes.size());
    return zyl::SFF2TileData::ReadTileData(in, false);
}

struct MemorySink : sff_output_stream {
    std::vector<unsigned char> bytes;
    void write(const void* data, uint64_t length) override
    {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + length);
    }
};

inline void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A flat quad in the plane z: corners (x0, y0) .. (x0 + 1, y0 + 1), normals
// up, texture coordinates 0..1, two triangles.
struct Quad {
    std::vector<float> positions, normals, uv;
    std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
    Quad(float x0, float y0, float z = 0.f)
    {
        positions = {x0, y0, z, x0 + 1, y0, z, x0 + 1, y0 + 1, z, x0, y0 + 1, z};
        normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        uv = {0, 0, 1, 0, 1, 1, 0, 1};
    }
    void write(sff_writer& w, bool withTexCoords) const
    {
        w.begin_mesh(0);
        w.write_positions(positions.data(), 4);
        w.write_normals(normals.data(), 4);
        if (withTexCoords)
            w.write_texcoords(uv.data(), 4, 0);
        w.write_indices(indices.data(), 6);
        w.end_group();
    }
};

// The hierarchy over the quads as one merged mesh (vertices of each quad
// appended after the previous ones, indices shifted alike).
inline std::shared_ptr<vexa::bvh> HierarchyOver(const std::vector<Quad>& quads)
{
    std::vector<float> positions;
    std::vector<int32_t> triangles;
    for (const Quad& q : quads) {
        const int32_t base = int32_t(positions.size() / 3);
        positions.insert(positions.end(), q.positions.begin(), q.positions.end());
        for (uint32_t i : q.indices)
            triangles.push_back(base + int32_t(i));
    }
    vexa::simple_primitive_iterator it(positions.data(), 12, triangles.data(), int32_t(triangles.size() / 3));
    auto h = std::make_shared<vexa::bvh>();
    h->build(it);
    return h;
}

inline void WriteHierarchy(sff_writer& w, uint64_t index, const vexa::bvh& h)
{
    w.begin_object(index);
    w.write_bvh_nodes(h.nodes(), uint32_t(h.node_count()) * 32u);
    w.write_bvh_primitives(reinterpret_cast<const uint32_t*>(h.primitives()), uint32_t(h.primitive_count()));
    w.end_group();
}

// A w x h RGBA image, every pixel the colour (memory order r, g, b, a).
inline zyl::IImagePtr SolidImage(uint64_t w, uint64_t h, uint32_t rgbaInMemory,
                                 zyl::IImage::Format format = zyl::IImage::RGBA)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(w, h, format, 1);
    for (uint64_t y = 0; y < h; ++y)
        for (uint64_t x = 0; x < w; ++x)
            std::memcpy(image->lineData(y, 0) + x * 4, &rgbaInMemory, 4);
    return image;
}

inline std::vector<unsigned char> DdsBytes(const zyl::IImageConstPtr& image)
{
    std::vector<unsigned char> bytes;
    zyl::DDSFileUtil::SaveTextureToMemory(bytes, image);
    return bytes;
}

inline void SetColor(float* rgba, float r, float g, float b, float a)
{
    rgba[0] = r;
    rgba[1] = g;
    rgba[2] = b;
    rgba[3] = a;
}

// Object values of the tile's identities: class 5, features 100 to 103,
// one building part of feature 101.
constexpr uint64_t ClassID = 5;
constexpr uint64_t PartValue = 7;

// The synthetic tile of the tests:
//   feature 100: material A (no texture), quad at x 0
//   feature 101 / part 7: material B (embedded 16 x 16 opaque DDS, address
//     mode U 2), textured quad at x 2
//   feature 101: one placement of "trees/tree.sff" at (10, 20, 0), one of
//     the hide model
//   feature 102: material A again, quad at x 4
//   feature 103: only an empty mesh
//   spatial index: the hierarchy of A's merged mesh (quads at 0 and 4), then
//     B's (material A's ambient colour sorts it first).
// swapHierarchies writes them in the other order.
inline std::vector<unsigned char> SyntheticTile(bool compress = true, bool swapHierarchies = false)
{
    MemorySink sink;
    {
        sff_writer w(&sink, compress);
        const Quad q0(0, 0), q2(2, 0), q4(4, 0);
        float rgba[4];
        auto materialA = [&] {
            w.begin_material(0);
            SetColor(rgba, 0.1f, 0.f, 0.f, 1.f);
            w.write_ambient_color(rgba);
            SetColor(rgba, 1.f, 0.f, 0.f, 1.f);
            w.write_diffuse_color(rgba);
            w.end_group();
        };
        w.begin_model();
        w.begin_object(ClassID);

        w.begin_object(100);
        materialA();
        q0.write(w, false);
        w.end_group();

        w.begin_object(101);
        w.begin_object(PartValue);
        w.begin_material(0);
        SetColor(rgba, 0.5f, 0.5f, 0.5f, 1.f);
        w.write_ambient_color(rgba);
        w.begin_texture(0);
        const std::vector<unsigned char> dds = DdsBytes(SolidImage(16, 16, 0xFF204080u));
        w.write_texture_image(dds.data(), uint32_t(dds.size()));
        w.write_texture_address_mode_u(2);
        w.end_group();
        w.end_group();
        q2.write(w, true);
        w.end_group();
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
        w.write_instance(0, m, "trees/tree.sff", false);
        w.write_instance(0, m, "BUILTIN_HIDE_MODEL", false);
        w.end_group();

        w.begin_object(102);
        materialA();
        q4.write(w, false);
        w.end_group();

        w.begin_object(103);
        w.begin_mesh(0);
        w.end_group();
        w.end_group();

        w.end_group(); // class
        w.end_group(); // model

        const auto a = HierarchyOver({q0, q4});
        const auto b = HierarchyOver({q2});
        w.begin_spatial_index();
        WriteHierarchy(w, 0, swapHierarchies ? *b : *a);
        WriteHierarchy(w, 1, swapHierarchies ? *a : *b);
        w.end_group();
        w.finish();
    }
    return sink.bytes;
}

// The float triples of a mesh's positions, in vertex order.
inline std::vector<float> Positions(const zyl::ModelData& mesh)
{
    std::vector<float> out;
    if (!mesh.vertexBuffer)
        return out;
    auto& vb = *mesh.vertexBuffer;
    const auto* field = vb.Format()->Find(Grafo::Devices::USAGE_POSITION);
    const auto* bytes = static_cast<const unsigned char*>(vb.Lock(0, 0, Grafo::Devices::LOCK_READONLY));
    for (uint32_t v = 0; v < vb.VertexCount(); ++v) {
        float p[3];
        std::memcpy(p, bytes + size_t(v) * vb.Stride() + field->offset, 12);
        out.insert(out.end(), p, p + 3);
    }
    vb.Unlock();
    return out;
}

inline std::vector<uint32_t> Indices(const zyl::ModelData& mesh)
{
    std::vector<uint32_t> out;
    if (!mesh.indexBuffer)
        return out;
    for (uint32_t i = 0; i < mesh.indexBuffer->IndexCount(); ++i)
        out.push_back(mesh.indexBuffer->Index(i));
    return out;
}

} // namespace tiletest
