/*
 * Turns the record stream of an SFF file into calls on a TileDataBuilder. The reader drives
 * SFFProcessor through callbacks: group records push and pop a stack of tags, data records fill
 * the current mesh, material, instance or hierarchy, and the end of a group hands the finished
 * piece to the builder. What a record means therefore depends on the innermost open group and on
 * the records before it. Load wraps this pass for files and turns exceptions into an empty result
 * with a reason, while the stream functions let exceptions through to the caller.
 */
#include "SFF2TileData.h"

#include <cmath>
#include <deque>
#include <exception>
#include <new>
#include <iostream>
#include <sstream>

#include "BuiltInStyles.h"
#include "DDSFileUtil.h"
#include "EffectDefinition.h"
#include "File.h"
#include "IDataArray.h"
#include "ImageUtil.h"
#include "Log.h"
#include "Mat.h"
#include "SharedModelData.h"
#include "SoftCheck.h"
#include "StringUtils.h"
#include "TileData.h"
#include "TileDataBuilder.h"
#include "TriangleMesh.h"
#include "ZYL2Grafo.h"
#include "bvh/bvh.h"
#include "sff/sff_codes.h"
#include "sff/sff_file_is.h"
#include "sff/sff_read_callback.h"
#include "sff/sff_reader.h"

namespace zyl {

namespace {

// The stack of open groups holds their SFF group tags (sff_codes.h); a group
// of a tag the processor does not act on is held as OtherGroup, which is no
// tag of the format.
constexpr uint32_t OtherGroup = 127;

// Meshes up to this many positions keep their buffers for the next mesh of
// the file; larger ones are freed after use.
constexpr uint64_t ReusedMeshPositions = 10000;
// texcoords() indexes the mesh's texCoords with channel numbers below this, so it must not exceed
// the number of channels TriangleMesh holds.
constexpr uint32_t TexCoordChannels = 8;

Color4B ToColor(const float* rgba)
{
    return ZYL2Grafo::Float4ToColor4B(Grafo::vec4<float>(rgba[0], rgba[1], rgba[2], rgba[3]));
}

// Feeds the records of one file into a builder (see SFF2TileData).
class SFFProcessor final : public sff_read_callback {
public:
    SFFProcessor(TileDataBuilder& builder, bool bgraTextures) : m_builder(builder), m_bgraTextures(bgraTextures)
    {
        // Assigned here and not in the initializer list: m_defaultMaterial is declared after
        // m_material and so is constructed later, and an initializer would copy from an object
        // that does not exist yet.
        m_material = m_defaultMaterial;
    }

    void begin_model() override { m_groups.push_back(sff_group_model); }
    void begin_group65() override { m_groups.push_back(sff_group_65); }
    // Groups without a meaning here are pushed too, as end_group pops one entry per end record;
    // leaving one out would make its end close the group around it.
    void begin_group(uint64_t) override { m_groups.push_back(OtherGroup); }
    void begin_spatial_index() override { m_groups.push_back(sff_group_spatial_index); }

    void begin_object(uint64_t id) override
    {
        // The parent decides what the object is, so it is looked at before the object's own tag is
        // pushed: under the spatial index it is one hierarchy, elsewhere a node with an id.
        if (innermost() == sff_group_spatial_index)
            m_hierarchy = std::make_shared<vexa::bvh>();
        else
            m_builder.beginObject(id);
        m_groups.push_back(sff_group_object);
    }

    void begin_mesh(uint64_t) override
    {
        m_groups.push_back(sff_group_mesh);
        // A mesh object left from the previous mesh is only cleared, which keeps its buffers;
        // after a large mesh the pointer is empty and a new one is made.
        if (m_mesh)
            m_mesh->reset();
        else
            m_mesh = std::make_unique<TriangleMesh>();
    }

