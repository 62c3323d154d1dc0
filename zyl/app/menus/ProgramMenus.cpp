/*
 * Passes the same registry to five menu registration functions in turn, File first.
 */
#include "menus/ProgramMenus.h"

namespace zyl {

void RegisterProgramCommands(MenuCommandRegistry& registry)
{
    RegisterFileMenu(registry);
    RegisterEditMenu(registry);
    RegisterViewMenu(registry);
    RegisterWindowMenu(registry);
    RegisterHelpMenu(registry);
}

} // namespace zyl
