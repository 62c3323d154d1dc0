/*
 * Walks the render list under a mesh's group node and writes its geometry nodes as nested records
 * through sff_writer. WriteSffFromGraphics works out one placement matrix and hands it, with the
 * writer and the texture store, to GraphicsSffWriter. There WriteNode combines the placement with
 * the node's own matrix, WriteMaterial writes the material and returns the texture matrix, and
 * WriteMesh applies both matrices to the vertices it writes. Records nest strictly, so each begin
 * call must be matched by one end_group.
 */
#pragma once

// The display path's SFF model file of a 3D model, kept for tests as the
// reference that YbxMesh::createSffFile (written from the model read on the
// CPU) is compared with: the same records written from the geometry nodes
// of the mesh's render node, their vertex and index buffers read and the
// textures that live only on the graphics device read back from it. This is
// how the program wrote model files before it read them on the CPU; it needs
// a live graphics device. Texture files go through the same placement
// (YbxSffTextures), so equal bytes mean equal meshes, materials and
// textures.

#include <cstring>
#include <string>
#include <vector>

#include "ADevMatrix.h"
#include "AIndexBuffer.h"
#include "ARenderList.h"
#include "ASamplerState.h"
#include "ASimpleTexture.h"
#include "AVertexBuffer.h"
#include "BasicMaterialEffectInstance.h"
#include "GeometryNode.h"
#include "GrafoImageUtil.h"
#include "GroupNode.h"
#include "LODTexture.h"
#include "SharedMatrix.h"
#include "SimpleMesh.h"
#include "StringConvert.h"
#include "TextureInstance.h"
#include "VertexFormat.h"
#include "YbxMesh.h"
#include "YbxSffTextures.h"
#include "ZYL2Grafo.h"
#include "sff/sff_file_os.h"
#include "sff/sff_writer.h"

namespace ybxtest {

namespace detail {

using Grafo::mat4;
using Grafo::Objects::ADevMatrix;

// The default-constructed matrix stands for "no transform" throughout: a node without a matrix and
// a mesh without a texture both use it.
inline bool IsIdentity(const mat4<float>& m)
{
    return m == mat4<float>();
}

// Points are row vectors with w = 1: the translation sits in M41 to M43, and there is no
// perspective division. With M41 = 10 and the rest identity, (1, 2, 3) becomes (11, 2, 3). The
// input is read before anything is written, so in and out may be the same array.
inline void TransformPoint(const mat4<float>& m, const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    out[0] = x * m.M11 + y * m.M21 + z * m.M31 + m.M41;
    out[1] = x * m.M12 + y * m.M22 + z * m.M32 + m.M42;
    out[2] = x * m.M13 + y * m.M23 + z * m.M33 + m.M43;
}

// Holds the writer and the texture store by reference, so both must outlive it. placement is
// shared by all nodes and is combined with each node's own matrix in WriteNode.
struct GraphicsSffWriter {
    sff_writer& out;
    zyl::YbxSffTextures& textures;
    mat4<float> placement;

    // Returns the texture's transform only when a texture record was written; in the other cases
    // the default matrix comes back and WriteMesh leaves the texture coordinates as they are.
    mat4<float> WriteMaterial(Grafo::Devices::BasicMaterialEffectInstance& material)
    {
        using namespace Grafo::Devices;
        out.begin_material(0);
        const float opacity = material.Opacity();
        // The opacity becomes the fourth component of all four colours. The vector returned is a
        // temporary that lives until the end of the full expression, long enough for the write
        // call that takes its data pointer.
        auto colour = [opacity](const Grafo::vec3<float>& c) { return std::vector<float>{c.x, c.y, c.z, opacity}; };
        out.write_diffuse_color(colour(material.DiffuseColor()).data());
        out.write_ambient_color(colour(material.AmbientColor()).data());
        out.write_emissive_color(colour(material.EmissiveColor()).data());
        out.write_specular_color(colour(material.SpecularColor()).data());
        out.write_shininess(material.Glossiness());

        mat4<float> textureMatrix;
        TextureInstance* instance = material.BaseTexture();
        if (instance && instance->TheTexture()) {
            IBaseRaster* raster = instance->TheTexture();
            std::wstring name;
            // A simple texture that names a source uses that name; one without is stored through
            // SaveEmbedded, which is given a callback that reads the pixels back. Other raster
            // kinds than the two tested here leave the name empty, and then no texture group is
            // opened.
            if (auto* simple = dynamic_cast<ASimpleTexture*>(raster))
                name = !simple->SourceName().empty() ? simple->SourceName() : textures.SaveEmbedded(simple, [simple] {
                    return zyl::GrafoImageUtil::TextureReadBack(simple);
                });
            else if (auto* lod = dynamic_cast<LODTexture*>(raster))
                name = lod->FileName();
            if (!name.empty()) {
                const std::wstring relative = textures.Place(name);
                out.begin_texture(0);
                out.write_texture_file(zyl::W2A_SLOW(relative).c_str());
                const ASamplerState* sampler = instance->SamplerState();
                // Without a sampler both address modes are written as 0.
                out.write_texture_address_mode_u(
                    sampler ? uint8_t(zyl::ZYL2Grafo::ConverTamToZyl(_ETextureAddress(sampler->AddressU()))) : 0);
                out.write_texture_address_mode_v(
                    sampler ? uint8_t(zyl::ZYL2Grafo::ConverTamToZyl(_ETextureAddress(sampler->AddressV()))) : 0);
                // Just blend mode 1 is kept; other modes are written as 0.
                out.write_texture_blend_mode(material.BaseTextureBlendMode() == 1 ? 1 : 0);
                out.end_group();
                textureMatrix = instance->Transform();
            }
        }
        out.end_group();
        return textureMatrix;
    }

