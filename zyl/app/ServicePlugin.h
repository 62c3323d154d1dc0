#pragma once

class QSettings;

namespace zyl {

// The outside service plug-in: initialised with the user settings once
// before the event loop, uninitialised when the main window closes. This
// build's plug-in has nothing to start; both succeed.
bool InitializeServicePlugin(QSettings* settings);
bool UninitializeServicePlugin();

} // namespace zyl
