#pragma once

namespace plenvia {

// Gives the main window's model commands and panels the program's dialogs:
// new model, model properties (and, as they come, the other dialogs and the
// visual effects panel), and runs the video export's dialogs through the
// main window. A hook or panel factory that is already set (a
// test's) is left as it is. Called once at start-up on the GUI thread.
void InstallProgramDialogs();

} // namespace plenvia