    // Splits the interleaved vertices into one array per attribute, transforms them and writes one
    // mesh record. The early returns all come before begin_mesh, so no group stays open, and
    // WriteNode still closes the node's own group.
    void WriteMesh(Grafo::Devices::SimpleMesh& mesh, const mat4<float>& world, const mat4<float>& textureMatrix,
                   uint64_t index)
    {
        using namespace Grafo::Devices;
        AVertexBuffer* vb = mesh.VertexBuffer().get();
        if (!vb || !vb->Format())
            return;
        const VertexFormat& format = *vb->Format();
        // An attribute counts only with usage index 0, the expected type and stream 0, because its
        // offset is applied to the single buffer locked below. A normal in another format is
        // treated as absent.
        auto field = [&format](int usage, int type) -> const VertexField* {
            const VertexField* f = format.Find(usage, 0);
            return f && f->type == type && f->stream == 0 ? f : nullptr;
        };
        const VertexField* position = field(USAGE_POSITION, DECLTYPE_FLOAT3);
        const VertexField* normal = field(USAGE_NORMAL, DECLTYPE_FLOAT3);
        const VertexField* texcoord = field(USAGE_TEXCOORD, DECLTYPE_FLOAT2);
        const VertexField* colour = field(USAGE_COLOR, DECLTYPE_D3DCOLOR);
        if (!position)
            return;
        const uint32_t n = vb->VertexCount();
        const uint32_t stride = vb->Stride();
        std::vector<float> positions, normals, texcoords;
        std::vector<uint8_t> colours;
        mat4<float> normalMatrix;
        // Normals take the transposed inverse, which keeps them perpendicular under uneven
        // scaling. For an affine matrix the transposition leaves M41 to M43 at zero, so
        // TransformPoint adds no translation. Lengths are not restored: a scale of 2 turns (0, 0,
        // 1) into (0, 0, 0.5). When world has no inverse, the normals are copied unchanged.
        const bool moveNormals = normal && ADevMatrix::Invert(world, normalMatrix) &&
                                 !IsIdentity(normalMatrix = ADevMatrix::Transpose(normalMatrix));
        // Identity matrices take the plain copy path, which keeps the stored bits; multiplying
        // could turn -0.0 into 0.0 and spoil a byte comparison.
        const bool movePositions = !IsIdentity(world);
        const bool moveTexcoords = !IsIdentity(textureMatrix);
        const auto* bytes = static_cast<const uint8_t*>(vb->Lock(0, 0, LOCK_READONLY));
        if (!bytes)
            return;
        for (uint32_t v = 0; v < n; ++v) {
            const uint8_t* vertex = bytes + size_t(v) * stride;
            float p[3], q[3];
            // Copied with memcpy because an offset inside a vertex need not be aligned for float.
            std::memcpy(p, vertex + position->offset, sizeof p);
            if (movePositions) {
                TransformPoint(world, p, q);
                positions.insert(positions.end(), q, q + 3);
            } else {
                positions.insert(positions.end(), p, p + 3);
            }
            if (normal) {
                std::memcpy(p, vertex + normal->offset, sizeof p);
                if (moveNormals) {
                    TransformPoint(normalMatrix, p, q);
                    normals.insert(normals.end(), q, q + 3);
                } else {
                    normals.insert(normals.end(), p, p + 3);
                }
            }
            if (texcoord) {
                float uv[2];
                std::memcpy(uv, vertex + texcoord->offset, sizeof uv);
                if (moveTexcoords) {
                    // Both inputs are saved first, since uv[0] is overwritten before uv[1] is
                    // computed from the old pair.
                    const float u = uv[0], w = uv[1];
                    uv[0] = u * textureMatrix.M11 + w * textureMatrix.M21 + textureMatrix.M41;
                    uv[1] = u * textureMatrix.M12 + w * textureMatrix.M22 + textureMatrix.M42;
                }
                texcoords.insert(texcoords.end(), uv, uv + 2);
            }
            // The four colour bytes go on in their stored order, with no channel swap here.
            if (colour)
                colours.insert(colours.end(), vertex + colour->offset, vertex + colour->offset + 4);
        }
        vb->Unlock();

        std::vector<uint32_t> indices;
        AIndexBuffer* ib = mesh.IndexBuffer().get();
        if (ib) {
            const uint32_t count = ib->IndexCount();
            indices.resize(count);
            const void* data = ib->Lock(0, 0, LOCK_READONLY);
            if (data) {
                // The writer is given 32-bit indices, so 16-bit ones are widened one at a time
                // while 32-bit ones are copied as a block.
                if (ib->HasShortIndex())
                    for (uint32_t i = 0; i < count; ++i)
                        indices[i] = static_cast<const uint16_t*>(data)[i];
                else
                    std::memcpy(indices.data(), data, size_t(count) * 4);
                ib->Unlock();
            }
        } else {
            // Without an index buffer the vertices are used in their stored order: 0, 1, 2 up to n
            // - 1.
            indices.resize(n);
            for (uint32_t i = 0; i < n; ++i)
                indices[i] = i;
        }

        out.begin_mesh(index);
        out.write_positions(positions.data(), n);
        if (normal)
            out.write_normals(normals.data(), n);
        if (texcoord)
            out.write_texcoords(texcoords.data(), n, 0);
        if (colour)
            out.write_colors(colours.data(), n);
        out.write_indices(indices.data(), uint32_t(indices.size()));
        out.end_group();
    }

