/*
 * Turns the meshes and model placements of a preview into scene graph nodes held in memory.
 * BeginModel opens a group, AddMesh and AddInstanceMesh append children to it, and DetachNode
 * hands it to the caller. Meshes are laid on the rendered surface and given an effect chosen from
 * their attributes and material, while placements refer to models shared through the graphics
 * context. One process-wide mutex covers both ways of adding; BeginModel and DetachNode swap the
 * group without it, so they must not overlap with adds on the same processor.
 */
#include "GrafoModelProcessor.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "ARenderList.h"
#include "ASimpleTexture.h"
#include "AVirtualDevice.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "BuiltInResources.h"
#include "BuiltInStyles.h"
#include "DeviceCaches.h"
#include "EffectDefinition.h"
#include "File.h"
#include "GeometryNode.h"
#include "GrafoGraphicsContext.h"
#include "GrafoImageUtil.h"
#include "GroupNode.h"
#include "IImage.h"
#include "IndexBufferBuilder.h"
#include "Log.h"
#include "PlaygroundGenerator.h"
#include "SharedMatrix.h"
#include "SimpleMesh.h"
#include "TextureInstance.h"
#include "TriangleMesh.h"
#include "VertexBufferBuilder.h"
#include "VertexColorEffect.h"
#include "ZYLSolidEffect.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AutoPtr;

namespace {

// Serialises the building of meshes and placements of every processor:
// device buffers, effects, the texture cache and the shared models of the
// graphics context are used one at a time.
std::mutex& BuildMutex()
{
    // A function-local static is created on first use, even when several threads arrive together,
    // and is the same object for all processors.
    static std::mutex mutex;
    return mutex;
}

// Height of the preview above the rendered surface, in scene units.
constexpr double DrapeHeight = 0.5;

// Only the first coordinate set counts; a mesh with coordinates in another set alone is handled as
// untextured.
bool HasTexCoords(const TriangleMesh& mesh)
{
    return !mesh.texCoords[0].empty();
}

// Packs alpha into the top byte, then red, green and blue: a=255, r=255, g=128, b=0 gives
// 0xFFFF8000. The casts come before the shifts so that a high alpha does not run into the sign bit
// of an int.
uint32_t ToArgb(const Color4B& c)
{
    return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
}

// Scales 0..255 to 0..1, so 51 becomes 0.2; alpha is dropped.
Grafo::vec3<float> ToRgb(const Color4B& c)
{
    return Grafo::vec3<float>(float(c.r) / 255.f, float(c.g) / 255.f, float(c.b) / 255.f);
}

// Why the graphics layer could not draw the mesh as it is, or null: every
// attribute holds one element per vertex, indices name existing vertices
// and positions are finite.
const wchar_t* MeshFault(const TriangleMesh& mesh)
{
    const size_t n = mesh.positions.size();
    // MeshToSff narrows the vertex count to 32 bits, so this has to be ruled out first.
    if (n > size_t(UINT32_MAX))
        return L"too many vertices";
    // Normals, colours and texture coordinates are optional: an empty array passes, but a filled
    // one must match, because MeshToSff reads n elements from it.
    if (!mesh.normals.empty() && mesh.normals.size() != n)
        return L"normal count differs from the vertex count";
    if (!mesh.colors.empty() && mesh.colors.size() != n)
        return L"colour count differs from the vertex count";
    if (HasTexCoords(mesh) && mesh.texCoords[0].size() != n)
        return L"texture coordinate count differs from the vertex count";
    for (size_t i = 0; i < mesh.indices.size(); ++i)
        if (mesh.indices[i] >= n)
            return L"an index names a missing vertex";
    for (size_t i = 0; i < n; ++i) {
        const Vec<3, double>& p = mesh.positions[i];
        // z is not looked at because MeshToSff ignores the mesh's own height and starts from 0.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return L"a position is not a finite number";
    }
    return nullptr;
}

} // namespace

