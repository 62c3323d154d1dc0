#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

class Toolbar;
class ToolbarButton;

// What the owner of a toolbar hears from it. The button passed is the
// toolbar's own record: read it during the call, keep no pointer to it.
// The results of the bool notifications say whether this observer handled
// the event; the toolbar stops asking at the first that did.
class PVNAVORAUI_EXPORT ToolbarObserver {
public:
    explicit ToolbarObserver(Toolbar* toolbar) : toolbar(toolbar) {}
    virtual ~ToolbarObserver();
    ToolbarObserver(const ToolbarObserver&) = delete;
    ToolbarObserver& operator=(const ToolbarObserver&) = delete;

    // A press was released over the same button, or a flyout choice was made.
    virtual void OnButtonClicked(ToolbarButton& button) = 0;
    // The pointer went down on a button (the main part of a flyout).
    virtual bool OnButtonPressed(ToolbarButton& button) = 0;
    virtual void OnHoverEntered(ToolbarButton& button) = 0;
    virtual void OnHoverLeft(ToolbarButton& button) = 0;
    // The pointer went down on a flyout's arrow. An observer that makes a
    // choice changes the flyout (Toolbar::SelectSubButton) and returns true;
    // the toolbar then reports a click of the same record.
    virtual bool OnFlyoutRequested(ToolbarButton& button) = 0;
    virtual bool OnContextRequested(ToolbarButton& button) = 0;
    // A layout pass dropped the button into the overflow or brought it back.
    virtual void OnOverflowChanged(ToolbarButton& button) = 0;
    virtual void OnLayoutModeChanged() = 0;
    // The user dropped the strip after dragging it by its grip.
    virtual void OnMoved() = 0;

    Toolbar* GetToolbar() const { return toolbar; }

protected:
    Toolbar* toolbar;
};

} // namespace Navora
