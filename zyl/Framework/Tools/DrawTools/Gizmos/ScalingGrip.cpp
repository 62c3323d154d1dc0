/*
 * Drags an arrow up and down and reports the height it reached as a factor of the height it
 * started from. The press keeps the start position and the view's cursor, moves set the grip's
 * position, and the factor is worked out from that position on request. It therefore has a meaning
 * from the first press on, and still after the release. Each way out of a drag, destruction
 * included, puts the saved cursor back.
 */
#include "Tools/DrawTools/Gizmos/ScalingGrip.h"

#include "Tools/DrawTools/EditTool.h"
#include "ZylView.h"

#include "ARenderNode.h"
#include "GrafoGeometry.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "ObjectInfoManager.h"

#include <cmath>

namespace zyl {

namespace {
const Vec<4, float> kGripColour(0.0f, 0.7f, 0.7f, 1.0f);
constexpr int kGripSegments = 10;
} // namespace

ScalingGrip::ScalingGrip(EditTool* tool, const Vec<3, float>& position, const Vec<3, float>& base)
    : AGizmo3D(tool ? tool->Grafo() : nullptr, position, true)
    , m_label(tool)
    , m_tool(tool)
    , m_base(base)
{
    GrafoGraphicsContext* gc = GC();
    if (gc && gc->Device()) {
        m_shaft = GrafoGeometry::CreateCylinderNode(*gc->Device(), Vec<3, float>(0, 0, 0), Vec<3, float>(0, 0, 0.65f),
                                                    0.325f, kGripColour, kGripSegments);
        m_head = GrafoGeometry::CreateConeNode(gc, Vec<3, float>(0, 0, 0.65f), Vec<3, float>(0, 0, 1.3f), 0.4225f,
                                               kGripColour, kGripSegments);
        for (Grafo::Graphics::ARenderNode* node : {m_shaft.get(), m_head.get()})
            if (node)
                GetGroupNode()->AddChild(node);
    }
    OnGeomChanged();
}

ScalingGrip::~ScalingGrip()
{
    if (m_dragging)
        SetViewCursor(m_savedCursor);
}

bool ScalingGrip::hit(const ObjectInfo& picked) const
{
    return picked.classID() == ObjectInfoManager::GizmoClassID && picked == SelectionID();
}

float ScalingGrip::ScaleFactor() const
{
    // Example: with the base at 2, the start at 12 and the grip now at 17, the factor is 15 / 10 =
    // 1.5. The paired comparisons below also catch a start that is not a number, which a test for
    // equality with 0 would let through.
    const float start = m_start.z - m_base.z;
    // A box of no height has nothing to scale: the factor stays 1 rather
    // than becoming infinite or undefined.
    if (!(start > 0) && !(start < 0))
        return 1.0f;
    const float factor = (Position().z - m_base.z) / start;
    return std::isfinite(factor) ? factor : 1.0f;
}

void ScalingGrip::SetViewCursor(const QCursor& cursor)
{
    if (ZylView* view = m_tool ? m_tool->View() : nullptr)
        view->setCursor(cursor);
}

void ScalingGrip::UpdateLabel(const MouseEvent& event)
{
    const double height = double(Position().z - m_base.z) * ValueLabel::LengthFactor();
    // The unit fills %1 and the number %2, so the number comes first in the text.
    m_label.Show(QStringLiteral("Height: %2 %1").arg(ValueLabel::LengthUnitText(), ValueLabel::Number(height)), event.x,
                 event.y);
}

bool ScalingGrip::OnMouseButtonDown(const MouseEvent& event)
{
    if (ZylView* view = m_tool ? m_tool->View() : nullptr)
        m_savedCursor = view->cursor();
    m_dragging = true;
    m_pressEvent = event;
    m_start = Position();
    UpdateLabel(event);
    return true;
}

bool ScalingGrip::OnMousePosition(const MouseEvent& event)
{
    if (!m_dragging)
        return false;
    // Computed from the start position, not the current one, so errors do not add up over the
    // moves.
    const float z = m_tool ? m_tool->ComputeVertexElevation(m_start, int(event.x), int(event.y)) : m_start.z;
    // A height equal to the base is accepted and gives a factor of 0. Below the base the grip
    // keeps its last accepted position, which the label goes on showing.
    if (z - m_base.z >= 0) {
        SetPosition(Vec<3, float>(m_start.x, m_start.y, z));
        SetViewCursor(m_savedCursor);
    } else {
        SetViewCursor(QCursor(Qt::ForbiddenCursor));
    }
    UpdateLabel(event);
    return true;
}

bool ScalingGrip::OnMouseButtonUp(const MouseEvent&)
{
    if (!m_dragging)
        return false;
    m_label.Clear();
    SetViewCursor(m_savedCursor);
    m_dragging = false;
    return true;
}

void ScalingGrip::Cancel()
{
    if (!m_dragging)
        return;
    m_label.Clear();
    SetViewCursor(m_savedCursor);
    m_dragging = false;
    // Back at the start position, the factor no longer carries anything of the dragged height.
    SetPosition(m_start);
}

} // namespace zyl
