#pragma once

#include <functional>

namespace plenvia {

// Runs a data source action from a slot or hook: a failure is logged as
// "<what>: <reason>", nothing leaves it.
void GuardDataSourceAction(const wchar_t* what, const std::function<void()>& op);

// Joins the Data Sources dock to the dialogs that work for it: "Add File"
// and "Connect Database" add through a DataSourceAdder (the choice among
// several configurations in the "Choose Data Sources" dialog) and select
// what was added. Configuring, base layers and reconnecting are the dock's
// own and need no hook. Hooks a caller set before (tests) are kept. Every
// dialog runs through the main window, so a script run without dialogs
// never blocks on one.
void InstallDataSourceHooks();

} // namespace plenvia
