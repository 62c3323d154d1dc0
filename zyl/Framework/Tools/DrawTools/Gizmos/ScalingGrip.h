#pragma once

#include "Tools/DrawTools/Gizmos/ValueLabel.h"
#include "pvframework_export.h"

#include "AGizmo3D.h"
#include "AutoPtr.h"

#include <QCursor>

namespace Grafo::Graphics {
class ARenderNode;
}

namespace zyl {

class EditTool;

// The vertical arrow above the bounding box that scales the selection in
// height: dragged, its top follows the height where the cursor's ray meets
// the vertical plane through its start (never below the base, where the
// forbidden cursor shows), with "Height: <value> <unit>" beside the cursor.
// ScaleFactor is the ratio of the new to the start height above the base.
// The owner picks and asks hit; any press given to it starts a drag.
class PVFRAMEWORK_EXPORT ScalingGrip : public AGizmo3D {
public:
    ScalingGrip(EditTool* tool, const Vec<3, float>& position, const Vec<3, float>& base);
    ~ScalingGrip() override;

    bool OnMouseButtonDown(const MouseEvent& event) override;
    bool OnMousePosition(const MouseEvent& event) override;
    bool OnMouseButtonUp(const MouseEvent& event) override;
    virtual bool hit(const ObjectInfo& picked) const;

    // (position z - base z) / (start z - base z); 1 while the start lies on
    // the base (a box of no height cannot be scaled).
    float ScaleFactor() const;
    bool Dragging() const { return m_dragging; }
    // Ends a drag without its height (a cancelled gesture).
    void Cancel();
    const ValueLabel& Label() const { return m_label; }

private:
    void UpdateLabel(const MouseEvent& event);
    void SetViewCursor(const QCursor& cursor);

    ValueLabel m_label;
    EditTool* m_tool; // not owned
    MouseEvent m_pressEvent;
    QCursor m_savedCursor;
    bool m_dragging = false;
    Vec<3, float> m_start{0, 0, 0};
    Vec<3, float> m_base;
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderNode> m_shaft, m_head;
};

} // namespace zyl
