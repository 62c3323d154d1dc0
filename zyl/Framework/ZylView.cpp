#include "ZylView.h"

#include "Tools/ADragDropEventHandler.h"
#include "Tools/DragDropEventHandlers.h"
#include "ZylDocument.h"

#include "HighlightingManager.h"

#include <QCloseEvent>
#include <QDebug>

namespace zyl {

std::atomic<int> ZylView::s_animationPause{0};

ZylView::ZylView(QWidget* parent)
    : QWidget(parent)
    , ICommandActionTarget()
    , m_highlighting(std::make_shared<api::HighlightingManager>())
    , m_dragDrop(new DragDropEventHandlers(this))
{
    m_dragDrop->setParent(this);
    setAcceptDrops(true);
}

ZylView::~ZylView()
{
    // A view deleted while still bound leaves its document first.
    if (m_document)
        m_document->RemoveView(this);
}

void ZylView::SetDocument(ZylDocument* document)
{
    if (document == m_document)
        return;
    if (document && m_document) {
        qDebug("ZylView::SetDocument: the view already shows a document.");
        return;
    }
    if (m_document)
        UnloadDocument();
    m_document = document;
    if (m_document)
        LoadDocument();
}

std::shared_ptr<api::HighlightingManager> ZylView::getHighlightingManager() const
{
    return m_highlighting;
}

bool ZylView::writeReelcastState()
{
    return false;
}

GrafoGraphicsContext* ZylView::GetGC() const
{
    return nullptr;
}

void ZylView::ResetViewPoint() {}

void ZylView::Update()
{
    update();
}

void ZylView::showModelessProgress() {}

void ZylView::hideModelessProgress() {}

QObject* ZylView::ThisQObject()
{
    return this;
}

bool ZylView::UpdateCommandAction(QAction*)
{
    return false;
}

bool ZylView::ExecuteCommandAction(QAction*)
{
    return false;
}

void ZylView::pauseAnimation()
{
    ++s_animationPause;
}

int ZylView::unpauseAnimation()
{
    int current = s_animationPause.load();
    while (current > 0 && !s_animationPause.compare_exchange_weak(current, current - 1)) {
    }
    return current > 0 ? current - 1 : 0;
}

int ZylView::pauseAnimationCount()
{
    return s_animationPause.load();
}

void ZylView::onCityGenerateStarted() {}

void ZylView::onUserCsHasChanged() {}

void ZylView::LoadDocument() {}

void ZylView::UnloadDocument() {}

void ZylView::dragEnterEvent(QDragEnterEvent* event)
{
    m_dragDrop->dragEnterEvent(event);
}

void ZylView::dragMoveEvent(QDragMoveEvent* event)
{
    m_dragDrop->dragMoveEvent(event);
}

void ZylView::dropEvent(QDropEvent* event)
{
    m_dragDrop->dropEvent(event);
}

void ZylView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dragDrop->dragLeaveEvent(event);
}

void ZylView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_document)
        m_document->RemoveView(this);
}

} // namespace zyl
