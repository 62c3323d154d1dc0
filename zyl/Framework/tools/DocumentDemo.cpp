/*
 * Opens a model through the application object, selects features with an expression, prints what
 * it finds and then either shows the window or saves a copy. RunDocumentDemo sets the order:
 * selection, data table, property edits, model explorer, then ShowDocument or the save command.
 * ShowDocument puts local tools on the view's tool stack, draws frames and has RunGestures replay
 * scripted input as Qt events sent straight to the view. Modal dialogs block their caller, so the
 * code that answers them is queued on a timer before the dialog opens. Results are printed as
 * labelled lines whose values start in the same column.
 */
#include "DocumentDemo.h"
#include "Utils/DialogRunner.h"
#include "BookmarksDemo.h"

#include "Commands/CitySaveAsCommand.h"
#include "Model/ModelCity.h"
#include "Utils/SelectionSet.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"
#include "Tools/NavToolBase.h"
#include "Tools/RectSelectionManipulator.h"
#include "Tools/ToolManager.h"
#include "Tools/ZylLookAtTool.h"
#include "Tools/DrawTools/DrawTool.h"
#include "Tools/DrawTools/DrawToolSettings.h"
#include "Tools/AxisAlignedRect.h"
#include "Tools/SpatialSelectionManipulator.h"
#include "Utils/ZYLExpressionEditor.h"
#include "ExpressionEditorDialog.h"
#include "ExpressionEditorWrapper.h"
#include "DbPool.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/DrawTools/Gizmos/FeatureEditGizmo.h"
#include "Tools/DrawTools/Gizmos/BBoxGizmo.h"
#include "Tools/DrawTools/Gizmos/RotationGrip.h"
#include "Tools/DrawTools/Gizmos/ScalingGrip.h"
#include "Tools/DrawTools/Gizmos/TriadGizmoMover.h"
#include "Tools/ModelPlacementTool.h"
#include "YbxDataImportConfig.h"
#include "Building.h"
#include "CityFeature.h"
#include "ClassType.h"
#include "GeometryBuffer.h"

#include "GrafoGraphicsContext.h"
#include "IImage.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QCursor>
#include <QMessageBox>
#include <QDesktopServices>
#include <QShortcut>
#include <QUrl>
#include <QThread>
#include "Model/VexaTableModel.h"
#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"
#include "Widgets/ModelExplorerTree/ModelExplorerDelegate.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/ModelExplorerTree/ModelExplorerSerializerDeserializer.h"
#include "Widgets/DataTable/VexaTableView.h"
#include "Widgets/Properties/CityObjectPropertyWidget.h"
#include "Widgets/Properties/VexaEditorFactory.h"
#include "Widgets/Properties/VexaPropertyManager.h"
#include "Utils/VexaConversion.h"
#include "CityObject.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "QtBrowserItem.h"
#include "QtTreePropertyBrowser.h"
#include <QLineEdit>
#include "Widgets/Dialogs/SaveAsCityDialog.h"
#include "Widgets/ToolTips/ToolTip.h"
#include "Widgets/Dialogs/ScreenShotDialog.h"
#include "FrameworkConstants.h"

#include <QDir>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QAbstractButton>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include "CityDatabase.h"
#include "HighlightingManager.h"
#include "Enumerators.h"
#include "Utils/CRSHelper.h"
#include "ICamera.h"
#include <QKeyEvent>
#include <QVector>

#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace {

void PrintField(const char* label, const QString& value)
{
    // The label is padded to 28 characters so that the values line up. The temporary UTF-8 bytes
    // live until the end of the statement, which is as long as printf needs them.
    std::printf("%-28s %s\n", label, value.toUtf8().constData());
}

void PrintSelection(zyl::ZylDocument& document)
{
    const std::shared_ptr<zyl::Database>& db = document.City()->Db();
    // The class ids are gathered first and counted afterwards, so no count query runs inside the
    // enumeration.
    std::vector<short> classes;
    struct Collect : zyl::IEnumerate<short> {
        std::vector<short>& ids;
        explicit Collect(std::vector<short>& target) : ids(target) {}
        bool operator()(const short& id) override
        {
            ids.push_back(id);
            return true;
        }
    } collect(classes);
    document.GetSelectionSet()->getUsedClassIDs(collect);
    int64_t total = 0;
    for (const short id : classes) {
        const int64_t count = document.GetSelectionSet()->queryCount(id, -1);
        // Classes without a positive count are neither printed nor added, so a negative result
        // cannot lower the total.
        if (count <= 0)
            continue;
        total += count;
        std::printf("%-28s %s: %lld\n",
                    "Selected:", QString::fromStdWString(db->GetDBClassName(id)).toUtf8().constData(),
                    static_cast<long long>(count));
    }
    std::printf("%-28s %lld\n", "Selected in all:", static_cast<long long>(total));
}

// The selected features as "class:id" pairs in one line.
void PrintSelected(zyl::ZylDocument& document)
{
    std::vector<std::pair<short, int64_t>> ids;
    // The sink appends to ids, which is then turned into text such as "12:345 12:346"; an empty
    // selection prints "none".
    zyl::EnumerateIntoPushBackContainer<std::pair<short, int64_t>, std::vector<std::pair<short, int64_t>>> sink(ids);
    document.GetSelectionSet()->queryClassFeatureIDs(sink, -1, -1);
    QStringList text;
    for (const auto& id : ids)
        text << QStringLiteral("%1:%2").arg(id.first).arg(id.second);
    std::printf("%-28s %s\n",
                "Selected features:", text.isEmpty() ? "none" : text.join(QLatin1Char(' ')).toUtf8().constData());
}

// The main window of the demo with its data table docked.
class DemoMainWindow : public zyl::ZylMainWindow {
public:
    // The docks are children of the window and the table and panel are children of their docks, so
    // Qt deletes them all with the window and no destructor is needed. The object names are what
    // QMainWindow uses to tell docks apart when it saves or restores a layout.
    DemoMainWindow()
    {
        m_dock = new QDockWidget(QStringLiteral("Data Table"), this);
        m_dock->setObjectName(QStringLiteral("DataTableDock"));
        m_table = new zyl::VexaTableView(m_dock);
        m_dock->setWidget(m_table);
        addDockWidget(Qt::BottomDockWidgetArea, m_dock);
        // The attributes of the selection, beside the view.
        m_propertiesDock = new QDockWidget(QStringLiteral("Properties"), this);
        m_propertiesDock->setObjectName(QStringLiteral("PropertiesDock"));
        m_properties = new zyl::CityObjectPropertyWidget(m_propertiesDock);
        m_propertiesDock->setWidget(m_properties);
        addDockWidget(Qt::RightDockWidgetArea, m_propertiesDock);

        QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
        // The arguments are left empty, so the command has to get folder and name from its dialog.
        // SaveAsThroughTheDialog runs the command in the same way.
        file->addAction(QStringLiteral("Save &As..."), this, [] {
            zyl::ZylApplication::Instance()->ExecuteCommand(QLatin1String(zyl::CitySaveAsCommand::CommandName),
                                                            zyl::CommandArguments());
        });
        QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
        // The active view is looked up when the action is triggered, not when the menu is built,
        // since at that time no document need be open.
        view->addAction(QStringLiteral("&Snapshot..."), this,
                        [this] { zyl::ScreenShotDialog::SaveScreenShot(ActiveDocumentView()); });
        view->addAction(QStringLiteral("Update &Thumbnail"), this,
                        [this] { zyl::ScreenShotDialog::UpdateProjectThumbnail(ActiveDocumentView(), true); });
    }
    void SetDataTableVisible(bool visible) override { m_dock->setVisible(visible); }
    // isVisible is false as long as the window itself is not shown, whatever SetDataTableVisible
    // was given before.
    bool IsDataTableVisible() const override { return m_dock->isVisible(); }
    void UpdateDataTable(const QString& className, const QString& filter, const QString& displayName) override
    {
        // The base class call comes first because the model fetched on the next line is the one it
        // has just updated. The table gets a plain pointer; the shared pointer behind
        // GetDataTableModel has to keep the model alive while the table uses it.
        zyl::ZylMainWindow::UpdateDataTable(className, filter, displayName);
        m_table->setModel(GetDataTableModel().get());
    }
    void UpdateDataTableTitle() override
    {
        // With display name "Buildings" and 120 rows the title is "Data Table - Buildings (120)".
        // Without a model, or with an empty display name, it falls back to the bare title. The row
        // count is read once here, so the title follows later changes only when this method is
        // called again.
        const std::shared_ptr<zyl::VexaTableModel> model = GetDataTableModel();
        m_dock->setWindowTitle(
            model && !model->displayName().isEmpty()
                ? QStringLiteral("Data Table - %1 (%2)").arg(model->displayName()).arg(model->rowCount())
                : QStringLiteral("Data Table"));
    }
    QString dockTitle() const { return m_dock->windowTitle(); }
    zyl::CityObjectPropertyWidget* properties() const { return m_properties; }

private:
    QDockWidget* m_dock;
    QDockWidget* m_propertiesDock;
    zyl::CityObjectPropertyWidget* m_properties;
    zyl::VexaTableView* m_table;
};

