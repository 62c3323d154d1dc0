#pragma once

namespace zyl {

// Registers the program's dialogs of the main window's model commands (new
// model, model properties, sky cube map, preferences, the attribute filter's
// expression editor) as entries of the application's services
// (AppServices). Called once at start-up on the GUI thread.
void RegisterProgramDialogs();

} // namespace zyl
