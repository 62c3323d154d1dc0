#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

class ToolbarButtonList;

// What the navigation bar's owner hears from it; the owner decides what a
// click does and which menus open. x and y are overlay pixels (y up) of the
// button's right and lower edge, where a menu belongs.
class PVNAVORAUI_EXPORT NavigationBarObserver {
public:
    NavigationBarObserver() = default;
    virtual ~NavigationBarObserver();
    NavigationBarObserver(const NavigationBarObserver&) = delete;
    NavigationBarObserver& operator=(const NavigationBarObserver&) = delete;

    // A button was clicked, a flyout choice made, or a button chosen from
    // the More menu.
    virtual void OnButtonClicked(int buttonId) = 0;
    virtual bool OnContextMenu(int buttonId, int x, int y) = 0;
    // The arrow of a flyout was pressed: offer its choices and write the
    // chosen id into buttonId.
    virtual bool OnFlyoutMenu(int& buttonId, int x, int y) = 0;
    virtual bool OnCustomizeMenu(int x, int y) = 0;
    virtual void OnButtonsCreated() = 0;
    // The chosen id, or 0 for none.
    virtual int OnMoreMenu(int x, int y) = 0;
    virtual void OnMoreButtonShown(bool shown) = 0;
    // Appended records land between the bar's two separators.
    virtual void OnAddButtons(ToolbarButtonList& buttons) = 0;
    // byUser: dropped by its grip; otherwise its layout mode changed.
    virtual void OnMoved(bool byUser) = 0;
};

} // namespace Navora
