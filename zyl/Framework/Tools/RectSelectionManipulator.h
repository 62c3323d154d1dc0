#pragma once

#include "Tools/NavToolBase.h"
#include "pvframework_export.h"

#include "ObjectInfo.h"

#include <memory>
#include <set>

namespace zyl {

class RectGizmo;

// The rubber-band selection tool: a left press starts a rectangle, the
// release selects every selectable feature seen inside it (a click is a
// one-pixel rectangle). Control held at the press toggles the picked
// features in and out of the selection (symmetric difference) instead of
// replacing it. Escape during a drag ends it without a change and hides the
// rubber band; Escape otherwise clears the selection. Other buttons, the
// wheel and other keys navigate. Needs a document view; on any other view
// it only navigates. GUI thread only.
class PVFRAMEWORK_EXPORT RectSelectionManipulator : public NavToolBase {
    Q_OBJECT
public:
    explicit RectSelectionManipulator(QObject* parent = nullptr);
    ~RectSelectionManipulator() override;

    bool attachView(IView* view) override;
    void detachView() override;
    void setSuspended(bool suspended) override;

    bool OnMouseButtonDown(QMouseEvent* event) override;
    bool OnMousePosition(QMouseEvent* event) override;
    bool OnMouseButtonUp(QMouseEvent* event) override;
    bool OnKeyDown(QKeyEvent* event) override;

    bool isDragging() const { return m_dragging; }
    // The rubber band while attached (null otherwise), for the view and tests.
    RectGizmo* rubberBand() const { return m_rubberBand; }
    bool rubberBandShown() const { return m_rubberBand && m_shown; }

protected:
    std::shared_ptr<SelectionSet> GetSelectionSet();
    void EndSelection(const std::set<ObjectInfo>& picked);
    void ShowGizmo(bool show);
    void DestroyGizmos();
    bool IsInclusiveSelection() const { return m_inclusive; }
    void SetInclusiveSelection(bool inclusive) { m_inclusive = inclusive; }

private:
    void ApplySelection(const std::set<ObjectInfo>& picked);

    bool m_inclusive = false;
    bool m_dragging = false;
    RectGizmo* m_rubberBand = nullptr; // owned
    bool m_shown = false;
};

} // namespace zyl
