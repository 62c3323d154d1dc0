#pragma once

#include <QString>

namespace zyl {
class ZylMainWindow;
}

// What the document part of framework-demo does (--open, --select,
// --save-as).
struct DocumentDemoOptions {
    QString model;
    QString selection;
    QString saveAsFolder;
    QString saveAsName;
    bool saveAs = false;
    // --show: the main window with the document's 3D view is shown; with
    // frames > 0 the demo ends after that many frames of the view, saving
    // the last one to screenshot (a PNG) when one is named; otherwise it
    // runs until the window is closed.
    bool show = false;
    int frames = 0;
    QString screenshot;
    // --csv FILE: the data table's buildings exported as CSV.
    QString csvFile;
};

// Opens the model as a document of the running application (which must
// have made its main window), selects by the expression, and with save-as
// copies the model and opens the copy; prints what it did. The exit status:
// 0 done, 1 when the model could not be opened or the copy failed.
int RunDocumentDemo(const DocumentDemoOptions& options);

// The demo's main window: the framework's base with the data table (a
// VexaTableView over the window's table model) docked at the bottom.
zyl::ZylMainWindow* MakeDemoMainWindow();
