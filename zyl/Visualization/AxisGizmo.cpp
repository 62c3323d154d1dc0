/*
 * Builds one coloured arrow from a cylinder and a cone and answers whether a pick belongs to it.
 * The axis type selects direction and colour through LookOf, and the constructor turns these into
 * two nodes below the gizmo's group node. Later setters change only the stored values, which
 * handlePosition and the accessors report.
 */
#include "AxisGizmo.h"

#include "ARenderNode.h"
#include "GrafoGeometry.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "ObjectInfoManager.h"

namespace zyl {

namespace {

struct AxisLook {
    Vec<3, float> direction;
    Vec<4, float> colour;
};

AxisLook LookOf(AxisGizmo::AxisType type)
{
    switch (type) {
    case AxisGizmo::AxisX: return {Vec<3, float>(1, 0, 0), Vec<4, float>(1.f, 0.25f, 0.f, 1.f)};
    case AxisGizmo::AxisY: return {Vec<3, float>(0, 1, 0), Vec<4, float>(0.f, 1.f, 0.f, 1.f)};
    case AxisGizmo::AxisZ: return {Vec<3, float>(0, 0, 1), Vec<4, float>(0.f, 0.f, 1.f, 1.f)};
    case AxisGizmo::AxisCustom: return {Vec<3, float>(1, 1, 1), Vec<4, float>(0.6f, 0.6f, 0.6f, 1.f)};
    }
    // Reached only by a value outside the enumeration.
    return {Vec<3, float>(0, 0, 0), Vec<4, float>(0, 0, 0, 0)};
}

} // namespace

AxisGizmo::AxisGizmo(GrafoGraphicsContext* context, AxisType type, const Vec<3, float>& position,
                     const Vec<3, float>& origin)
    : AGizmo3D(context, position, true)
    , m_type(type)
{
    const AxisLook look = LookOf(type);
    m_direction = look.direction;
    m_colour = look.colour;
    // Without a device both nodes stay null, and hit then answers false for every pick.
    if (context && context->Device()) {
        // For AxisX at origin 0 the shaft runs to x = 1.8 and the cone from there to 2.7. The
        // custom direction (1, 1, 1) is not of unit length, so its arrow comes out longer by a
        // factor of about 1.73.
        const Vec<3, float> shaftEnd = origin + ShaftLength * m_direction;
        const Vec<3, float> tip = origin + (ShaftLength + ArrowheadLength) * m_direction;
        m_shaft =
            GrafoGeometry::CreateCylinderNode(*context->Device(), origin, shaftEnd, ShaftRadius, m_colour, RingCount);
        m_arrowhead = GrafoGeometry::CreateConeNode(context, shaftEnd, tip, ArrowheadRadius, m_colour, RingCount);
        GetGroupNode()->AddChild(m_shaft.get());
        GetGroupNode()->AddChild(m_arrowhead.get());
    }
    OnGeomChanged();
}

AxisGizmo::~AxisGizmo() = default;

Vec<3, float> AxisGizmo::handlePosition() const
{
    return Position() + m_direction;
}

void AxisGizmo::setAxisDirection(const Vec<3, float>& direction)
{
    // Stored as given, without normalizing; the comparisons are exact, so (2, 0, 0) becomes
    // AxisCustom.
    m_direction = direction;
    if (direction == Vec<3, float>(1, 0, 0))
        m_type = AxisX;
    else if (direction == Vec<3, float>(0, 1, 0))
        m_type = AxisY;
    else if (direction == Vec<3, float>(0, 0, 1))
        m_type = AxisZ;
    else
        m_type = AxisCustom;
}

bool AxisGizmo::hit(const ObjectInfo& info) const
{
    return m_shaft && m_arrowhead && info.classID() == ObjectInfoManager::GizmoClassID && info == SelectionID();
}

} // namespace zyl
