#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
    // --save-as-dialog FOLDER NAME: the same copy through File > Save As,
    // whose dialog a timer fills in and confirms as a user would.
    bool saveAsDialog = false;
    // --show: the main window with the document's 3D view is shown; with
    // frames > 0 the demo ends after that many frames of the view, saving
    // the last one to screenshot (a PNG) when one is named; otherwise it
    // runs until the window is closed.
    bool show = false;
    int frames = 0;
    QString screenshot;
    // --csv FILE: the data table's buildings exported as CSV.
    QString csvFile;
    // With --show and --frames: --snapshot FILE WxH (repeatable) saves the
    // view at that size off screen; --thumbnail writes the model's
    // thumbnail; --snapshot-dialog runs View > Snapshot, its dialog
    // confirmed by a timer as a user would, saving into the documents
    // folder under the proposed name.
    struct Snapshot {
        QString file;
        int width = 0;
        int height = 0;
    };
    QList<Snapshot> snapshots;
    bool thumbnail = false;
    bool snapshotDialog = false;
    // --camera, --click, --drag, --escape-drag and --key (with --frames; in
    // the order given, as "kind values"): gestures through the view's tools;
    // the selected features are printed after each.
    QStringList gestures;
    // --explorer [FILE]: the document's model explorer (the tree of its
    // feature classes) is printed; with FILE it is also drawn in a tree view
    // into FILE (a PNG).
    bool explorer = false;
    QString explorerShot;
    // --draw CLASS: Ctrl+5 selects a draw tool that sketches features of
    // that class (polygons, lines or single points by its class type); the
    // tool is active from the start. Clicks add points, a double-click
    // stores the feature and regenerates its tiles.
    QString drawClass;
    // --place FILE[,FILE...]: Ctrl+6 selects the placement tool of one 3D
    // model configuration per file (active from the start); a double click
    // drops the models and prints their placement.
    QStringList placeFiles;
    // --bookmarks-screenshot PNG: the bookmark import dialog of a --bookmarks
    // gesture is drawn into PNG before it is confirmed.
    QString bookmarksShot;
    // --property COLUMN=VALUE (repeatable): the value is typed into the
    // Properties panel for the selected features and written with its
    // Update button; what the database then holds is printed.
    QStringList propertyEdits;
};

// Opens the model as a document of the running application (which must
// have made its main window), selects by the expression, and with save-as
// copies the model and opens the copy; prints what it did. The exit status:
// 0 done, 1 when the model could not be opened or the copy failed.
int RunDocumentDemo(const DocumentDemoOptions& options);

// The demo's main window: the framework's base with the data table (a
// VexaTableView over the window's table model) docked at the bottom, the
// property panel of the selection docked on the right, and the
// menus File > Save As (the save-as dialog) and View > Snapshot and
// View > Update Thumbnail (the camera snapshot dialog and the thumbnail).
zyl::ZylMainWindow* MakeDemoMainWindow();
