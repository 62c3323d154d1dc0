#include "Tools/ModelPlacementTool.h"

#include "Tools/CustomLightingNode.h"
#include "Tools/DrawTools/Gizmos/PolylineGizmo.h"
#include "Tools/IView.h"
#include "Utils/CRSHelper.h"
#include "ZylView.h"

#include "ARenderList.h"
#include "ADevMatrix.h"
#include "ARenderNode.h"
#include "BBox.h"
#include "DataImportConfig.h"
#include "GrafoGeometry.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "SRSCoordSys.h"
#include "SharedMatrix.h"
#include "YbxDataImportConfig.h"
#include "YbxMesh.h"
#include "YbxMeshCache.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace zyl {

namespace GG = Grafo::Graphics;
namespace GO = Grafo::Objects;

namespace {

using V3 = Vec<3, float>;
using Box3 = BBox<3, double>;

// The wheel's effect per unit of delta: half a unit of height and 4 degrees
// per notch of 120.
constexpr float RaisePerDelta = 0.004166667f;
constexpr float TurnPerDelta = 0.033333335f;
constexpr float GrowFactor = 1.2f;
constexpr float ShrinkFactor = 0.8f;

// The preview of a 3D model that cannot be loaded: a unit box about the
// gizmo's origin, orange and half transparent; other sources get a box of
// their extent, almost transparent.
const Vec<4, float> MissingModelColour(1.0f, 0.7f, 0.0f, 0.5f);
const Vec<4, float> SourceBoxColour(1.0f, 0.7f, 0.0f, 0.1f);

// A source extent the previews can use: an empty (or undefined) one on any
// axis becomes the unit box.
Box3 UsableExtent(const api::DataImportConfig* config)
{
    Box3 box = config ? config->srcExtent() : Box3();
    for (int i = 0; i < 3; ++i)
        if (!(box.max[i] >= box.min[i]) || !std::isfinite(box.min[i]) || !std::isfinite(box.max[i]))
            return Box3(Vec<3, double>(0, 0, 0), Vec<3, double>(1, 1, 1));
    return box;
}

// The wheel's delta: Alt turns a vertical wheel into a horizontal one on
// some window systems, so the other axis counts when the vertical is 0.
int WheelDelta(const QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    return angle.y() != 0 ? angle.y() : angle.x();
}

// p turned counter-clockwise about the vertical axis through the origin.
V3 TurnedAboutZ(const V3& p, float degrees)
{
    const double a = double(degrees) * 0.017453292519943295;
    const double c = std::cos(a), s = std::sin(a);
    return V3(float(p.x * c - p.y * s), float(p.x * s + p.y * c), p.z);
}

} // namespace

ModelPlacementTool::ModelPlacementTool(QObject* parent) : NavToolBase(parent)
{
    setObjectName(QStringLiteral("ModelPlacementTool"));
}

ModelPlacementTool::~ModelPlacementTool()
{
    m_configs.clear();
}

void ModelPlacementTool::setConfigs(const Configs& configs)
{
    m_configs = configs;
}

ModelPlacementGizmo* ModelPlacementTool::gizmo(int i) const
{
    if (i < 0 || i >= m_overlayGizmos.size())
        return nullptr;
    return dynamic_cast<ModelPlacementGizmo*>(m_overlayGizmos.at(i));
}

bool ModelPlacementTool::isOneShot()
{
    return true;
}

bool ModelPlacementTool::attachView(IView* newView)
{
    // Attached already: the previews stand.
    if (newView && newView == view())
        return true;
    if (!NavToolBase::attachView(newView))
        return false;
    buildPreviews();
    return true;
}

void ModelPlacementTool::detachView()
{
    m_finishPending = false;
    NavToolBase::detachView();
    m_meshes.clear();
}

