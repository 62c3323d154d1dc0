#pragma once

#include "pvframework_export.h"

#include "BBox.h"

#include <QObject>

class QWidget;

namespace zyl {

class ExtentRectTool;

// The region of a YBX export, picked as a rectangle in the active document
// view: exec() hides the view's canvas toolbars, makes the view exclusive
// (everything else disabled), pushes a rectangle tool and waits in an event
// loop until the user finishes (Return, Enter, double click: 1) or cancels
// (Escape, the view going away: 0); then the tool leaves the stack and the
// user interface is restored. extent() is the rectangle in the model
// database's coordinates (empty when nothing was accepted).
//
// A close of the main window counts only when the window accepted it: the
// picking then ends as cancelled without touching the main window or the
// tool stack any more; a refused close changes nothing. One picker serves
// one picking. GUI thread only.
class PVFRAMEWORK_EXPORT YbxExportExtent : public QObject {
    Q_OBJECT
public:
    explicit YbxExportExtent(QWidget* parent = nullptr);
    ~YbxExportExtent() override;

    int exec() const;
    BBox<2, double> extent() const;
    // The rectangle tool (tests drive it).
    ExtentRectTool* tool() const;

    // The document's region picker (the entry ZylDocument::RegionPicker):
    // true and the region when one was accepted.
    static bool Pick(BBox<2, double>& region);

public slots:
    void onAccepted();
    void onCanceled();
    void onViewDetached();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ExtentPicking;
    ExtentPicking* d;
};

} // namespace zyl
