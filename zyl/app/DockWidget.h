#pragma once

#include <QDockWidget>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QMainWindow;
class QMoveEvent;

namespace zyl {

// The dock window of every panel of the main window. It puts itself back
// where the restored window state had it (or into its first area), joins
// the tab group of a visible dock of its area when asked (or when the
// window would not fit in its screen otherwise), remembers its
// geometry in the user settings ("DockWidgets/geometry_<object name>",
// read once when made, written once when destroyed), keeps itself on a
// screen when it is dragged over a screen's edge and gives the keyboard
// focus to its content when it becomes visible. GUI thread only.
class DockWidget : public QDockWidget {
    Q_OBJECT
public:
    // How close (pixels) an edge must come to a screen's edge to snap.
    static constexpr int EdgeMargin = 50;

    DockWidget(const QString& title, const QString& objectName, Qt::DockWidgetAreas allowedAreas,
               Qt::DockWidgetArea area, bool tabify, QMainWindow* mainWindow);
    ~DockWidget() override;

    // Shows or hides the dock; shown, it comes to the front of its tab group.
    void setDockVisible(bool visible);
    // Tabs the dock together with the first other visible dock of the window
    // in the same area; nothing without one.
    static void tabifyWithVisibleDock(QMainWindow* mainWindow, QDockWidget* dock);
    // Tabs docked docks of one area together (shown first) while the
    // window, with its docks at their minimum sizes, would not fit in its
    // screen's available geometry; true when it tabbed some.
    static bool shareAreasToFitScreen(QMainWindow* mainWindow, QDockWidget* shown);
    // Brings the window (not maximized or full screen) back inside its
    // screen's available geometry: smaller down to its minimum size, then
    // moved up and left until its frame is inside.
    static void keepWindowOnScreen(QMainWindow* mainWindow);
    QString geometryKey() const;

    // The screen-edge rule of a move from oldRect to newRect (both of the
    // dock's size) over screens' available rectangles, in screen order:
    // true when some screen accepts the new position both vertically and
    // horizontally (the move stands); otherwise false with the snapped
    // position in target. With no screens the move stands.
    static bool SnapToScreens(const QRect& newRect, const QRect& oldRect, const QList<QRect>& screens, QPoint& target);

protected:
    void moveEvent(QMoveEvent* event) override;

private slots:
    void onVisibilityChanged(bool visible);

private:
    QMainWindow* m_mainWindow;
};

} // namespace zyl
