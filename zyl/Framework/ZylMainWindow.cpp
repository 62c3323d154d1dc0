#include "ZylMainWindow.h"

#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include <QList>
#include <QPointer>
#include <QStackedWidget>

namespace zyl {

ZylMainWindow::ZylMainWindow()
    : QMainWindow(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (ZylApplication* app = ZylApplication::Instance())
        connect(app, &ZylApplication::Idle, this, &ZylMainWindow::Idle);
    setUnifiedTitleAndToolBarOnMac(true);
    setAcceptDrops(true);
}

ZylMainWindow::~ZylMainWindow() = default;

ZylView* ZylMainWindow::ActiveDocumentView()
{
    return m_activeView;
}

const ZylView* ZylMainWindow::ActiveDocumentView() const
{
    return m_activeView;
}

void ZylMainWindow::SetActiveDocumentView(ZylView* view)
{
    if (view == m_activeView)
        return;
    m_activeView = view;
    emit ActiveDocumentViewChanged(view);
}

QObject* ZylMainWindow::ThisQObject()
{
    return this;
}

bool ZylMainWindow::UpdateCommandAction(QAction*)
{
    return false;
}

bool ZylMainWindow::ExecuteCommandAction(QAction*)
{
    return false;
}

bool ZylMainWindow::AddDocumentView(ZylDocument*, ZylView* view)
{
    if (!view)
        return false;
    if (!m_views) {
        m_views = new QStackedWidget(this);
        setCentralWidget(m_views);
    }
    m_views->addWidget(view);
    m_views->setCurrentWidget(view);
    view->ensureCreated();
    return view->testAttribute(Qt::WA_WState_Created);
}

void ZylMainWindow::RemoveAllDocumentViews(ZylDocument* document, bool)
{
    if (!document)
        return;
    QList<QPointer<ZylView>> views;
    for (int i = 0; i < document->ViewCount(); ++i)
        views.append(document->ViewAt(i));
    for (const QPointer<ZylView>& view : views) {
        if (!view)
            continue;
        if (m_activeView == view)
            SetActiveDocumentView(nullptr);
        const bool deletesItself = view->testAttribute(Qt::WA_DeleteOnClose);
        // Closing the view takes it off its document (the last one closes
        // an autoClose document, which is not touched after that).
        view->close();
        if (view && !deletesItself)
            delete view.data();
    }
}

void ZylMainWindow::Idle() {}

void ZylMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    emit Shown();
}

} // namespace zyl