// The document's model explorer: one line per category and class with
// its switches; drawn in a tree view into a picture when one is named.
int PrintExplorer(zyl::ZylDocument& document, const QString& shot)
{
    // The shared pointer is held to the end of the function because the tree view below works on
    // the plain pointer and does not own the model.
    const auto explorer = zyl::ModelExplorerModel::Of(&document);
    if (!explorer) {
        std::fprintf(stderr, "The document has no model explorer.\n");
        return 1;
    }
    PrintField("Model explorer file:", zyl::ModelExplorerSerializerDeserializer::filePath(*document.City()));
    // A role the model gives no value for reads as "off", because an invalid QVariant converts to
    // false.
    const auto on = [](const QModelIndex& i, int role) { return i.data(role).toBool() ? "on" : "off"; };
    // The model is walked two levels deep: the top rows are the categories, and the rows below
    // each are its classes. The number in brackets is the category's class count.
    for (int r = 0; r < explorer->rowCount(); ++r) {
        const QModelIndex category = explorer->index(r, 0);
        std::printf("%-28s %s (%d)%s\n", "Explorer category:", category.data().toString().toUtf8().constData(),
                    explorer->rowCount(category), category.data(zyl::LayerControlledRole).toBool() ? " layer" : "");
        for (int c = 0; c < explorer->rowCount(category); ++c) {
            const QModelIndex type = explorer->index(c, 0, category);
            std::printf("%-28s %s [%s] visible %s, adaptive %s, selectable %s\n",
                        "Explorer class:", type.data().toString().toUtf8().constData(),
                        type.data(zyl::ClassNameRole).toString().toUtf8().constData(), on(type, zyl::VisibleRole),
                        on(type, zyl::AdaptiveLodRole), on(type, zyl::SelectableRole));
        }
    }
    // Without a picture name the text is the whole result, and no widget is created.
    if (shot.isEmpty())
        return 0;
    // The tree is never shown: grab() renders it off screen. Size, columns and expansion therefore
    // have to be set before the grab, as nothing adjusts them later.
    QTreeView tree;
    tree.setModel(explorer.get());
    zyl::ModelExplorerDelegate delegate;
    tree.setItemDelegate(&delegate);
    tree.setHeaderHidden(true);
    tree.setIconSize(QSize(16, 16));
    tree.expandAll();
    tree.resize(460, 640);
    // Column 0 takes the width that the fixed columns of 24 pixels leave. The last column would
    // otherwise stretch as well, hence the switch to false.
    tree.header()->setStretchLastSection(false);
    tree.header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < zyl::ModelExplorerColumnCount; ++column)
        tree.header()->resizeSection(column, 24);
    if (!tree.grab().save(shot, "PNG")) {
        std::fprintf(stderr, "The model explorer could not be drawn into %s\n", shot.toUtf8().constData());
        return 1;
    }
    PrintField("Model explorer picture:", shot);
    return 0;
}

// Lets the property panel rebuild after a selection change (it waits 50 ms
// for the last of a burst).
void SettlePanel()
{
    QElapsedTimer clock;
    clock.start();
    // 150 ms is three times the panel's delay, which leaves room for the rebuild itself. The loop
    // runs its full time even when nothing is pending.
    while (clock.elapsed() < 150) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents called like this does not carry out deleteLater, so the deferred deletions
        // are sent by hand. Otherwise a closed editor could still be found by findChild in the
        // next edit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Types COLUMN=VALUE into the panel's editor of the column as a user does,
// ends the edit, presses Update and prints how many selected features of
// the shown class hold the value afterwards. False when the attribute is not
// shown.
bool EditThroughPanel(zyl::CityObjectPropertyWidget& panel, zyl::ZylDocument& document, const QString& edit)
{
    // The split is at the first equals sign and the rest belongs to the value: "Name=a=b" gives
    // column "Name" and value "a=b".
    const QString column = edit.section(QLatin1Char('='), 0, 0);
    const QString value = edit.section(QLatin1Char('='), 1);
    QtProperty* property = panel.columnProperty(column);
    // value(0) on an empty list gives null, so a missing property and a property without an item
    // in the browser end in the same message.
    QtBrowserItem* item = property ? panel.browser()->items(property).value(0) : nullptr;
    if (!item) {
        std::fprintf(stderr, "The Properties panel shows no attribute %s.\n", column.toUtf8().constData());
        return false;
    }
    // The line edit exists only once the item is being edited, so the search for it has to follow
    // this call. A property whose editor is of another kind has none and ends the edit with false.
    panel.browser()->editItem(item);
    auto* line = panel.browser()->findChild<QLineEdit*>();
    if (!line) {
        std::fprintf(stderr, "The attribute %s has no text editor.\n", column.toUtf8().constData());
        return false;
    }
    line->setText(value);
    // QLineEdit sends textEdited for typing but not for setText, so the signal is emitted by hand
    // for listeners that wait for typed input.
    emit line->textEdited(value);
    // Return ends the edit; the editor goes.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(line, &press);
    SettlePanel();
    // The button is found by its object name. When there is none, nothing is pressed, and the
    // count below shows what the database holds without it.
    if (auto* update = panel.findChild<QPushButton*>(QStringLiteral("update")))
        update->click();
    SettlePanel();
    PrintField("Property edited:", edit);
    PrintField("Property shown:", property->valueText());
    const std::shared_ptr<zyl::Database>& db = document.City()->Db();
    const auto selection = document.GetSelectionSet();
    int64_t matching = 0, all = 0;
    std::vector<short> classes;
    zyl::EnumerateIntoPushBackContainer<short, std::vector<short>> sink(classes);
    selection->getUsedClassIDs(sink);
    // Each class in the selection is queried on its own. A class whose table lacks the column
    // gives index -1 and is left out of both counts, so "of N" covers just the features that have
    // the attribute.
    for (const short id : classes) {
        zyl::CityObject object(db, db->GetDBClassName(id));
        VexaPtr<VexaFilter> filter(selection->getFilter(id, true));
        const int at = object.isValid() ? object.table()->Def().IndexOf(column.toStdWString().c_str()) : -1;
        if (!filter || at < 0)
            continue;
        // A reference into the table definition held by object, so it may be used only while
        // object exists, that is, within this turn of the loop.
        const vexa::ColumnDef& def = object.table()->Def()[at];
        object.querySequential(filter.get(), nullptr, true);
        while (object.readNext()) {
            ++all;
            // Compared as text with what the panel shows, not with the text that was typed. If the
            // panel rounds or reformats an entry, the shown form is the one looked for.
            if (zyl::vexa2qtRowValue(object, def).toString() == property->valueText())
                ++matching;
        }
        object.endQuery();
    }
    std::printf("%-28s %lld of %lld selected features\n", "Property in the database:", static_cast<long long>(matching),
                static_cast<long long>(all));
    return true;
}

} // namespace

