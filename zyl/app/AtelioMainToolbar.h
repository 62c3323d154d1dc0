#pragma once

#include "ButtonGroupGizmo.h"

#include <QString>

namespace zyl {

class AtelioView;

// The program view's movable vertical toolbar on the canvas: "Explore
// Model" with the selection flyout (point, window, rectangle, polygon and
// distance selection, each triggering the main window's selection action
// through the command-action mediator), the switch of the drawing toolbar
// (action_View_ShowDrawStrip), the look-at tool and the Reelcast panel
// switch (action_View_Reelcast). Its position persists in the user settings
// ("MainToolstripX", "MainToolstripY"; first at (0, 100)).
//
// Icons come from the graphics context's resource folder,
// "Visual_Assets/Icons/NavSelectToolbar/". Owns its buttons and the
// look-at tool. GUI thread only.
class AtelioMainToolbar : public zyl::ButtonGroupGizmo {
public:
    static constexpr char SettingX[] = "MainToolstripX";
    static constexpr char SettingY[] = "MainToolstripY";

    explicit AtelioMainToolbar(AtelioView* view);
    // Writes the position, truncated to whole pixels, to the settings.
    ~AtelioMainToolbar() override;

    // The drawing toolbar came up (true) or went (false): the buttons'
    // states follow without triggering their actions.
    void SyncWithDrawStrip(bool shown);

    // The icon folder below the resource folder.
    static QString IconFolder(const wchar_t* resourceFolder);

private:
    AtelioView* m_view; // not owned
};

} // namespace zyl
