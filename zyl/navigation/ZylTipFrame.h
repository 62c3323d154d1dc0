#pragma once

#include "pvnavoraui_export.h"

#include <QBasicTimer>
#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QTextBrowser;

namespace zyl {

class ZylToolTipContent;

// The rich tooltip window: at most one exists. It shows a content at level 0,
// expands it to level 1 after 3 seconds when there is more to show, keeps
// itself on the screen under the cursor, and closes 300 ms after a hide
// request or any mouse leave in the application (it then deletes itself).
// GUI thread only; the current instance is a plain process-wide pointer.
class PVNAVORAUI_EXPORT ZylTipFrame : public QFrame {
public:
    static constexpr int kHideDelayMs = 300;
    static constexpr int kExpandDelayMs = 3000;

    // Shows the content at the global position, changes the tip to it, or
    // with no content starts hiding the tip. The same content for the same
    // widget within the rect (a null rect is everywhere) changes nothing.
    static void showTip(const QPoint& globalPos, ZylToolTipContent* content, QWidget* widget, const QRect& rect);
    static void showTip(const QPoint& globalPos, ZylToolTipContent* content, QWidget* widget);
    // The screen for a position: the position's on one virtual desktop,
    // else the widget's.
    static int tipScreen(const QPoint& globalPos, QWidget* widget);
    // The one tip, or null.
    static ZylTipFrame* current();

    // Deletes an existing tip at once and becomes the current one.
    ZylTipFrame(ZylToolTipContent* content, QWidget* parent);
    ~ZylTipFrame() override;

    void hideTip();
    void setTipRect(QWidget* widget, const QRect& rect);
    // Next to the position (below right), flipped left or above near the
    // screen's edges, and never off the screen.
    void placeTip(const QPoint& globalPos, QWidget* widget);
    void reuseTip(ZylToolTipContent* content);
    void showLevel(int level);

    int level() const { return shownLevel; }
    ZylToolTipContent* content() const { return tipContent.data(); }
    bool isHiding() const { return hideTimer.isActive(); }
    bool isExpandPending() const { return expandTimer.isActive(); }

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<ZylToolTipContent> tipContent;
    QPoint position;
    QWidget* tipWidget = nullptr;
    QRect tipRect;
    QTextBrowser* browser = nullptr;
    QBasicTimer hideTimer;
    QBasicTimer expandTimer;
    int shownLevel = 0;
};

} // namespace zyl
