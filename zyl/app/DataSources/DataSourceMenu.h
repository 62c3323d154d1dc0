#pragma once

class QMenu;

namespace zyl {

class AtelioMainWindow;

// The File menu's "Data Sources" entries of the main window: "Add File"
// with one entry per file data provider of the core's registry (in the
// order of the dock's Add File menu; a plain click on "Add File" repeats
// the entry chosen last in either), and "Connect Database...". What they
// add comes up selected in the Data Sources dock, which says that Refresh
// imports it. Their commands ("Command.File.AddFile" with the
// entry's "DataSource.Provider", "Command.File.ConnectDatabase",
// menus/FileMenu.cpp) add to the active model through a
// zyl::DataSourceAdder owned by the window and run while a model is open.
// The actions are the window's children, named
// "Action.File.ConnectDatabase" and "Action.File.AddFile.<provider name,
// "_" for every character but letters and digits>", and the adder is the
// window's child "DataSourceAdder", so that scripts reach them. Returns the
// submenu. GUI thread only.
QMenu* InstallDataSourceMenu(AtelioMainWindow& window);

} // namespace zyl
