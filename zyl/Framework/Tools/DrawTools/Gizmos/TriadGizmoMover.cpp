/*
 * Moves the triad with the mouse and keeps the drag as two points in tile coordinates, start and
 * current, whose difference is the delta. The press picks a part and chooses between following the
 * terrain and following a computed height; each move adds a step to both the current point and the
 * triad's scene position. Escape just marks the drag as cancelled, and the release that follows
 * ends it. The delta stays readable after the release.
 */
#include "Tools/DrawTools/Gizmos/TriadGizmoMover.h"

#include "Tools/DrawTools/EditTool.h"

#include "ARenderNode.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "SharedMatrix.h"

#include <qnamespace.h>

#include <cmath>

namespace zyl {

TriadGizmoMover::TriadGizmoMover(EditTool* tool, const Vec<3, float>& position)
    : TriadGizmo(tool ? tool->Grafo() : nullptr, TriadParts(15), Vec<3, float>(0, 0, 0))
    , m_tool(tool)
    , m_label(tool)
{
    SetPosition(position);
    if (GetGroupNode() && !GetGroupNode()->WorldMatrix())
        GetGroupNode()->WorldMatrix(
            Grafo::Objects::AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix).get());
}

TriadGizmoMover::~TriadGizmoMover() = default;

Vec<3, float> TriadGizmoMover::Delta() const
{
    // Subtracted in double and narrowed afterwards, so a small move between large tile coordinates
    // keeps its digits.
    return Vec<3, float>(float(m_current.x - m_start.x), float(m_current.y - m_start.y),
                         float(m_current.z - m_start.z));
}

void TriadGizmoMover::UpdateLabel(float x, float y)
{
    const Vec<3, float> d = Delta();
    const double u = ValueLabel::LengthFactor();
    m_label.Show(QStringLiteral("dx: %2 dy: %3 dz: %4 (%1)")
                     .arg(ValueLabel::LengthUnitText(), ValueLabel::Number(d.x * u), ValueLabel::Number(d.y * u),
                          ValueLabel::Number(d.z * u)),
                 x, y);
}

void TriadGizmoMover::ClearLabel()
{
    m_label.Clear();
}

bool TriadGizmoMover::OnMouseButtonDown(const MouseEvent& event)
{
    if (event.button == Qt::RightButton)
        return false;
    m_cancelled = false;
    GrafoGraphicsContext* gc = GC();
    if (!gc || !m_tool)
        return false;
    ObjectInfo picked;
    gc->getIDAtPixel(Vec<2, int>(int(event.x), int(event.y)), picked, true);
    m_press = Vec<2, float>(event.x, event.y);
    m_hitPart = hitPart(picked, TriadParts(AllParts));
    if (m_hitPart == 0)
        return false;
    m_terrainMode = true;
    Vec<3, double> hit;
    // On terrain the start is the point under the cursor, not the triad's own position, so the
    // triad moves by differences and does not jump to the cursor. The z arrow skips the terrain
    // test.
    if (m_hitPart == ZAxisPart || !m_tool->HitTestTerrain(event.x, event.y, hit)) {
        gc->SceneToTile(m_start, Position());
        m_terrainMode = false;
    } else {
        m_start = hit;
    }
    m_active = true;
    m_current = m_start;
    UpdateLabel(event.x, event.y);
    return true;
}

bool TriadGizmoMover::OnMousePosition(const MouseEvent& event)
{
    if (!m_active || m_cancelled)
        return false;
    // Moves within 3 pixels of the press, both directions added up, are ignored so that a click
    // does not shift anything: 2 across and 1 down is ignored, 2 and 2 counts.
    if (std::fabs(event.x - m_press.x) + std::fabs(event.y - m_press.y) <= 3)
        return false;
    GrafoGraphicsContext* gc = GC();
    Vec<3, double> q;
    if (m_hitPart == ZAxisPart || !m_terrainMode || !m_tool->HitTestTerrain(event.x, event.y, q)) {
        Vec<3, float> scene;
        m_tool->ComputeVertexElevation(Position(), int(event.x), int(event.y), &scene);
        gc->SceneToTile(q, scene);
    }
    // The step since the last move, cut down to the picked axis. On the x arrow a step of (4, 3,
    // 1) becomes (4, 0, 1): the height is still followed. The current point takes the same reduced
    // step, which keeps the delta equal to the distance the triad was moved.
    double dx = q.x - m_current.x, dy = q.y - m_current.y;
    if (m_hitPart == XAxisPart)
        dy = 0;
    else if (m_hitPart == YAxisPart)
        dx = 0;
    else if (m_hitPart == ZAxisPart)
        dx = dy = 0;
    const double dz = q.z - m_current.z;
    m_current = Vec<3, double>(m_current.x + dx, m_current.y + dy, q.z);
    SetPosition(Position() + Vec<3, float>(float(dx), float(dy), float(dz)));
    UpdateLabel(event.x, event.y);
    return true;
}

bool TriadGizmoMover::KeyTest(int key)
{
    if (key == Qt::Key_Escape && m_active) {
        ClearLabel();
        m_cancelled = true;
    }
    return false;
}

bool TriadGizmoMover::OnMouseButtonUp(const MouseEvent&)
{
    if (m_active && !m_cancelled) {
        ClearLabel();
        m_hitPart = 0;
        m_active = false;
        return true;
    }
    if (m_cancelled) {
        m_cancelled = false;
        m_current = m_start;
        m_active = false;
        ClearLabel();
        return true;
    }
    return false;
}

void TriadGizmoMover::Cancel()
{
    if (!m_active)
        return;
    // Read before the current point is reset, since it is the way back to where the triad stood at
    // the press.
    const Vec<3, float> d = Delta();
    SetPosition(Position() - d);
    m_current = m_start;
    m_active = false;
    m_cancelled = false;
    m_hitPart = 0;
    ClearLabel();
}

} // namespace zyl
