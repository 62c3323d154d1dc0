/*
 * Lets the user draw a rectangle in the active view and hands it back through a blocking call.
 * exec() pushes the tool and waits in a local event loop; the tool's signals and the main window's
 * close event set the shared result and quit that loop. The result starts at -1, and exec() pushes
 * the tool only in that state, so a second exec() on an answered picker does not start another
 * picking.
 */
#include "Widgets/DataExport/YbxExportExtent.h"
#include "Utils/DialogRunner.h"
#include "Log.h"

#include "Tools/ToolManager.h"
#include "Widgets/DataExport/ExtentRectTool.h"
#include "ZylApplication.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <limits>

namespace zyl {

// State behind the d pointer, which lets the const exec() change it. result is -1 while the
// picking is open, 0 when cancelled and 1 when accepted.
struct YbxExportExtent::ExtentPicking {
    ExtentRectTool* tool = nullptr; // owned
    // Starts inside out, with the minimum at +infinity and the maximum at -infinity, so an extent
    // nobody accepted holds no point.
    BBox<2, double> extent{
        Vec<2, double>(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()),
        Vec<2, double>(-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity())};
    int result = -1;
    bool mainWindowClosed = false;
    QPointer<QWidget> mainWindow;
    QEventLoop* loop = nullptr; // while exec waits

    void end()
    {
        if (loop)
            loop->quit();
    }
};

YbxExportExtent::YbxExportExtent(QWidget* parent) : QObject(parent), d(new ExtentPicking)
{
    d->tool = new ExtentRectTool();
    d->tool->setHintText(tr("Please define a region."));
    connect(d->tool, &Tool::actionFinished, this, &YbxExportExtent::onAccepted);
    connect(d->tool, &Tool::actionCanceled, this, &YbxExportExtent::onCanceled);
    connect(d->tool, &Tool::viewDetached, this, &YbxExportExtent::onViewDetached);
    ZylApplication* app = ZylApplication::Instance();
    if (QWidget* window = app ? app->MainWindow() : nullptr) {
        d->mainWindow = window;
        window->installEventFilter(this);
    }
}

YbxExportExtent::~YbxExportExtent()
{
    // The guarded pointer is null when the window was destroyed first.
    if (d->mainWindow)
        d->mainWindow->removeEventFilter(this);
    delete d->tool;
    delete d;
}

ExtentRectTool* YbxExportExtent::tool() const
{
    return d->tool;
}

BBox<2, double> YbxExportExtent::extent() const
{
    return d->extent;
}

int YbxExportExtent::exec() const
{
    ZylApplication* app = ZylApplication::Instance();
    auto* window = app ? qobject_cast<ZylMainWindow*>(app->MainWindow()) : nullptr;
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    ToolManager* tools = view ? view->GetToolManager() : nullptr;
    if (!window || !tools) {
        d->result = 0;
        return d->result;
    }
    // The region is picked in the view by hand: without a user nobody
    // would, and the picking counts as cancelled.
    if (!DialogRunner::UserAnswers()) {
        ZYL_LOG_INFO(L"Picking the export region in the view not answered (no user): cancelled");
        d->result = 0;
        return d->result;
    }
    window->ShowCanvasToolbars(false);
    window->SetViewExclusive(true);
    // Without the tool on the stack nobody could finish the picking, so a failed push sets 0 and
    // the wait below is skipped.
    if (d->result == -1 && !tools->PushTool(d->tool, false))
        d->result = 0;
    QPointer<ZylView> alive(view);
    // Waits again when the loop ended without an answer, with the result still at -1.
    while (d->result == -1) {
        QEventLoop loop;
        d->loop = &loop;
        loop.exec();
        d->loop = nullptr;
    }
    if (d->mainWindowClosed)
        return d->result;
    // The view may have gone during the wait, or another tool may be the current one: the pop
    // happens only when this picker's tool is on top.
    if (alive) {
        ToolManager* current = alive->GetToolManager();
        if (current && current->CurrentTool() == d->tool)
            current->PopTool();
    }
    window->SetViewExclusive(false);
    window->ShowCanvasToolbars(true);
    return d->result;
}

bool YbxExportExtent::Pick(BBox<2, double>& region)
{
    YbxExportExtent picker;
    if (picker.exec() != 1)
        return false;
    region = picker.extent();
    return true;
}

void YbxExportExtent::onAccepted()
{
    d->extent = d->tool->Extent();
    d->result = 1;
    d->end();
}

void YbxExportExtent::onCanceled()
{
    d->result = 0;
    d->end();
}

void YbxExportExtent::onViewDetached()
{
    // Keeps an answer already given when the detach comes after it.
    if (d->result == -1)
        d->result = 0;
    d->end();
}

bool YbxExportExtent::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched == d->mainWindow) {
        // The window decides after this filter; a close it accepted hides
        // it (or deletes it), a refused one leaves it shown.
        QPointer<QWidget> window = d->mainWindow;
        // Tied to this, so the call is dropped when the picker is destroyed before the timer
        // fires.
        QTimer::singleShot(0, this, [this, window] {
            if (window && window->isVisible())
                return;
            d->mainWindowClosed = true;
            if (d->result == -1)
                d->result = 0;
            d->end();
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zyl