    // Starts again from the default material, so nothing leaks over from the material before. The
    // result stays in force after the group ends: two meshes that follow one material group both
    // get that material.
    void begin_material(uint64_t) override
    {
        m_material = m_defaultMaterial;
        m_material.textures.clear();
        m_texture = -1;
        m_groups.push_back(sff_group_material);
    }

    void begin_texture(uint8_t slot) override
    {
        // Slots may come in any order or with gaps. Slot 2 on an empty list grows it to three
        // entries, with slots 0 and 1 holding default textures; a slot that is already there keeps
        // its values.
        if (m_material.textures.size() < size_t(slot) + 1)
            m_material.textures.resize(size_t(slot) + 1, DefaultTexture());
        m_texture = slot;
        m_groups.push_back(sff_group_texture);
    }

    void begin_instance(uint64_t) override
    {
        m_groups.push_back(sff_group_instance);
        // Both values are reset because an instance may lack either record: without a matrix it is
        // placed with the identity, without a file record an empty name reaches the builder.
        m_modelFile.clear();
        m_instanceMatrix = Mat<4, double>::identity();
    }

    // Goes by the tag on the stack and ignores the arguments. This is where finished pieces reach
    // the builder, so the records of a group must all have arrived before its end.
    void end_group(uint32_t, uint64_t) override
    {
        // The reader refuses an end without an open group before it gets
        // here; the check keeps this class sound on its own.
        if (m_groups.empty())
            return;
        const uint32_t tag = m_groups.back();
        // Popped before the switch, so that innermost() below names the parent, the same view
        // begin_object had when it chose between hierarchy and node.
        m_groups.pop_back();
        switch (tag) {
        case sff_group_object:
            if (innermost() == sff_group_spatial_index) {
                m_builder.addBVH(m_hierarchy);
                // Letting go of the hierarchy makes bvh records outside a spatial index object
                // fall through the null tests in bvh_nodes and bvh_primitives.
                m_hierarchy.reset();
            } else {
                m_builder.endObject();
            }
            break;
        case sff_group_mesh: endMesh(); break;
        case sff_group_instance: m_builder.addInstanceMesh(m_instanceMatrix, m_modelFile.c_str()); break;
        default: break;
        }
    }

    void disjoint_id(uint64_t) override
    {
        ZYL_LOG_WARN(L"deprecated SFF content: ids are expected for nodes only. Disjoint IDs are ignored.");
    }

    void positions(const float* xyz, uint32_t count) override
    {
        if (innermost() != sff_group_mesh) {
            ZYL_LOG_WARN(L"vertices_3f call unexpected outside a [begin_mesh(), end_object()] pair.");
            return;
        }
        // The first array that holds data wins. The vertex count it sets is what meshIsConsistent
        // later measures the other arrays against, so the order of the array records within a mesh
        // does not matter.
        if (m_mesh->positions.size() > 0) {
            ZYL_LOG_WARN(L"Invalid SFF file: Only one vertex-array per mesh expected. Ignoring further vertex-arrays");
            return;
        }
        m_mesh->positions.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            m_mesh->positions.push_back(Vec<3, double>(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]));
    }

    void normals(const float* xyz, uint32_t count) override
    {
        if (innermost() != sff_group_mesh) {
            ZYL_SOFT_WARNING(L"false", L"normals_3f call unexpected outside a [begin_mesh(), end_object()] pair.");
            return;
        }
        if (m_mesh->normals.size() > 0) {
            ZYL_LOG_WARN(L"Invalid SFF file: Only one vertex-array per mesh expected. Ignoring further vertex-arrays");
            return;
        }
        // Copied as a block, which relies on Vec<3, float> being exactly three packed floats;
        // count is in vectors, not floats. Positions and texture coordinates are widened to double
        // and so are copied one by one.
        m_mesh->normals.append(IDataArray<const Vec<3, float>>(reinterpret_cast<const Vec<3, float>*>(xyz), count));
    }

