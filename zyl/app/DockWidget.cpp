#include "DockWidget.h"

#include "ZylApplication.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMoveEvent>
#include <QScreen>
#include <QSettings>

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
    setObjectName(objectName);
    setAllowedAreas(allowedAreas);
    if (!m_mainWindow->restoreDockWidget(this))
        m_mainWindow->addDockWidget(area, this);
    if (tabify && !isFloating()) {
        tabifyWithVisibleDock(m_mainWindow, this);
    } else if (QSettings* settings =
                   zyl::ZylApplication::Instance() ? zyl::ZylApplication::Instance()->UserSettings() : nullptr) {
        settings->beginGroup(QLatin1String(kGroup));
        const QByteArray geometry = settings->value(geometryKey()).toByteArray();
        settings->endGroup();
        restoreGeometry(geometry);
    }
    connect(this, &QDockWidget::visibilityChanged, this, &DockWidget::onVisibilityChanged);
}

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
        mainWindow->tabifyDockWidget(other, dock);
        return;
    }
}

void DockWidget::setDockVisible(bool visible)
{
    setVisible(visible);
    if (!visible)
        return;
    const QList<QDockWidget*> tabbed = m_mainWindow->tabifiedDockWidgets(this);
    if (!tabbed.isEmpty())
        m_mainWindow->tabifyDockWidget(tabbed.first(), this);
}

void DockWidget::onVisibilityChanged(bool visible)
{
    if (!visible)
        return;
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
    bool vertical = false, horizontal = false;
    for (const QRect& a : screens) {
        if (!vertical) {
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
    if (SnapToScreens(n, o, screens, target) || target == pos()) {
        QDockWidget::moveEvent(event);
        return;
    }
    move(target);
}

} // namespace zyl
