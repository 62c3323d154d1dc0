#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace zyl {

class AtelioMainWindow;

// What the main window needs to know of one dock panel: its dock (object
// name, title, areas, the area it starts in and whether it joins the tab
// group of that area), when it can be shown, how its content is made, and
// its entry in the Window menu (and on the main toolbar). The dock's object
// name keys its saved place in the window state and its geometry
// ("DockWidgets/geometry_<object name>").
struct PanelDescriptor {
    // Makes the panel's content for its dock (parent: the dock or the
    // window, as the panel wants); null when it cannot be made now.
    using Factory = std::function<QWidget*(AtelioMainWindow& window, QWidget* dock)>;

    QString id;
    QString title;
    QString objectName;
    Qt::DockWidgetAreas areas = Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea;
    Qt::DockWidgetArea area = Qt::LeftDockWidgetArea;
    // Shown, the dock joins a visible dock of its area as a tab.
    bool tabbed = true;
    // The Window entry is enabled only while a document view is shown, and
    // the dock hides when the last document closes.
    bool needsDocument = false;
    // The dock is not shown at all without an active document.
    bool needsActiveDocument = false;
    // Every show after the first replaces the content by a fresh one (the
    // old one is deleted).
    bool freshOnShow = false;
    // Null: the dock is never made and the Window entry stays disabled.
    Factory factory;
    // In place of the window's standard show (for a dock whose show does
    // more, such as the data table's).
    std::function<void(AtelioMainWindow& window, bool show)> show;

    // The Window menu's checkable entry.
    QString actionName;
    QString actionText;
    QString iconText;
    QString toolTip;
    QString shortcut;
    // A picture of the program's resources, replaced by the icon theme's
    // picture of that name when the theme has one.
    QString icon;
    QString themeIcon;
    // The entry is also a button of the main toolbar.
    bool onToolbar = false;
};

// The dock panels of the program, in the order of their Window entries. The
// application owns it and registers the program's panels at start; a main
// window builds its Window entries from it when made and asks it for a
// panel's factory each time a dock is first shown, so that a factory
// replaced later (a test's) is the one used. GUI thread only.
class PanelRegistry {
public:
    // Adds the panel, or replaces the one of its id in its place.
    void Register(PanelDescriptor panel);
    // Adds the panel unless one of its id is registered; true when added.
    bool RegisterIfAbsent(PanelDescriptor panel);
    // Replaces a registered panel's factory (null: none); false for an
    // unknown id.
    bool SetFactory(const QString& id, PanelDescriptor::Factory factory);
    void Remove(const QString& id);
    // Null for an unknown id.
    const PanelDescriptor* Find(const QString& id) const;
    const std::vector<PanelDescriptor>& Panels() const { return m_panels; }

private:
    std::vector<PanelDescriptor> m_panels;
};

} // namespace zyl
