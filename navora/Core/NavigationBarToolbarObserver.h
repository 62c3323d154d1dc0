/*
 * Connects a toolbar to its navigation bar: the base class receives the toolbar, this class keeps
 * the bar, and the overrides translate between them. NavigationBar creates it after Initialize and
 * registers it itself.
 */
#pragma once

#include "ToolbarObserver.h"
#include "pvnavoraui_export.h"

namespace Navora {

class NavigationBar;

// Relays the navigation bar's toolbar's notifications to the bar.
class PVNAVORAUI_EXPORT NavigationBarToolbarObserver : public ToolbarObserver {
public:
    NavigationBarToolbarObserver(Toolbar* toolbar, NavigationBar* bar) : ToolbarObserver(toolbar), bar(bar) {}
    ~NavigationBarToolbarObserver() override;

    void OnButtonClicked(ToolbarButton& button) override;
    bool OnButtonPressed(ToolbarButton& button) override;
    void OnHoverEntered(ToolbarButton& button) override;
    void OnHoverLeft(ToolbarButton& button) override;
    bool OnFlyoutRequested(ToolbarButton& button) override;
    bool OnContextRequested(ToolbarButton& button) override;
    void OnOverflowChanged(ToolbarButton& button) override;
    void OnLayoutModeChanged() override;
    void OnMoved() override;

    NavigationBar* GetBar() const { return bar; }

private:
    // Not owned, and used without a null check, so it must be valid for as long as notifications
    // can arrive. NavigationBar::Destroy removes this observer before the toolbar shuts down.
    NavigationBar* bar;
};

} // namespace Navora