void ModelPlacementTool::buildPreviews()
{
    GrafoGraphicsContext* gc = graphicsContext();
    if (!gc || m_configs.empty())
        return;
    std::vector<Box3> boxes;
    Box3 total;
    for (const auto& config : m_configs) {
        boxes.push_back(UsableExtent(config.get()));
        if (boxes.size() == 1)
            total = boxes.back();
        else
            for (int k = 0; k < 3; ++k) {
                total.min[k] = std::min(total.min[k], boxes.back().min[k]);
                total.max[k] = std::max(total.max[k], boxes.back().max[k]);
            }
    }
    for (size_t i = 0; i < m_configs.size(); ++i) {
        api::DataImportConfig* config = m_configs[i].get();
        const Box3& box = boxes[i];
        auto* g = new ModelPlacementGizmo(gc, V3(0, 0, 0));
        m_overlayGizmos.append(g);
        const V3 initial(float(box.min.x - total.min.x), float(box.min.y - total.min.y),
                         float(box.min.z - total.min.z));
        GO::AutoPtr<GG::ARenderNode> preview;
        if (config && std::wstring(config->providerGuid()) == api::YbxDataImportConfig::PROVIDER_GUID()) {
            // The model with its own options, its lower left front corner at
            // the gizmo's origin.
            if (const std::shared_ptr<YbxMesh> mesh = YbxMeshCache::Get(config->m_connectionString.c_str(), true)) {
                m_meshes.push_back(mesh);
                if (const auto* model = dynamic_cast<const api::YbxDataImportConfig*>(config)) {
                    mesh->setFlipYZ(model->m_flipYZ);
                    mesh->setInvertAxisSign(model->m_invertAxisSign);
                    mesh->setInvertWindingOrder(model->m_invertOrientation);
                    mesh->setOverrideTextureBlendMode(static_cast<OverrideTextureBlendMode>(model->m_texBlendMode));
                }
                mesh->setAnchorType(AnchorType::LowerLeftFront);
                preview = mesh->getRenderNode();
            }
            if (!preview)
                preview = GrafoGeometry::CreateCubeNode(gc, V3(-0.5f, -0.5f, -0.5f), V3(1, 1, 1), MissingModelColour);
            g->SetInitialPos(initial);
            // Shown where it will be dropped: at its place in the group
            // (the mesh keeps its own matrix, so a group moves it there).
            if (initial != V3(0, 0, 0)) {
                GO::AutoPtr<GG::GroupNode> placed(new GG::GroupNode(new GG::ARenderList));
                placed->WorldMatrix(new GO::SharedMatrix(GO::ADevMatrix::Translation(initial.x, initial.y, initial.z)));
                placed->AddChild(preview.get());
                preview = placed.get();
            }
        } else {
            g->SetInitialPos(initial);
            const V3 size(float(box.max.x - box.min.x), float(box.max.y - box.min.y), float(box.max.z - box.min.z));
            preview = GrafoGeometry::CreateCubeNode(gc, initial, size, SourceBoxColour);
        }
        // Lit like the scene, not by the gizmo pass's headlight.
        GO::AutoPtr<CustomLightingNode> lighting(new CustomLightingNode(gc->GetSceneLighting()));
        GO::AutoPtr<GG::ARenderList> list(new GG::ARenderList);
        if (preview)
            list->Add(preview.get());
        lighting->World(list.get());
        g->AddChild(lighting.get());
        if (config) {
            g->SetOffsetZ(float(config->m_offset[2]));
            g->SetRotateZ(float(360.0 - config->m_rotation[2]));
            g->SetSize(V3(float(config->m_scaling[0]), float(config->m_scaling[1]), float(config->m_scaling[2])));
        }
        g->Show();
    }
    gc->RenderLater();
}

bool ModelPlacementTool::OnKeyDown(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    Q_EMIT actionCanceled(this);
    return true;
}

