/*
 * Runs an expression editor dialog and hands back the expression entered there. The public
 * ExecuteDialog overloads turn tables into one class of the Vexa layer and meet in the private
 * overload, which runs the dialog with this object recorded in s_running. When the user wants to
 * draw a region, the dialog calls StartRegion, which gives the main window over to the view. The
 * region tool's signals then send the contour back to the dialog and restore the window. The event
 * filter notes a closing main window, after which the remaining steps leave window, view and tools
 * alone.
 */
#include "Utils/ZYLExpressionEditor.h"

#include "Tools/SpatialSelectionManipulator.h"
#include "Tools/ToolManager.h"
#include "Utils/CursorOverride.h"
#include "ZylApplication.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "ExpressionEditorWrapper.h"

#include "ColumnDef.h"
#include "DatabaseVexa.h"
#include "SchemaMapping.h"
#include "TableDef.h"
#include "VexaCatch.h"
#include "VexaClassDefinition.h"
#include "Log.h"
#include "VexaFilterBuilders.h"
#include "VexaFunctionDefinitionCollection.h"
#include "VexaIConnection.h"
#include "VexaIExpressionCapabilities.h"
#include "VexaPtr.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QSettings>

namespace zyl {

const char* const ZYLExpressionEditor::ShowStartUpKey = "ExpressionUI/ShowStartUp";

// The wrapper whose dialog runs (the dialog's callbacks are plain functions).
static ZYLExpressionEditor* s_running = nullptr;

namespace {

// The database's Vexa connection with a reference for the caller, or null.
VexaPtr<VexaIConnection> ConnectionOf(const vexa::Database* db)
{
    // The cast also gives null for a null db, so callers need no test of their own.
    auto* vexaDb = dynamic_cast<const vexa::DatabaseVexa*>(db);
    if (!vexaDb)
        return VexaPtr<VexaIConnection>();
    // Taking a reference to the connection changes nothing of the database.
    return VexaPtr<VexaIConnection>(const_cast<vexa::DatabaseVexa*>(vexaDb)->VexaConnection());
}

// The table as a class of the Vexa layer; null (logged) when the layer
// refuses it.
VexaPtr<VexaClassDefinition> ClassOf(const vexa::TableDef& table)
{
    VexaClassDefinition* cls = nullptr;
    std::wstring message;
    // A refusal arrives as false with its text in message, so the callers only have to test for a
    // null class.
    if (!VexaCatch([&] { cls = vexa::TableDefToVexaClass(table); }, message)) {
        ZYL_LOG_WARN(L"The expression editor cannot show the table " << table.Name() << L": " << message);
        return VexaPtr<VexaClassDefinition>();
    }
    return VexaPtr<VexaClassDefinition>(cls);
}

ZylView* ActiveView()
{
    ZylApplication* app = ZylApplication::Instance();
    // Looked up afresh on each call, because the active view can change or disappear while the
    // dialog is open.
    return app ? app->ActiveDocumentView() : nullptr;
}

} // namespace

ZYLExpressionEditor::ZYLExpressionEditor(const vexa::Database* db, int options, int options2)
    : m_options(options)
    , m_options2(options2)
{
    WaitCursor wait;
    ZylApplication* app = ZylApplication::Instance();
    VexaPtr<VexaFunctionDefinitionCollection> functions;
    // The function list needs both a connection and its capabilities. If either is missing,
    // functions stays null and the dialog is made without a list.
    if (VexaPtr<VexaIConnection> connection = ConnectionOf(db)) {
        VexaPtr<VexaIExpressionCapabilities> capabilities(connection->GetExpressionCapabilities());
        if (capabilities)
            functions = VexaPtr<VexaFunctionDefinitionCollection>(capabilities->GetFunctions());
    }
    // Taken before the dialog exists, so that the destructor can make this window active again.
    // The QPointer turns null if the window is destroyed meanwhile.
    m_previousWindow = QApplication::activeWindow();
    const std::wstring locale = app ? app->GetLocaleStr().toStdWString() : std::wstring();
    m_dialog = new zyl_ExpressionUI::ExpressionEditorWrapper(functions.get(), nullptr, options, options2,
                                                             &ZYLExpressionEditor::StartRegion,
                                                             &ZYLExpressionEditor::ProcessEvents, L"", locale);
    if (app)
        m_dialog->SetHelpFile(app->GetWikiPageUrl().toString().toStdWString());
    QSettings* settings = app ? app->UserSettings() : nullptr;
    // The start-up page is shown when there are no user settings or the key was never stored.
    m_dialog->setShowStartUp(settings ? settings->value(QLatin1String(ShowStartUpKey), true).toBool() : true);
    // Only bit 0 counts here: 1 and 3 create the region tool, 0 and 2 leave it null.
    if (options2 & 1) {
        ZylMainWindow* window = app ? app->MainWindow() : nullptr;
        m_dialog->SetZRXAppWindow(window ? quintptr(window->winId()) : 0);
        m_spatialTool = new SpatialSelectionManipulator();
        m_spatialTool->SetAllowSelectionSetChange(false);
        connect(m_spatialTool, &Tool::actionFinished, this, &ZYLExpressionEditor::SpatialSelectionFinished);
        connect(m_spatialTool, &Tool::actionCanceled, this, &ZYLExpressionEditor::SpatialSelectionCanceled);
        // Losing the view counts as a cancel, so the dialog still gets an answer to its request
        // for a region.
        connect(m_spatialTool, &Tool::viewDetached, this, &ZYLExpressionEditor::SpatialSelectionCanceled);
    }
}

ZYLExpressionEditor::~ZYLExpressionEditor()
{
    if (m_spatialTool) {
        // Must come before the delete: a signal sent while the tool is being destroyed would
        // otherwise reach slots that use m_dialog and the main window.
        disconnect(m_spatialTool, nullptr, this, nullptr);
        delete m_spatialTool;
        m_spatialTool = nullptr;
    }
    delete m_dialog;
    m_dialog = nullptr;
    // The previous window is left alone once the main window has closed.
    if (!m_mainWindowClosed && m_previousWindow)
        QApplication::setActiveWindow(m_previousWindow);
}

std::wstring ZYLExpressionEditor::Query() const
{
    return m_dialog ? m_dialog->Query() : std::wstring();
}

bool ZYLExpressionEditor::ExecuteDialog(const vexa::Database* db, const vexa::TableDef* table, const std::wstring& name,
                                        const std::wstring& initial)
{
    if (!table)
        return false;
    VexaPtr<VexaClassDefinition> cls = ClassOf(*table);
    if (!cls)
        return false;
    VexaPtr<VexaIConnection> connection = ConnectionOf(db);
    // The connection is null when db is null or not a Vexa database; the dialog then still runs,
    // without a connection. Both smart pointers hold their references until it returns.
    return ExecuteDialog(connection.get(), cls.get(), name, initial);
}

bool ZYLExpressionEditor::ExecuteDialog(const std::vector<const vexa::TableDef*>& tables, const std::wstring& name,
                                        const std::wstring& initial)
{
    if (tables.empty())
        return false;
    // Tables with ID, NAME and ID, AREA have only ID in common, so the dialog would offer just
    // that column.
    std::vector<const vexa::ColumnDef*> common;
    VexaPropertyIntersection(common, tables);
    // The layer's classes need a name: the shared columns' table is named
    // after its schema.
    vexa::TableDef shared;
    shared.Initialize(L"CommonProperties", L"CommonProperties", common.data(), int(common.size()), -1, -1, 0);
    VexaPtr<VexaClassDefinition> cls = ClassOf(shared);
    if (!cls)
        return false;
    // The null connection makes the private overload call SetNoConnection.
    return ExecuteDialog(static_cast<VexaIConnection*>(nullptr), cls.get(), name, initial);
}

bool ZYLExpressionEditor::ExecuteDialog(const vexa::Database* db, const std::vector<const vexa::TableDef*>& tables,
                                        const std::wstring& name, const std::wstring& initial)
{
    if (tables.empty())
        return false;
    // With several tables db is not used at all; it matters only for a single table.
    if (tables.size() > 1)
        return ExecuteDialog(tables, name, initial);
    return ExecuteDialog(db, tables.front(), name, initial);
}

bool ZYLExpressionEditor::ExecuteDialog(VexaIConnection* connection, VexaClassDefinition* cls, const std::wstring& name,
                                        const std::wstring& initial)
{
    if (!m_dialog)
        return false;
    if (!connection)
        m_dialog->SetNoConnection(true);
    ZylApplication* app = ZylApplication::Instance();
    ZylMainWindow* window = app ? app->MainWindow() : nullptr;
    // The filter has to be in place before the dialog runs, since the main window can be closed
    // while it is open.
    if (window)
        window->installEventFilter(this);
    // Events are processed while the dialog is open, so the view and the previous tool may be
    // destroyed before it returns. The QPointers then read as null.
    QPointer<ZylView> view = ActiveView();
    ToolManager* tools = view ? view->GetToolManager() : nullptr;
    // Read before the push, after which the region tool would be the current one.
    QPointer<Tool> previous = tools ? tools->CurrentTool() : nullptr;
    if (tools && m_spatialTool)
        tools->PushTool(m_spatialTool, false);
    QApplication::setActiveWindow(nullptr);
    // Keeps the value for nested editors: if B runs inside A, s_running goes from A to B and back
    // to A, and callbacks reach the right dialog.
    ZYLExpressionEditor* outer = s_running;
    s_running = this;
    const bool accepted = m_dialog->ExecuteDialog(connection, cls, name, initial);
    s_running = outer;
    // Stored whether or not the expression was accepted.
    if (QSettings* settings = app ? app->UserSettings() : nullptr)
        settings->setValue(QLatin1String(ShowStartUpKey), m_dialog->showStartUp());
    // The tool manager is asked for again through the guarded view; the raw pointer in tools may
    // no longer be valid here.
    if (!m_mainWindowClosed && view && view->GetToolManager() && previous)
        view->GetToolManager()->ActivateTool(previous);
    if (window && !m_mainWindowClosed)
        window->removeEventFilter(this);
    return accepted;
}

void ZYLExpressionEditor::StartRegion(int shape)
{
    ZylView* view = ActiveView();
    ToolManager* tools = view ? view->GetToolManager() : nullptr;
    // ExecuteDialog pushed the region tool, so it is normally the current one. The cast gives null
    // if another tool has taken over or a different view is active.
    auto* tool = tools ? qobject_cast<SpatialSelectionManipulator*>(tools->CurrentTool()) : nullptr;
    if (!tool) {
        // No view to draw in: the dialog, which hid itself for the drawing,
        // gets an empty region back and shows again.
        if (s_running && s_running->m_dialog)
            s_running->m_dialog->SetSpatialContour({});
        return;
    }
    tool->SetAllowSelectionSetChange(false);
    tool->SetShape(SelectionUtil::SpatialShape(shape));
    // Instance cannot be null here, as a tool was found through the application's active view.
    // EndSpatialSelection undoes both window settings.
    if (ZylMainWindow* window = ZylApplication::Instance()->MainWindow()) {
        window->SetViewToolbarsVisible(false);
        window->SetViewExclusive(true);
    }
    // The view's window becomes active and the view takes the focus, so that keys reach the
    // drawing instead of the dialog.
    QApplication::setActiveWindow(view->window());
    view->setFocus();
}

void ZYLExpressionEditor::ProcessEvents()
{
    // Lets Qt handle its pending events while the dialog has control. The drawing in the view and
    // the close noted by eventFilter depend on it.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ZYLExpressionEditor::SpatialSelectionFinished(Tool* tool)
{
    if (auto* spatial = qobject_cast<SpatialSelectionManipulator*>(tool)) {
        std::vector<Vec<3, double>> contour;
        spatial->GetContour(contour);
        std::vector<zyl_ExpressionUI::ExpressionEditorWrapper::Point> points;
        points.reserve(contour.size());
        // Copied one by one because the dialog has a point type of its own.
        for (const Vec<3, double>& p : contour)
            points.push_back({p.x, p.y, p.z});
        m_dialog->SetSpatialContour(points);
    }
    // Runs even when no contour was taken, so the window does not stay in its drawing state.
    EndSpatialSelection();
}

void ZYLExpressionEditor::SpatialSelectionCanceled(Tool*)
{
    // The empty contour tells the dialog that no region was drawn.
    m_dialog->SetSpatialContour({});
    EndSpatialSelection();
}

void ZYLExpressionEditor::EndSpatialSelection()
{
    if (m_mainWindowClosed)
        return;
    QApplication::setActiveWindow(nullptr);
    if (ZylMainWindow* window = ZylApplication::Instance() ? ZylApplication::Instance()->MainWindow() : nullptr) {
        window->SetViewToolbarsVisible(true);
        window->SetViewExclusive(false);
    }
}

bool ZYLExpressionEditor::eventFilter(QObject* watched, QEvent* event)
{
    ZylApplication* app = ZylApplication::Instance();
    // Only takes note; the event is passed on and the window closes as usual. The flag is not
    // reset, so it holds for the rest of this object's life.
    if (event->type() == QEvent::Close && app && watched == app->MainWindow())
        m_mainWindowClosed = true;
    return QObject::eventFilter(watched, event);
}

} // namespace zyl
