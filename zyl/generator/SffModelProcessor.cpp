/*
 * Writes generated meshes and placements into one SFF tile and saves textures beside it. Within an
 * object, meshes of equal material and attributes are merged, and EndObject writes what is
 * pending. AddMesh also hands the mesh, in the form the tile reader will see, to a tile-wide
 * consolidation, from which EndModel builds the hierarchies of the spatial index. What MeshToSff
 * writes therefore has to agree with WrittenFormat and ReaderMaterial, or hierarchies and meshes
 * no longer pair. Calls run from BeginModel over the objects to EndModel, which commits the file;
 * after that, calls that would write into the tile do nothing.
 */
#include "SffModelProcessor.h"

#include <cmath>
#include <stdexcept>

#include "BuiltInStyles.h"
#include "DDSFileUtil.h"
#include "EffectDefinition.h"
#include "EffectDefinitionUtil.h"
#include "EffectSet.h"
#include "File.h"
#include "IImage.h"
#include "ImageUtil.h"
#include "Log.h"
#include "MeshConsolidation.h"
#include "StringConvert.h"
#include "TriangleMesh.h"
#include "TriangleMeshTool.h"
#include "bvh/bvh.h"
#include "bvh/simple_primitive_iterator.h"
#include "sff/sff_atomic_file_os.h"
#include "sff/sff_writer.h"
#include "wexception.h"