    // index is the position in the render list, not a count of geometry nodes: with geometry at
    // positions 0 and 2 the mesh numbers are 0 and 2. Position 0 opens a model group, later ones
    // open objects. A node without render geometry leaves an empty group.
    void WriteNode(Grafo::Graphics::GeometryNode& node, uint64_t index)
    {
        if (index == 0)
            out.begin_model();
        else
            out.begin_object(0);
        if (Grafo::Devices::SimpleMesh* mesh = node.RenderGeometry()) {
            const mat4<float> own = node.WorldMatrix() ? mat4<float>(node.WorldMatrix()->Matrix()) : mat4<float>();
            // The node's own matrix comes first and the shared placement second, so recentring
            // acts on world coordinates.
            const mat4<float> world = ADevMatrix::Multiply(own, placement);
            mat4<float> textureMatrix;
            // The material must precede the mesh, whose texture coordinates need the matrix
            // returned here. Another kind of effect writes no material record.
            if (auto* material = dynamic_cast<Grafo::Devices::BasicMaterialEffectInstance*>(node.EffectInst()))
                textureMatrix = WriteMaterial(*material);
            WriteMesh(*mesh, world, textureMatrix, index);
        }
        out.end_group();
    }
};

} // namespace detail

// Writes the mesh's render node as the display path did; false when the
// mesh has no render node (no graphics device, or no geometry).
inline bool WriteSffFromGraphics(zyl::YbxMesh& mesh, const std::wstring& target, bool recentre, bool keepTextureFolders)
{
    using Grafo::Objects::ADevMatrix;
    auto* group = dynamic_cast<Grafo::Graphics::GroupNode*>(mesh.getRenderNode());
    if (!group)
        return false;
    Grafo::mat4<float> placement = group->WorldMatrix()->Matrix();
    // Recentring puts the box's middle at x = y = 0 and its bottom at z = 0. A box from (0, 0, 2)
    // to (10, 4, 5) is moved by (-5, -2, -2). An empty box has no usable centre and leaves the
    // placement alone.
    if (recentre) {
        const Grafo::Objects::SBox3 box = group->WorldBox();
        if (!box.IsEmpty()) {
            const Grafo::vec3<float> c = box.Center();
            placement = ADevMatrix::Multiply(placement, ADevMatrix::Translation(-c.x, -c.y, -box.min.z));
        }
    }
    auto* list = dynamic_cast<Grafo::Graphics::ARenderList*>(group->World());
    if (!list)
        return false;
    const Grafo::Graphics::ARenderList::Snapshot items = list->Items();

    // The file is opened only after the checks that return false, so a refused mesh does not touch
    // the target.
    sff_file_os stream(zyl::W2A_SLOW(target).c_str());
    sff_writer writer(&stream, true);
    zyl::YbxSffTextures textures(target, mesh.getFilename(), keepTextureFolders);
    detail::GraphicsSffWriter model{writer, textures, placement};
    // This outer model group encloses all nodes; the end_group after the loop closes it.
    writer.begin_model();
    for (size_t i = 0; i < items->size(); ++i)
        if (auto* node = dynamic_cast<Grafo::Graphics::GeometryNode*>((*items)[i].get()))
            model.WriteNode(*node, i);
    writer.end_group();
    // finish comes before close because the writer works on this stream.
    writer.finish();
    stream.close();
    return true;
}

} // namespace ybxtest