namespace {

// Copies the picture row by row, asking for the start of each row anew, and reads four bytes a
// pixel. For BGRA the first and third bytes change places; any other format is taken in the order
// red, green, blue. The fourth byte is not used, so the PNG is opaque. The result is that of
// QImage::save, false when the file cannot be written.
bool SavePng(const zyl::IImage& image, const QString& file)
{
    const int w = int(image.width()), h = int(image.height());
    QImage out(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        const unsigned char* p = image.lineData(uint64_t(y), 0);
        for (int x = 0; x < w; ++x, p += 4)
            out.setPixelColor(
                x, y, image.format() == zyl::IImage::BGRA ? QColor(p[2], p[1], p[0]) : QColor(p[0], p[1], p[2]));
    }
    return out.save(file, "PNG");
}

// View > Snapshot as a user runs it: the dialog proposes a name in the
// documents folder and is confirmed (a replace question answered Yes).
void RunSnapshotDialog(zyl::ZylView* view)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder is created when it is missing, since the proposed file goes there and a fresh
    // account may not have one.
    QDir().mkpath(folder);
    QString proposed;
    bool confirmed = false;
    std::function<void()> confirm = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<zyl::ScreenShotDialog*>(modal)) {
            // The name is read before the dialog is confirmed, as it is needed for the report
            // after the dialog has gone.
            proposed = dialog->getFileName();
            confirmed = true;
            QMetaObject::invokeMethod(dialog, "checkAccept");
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::Yes)->click();
        }
        // Another look is queued just while a modal window is open, so the chain ends with the
        // first look that finds none.
        if (QApplication::activeModalWidget())
            QTimer::singleShot(0, confirm);
    };
    QTimer::singleShot(0, confirm);
    {
        // The timers play the user: the dialogs wait for them.
        const zyl::DialogRunner::Answerer user;
        zyl::ScreenShotDialog::SaveScreenShot(view);
    }
    // "written" needs both: the dialog was met and a file of the proposed name exists.
    std::printf("%-28s %s %s\n", "Snapshot dialog:", confirmed ? proposed.toUtf8().constData() : "(not shown)",
                confirmed && QFileInfo(proposed).isFile() ? "written" : "missing");
}

// File > Save As as a user runs it: the dialog is filled in and confirmed,
// the disk-space question answered Yes; a refused entry (a warning) ends
// the dialog. Whether the command succeeded.
bool SaveAsThroughTheDialog(zyl::ZylApplication& app, const QString& folder, const QString& name,
                            const QString& description)
{
    // Shared with the timers, since a queued shot may run after the function has returned. The
    // flag tells that shot to stop, last is the modal window handled most recently, and filled is
    // the save dialog that already got its entries.
    struct Answers {
        bool running = true;
        QPointer<QWidget> last;
        QPointer<zyl::SaveAsCityDialog> filled;
    };
    auto state = std::make_shared<Answers>();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [state, poll, folder, name, description] {
        if (!state->running) {
            *poll = nullptr; // ends the cycle of the function holding itself
            return;
        }
        // The next look first: an answer may open a modal loop of its own.
        QTimer::singleShot(20, [poll] {
            if (*poll)
                (*poll)();
        });
        QWidget* modal = QApplication::activeModalWidget();
        // A modal window is handled once while it stays on top. Another window in between makes it
        // count as new again, which is how a return to the save dialog is noticed.
        if (!modal || !modal->isVisible() || modal == state->last)
            return;
        state->last = modal;
        if (auto* dialog = qobject_cast<zyl::SaveAsCityDialog*>(modal)) {
            // Trace of a refused entry: the dialog is filled and OK pressed; a warning comes up,
            // is closed and becomes last; the dialog is on top again, differs from last but equals
            // filled, so it is rejected. Without this the same entries would be sent round after
            // round.
            if (state->filled == dialog) {
                dialog->reject(); // back after a warning: the entries were refused
                return;
            }
            state->filled = dialog;
            PrintField("Save-as dialog proposes:", dialog->Location());
            dialog->SetLocation(folder);
            dialog->SetName(name);
            dialog->SetDescription(description);
            dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            PrintField("Save-as dialog asks:", box->text());
            // button() gives null for a button the box does not have. A question is thus answered
            // with Yes, and a plain warning, which has no Yes, with Ok.
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->button(QMessageBox::Ok))->click();
        }
    };
    // The setting belongs to the application, not to this call, so the old value is kept and put
    // back after the command.
    const bool dialogs = app.IsUseDialogsEnabled();
    app.SetUseDialogsEnabled(true);
    QTimer::singleShot(0, [poll] {
        if (*poll)
            (*poll)();
    });
    const zyl::DialogRunner::Answerer user;
    // Blocks until the command has ended; the timers above run inside the event loops of its
    // dialogs. The flag is cleared straight afterwards so that the next shot finds the work done.
    const bool saved = app.ExecuteCommand(QLatin1String(zyl::CitySaveAsCommand::CommandName), zyl::CommandArguments());
    state->running = false;
    app.SetUseDialogsEnabled(dialogs);
    return saved;
}

void SendMouse(QWidget* view, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers)
{
    // sendEvent delivers at once, so the view has handled the event when this returns. button is
    // the one that caused the event and buttons are those held after it: a left press is Left and
    // Left, its release Left and none, and a move during a drag none and Left.
    QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, modifiers);
    QCoreApplication::sendEvent(view, &event);
}

// Press and release are both handled before the call returns, so a key sent in the middle of a
// drag takes effect ahead of the mouse event that follows.
void SendKey(QWidget* view, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
}

// The view pixel of a model point (model database coordinates).
QPoint ModelPixel(zyl::ZylView& view, zyl::ZylDocument& document, double x, double y, double z)
{
    // The point goes from database to scene coordinates and from there to the screen, with
    // fractions cut off. The pixel holds for the camera as it stands now, so it has to be computed
    // after a camera move has ended, not before.
    const zyl::CRSHelper crs(document.City(), view.GetGC());
    zyl::Vec<3, float> scene, screen;
    crs.TransformDB2World(zyl::Vec<3, double>(x, y, z), scene);
    view.GetGC()->SceneToScreen(scene, screen);
    return QPoint(int(screen.x), int(screen.y));
}

// The gestures of --camera, --click, --drag, --escape-drag and --key
// through the view's tools, as a user makes them (model points at ground
// height 0); the selection after each.
// Opens addresses in place of the desktop while gestures run: they are
// printed, never opened.
class LinkPrinter : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this slot by the name "open" that RunGestures registers, so name and
    // QUrl argument have to stay in step with it. As the class with its Q_OBJECT is declared in a
    // source file, the generated moc file is included at the end.
    void open(const QUrl& url) { std::printf("%-28s %s\n", "Opened link:", url.toString().toUtf8().constData()); }
};