namespace zyl {

namespace {

// Texture channel n takes the bit 8 << n, so channel 2 is 32. The bits from 8 upwards belong to
// the channels; a further attribute would need a bit above the last of them.
enum AttributeBits { PositionsBit = 1, NormalsBit = 2, ColorsBit = 4, FirstTexCoordsBit = 8 };

// Takes the place of a null material. There is one instance for the whole run, so references to it
// stay valid.
const EffectDefinition& DefaultMaterial()
{
    static const EffectDefinition material;
    return material;
}

// A colour as it is stored: four bytes to four floats in 0 to 1.
void ToFloatColor(const Color4B& c, float* rgba)
{
    rgba[0] = float(c.r) / 255.f;
    rgba[1] = float(c.g) / 255.f;
    rgba[2] = float(c.b) / 255.f;
    rgba[3] = float(c.a) / 255.f;
}

// A stored colour component as the tile reader turns it back into a byte.
unsigned char ReaderByte(float v)
{
    const float scaled = v * 255.f;
    // The negated comparison sends NaN to 0 as well. Both bounds are dealt with before the cast,
    // because converting a float outside the byte's range is undefined.
    if (!(scaled > 0.f))
        return 0;
    if (scaled >= 255.f)
        return 255;
    // The cast cuts off and does not round: a product just below 200 would give 199. Rounding here
    // would part from what the reader gets.
    return static_cast<unsigned char>(scaled);
}

// Sends a colour through storing and reading, so that materials are compared by the bytes the
// reader ends up with.
Color4B ReaderColor(const Color4B& c)
{
    float rgba[4];
    ToFloatColor(c, rgba);
    return Color4B(ReaderByte(rgba[0]), ReaderByte(rgba[1]), ReaderByte(rgba[2]), ReaderByte(rgba[3]));
}

// The material as the tile reader rebuilds it from what MeshToSff writes:
// effect name, per texture the image or else the file name, the address
// modes and blend mode as single bytes, ambient, diffuse and specular
// colours and the shininess; everything else at the reader's defaults.
EffectDefinition ReaderMaterial(const EffectDefinition& material)
{
    EffectDefinition seen;
    seen.effectName = material.effectName;
    for (const EffectDefinition::Texture& texture : material.textures) {
        EffectDefinition::Texture copy;
        if (texture.image)
            copy.image = texture.image;
        else
            copy.fileName = texture.fileName;
        // First the byte that MeshToSff writes, then that byte read as signed: a value of 200
        // comes back as -56, one of 256 as 0. The same holds for the blend mode below.
        copy.sampler.addressModeU = EffectDefinition::TextureAddressMode(int8_t(uint8_t(texture.sampler.addressModeU)));
        copy.sampler.addressModeV = EffectDefinition::TextureAddressMode(int8_t(uint8_t(texture.sampler.addressModeV)));
        copy.blendMode = int32_t(int8_t(uint8_t(texture.blendMode)));
        seen.textures.push_back(copy);
    }
    seen.ambientColor = ReaderColor(material.ambientColor);
    seen.diffuseColor = ReaderColor(material.diffuseColor);
    seen.specularColor = ReaderColor(material.specularColor);
    seen.glossiness = material.glossiness;
    return seen;
}

// The format MeshToSff writes for a mesh of this format under this
// material: positions when both have them, normals whenever the mesh has
// them, texture channels and colours that both have, indices always.
TriangleMeshTool::MeshFormat WrittenFormat(const TriangleMeshTool::MeshFormat& meshFormat,
                                           const TriangleMeshTool::MeshFormat& materialFormat)
{
    // AddMesh and MeshToSff both decide through this function. A rule changed in just one of them
    // would give the consolidation other meshes than the file holds.
    TriangleMeshTool::MeshFormat written;
    written.hasPositions(meshFormat.hasPositions() && materialFormat.hasPositions());
    written.hasNormals(meshFormat.hasNormals());
    written.hasColors(meshFormat.hasColors() && materialFormat.hasColors());
    for (int channel = 0; channel < TriangleMesh::TexChannels; ++channel)
        written.hasTexCoords(channel, meshFormat.hasTexCoords(channel) && materialFormat.hasTexCoords(channel));
    written.hasIndices(meshFormat.hasIndices());
    return written;
}

TriangleMeshTool::MeshFormat MaterialFormat(const EffectDefinition& material, const TriangleMesh& mesh)
{
    const TriangleMeshTool::MeshFormat format = EffectDefinitionUtil::GetMeshFormat(material);
    // The empty format asks for nothing in particular: all the mesh has.
    return format.key() == 0 ? TriangleMeshTool::MeshFormat(mesh) : format;
}

// The checks the tile reader makes of every mesh it reads.
bool MeshIsWritable(const TriangleMesh& mesh)
{
    const uint64_t n = mesh.positions.size();
    // An attribute is either absent or has one entry per position.
    auto matches = [n](uint64_t size) { return size == 0 || size == n; };
    if (!matches(mesh.normals.size()) || !matches(mesh.colors.size()))
        return false;
    for (const auto& channel : mesh.texCoords)
        if (!matches(channel.size()))
            return false;
    if (mesh.indices.size() % 3 != 0)
        return false;
    for (uint64_t i = 0; i < n; ++i) {
        const Vec<3, double>& p = mesh.positions[i];
        // Positions go into the tile's box and into the hierarchies, where an infinite coordinate
        // would leave no usable bounds.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    // An index has to stay within its own mesh: after merging, one that is too large could point
    // at the vertices of the mesh appended next.
    for (uint64_t i = 0; i < mesh.indices.size(); ++i)
        if (mesh.indices[i] >= n)
            return false;
    return true;
}

template <class T>
void AppendBuffer(DynamicBuffer<T>& target, const DynamicBuffer<T>& source)
{
    if (source.empty())
        return;
    const uint64_t need = target.size() + source.size();
    // Doubling keeps many small appends cheap: with capacity 100, 90 entries and 20 more to come,
    // 200 are asked for, not 110. Reserving the exact need could copy the whole buffer at each
    // append.
    if (need > target.capacity())
        target.reserve(std::max(need, 2 * target.capacity()));
    target.append(IDataArray<const T>(source.data(), source.size()));
}

} // namespace

// Orders by attributes, then a null material first, then by number of textures, then by the
// material's first appearance. Addresses are compared for equality and not for order, since
// EndObject writes in this order and addresses would let it change from run to run.
bool SffModelProcessor::MeshKeyLess::operator()(const MeshKey& a, const MeshKey& b) const
{
    if (a.mask != b.mask)
        return a.mask < b.mask;
    if (a.material == b.material)
        return false;
    if (!a.material || !b.material)
        return !a.material;
    if (a.material->textures.size() != b.material->textures.size())
        return a.material->textures.size() < b.material->textures.size();
    return a.materialOrder < b.materialOrder;
}

SffModelProcessor::SffModelProcessor(const wchar_t* baseName, const wchar_t* textureSuffix,
                                     const Vec<3, double>& origin, const BBox<2, double>& region)
    : m_textureFolder(File::PathName(baseName ? baseName : L""))
    , m_textureSuffix(textureSuffix ? textureSuffix : L"")
    , m_origin(origin)
    , m_region(region)
    , m_box(TriangleMesh::EmptyBox())
    , m_consolidation(std::make_unique<MeshConsolidation>())
    , m_readerMaterials(std::make_unique<EffectSet>())
{
    // The initialisers above accept a null name, but without a base name there is no file to
    // write, so this ends before a stream is opened.
    if (!baseName || !*baseName)
        throw std::runtime_error("Failed to create SFF file.");
    const std::string path = W2A_SLOW(std::wstring(baseName) + L".sff");
    m_stream = std::make_unique<sff_atomic_file_os>(path.c_str());
    // The writer works on a plain pointer to the stream, so the stream is made before it and has
    // to outlive it.
    m_writer = std::make_unique<sff_writer>(m_stream.get(), true);
}

SffModelProcessor::~SffModelProcessor()
{
    // The writer goes before its stream; an uncommitted stream removes its
    // temporary file, so an unfinished tile never appears.
    try {
        // An exception that left the destructor would end the program, so one thrown while the
        // writer is taken down is swallowed.
        m_writer.reset();
    } catch (...) {
    }
    m_stream.reset();
}

void SffModelProcessor::BeginModel()
{
    if (m_complete)
        return;
    m_writer->begin_model();
}

void SffModelProcessor::BeginObject(const int64_t& id)
{
    if (m_complete)
        return;
    // Counts the open objects. EndObject lowers it, and EndModel uses it to close what is still
    // open.
    ++m_depth;
    // A negative id keeps its bit pattern: -1 is written as the largest 64-bit value.
    m_writer->begin_object(uint64_t(id));
}

int SffModelProcessor::CurrentLevel() const
{
    return m_depth;
}

// Positions, normals and channel 0 give 1 + 2 + 8 = 11. Meshes with the same mask can be appended
// to each other without their attribute arrays getting out of step.
int SffModelProcessor::AttributeMask(const TriangleMesh& mesh)
{
    int mask = 0;
    if (!mesh.positions.empty())
        mask |= PositionsBit;
    if (!mesh.normals.empty())
        mask |= NormalsBit;
    if (!mesh.colors.empty())
        mask |= ColorsBit;
    for (int channel = 0; channel < TriangleMesh::TexChannels; ++channel)
        if (!mesh.texCoords[channel].empty())
            mask |= FirstTexCoordsBit << channel;
    return mask;
}

// Uses the mesh twice: it is appended to the pending mesh of its key, which EndObject writes, and
// the part just appended is then taken out again in its written form for the tile-wide merge.
void SffModelProcessor::AddMesh(ObjectLOD, const TriangleMesh* mesh, const EffectDefinition* material)
{
    if (m_complete || !mesh || mesh->positions.empty())
        return;
    // Tested before anything is merged, because the pending mesh is shared: one array of the wrong
    // length would shift the attributes of the meshes appended after it.
    if (!MeshIsWritable(*mesh)) {
        ZYL_LOG_WARN(L"Generated mesh left out: its attribute arrays, indices or positions are inconsistent.");
        return;
    }
    // Whole triangles count: seven positions without indices make two. A mesh that makes none ends
    // here, before an empty pending mesh is created for it.
    const uint64_t triangles = mesh->indices.empty() ? mesh->positions.size() / 3 : mesh->indices.size() / 3;
    if (triangles == 0)
        return;

    // emplace leaves an existing number alone, so the materials A, B, A get 0, 1, 0. A null
    // material is numbered like the others.
    const uint64_t order = m_materialOrder.emplace(material, m_materialOrder.size()).first->second;
    const MeshKey key{AttributeMask(*mesh), material, order};
    std::unique_ptr<TriangleMesh>& merged = m_pendingMeshes[key];
    if (!merged)
        merged = std::make_unique<TriangleMesh>();
    // Marks where this mesh begins in the merged one, so that its part can be copied out below
    // with the origin already taken off.
    const uint64_t first = merged->positions.size();
    const uint64_t firstIndex = merged->indices.size();
    AddTrianglesToMesh(*merged, *mesh, m_origin);

    // The hierarchies pair with the meshes of the reader, which merges what
    // it reads by the written format and the material it rebuilds; so the
    // tile-wide merge takes this mesh in its written form.
    const EffectDefinition& used = material ? *material : DefaultMaterial();
    const TriangleMeshTool::MeshFormat written =
        WrittenFormat(TriangleMeshTool::MeshFormat(*merged), MaterialFormat(used, *merged));
    if (!written.hasPositions())
        return;
    TriangleMesh form;
    const uint64_t count = merged->positions.size() - first;
    form.positions.append(IDataArray<const Vec<3, double>>(merged->positions.data() + first, count));
    if (written.hasNormals())
        form.normals.append(IDataArray<const Vec<3, float>>(merged->normals.data() + first, count));
    if (written.hasColors())
        form.colors.append(IDataArray<const Color4B>(merged->colors.data() + first, count));
    for (int channel = 0; channel < TriangleMesh::TexChannels; ++channel)
        if (written.hasTexCoords(channel))
            form.texCoords[channel].append(
                IDataArray<const Vec<2, double>>(merged->texCoords[channel].data() + first, count));
    // Indices in merged count from its own start, those in form from 0: with first at 100, index
    // 103 becomes 3. A source without indices has received some in AddTrianglesToMesh, so form has
    // them as well.
    for (uint64_t i = firstIndex; i < merged->indices.size(); ++i)
        form.indices.push_back(merged->indices[i] - unsigned(first));
    // The consolidation gets the rebuilt material and not the generator's own: two materials that
    // differ just in something the file does not hold come out equal here.
    const EffectDefinition* seen = m_readerMaterials->RegisterEffect(ReaderMaterial(used));
    // Positions in form are already relative to the origin.
    m_consolidation->addMesh(form, seen, nullptr, true, TriangleMesh::UndefLocalID);
}

void SffModelProcessor::AddTrianglesToMesh(TriangleMesh& target, const TriangleMesh& source,
                                           const Vec<3, double>& origin)
{
    source.checkConsistency();
    const uint64_t base = target.positions.size();
    const uint64_t count = source.positions.size();
    // A mesh without indices is a triangle list; its incomplete last
    // triangle, if any, is not taken.
    const uint64_t listed = source.indices.empty() ? count / 3 * 3 : 0;
    // Fewer than three positions make no triangle, and the target stays as it was.
    if (source.indices.empty() && listed == 0)
        return;

    if (target.positions.capacity() < base + count)
        target.positions.reserve(std::max(base + count, 2 * target.positions.capacity()));
    for (uint64_t i = 0; i < count; ++i) {
        const Vec<3, double>& p = source.positions[i];
        // The origin comes off in double precision, before ToFloats narrows the values: 5000000.25
        // has no exact float, while 12.25 has one.
        target.positions.push_back(Vec<3, double>(p.x - origin.x, p.y - origin.y, p.z - origin.z));
    }
    AppendBuffer(target.normals, source.normals);
    for (int channel = 0; channel < TriangleMesh::TexChannels; ++channel)
        AppendBuffer(target.texCoords[channel], source.texCoords[channel]);
    AppendBuffer(target.colors, source.colors);

    // Of seven positions without indices all seven are copied, which keeps the attribute arrays
    // equally long, but only the first six are indexed.
    const uint64_t indexCount = source.indices.empty() ? listed : source.indices.size();
    if (target.indices.capacity() < target.indices.size() + indexCount)
        target.indices.reserve(std::max(target.indices.size() + indexCount, 2 * target.indices.capacity()));
    for (uint64_t i = 0; i < indexCount; ++i) {
        const uint64_t index = source.indices.empty() ? i : source.indices[i];
        // With 100 positions already in the target, the source triangle 0 1 2 becomes 100 101 102.
        target.indices.push_back(unsigned(base + index));
    }
}

void SffModelProcessor::AddInstanceMesh(ObjectLOD, const Mat<4, double>& placement, const wchar_t* model)
{
    if (m_complete)
        return;
    const std::wstring name = model ? model : L"";
    // A hide model is meant to place nothing, so it goes without the warning that a missing name
    // gets.
    if (BuiltInStyles::IsHideModel(name))
        return;
    if (name.empty()) {
        ZYL_LOG_WARN(L"Placement without a model name left out.");
        return;
    }
    Mat<4, double> moved = placement;
    // Row 3 holds the translation, so the move to the tile's origin changes this row alone;
    // rotation and scale stay as given.
    moved.m[3][0] -= m_origin.x;
    moved.m[3][1] -= m_origin.y;
    moved.m[3][2] -= m_origin.z;
    // The box takes in the point of placement and not the model's size, which is not known here.
    m_box.grow(Vec<3, double>(moved.m[3][0], moved.m[3][1], moved.m[3][2]));
    if (!BuiltInStyles::IsInstanceModel(name) && File::GetExtensionName(name, true) != L".sff")
        ZYL_LOG_WARN(L"Unexpected type of model encoutered: " << name);
    float m16[16];
    // Goes row by row, k / 4 being the row and k % 4 the column, so the translation lands in
    // elements 12 to 14. The values are narrowed after the origin was taken off, as with mesh
    // positions.
    for (int k = 0; k < 16; ++k)
        m16[k] = float(moved.m[k / 4][k % 4]);
    // Written at once, while meshes wait for EndObject; an unexpected file type has been logged
    // but is placed all the same.
    m_writer->write_instance(0, m16, W2A_SLOW(name).c_str(), false);
}

// Keeps what follows the last slash or backslash: "a/b\c.jpg" becomes "c.jpg".
std::wstring SffModelProcessor::BareTextureName(const wchar_t* name)
{
    std::wstring text = name ? name : L"";
    const size_t cut = text.find_last_of(L"/\\");
    if (cut != std::wstring::npos)
        text.erase(0, cut + 1);
    // True for an empty text as well as for "." and "..", which would name a folder and no file.
    if (text.find_first_not_of(L'.') == std::wstring::npos)
        return L"texture";
    return text;
}

std::wstring SffModelProcessor::AddTextureFile(const wchar_t* name, const std::shared_ptr<IImage>& image, int kind)
{
    const std::wstring given = name ? name : L"";
    const std::wstring bare = BareTextureName(name);
    if (bare != given)
        ZYL_LOG_WARN(L"Texture name \"" << given << L"\" stored as \"" << bare
                                        << L"\": texture files stay beside "
                                           L"their tile.");
    // The old extension stays part of the name: "wall.jpg" with the suffix "_1" becomes
    // "wall.jpg_1.dds".
    const std::wstring fileName = bare + m_textureSuffix + L".dds";
    const std::wstring path = m_textureFolder + fileName;
    // Without an image nothing is saved, but the caller still gets the name to refer to.
    if (!image)
        return fileName;

    IImageConstPtr stored = image;
    // Other kinds are stored as they come, and so is an image for which compression returns
    // nothing.
    if (kind >= 0 && kind <= 2) {
        // DXT5 keeps graded alpha but takes twice the space of DXT1, so it is used just for images
        // that are not opaque.
        const bool alpha = ImageUtil::ComputeAlphaHint(image) != ImageUtil::AlphaOpaque;
        IImageConstPtr compressed = ImageUtil::CompressImage(image, alpha ? IImage::DXT5 : IImage::DXT1);
        if (compressed)
            stored = compressed;
    }
    try {
        DDSFileUtil::SaveTexture(stored, path);
    } catch (const std::exception& e) {
        // The failure ends here: the name is returned all the same, and the tile goes on without
        // an exception.
        ZYL_LOG_ERROR(L"Failed to save DDS file: " << path);
    }
    return fileName;
}

void SffModelProcessor::EndObject()
{
    if (m_complete)
        return;
    // A call too many must not bring the depth below zero or end a group that no object has
    // opened.
    if (m_depth <= 0) {
        ZYL_LOG_WARN(L"EndObject without an open object ignored.");
        return;
    }
    --m_depth;
    for (auto& entry : m_pendingMeshes) {
        const TriangleMesh& mesh = *entry.second;
        MeshToSff(*m_writer, entry.first.material, mesh);
        // Merged positions are already relative to the origin, as are the placements that
        // AddInstanceMesh adds to the same box.
        for (uint64_t i = 0; i < mesh.positions.size(); ++i)
            m_box.grow(mesh.positions[i]);
    }
    // The next object starts with its own merged meshes, while m_materialOrder and the
    // consolidation go on over the whole tile.
    m_pendingMeshes.clear();
    m_writer->end_group();
}

// Packs the points as x y z x y z into m_scratch and returns a pointer into it. Both overloads
// share that buffer, so a result has to be used up before the next call overwrites it.
const float* SffModelProcessor::ToFloats(const Vec<3, double>* points, uint64_t count)
{
    if (m_scratch.capacity() < count * 3)
        m_scratch.reserve(std::max<size_t>(count * 3, 2 * m_scratch.capacity()));
    m_scratch.resize(count * 3);
    for (uint64_t i = 0; i < count; ++i) {
        m_scratch[3 * i] = float(points[i].x);
        m_scratch[3 * i + 1] = float(points[i].y);
        m_scratch[3 * i + 2] = float(points[i].z);
    }
    return m_scratch.data();
}

const float* SffModelProcessor::ToFloats(const Vec<2, double>* points, uint64_t count)
{
    if (m_scratch.capacity() < count * 2)
        m_scratch.reserve(std::max<size_t>(count * 2, 2 * m_scratch.capacity()));
    m_scratch.resize(count * 2);
    for (uint64_t i = 0; i < count; ++i) {
        m_scratch[2 * i] = float(points[i].x);
        m_scratch[2 * i + 1] = float(points[i].y);
    }
    return m_scratch.data();
}

void SffModelProcessor::MeshToSff(sff_writer& writer, const EffectDefinition* material, const TriangleMesh& mesh)
{
    if (mesh.positions.empty())
        return;
    const EffectDefinition& used = material ? *material : DefaultMaterial();
    const TriangleMeshTool::MeshFormat meshFormat(mesh);
    // Decides from the merged mesh, as AddMesh did, so both arrive at the same attributes.
    const TriangleMeshTool::MeshFormat written = WrittenFormat(meshFormat, MaterialFormat(used, mesh));

    writer.begin_mesh(0);
    writer.begin_material(0);
    writer.write_effect_name(W2A_SLOW(used.effectName).c_str());
    for (size_t j = 0; j < used.textures.size(); ++j) {
        const EffectDefinition::Texture& texture = used.textures[j];
        writer.begin_texture(uint8_t(j % 256));
        // An image goes into the tile itself and takes precedence over a file name, the same
        // choice as in ReaderMaterial.
        if (texture.image) {
            std::vector<unsigned char> dds;
            DDSFileUtil::SaveTextureToMemory(dds, texture.image);
            writer.write_texture_image(dds.data(), uint32_t(dds.size()));
        } else {
            writer.write_texture_file(W2A_SLOW(texture.fileName).c_str());
        }
        writer.write_texture_address_mode_u(uint8_t(texture.sampler.addressModeU));
        writer.write_texture_address_mode_v(uint8_t(texture.sampler.addressModeV));
        writer.write_texture_blend_mode(uint8_t(texture.blendMode));
        // Ends the texture; the next end_group after the colours ends the material, and the one at
        // the bottom ends the mesh.
        writer.end_group();
    }
    float rgba[4];
    ToFloatColor(used.ambientColor, rgba);
    writer.write_ambient_color(rgba);
    ToFloatColor(used.diffuseColor, rgba);
    writer.write_diffuse_color(rgba);
    ToFloatColor(used.specularColor, rgba);
    writer.write_specular_color(rgba);
    writer.write_shininess(used.glossiness);
    writer.end_group();

    const uint32_t count = uint32_t(mesh.positions.size());
    if (written.hasPositions())
        writer.write_positions(ToFloats(mesh.positions.data(), count), count);
    // Normals are floats already and go out without a copy, which relies on their vector being
    // three floats without padding.
    if (written.hasNormals())
        writer.write_normals(reinterpret_cast<const float*>(mesh.normals.data()), count);
    for (int channel = 0; channel < TriangleMesh::TexChannels; ++channel)
        if (written.hasTexCoords(channel))
            writer.write_texcoords(ToFloats(mesh.texCoords[channel].data(), count), count, uint32_t(channel));
    if (written.hasColors())
        writer.write_colors(mesh.colors.data(), count);
    if (!mesh.indices.empty())
        writer.write_indices(mesh.indices.data(), uint32_t(mesh.indices.size()));
    writer.end_group();
}

void SffModelProcessor::EndModel()
{
    if (m_complete)
        return;
    if (m_depth > 0) {
        ZYL_LOG_WARN(L"Model ended with " << m_depth
                                          << (m_depth == 1 ? L" object still open; it is closed."
                                                           : L" objects still open; they are closed."));
        // EndObject lowers the depth by one and writes the pending meshes, so the loop comes to an
        // end and the meshes of an open object are not lost.
        while (m_depth > 0)
            EndObject();
    }
    m_writer->begin_spatial_index();
    uint64_t position = 0;
    for (const auto& entry : m_consolidation->getConsolidation()) {
        const TriangleMesh* mesh = entry.second.get();
        // Skipped before the counter moves on, so the hierarchies are numbered 0, 1, 2 without
        // gaps.
        if (!mesh || mesh->positions.empty())
            continue;
        const float* vertices = ToFloats(mesh->positions.data(), mesh->positions.size());
        // 12 is the step between vertices in bytes, three floats of four bytes as ToFloats packs
        // them. The vertices lie in the scratch buffer, so ToFloats must not run again before the
        // hierarchy is built.
        const vexa::simple_primitive_iterator primitives(
            vertices, 12, reinterpret_cast<const int32_t*>(mesh->indices.data()), int32_t(mesh->indices.size() / 3));
        vexa::bvh hierarchy;
        hierarchy.build(primitives);
        m_writer->begin_object(position++);
        // The nodes are passed with their size in bytes, the primitives with their number.
        m_writer->write_bvh_nodes(hierarchy.nodes(), uint32_t(hierarchy.node_count()) * sizeof(vexa::bvh_node));
        m_writer->write_bvh_primitives(reinterpret_cast<const uint32_t*>(hierarchy.primitives()),
                                       uint32_t(hierarchy.primitive_count()));
        m_writer->end_group();
    }
    // The first call ends the spatial index, the second the model that BeginModel opened.
    m_writer->end_group();
    m_writer->end_group();
    // The writer has to finish before the stream commits, or the file would appear without its
    // end. m_complete comes last, so an exception on the way does not mark the tile as done.
    m_writer->finish();
    m_stream->commit();
    m_complete = true;
}

} // namespace zyl
