#pragma once

namespace zyl {

// Registers the program's services (AppServices): the documents' item models
// (model explorer, themes, base-layer visibility, style catalogue) as the
// factories of their documents' services, the model thumbnail, the save-as
// dialog, the edit tool's vertex gizmo, the main window's dialogs
// (ProgramDialogs.h) and the data sources dock's operations
// (DataSources/DataSourceHooks.h). An entry a test sets afterwards replaces
// the program's. Called once at start-up on the GUI thread, after the
// application object is made.
void RegisterProgramServices();

} // namespace zyl