// Null names become empty strings. m_assets is built from the member m_resourcePath, so the class
// must declare that member before it.
GrafoModelProcessor::GrafoModelProcessor(PlaygroundGenerator* generator, const wchar_t* baseName,
                                         const wchar_t* resourcePath)
    : m_generator(generator)
    , m_baseName(baseName ? baseName : L"")
    , m_resourcePath(resourcePath ? resourcePath : L"")
    , m_assets(m_resourcePath)
{
}

GrafoModelProcessor::~GrafoModelProcessor() = default;

// Leaves the processor without a group: a second call returns null, and further meshes and
// placements are left out with a warning until BeginModel runs again.
AutoPtr<GG::GroupNode> GrafoModelProcessor::DetachNode()
{
    AutoPtr<GG::GroupNode> group = std::move(m_group);
    m_group = nullptr;
    return group;
}

// Has to run before anything is added. A group not yet taken by DetachNode is replaced here.
void GrafoModelProcessor::BeginModel()
{
    // Dropping the old group takes its meshes and placements with it.
    m_group = new GG::GroupNode;
    m_group->World(AutoPtr<GG::ARenderList>(new GG::ARenderList).get());
}

// Objects are not kept apart: whatever they add becomes a direct child of the one group, so the id
// is not needed.
void GrafoModelProcessor::BeginObject(const int64_t&) {}

// The level of detail is ignored, so meshes of different levels passed in would all end up in the
// group. A null material is allowed; ConvertEffect replaces it with a default one.
void GrafoModelProcessor::AddMesh(ObjectLOD, const TriangleMesh* mesh, const EffectDefinition* material)
{
    if (!mesh || mesh->positions.empty())
        return;
    MeshToSff(material, mesh, m_baseName);
}

// Stores nothing and returns an empty name; ConvertEffect takes textures from the material's image
// or from the assets folder instead.
std::wstring GrafoModelProcessor::AddTextureFile(const wchar_t*, const std::shared_ptr<IImage>&, int)
{
    return std::wstring();
}

void GrafoModelProcessor::EndObject() {}
void GrafoModelProcessor::EndModel() {}

// Null without a generator or a graphics context; callers must check, and the effect getters then
// return null too unless their effect already exists.
GD::AVirtualDevice* GrafoModelProcessor::device() const
{
    GrafoGraphicsContext* gc = m_generator ? m_generator->GC() : nullptr;
    return gc ? gc->Device() : nullptr;
}

// Made on first use and reused for later meshes. Without a device nothing is stored, so a later
// call tries again. ConvertEffect calls this under the build mutex, which keeps two threads from
// creating the effect twice; the same holds for the two getters below.
GD::IRenderEffect* GrafoModelProcessor::basicMaterialEffect()
{
    if (!m_basicMaterial && device())
        m_basicMaterial = new GD::BasicMaterialEffect(device(), false);
    return m_basicMaterial.get();
}

GD::IRenderEffect* GrafoModelProcessor::vertexColorEffect()
{
    if (!m_vertexColor && device())
        m_vertexColor = new GD::VertexColorEffect(device(), false);
    return m_vertexColor.get();
}

ZYLSolidEffect* GrafoModelProcessor::solidEffect()
{
    if (!m_solid && device())
        m_solid = new ZYLSolidEffect(*device(), false);
    return m_solid.get();
}

