#pragma once

#include "DataSourceAdder.h"

#include <functional>

namespace zyl {

class DataSourceExplorer;

// Runs a data source action from a slot or hook: a failure is logged as
// "<what>: <reason>", nothing leaves it.
void GuardDataSourceAction(const wchar_t* what, const std::function<void()>& op);

// Registers, as entries of the application's services (AppServices), what
// joins the Data Sources dock to the dialogs that work for it: "Add File"
// and "Connect Database" add through a DataSourceAdder (the choice among
// several configurations in the "Choose Data Sources" dialog) and select
// what was added; data sources made from files dropped on the window are
// selected in the dock and configured. Configuring, base layers and
// reconnecting are the dock's own and need no entry. Every dialog runs
// through the main window, so a script run without dialogs never blocks on
// one. Called once at start-up on the GUI thread.
void RegisterDataSourceServices();

// Selects the data sources just added in the dock, which then says that
// Refresh imports them (whichever entry added them: the dock's or the File
// menu's).
void SelectAdded(DataSourceExplorer& explorer, const DataSourceAdder::ConfigList& added);

} // namespace zyl
