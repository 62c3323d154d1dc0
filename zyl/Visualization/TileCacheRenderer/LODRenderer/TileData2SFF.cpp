/*
 * Writes one tile with its object IDs, materials, meshes and spatial indices to an SFF file.
 * SaveTile sets the order: first the objects with their empty meshes, then for each mesh its
 * material followed by its geometry, and last the index section, which refers to the meshes by
 * number. Each begin_ call opens a group that one end_group closes, so an added early return
 * between them would upset the nesting of what follows. The file is committed after the writer has
 * finished.
 */
#include "TileData2SFF.h"

#include <cstring>
#include <vector>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "DDSFileUtil.h"
#include "EffectDefinition.h"
#include "File.h"
#include "Log.h"
#include "ModelData.h"
#include "ObjectInfoBuilder.h"
#include "StringUtils.h"
#include "TileData.h"
#include "TileIDData.h"
#include "VertexFormat.h"
#include "bvh/bvh.h"
#include "sff/sff_atomic_file_os.h"
#include "sff/sff_writer.h"

namespace zyl {

namespace {

using namespace Grafo::Devices;

// The caller's array needs room for four floats.
void ColorToFloats(const Color4B& c, float* out)
{
    const Vec<4, float> v = c.toVec4f();
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}

void WriteSFFMaterial(const EffectDefinition& material, sff_writer& writer,
                      TileDataPathUtil::PathResolveVisitor* visitor)
{
    writer.begin_material(0);
    if (!material.effectName.empty())
        writer.write_effect_name(StringUtils::WString2Utf8String(material.effectName).c_str());
    float rgba[4];
    ColorToFloats(material.ambientColor, rgba);
    writer.write_ambient_color(rgba);
    ColorToFloats(material.diffuseColor, rgba);
    writer.write_diffuse_color(rgba);
    ColorToFloats(material.specularColor, rgba);
    writer.write_specular_color(rgba);
    writer.write_shininess(material.glossiness);
    // The slot is one byte in the file; a material has far fewer textures.
    for (size_t i = 0; i < material.textures.size() && i < 256; ++i) {
        const EffectDefinition::Texture& texture = material.textures[i];
        // The group is written even for a texture with neither file name nor image, and it carries
        // the slot number. With three textures of which the second is blank, the third is still
        // slot 2.
        writer.begin_texture(uint8_t(i));
        if (!texture.fileName.empty()) {
            // The visitor may rewrite this copy; the tile is const and keeps its own path, while
            // the file gets the one the visitor leaves.
            std::wstring path = texture.fileName;
            if (visitor)
                visitor->visit(path);
            writer.write_texture_file(StringUtils::WString2Utf8String(path).c_str());
            writer.write_texture_address_mode_u(uint8_t(texture.sampler.addressModeU));
            writer.write_texture_address_mode_v(uint8_t(texture.sampler.addressModeV));
        } else if (texture.image) {
            // Without a file name the image goes into the tile file itself, as DDS bytes. A
            // texture that has both is stored by name only.
            std::vector<unsigned char> dds;
            DDSFileUtil::SaveTextureToMemory(dds, texture.image);
            writer.write_texture_image(dds.data(), uint32_t(dds.size()));
            writer.write_texture_address_mode_u(uint8_t(texture.sampler.addressModeU));
            writer.write_texture_address_mode_v(uint8_t(texture.sampler.addressModeV));
        }
        writer.end_group();
    }
    writer.end_group();
}

// Gathers one float field of every vertex into a contiguous array.
std::vector<float> GatherFloats(const unsigned char* vertices, uint32_t count, uint32_t stride,
                                const VertexField& field, int components)
{
    // With stride 32, offset 12 and 3 components, vertex 2 is read from byte 2 * 32 + 12 = 76 into
    // out[6] to out[8]. The field's type is not tested here, so the caller must not ask for more
    // floats than the field holds.
    std::vector<float> out(size_t(count) * size_t(components));
    for (uint32_t v = 0; v < count; ++v)
        std::memcpy(&out[size_t(v) * size_t(components)], vertices + size_t(v) * stride + field.offset,
                    sizeof(float) * size_t(components));
    return out;
}

// A mesh without buffers still gets its group, so the file has one mesh group for each entry of
// tile.meshes.
void WriteSFFMesh(const ModelData& mesh, sff_writer& writer)
{
    writer.begin_mesh(0);
    if (mesh.vertexBuffer) {
        AVertexBuffer& buffer = *mesh.vertexBuffer;
        const uint32_t n = buffer.VertexCount();
        const uint32_t stride = buffer.Stride();
        const VertexFormat* format = buffer.Format();
        const auto* vertices = static_cast<const unsigned char*>(buffer.Lock(0, 0, LOCK_READONLY));
        if (vertices && format) {
            // The buffer interleaves the fields of a vertex, while the writer takes one array per
            // field. The temporary vector lives until the write call returns, so its data pointer
            // stays valid that long.
            if (const VertexField* f = format->Find(USAGE_POSITION))
                writer.write_positions(GatherFloats(vertices, n, stride, *f, 3).data(), n);
            if (const VertexField* f = format->Find(USAGE_NORMAL))
                writer.write_normals(GatherFloats(vertices, n, stride, *f, 3).data(), n);
            if (const VertexField* f = format->Find(USAGE_TEXCOORD, 0))
                writer.write_texcoords(GatherFloats(vertices, n, stride, *f, 2).data(), n, 0);
            if (const VertexField* f = format->Find(USAGE_COLOR)) {
                std::vector<unsigned char> colours;
                if (f->type == DECLTYPE_D3DCOLOR) {
                    // 0xAARRGGBB in the buffer; red, green, blue, alpha in
                    // the file.
                    colours.resize(size_t(n) * 4);
                    for (uint32_t v = 0; v < n; ++v) {
                        uint32_t c;
                        // A value of 0x80FF4020 is written as the bytes FF, 40, 20, 80.
                        std::memcpy(&c, vertices + size_t(v) * stride + f->offset, 4);
                        unsigned char* out = &colours[size_t(v) * 4];
                        out[0] = uint8_t(c >> 16);
                        out[1] = uint8_t(c >> 8);
                        out[2] = uint8_t(c);
                        out[3] = uint8_t(c >> 24);
                    }
                } else if (f->type == DECLTYPE_FLOAT4) {
                    // Values from 0 to 1 are scaled to 0 to 255 and cut, not rounded: 0.5 gives
                    // 127.5 and is stored as 127.
                    const std::vector<float> values = GatherFloats(vertices, n, stride, *f, 4);
                    colours.resize(values.size());
                    for (size_t i = 0; i < values.size(); ++i)
                        colours[i] = uint8_t(int(values[i] * 255.f));
                } else {
                    ZYL_LOG_WARN(L"unexpected vertex-color format. Ignored.");
                }
                // Still empty after an unexpected format or without vertices; the mesh is then
                // written without colours.
                if (!colours.empty())
                    writer.write_colors(colours.data(), n);
            }
        }
        buffer.Unlock();
    }
    if (mesh.indexBuffer && mesh.indexBuffer->IndexCount() > 0) {
        AIndexBuffer& buffer = *mesh.indexBuffer;
        const uint32_t count = buffer.IndexCount();
        const void* data = buffer.Lock(0, 0, LOCK_READONLY);
        if (data) {
            std::vector<uint32_t> indices(count);
            // The writer takes 32-bit indices, so 16-bit ones are widened one at a time, while
            // 32-bit ones are copied as a block.
            if (buffer.HasShortIndex()) {
                const auto* shorts = static_cast<const uint16_t*>(data);
                for (uint32_t i = 0; i < count; ++i)
                    indices[i] = shorts[i];
            } else {
                std::memcpy(indices.data(), data, size_t(count) * 4);
            }
            writer.write_indices(indices.data(), count);
        }
        buffer.Unlock();
    }
    writer.end_group();
}

} // namespace

void TileData2SFF::SaveTile(const TileData& tile, const std::wstring& path,
                            TileDataPathUtil::PathResolveVisitor* visitor)
{
    File::MakePath(File::AbsoluteDir(path));
    sff_atomic_file_os file(StringUtils::WString2Utf8String(path).c_str());
    {
        sff_writer writer(&file, true);

        if (tile.idData) {
            for (const ObjectInfo& info : tile.idData->objectInfos) {
                // One object group per value of the ID, each inside the one before. With n = 3,
                // three groups open, the innermost takes the empty mesh, and three end_group calls
                // close them.
                const int n = ObjectInfoBuilder::GetLength(info);
                for (int j = 0; j < n; ++j)
                    writer.begin_object(ObjectInfoBuilder::GetValue(info, j));
                // An empty mesh: reading reserves the object's local ID.
                writer.begin_mesh(0);
                writer.end_group();
                for (int j = 0; j < n; ++j)
                    writer.end_group();
            }
        }

        for (const ModelData& mesh : tile.meshes) {
            WriteSFFMaterial(mesh.material, writer, visitor);
            WriteSFFMesh(mesh, writer);
        }

        writer.begin_spatial_index();
        for (size_t i = 0; i < tile.meshes.size(); ++i) {
            // The number is the mesh's position in tile.meshes, the order in which the loop above
            // wrote them. A mesh without a hierarchy keeps its entry, which then holds no data.
            writer.begin_object(i);
            const std::shared_ptr<vexa::bvh>& hierarchy = tile.meshes[i].spatialIndex;
            if (hierarchy) {
                writer.write_bvh_nodes(hierarchy->nodes(), uint32_t(hierarchy->node_count()) * 32u);
                writer.write_bvh_primitives(reinterpret_cast<const uint32_t*>(hierarchy->primitives()),
                                            uint32_t(hierarchy->primitive_count()));
            } else {
                ZYL_LOG_WARN(L"Expected pre-computed BVH during LOD tile creation, but didn't find one.");
            }
            writer.end_group();
        }
        writer.end_group();
        // Ends the compressed stream here, so that its failures reach the
        // caller.
        writer.finish();
    }
    // Reached only when all of the above went through, as an exception leaves before it. The
    // writer's scope has closed by now, so it cannot write to the file after the commit.
    file.commit();
}

} // namespace zyl
