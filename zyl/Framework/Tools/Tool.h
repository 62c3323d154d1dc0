#pragma once

#include "Tools/I3DEventHandler.h"
#include "Tools/IKeyEventHandler.h"
#include "Tools/IMouseEventHandler.h"
#include "Tools/ITabletEventHandler.h"
#include "Tools/IViewEventHandler.h"
#include "pvframework_export.h"

#include <QObject>

#include <memory>

namespace zyl {

class IView;

// The base of every interactive tool of the 3D view. A tool receives the
// view's input through the five handler interfaces, is attached to at most
// one view at a time, is suspended while another tool covers it on the
// view's tool stack, and reports the end of its action through its signals.
// The base holds only that state: every handler answers "not handled".
//
// A new tool is detached and suspended. attachView makes it active;
// detachView always suspends first, then forgets the view, then emits
// viewDetached, so a derived tool sees setSuspended(true) while its view is
// still reachable. The tool never owns its view, and the tool stack never
// owns its tools: whoever creates a tool deletes it. GUI thread only.
class PVFRAMEWORK_EXPORT Tool : public QObject,
                                public IMouseEventHandler,
                                public IKeyEventHandler,
                                public ITabletEventHandler,
                                public IViewEventHandler,
                                public I3DEventHandler {
    Q_OBJECT
    Q_INTERFACES(zyl::IMouseEventHandler zyl::IKeyEventHandler zyl::ITabletEventHandler zyl::IViewEventHandler
                     zyl::I3DEventHandler)

public:
    explicit Tool(QObject* parent = nullptr);
    // Neither detaches nor emits: the tool stack detaches tools it pops.
    ~Tool() override;

    // False for a null view (nothing changes); true without change for the
    // view already attached; otherwise detachView, setView, setSuspended(false).
    virtual bool attachView(IView* view);
    virtual void detachView();
    virtual IView* view() const;
    virtual bool suspended() const;
    virtual void setSuspended(bool suspended);
    // The button and modifiers with which a derived tool's drag starts (the
    // base never reads them).
    virtual Qt::MouseButton beginDragButton() const;
    virtual void setBeginDragButton(Qt::MouseButton button);
    virtual Qt::KeyboardModifiers beginDragModifiers() const;
    virtual void setBeginDragModifiers(Qt::KeyboardModifiers modifiers);
    // One step of the view's animation clock (at most 0.02 s); nothing here.
    virtual void animate(double elapsed);
    // A one-shot tool leaves the stack by itself when its action ends.
    virtual bool isOneShot();

    bool OnMouseButtonDown(QMouseEvent* event) override;
    bool OnMouseButtonDoubleClick(QMouseEvent* event) override;
    bool OnMousePosition(QMouseEvent* event) override;
    bool OnMouseButtonUp(QMouseEvent* event) override;
    bool OnMouseWheel(QWheelEvent* event) override;
    bool OnKeyDown(QKeyEvent* event) override;
    bool OnKeyUp(QKeyEvent* event) override;
    bool OnTabletEvent(QTabletEvent* event) override;
    void OnViewHasFocus() override;
    void OnViewLostFocus() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    void OnViewCursorEnter() override;
    void OnViewCursorLeave() override;
    bool OnMove3D(float* const motion) override;

Q_SIGNALS:
    void actionFinished(zyl::Tool* tool);
    void actionCanceled(zyl::Tool* tool);
    void viewDetached(zyl::Tool* tool);

protected:
    // Stores the view; derived tools connect to or leave its document here.
    virtual void setView(IView* view);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace zyl
