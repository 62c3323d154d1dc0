#pragma once

namespace zyl {

class MenuCommandRegistry;

// Registers the main window's commands (MenuCommands.h), menu by menu: each
// menu's file of this folder holds its commands' rules and handlers and one
// registration line per command. A command registered already under its id
// (a test's) is replaced. Called once at start-up on the GUI thread.
void RegisterProgramCommands(MenuCommandRegistry& registry);

void RegisterFileMenu(MenuCommandRegistry& registry);
void RegisterEditMenu(MenuCommandRegistry& registry);
void RegisterViewMenu(MenuCommandRegistry& registry);
void RegisterWindowMenu(MenuCommandRegistry& registry);
void RegisterHelpMenu(MenuCommandRegistry& registry);

} // namespace zyl