// Picks the effect in a fixed order: built-in, then for meshes without texture coordinates vertex
// colours, lit material or flat colour, and for the others a texture or the flat colour. Null
// means that no effect could be made; MeshToSff then adds the node without one. The caller must
// hold the build mutex and pass a mesh that is not null.
AutoPtr<GD::EffectInstance> GrafoModelProcessor::ConvertEffect(const TriangleMesh* mesh,
                                                               const EffectDefinition* material)
{
    static const EffectDefinition noMaterial;
    const EffectDefinition& m = material ? *material : noMaterial;
    GD::AVirtualDevice* dev = device();
    if (!dev)
        return nullptr;

    // A built-in effect that can be made here (the water) wins; the other
    // built-in names choose by the mesh as an unnamed material does, since
    // they name no file.
    const bool builtIn = BuiltInStyles::IsEffect(m.effectName);
    if (builtIn) {
        AutoPtr<GD::IRenderEffect> effect = BuiltInResources::CreateBuiltInEffect(m.effectName, dev);
        if (effect)
            return AutoPtr<GD::EffectInstance>(effect->NewInstance());
    }

    if (!HasTexCoords(*mesh)) {
        // Colours win over normals: a mesh with both is drawn in its vertex colours and the
        // material's colours are not used.
        if (!mesh->colors.empty()) {
            GD::IRenderEffect* effect = vertexColorEffect();
            return effect ? AutoPtr<GD::EffectInstance>(effect->NewInstance()) : nullptr;
        }
        if (!mesh->normals.empty()) {
            GD::IRenderEffect* effect = basicMaterialEffect();
            if (!effect)
                return nullptr;
            AutoPtr<GD::EffectInstance> instance(effect->NewInstance());
            auto* basic = dynamic_cast<GD::BasicMaterialEffectInstance*>(instance.get());
            if (basic) {
                basic->DiffuseColor(ToRgb(m.diffuseColor));
                basic->AmbientColor(ToRgb(m.ambientColor));
                basic->SpecularColor(ToRgb(m.specularColor));
                basic->Glossiness(m.glossiness);
            }
            return instance;
        }
        // Nothing to shade with: drawn unlit in the material's colour, as
        // the tile reader draws such meshes (markup outlines and fills
        // come this way).
        ZYLSolidEffect* solid = solidEffect();
        if (!solid)
            return nullptr;
        AutoPtr<GD::EffectInstance> instance(solid->NewInstance());
        if (auto* flat = dynamic_cast<ZYLSolidEffectInstance*>(instance.get()))
            flat->Color(ToRgb(m.diffuseColor));
        return instance;
    }

    ZYLSolidEffect* solid = solidEffect();
    if (!solid)
        return nullptr;
    AutoPtr<GD::EffectInstance> instance(solid->NewInstance());
    auto* flat = dynamic_cast<ZYLSolidEffectInstance*>(instance.get());
    if (!flat)
        return instance;
    const std::shared_ptr<const IImage> image = m.textures.empty() ? nullptr : m.textures.front().image;
    // An image in the material settles the choice: if its upload yields no texture, neither the
    // file named by the effect nor the diffuse colour is tried.
    if (image) {
        AutoPtr<GD::ASimpleTexture> texture = GrafoImageUtil::UploadMipmapTexture(*dev, image);
        if (texture)
            flat->Texture(AutoPtr<GD::TextureInstance>(new GD::TextureInstance(texture.get())).get());
        return instance;
    }
    // A built-in name that could not be made above skips the file lookup, so such a mesh gets the
    // diffuse colour.
    if (!m.effectName.empty() && !builtIn) {
        // The effect name of a textured material names its texture file
        // among the assets.
        const std::wstring path = m_assets.resolve(m.effectName);
        if (path.empty()) {
            ZYL_LOG_WARN(L"Texture \"" << m.effectName << L"\" is no file of the assets folder " << m_assets.path()
                                       << L"; the mesh is drawn without it.");
            return instance;
        }
        AutoPtr<GD::ASimpleTexture> texture = dev->Caches().Textures().Acquire(path);
        if (texture)
            flat->Texture(AutoPtr<GD::TextureInstance>(new GD::TextureInstance(texture.get())).get());
        return instance;
    }
    flat->Color(ToRgb(m.diffuseColor));
    return instance;
}