    void texcoords(const float* uv, uint32_t count, uint32_t channel) override
    {
        if (innermost() != sff_group_mesh) {
            ZYL_SOFT_WARNING(L"false", L"texcoords_2f call unexpected outside a [begin_mesh(), end_object()] pair.");
            return;
        }
        if (channel >= TexCoordChannels) {
            ZYL_LOG_WARN(L"only " << TexCoordChannels
                                  << L" tex-coord arrays supported yet. SFF contains more. Ignoring the rest...");
            return;
        }
        // A second record for the same channel is appended, not refused. Two records of 100 pairs
        // for a mesh of 100 vertices give 200 entries, and meshIsConsistent then drops the
        // channel.
        auto& target = m_mesh->texCoords[channel];
        target.reserve(target.size() + count);
        for (uint32_t i = 0; i < count; ++i)
            target.push_back(Vec<2, double>(uv[2 * i], uv[2 * i + 1]));
    }

    void colors(const unsigned char* rgba8, uint32_t count) override
    {
        if (innermost() != sff_group_mesh) {
            ZYL_SOFT_WARNING(L"false", L"colors call unexpected outside a [begin_mesh(), end_object()] pair.");
            return;
        }
        if (m_mesh->colors.size() > 0) {
            ZYL_LOG_WARN(L"Invalid SFF file: Only one color-array per mesh expected. Ignoring further arrays");
            return;
        }
        // The cast takes four bytes per vertex as one Color4B, so its layout must stay four packed
        // bytes.
        m_mesh->colors.append(IDataArray<const Color4B>(reinterpret_cast<const Color4B*>(rgba8), count));
    }

    void indices(const uint32_t* values, uint32_t count) override
    {
        if (innermost() != sff_group_mesh) {
            ZYL_SOFT_WARNING(L"false", L"faces call unexpected outside a [begin_mesh(), end_object()] pair.");
            return;
        }
        if (m_mesh->indices.size() > 0) {
            ZYL_LOG_WARN(L"Invalid SFF file: Only one index-array per mesh expected. Ignoring further arrays");
            return;
        }
        m_mesh->indices.append(IDataArray<const unsigned int>(values, count));
    }

    // Writes to the current material whichever group is open, as do the colour and shininess
    // records below. texture_image reads this name, so it has to come before the embedded images
    // of the material.
    void effect_name(const char* name) override { m_material.effectName = StringUtils::Utf8String2WString(name); }

    void texture_file(const char* path) override
    {
        if (m_texture < 0) {
            ZYL_LOG_WARN(L"texture_ref unexpeced. Ignored. It can only be specified within a texture object");
            return;
        }
        // Stored as written in the file; relative names are resolved by the caller once the whole
        // record is loaded.
        texture().fileName = StringUtils::Utf8String2WString(path);
    }

    void texture_image(const void* data, uint32_t size) override
    {
        if (m_texture < 0) {
            ZYL_LOG_WARN(L"texture_dds unexpeced. Ignored. It can only be specified within a texture object");
            return;
        }
        // Throws for data that is no DDS image: the file is damaged.
        IImageConstPtr image = DDSFileUtil::LoadTextureFromBuffer(static_cast<const unsigned char*>(data), size);
        // The exception leaves the reader and skips the builder's finish call, so no partly filled
        // record comes out.
        if (!image)
            throw std::runtime_error("Invalid embedded texture image.");
        // The ID texture of an impostor holds object codes, not colours: its
        // bytes stay as they were written.
        const bool idTexture = BuiltInStyles::IsImpostorEffect(m_material.effectName) && m_texture == 1;
        // The channel order the caller does not want. With bgraTextures set, an RGBA image is
        // swizzled and a BGRA one kept; images in neither format pass unchanged.
        const IImage::Format other = m_bgraTextures ? IImage::RGBA : IImage::BGRA;
        if (!idTexture && image->format() == other)
            image = ImageUtil::SwizzleRBChannels(image);
        texture().image = image;
        // Replaces the default of true by what the pixels show, so an image without transparency
        // is not treated as having alpha.
        texture().alphaFlag = ImageUtil::ComputeAlphaHint(*image) != ImageUtil::AlphaOpaque;
    }

