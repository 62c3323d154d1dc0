// The Help menu's commands: the help page, the product page, the usage
// feedback dialog and the about box.
#include "menus/ProgramMenus.h"

#include "AtelioMainWindow.h"
#include "MenuCommands.h"

#include "ZylApplication.h"

#include <QDesktopServices>

namespace zyl {

namespace {

// Supplies the handlers of the Help commands and registers them by name. The help page goes
// through the window, while the product page, feedback dialog and about box go through the
// application object and give false when there is none.
bool HelpPage(const MenuCall& call)
{
    // Passes true to Checked, so showing the dock is the value this handler suggests, and the
    // result decides whether the dock is shown or hidden.
    call.Window().ShowHelpDock(call.Checked(true));
    return true;
}

bool ProductPage(const MenuCall&)
{
    ZylApplication* app = ZylApplication::Instance();
    // The result also covers the desktop: openUrl gives false when the address could not be handed
    // to a browser.
    return app && QDesktopServices::openUrl(app->GetProductPageUrl());
}

bool UsageFeedback(const MenuCall&)
{
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return false;
    app->ShowUFPDialog();
    return true;
}

bool About(const MenuCall&)
{
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return false;
    app->AppAbout();
    return true;
}

} // namespace

// All four rules are empty, so no command here depends on an open model or view.
void RegisterHelpMenu(MenuCommandRegistry& registry)
{
    registry.Register({"Command.Help.Wiki", "action_Help", {}, HelpPage});
    registry.Register({"Command.Help.ProductPage", "action_ProductPage", {}, ProductPage});
    registry.Register({"Command.Help.UsageFeedback", "action_UFP_Dialog", {}, UsageFeedback});
    registry.Register({"Command.Help.About", "action_About", {}, About});
}

} // namespace zyl
