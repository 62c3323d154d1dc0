/*
 * Keeps one rich tooltip window and drives its life with two timers. showTip finds or makes the
 * window through the shared instance pointer, gives it the content, records the widget and rect,
 * then places it. showLevel fixes the window's size from its HTML, so placeTip has to follow, as
 * its edge tests use the real width and height. The expand timer repeats that pair at level 1; the
 * hide timer ends the window, and the destructor clears the pointer.
 */
#include "ZylTipFrame.h"

#include "ZylToolTipContent.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace zyl {

namespace {

ZylTipFrame* instance = nullptr;

// The desktop's per-screen widgets and screen numbers are the way a tool
// window is put on a screen before it is shown; Qt 5.15 marks them
// deprecated but keeps them.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
QWidget* ScreenWidget(int screen)
{
    return QApplication::desktop()->screen(screen);
}

QRect ScreenGeometry(int screen)
{
    return QApplication::desktop()->screenGeometry(screen);
}
QT_WARNING_POP

} // namespace

ZylTipFrame* ZylTipFrame::current()
{
    return instance;
}

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
int ZylTipFrame::tipScreen(const QPoint& globalPos, QWidget* widget)
{
    QDesktopWidget* desktop = QApplication::desktop();
    if (desktop->isVirtualDesktop())
        return desktop->screenNumber(globalPos);
    return desktop->screenNumber(widget);
}
QT_WARNING_POP

void ZylTipFrame::showTip(const QPoint& globalPos, ZylToolTipContent* content, QWidget* widget)
{
    showTip(globalPos, content, widget, QRect());
}

void ZylTipFrame::showTip(const QPoint& globalPos, ZylToolTipContent* content, QWidget* widget, const QRect& rect)
{
    if (instance) {
        if (!content) {
            instance->hideTip();
            return;
        }
        const QPoint local = widget ? widget->mapFromGlobal(globalPos) : globalPos;
        // The rect is in the widget's own coordinates, or global ones without a widget. Returning
        // here leaves a running expand countdown alone, so small mouse moves do not postpone level
        // 1.
        if (content == instance->tipContent && widget == instance->tipWidget &&
            (instance->tipRect.isNull() || instance->tipRect.contains(local)))
            return;
        instance->hide();
        instance->reuseTip(content);
    } else {
        if (!content)
            return;
        new ZylTipFrame(content, ScreenWidget(tipScreen(globalPos, widget)));
    }
    instance->setTipRect(widget, rect);
    instance->placeTip(globalPos, widget);
    instance->show();
}

ZylTipFrame::ZylTipFrame(ZylToolTipContent* content, QWidget* parent) : QFrame(parent, Qt::ToolTip)
{
    // The old tip's destructor sets the pointer to null, so it has to run before the new tip is
    // stored.
    delete instance;
    instance = this;
    setFrameShape(QFrame::Box);

    browser = new QTextBrowser;
    browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setTextInteractionFlags(Qt::NoTextInteraction);
    browser->setLineWrapMode(QTextEdit::FixedPixelWidth);
    browser->setLineWrapColumnOrWidth(420);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    setLayout(layout);
    // The layout's minimum (the browser's fixed size) lifts this as needed:
    // the window takes exactly the content's size.
    setMaximumHeight(8);

    // Filtering on the application object lets eventFilter see a Leave sent to other widgets, not
    // just to this window.
    qApp->installEventFilter(this);

    if (content) {
        tipContent = content;
        showLevel(0);
        if (content->sectionCount() > 1)
            expandTimer.start(kExpandDelayMs, Qt::PreciseTimer, this);
    }
}

ZylTipFrame::~ZylTipFrame()
{
    if (instance == this)
        instance = nullptr;
}

void ZylTipFrame::hideTip()
{
    hideTimer.start(kHideDelayMs, Qt::PreciseTimer, this);
}

void ZylTipFrame::setTipRect(QWidget* widget, const QRect& rect)
{
    tipWidget = widget;
    tipRect = rect;
}

void ZylTipFrame::reuseTip(ZylToolTipContent* content)
{
    if (!content)
        return;
    tipContent = content;
    showLevel(0);
    if (content->sectionCount() > 1)
        expandTimer.start(kExpandDelayMs, Qt::PreciseTimer, this);
}

void ZylTipFrame::showLevel(int level)
{
    // The content is held by a QPointer, so once its owner deletes it this returns early and the
    // window keeps its last HTML.
    if (!tipContent || !tipContent->hasSection(level))
        return;
    shownLevel = level;
    browser->clear();
    // Images go in before the HTML, so that layout finds them by URL and the size measured below
    // includes them.
    tipContent->installImages(browser->document());
    browser->setHtml(tipContent->html(level));
    const QSize size = browser->document()->size().toSize();
    browser->setMinimumSize(size);
    browser->setMaximumSize(size);
    layout()->activate();
    updateGeometry();
}

void ZylTipFrame::placeTip(const QPoint& globalPos, QWidget* widget)
{
    // Shown far off screen first, so that the window has its real size.
    move(32768, 32768);
    show();
    position = globalPos;
    const QRect screen = ScreenGeometry(tipScreen(globalPos, widget));
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    // On a 1920 by 1080 screen at the origin, a 400 by 200 tip for the cursor at (1800, 1000)
    // starts at (1802, 1021) and crosses both edges. The flips give (1398, 797), so it ends 2
    // pixels left of the cursor and 3 above it.
    QPoint p = globalPos + QPoint(2, 21);
    if (p.x() + width() > screenRight)
        p.rx() -= width() + 4;
    if (p.y() + height() > screenBottom)
        p.ry() -= height() + 24;
    if (p.y() < screen.y())
        p.setY(screen.y());
    if (p.x() + width() > screenRight)
        p.setX(screenRight - width());
    if (p.x() < screen.x())
        p.setX(screen.x());
    if (p.y() + height() > screenBottom)
        p.setY(screenBottom - height());
    move(p);
}

void ZylTipFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == hideTimer.timerId()) {
        hideTimer.stop();
        close();
        deleteLater();
        return;
    }
    if (event->timerId() == expandTimer.timerId()) {
        expandTimer.stop();
        if (shownLevel == 0) {
            showLevel(1);
            // The longer text may now cross a screen edge, so the tip is placed again from the
            // stored position.
            placeTip(position, tipWidget);
        }
        return;
    }
    QFrame::timerEvent(event);
}

bool ZylTipFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Leave)
        hideTimer.start(kHideDelayMs, Qt::PreciseTimer, this);
    // False lets the watched event go on to its receiver.
    return false;
}

} // namespace zyl
