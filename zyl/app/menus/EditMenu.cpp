// The Edit menu's commands: undo and redo, the edit tool, delete, the
// selection commands and tools, zoom to the selection, the quick search and
// the preferences.
#include "menus/ProgramMenus.h"

#include "AtelioMainWindow.h"
#include "MenuCommands.h"

#include "ZylDocument.h"
#include "ZylView.h"
#include "Commands/CommandManager.h"
#include "Utils/SelectionSet.h"
#include "Widgets/QuickSearchWidget.h"

#include <QAction>
#include <QSettings>

namespace zyl {

namespace {

// Supplies the handlers, availability rules and entry updaters of the Edit commands, which
// RegisterEditMenu ties together by command name. A rule returns an empty string when its command
// may run, and otherwise the reason it may not. A handler returns whether it acted, and those that
// need a document, view, selection set or settings object test for it again instead of relying on
// the rule. The state they work on belongs to the document, its selection set and command manager,
// the window and its settings; nothing is kept here between calls.
std::shared_ptr<SelectionSet> Selection(const MenuCall& call)
{
    ZylDocument* document = call.Document();
    return document ? document->GetSelectionSet() : nullptr;
}

// Undo and Redo: the active document answers their entries first (their
// text names what they undo and redo, Edit > Undo <what>); these rules
// speak when it cannot.
CommandManagerPtr History(const MenuCall& call)
{
    ZylDocument* document = call.Document();
    return document ? document->GetCommandManager() : nullptr;
}

QString UndoRule(const MenuCall& call)
{
    // Fetching the history before the document test is harmless, because History gives null when
    // there is no document. The order of the two tests that follow decides the reason shown:
    // without a document it is the missing model, and only with one is it the empty history.
    const CommandManagerPtr history = History(call);
    if (!call.Document())
        return AtelioMainWindow::tr("No model is open.");
    return history && history->CanUndo() ? QString() : ZylDocument::tr("Nothing to undo.");
}

QString RedoRule(const MenuCall& call)
{
    // Mirrors UndoRule for the other direction. A document without a command manager gets the same
    // answer as one whose history has nothing to redo.
    const CommandManagerPtr history = History(call);
    if (!call.Document())
        return AtelioMainWindow::tr("No model is open.");
    return history && history->CanRedo() ? QString() : ZylDocument::tr("Nothing to redo.");
}

// Puts the plain text back once no document is left, so the entry doesn't go on naming a step of a
// closed model. With a document open the text is left alone, since the document sets it.
void UndoText(const MenuCall& call, QAction& action)
{
    if (!call.Document())
        action.setText(AtelioMainWindow::tr("&Undo"));
}

void RedoText(const MenuCall& call, QAction& action)
{
    if (!call.Document())
        action.setText(AtelioMainWindow::tr("&Redo"));
}

bool Undo(const MenuCall& call)
{
    const CommandManagerPtr history = History(call);
    // The tests run left to right and stop at the first false, so Undo is called only on an
    // existing history that reports a step to undo. The result is that of the undo itself, so a
    // step that fails also gives false.
    return history && history->CanUndo() && history->Undo();
}

bool Redo(const MenuCall& call)
{
    const CommandManagerPtr history = History(call);
    return history && history->CanRedo() && history->Redo();
}

// The view decides whether a model counts as open, while the selection itself comes from the
// document. A missing selection set is treated like an empty one, so both give the second reason.
QString NeedsSelection(const MenuCall& call)
{
    if (!call.View())
        return AtelioMainWindow::tr("No model is open.");
    const std::shared_ptr<SelectionSet> selection = Selection(call);
    return selection && !selection->queryIsEmpty(-1) ? QString() : AtelioMainWindow::tr("Nothing is selected.");
}

// The classes that can be selected hold features (the window keeps the
// answer up to date as classes and features change).
QString NeedsSelectableFeatures(const MenuCall& call)
{
    if (!call.View())
        return AtelioMainWindow::tr("No model is open.");
    return call.Window().HasSelectableFeatures()
               ? QString()
               : AtelioMainWindow::tr("No class that can be selected holds a feature.");
}

bool EditFeatures(const MenuCall& call)
{
    call.Window().ActivateEditTool();
    return true;
}

bool Delete(const MenuCall& call)
{
    ZylDocument* document = call.Document();
    // A delete that is refused or fails returns here, before the clear below, so this handler
    // leaves the selection as it was and the user can try again.
    if (!document || !document->DeleteSelection())
        return false;
    if (const std::shared_ptr<SelectionSet> selection = document->GetSelectionSet())
        selection->clear(-1);
    return true;
}

bool SelectAll(const MenuCall& call)
{
    const std::shared_ptr<SelectionSet> selection = Selection(call);
    if (!selection)
        return false;
    // Inverting an empty set selects everything, so the clear must come first. With 3 of 10
    // features selected, the invert alone would leave the other 7; after the clear it gives all
    // 10.
    selection->clear(-1);
    selection->invert(-1);
    // The window is told once, after both steps, so it reacts to the full selection and not to the
    // empty set in between.
    call.Window().OnSelectionChanged();
    return true;
}

bool SelectAllVisible(const MenuCall& call)
{
    call.Window().SelectAllVisible();
    return true;
}

bool ClearSelection(const MenuCall& call)
{
    const std::shared_ptr<SelectionSet> selection = Selection(call);
    if (!selection)
        return false;
    selection->clear(-1);
    return true;
}

// Swaps selected and unselected features: 3 selected out of 10 become the other 7, and a full
// selection becomes empty. It is registered with NeedsSelection, so with nothing selected the
// command gives a reason instead of acting as Select All.
bool InvertSelection(const MenuCall& call)
{
    const std::shared_ptr<SelectionSet> selection = Selection(call);
    if (!selection)
        return false;
    selection->invert(-1);
    call.Window().OnSelectionChanged();
    return true;
}

bool SelectByFilter(const MenuCall& call)
{
    call.Window().ShowVexaExpressionEditor();
    return true;
}

// The selection tools of the active view (the program's view answers their
// entries first with tools of its own).
MenuCommand::Handler SelectionTool(int tool)
{
    // The number is captured by value because the handler runs long after SelectionTool has
    // returned. The action is looked up at each call, not at registration, so the window's tool
    // actions need not exist yet when the menu is registered.
    return [tool](const MenuCall& call) {
        call.Window().ActivateSelectionTool(call.Window().SelectionToolActions().value(tool));
        return true;
    };
}

bool ZoomToSelected(const MenuCall& call)
{
    ZylView* view = call.View();
    if (!view)
        return false;
    view->ZoomToSelection();
    return true;
}

// Shared by AutoZoomState, which reads it, and AutoZoom, which writes it. Changing the key makes
// the program forget the choice users have already stored.
const QString kFitSelection = QStringLiteral("Edit/FitSelection");

void AutoZoomState(const MenuCall& call, QAction& action)
{
    QSettings* settings = call.Window().Settings();
    // Shows the entry unchecked when the window has no settings or the key was never written,
    // which matches the default AutoZoom reads.
    action.setChecked(settings && settings->value(kFitSelection, false).toBool());
}

bool AutoZoom(const MenuCall& call)
{
    QSettings* settings = call.Window().Settings();
    if (!settings)
        return false;
    // Passes the opposite of the stored value to Checked: with nothing stored the default false is
    // read, so true is passed. Both functions must keep the same default, or the check mark and
    // the first toggle would disagree.
    settings->setValue(kFitSelection, call.Checked(!settings->value(kFitSelection, false).toBool()));
    return true;
}

bool QuickSearch(const MenuCall& call)
{
    QuickSearchWidget* search = call.Window().QuickSearch();
    if (!search)
        return false;
    search->setFocus(Qt::ShortcutFocusReason);
    return true;
}

bool Preferences(const MenuCall& call)
{
    call.Window().ShowAppPreferences();
    return true;
}

} // namespace

// Each entry gives the command name, the action name, the rule, the handler and, where the entry's
// look depends on state, an updater. An empty rule, as for Preferences, sets no condition, so that
// command doesn't depend on an open model.
void RegisterEditMenu(MenuCommandRegistry& registry)
{
    using namespace MenuRules;
    registry.Register({"Command.Edit.Undo", "Command.Edit.Undo", UndoRule, Undo, UndoText});
    registry.Register({"Command.Edit.Redo", "Command.Edit.Redo", RedoRule, Redo, RedoText});
    registry.Register({"Command.Tool.EditFeatures", "Tool.EditFeatures", NeedsView, EditFeatures});
    registry.Register({"Command.Edit.Delete", "action_Edit_Delete", NeedsSelection, Delete});
    registry.Register({"Command.Edit.SelectAll", "action_Edit_Select_All", NeedsSelectableFeatures, SelectAll});
    registry.Register(
        {"Command.Edit.SelectAllVisible", "action_Edit_Select_All_Visible", NeedsSelectableFeatures, SelectAllVisible});
    registry.Register({"Command.Edit.ClearSelection", "action_Edit_Unselect_All", NeedsSelection, ClearSelection});
    registry.Register(
        {"Command.Edit.InvertSelection", "action_Edit_Invert_Selection", NeedsSelection, InvertSelection});
    registry.Register(
        {"Command.Edit.SelectByFilter", "action_Edit_AttributeFilter", NeedsSelectableFeatures, SelectByFilter});
    // The numbers 0 to 4 in these five entries are the keys SelectionTool looks up in the window's
    // SelectionToolActions, so they must stay in step with that container.
    registry.Register({"Command.Tool.Select", "Tool.Select", NeedsView, SelectionTool(0)});
    registry.Register({"Command.Tool.SelectWindow", "Tool.SelectWindow", NeedsView, SelectionTool(1)});
    registry.Register({"Command.Tool.SelectRectangle", "Tool.SelectRectangle", NeedsView, SelectionTool(2)});
    registry.Register({"Command.Tool.SelectPolygon", "Tool.SelectPolygon", NeedsView, SelectionTool(3)});
    registry.Register({"Command.Tool.SelectCircle", "Tool.SelectCircle", NeedsView, SelectionTool(4)});
    registry.Register(
        {"Command.Edit.ZoomToSelected", "action_Edit_Zoom_to_Selected_Now", NeedsSelection, ZoomToSelected});
    registry.Register({"Command.Edit.AutoZoomToSelection", "action_Edit_Zoom_to_Selected_on_off", NeedsView, AutoZoom,
                       AutoZoomState});
    registry.Register({"Command.Edit.QuickSearch", "Action.Edit.QuickSearch", NeedsView, QuickSearch});
    registry.Register({"Command.Edit.Preferences", "action_Application_Preferences", {}, Preferences});
}

} // namespace zyl
