#pragma once

#include "Tools/DrawTools/Gizmos/ValueLabel.h"
#include "pvframework_export.h"

#include "AGizmo3D.h"
#include "AutoPtr.h"

namespace Grafo::Graphics {
class ARenderNode;
}

namespace zyl {

class EditTool;

// A quarter-arc handle of the bounding-box gizmo that turns the selection
// about an axis through a pivot: a horizontal drag of the left button sets
// the angle, 0.01 radians per pixel, shown as "Angle: <degrees>°" beside
// the cursor. The arc (radius 0.7 around the grip's position, from the start
// angle a quarter turn on) carries an arrowhead at each end. The owner picks
// and asks hit; it reads Angle after the release. GUI thread only.
class PVFRAMEWORK_EXPORT RotationGrip : public AGizmo3D {
public:
    RotationGrip(EditTool* tool, float pivotX, float pivotY, float pivotZ, float axisX, float axisY, float axisZ,
                 const Vec<3, float>& position, float startAngle);
    ~RotationGrip() override;

    bool OnMouseButtonDown(const MouseEvent& event) override;
    bool OnMousePosition(const MouseEvent& event) override;
    bool OnMouseButtonUp(const MouseEvent& event) override;
    // A gizmo pick (class -42) of this grip's own identity.
    virtual bool hit(const ObjectInfo& picked) const;

    float Angle() const { return m_angle; }
    Vec<3, float> Pivot() const { return m_pivot; }
    // 1 for an axis with y, else 2 for one with z, else 0.
    int AxisIndex() const;
    // Ends a drag without its angle (a cancelled gesture).
    void Cancel();
    const ValueLabel& Label() const { return m_label; }
    EditTool* Owner() const { return m_tool; }

private:
    void UpdateLabel(const MouseEvent& event);

    ValueLabel m_label;
    EditTool* m_tool; // not owned
    Vec<3, float> m_pivot;
    Vec<3, float> m_axis;
    Vec<2, float> m_press{0, 0};
    MouseEvent m_pressEvent;
    float m_angle = 0;
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderNode> m_arc, m_head0, m_head1;
};

} // namespace zyl
