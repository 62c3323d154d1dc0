#pragma once

#include <memory>

#include "AGizmo3D.h"

namespace zyl {

class AxisGizmo;
class BoundedPlaneHandleGizmo;

// The move triad: arrows along X, Y and Z and a square plane handle between
// the X and Y arrows, each part a registered 3D gizmo of its own inside the
// triad's (registered) group, so that the ID buffer tells the parts apart.
// The triad only draws and identifies its parts; its holder picks through
// the graphics context's ID buffer, asks hitPart which part the picked
// identity is, and moves the triad itself. Parts are shared: they live as
// long as a holder of their pointer. GUI thread only.
class PVVISUALIZATION_EXPORT TriadGizmo : public AGizmo3D {
public:
    enum TriadParts : int { PlaneHandlePart = 1, XAxisPart = 2, YAxisPart = 4, ZAxisPart = 8 };
    // The mask of every part.
    static constexpr int AllParts = 0xFFFF;

    // Builds the parts whose flags are in parts (a sum of TriadParts), at
    // the triad's own origin.
    TriadGizmo(GrafoGraphicsContext* context, TriadParts parts, const Vec<3, float>& position);
    ~TriadGizmo() override;

    // The first part, in the order plane handle, X, Y, Z, whose flag is in
    // mask and that is hit by info; 0 when none is.
    virtual TriadParts hitPart(const ObjectInfo& info, TriadParts mask) const;
    virtual TriadParts parts() const { return m_parts; }
    // The part of a single flag; null for any other value and for a part
    // that was not built.
    virtual AGizmo3D* part(TriadParts part) const;
    // Whether any part is hit; the triad's own identity is not compared.
    virtual bool hit(const ObjectInfo& info) const;

    // Where the arrows meet and the plane handle has its corner, in the
    // triad's own coordinates: half the arrowhead radius out of the plane,
    // the plane handle's far corner near the triad's position.
    static Vec<3, float> HandleOrigin();

private:
    TriadParts m_parts;
    std::shared_ptr<BoundedPlaneHandleGizmo> m_planeHandle;
    std::shared_ptr<AxisGizmo> m_xAxis, m_yAxis, m_zAxis;
};

} // namespace zyl
