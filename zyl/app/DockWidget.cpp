/*
 * Places a dock panel in the main window, then reacts as it is shown, hidden or dragged.
 * Construction restores its place and connects the visibility signal last. After that
 * setDockVisible handles the tabbing, which leads through shareAreasToFitScreen to
 * keepWindowOnScreen, while move events of a floating dock go through SnapToScreens. The object
 * name ties the saved state together: Qt's window state and the geometry key both use it, so it
 * must stay the same from one run to the next.
 */
#include "DockWidget.h"

#include "ZylApplication.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMoveEvent>
#include <QScreen>
#include <QSettings>

#include <algorithm>
#include <climits>

namespace zyl {

namespace {
const char kGroup[] = "DockWidgets";
}

DockWidget::DockWidget(const QString& title, const QString& objectName, Qt::DockWidgetAreas allowedAreas,
                       Qt::DockWidgetArea area, bool tabify, QMainWindow* mainWindow)
    : QDockWidget(title, mainWindow, Qt::WindowFlags())
    , m_mainWindow(mainWindow)
{
    // restoreDockWidget looks up the saved place by object name, so the name has to be set before
    // that call.
    setObjectName(objectName);
    setAllowedAreas(allowedAreas);
    if (!m_mainWindow->restoreDockWidget(this))
        m_mainWindow->addDockWidget(area, this);
    // A docked panel that is to be tabbed skips its stored geometry. Otherwise the geometry is
    // read back; with nothing stored the byte array is empty and restoreGeometry changes nothing.
    if (tabify && !isFloating()) {
        tabifyWithVisibleDock(m_mainWindow, this);
    } else if (QSettings* settings =
                   zyl::ZylApplication::Instance() ? zyl::ZylApplication::Instance()->UserSettings() : nullptr) {
        settings->beginGroup(QLatin1String(kGroup));
        const QByteArray geometry = settings->value(geometryKey()).toByteArray();
        settings->endGroup();
        restoreGeometry(geometry);
    }
    // Connected last, so that placing the dock above cannot already move the keyboard focus.
    connect(this, &QDockWidget::visibilityChanged, this, &DockWidget::onVisibilityChanged);
}

// Saves the geometry while the widget and its object name still exist; without an application or
// its settings nothing is saved.
DockWidget::~DockWidget()
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    if (QSettings* settings = app ? app->UserSettings() : nullptr) {
        settings->beginGroup(QLatin1String(kGroup));
        settings->setValue(geometryKey(), saveGeometry());
        settings->endGroup();
    }
}

QString DockWidget::geometryKey() const
{
    // A dock named "dock1" gets "geometry_dock1".
    return QStringLiteral("geometry_%1").arg(objectName());
}

void DockWidget::tabifyWithVisibleDock(QMainWindow* mainWindow, QDockWidget* dock)
{
    if (!mainWindow || !dock)
        return;
    const Qt::DockWidgetArea area = mainWindow->dockWidgetArea(dock);
    for (QDockWidget* other : mainWindow->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == dock || !other->isVisible() || mainWindow->dockWidgetArea(other) != area)
            continue;
        // The second argument goes on top of the first, so dock joins the place of other and not
        // the reverse.
        mainWindow->tabifyDockWidget(other, dock);
        return;
    }
}

void DockWidget::setDockVisible(bool visible)
{
    setVisible(visible);
    if (!visible)
        return;
    // Tabbing the dock again onto a member of its own group puts it on top of that group.
    const QList<QDockWidget*> tabbed = m_mainWindow->tabifiedDockWidgets(this);
    if (!tabbed.isEmpty())
        m_mainWindow->tabifyDockWidget(tabbed.first(), this);
    // Tabbed to fit the screen, the dock just shown is the one in front.
    if (shareAreasToFitScreen(m_mainWindow, this))
        raise();
}

bool DockWidget::shareAreasToFitScreen(QMainWindow* mainWindow, QDockWidget* shown)
{
    QScreen* screen = mainWindow ? mainWindow->screen() : nullptr;
    if (!screen || mainWindow->isFullScreen() || mainWindow->isMaximized())
        return false;
    // The window grows to the sum of its docks' minimum sizes (at once, as
    // a dock shows): docks one above the other in an area stack up beyond
    // the screen of a laptop, and the window's bottom with its status bar
    // leaves the screen.
    const QRect available = screen->availableGeometry();
    // Title bar and borders take room from the client area: with 1920x1040 available and a 16x39
    // frame, room is 1904x1001, so a needed height of 1100 does not fit.
    const QSize frame = mainWindow->frameGeometry().size() - mainWindow->geometry().size();
    const QSize room = available.size() - frame;
    const auto fits = [mainWindow, room] {
        // Drops the layout's cached sizes; without this the hint could still be the one from
        // before the last tabbing.
        mainWindow->layout()->invalidate();
        const QSize needed = mainWindow->minimumSizeHint();
        return needed.height() <= room.height() && needed.width() <= room.width();
    };
    bool tabbed = false;
    if (!fits()) {
        // Docks that do not fit share their area's room as tabs: the one
        // just shown first, then the others of the window.
        QList<QDockWidget*> docks = mainWindow->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly);
        docks.removeAll(shown);
        docks.prepend(shown);
        for (QDockWidget* dock : docks) {
            if (!dock->isVisible() || dock->isFloating())
                continue;
            const Qt::DockWidgetArea area = mainWindow->dockWidgetArea(dock);
            const QList<QDockWidget*> group = mainWindow->tabifiedDockWidgets(dock);
            for (QDockWidget* other : docks) {
                if (other == dock || !other->isVisible() || other->isFloating() ||
                    mainWindow->dockWidgetArea(other) != area || group.contains(other))
                    continue;
                mainWindow->tabifyDockWidget(other, dock);
                tabbed = true;
                break;
            }
            // Measured again after each dock's turn, which tabs at most one pair, so tabbing stops
            // as soon as the window fits. The result can be true although the window is still too
            // large.
            if (fits())
                break;
        }
    }
    // The window, grown before its docks shared their room, comes back
    // inside the screen.
    keepWindowOnScreen(mainWindow);
    return tabbed;
}