// Builds one geometry node from the mesh and appends it to the group. The mutex is not recursive,
// so nothing called from here, ConvertEffect included, may lock it again.
void GrafoModelProcessor::MeshToSff(const EffectDefinition* material, const TriangleMesh* mesh, const std::wstring&)
{
    std::lock_guard<std::mutex> lock(BuildMutex());
    if (!mesh || mesh->positions.empty())
        return;
    if (!m_group) {
        ZYL_LOG_WARN(L"Preview mesh outside a model left out.");
        return;
    }
    if (const wchar_t* fault = MeshFault(*mesh)) {
        ZYL_LOG_WARN(L"Preview mesh left out: " << fault << L".");
        return;
    }
    const uint32_t n = uint32_t(mesh->positions.size());
    const bool normals = !mesh->normals.empty();
    const bool texCoords = HasTexCoords(*mesh);
    const bool colors = !mesh->colors.empty();
    // The format must name exactly the attributes written further down, so these flags and the Set
    // calls have to be changed together.
    uint32_t code = GD::VF_POSITION;
    if (normals)
        code |= GD::VF_NORMAL;
    if (texCoords)
        code |= GD::VF_TEXCOORD0;
    if (colors)
        code |= GD::VF_COLOR;
    GD::AVirtualDevice* dev = device();
    // The layer's own format codes: the device shares one format per code.
    AutoPtr<GD::VertexFormat> format;
    if (dev)
        format = dev->Caches().Formats().Acquire(code);
    else
        format = new GD::VertexFormat(code);
    GD::VertexBufferBuilder vertices(n, format);

    // Every vertex is laid on the rendered surface, half a unit above it,
    // and moved into scene coordinates.
    GrafoGraphicsContext* gc = m_generator ? m_generator->GC() : nullptr;
    const Vec<3, double> origin = m_generator ? m_generator->Origin() : Vec<3, double>(0, 0, 0);
    // One scratch array serves positions, normals and texture coordinates in turn; three floats
    // per vertex is the largest need, and texture coordinates fill only the first 2n. Each use
    // must be handed to the builder before the next overwrites it.
    std::vector<float> floats(size_t(n) * 3);
    Grafo::Objects::SBox3 box;
    for (uint32_t i = 0; i < n; ++i) {
        Vec<3, double> p(mesh->positions[i].x, mesh->positions[i].y, 0.0);
        Vec<3, float> scene;
        if (gc) {
            // The order matters: the elevation is looked up at the tile position, the offset is
            // added in that same system, and only then is the point converted to the scene.
            gc->FindElevation(p);
            p.z += DrapeHeight;
            gc->TileToScene(scene, p);
        } else {
            p.z += DrapeHeight;
            // Subtracting in double before narrowing keeps detail that a float loses at large
            // coordinates; near 5,000,000 its step is 0.5. With origin (100, 200, 10), a vertex at
            // (103, 205, 7) becomes (3, 5, -9.5), its own height of 7 being ignored.
            scene = Vec<3, float>(float(p.x - origin.x), float(p.y - origin.y), float(p.z - origin.z));
        }
        floats[3 * i] = scene.x;
        floats[3 * i + 1] = scene.y;
        floats[3 * i + 2] = scene.z;
        // The box is taken from the draped scene positions, so it encloses what is drawn and not
        // the mesh as it was passed in.
        box.IncludePoint(Grafo::vec3<float>(scene.x, scene.y, scene.z));
    }
    vertices.SetPositions(0, n, floats.data());
    if (normals) {
        // Normals are copied as they are; draping the positions does not tilt them to the surface.
        for (uint32_t i = 0; i < n; ++i) {
            floats[3 * i] = mesh->normals[i].x;
            floats[3 * i + 1] = mesh->normals[i].y;
            floats[3 * i + 2] = mesh->normals[i].z;
        }
        vertices.SetNormals(0, n, floats.data());
    }
    if (texCoords) {
        for (uint32_t i = 0; i < n; ++i) {
            floats[2 * i] = float(mesh->texCoords[0][i].x);
            floats[2 * i + 1] = float(mesh->texCoords[0][i].y);
        }
        vertices.SetTexCoord2D(0, 0, n, floats.data());
    }
    if (colors) {
        std::vector<uint32_t> argb(n);
        for (uint32_t i = 0; i < n; ++i)
            argb[i] = ToArgb(mesh->colors[i]);
        vertices.SetColors(0, n, argb.data());
    }

    // A mesh without indices is a triangle list of its vertices.
    std::vector<uint32_t> indices;
    if (mesh->indices.empty()) {
        // Rounds down to whole triangles: 8 vertices give the indices 0 to 5, and the last two
        // vertices stay in the buffer without being drawn.
        indices.resize(n - n % 3);
        for (uint32_t i = 0; i < indices.size(); ++i)
            indices[i] = i;
    } else {
        indices.assign(mesh->indices.begin(), mesh->indices.end());
    }
    GD::IndexBufferBuilder indexBuilder(uint32_t(indices.size()));
    indexBuilder.SetIndices(0, 0, uint32_t(indices.size()), indices.data());

    AutoPtr<GD::SimpleMesh> simple(new GD::SimpleMesh(GD::PRIMITIVE_TRIANGLELIST, vertices.ToVertexBuffer(dev),
                                                      indexBuilder.ToIndexBuffer(dev, false), box));
    AutoPtr<GG::GeometryNode> node(new GG::GeometryNode);
    node->RenderGeometry(simple.get());
    AutoPtr<GD::EffectInstance> effect = ConvertEffect(mesh, material);
    if (effect)
        node->EffectInst(effect.get());
    m_group->AddChild(node.get());
}

