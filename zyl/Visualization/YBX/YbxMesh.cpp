#include "YbxMesh.h"

#include "YbxSceneReader.h"

#include <cmath>
#include <limits>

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
#include "SharedMatrix.h"
#include "SimpleMesh.h"
#include "TextureInstance.h"
#include "YBXLoader.h"
#include "YBXLoaderVis.h"
#include "YbxMeshPriv.h"
#include "ZYL2Grafo.h"

namespace zyl {

namespace {

using Grafo::Objects::AutoPtr;
using Grafo::Devices::BasicMaterialEffectInstance;

// The basic material of a node when it has a base texture, else null.
BasicMaterialEffectInstance* TexturedMaterial(Grafo::Graphics::GeometryNode& node)
{
    auto* material = dynamic_cast<BasicMaterialEffectInstance*>(node.EffectInst());
    return material && material->BaseTexture() ? material : nullptr;
}

} // namespace

YbxMeshPriv::YbxMeshPriv(const std::wstring& path) : fileName(path) {}

YbxMeshPriv::~YbxMeshPriv()
{
    for (const std::wstring& folder : extractedFolders)
        File::DeleteFolder(folder, true);
}

YbxMesh::YbxMesh(const std::wstring& path) : m_priv(std::make_shared<YbxMeshPriv>(path)) {}

YbxMesh::YbxMesh(const YbxMesh& other) = default;

YbxMesh& YbxMesh::operator=(const YbxMesh& other) = default;

// The folders that loading made go with the last handle (YbxMeshPriv), not
// with the first copy destroyed.
YbxMesh::~YbxMesh() = default;

void YbxMesh::GetExtensions(IEnumerate<const wchar_t*>& receiver)
{
    for (const std::wstring& e : ybx::SceneReader::Extensions())
        if (!receiver(e.c_str()))
            return;
}

const wchar_t* YbxMesh::getFilename() const { return m_priv->fileName.c_str(); }
AnchorType YbxMesh::getAnchorType() const { return m_priv->anchorType; }
Vec<3, float> YbxMesh::getTranslation() const { return m_priv->translation; }
Vec<3, float> YbxMesh::getScaling() const { return m_priv->scaling; }
Vec<3, float> YbxMesh::getRotation() const { return m_priv->rotation; }
bool YbxMesh::getFlipYZ() const { return m_priv->flipYZ; }
bool YbxMesh::getInvertAxisSign() const { return m_priv->invertAxisSign; }
bool YbxMesh::getInvertWindingOrder() const { return m_priv->invertWindingOrder; }
OverrideTextureBlendMode YbxMesh::getOverrideTextureBlendMode() const { return m_priv->overrideTextureBlendMode; }

void YbxMesh::setTranslation(const Vec<3, float>& translation)
{
    m_priv->translation = translation;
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

void YbxMesh::setInvertWindingOrder(bool invert)
{
    getRenderNode();
    if (m_priv->invertWindingOrder == invert)
        return;
    m_priv->invertWindingOrder = invert;
    for (const auto& node : m_priv->nodes)
        if (Grafo::Devices::SimpleMesh* mesh = node->RenderGeometry())
            GrafoGeometryUtil::InvertOrientation(*mesh);
}

void YbxMesh::setOverrideTextureBlendMode(OverrideTextureBlendMode mode)
{
    getRenderNode();
    if (m_priv->overrideTextureBlendMode == mode)
        return;
    m_priv->overrideTextureBlendMode = mode;
    for (const auto& node : m_priv->nodes) {
        BasicMaterialEffectInstance* material = TexturedMaterial(*node);
        if (!material)
            continue;
        if (mode != OverrideTextureBlendMode::None) {
            m_priv->savedBlendModes[material] = material->BaseTextureBlendMode();
            material->BaseTextureBlendMode(mode == OverrideTextureBlendMode::Modulate ? 0 : 1);
            continue;
        }
        auto saved = m_priv->savedBlendModes.find(material);
        if (saved != m_priv->savedBlendModes.end())
            material->BaseTextureBlendMode(saved->second);
    }
}

Grafo::Graphics::ARenderNode* YbxMesh::getRenderNode() const
{
    YbxMeshPriv& p = *m_priv;
    if (p.loaded)
        return p.renderNode.get();
    p.loaded = true;

    const std::wstring ext = File::GetExtensionName(p.fileName, true);
    const std::wstring folder = File::PathName(p.fileName);
    // Media folders that an importer may unpack next to the file. Only one
    // that is missing now and present after loading was made by loading;
    // a folder that was there before is never touched.
    std::set<std::wstring> missingBefore;
    for (const std::wstring& candidate :
         {File::ConcatPaths(folder, L"embededresource.ybm"), File::ReplaceExtensionName(p.fileName, L".ybm")})
        if (!File::Exists(candidate))
            missingBefore.insert(candidate);

    bool done = false;
    if (ext == L".ybx") {
        YBXLoaderVis::UpAxis axis = YBXLoaderVis::Y;
        if (YBXLoaderVis::Load(p.nodes, axis, p.upSign, p.leftHanded, p.fileName, true)) {
            p.upAxis = int(axis);
            Grafo::Devices::EffectInstance* fallback = YBXLoaderVis::GetDefaultEffect();
            for (const auto& node : p.nodes) {
                auto* material = dynamic_cast<BasicMaterialEffectInstance*>(node->EffectInst());
                if (material && (!fallback || material->Effect() != fallback->Effect()))
                    done = true;
            }
        }
    }
    if (!done) {
        // The general importer starts afresh: nodes of a first attempt that
        // only got the default material would otherwise be drawn twice.
        p.nodes.clear();
        ybx::YBXLoader::Load(p.nodes, p.upAxis, p.upSign, p.leftHanded, p.fileName, true);
    }
    for (const std::wstring& candidate : missingBefore)
        if (File::Exists(candidate))
            p.extractedFolders.insert(candidate);

    if (p.nodes.empty())
        return nullptr;

    p.renderNode = new Grafo::Graphics::GroupNode;
    AutoPtr<Grafo::Graphics::ARenderList> world(new Grafo::Graphics::ARenderList(nullptr, false));
    p.renderNode->World(world.get());
    AutoPtr<Grafo::Objects::SharedMatrix> matrix(new Grafo::Objects::SharedMatrix);
    p.renderNode->WorldMatrix(matrix.get());
    for (const auto& node : p.nodes) {
        p.modelBox.IncludeBox(node->WorldBox());
        p.renderNode->AddChild(node.get());
        if (BasicMaterialEffectInstance* material = TexturedMaterial(*node))
            material->AmbientColor({0.7f, 0.7f, 0.7f});
    }
    updateScene();
    return p.renderNode.get();
}

void YbxMesh::updateScene() const
{
    using Grafo::Objects::ADevMatrix;
    const YbxMeshPriv& p = *m_priv;
    if (!p.renderNode)
        return;

    // Axis conversion to Z up.
    int a = p.upAxis;
    if (p.flipYZ)
        a = a == 1 ? 2 : a == 2 ? 1 : a;
    float c = p.leftHanded ? -1.0f : 1.0f;
    float d = float(p.upSign);
    if (p.invertAxisSign) {
        c = -c;
        d = -d;
    }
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
    const Grafo::Objects::SBox3 box = Grafo::Graphics::TransformBox(p.modelBox, axis);
    Grafo::vec3<float> offset(0, 0, 0);
    if (!box.IsEmpty()) {
        const Grafo::vec3<float> centre = box.Center();
        switch (p.anchorType) {
        case AnchorType::Center2D: offset = {centre.x, centre.y, box.min.z}; break;
        case AnchorType::Center3D: offset = centre; break;
        case AnchorType::LowerLeftFront: offset = box.min; break;
        default: break;
        }
    }
    constexpr float degrees = 0.017453292f;
    ADevMatrix placement = ADevMatrix::Translation(p.translation.x, p.translation.y, -p.translation.z);
    placement = ADevMatrix::Multiply(ADevMatrix::RotationZ(-p.rotation.z * degrees), placement);
    placement = ADevMatrix::Multiply(ADevMatrix::RotationY(p.rotation.y * degrees), placement);
    placement = ADevMatrix::Multiply(ADevMatrix::RotationX(p.rotation.x * degrees), placement);
    placement = ADevMatrix::Multiply(ADevMatrix::Scaling(p.scaling.x, p.scaling.y, p.scaling.z), placement);
    placement = ADevMatrix::Multiply(ADevMatrix::Translation(-offset.x, -offset.y, -offset.z), placement);
    placement = ADevMatrix::Multiply(axis, placement);
    p.renderNode->WorldMatrix()->SetMatrix(placement);
    p.renderNode->SetFlags(Grafo::Graphics::ARenderNode::BOX_VALID, false);
}

BBox<3, double> YbxMesh::getBounds() const
{
    Grafo::Graphics::ARenderNode* node = getRenderNode();
    if (!node)
        return BBox<3, double>(Vec<3, double>(std::numeric_limits<double>::infinity()),
                               Vec<3, double>(-std::numeric_limits<double>::infinity()));
    updateScene();
    const BBox<3, float> box = ZYL2Grafo::ToBBox3f(node->WorldBox());
    return BBox<3, double>(Vec<3, double>(box.min.x, box.min.y, box.min.z),
                           Vec<3, double>(box.max.x, box.max.y, box.max.z));
}

void YbxMesh::addBillboardBackFaces()
{
    getRenderNode();
    for (const auto& node : m_priv->nodes) {
        BasicMaterialEffectInstance* material = TexturedMaterial(*node);
        if (!material || !node->RenderGeometry())
            continue;
        auto* texture = dynamic_cast<Grafo::Devices::ASimpleTexture*>(material->BaseTexture()->TheTexture());
        if (!texture)
            continue;
        IImagePtr image = GrafoImageUtil::TextureReadBack(texture);
        if (!image && !texture->SourceName().empty()) {
            try {
                image = GrafoImageUtil::LoadImageW(texture->SourceName(), IImage::RGBA);
            } catch (...) {
                image.reset();
            }
        }
        if (image && ImageUtil::ComputeAlphaHint(*image) != ImageUtil::AlphaOpaque)
            GrafoGeometryUtil::AddBackFaces(*node->RenderGeometry());
    }
}

} // namespace zyl
