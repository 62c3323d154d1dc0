#pragma once

#include "pvframework_export.h"

#include <string>

namespace zyl {

// Leaves this application's description for the link hub, in its disabled
// form, in the hub's per-user registration folder
// ($XDG_DATA_HOME/Velmora/Conflux/, or ~/.local/share/... without that
// variable): "<executable base name>.cfxcfg.do_not_use", ten lines ended by
// CR LF with the name "Plenvia", the string version (GetName), the numeric
// version (the year, ".", GetVersion), the executable's path and
// "x86_<bits>". Written only when neither that file nor the active
// "<base name>.cfxcfg" exists; values are XML-escaped, and the file is
// written to a temporary file and renamed, so a failed write leaves none.
// Every failure ends silently. Runs on the GUI thread at start-up.
PVFRAMEWORK_EXPORT void writeHubRegistrationFile();

// The registration folder (with its trailing slash) that the hub reads;
// empty when the data folder does not exist.
PVFRAMEWORK_EXPORT std::wstring HubRegistrationFolder();

// Whether the hub knows this application: its active "<base name>.cfxcfg"
// exists. The link (File > Send To) starts with the application when it
// does.
PVFRAMEWORK_EXPORT bool IsHubRegistrationActive();
// Switches the link on (the disabled description, written first where
// missing, copied to the active name through a temporary file) or off (the
// active file removed; the disabled one stays). Takes effect at the next
// start. False when the files cannot be written or removed.
PVFRAMEWORK_EXPORT bool SetHubRegistrationActive(bool active);

} // namespace zyl