void DockWidget::keepWindowOnScreen(QMainWindow* mainWindow)
{
    QScreen* screen = mainWindow ? mainWindow->screen() : nullptr;
    if (!screen || mainWindow->isFullScreen() || mainWindow->isMaximized())
        return;
    const QRect available = screen->availableGeometry();
    const QSize frame = mainWindow->frameGeometry().size() - mainWindow->geometry().size();
    // Brings the minimum size up to date with the new tabs before it limits the resize below.
    mainWindow->layout()->activate();
    // The minimum size is applied last and wins over the screen's room.
    const QSize size = mainWindow->size().boundedTo(available.size() - frame).expandedTo(mainWindow->minimumSize());
    if (size != mainWindow->size())
        mainWindow->resize(size);
    // Uses the computed size, as the window's own frame geometry may not show the resize yet.
    const QRect outer(mainWindow->frameGeometry().topLeft(), size + frame);
    QPoint corner = outer.topLeft();
    // QRect::bottom() is top + height - 1, hence the + 1. With available rows 0 to 1039 and an
    // outer height of 900 at y 300, the bottom is 1199 and y becomes 140. A window taller than the
    // screen stays at the screen's top, with its title bar in view.
    if (outer.bottom() > available.bottom())
        corner.setY(std::max(available.top(), available.bottom() - outer.height() + 1));
    if (outer.right() > available.right())
        corner.setX(std::max(available.left(), available.right() - outer.width() + 1));
    if (corner != outer.topLeft())
        mainWindow->move(corner);
}

void DockWidget::onVisibilityChanged(bool visible)
{
    if (!visible)
        return;
    // The child that last had the focus gets it back; without one, the focus goes to the dock and
    // on to the next widget in the tab order.
    if (QWidget* focus = focusWidget()) {
        focus->setFocus();
        return;
    }
    setFocus();
    focusNextChild();
}

bool DockWidget::SnapToScreens(const QRect& n, const QRect& o, const QList<QRect>& screens, QPoint& target)
{
    target = n.topLeft();
    if (n == o || (n.top() < -1 && n.left() < -1))
        return true;
    if (screens.isEmpty())
        return false; // moved to n.topLeft(), unchanged
    const int m = EdgeMargin;
    int bestTop = INT_MAX, bestBottom = INT_MAX, bestLeft = INT_MAX, bestRight = INT_MAX;
    // Each axis is settled by the first screen that accepts it, and that overrides a snap from an
    // earlier screen. With screens at x 0 to 1919 and 1920 to 3839, a dock 200 wide dragged from x
    // 1900 to 1925 first snaps to 1719, then the second screen accepts 1925.
    bool vertical = false, horizontal = false;
    for (const QRect& a : screens) {
        if (!vertical) {
            // An edge acts only on a move towards it, so a dock can be dragged away again. On a
            // screen of rows 0 to 1079, a move from y 45 up to 30 snaps to 0; a dock 300 high
            // moved from 1020 down to 1040 snaps to 779.
            if (n.top() <= a.top() + m && n.bottom() < o.bottom()) {
                const int distance = a.top() - n.bottom();
                if (distance < bestTop) {
                    bestTop = distance;
                    target.setY(a.top());
                }
            } else if (n.top() >= a.bottom() - m && n.top() > o.top()) {
                const int distance = n.top() - a.bottom();
                if (distance < bestBottom) {
                    bestBottom = distance;
                    target.setY(a.bottom() - n.height());
                }
            } else {
                vertical = true;
                target.setY(n.top());
            }
        }
        if (!horizontal) {
            // Here the dock's far side is tested: 200 wide and moved from x -140 to -155, its
            // right edge is at 44, within 50 of a screen starting at 0, and x becomes 0.
            if (n.right() <= a.left() + m && n.right() < o.right()) {
                const int distance = a.left() - n.right();
                if (distance < bestLeft) {
                    bestLeft = distance;
                    target.setX(a.left());
                }
            } else if (n.left() >= a.right() - m && n.left() > o.left()) {
                const int distance = n.left() - a.right();
                if (distance < bestRight) {
                    bestRight = distance;
                    target.setX(a.right() - n.width());
                }
            } else {
                horizontal = true;
                target.setX(n.left());
            }
        }
    }
    return vertical && horizontal;
}

void DockWidget::moveEvent(QMoveEvent* event)
{
    // Only a floating dock has screen positions; a docked one moves with
    // the window's layout, in the window's coordinates.
    if (!isWindow()) {
        QDockWidget::moveEvent(event);
        return;
    }
    const QRect n(event->pos(), size());
    const QRect o(event->oldPos(), size());
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    QPoint target;
    // move() below brings another move event. A dock snapped to the top edge snaps to that same
    // place again, and the comparison with pos() ends the cycle.
    if (SnapToScreens(n, o, screens, target) || target == pos()) {
        QDockWidget::moveEvent(event);
        return;
    }
    move(target);
}

} // namespace zyl