bool ModelPlacementTool::OnMousePosition(QMouseEvent* event)
{
    if (finishPending())
        return true;
    if (GrafoGraphicsContext* gc = graphicsContext()) {
        V3 hit;
        if (gc->RayIntersectBVH(hit, Vec<2, int>(event->x(), event->y()), nullptr)) {
            for (AGizmo* g : m_overlayGizmos)
                g->SetPosition(hit);
            gc->RenderLater();
        }
    }
    return NavToolBase::OnMousePosition(event);
}

bool ModelPlacementTool::OnMouseWheel(QWheelEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::ControlModifier && modifiers != Qt::ShiftModifier && modifiers != Qt::AltModifier)
        return NavToolBase::OnMouseWheel(event);
    const int delta = WheelDelta(event);
    for (AGizmo* g : m_overlayGizmos) {
        auto* placement = dynamic_cast<ModelPlacementGizmo*>(g);
        if (!placement)
            continue;
        if (modifiers == Qt::ControlModifier) {
            // Once per event whatever its size; an event without a delta (the
            // end of a touchpad scroll) changes nothing.
            if (delta != 0)
                placement->SetSize(placement->Size() * (delta > 0 ? GrowFactor : ShrinkFactor));
        } else if (modifiers == Qt::ShiftModifier) {
            placement->SetOffsetZ(placement->OffsetZ() + float(delta) * RaisePerDelta);
        } else {
            placement->SetRotateZ(placement->RotateZ() + float(delta) * TurnPerDelta);
        }
    }
    if (GrafoGraphicsContext* gc = graphicsContext())
        gc->RenderLater();
    event->accept();
    return true;
}

bool ModelPlacementTool::OnMouseButtonDoubleClick(QMouseEvent* event)
{
    GrafoGraphicsContext* gc = graphicsContext();
    V3 hit;
    if (gc && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
        gc->RayIntersectBVH(hit, Vec<2, int>(event->x(), event->y()), nullptr))
        drop(hit);
    // Finished at the release that follows: the tool stack pops the tool
    // then (which deletes the previews), and the release is not passed on.
    m_finishPending = true;
    return true;
}

bool ModelPlacementTool::finishPending()
{
    if (!m_finishPending)
        return false;
    m_finishPending = false;
    Q_EMIT actionFinished(this);
    return true;
}

bool ModelPlacementTool::OnMouseButtonUp(QMouseEvent* event)
{
    if (finishPending())
        return true;
    return NavToolBase::OnMouseButtonUp(event);
}

bool ModelPlacementTool::OnMouseButtonDown(QMouseEvent* event)
{
    // A release that never came: the tool ends before anything else.
    if (finishPending())
        return true;
    return NavToolBase::OnMouseButtonDown(event);
}

void ModelPlacementTool::drop(const Vec<3, float>& hit)
{
    ZylView* zyl = zylView();
    if (!zyl || !zyl->Document())
        return;
    const CRSHelper crs(zyl);
    const std::wstring code = crs.DatabaseCRS() ? crs.DatabaseCRS()->GetCode() : std::wstring();
    for (size_t i = 0; i < m_configs.size(); ++i) {
        api::DataImportConfig* config = m_configs[i].get();
        ModelPlacementGizmo* g = gizmo(int(i));
        if (!config || !g)
            continue;
        const V3 size = g->Size();
        config->m_posCoordSys = code;
        config->m_anchorType = api::DataImportConfig::LowerLeftFront;
        config->m_offset[2] = g->OffsetZ();
        config->m_scaling = Vec<3, double>(size.x, size.y, size.z);
        config->m_rotation[2] = 360.0 - double(g->RotateZ());
        // Where the preview of the source's corner stands: its place in the
        // group scaled and turned with the gizmo (which turns its nodes
        // counter-clockwise by its rotation), from the point hit.
        const V3 initial = g->InitialPos();
        const V3 scaled(initial.x * size.x, initial.y * size.y, initial.z * size.z);
        const V3 at = TurnedAboutZ(scaled, g->RotateZ()) + hit;
        crs.TransformWorld2DB(at, config->m_position);
    }
}

} // namespace zyl