    void texture_address_mode_u(uint64_t mode) override
    {
        if (m_texture < 0) {
            ZYL_LOG_WARN(L"texture_addressModeU unexpected. Ignored. It can only be specified within a texture object");
            return;
        }
        // The mode is a signed byte carried in a wider unsigned number. Only the low 8 bits count:
        // 255 becomes -1 and 1 stays 1.
        texture().sampler.addressModeU = EffectDefinition::TextureAddressMode(int8_t(uint8_t(mode)));
    }

    void texture_address_mode_v(uint64_t mode) override
    {
        if (m_texture < 0) {
            ZYL_LOG_WARN(L"texture_addressModeV unexpected. Ignored. It can only be specified within a texture object");
            return;
        }
        texture().sampler.addressModeV = EffectDefinition::TextureAddressMode(int8_t(uint8_t(mode)));
    }

    void texture_blend_mode(uint64_t mode) override
    {
        if (m_texture < 0) {
            ZYL_LOG_WARN(L"texture_blendMode unexpected. Ignored. It can only be specified within a texture object");
            return;
        }
        // Narrowed through a signed byte like the address modes, then widened with its sign: 254
        // is stored as -2.
        texture().blendMode = int32_t(int8_t(uint8_t(mode)));
    }

    void instance_file(const char* path) override
    {
        if (innermost() != sff_group_instance) {
            ZYL_SOFT_WARNING(L"false", L"model_file call unexpected outside a [begin_reference(), end_object()] pair.");
            return;
        }
        m_modelFile = StringUtils::Utf8String2WString(path);
    }

    void matrix(const float* m16) override
    {
        if (innermost() != sff_group_instance) {
            ZYL_SOFT_WARNING(L"false", L"matrix_f call unexpected outside a [begin_reference(), end_object()] pair.");
            return;
        }
        // The 16 values fill m one row index after the other: value 3 goes to m[0][3], value 4 to
        // m[1][0].
        for (int k = 0; k < 16; ++k)
            m_instanceMatrix.m[k / 4][k % 4] = m16[k];
    }

    void diffuse_color(const float* rgba) override { m_material.diffuseColor = ToColor(rgba); }
    void ambient_color(const float* rgba) override { m_material.ambientColor = ToColor(rgba); }
    void specular_color(const float* rgba) override { m_material.specularColor = ToColor(rgba); }
    void emissive_color(const float* rgba) override { m_material.emissiveColor = ToColor(rgba); }
    void shininess(float value) override { m_material.glossiness = value; }

    void bvh_nodes(const void* data, uint32_t size) override
    {
        // The hierarchy exists only while an object of the spatial index is open; elsewhere the
        // record is ignored without a warning. The division drops trailing bytes that do not make
        // up a whole node.
        if (m_hierarchy)
            m_hierarchy->set_nodes(data, int32_t(size / sizeof(vexa::bvh_node)));
    }

    void bvh_primitives(const uint32_t* values, uint32_t count) override
    {
        if (m_hierarchy)
            m_hierarchy->set_primitives(reinterpret_cast<const int32_t*>(values), int32_t(count));
    }

private:
    // Gives 0 when no group is open, so callers can compare tags without testing for an empty
    // stack.
    uint32_t innermost() const { return m_groups.empty() ? 0u : m_groups.back(); }

    // Needs m_texture to be 0 or more; the texture callbacks test that first. The reference is
    // good only until begin_texture grows the list or a new material replaces it.
    EffectDefinition::Texture& texture() { return m_material.textures[size_t(m_texture)]; }

