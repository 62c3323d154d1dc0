#pragma once

#include "ZylView.h"

#include <QMap>
#include <QString>

#include <memory>

class QAction;

namespace zyl {
class CanvasGizmo;
class DrawToolbar;
class NavToolBase;
} // namespace zyl

namespace zyl {

class AtelioMainToolbar;
class StatusBar;
class WindowedToggleGizmo;

// The program's document view: the framework's ZylView with the five
// selection tools of the main window's selection actions ("Tool.Select",
// "Tool.SelectWindow", "Tool.SelectRectangle", "Tool.SelectPolygon",
// "Tool.SelectCircle"), point selection being the tool manager's default
// tool, and the canvas gizmos over the scene: the status bar (made by every
// PostInitialize), the main toolbar (up from every PostInitialize, made for
// the first frame on the window or when asked for: a script run that draws
// no frame never loads its icons), the drawing toolbar and the
// exit-full-screen strip (made on their first show). The view answers the
// selection actions as command actions while it is the active document
// view: it checks the action of the current tool, enables the region
// actions only when the model has a selectable class, and activates the
// tool of a triggered action.
//
// Owns its tools and gizmos. GUI thread only.
class AtelioView : public zyl::ZylView {
    Q_OBJECT
    // For scripts: which canvas toolbars are up.
    Q_PROPERTY(bool toolStripVisible READ IsToolStripVisible)
    Q_PROPERTY(bool drawStripVisible READ IsDrawStripVisible)
    Q_PROPERTY(bool statusBarShown READ IsStatusBarShown)
public:
    explicit AtelioView(QWidget* parent = nullptr);
    ~AtelioView() override;

    // The tool names, in the order of the tool table.
    static const QStringList& ToolNames();
    // The tool of a name, or null.
    zyl::NavToolBase* SelectionTool(const QString& name) const;
    // The action bound to a tool name by the last PostInitialize, or null.
    QAction* ToolAction(const QString& name) const { return m_actions.value(name); }

    void SetToolStripVisible(bool show);
    void SetDrawStripVisible(bool show);
    void SetFullScreenButtonVisible(bool show);
    bool IsToolStripVisible() const { return m_toolStripVisible; }
    bool IsDrawStripVisible() const { return m_drawStripVisible; }
    bool IsFullScreenButtonVisible() const { return m_fullScreenShown; }
    bool IsStatusBarShown() const;

    // Made when first asked for after PostInitialize (or for the first frame).
    AtelioMainToolbar* MainToolbar();
    zyl::DrawToolbar* DrawToolbar() const { return m_drawToolbar; }
    WindowedToggleGizmo* FullScreenButton() const { return m_fullScreenButton; }
    StatusBar* GetStatusBar() const { return m_statusBar; }

    // Edit > Edit Features: the drawing toolbar comes up with its editing
    // tool; without drawing tool definitions (no button) the view's own
    // editing tool over no definitions takes the stack instead.
    void ActivateEditTool();

    bool UpdateCommandAction(QAction* action) override;
    bool ExecuteCommandAction(QAction* action) override;

    void PostInitialize() override;
    void UnInitialize() override;

protected:
    // The tools let go of the document before the view leaves it (the
    // document may go with its last view).
    void closeEvent(QCloseEvent* event) override;
    void BeforeWindowFrame() override;
    // The storyboard of the model is read into the navigation.
    void NavigationStarted() override;

private:
    bool IsActiveView() const;
    bool IsRegionTool(const QString& name) const;
    template <typename Gizmo>
    void RemoveAndDelete(Gizmo*& gizmo);

    QMap<QString, zyl::NavToolBase*> m_tools; // owned
    QMap<QString, QAction*> m_actions;        // the main window's
    AtelioMainToolbar* m_mainToolbar = nullptr;
    // PostInitialize has put the main toolbar up; it is made when needed.
    bool m_mainToolbarDue = false;
    bool m_toolStripVisible = false;
    zyl::DrawToolbar* m_drawToolbar = nullptr;
    bool m_drawStripVisible = false;
    WindowedToggleGizmo* m_fullScreenButton = nullptr;
    bool m_fullScreenShown = false;
    StatusBar* m_statusBar = nullptr;
    // Edit Features without drawing tool definitions.
    struct FallbackEdit;
    std::unique_ptr<FallbackEdit> m_fallbackEdit;
};

} // namespace zyl
