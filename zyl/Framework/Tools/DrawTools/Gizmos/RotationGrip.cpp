/*
 * Turns a horizontal mouse drag into an angle and shows it in a label beside the cursor. The
 * constructor builds the arc and its two arrowheads; the grip's own nodes do not turn during a
 * drag. A left press arms the drag through the stored press event, moves and the release compute
 * the angle from the press point, and the angle then stays readable until the next press or a
 * cancel.
 */
#include "Tools/DrawTools/Gizmos/RotationGrip.h"

#include "Tools/DrawTools/EditTool.h"

#include "ARenderNode.h"
#include "GrafoGeometry.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "ObjectInfoManager.h"

#include <qnamespace.h>

#include <cmath>

namespace zyl {

namespace {
constexpr float Radius = 0.7f;
constexpr float Tube = 0.07f;
constexpr float HeadRadius = 0.14f;
constexpr int Segments = 10;
constexpr float RadiansPerPixel = 0.01f;
constexpr double HalfPi = 1.5707963267948966;
const Vec<4, float> Colour(1.0f, 0.5f, 0.0f, 1.0f);
} // namespace

RotationGrip::RotationGrip(EditTool* tool, float pivotX, float pivotY, float pivotZ, float axisX, float axisY,
                           float axisZ, const Vec<3, float>& position, float startAngle)
    : AGizmo3D(tool ? tool->Grafo() : nullptr, position, true)
    , m_label(tool)
    , m_tool(tool)
    , m_pivot(pivotX, pivotY, pivotZ)
    , m_axis(axisX, axisY, axisZ)
{
    GrafoGraphicsContext* gc = GC();
    if (gc && gc->Device()) {
        const float a = startAngle, b = float(startAngle + HalfPi);
        // Each head starts at an end of the arc and runs along the tangent, away from the arc.
        // With a start angle of 0 the first goes from (0.7, 0) to (0.7, -0.7) and the second from
        // (0, 0.7) to (-0.7, 0.7).
        const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        m_arc = GrafoGeometry::CreateTorusArc(*gc->Device(), Colour, Radius, Tube, a, b, Segments);
        m_head0 = GrafoGeometry::CreateConeNode(gc, Vec<3, float>(Radius * ca, Radius * sa, 0),
                                                Vec<3, float>(Radius * (ca + sa), Radius * (sa - ca), 0), HeadRadius,
                                                Colour, Segments);
        m_head1 = GrafoGeometry::CreateConeNode(gc, Vec<3, float>(Radius * cb, Radius * sb, 0),
                                                Vec<3, float>(Radius * (cb - sb), Radius * (cb + sb), 0), HeadRadius,
                                                Colour, Segments);
        for (Grafo::Graphics::ARenderNode* node : {m_arc.get(), m_head0.get(), m_head1.get()})
            if (node)
                GetGroupNode()->AddChild(node);
    }
    OnGeomChanged();
}

RotationGrip::~RotationGrip() = default;

int RotationGrip::AxisIndex() const
{
    if (m_axis.y != 0)
        return 1;
    return m_axis.z != 0 ? 2 : 0;
}

bool RotationGrip::hit(const ObjectInfo& picked) const
{
    return picked.classID() == ObjectInfoManager::GizmoClassID && picked == SelectionID();
}

void RotationGrip::UpdateLabel(const MouseEvent& event)
{
    m_label.Show(QStringLiteral("Angle: %1").arg(ValueLabel::Number(m_angle * 57.29577951308232)) + QChar(0x00B0),
                 event.x, event.y);
}

bool RotationGrip::OnMouseButtonDown(const MouseEvent& event)
{
    // Stored before the button is tested, because moves and the release look at this event's
    // button: a press of another button makes them return false.
    m_pressEvent = event;
    m_angle = 0;
    m_press = Vec<2, float>(event.x, event.y);
    if (event.button != Qt::LeftButton)
        return false;
    UpdateLabel(event);
    return true;
}

bool RotationGrip::OnMousePosition(const MouseEvent& event)
{
    if (m_pressEvent.button != Qt::LeftButton)
        return false;
    // Measured from the press point and not summed up move by move, so going back to the press
    // column gives 0 again. A drag of 50 pixels to the right gives 0.5 radians, shown as about
    // 28.6 degrees; one to the left is negative.
    m_angle = (event.x - m_press.x) * RadiansPerPixel;
    UpdateLabel(event);
    return true;
}

bool RotationGrip::OnMouseButtonUp(const MouseEvent& event)
{
    if (m_pressEvent.button != Qt::LeftButton)
        return false;
    m_angle = (event.x - m_press.x) * RadiansPerPixel;
    m_press = Vec<2, float>(0, 0);
    // Disarms the grip, so later moves leave the angle alone for the owner to read. This relies on
    // a default event not carrying the left button.
    m_pressEvent = MouseEvent();
    m_label.Clear();
    return true;
}

void RotationGrip::Cancel()
{
    m_angle = 0;
    m_press = Vec<2, float>(0, 0);
    m_pressEvent = MouseEvent();
    m_label.Clear();
}

} // namespace zyl
