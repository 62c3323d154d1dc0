/*
 * Pairs the view's selection tools with the main window's actions and puts toolbars and a status
 * bar over the scene. The constructor makes the tools, PostInitialize binds them to the actions by
 * position, and the command-action methods then find an action's tool through the shared name. The
 * main toolbar is first only marked as due; the visibility flags record how it must look once
 * MainToolbar makes it. The tool manager and the canvas work with raw pointers to objects this
 * view owns, so teardown empties the one and takes gizmos off the other before deleting.
 */
#include "AtelioView.h"

#include "AtelioMainToolbar.h"
#include "AtelioMainWindow.h"
#include "DrawToolbar.h"
#include "StatusBar.h"
#include "Commands/CommandActionMediator.h"
#include "WindowedToggleGizmo.h"

#include "Enumerators.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/NavToolBase.h"
#include "Tools/RectSelectionManipulator.h"
#include "Tools/SpatialSelectionManipulator.h"
#include "Tools/ToolManager.h"
#include "Utils/SelectionSet.h"

#include <QAction>

namespace zyl {

namespace {

const QString kSelect = QStringLiteral("Tool.Select");
const QString kWindow = QStringLiteral("Tool.SelectWindow");
const QString kRectangle = QStringLiteral("Tool.SelectRectangle");
const QString kPolygon = QStringLiteral("Tool.SelectPolygon");
const QString kCircle = QStringLiteral("Tool.SelectCircle");

zyl::SpatialSelectionManipulator* RegionTool(zyl::SelectionUtil::SpatialShape shape)
{
    // The caller owns the new tool; it ends up in m_tools, which the destructor deletes.
    auto* tool = new zyl::SpatialSelectionManipulator();
    tool->SetAllowSelectionSetChange(true);
    tool->SetShape(shape);
    return tool;
}

} // namespace

// The tool is built with a pointer to the settings, so the settings must be declared first:
// members are built in order and destroyed in reverse, which keeps the map alive as long as the
// tool.
struct AtelioView::FallbackEdit {
    zyl::EditTool::SettingsMap settings;
    zyl::EditTool tool{&settings};
};

const QStringList& AtelioView::ToolNames()
{
    // The order matters: PostInitialize pairs entry i with the main window's selection action i,
    // so entry 1, Tool.SelectWindow, gets the second action.
    static const QStringList names = {kSelect, kWindow, kRectangle, kPolygon, kCircle};
    return names;
}

AtelioView::AtelioView(QWidget* parent) : zyl::ZylView(parent)
{
    m_tools.insert(kSelect, new zyl::NavToolBase());
    m_tools.insert(kWindow, new zyl::RectSelectionManipulator());
    m_tools.insert(kRectangle, RegionTool(zyl::SelectionUtil::Rectangle));
    m_tools.insert(kPolygon, RegionTool(zyl::SelectionUtil::Polygon));
    m_tools.insert(kCircle, RegionTool(zyl::SelectionUtil::Circle));
}

AtelioView::~AtelioView()
{
    // The stack lets go of the tools before they go.
    EmptyToolManager();
    // ActivateEditTool may have given this tool to the manager, so it too goes after the stack is
    // emptied.
    m_fallbackEdit.reset();
    for (zyl::NavToolBase* tool : m_tools)
        delete tool;
    m_tools.clear();
    m_actions.clear();
    RemoveAndDelete(m_mainToolbar);
    RemoveAndDelete(m_statusBar);
    RemoveAndDelete(m_drawToolbar);
    RemoveAndDelete(m_fullScreenButton);
}

void AtelioView::closeEvent(QCloseEvent* event)
{
    EmptyToolManager();
    zyl::ZylView::closeEvent(event);
}

// Takes the pointer by reference and nulls it, so a second call does nothing, as when the
// destructor follows UnInitialize.
template <typename Gizmo>
void AtelioView::RemoveAndDelete(Gizmo*& gizmo)
{
    if (!gizmo)
        return;
    RemoveCanvasGizmo(gizmo);
    delete gizmo;
    gizmo = nullptr;
}

zyl::NavToolBase* AtelioView::SelectionTool(const QString& name) const
{
    return m_tools.value(name);
}

void AtelioView::PostInitialize()
{
    zyl::ZylView::PostInitialize();
    // The model's storyboard is read with the model (a damaged one is set
    // aside and the user told as it opens): a model that keeps one starts
    // the navigation now, which reads it; any other starts it when needed.
    if (hasReelcastFile())
        navoraManager();

    // Without a main window of the expected type the map stays empty, and the command-action
    // methods pass their actions to the base class.
    m_actions.clear();
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    if (auto* window = qobject_cast<AtelioMainWindow*>(app ? app->MainWindow() : nullptr)) {
        const QList<QAction*> actions = window->SelectionToolActions();
        // The shorter list sets the end: with three actions, the polygon and circle tools stay
        // unbound.
        for (int i = 0; i < ToolNames().size() && i < actions.size(); ++i)
            m_actions.insert(ToolNames().at(i), actions.at(i));
    }
    if (zyl::ToolManager* tools = GetToolManager())
        tools->SetDefaultTool(m_tools.value(kSelect));

    RemoveAndDelete(m_drawToolbar);
    m_drawStripVisible = false;

    RemoveAndDelete(m_mainToolbar);
    m_mainToolbarDue = true;
    m_toolStripVisible = true;

    RemoveAndDelete(m_statusBar);
    m_statusBar = new StatusBar(this);
    AddCanvasGizmo(m_statusBar);
}

AtelioMainToolbar* AtelioView::MainToolbar()
{
    // The flag is cleared before the constructor runs, so a call to this method from inside it
    // would return null instead of making a second toolbar. Before PostInitialize and after
    // UnInitialize the result is null as well.
    if (m_mainToolbarDue) {
        m_mainToolbarDue = false;
        m_mainToolbar = new AtelioMainToolbar(this);
        // Catches up with a drawing toolbar that was shown before this one existed.
        m_mainToolbar->SyncWithDrawStrip(m_drawStripVisible);
        if (m_toolStripVisible)
            AddCanvasGizmo(m_mainToolbar);
    }
    return m_mainToolbar;
}

void AtelioView::BeforeWindowFrame()
{
    MainToolbar();
}

void AtelioView::NavigationStarted()
{
    zyl::ZylView::NavigationStarted();
    readReelcastState();
    // The marks of the navigation's entries (view cube, storyboard, wheel).
    if (IsActiveView())
        if (zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance())
            mediator->UpdateAllCommandActions(true);
}

void AtelioView::UnInitialize()
{
    writeReelcastState();
    EmptyToolManager();
    // With the flag left on, a later MainToolbar call would make a toolbar for a view already
    // taken down.
    m_mainToolbarDue = false;
    RemoveAndDelete(m_mainToolbar);
    RemoveAndDelete(m_drawToolbar);
    RemoveAndDelete(m_statusBar);
    RemoveAndDelete(m_fullScreenButton);
    zyl::ZylView::UnInitialize();
}

void AtelioView::SetToolStripVisible(bool show)
{
    // A toolbar not made yet goes up when it is made, if it is to be up.
    if (m_mainToolbarDue) {
        m_toolStripVisible = show;
        return;
    }
    // An unchanged state returns early, so the gizmo is not added to the canvas twice.
    if (!m_mainToolbar || show == m_toolStripVisible)
        return;
    if (show)
        AddCanvasGizmo(m_mainToolbar);
    else
        RemoveCanvasGizmo(m_mainToolbar);
    m_toolStripVisible = show;
}

void AtelioView::SetDrawStripVisible(bool show)
{
    if (show) {
        if (m_drawStripVisible)
            return;
        if (!m_drawToolbar)
            m_drawToolbar = new zyl::DrawToolbar(this);
        AddCanvasGizmo(m_drawToolbar);
        m_drawToolbar->ActivateFirstButton();
        // Set before MainToolbar is called, because a toolbar made by that call reads the flag to
        // match the drawing toolbar.
        m_drawStripVisible = true;
        if (MainToolbar())
            m_mainToolbar->SyncWithDrawStrip(true);
        return;
    }
    if (!m_mainToolbar && !m_mainToolbarDue)
        return;
    if (m_drawToolbar) {
        // The toolbar leaves the canvas but is kept, with its buttons deactivated, for the next
        // show.
        RemoveCanvasGizmo(m_drawToolbar);
        m_drawToolbar->DeactivateAllButtons();
    }
    m_drawStripVisible = false;
    // A toolbar not made yet is made in step with the drawing toolbar.
    if (m_mainToolbar)
        m_mainToolbar->SyncWithDrawStrip(false);
}

void AtelioView::SetFullScreenButtonVisible(bool show)
{
    if (show) {
        if (m_fullScreenShown)
            return;
        // A strip kept from an earlier show has its active item cleared before it goes up again.
        if (m_fullScreenButton)
            m_fullScreenButton->ActivateItem(nullptr);
        else
            m_fullScreenButton = new WindowedToggleGizmo(this);
        AddCanvasGizmo(m_fullScreenButton);
        m_fullScreenShown = true;
        return;
    }
    if (m_fullScreenButton && m_fullScreenShown)
        RemoveCanvasGizmo(m_fullScreenButton);
    m_fullScreenShown = false;
}

void AtelioView::ActivateEditTool()
{
    zyl::ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    // Showing the toolbar activates its first button already; the other branch does the same for a
    // toolbar that was up before.
    if (!m_drawStripVisible)
        SetDrawStripVisible(true);
    else if (m_drawToolbar)
        m_drawToolbar->ActivateFirstButton();
    if (m_drawToolbar && m_drawToolbar->ButtonCount() > 0)
        return;
    // The manager gets a raw pointer to the tool, so the pair stays with the view and serves later
    // calls too.
    if (!m_fallbackEdit)
        m_fallbackEdit = std::make_unique<FallbackEdit>();
    tools->ActivateTool(&m_fallbackEdit->tool);
}

bool AtelioView::IsStatusBarShown() const
{
    return m_statusBar && m_statusBar->IsShown();
}

bool AtelioView::IsActiveView() const
{
    const zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    return app && app->ActiveDocumentView() == this;
}

// The window tool counts as a region tool, so its action also waits for a selectable class.
bool AtelioView::IsRegionTool(const QString& name) const
{
    return name != kSelect;
}

bool AtelioView::UpdateCommandAction(QAction* action)
{
    if (!action || !IsActiveView())
        return zyl::ZylView::UpdateCommandAction(action);
    zyl::ToolManager* tools = GetToolManager();
    zyl::Tool* current = tools ? tools->CurrentTool() : nullptr;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        if (it.value() != action)
            continue;
        // Checkable actions show the current tool (the window's are plain).
        if (action->isCheckable())
            action->setChecked(current && current == m_tools.value(it.key()));
        if (IsRegionTool(it.key())) {
            // Starts as true, so a view without a document or selection set counts as having no
            // selectable class.
            bool empty = true;
            zyl::ZylDocument* document = const_cast<AtelioView*>(this)->Document();
            const std::shared_ptr<zyl::SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
            if (selection) {
                zyl::EnumerateEmptyCheckerImpl<short> checker(empty);
                selection->getSelectableClassIDs(checker);
            }
            // A model without a selectable class leaves the action as it is.
            if (!empty)
                action->setEnabled(true);
        } else {
            action->setEnabled(true);
        }
        return true;
    }
    return zyl::ZylView::UpdateCommandAction(action);
}

bool AtelioView::ExecuteCommandAction(QAction* action)
{
    if (!action || !IsActiveView())
        return zyl::ZylView::ExecuteCommandAction(action);
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        if (it.value() != action)
            continue;
        if (zyl::ToolManager* tools = GetToolManager())
            tools->ActivateTool(m_tools.value(it.key()));
        Update();
        // Reported as handled even when there is no tool manager, so the base class does not see
        // an action bound here.
        return true;
    }
    return zyl::ZylView::ExecuteCommandAction(action);
}

} // namespace zyl
