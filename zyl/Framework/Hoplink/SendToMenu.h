#pragma once

#include "pvframework_export.h"

class QMenu;

namespace zyl {

class HoplinkHandler;

// Fills the File menu's "Send To" submenu (object name "menu_File_SendTo"):
// one submenu per peer that the link lists, titled with the peer's name,
// with the actions "Selection" ("Action.File.SendTo.Selection") and
// "Region..." ("Action.File.SendTo.Region"), each carrying the name as its
// data and calling the active document's SendToSelection or SendToRegion.
// The submenu is disabled when there is no link or no peer. Earlier
// content of the submenu is removed first. GUI thread.
PVFRAMEWORK_EXPORT void FillSendToMenu(QMenu* sendTo, HoplinkHandler* link);

} // namespace zyl
