#pragma once

#include "Tools/DrawTools/Gizmos/ValueLabel.h"
#include "pvframework_export.h"

#include "TriadGizmo.h"

#include <memory>

namespace zyl {

class EditTool;

// The move triad of the bounding-box gizmo (centre handle and the x, y and
// z arrows). A left press on a part starts a drag: the centre handle and
// the x and y arrows follow the terrain under the cursor (x keeps y, y keeps
// x), the z arrow and a cursor over no terrain follow the height where the
// cursor's ray meets the vertical plane through the triad; "dx: dy: dz:
// (<unit>)" shows beside the cursor. Delta is the current point less the
// start point (tile coordinates). Escape during a drag cancels it: the
// release then gives a delta of 0. GUI thread only.
class PVFRAMEWORK_EXPORT TriadGizmoMover : public TriadGizmo {
public:
    TriadGizmoMover(EditTool* tool, const Vec<3, float>& position);
    ~TriadGizmoMover() override;

    bool OnMouseButtonDown(const MouseEvent& event) override;
    bool OnMousePosition(const MouseEvent& event) override;
    bool OnMouseButtonUp(const MouseEvent& event) override;
    bool KeyTest(int key) override;

    Vec<3, float> Delta() const;
    bool Active() const { return m_active; }
    int HitPart() const { return m_hitPart; }
    // Ends a drag without its delta (a cancelled gesture).
    void Cancel();
    const ValueLabel& Label() const { return m_label; }

private:
    void UpdateLabel(float x, float y);
    void ClearLabel();

    EditTool* m_tool; // not owned
    Vec<2, float> m_press{0, 0};
    Vec<3, double> m_start{0, 0, 0};
    Vec<3, double> m_current{0, 0, 0};
    int m_hitPart = 0;
    bool m_cancelled = false;
    bool m_active = false;
    ValueLabel m_label;
    bool m_terrainMode = false;
};

} // namespace zyl