    static EffectDefinition::Texture DefaultTexture()
    {
        EffectDefinition::Texture texture;
        texture.sampler.addressModeU = EffectDefinition::Wrap;
        texture.sampler.addressModeV = EffectDefinition::Wrap;
        texture.sampler.maxAnisotropy = 16;
        // Assumed until an embedded image proves otherwise. A texture given only by file name
        // keeps true, as its pixels are not read here.
        texture.alphaFlag = true;
        texture.blendMode = 0;
        return texture;
    }

    // Per-vertex arrays must cover every vertex exactly and indices must
    // name existing vertices; later stages (merging, buffers, hierarchies,
    // drawing) rely on both.
    bool meshIsConsistent()
    {
        TriangleMesh& mesh = *m_mesh;
        const uint64_t n = mesh.positions.size();
        bool dropped = false;
        auto check = [&](auto& buffer) {
            // An empty array means the attribute is absent and is fine. With 4 positions, 3
            // normals are cleared while the mesh itself is kept.
            if (buffer.size() != 0 && buffer.size() != n) {
                buffer.clear();
                dropped = true;
            }
        };
        check(mesh.normals);
        check(mesh.colors);
        for (auto& channel : mesh.texCoords)
            check(channel);
        if (dropped)
            ZYL_LOG_WARN(L"Invalid SFF file: a vertex attribute array does not match the vertex count. Ignored.");
        if (mesh.indices.size() % 3 != 0) {
            ZYL_LOG_WARN(L"Invalid SFF file: index count is not a multiple of 3. Trailing indices ignored.");
            // Integer division rounds down to whole triangles: 8 indices become 8 / 3 * 3 = 6.
            mesh.indices.resize(mesh.indices.size() / 3 * 3);
        }
        for (uint64_t i = 0; i < n; ++i) {
            const Vec<3, double>& p = mesh.positions[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                // Boxes, hierarchies and culling all need finite corners.
                ZYL_LOG_WARN(L"Invalid SFF file: a mesh position is not a finite number. Mesh ignored.");
                return false;
            }
        }
        for (uint64_t i = 0; i < mesh.indices.size(); ++i) {
            // With n vertices the highest valid index is n - 1. One bad index rejects the whole
            // mesh, unlike a bad attribute array, which costs only itself.
            if (mesh.indices[i] >= n) {
                ZYL_LOG_WARN(L"Invalid SFF file: mesh indices name missing vertices. Mesh ignored.");
                return false;
            }
        }
        return true;
    }

    void endMesh()
    {
        if (m_mesh->positions.size() == 0 || !meshIsConsistent()) {
            // A rejected mesh reserves a local ID in place of addMesh, so each mesh group that
            // ends makes exactly one of the two calls.
            m_builder.reserveLocalID();
            return;
        }
        m_builder.addMesh(*m_mesh, m_material);
        // A mesh of 10000 positions keeps its buffers, one of 10001 is freed. This destroys the
        // object, while reset() on the mesh in begin_mesh only empties it.
        if (m_mesh->positions.size() > ReusedMeshPositions)
            m_mesh.reset();
    }

