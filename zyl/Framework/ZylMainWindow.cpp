#include "ZylMainWindow.h"

#include "ZylApplication.h"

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

void ZylMainWindow::Idle() {}

void ZylMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    emit Shown();
}

} // namespace zyl
