/*
 * Implements a model handle with two separate paths: bounds come from a scene read on the CPU,
 * while drawing uses graphics nodes loaded at the first request. Copies of a handle share one
 * private state; handles built on the same model data share the CPU scene but load their own
 * nodes. Setters store a value and apply it at once if the nodes exist, and getRenderNode()
 * applies what was set before. Both paths take their placement from one matrix function. Folders
 * that appear during loading are noted and deleted with the model data.
 */
#include "YbxMesh.h"

#include "YbxSceneReader.h"

#include <cmath>
#include <limits>
#include <map>

#include "ADevMatrix.h"
#include "ARenderList.h"
#include "ASimpleTexture.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "File.h"
#include "GeometryNode.h"
#include "GrafoGeometryUtil.h"
#include "GrafoImageUtil.h"
#include "GroupNode.h"
#include "ImageUtil.h"
#include "Log.h"
#include "SharedMatrix.h"
#include "SimpleMesh.h"
#include "TextureInstance.h"
#include "YBXLoader.h"
#include "YBXLoaderVis.h"
#include "YbxGrafoBuilder.h"
#include "YbxMaterialLibrary.h"
#include "YbxMeshPriv.h"
#include "ZYL2Grafo.h"

namespace zyl {

namespace {

using Grafo::Devices::BasicMaterialEffectInstance;
using Grafo::Objects::AutoPtr;

// The basic material of a node when it has a base texture, else null.
BasicMaterialEffectInstance* TexturedMaterial(Grafo::Graphics::GeometryNode& node)
{
    // A node without an effect and a node with another kind of effect both end as null, because
    // dynamic_cast passes null through and yields null for a foreign type.
    auto* material = dynamic_cast<BasicMaterialEffectInstance*>(node.EffectInst());
    return material && material->BaseTexture() ? material : nullptr;
}

// The model file's scene as the graphics path makes it: YBXLoaderVis for a
// ".ybx" file with materials (each material with a specular colour of 0.5,
// materials of one name made once), else the general importer; meshes
// without a material get the plain material (diffuse 0.7, ambient 0.3), and
// a textured material an ambient colour of 0.7, as loading gives them.
std::wstring Counted(size_t n, const wchar_t* one, const wchar_t* many)
{
    return std::to_wstring(n) + L" " + (n == 1 ? one : many);
}

// Calls visit(node, mesh) for each mesh of the scene's visible nodes (a
// node's index that names no mesh is passed over).
template <typename Visit>
void ForEachVisibleMesh(const ybx::Scene& scene, Visit visit)
{
    // A mesh used by two visible nodes is visited twice, once with each node, so that each
    // placement gets its own world matrix.
    for (const ybx::Node& node : scene.nodes) {
        if (!node.visible)
            continue;
        for (int meshIndex : node.meshes)
            if (meshIndex >= 0 && size_t(meshIndex) < scene.meshes.size())
                visit(node, scene.meshes[size_t(meshIndex)]);
    }
}

// Why a scene read without error gives no triangle: what its visible meshes
// hold instead.
std::wstring EmptyReason(const ybx::Scene& scene)
{
    if (scene.meshes.empty())
        return L"it holds no mesh";
    size_t shown = 0, linesOrPoints = 0, polygons = 0, badCorners = 0;
    ForEachVisibleMesh(scene, [&](const ybx::Node&, const ybx::Mesh& mesh) {
        ++shown;
        size_t at = 0;
        // The corners of all faces lie in one flat list, and at is where the current face starts.
        // With sizes 3 and 4 before it, the third face starts at 7.
        for (uint32_t size : mesh.faceSizes) {
            // The range is checked before the loop, so corners is not read past its end; the loop
            // then checks that the corners name existing vertices.
            bool inside = at + size <= mesh.corners.size();
            for (uint32_t k = 0; inside && k < size; ++k)
                inside = mesh.corners[at + k] < mesh.VertexCount();
            // Advances for a bad face as well, otherwise every later face would be read from the
            // wrong start.
            at += size;
            // A face is counted once, with bad corners taking precedence: a two-corner face with a
            // bad index is a bad face, not a line. Good faces of three or four corners are not
            // counted.
            if (!inside)
                ++badCorners;
            else if (size < 3)
                ++linesOrPoints;
            else if (size > 4)
                ++polygons;
        }
    });
    if (shown == 0)
        return L"its meshes are all in hidden nodes";
    // Joins the findings with " and ", which is added just when something already stands before
    // it.
    std::wstring what;
    if (linesOrPoints > 0)
        what = Counted(linesOrPoints, L"line or point", L"lines or points");
    if (polygons > 0)
        what += (what.empty() ? L"" : L" and ") +
                Counted(polygons, L"polygon of more than four corners", L"polygons of more than four corners") +
                L", which the import does not split (split them into triangles or quads)";
    if (badCorners > 0)
        what += (what.empty() ? L"" : L" and ") + Counted(badCorners, L"face whose corners are not among its vertices",
                                                          L"faces whose corners are not among their vertices");
    return L"it holds no triangle: " +
           (what.empty() ? std::wstring(L"its meshes hold no face") : L"its faces are " + what);
}

// Fills the scene in three steps: the parts with their boxes, then the materials, then the
// redirection of parts to shared materials. Parts come first because the choice of material rules
// depends on whether some drawn part has a material.
void BuildModelScene(const ybx::Scene& scene, bool ybxFile, const std::wstring& folder, YbxModelScene& out)
{
    out.upAxis = scene.upAxis;
    out.upSign = scene.upSign;
    out.leftHanded = scene.leftHanded;
    out.plain.values.SetDiffuse({0.7f, 0.7f, 0.7f});
    out.plain.values.SetAmbient({0.3f, 0.3f, 0.3f});

    ForEachVisibleMesh(scene, [&](const ybx::Node& node, const ybx::Mesh& mesh) {
        YbxModelPart part;
        part.vertices = ybx::GrafoSceneBuilder::TriangleVertices(mesh);
        // A mesh without triangles makes no part, so an empty list afterwards means that there is
        // nothing to draw and a reason is worked out.
        if (part.vertices.empty())
            return;
        // A vertex takes eight floats with the position first, so v runs 0, 8, 16 and so on.
        for (size_t v = 0; v + 2 < part.vertices.size(); v += 8)
            part.box.IncludePoint({part.vertices[v], part.vertices[v + 1], part.vertices[v + 2]});
        part.world = ybx::GrafoSceneBuilder::FloatMatrix(node.world);
        // An index that names no material becomes -1, the same as having none. The steps below
        // test for >= 0 and then use the value as an index without checking again.
        part.material = mesh.material >= 0 && size_t(mesh.material) < scene.materials.size() ? mesh.material : -1;
        // part.box stays in the mesh's own space, while the scene box gathers the boxes after
        // their world matrix.
        out.box.IncludeBox(Grafo::Graphics::TransformBox(part.box, part.world));
        out.parts.push_back(std::move(part));
    });

    if (out.parts.empty())
        out.emptyReason = EmptyReason(scene);

    bool anyMaterial = false;
    for (const YbxModelPart& part : out.parts)
        anyMaterial = anyMaterial || part.material >= 0;
    // A ".ybx" file whose drawn parts have no material gets the general importer's rules. This
    // mirrors getRenderNode(), which turns to that importer when a load yields just the default
    // material.
    const bool sceneLoader = ybxFile && anyMaterial;
    // The scene loader makes a material of a name once; later materials of
    // that name use the first.
    std::map<std::string, int> firstOfName;
    // madeAs[i] is the material that stands for material i. Under the scene loader's rules the
    // names a, b, a give 0, 1, 0; otherwise every material stands for itself.
    std::vector<int> madeAs(scene.materials.size());
    for (size_t i = 0; i < scene.materials.size(); ++i) {
        madeAs[i] = int(i);
        const std::string& name = scene.materials[i].name;
        // emplace leaves an existing entry alone and returns it, so the first index of a name
        // wins. Unnamed materials are left out and remain separate.
        if (sceneLoader && !name.empty())
            madeAs[i] = firstOfName.emplace(name, int(i)).first->second;
    }
    out.materials.resize(scene.materials.size());
    for (size_t i = 0; i < scene.materials.size(); ++i) {
        // A duplicate keeps its default entry so that indices still line up with scene.materials;
        // after the last loop no part refers to it.
        if (madeAs[i] != int(i))
            continue;
        const ybx::Material& m = scene.materials[i];
        YbxModelMaterial& made = out.materials[i];
        made.values = ybx::MaterialLibrary::Values(m);
        if (m.HasTexture()) {
            Grafo::Devices::ImageData image;
            std::wstring source;
            // If the image cannot be loaded, the material stays untextured and keeps the ambient
            // colour that Values() gave it.
            if (ybx::MaterialLibrary::LoadImage(scene, m, folder, image, source) && image.IsValid()) {
                made.textured = true;
                made.textureFile = source;
                // Pixels are kept just for an image without a source path; otherwise textureFile
                // records where it came from. image is moved from here and must not be read
                // afterwards.
                if (source.empty())
                    made.embedded = std::move(image);
                made.source = m;
                made.modelFolder = folder;
                made.addressU = ybx::MaterialLibrary::AddressMode(m.wrapU);
                made.addressV = ybx::MaterialLibrary::AddressMode(m.wrapV);
                made.values.SetAmbient({0.7f, 0.7f, 0.7f});
            }
        }
        if (sceneLoader)
            made.values.SetSpecular({0.5f, 0.5f, 0.5f});
    }
    // Redirects the parts to the materials really made: with the names a, b, a, a part that used 2
    // now uses 0.
    for (YbxModelPart& part : out.parts)
        if (part.material >= 0)
            part.material = madeAs[size_t(part.material)];
}

// The media folders that an importer may unpack next to the file.
std::vector<std::wstring> MediaFolders(const std::wstring& file)
{
    // For car.ybx these are embededresource.ybm and car.ybm in the same folder. The first name
    // does not depend on the model, so models side by side share that candidate.
    return {File::ConcatPaths(File::PathName(file), L"embededresource.ybm"), File::ReplaceExtensionName(file, L".ybm")};
}

} // namespace

YbxModelData::YbxModelData(const std::wstring& path) : fileName(path) {}

YbxModelData::~YbxModelData()
{
    // No lock is taken, since an object being destroyed must have no other users. The folders were
    // put here by NoteFolders(), which leaves out those that existed before loading.
    for (const std::wstring& folder : m_extractedFolders)
        File::DeleteFolder(folder, true);
}

std::set<std::wstring> YbxModelData::MissingFolders() const
{
    std::set<std::wstring> missing;
    // This is the snapshot that NoteFolders() compares against, so it has to be taken before the
    // load starts.
    for (const std::wstring& candidate : MediaFolders(fileName))
        if (!File::Exists(candidate))
            missing.insert(candidate);
    return missing;
}

void YbxModelData::NoteFolders(const std::set<std::wstring>& missingBefore)
{
    // Only a folder that was missing before loading and is present after
    // it was made by loading; one that was there before is never touched.
    std::lock_guard<std::mutex> lock(m_foldersMutex);
    for (const std::wstring& candidate : missingBefore)
        if (File::Exists(candidate))
            m_extractedFolders.insert(candidate);
}

const YbxModelScene& YbxModelData::Scene()
{
    // Held for the whole read, so a second caller waits for the finished scene instead of seeing
    // it half built. The folder list has a mutex of its own, so noting folders does not need this
    // one.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_read)
        return m_scene;
    // Set before reading, so a failure is remembered as well: later calls return the empty scene
    // with its reason and do not open the file again.
    m_read = true;
    ybx::Scene scene;
    std::wstring error;
    bool read = false;
    TrackingFolders([&] { read = ybx::SceneReader::Read(fileName, scene, error); });
    if (!read) {
        ZYL_LOG_ERROR(error);
        m_scene.emptyReason = L"it cannot be read";
        return m_scene;
    }
    BuildModelScene(scene, File::GetExtensionName(fileName, true) == L".ybx", File::PathName(fileName), m_scene);
    return m_scene;
}

YbxMeshPriv::YbxMeshPriv(std::shared_ptr<YbxModelData> data) : model(std::move(data)) {}

YbxMeshPriv::~YbxMeshPriv() = default;

YbxMesh::YbxMesh(const std::wstring& path) : m_priv(std::make_shared<YbxMeshPriv>(std::make_shared<YbxModelData>(path)))
{
}

// Shares the CPU scene and the noted folders with other handles on the same model data, but starts
// with its own placement settings and loads its own nodes.
YbxMesh::YbxMesh(std::shared_ptr<YbxModelData> model) : m_priv(std::make_shared<YbxMeshPriv>(std::move(model))) {}

// Copies the pointer, not the state: a setter called on one copy shows in the other.
YbxMesh::YbxMesh(const YbxMesh& other) = default;

YbxMesh& YbxMesh::operator=(const YbxMesh& other) = default;

// The folders that loading made go with the last holder of the model data,
// not with the first copy destroyed.
YbxMesh::~YbxMesh() = default;

void YbxMesh::GetExtensions(IEnumerate<const wchar_t*>& receiver)
{
    // The receiver ends the enumeration early by returning false.
    for (const std::wstring& e : ybx::SceneReader::Extensions())
        if (!receiver(e.c_str()))
            return;
}

const wchar_t* YbxMesh::getFilename() const
{
    return m_priv->model->fileName.c_str();
}
AnchorType YbxMesh::getAnchorType() const
{
    return m_priv->anchorType;
}
Vec<3, float> YbxMesh::getTranslation() const
{
    return m_priv->translation;
}
Vec<3, float> YbxMesh::getScaling() const
{
    return m_priv->scaling;
}
Vec<3, float> YbxMesh::getRotation() const
{
    return m_priv->rotation;
}
bool YbxMesh::getFlipYZ() const
{
    return m_priv->flipYZ;
}
bool YbxMesh::getInvertAxisSign() const
{
    return m_priv->invertAxisSign;
}
bool YbxMesh::getInvertWindingOrder() const
{
    return m_priv->invertWindingOrder;
}
OverrideTextureBlendMode YbxMesh::getOverrideTextureBlendMode() const
{
    return m_priv->overrideTextureBlendMode;
}

void YbxMesh::setTranslation(const Vec<3, float>& translation)
{
    m_priv->translation = translation;
    // Has no effect while there is no render node; the stored value is picked up when
    // getRenderNode() calls updateScene() after loading.
    updateScene();
}

void YbxMesh::setScaling(const Vec<3, float>& scaling)
{
    m_priv->scaling = scaling;
    updateScene();
}

void YbxMesh::setRotation(const Vec<3, float>& rotation)
{
    m_priv->rotation = rotation;
    updateScene();
}

void YbxMesh::setAnchorType(AnchorType anchor)
{
    // Setting the current value again returns early and spares the matrix rebuild.
    if (m_priv->anchorType == anchor)
        return;
    m_priv->anchorType = anchor;
    updateScene();
}

void YbxMesh::setFlipYZ(bool flip)
{
    if (m_priv->flipYZ == flip)
        return;
    m_priv->flipYZ = flip;
    updateScene();
}

void YbxMesh::setInvertAxisSign(bool invert)
{
    if (m_priv->invertAxisSign == invert)
        return;
    m_priv->invertAxisSign = invert;
    updateScene();
}

namespace {

// The texture of a material node as an image: read back from the texture,
// or loaded from its file; null when neither works.
IImagePtr TextureImage(BasicMaterialEffectInstance& material)
{
    // BaseTexture() is used without a null test, so callers must pass a material obtained from
    // TexturedMaterial().
    auto* texture = dynamic_cast<Grafo::Devices::ASimpleTexture*>(material.BaseTexture()->TheTexture());
    if (!texture)
        return nullptr;
    IImagePtr image = GrafoImageUtil::TextureReadBack(texture);
    // The file is the second choice, used when reading back gave nothing. An exception from
    // loading becomes a null image, so one unreadable texture does not stop the remaining nodes.
    if (!image && !texture->SourceName().empty()) {
        try {
            image = GrafoImageUtil::LoadImageW(texture->SourceName(), IImage::RGBA);
        } catch (...) {
            image.reset();
        }
    }
    return image;
}

// Gives the graphics nodes with see-through textures back faces.
void AddBackFacesToNodes(const std::vector<AutoPtr<Grafo::Graphics::GeometryNode>>& nodes)
{
    for (const auto& node : nodes) {
        BasicMaterialEffectInstance* material = TexturedMaterial(*node);
        if (!material || !node->RenderGeometry())
            continue;
        IImagePtr image = TextureImage(*material);
        // Without an image the transparency is unknown and the node is left as it is.
        if (image && ImageUtil::ComputeAlphaHint(*image) != ImageUtil::AlphaOpaque)
            GrafoGeometryUtil::AddBackFaces(*node->RenderGeometry());
    }
}

void InvertNodes(const std::vector<AutoPtr<Grafo::Graphics::GeometryNode>>& nodes)
{
    for (const auto& node : nodes)
        if (Grafo::Devices::SimpleMesh* mesh = node->RenderGeometry())
            GrafoGeometryUtil::InvertOrientation(*mesh);
}

void ApplyBlendOverride(YbxMeshPriv& p)
{
    for (const auto& node : p.nodes) {
        BasicMaterialEffectInstance* material = TexturedMaterial(*node);
        if (!material)
            continue;
        // emplace ignores a key that is already there. This matters when one override follows
        // another and when two nodes share a material: the second visit would otherwise save the
        // overridden mode as the material's own.
        if (p.overrideTextureBlendMode != OverrideTextureBlendMode::None) {
            // The material's own mode is kept once, before any override.
            p.savedBlendModes.emplace(material, material->BaseTextureBlendMode());
            // Modulate is sent as 0 and any other override as 1.
            material->BaseTextureBlendMode(p.overrideTextureBlendMode == OverrideTextureBlendMode::Modulate ? 0 : 1);
            continue;
        }
        auto saved = p.savedBlendModes.find(material);
        if (saved != p.savedBlendModes.end())
            material->BaseTextureBlendMode(saved->second);
    }
    // Cleared after the loop, not inside it, because several nodes may look up the same material.
    // The next override then records the modes afresh.
    if (p.overrideTextureBlendMode == OverrideTextureBlendMode::None)
        p.savedBlendModes.clear();
}

} // namespace

// Records the turn as a step in a list, so that a later load can repeat turns and added back faces
// in the order they were asked for. Turn, back faces, turn stays as three steps, while two turns
// in a row cancel and leave none.
void YbxMesh::setInvertWindingOrder(bool invert)
{
    YbxMeshPriv& p = *m_priv;
    if (p.invertWindingOrder == invert)
        return;
    p.invertWindingOrder = invert;
    // Turning every triangle twice in a row changes nothing.
    if (!p.geometryChanges.empty() && p.geometryChanges.back() == YbxMeshPriv::GeometryChange::InvertWinding)
        p.geometryChanges.pop_back();
    else
        p.geometryChanges.push_back(YbxMeshPriv::GeometryChange::InvertWinding);
    // Nodes that already exist are turned now; for later ones getRenderNode() replays the list.
    if (p.loaded)
        InvertNodes(p.nodes);
}

void YbxMesh::setOverrideTextureBlendMode(OverrideTextureBlendMode mode)
{
    YbxMeshPriv& p = *m_priv;
    if (p.overrideTextureBlendMode == mode)
        return;
    p.overrideTextureBlendMode = mode;
    if (p.loaded)
        ApplyBlendOverride(p);
}

Grafo::Graphics::ARenderNode* YbxMesh::getRenderNode() const
{
    YbxMeshPriv& p = *m_priv;
    if (p.loaded)
        return p.renderNode.get();
    // Set before loading, so a load that yields no nodes is not repeated: later calls return the
    // null render node at once.
    p.loaded = true;

    // Each handle loads its own graphics nodes: what one caller changes
    // (winding, blend modes, back faces) is never seen by another.
    const std::wstring& fileName = p.model->fileName;
    const std::wstring ext = File::GetExtensionName(fileName, true);
    // Both importers run inside this call so that media folders made by either one are noted for
    // deletion.
    p.model->TrackingFolders([&] {
        bool done = false;
        if (ext == L".ybx") {
            YBXLoaderVis::UpAxis axis = YBXLoaderVis::Y;
            if (YBXLoaderVis::Load(p.nodes, axis, p.upSign, p.leftHanded, fileName, true)) {
                p.upAxis = int(axis);
                Grafo::Devices::EffectInstance* fallback = YBXLoaderVis::GetDefaultEffect();
                for (const auto& node : p.nodes) {
                    auto* material = dynamic_cast<BasicMaterialEffectInstance*>(node->EffectInst());
                    // One material on an effect other than the default's is enough to accept the
                    // load. If every node got the default material, done stays false and the
                    // general importer takes over. Without a default effect, any basic material
                    // counts.
                    if (material && (!fallback || material->Effect() != fallback->Effect()))
                        done = true;
                }
            }
        }
        if (!done) {
            // The general importer starts afresh: nodes of a first attempt
            // that only got the default material would otherwise be drawn
            // twice.
            p.nodes.clear();
            ybx::YBXLoader::Load(p.nodes, p.upAxis, p.upSign, p.leftHanded, fileName, true);
        }
    });

    // renderNode stays null here, so updateScene() goes on doing nothing for this handle.
    if (p.nodes.empty())
        return nullptr;

    p.renderNode = new Grafo::Graphics::GroupNode;
    AutoPtr<Grafo::Graphics::ARenderList> world(new Grafo::Graphics::ARenderList(nullptr, false));
    p.renderNode->World(world.get());
    // The group needs a matrix object of its own, because updateScene() writes the placement
    // through WorldMatrix().
    AutoPtr<Grafo::Objects::SharedMatrix> matrix(new Grafo::Objects::SharedMatrix);
    p.renderNode->WorldMatrix(matrix.get());
    for (const auto& node : p.nodes) {
        // Gathered before the node joins the group and before any placement is set, so modelBox is
        // in the model's own space, as YbxPlacementMatrix() expects.
        p.modelBox.IncludeBox(node->WorldBox());
        p.renderNode->AddChild(node.get());
        // The same ambient colour that BuildModelScene() gives textured materials; change both
        // together or the two paths drift apart.
        if (BasicMaterialEffectInstance* material = TexturedMaterial(*node))
            material->AmbientColor({0.7f, 0.7f, 0.7f});
    }
    // What was set before loading applies now, in the order it was set.
    if (p.overrideTextureBlendMode != OverrideTextureBlendMode::None)
        ApplyBlendOverride(p);
    for (YbxMeshPriv::GeometryChange change : p.geometryChanges) {
        if (change == YbxMeshPriv::GeometryChange::InvertWinding)
            InvertNodes(p.nodes);
        else
            AddBackFacesToNodes(p.nodes);
    }
    updateScene();
    return p.renderNode.get();
}

// Builds the model-to-world matrix. A point goes through axis conversion, shift to the anchor,
// scaling, rotation about X, Y and Z, and then translation. Each Multiply puts its step in front
// of those already gathered, so the code lists the steps from last to first.
Grafo::mat4<float> YbxPlacementMatrix(const YbxMeshPriv& p, const Grafo::Objects::SBox3& modelBox, int upAxis,
                                      int upSign, bool leftHanded)
{
    using Grafo::Objects::ADevMatrix;
    // Axis conversion to Z up.
    int a = upAxis;
    // Swaps Y and Z as the up axis; a scene with X up is not affected.
    if (p.flipYZ)
        a = a == 1 ? 2 : a == 2 ? 1 : a;
    float c = leftHanded ? -1.0f : 1.0f;
    float d = float(upSign);
    // c * d is the determinant of the axis matrix in all three branches. Negating both keeps the
    // product, so this turns the model over without mirroring it, whereas leftHanded alone changes
    // the sign.
    if (p.invertAxisSign) {
        c = -c;
        d = -d;
    }
    // The branches write just the entries that differ from the identity. With Y up, right-handed
    // and upSign 1, M23 is 1 and M32 is -1, so the point (x, y, z) becomes (x, -z, y).
    Grafo::mat4<float> axis;
    if (a == 1) {
        axis.M22 = 0;
        axis.M33 = 0;
        axis.M23 = c;
        axis.M32 = -d;
    } else if (a == 0) {
        axis.M11 = 0;
        axis.M33 = 0;
        axis.M13 = -c;
        axis.M31 = d;
    } else {
        axis.M22 = c;
        axis.M33 = d;
    }

    // The anchor is measured on the converted box, before scaling.
    const Grafo::Objects::SBox3 box = Grafo::Graphics::TransformBox(modelBox, axis);
    // An empty box or an anchor type without a case below leaves the offset at zero, so the
    // model's own origin stays the anchor.
    Grafo::vec3<float> offset(0, 0, 0);
    if (!box.IsEmpty()) {
        const Grafo::vec3<float> centre = box.Center();
        // For a converted box from (2, 0, 1) to (6, 2, 5), Center2D gives (4, 1, 1), Center3D
        // gives (4, 1, 3) and LowerLeftFront gives (2, 0, 1).
        switch (p.anchorType) {
        case AnchorType::Center2D: offset = {centre.x, centre.y, box.min.z}; break;
        case AnchorType::Center3D: offset = centre; break;
        case AnchorType::LowerLeftFront: offset = box.min; break;
        default: break;
        }
    }
    // Rotations are stored in degrees; the factor is pi / 180.
    constexpr float degrees = 0.017453292f;
    // The z components of translation and rotation go in negated: a translation of (1, 2, 3) moves
    // the model by (1, 2, -3).
    ADevMatrix placement = ADevMatrix::Translation(p.translation.x, p.translation.y, -p.translation.z);
    placement = ADevMatrix::Multiply(ADevMatrix::RotationZ(-p.rotation.z * degrees), placement);
    placement = ADevMatrix::Multiply(ADevMatrix::RotationY(p.rotation.y * degrees), placement);
    placement = ADevMatrix::Multiply(ADevMatrix::RotationX(p.rotation.x * degrees), placement);
    placement = ADevMatrix::Multiply(ADevMatrix::Scaling(p.scaling.x, p.scaling.y, p.scaling.z), placement);
    placement = ADevMatrix::Multiply(ADevMatrix::Translation(-offset.x, -offset.y, -offset.z), placement);
    placement = ADevMatrix::Multiply(axis, placement);
    return placement;
}

void YbxMesh::updateScene() const
{
    const YbxMeshPriv& p = *m_priv;
    if (!p.renderNode)
        return;
    p.renderNode->WorldMatrix()->SetMatrix(YbxPlacementMatrix(p, p.modelBox, p.upAxis, p.upSign, p.leftHanded));
    // The matrix has just changed, so the node's box is marked as out of date; otherwise bounds
    // from the old placement could remain in use.
    p.renderNode->SetFlags(Grafo::Graphics::ARenderNode::BOX_VALID, false);
}

BBox<3, double> YbxMesh::getBounds() const
{
    // From the model read on the CPU: no graphics device is needed.
    const YbxModelScene& scene = m_priv->model->Scene();
    // A model without triangles, or one that could not be read, gives the inverted infinite box,
    // the same form that ToBBox3f() uses for an empty one.
    if (scene.parts.empty())
        return BBox<3, double>(Vec<3, double>(std::numeric_limits<double>::infinity()),
                               Vec<3, double>(-std::numeric_limits<double>::infinity()));
    // Uses the box and axes of the CPU scene instead of the handle's modelBox, which is not filled
    // until the nodes are loaded.
    const Grafo::Objects::SBox3 placed = Grafo::Graphics::TransformBox(
        scene.box, YbxPlacementMatrix(*m_priv, scene.box, scene.upAxis, scene.upSign, scene.leftHanded));
    const BBox<3, float> box = ZYL2Grafo::ToBBox3f(placed);
    return BBox<3, double>(Vec<3, double>(box.min.x, box.min.y, box.min.z),
                           Vec<3, double>(box.max.x, box.max.y, box.max.z));
}

void YbxMesh::addBillboardBackFaces()
{
    YbxMeshPriv& p = *m_priv;
    // Unlike winding turns, this step has no opposite that cancels it, so it is appended on every
    // call.
    p.geometryChanges.push_back(YbxMeshPriv::GeometryChange::BackFaces);
    if (p.loaded)
        AddBackFacesToNodes(p.nodes);
}

} // namespace zyl