void Frames(zyl::ZylView& view, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // update() merely asks for a repaint, which is carried out while the events are processed, so
    // both are needed in each turn. The short sleep keeps the loop from taking a whole processor.
    // The time given is a lower bound, as a turn once begun is finished.
    while (clock.elapsed() < milliseconds) {
        view.update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Draws frames until the camera has stood still for a while (a fly-to a
// gesture started has ended) and the tiles of the view are loaded, at most
// ten seconds, so that the next gesture meets the view as it will stay.
void Settle(zyl::ZylView& view)
{
    zyl::GrafoGraphicsContext* gc = view.GetGC();
    zyl::ICamera* camera = gc ? gc->Camera() : nullptr;
    if (!camera)
        return;
    // Two clocks: one for the limit of ten seconds, one restarted whenever something still
    // changes. Even a view at rest takes about 400 ms, some eight samples of 50 ms.
    QElapsedTimer clock, still;
    clock.start();
    still.start();
    zyl::Vec<3, float> eye = camera->GetEyePosition(), direction = camera->GetViewDirection();
    while (clock.elapsed() < 10000 && still.elapsed() < 400) {
        Frames(view, 50);
        const zyl::Vec<3, float> e = camera->GetEyePosition(), d = camera->GetViewDirection();
        // Each sample is compared with the one before it, not with the first, so the camera may
        // travel any distance as long as it comes to rest. The small thresholds let rounding noise
        // pass as standing still. Incomplete tiles restart the clock too, even when the camera
        // does not move.
        if (std::abs(e.x - eye.x) + std::abs(e.y - eye.y) + std::abs(e.z - eye.z) > 1e-3f ||
            std::abs(d.x - direction.x) + std::abs(d.y - direction.y) + std::abs(d.z - direction.z) > 1e-5f ||
            !gc->tilesComplete())
            still.restart();
        eye = e;
        direction = d;
    }
}

// A click at a model point (ground height 0) through whatever tool is
// current; a double-click when asked.
void ClickAt(zyl::ZylView& view, zyl::ZylDocument& document, double x, double y, bool twice)
{
    // The pixel is computed once and used for every event, so press, release and double-click meet
    // at the same place even if the first click makes the camera move.
    const QPoint at = ModelPixel(view, document, x, y, 0);
    SendMouse(&view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    SendMouse(&view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    SendMouse(&view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Qt reports a double-click as press, release, double-click, release. The tool therefore sees
    // an ordinary click first, and the second press arrives as the double-click event.
    if (twice) {
        SendMouse(&view, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        SendMouse(&view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    }
    Frames(view, 30);
}

// --region SHAPE,X1,Y1,...: the spatial selection tool on the view's stack
// draws the region and selects what lies inside; the contour is printed.
void RegionGesture(zyl::ZylView& view, zyl::ZylDocument& document, const QStringList& values)
{
    // Words other than "polygon" and "circle" give a rectangle.
    const QString shape = values.at(0);
    zyl::SpatialSelectionManipulator tool;
    tool.SetShape(shape == QLatin1String("polygon")  ? zyl::SelectionUtil::Polygon
                  : shape == QLatin1String("circle") ? zyl::SelectionUtil::Circle
                                                     : zyl::SelectionUtil::Rectangle);
    zyl::ToolManager* tools = view.GetToolManager();
    // The tool is a local object and the stack has just its address, so after a successful push
    // every way out has to pass PopTool. A refused push leaves the function without one.
    if (!tools->PushTool(&tool, false)) {
        std::printf("%-28s refused\n", "Region:");
        return;
    }
    // The first value is the shape and the rest are pairs: "polygon,0,0,10,0,10,10" has seven
    // values and so three points. The last one is double-clicked to end the drawing. The caller
    // has checked that the number of values is odd and at least five, so there are two points or
    // more.
    const int points = (values.size() - 1) / 2;
    for (int i = 0; i < points; ++i)
        ClickAt(view, document, values.at(1 + 2 * i).toDouble(), values.at(2 + 2 * i).toDouble(), i == points - 1);
    std::vector<zyl::Vec<3, double>> contour;
    // Read while the tool is still on the stack, before PopTool ends its work.
    tool.GetContour(contour);
    QStringList text;
    for (const auto& p : contour)
        text << QStringLiteral("%1 %2").arg(p.x, 0, 'f', 1).arg(p.y, 0, 'f', 1);
    std::printf("%-28s %d points: %s\n", "Region contour:", int(contour.size()),
                text.join(QStringLiteral(", ")).toUtf8().constData());
    tools->PopTool();
}

// --pick-extent X1,Y1,X2,Y2: the axis-aligned region picker with the
// export's message; the extent it reports.
void PickExtentGesture(zyl::ZylView& view, zyl::ZylDocument& document, const QVector<double>& v)
{
    zyl::AxisAlignedRect picker;
    picker.m_message = QStringLiteral("Please define a region.");
    bool finished = false;
    // The signal tells a completed pick from one that was merely begun. The extent is printed when
    // the signal came and the box is not empty; otherwise the answer is "none".
    QObject::connect(&picker, &zyl::Tool::actionFinished, [&finished] { finished = true; });
    zyl::ToolManager* tools = view.GetToolManager();
    if (!tools->PushTool(&picker, false)) {
        std::printf("%-28s refused\n", "Extent:");
        return;
    }
    // The first corner is a single click, the second a double-click after a move to it with no
    // button held.
    ClickAt(view, document, v[0], v[1], false);
    SendMouse(&view, QEvent::MouseMove, ModelPixel(view, document, v[2], v[3], 0), Qt::NoButton, Qt::NoButton,
              Qt::NoModifier);
    ClickAt(view, document, v[2], v[3], true);
    const zyl::BBox<2, double> box = picker.Extent();
    if (finished && !box.isEmpty())
        std::printf("%-28s %.1f %.1f %.1f %.1f\n", "Extent:", box.min.x, box.min.y, box.max.x, box.max.y);
    else
        std::printf("%-28s none\n", "Extent:");
    tools->PopTool();
}

// --expression-dialog TEXT: the expression editor over the buildings table
// with TEXT; a timer accepts it as the user would; the expression selects.
void ExpressionDialogGesture(zyl::ZylDocument& document, const QString& text)
{
    const std::shared_ptr<zyl::Database>& db = document.City()->Db();
    // Borrowed from the pool, so each way out has to give it back: the early return when the table
    // is missing, and the end of the function.
    vexa::Database* connection = db->GetPooledConnection();
    const vexa::TableDef* buildings = db->Schema()[L"Buildings"];
    if (!connection || !buildings) {
        std::printf("%-28s no buildings table\n", "Expression:");
        if (connection)
            vexa::DbPool::ReleaseConnection(connection, false);
        return;
    }
    bool accepted = false;
    QString message;
    {
        zyl::ZYLExpressionEditor editor(connection, 2098167, 69681);
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&editor, &message, poll] {
            zyl_ExpressionUI::ExpressionEditorDialog* dialog = editor.dialogWrapper()->Dialog();
            if (dialog && dialog->isVisible()) {
                // accept() may refuse the expression and leave the dialog open. The message is
                // read after it for that reason, and a dialog still visible is rejected, since
                // ExecuteDialog would otherwise go on waiting.
                dialog->accept();
                message = dialog->message();
                if (dialog->isVisible())
                    dialog->reject();
                *poll = nullptr;
                return;
            }
            // The dialog is not up yet, so look again in 20 ms. After the answer the function is
            // set to null, which also breaks the cycle of the function holding itself.
            QTimer::singleShot(20, [poll] {
                if (*poll)
                    (*poll)();
            });
        };
        QTimer::singleShot(0, [poll] { (*poll)(); });
        accepted = editor.ExecuteDialog(connection, buildings, L"Buildings", text.toStdWString());
        if (accepted) {
            // The query comes from the editor, not from the text passed in, so the selection uses
            // the expression as the dialog accepted it. Messages of the selection are collected
            // but not printed.
            const QString query = QString::fromStdWString(editor.Query());
            std::printf("%-28s %s\n", "Expression:", query.toUtf8().constData());
            QStringList messages;
            document.DoScriptSelection(query, messages);
        }
    }
    vexa::DbPool::ReleaseConnection(connection, false);
    if (!accepted)
        std::printf("%-28s refused: %s\n", "Expression:", message.toUtf8().constData());
}

// --- The edit tool (Ctrl+4) and its gestures: --edit-move X,Y,DX,DY drags
// the move triad of the building at (X, Y) by about (DX, DY) model units,
// --edit-rotate X,Y,PIXELS drags one of its rotation grips to the right,
// --edit-scale X,Y,PIXELS drags its scaling arrow up, --edit-escape
// X,Y,DX,DY presses Escape during a move; each selects the building first
// and prints the selected buildings' footprint boxes and roof heights
// afterwards ("Edited feature:").
zyl::EditTool* EditDemoTool = nullptr;

std::vector<std::pair<short, int64_t>> SelectedIds(zyl::ZylDocument& document)
{
    // Returns the ids by value, so the list stays as it was when the selection changes later.
    std::vector<std::pair<short, int64_t>> ids;
    zyl::EnumerateIntoPushBackContainer<std::pair<short, int64_t>, std::vector<std::pair<short, int64_t>>> sink(ids);
    document.GetSelectionSet()->queryClassFeatureIDs(sink, -1, -1);
    return ids;
}

// The features (an Escape clears the selection: the ids are those of
// before the gesture).
void PrintEdited(zyl::ZylDocument& document, const std::vector<std::pair<short, int64_t>>& ids)
{
    const std::shared_ptr<zyl::Database> db = document.City()->Db();
    for (const auto& id : ids) {
        // Other classes are passed over, since the roof height printed below is a property of
        // buildings. A record that can no longer be read is left out without a message.
        const std::wstring name = db->GetDBClassName(id.first);
        if (db->GetClassType(name) != zyl::ClassTypeBuildings)
            continue;
        zyl::CityFeature record(db, name);
        if (!record.queryAndRead(id.second))
            continue;
        // The record is read from the database anew, so the line shows what was stored and not
        // what the gizmo previewed.
        const std::vector<unsigned char> bytes = record.getGeometry();
        zyl::GeometryBuffer geometry;
        geometry.LoadFromVgf(bytes.data(), bytes.size());
        const zyl::BBox<2, double> box = geometry.GetBBox2d();
        // The first edge's direction tells a rotation.
        double heading = 0;
        // The angle of the edge from point 0 to point 1, in degrees: from (0, 0) to (0, 10) it is
        // 90. The factor is 180 divided by pi. With fewer than two points the heading stays 0.
        if (geometry.point_count() > 1)
            heading = std::atan2(geometry.y_coord(1) - geometry.y_coord(0), geometry.x_coord(1) - geometry.x_coord(0)) *
                      57.29577951308232;
        std::printf("%-28s %d:%lld box %.2f %.2f %.2f %.2f heading %.2f roof %.2f\n", "Edited feature:", id.first,
                    static_cast<long long>(id.second), box.min.x, box.min.y, box.max.x, box.max.y, heading,
                    record.getDoubleValue(zyl::Building::_RoofHeight()));
    }
}

// A view pixel near `around` whose pick the predicate accepts; false when
// none within 80 pixels.
bool FindPartPixel(zyl::GrafoGraphicsContext* gc, const QPoint& around,
                   const std::function<bool(const zyl::ObjectInfo&)>& accepts, QPoint& found)
{
    // Searches in square rings from the centre outwards, so a hit comes from the nearest ring that
    // has one. With r = 4 the offsets -4, -2, 0, 2, 4 give 25 positions, of which the 16 on the
    // edge are tested; the inner ones had their turn with smaller r. If nothing is found, up to 81
    // by 81 picks are made.
    for (int r = 0; r <= 80; r += 2)
        for (int dy = -r; dy <= r; dy += 2)
            for (int dx = -r; dx <= r; dx += 2) {
                if (std::max(std::abs(dx), std::abs(dy)) != r)
                    continue;
                zyl::ObjectInfo picked;
                const QPoint at = around + QPoint(dx, dy);
                // The predicate is asked only when the pick has hit something, so it does not see
                // an unfilled ObjectInfo. found is written on success alone.
                if (gc->getIDAtPixel(zyl::Vec<2, int>(at.x(), at.y()), picked, true) && accepts(picked)) {
                    found = at;
                    return true;
                }
            }
    return false;
}

QPoint ScenePixel(zyl::GrafoGraphicsContext* gc, const zyl::Vec<3, float>& scene)
{
    zyl::Vec<3, float> screen;
    gc->SceneToScreen(scene, screen);
    return QPoint(int(screen.x), int(screen.y));
}

// The view pixel of a model point on the terrain.
QPoint GroundPixel(zyl::ZylView& view, zyl::ZylDocument& document, double x, double y)
{
    const zyl::CRSHelper crs(document.City(), view.GetGC());
    // Unlike ModelPixel, which takes the height it is given, this looks up the elevation in tile
    // coordinates before projecting. On raised ground seen at a slant the two pixels differ, and a
    // click at height 0 could miss the building.
    zyl::Vec<3, double> tile;
    crs.TransformDB2TileCache(zyl::Vec<3, double>(x, y, 0), tile);
    view.GetGC()->FindElevation(tile);
    zyl::Vec<3, float> scene;
    view.GetGC()->TileToScene(scene, tile);
    return ScenePixel(view.GetGC(), scene);
}

bool RunEditGesture(zyl::ZylView& view, zyl::ZylDocument& document, const QString& kind, const QVector<double>& v)
{
    // False means "not one of these gestures" and makes the caller report it as not understood.
    // True means it was handled, also when no gizmo or handle was found, which has a printed line
    // of its own. Moves take four numbers and the others three: "edit-rotate 10,20,60" passes,
    // "edit-move 10,20,60" does not.
    const bool move = kind == QLatin1String("edit-move") || kind == QLatin1String("edit-escape");
    if (!EditDemoTool || !kind.startsWith(QLatin1String("edit-")) || v.size() != (move ? 4 : 3))
        return false;
    zyl::ToolManager* tools = view.GetToolManager();
    // The tool has to be current before the click, because the click that selects the building
    // goes to whichever tool is active.
    tools->ActivateTool(EditDemoTool);
    const QPoint at = GroundPixel(view, document, v[0], v[1]);
    SendMouse(&view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    SendMouse(&view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    SendMouse(&view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    Settle(view);
    // Taken before the drag, since Escape may empty the selection and the report at the end still
    // needs the ids.
    const std::vector<std::pair<short, int64_t>> edited = SelectedIds(document);
    zyl::BBoxGizmo* box = nullptr;
    for (zyl::AGizmo* gizmo : EditDemoTool->Gizmos())
        if (auto* b = dynamic_cast<zyl::BBoxGizmo*>(gizmo))
            box = b;
    zyl::GrafoGraphicsContext* gc = view.GetGC();
    if (!box || box->Box().isEmpty() || !gc) {
        std::printf("%-28s none\n", "Edit gizmo:");
        return true;
    }
    // A copy of the box in scene coordinates as it is before the drag. The handles are looked for
    // around its projected corners and centre lines.
    const zyl::BBox<3, float> b = box->Box();
    const zyl::Vec<3, float> centre = (b.min + b.max) * 0.5f;
    QPoint press, delta;
    bool found = false;
    if (move) {
        // The handle of the horizontal move is looked for around the corner of the box with the
        // smallest coordinates.
        found = FindPartPixel(
            gc, ScenePixel(gc, b.min),
            [box](const zyl::ObjectInfo& o) {
                return box->Mover()->hitPart(o, zyl::TriadGizmo::PlaneHandlePart) == zyl::TriadGizmo::PlaneHandlePart;
            },
            press);
        // The drag is the pixel distance between two ground points, applied to a handle that
        // stands elsewhere. In perspective the same pixels cover a different length there, so the
        // building moves by roughly, not exactly, the distance asked for.
        delta = GroundPixel(view, document, v[0] + v[2], v[1] + v[3]) - at;
    } else if (kind == QLatin1String("edit-rotate")) {
        // Tries the four upright edges of the box at half height and stops at the first one with a
        // rotation grip near it; grips hidden behind the building are not picked at their own
        // corner.
        for (float x : {b.min.x, b.max.x})
            for (float y : {b.min.y, b.max.y})
                if (!found)
                    found = FindPartPixel(
                        gc, ScenePixel(gc, zyl::Vec<3, float>(x, y, centre.z)),
                        [box](const zyl::ObjectInfo& o) {
                            for (const auto& grip : box->RotationGrips())
                                if (grip->hit(o))
                                    return true;
                            return false;
                        },
                        press);
        delta = QPoint(int(v[2]), 0);
    } else if (kind == QLatin1String("edit-scale")) {
        found = FindPartPixel(
            gc, ScenePixel(gc, zyl::Vec<3, float>(centre.x, centre.y, b.max.z)),
            [box](const zyl::ObjectInfo& o) { return box->Scaler()->hit(o); }, press);
        // Screen y grows downwards, so dragging up by 40 pixels is (0, -40).
        delta = QPoint(0, -int(v[2]));
    } else {
        return false;
    }
    if (!found) {
        std::printf("%-28s not found\n", "Edit handle:");
        return true;
    }
    // The pointer first moves onto the handle with no button held, as a real one would, so the
    // tool can notice the handle before the press.
    SendMouse(&view, QEvent::MouseMove, press, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    SendMouse(&view, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The way is divided into eight moves with frames drawn in between, so the preview can follow.
    // Multiplying before dividing makes the last step exactly delta: for 80 pixels the steps are
    // 10, 20 and so on up to 80.
    for (int step = 1; step <= 8; ++step) {
        SendMouse(&view, QEvent::MouseMove, press + delta * step / 8, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        Frames(view, 30);
    }
    // Asked before the release, because the release ends the drag and the preview with it.
    std::printf("%-28s %s\n", "Edit preview:", box->Previewing() ? "shown" : "none");
    if (kind == QLatin1String("edit-move")) {
        // The move the triad shows before the release: what is written.
        const zyl::Vec<3, float> d = box->Mover()->Delta();
        std::printf("%-28s %.2f %.2f\n", "Edit move:", d.x, d.y);
    }
    // Escape is sent while the button is still down, and the preview state is printed a second
    // time for comparison. The release that follows is sent in any case, so no gesture leaves the
    // button pressed.
    if (kind == QLatin1String("edit-escape")) {
        SendKey(&view, Qt::Key_Escape);
        std::printf("%-28s %s\n", "Edit preview:", box->Previewing() ? "shown" : "none");
    }
    SendMouse(&view, QEvent::MouseButtonRelease, press + delta, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    Settle(view);
    PrintEdited(document, edited);
    return true;
}

void RunGestures(zyl::ZylView& view, zyl::ZylDocument& document, const QStringList& gestures,
                 zyl::Tool& windowSelection, zyl::Tool& lookAt, const QString& bookmarksShot)
{
    if (gestures.isEmpty())
        return;
    // Receives the links while the gestures run. The handlers are removed at the end of the
    // function, before this object goes out of scope, because QDesktopServices would otherwise
    // call a destroyed one.
    LinkPrinter links;
    const char* schemes[] = {"http", "https", "mailto", "file"};
    for (const char* scheme : schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &links, "open");
    // The hook is shared by all navigation tools, so the old one is kept and put back at the end.
    // Meanwhile tooltips are printed rather than shown.
    auto* previousHook = zyl::NavToolBase::ShowToolTipHook;
    zyl::NavToolBase::ShowToolTipHook = [](QWidget*, const std::pair<short, int64_t>& feature, int appearance) {
        std::printf("%-28s %d:%lld appearance %d\n", "Tooltip:", feature.first, static_cast<long long>(feature.second),
                    appearance);
    };
    zyl::ToolManager* tools = view.GetToolManager();
    // The first click into a view that did not have the focus only focuses
    // it, as for a user.
    view.setFocus();
    SendMouse(&view, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    SendMouse(&view, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    Settle(view);
    for (const QString& gesture : gestures) {
        // A gesture is a kind, a space and values parted by commas. "click 10,20,ctrl" gives the
        // kind "click", drops "ctrl" in favour of the modifier and leaves the numbers 10 and 20.
        const QString kind = gesture.section(QLatin1Char(' '), 0, 0);
        // split gives at least one entry even for empty text, so last() below always has something
        // to read.
        QStringList values = gesture.section(QLatin1Char(' '), 1).split(QLatin1Char(','));
        const bool control = values.last() == QLatin1String("ctrl");
        if (control)
            values.removeLast();
        QVector<double> v;
        // Words become 0 but keep their place, so v is as long as values. Kinds that take words
        // read them from values; "wheel 10,20,120,shift" has four entries in v, which is why the
        // wheel asks for at least three.
        for (const QString& n : values)
            v << n.toDouble();
        const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
        // Focus is taken again for each gesture, as a dialog of the one before may have moved it,
        // and a click into a view without focus would just focus it.
        view.setFocus();
        if (kind == QLatin1String("camera") && v.size() == 6) {
            const zyl::CRSHelper crs(document.City(), view.GetGC());
            zyl::Vec<3, float> eye, target;
            crs.TransformDB2World(zyl::Vec<3, double>(v[0], v[1], v[2]), eye);
            crs.TransformDB2World(zyl::Vec<3, double>(v[3], v[4], v[5]), target);
            // The camera is set through the current tool, so with a tool of another kind on top
            // the gesture leaves the view as it is.
            if (auto* nav = qobject_cast<zyl::NavToolBase*>(tools->CurrentTool()))
                nav->SetViewPoint(zyl::ViewPoint<float>(eye, target, zyl::Vec<3, float>(0, 0, 1)));
            for (int i = 0; i < 10; ++i) {
                view.update();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(20);
            }
        } else if (kind == QLatin1String("hover") && v.size() == 2) {
            // The pointer rests there for more than a second.
            const QPoint at = ModelPixel(view, document, v[0], v[1], 0);
            QCursor::setPos(view.mapToGlobal(at));
            // The window system's crossing events of the moved pointer come
            // first; the pointer is then inside the view.
            Frames(view, 300);
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(&view, &enter);
            SendMouse(&view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
            // The highlight as the move left it.
            QStringList over;
            for (const auto& entry : view.getHighlightingManager()->getMouseOver())
                over << QStringLiteral("%1:%2").arg(entry.first.classID()).arg(entry.first.featureID());
            std::printf("%-28s %s\n",
                        "Mouse over:", over.isEmpty() ? "none" : over.join(QLatin1Char(' ')).toUtf8().constData());
            Frames(view, 1300);
        } else if (kind == QLatin1String("selectable") && values.size() == 2) {
            // A class made selectable or not through the document's selection.
            const int id = document.City()->Db()->GetClassID(values.at(0).toStdWString());
            // Any word other than "on" makes the class unselectable.
            document.GetSelectionSet()->setSelectableClassID(short(id), values.at(1) == QLatin1String("on"));
        } else if (kind == QLatin1String("pause") && v.size() == 1) {
            Frames(view, int(v[0]));
        } else if (kind == QLatin1String("right-click") && v.size() == 2) {
            const QPoint at = ModelPixel(view, document, v[0], v[1], 0);
            SendMouse(&view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
            SendMouse(&view, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, modifiers);
            SendMouse(&view, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton, modifiers);
        } else if (kind == QLatin1String("links")) {
            view.setLinksEnabled(values.value(0) == QLatin1String("on"));
        } else if (kind == QLatin1String("double-click") && v.size() == 2) {
            const QPoint at = ModelPixel(view, document, v[0], v[1], 0);
            SendMouse(&view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
            std::printf("%-28s %s\n", "Cursor:", view.cursor().shape() == Qt::PointingHandCursor ? "hand" : "arrow");
            SendMouse(&view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
            SendMouse(&view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
            SendMouse(&view, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, modifiers);
            SendMouse(&view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
        } else if (kind == QLatin1String("wheel") && v.size() >= 3) {
            // A turn of the wheel over a model point, with one modifier.
            Qt::KeyboardModifiers held = modifiers;
            // Ctrl was already cut from the values and is in modifiers; Shift and Alt are read
            // here as the last value and replace it.
            if (values.last() == QLatin1String("shift"))
                held = Qt::ShiftModifier;
            else if (values.last() == QLatin1String("alt"))
                held = Qt::AltModifier;
            const QPoint at = ModelPixel(view, document, v[0], v[1], 0);
            SendMouse(&view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, int(v[2])), Qt::NoButton, held,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view, &wheel);
        } else if (kind == QLatin1String("look-at") && v.size() == 2) {
            // A click with the look-at tool flies there; then the point in
            // the middle of the view.
            tools->ActivateTool(&lookAt);
            const QPoint at = ModelPixel(view, document, v[0], v[1], 0);
            SendMouse(&view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
            SendMouse(&view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
            // Three seconds for the flight, because the ray below has to start from the camera's
            // final position.
            Frames(view, 3000);
            tools->ActivateTool(tools->DefaultTool());
            zyl::GrafoGraphicsContext* gc = view.GetGC();
            std::vector<zyl::GraphicsContext::IntersectionInfo> hits;
            // The ray goes through the middle pixel of the device, (512, 384) at 1024 by 768. The
            // first hit is used; no hit, or a position that cannot be converted to model
            // coordinates, prints "none".
            gc->RayIntersection(zyl::Vec<2, int>(gc->DeviceWidth() / 2, gc->DeviceHeight() / 2), true, hits);
            zyl::Vec<3, double> middle;
            if (!hits.empty() && zyl::CRSHelper(document.City(), gc).TransformWorld2DB(hits.front().position, middle))
                std::printf("%-28s %.1f %.1f\n", "Middle of the view:", middle.x, middle.y);
            else
                std::printf("%-28s none\n", "Middle of the view:");
        } else if (kind == QLatin1String("key") && values.value(0) == QLatin1String("escape")) {
            SendKey(&view, Qt::Key_Escape);
        } else if (kind == QLatin1String("click") && v.size() == 2) {
            const QPoint at = ModelPixel(view, document, v[0], v[1], 0);
            SendMouse(&view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
            SendMouse(&view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
            SendMouse(&view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
        } else if ((kind == QLatin1String("drag") || kind == QLatin1String("escape-drag") ||
                    kind == QLatin1String("slow-drag")) &&
                   v.size() == 4) {
            tools->ActivateTool(&windowSelection);
            // Both ends are projected before the drag starts, so they belong to the same camera
            // position.
            const QPoint from = ModelPixel(view, document, v[0], v[1], 0);
            const QPoint to = ModelPixel(view, document, v[2], v[3], 0);
            SendMouse(&view, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, modifiers);
            SendMouse(&view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
            // The stop half way gives the tool two moves with the button held, not a single jump
            // to the end.
            SendMouse(&view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, modifiers);
            SendMouse(&view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
            if (kind == QLatin1String("slow-drag"))
                Frames(view, 4000); // the rubber band stays up to be seen
            if (kind == QLatin1String("escape-drag"))
                SendKey(&view, Qt::Key_Escape);
            SendMouse(&view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
            tools->ActivateTool(tools->DefaultTool());
        } else if (kind == QLatin1String("region") && values.size() >= 5 && values.size() % 2 == 1) {
            // The shape and its pairs make an odd number of values, and five is the least: a shape
            // and two points.
            RegionGesture(view, document, values);
        } else if (kind == QLatin1String("pick-extent") && v.size() == 4) {
            PickExtentGesture(view, document, v);
        } else if (kind == QLatin1String("expression-dialog")) {
            // The raw text after the first space is passed on, because an expression or a file
            // path may contain commas or spaces of its own and must not be split.
            ExpressionDialogGesture(document, gesture.section(QLatin1Char(' '), 1));
        } else if (kind == QLatin1String("bookmarks")) {
            BookmarksGesture(view, document, gesture.section(QLatin1Char(' '), 1), bookmarksShot);
        } else if (RunEditGesture(view, document, kind, v)) {
            // The edit tool's gestures.
        } else {
            std::fprintf(stderr, "Gesture not understood: %s\n", gesture.toUtf8().constData());
            // Skips the waiting and the report, so a gesture not understood leaves no "Gesture:"
            // line in the output; the rest still run.
            continue;
        }
        // Waits for the view to come to rest before the selection is printed and the next gesture
        // computes its pixels.
        Settle(view);
        std::printf("%-28s %s\n", "Gesture:", gesture.toUtf8().constData());
        PrintSelected(document);
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            view.update();
        }
    }
    for (const char* scheme : schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    zyl::NavToolBase::ShowToolTipHook = previousHook;
}

// Shows the main window with the document's view; the exit status.
int ShowDocument(zyl::ZylDocument& document, const DocumentDemoOptions& options)
{
    zyl::ZylView* view = document.ViewCount() > 0 ? document.ViewAt(0) : nullptr;
    zyl::ZylMainWindow* window = zyl::ZylApplication::Instance()->MainWindow();
    if (!view || !window) {
        std::fprintf(stderr, "The document has no view to show.\n");
        return 1;
    }
    // The mouse drives the camera and selects through the view's default
    // navigation tool; the window selection and look-at tools are activated
    // on the view's tool stack by shortcuts (the program's menus do it
    // there). Feature tooltips show the feature's class and id.
    zyl::NavToolBase navigation;
    // The tools are local objects and the view's tool stack holds their addresses.
    // EmptyToolManager is therefore called on both ways out below, before they are destroyed.
    zyl::RectSelectionManipulator windowSelection;
    zyl::ZylLookAtTool lookAt;
    zyl::ToolManager* tools = view->GetToolManager();
    tools->SetDefaultTool(&navigation);
    QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+1")), window), &QShortcut::activated,
                     [tools, &navigation] { tools->ActivateTool(&navigation); });
    QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+2")), window), &QShortcut::activated,
                     [tools, &windowSelection] { tools->ActivateTool(&windowSelection); });
    QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+3")), window), &QShortcut::activated,
                     [tools, &lookAt] { tools->ActivateTool(&lookAt); });
    // Ctrl+4: the edit tool (the program's Edit > Edit Features).
    zyl::EditTool::SettingsMap editSettings;
    zyl::EditTool editTool(&editSettings);
    // RunEditGesture reaches the tool through this pointer and refuses its gestures while it is
    // null.
    EditDemoTool = &editTool;
    QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+4")), window), &QShortcut::activated,
                     [tools, &editTool] { tools->ActivateTool(&editTool); });
    // The edit tool edits the vertices of one selected feature.
    zyl::AppServices::Set<zyl::EditTool::FeatureEditGizmoMaker>(&zyl::FeatureEditGizmo::Make);
    // Ctrl+5: the draw tool of --draw CLASS.
    std::unique_ptr<zyl::DrawTool> drawTool;
    if (!options.drawClass.isEmpty()) {
        const std::shared_ptr<zyl::Database> db = document.City()->Db();
        const std::wstring className = options.drawClass.toStdWString();
        const int classType = db->GetClassType(className);
        // Polygon unless the class type says otherwise: vegetation and city furniture are drawn as
        // points, and roads, railways, barriers and pipelines as lines.
        VexaGeometryType type = VexaGeometryType_Polygon;
        if (classType == zyl::ClassTypeVegetation || classType == zyl::ClassTypeCityFurniture)
            type = VexaGeometryType_Point;
        else if (classType == zyl::ClassTypeRoads || classType == zyl::ClassTypeRailways ||
                 classType == zyl::ClassTypeBarriers || classType == zyl::ClassTypePipelines)
            type = VexaGeometryType_LineString;
        SmartCity::MarkupStyle style;
        style.className = className;
        style.classType = classType;
        style.argb = 0xff3080ffu;
        drawTool = std::make_unique<zyl::DrawTool>(std::make_shared<zyl::DrawToolSettings>(style, L"", type, 0, 0.0));
        zyl::DrawTool* draw = drawTool.get();
        QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+5")), window), &QShortcut::activated,
                         [tools, draw] { tools->ActivateTool(draw); });
        tools->ActivateTool(draw);
        std::printf("%-28s %s (class type %d)\n", "Draw tool:", options.drawClass.toUtf8().constData(), classType);
    }
    // Ctrl+6: the placement tool of --place FILE,... (one 3D model
    // configuration per file, as the data source explorer makes them).
    std::unique_ptr<zyl::ModelPlacementTool> placeTool;
    if (!options.placeFiles.isEmpty()) {
        zyl::ModelPlacementTool::Configs configs;
        for (const QString& file : options.placeFiles) {
            // One configuration per file, with its absolute path as the connection string, so a
            // relative name keeps its meaning if the working directory changes.
            auto config = std::make_shared<zyl::api::YbxDataImportConfig>(document.City().get());
            config->m_name = QFileInfo(file).fileName().toStdWString();
            config->m_connectionString = QFileInfo(file).absoluteFilePath().toStdWString();
            configs.push_back(config);
        }
        placeTool = std::make_unique<zyl::ModelPlacementTool>();
        placeTool->setConfigs(configs);
        zyl::ModelPlacementTool* place = placeTool.get();
        // The handler holds copies of the shared pointers, so it prints the very objects given to
        // the tool, with the position, rotation and scale that placing has set in them.
        QObject::connect(place, &zyl::Tool::actionFinished, [configs](zyl::Tool*) {
            for (const auto& c : configs)
                std::printf("%-28s %s at %.3f %.3f %.3f offset %.3f rotation %.3f scale %.3f %.3f %.3f system %s "
                            "anchor %d\n",
                            "Placed:", QString::fromStdWString(c->m_name).toUtf8().constData(), c->m_position[0],
                            c->m_position[1], c->m_position[2], c->m_offset[2], c->m_rotation[2], c->m_scaling[0],
                            c->m_scaling[1], c->m_scaling[2],
                            QString::fromStdWString(c->m_posCoordSys).toUtf8().constData(), int(c->m_anchorType));
        });
        QObject::connect(place, &zyl::Tool::actionCanceled,
                         [](zyl::Tool*) { std::printf("%-28s %s\n", "Placement:", "cancelled"); });
        QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+6")), window), &QShortcut::activated,
                         [tools, place] { tools->ActivateTool(place); });
        tools->ActivateTool(place);
        std::printf("%-28s %d model file(s)\n", "Placement tool:", int(configs.size()));
    }
    // Feature tooltips in balloons: the feature's definition when it has
    // one, else its class and id (the demonstration city defines none).
    zyl::NavToolBase::ShowToolTipHook = [](QWidget* widget, const std::pair<short, int64_t>& feature, int appearance) {
        // An appearance other than Pinned is shown as Hover.
        const auto shown = appearance == zyl::ToolTip::Pinned ? zyl::ToolTip::Pinned : zyl::ToolTip::Hover;
        if (!zyl::ToolTip::GetToolTip(feature).isEmpty()) {
            zyl::ToolTip::ShowOver(widget, feature, shown);
            return;
        }
        // Without an active database the class name is empty and the balloon still gives the
        // feature's number. The name is escaped because the balloon's text is HTML, where a
        // character such as "<" would be read as markup.
        const std::shared_ptr<zyl::Database>& db = zyl::ModelCity::GetActiveCityDb();
        const QString className = db ? QString::fromStdWString(db->GetDBClassName(feature.first)) : QString();
        // Show may return null, in which case no balloon is there to carry the feature id.
        if (zyl::ToolTip* balloon = zyl::ToolTip::Show(
                QStringLiteral("<b>%1</b><br>feature %2").arg(className.toHtmlEscaped()).arg(feature.second), widget,
                shown))
            balloon->setFeatureId(feature);
    };
    view->setToolTipsEnabled(true);
    window->resize(1024, 768);
    window->show();
    view->setSlowDownEnabled(false);
    // With no frame count the window is left to the user, and gestures, snapshots and the
    // screenshot are skipped. The output is flushed first, as it could otherwise sit in the buffer
    // until the window closes.
    if (options.frames <= 0) {
        std::fflush(stdout);
        QApplication::exec();
        view->EmptyToolManager();
        zyl::NavToolBase::ShowToolTipHook = nullptr;
        return 0;
    }
    // Frames until the count is reached; the tiles load meanwhile.
    QElapsedTimer clock;
    clock.start();
    // Ends after two minutes even when too few frames were painted; the line printed next gives
    // the number reached.
    while (view->framesPainted() < options.frames && clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        view->update();
        QThread::msleep(5);
    }
    std::printf("%-28s %d\n", "Frames drawn:", view->framesPainted());
    RunGestures(*view, document, options.gestures, windowSelection, lookAt, options.bookmarksShot);
    // The model point under the middle of the view, as the cursor
    // coordinate display shows it.
    {
        // The point lies half way across and two thirds down: in a view of 900 by 600 it is (450,
        // 400).
        const QPoint middle(view->width() / 2, view->height() * 2 / 3);
        QMouseEvent move(QEvent::MouseMove, middle, view->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        zyl::Vec<3, double> cursor;
        if (view->lastCursorCoordinate(cursor))
            std::printf("%-28s %.6f %.6f %.3f\n", "Cursor coordinate:", cursor.x, cursor.y, cursor.z);
        else
            std::printf("%-28s none\n", "Cursor coordinate:");
    }
    // The storyboard in the model's frame, written beside the model and read
    // back as the program's view does at its tear-down and set-up.
    view->readReelcastState();
    zyl::NavToolBase::ShowToolTipHook = nullptr;
    std::printf("%-28s %s\n", "Reelcast written:", view->writeReelcastState() ? "true" : "false");
    std::printf("%-28s %s\n", "Reelcast read:", view->readReelcastState() ? "true" : "false");
    for (const DocumentDemoOptions::Snapshot& snapshot : options.snapshots) {
        // The outcome is judged by whether the file is there afterwards, not by the call itself.
        zyl::ScreenShotDialog::SaveScreenShotNoUI(view, snapshot.width, snapshot.height, snapshot.file, true);
        std::printf("%-28s %s %dx%d %s\n", "Snapshot:", snapshot.file.toUtf8().constData(), snapshot.width,
                    snapshot.height, QFileInfo(snapshot.file).isFile() ? "written" : "missing");
    }
    if (options.thumbnail) {
        zyl::ScreenShotDialog::UpdateProjectThumbnail(view, true);
        const QString thumbnail =
            QDir(document.City()->GetCityDataFolder()).filePath(QLatin1String(zyl::PropertyTexts::ThumbnailFileName));
        std::printf("%-28s %s %s\n", "Thumbnail:", thumbnail.toUtf8().constData(),
                    QFileInfo(thumbnail).isFile() ? "written" : "missing");
    }
    if (options.snapshotDialog)
        RunSnapshotDialog(view);
    view->EmptyToolManager();
    if (options.screenshot.isEmpty())
        return 0;
    zyl::GrafoGraphicsContext* gc = view->GetGC();
    // Without a graphics context the pointer stays empty, so the one test below covers a missing
    // context, a missing picture and a failed save.
    zyl::IImagePtr shot = gc ? gc->screenShot(nullptr) : zyl::IImagePtr();
    if (!shot || !SavePng(*shot, options.screenshot)) {
        std::fprintf(stderr, "The screenshot could not be saved to %s\n", options.screenshot.toUtf8().constData());
        return 1;
    }
    return 0;
}

} // namespace

// DemoMainWindow is private to this source file, so others create it here and know it as a
// ZylMainWindow. The caller gets a plain pointer to a new object.
zyl::ZylMainWindow* MakeDemoMainWindow()
{
    return new DemoMainWindow();
}

int RunDocumentDemo(const DocumentDemoOptions& options)
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    zyl::ZylDocument* document = app->OpenDocument(QFileInfo(options.model).absoluteFilePath(), QString());
    if (!document) {
        std::fprintf(stderr, "The model could not be opened: %s\n", options.model.toUtf8().constData());
        return 1;
    }
    PrintField("Document:", document->Name());
    PrintField("Description:", document->Description());
    PrintField("Model file:", document->Uri());
    std::printf("%-28s %d\n", "Documents:", app->DocumentCount());

    // Without an expression the selection falls back to features with a positive id.
    const QString expression = options.selection.isEmpty() ? QStringLiteral("FeatId > 0") : options.selection;
    PrintField("Selection:", expression);
    QStringList messages;
    const bool selected = document->DoScriptSelection(expression, messages);
    for (const QString& message : messages)
        PrintField("Selection message:", message);
    PrintField("Selection applied:", selected ? QStringLiteral("true") : QStringLiteral("false"));
    PrintSelection(*document);

    // With a main window of another class the cast gives null, and the data table and property
    // steps are passed over without a message.
    if (auto* window = dynamic_cast<DemoMainWindow*>(app->MainWindow())) {
        window->UpdateDataTable(QStringLiteral("Buildings"), QString(), QStringLiteral("Buildings"));
        const std::shared_ptr<zyl::VexaTableModel> table = window->GetDataTableModel();
        const int rows = table ? table->rowCount() : 0;
        std::printf("%-28s %d rows, %d columns\n", "Data table:", rows, table ? table->columnCount() : 0);
        PrintField("Data table title:", window->dockTitle());
        if (table && rows > 0)
            PrintField("Data table first row:", table->index(0, 0).data().toString());
        if (table && !options.csvFile.isEmpty()) {
            table->exportToCsv(options.csvFile);
            PrintField("CSV:", options.csvFile);
        }
    }

    if (auto* window = dynamic_cast<DemoMainWindow*>(app->MainWindow())) {
        // The data table's view has taken the selection over (it shows no
        // row selected); the panel shows the selection of --select again.
        QStringList again;
        document->DoScriptSelection(expression, again);
        // The panel reacts to a selection change with a delay, so its document and caption are
        // read only after it has settled.
        SettlePanel();
        zyl::ZylDocument* shown = window->properties()->document();
        PrintField("Properties of:", shown ? shown->Name() : QStringLiteral("(no document)"));
        PrintField("Properties:", window->properties()->caption());
        // The edits run in the order given, and the first that cannot be made ends the run with
        // status 1; those before it stay in the database.
        for (const QString& edit : options.propertyEdits)
            if (!EditThroughPanel(*window->properties(), *document, edit))
                return 1;
    }

    if (options.explorer)
        if (const int status = PrintExplorer(*document, options.explorerShot))
            return status;
    // Showing comes first and returns, so a save-as asked for together with it is not carried out.
    if (options.show)
        return ShowDocument(*document, options);
    if (!options.saveAs)
        return 0;
    zyl::CommandArguments arguments;
    const QString description = QStringLiteral("A copy of %1").arg(document->Name());
    bool saved = false;
    // Both ways run the same command: with arguments it is told folder, name and description,
    // without them its dialog asks and is filled in by the timers.
    if (options.saveAsDialog) {
        saved = SaveAsThroughTheDialog(*app, options.saveAsFolder, options.saveAsName, description);
    } else {
        arguments.insert(QLatin1String(zyl::CitySaveAsCommand::ArgDataURI), options.saveAsFolder);
        arguments.insert(QLatin1String(zyl::CitySaveAsCommand::ArgName), options.saveAsName);
        arguments.insert(QLatin1String(zyl::CitySaveAsCommand::ArgDescription), description);
        saved = app->ExecuteCommand(QLatin1String(zyl::CitySaveAsCommand::CommandName), arguments);
    }
    PrintField("Save as:", saved ? QStringLiteral("true") : QStringLiteral("false"));
    zyl::ZylDocument* copy = app->ActiveDocument();
    // The command's own result is not enough: the active document has to be there and differ from
    // the one opened above, as the copy is expected to take its place. The lines below then
    // describe the copy and not the original.
    if (!saved || !copy || copy == document) {
        std::fprintf(stderr, "The model could not be saved as %s in %s.\n", options.saveAsName.toUtf8().constData(),
                     options.saveAsFolder.toUtf8().constData());
        return 1;
    }
    PrintField("Copy:", copy->Name());
    PrintField("Copy description:", copy->Description());
    PrintField("Copy file:", copy->Uri());
    std::printf("%-28s %d\n", "Documents:", app->DocumentCount());
    return 0;
}

#include "DocumentDemo.moc"