// Adds a shared model at a placement, given as a matrix whose fourth row holds the translation.
// Unlike meshes, placements keep their own height and are not laid on the surface.
void GrafoModelProcessor::AddInstanceMesh(ObjectLOD, const Mat<4, double>& placement, const wchar_t* model)
{
    if (!model || !*model) {
        ZYL_LOG_WARN(L"Bad code. Want to load a file with empty file path");
        return;
    }
    const std::wstring name(model);
    // Hide models stand for nothing to draw, so they are skipped without a warning.
    if (BuiltInStyles::IsHideModel(name))
        return;

    std::lock_guard<std::mutex> lock(BuildMutex());
    if (!m_generator)
        return;
    // Placements outside the preview's extent are no part of it.
    const BBox<2, double>& extent = m_generator->Extent();
    const double x = placement[3][0], y = placement[3][1];
    // Compares model coordinates, before the origin is subtracted; points on the border count as
    // inside. Written as a negated test so that a NaN coordinate, for which every comparison is
    // false, is left out as well.
    if (!(x >= extent.min.x && x <= extent.max.x && y >= extent.min.y && y <= extent.max.y))
        return;
    if (!m_group) {
        ZYL_LOG_WARN(L"Preview placement outside a model left out.");
        return;
    }

    Grafo::mat4<float> matrix;
    float* values = matrix.Data();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            values[4 * r + c] = float(placement[r][c]);
    const Vec<3, double>& origin = m_generator->Origin();
    // Elements 12 to 14 are the translation row. The loop has already filled them from the full
    // coordinates, so they are replaced with differences taken in double: x 500012.25 with origin
    // 500000 gives 12.25.
    values[12] = float(placement[3][0] - origin.x);
    values[13] = float(placement[3][1] - origin.y);
    values[14] = float(placement[3][2] - origin.z);

    const std::wstring path = m_assets.resolve(name);
    if (path.empty()) {
        ZYL_LOG_WARN(L"Could not resolve instance reference " << name << L".");
        return;
    }
    // Only a warning: a file with another extension is still passed on for loading.
    if (!BuiltInStyles::IsInstanceModel(name) && File::GetExtensionName(path, true) != L".sff")
        ZYL_LOG_WARN(L"Unexpected type of model encoutered: " << name);

    GrafoGraphicsContext* gc = m_generator->GC();
    // Without a graphics context there is no source of shared models, so the placement is left out
    // here.
    GG::ARenderList* shared = gc ? gc->GetInstancedModel(path.c_str()) : nullptr;
    if (!shared) {
        ZYL_LOG_WARN(L"Failed to load instance model :" << name);
        return;
    }
    // The group wraps the shared render list and carries only its own matrix, so repeated
    // placements of a model do not copy its geometry. Changing the shared list would affect the
    // other placements that use it.
    AutoPtr<GG::GroupNode> instance(new GG::GroupNode(shared));
    instance->WorldMatrix(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(matrix)).get());
    m_group->AddChild(instance.get());
}

} // namespace zyl
