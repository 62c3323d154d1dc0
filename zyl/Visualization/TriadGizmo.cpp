/*
 * Assembles a move gizmo from up to four child gizmos and tells which of them a pick result
 * belongs to. The constructor builds just the requested children and hangs their render nodes in
 * the triad's own group. A child that was not requested stays a null pointer, which the lookups
 * skip or return. hit rests on hitPart, so both share one set of tests.
 */
#include "TriadGizmo.h"

#include "AxisGizmo.h"
#include "BoundedPlaneHandleGizmo.h"
#include "GroupNode.h"

namespace zyl {

// For example, an arrowhead radius of 2 and an edge of 10 would give half = 1 and back = 11, hence
// (-11, -11, 1).
Vec<3, float> TriadGizmo::HandleOrigin()
{
    const float half = 0.5f * AxisGizmo::ArrowheadRadius;
    const float back = half + BoundedPlaneHandleGizmo::Edge;
    return Vec<3, float>(-back, -back, half);
}

TriadGizmo::TriadGizmo(GrafoGraphicsContext* context, TriadParts parts, const Vec<3, float>& position)
    : AGizmo3D(context, position, true)
    , m_parts(parts)
{
    // Every part gets this same origin and a zero position, so the arrows and the handle agree on
    // one corner in the triad's coordinates.
    const Vec<3, float> origin = HandleOrigin();
    const Vec<3, float> atOrigin(0, 0, 0);
    if ((parts & PlaneHandlePart) && !m_planeHandle)
        m_planeHandle = std::make_shared<BoundedPlaneHandleGizmo>(context, atOrigin, origin);
    if ((parts & XAxisPart) && !m_xAxis)
        m_xAxis = std::make_shared<AxisGizmo>(context, AxisGizmo::AxisX, atOrigin, origin);
    if ((parts & YAxisPart) && !m_yAxis)
        m_yAxis = std::make_shared<AxisGizmo>(context, AxisGizmo::AxisY, atOrigin, origin);
    if ((parts & ZAxisPart) && !m_zAxis)
        m_zAxis = std::make_shared<AxisGizmo>(context, AxisGizmo::AxisZ, atOrigin, origin);
    // The parts are drawn and moved with the triad, never shown by
    // themselves.
    for (AGizmo3D* p : {static_cast<AGizmo3D*>(m_planeHandle.get()), static_cast<AGizmo3D*>(m_xAxis.get()),
                        static_cast<AGizmo3D*>(m_yAxis.get()), static_cast<AGizmo3D*>(m_zAxis.get())})
        if (p)
            GetGroupNode()->AddChild(p->GetRenderNode());
    OnGeomChanged();
}

TriadGizmo::~TriadGizmo() = default;

// Mask 10 (X and Z) skips the handle and the Y arrow even when info hits them. Where parts
// overlap, the earlier test wins.
TriadGizmo::TriadParts TriadGizmo::hitPart(const ObjectInfo& info, TriadParts mask) const
{
    if ((mask & PlaneHandlePart) && m_planeHandle && m_planeHandle->hit(info))
        return PlaneHandlePart;
    const std::pair<TriadParts, const AxisGizmo*> axes[] = {
        {XAxisPart, m_xAxis.get()}, {YAxisPart, m_yAxis.get()}, {ZAxisPart, m_zAxis.get()}};
    for (const auto& axis : axes)
        if ((mask & axis.first) && axis.second && axis.second->hit(info))
            return axis.first;
    return TriadParts(0);
}

// The pointer is lent: the triad's shared pointer still owns the part.
AGizmo3D* TriadGizmo::part(TriadParts p) const
{
    switch (p) {
    case PlaneHandlePart: return m_planeHandle.get();
    case XAxisPart: return m_xAxis.get();
    case YAxisPart: return m_yAxis.get();
    case ZAxisPart: return m_zAxis.get();
    }
    return nullptr;
}

bool TriadGizmo::hit(const ObjectInfo& info) const
{
    // Goes through the virtual hitPart, so an override of that changes this answer too.
    return hitPart(info, TriadParts(AllParts)) != 0;
}

} // namespace zyl