    TileDataBuilder& m_builder;
    // Set only between the begin and end of an object in the spatial index.
    std::shared_ptr<vexa::bvh> m_hierarchy;
    std::unique_ptr<TriangleMesh> m_mesh;
    EffectDefinition m_material;
    // Index of the current texture in the material's list; -1 for none (an
    // index, as the list may grow while it is current).
    int m_texture = -1;
    Mat<4, double> m_instanceMatrix;
    std::wstring m_modelFile;
    // The pristine copy that each material group starts from; it is never written.
    const EffectDefinition m_defaultMaterial;
    std::deque<uint32_t> m_groups;
    bool m_bgraTextures;
};

void ReadInto(sff_input_stream& in, TileDataBuilder& builder, bool bgraTextures)
{
    SFFProcessor processor(builder, bgraTextures);
    sff_reader reader(&in);
    reader.read(processor);
}

// Lets Load serve both results with one body. The general template has no definition, so a result
// type without a specialization below does not link.
template <class Result>
std::shared_ptr<Result> Finish(TileDataBuilder& builder);

template <>
std::shared_ptr<TileData> Finish<TileData>(TileDataBuilder& builder)
{
    return builder.finishTileCreation();
}

template <>
std::shared_ptr<SharedModelData> Finish<SharedModelData>(TileDataBuilder& builder)
{
    return builder.finishModelCreation();
}

// Result and mode must agree, TileData with Tile and SharedModelData with Model, since the mode
// sets up the builder and Result picks the finish call.
template <class Result>
std::shared_ptr<Result> Load(const std::wstring& path, bool bgraTextures, bool disableWarnings,
                             SFF2TileData::Failure* failure, TileDataBuilder::BuildMode mode)
{
    auto fail = [&](bool damaged, const std::wstring& reason) {
        if (failure) {
            failure->damaged = damaged;
            failure->reason = reason;
        }
    };
    if (File::GetExtensionName(path, true) != L".sff") {
        fail(false, L"unexpected file extension: " + path);
        if (!disableWarnings)
            ZYL_SOFT_WARNING(L"disableWarnings", L"unexpected file extension: " << path);
        return {};
    }
    // A missing tile is an ordinary answer: it gives no warning and leaves failure untouched, so
    // damaged keeps the value the caller set. A missing model gets no such early exit.
    if (mode == TileDataBuilder::Tile && !File::Exists(path))
        return {};
    bool opened = false;
    try {
        TileDataBuilder builder(mode, Vec<3, double>(0.0, 0.0, 0.0));
        sff_file_is in(StringUtils::WString2Utf8String(path).c_str());
        // Splits failures in two: an exception before this point means the file could not be
        // opened, one after it points at the content.
        opened = true;
        ReadInto(in, builder, bgraTextures);
        return Finish<Result>(builder);
    } catch (const std::exception& e) {
        const std::wstring reason = StringUtils::Utf8String2WString(e.what());
        // Memory that ran out says nothing about the file.
        fail(opened && !dynamic_cast<const std::bad_alloc*>(&e), reason);
        if (!disableWarnings)
            ZYL_SOFT_WARNING(L"disableWarnings",
                             L"\nException while trying to load SFF file\n\t" << path << L"\n\tMsg:" << reason);
        return {};
    }
}

} // namespace

std::shared_ptr<TileData> SFF2TileData::LoadTileData(const std::wstring& path, bool bgraTextures, bool disableWarnings,
                                                     Failure* failure)
{
    return Load<TileData>(path, bgraTextures, disableWarnings, failure, TileDataBuilder::Tile);
}

std::shared_ptr<SharedModelData> SFF2TileData::LoadSharedModel(const std::wstring& path, bool bgraTextures,
                                                               bool disableWarnings, Failure* failure)
{
    return Load<SharedModelData>(path, bgraTextures, disableWarnings, failure, TileDataBuilder::Model);
}

// Has no catch, unlike LoadTileData, so a damaged stream is reported by exception and the builder
// is discarded during unwinding.
std::shared_ptr<TileData> SFF2TileData::ReadTileData(sff_input_stream& in, bool bgraTextures)
{
    TileDataBuilder builder(TileDataBuilder::Tile, Vec<3, double>(0.0, 0.0, 0.0));
    ReadInto(in, builder, bgraTextures);
    return builder.finishTileCreation();
}

std::shared_ptr<SharedModelData> SFF2TileData::ReadSharedModel(sff_input_stream& in, bool bgraTextures)
{
    TileDataBuilder builder(TileDataBuilder::Model, Vec<3, double>(0.0, 0.0, 0.0));
    ReadInto(in, builder, bgraTextures);
    return builder.finishModelCreation();
}

} // namespace zyl
