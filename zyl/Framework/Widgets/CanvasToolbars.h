#pragma once

#include "Tools/IKeyEventHandler.h"
#include "Tools/IMouseEventHandler.h"
#include "pvframework_export.h"

#include <QList>

#include <functional>

namespace zyl {

class CanvasGizmo;
class IView;
class LabelGizmo;

// The 2D elements that float on one 3D canvas (button groups, flyouts,
// labels of the tools and of the program): they get the first chance at
// every mouse event and key release of the canvas, are animated on the
// view's clock, and the navigation library's tooltips show as a canvas label
// that goes away by itself 3 s after it was shown.
//
// The elements are not owned, except that an element whose update step
// reports it finished is removed and deleted here. The tooltip label is
// owned. GUI thread only (the view's events and its animation timer).
class PVFRAMEWORK_EXPORT CanvasToolbars : public IMouseEventHandler, public IKeyEventHandler {
public:
    // The clock of the animation steps, in seconds.
    using Clock = std::function<double()>;

    // view: whose graphics context shows the tooltip label; not owned.
    explicit CanvasToolbars(IView* view);
    // Deletes the tooltip label; the elements are not deleted.
    ~CanvasToolbars() override;
    CanvasToolbars(const CanvasToolbars&) = delete;
    CanvasToolbars& operator=(const CanvasToolbars&) = delete;

    // Offered to the elements in the order they were added; true at the
    // first that takes it. The position is kept for the next Animate.
    bool OnMouseButtonDown(QMouseEvent* event) override;
    bool OnMouseButtonDoubleClick(QMouseEvent* event) override;
    bool OnMousePosition(QMouseEvent* event) override;
    bool OnMouseButtonUp(QMouseEvent* event) override;
    // The wheel always goes on to the navigation and the tools.
    bool OnMouseWheel(QWheelEvent* event) override;
    // Key presses are never taken; a release is taken by the first element
    // whose KeyTest accepts the key.
    bool OnKeyDown(QKeyEvent* event) override;
    bool OnKeyUp(QKeyEvent* event) override;

    // One animation step on the clock (elapsed is not used): updates the
    // elements from the last to the first, removing and deleting those that
    // report they are finished, and times out the tooltip. Nothing at all
    // while there is no element.
    virtual void Animate(double elapsed);
    // Appends the element and shows it.
    virtual void AddGizmo(CanvasGizmo* gizmo);
    // Removes the last entry of the element and hides it (also when it was
    // not in the list).
    virtual void RemoveGizmo(CanvasGizmo* gizmo);

    // Replaces the tooltip by a label of the text at (x, y - its height).
    void ShowTooltip(int x, int y, const wchar_t* text);
    void HideTooltip();

    // The view sets the cursor to (-1, -1) when it leaves.
    void SetLastCursor(float x, float y);
    float LastCursorX() const { return m_lastX; }
    float LastCursorY() const { return m_lastY; }
    const QList<CanvasGizmo*>& Elements() const { return m_elements; }
    LabelGizmo* Tooltip() const { return m_tooltip; }
    // The application's clock (TimingTool) unless replaced.
    void SetClock(Clock clock);

private:
    template <typename Offer>
    bool OfferMouse(QMouseEvent* event, Offer offer);

    QList<CanvasGizmo*> m_elements;  // not owned (finished ones are deleted here)
    IView* m_view;                   // not owned
    LabelGizmo* m_tooltip = nullptr; // owned
    double m_tooltipShownAt = 0.0;
    float m_lastX = 0.f;
    float m_lastY = 0.f;
    double m_now = 0.0;
    Clock m_clock;
};

} // namespace zyl
