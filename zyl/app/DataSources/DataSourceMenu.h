#pragma once

class QMenu;

namespace plenvia {

class AtelioMainWindow;

// The File menu's "Data Sources" entries of the main window: "Add File"
// with one entry per file data provider of the core's registry, and
// "Connect Database...". Both add to the active model through a
// zyl::DataSourceAdder owned by the window and are enabled while a model is
// open. Returns the submenu. GUI thread only.
QMenu* InstallDataSourceMenu(AtelioMainWindow& window);

} // namespace plenvia
