/*
 * Keeps the rows of a feature table and the selection of the active document in step, in both
 * directions. A selection made in the table goes through selectionChanged() and onSelect() to the
 * model; a change in the document, the model's content or the visibility starts a zero timer,
 * whose applySelection() looks up the matching rows and highlights them. m_highlighting breaks the
 * circle, and m_turn tells the delayed pass whether it may switch the table to another class. The
 * context menu's actions work on the rows selected at that moment.
 */
#include "Widgets/DataTable/VexaTableView.h"
#include "Utils/DialogRunner.h"

#include "CityDatabase.h"
#include "Enumerators.h"
#include "File.h"
#include "Model/ModelCity.h"
#include "Model/VexaTableModel.h"
#include "Utils/FileExtensionRegistry.h"
#include "Utils/SelectionSet.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace zyl {

// The menu has no parent, so the view deletes it in its destructor. The actions are children of
// the view, not of the menu.
VexaTableContextMenu::VexaTableContextMenu(VexaTableView* view) : QMenu(nullptr)
{
    auto make = [this, view](const char* text, const char* name) {
        QAction* action = new QAction(QCoreApplication::translate("QMenu", text), view);
        action->setObjectName(QLatin1String(name));
        action->setIconVisibleInMenu(false);
        addAction(action);
        return action;
    };
    m_select = make("Select in View", "SELECT_ACTION");
    m_subset = make("Create Subset", "CREATE_SUBSET_ACTION");
    m_csv = make("CSV Export ...", "CSV_EXPORT_ACTION");
    m_delete = make("Delete", "DELETE_ACTION");
    m_delete->setShortcut(QKeySequence(Qt::Key_Delete));
    // The shortcut counts while the view or a child of it has the focus. For this the action must
    // also be added to the view itself, which its constructor does.
    m_delete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

VexaTableView::VexaTableView(QWidget* parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setSortingEnabled(true);
    setAlternatingRowColors(true);
    horizontalHeader()->setHighlightSections(false);
    m_menu = new VexaTableContextMenu(this);
    connect(m_menu->selectAction(), &QAction::triggered, this, &VexaTableView::onSelect);
    connect(m_menu->subsetAction(), &QAction::triggered, this, &VexaTableView::onCreateSubset);
    connect(m_menu->csvAction(), &QAction::triggered, this, &VexaTableView::onCSVExport);
    connect(m_menu->deleteAction(), &QAction::triggered, this, &VexaTableView::onDelete);
    addAction(m_menu->deleteAction());
    // A change of the selection comes as several notifications (a search
    // clears, then adds class by class): the table follows once they ran.
    m_follow = new QTimer(this);
    // Each start() of a running timer restarts it, so several notifications in a row lead to one
    // applySelection().
    m_follow->setSingleShot(true);
    m_follow->setInterval(0);
    connect(m_follow, &QTimer::timeout, this, &VexaTableView::applySelection);
    if (ZylApplication* app = ZylApplication::Instance()) {
        connect(app, &ZylApplication::DocumentActivated, this, &VexaTableView::watchDocument);
        // The signal reports only later activations, so the document already active is taken up
        // here.
        watchDocument(app->ActiveDocument());
    }
}

VexaTableView::~VexaTableView()
{
    delete m_menu;
}

// Null without a model or with one of another type; the callers check for it.
VexaTableModel* VexaTableView::tableModel() const
{
    return qobject_cast<VexaTableModel*>(model());
}

void VexaTableView::setModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* previous = this->model())
        disconnect(previous, nullptr, this, nullptr);
    QTableView::setModel(model);
    if (!model)
        return;
    // Other content, another order: the same features are highlighted.
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { followSelection(false); });
    // Passes false: a reset caused by turning the table to another class must not ask for another
    // turn.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { followSelection(false); });
}

void VexaTableView::watchDocument(ZylDocument* document)
{
    if (m_document == document)
        return;
    // The slot is a lambda and can't be named, so the connection is removed by signal and
    // receiver.
    if (m_document)
        disconnect(m_document, &ZylDocument::SelectionChanged, this, nullptr);
    m_document = document;
    if (document)
        connect(document, &ZylDocument::SelectionChanged, this, [this] { followSelection(true); });
    followSelection(true);
}

// Collects requests until the timer fires. One true is enough: a document change (true) followed
// by a layout change (false) still may turn the table.
void VexaTableView::followSelection(bool mayTurn)
{
    m_turn = m_turn || mayTurn;
    m_follow->start();
}

// Asks the document's selection for the features of the table's class, with FollowLimit passed to
// the query, and has the model translate their ids into rows. Empty without a model, a class or a
// selection set.
std::vector<int> VexaTableView::selectedFeatureRows() const
{
    VexaTableModel* m = tableModel();
    const std::shared_ptr<SelectionSet> selection = m_document ? m_document->GetSelectionSet() : nullptr;
    const int classId = m ? m->classId() : -1;
    if (!selection || classId < 0)
        return {};
    std::vector<std::pair<short, int64_t>> features;
    EnumerateIntoPushBackContainer<std::pair<short, int64_t>, std::vector<std::pair<short, int64_t>>> sink(features);
    selection->queryClassFeatureIDs(sink, short(classId), FollowLimit);
    std::vector<int64_t> ids;
    ids.reserve(features.size());
    for (const auto& feature : features)
        ids.push_back(feature.second);
    return m->rowsOfFeatures(ids);
}

void VexaTableView::applySelection()
{
    const bool mayTurn = m_turn;
    // Cleared before the early return below, so a request made while the table is hidden does not
    // linger; showEvent() makes a new one.
    m_turn = false;
    VexaTableModel* m = tableModel();
    ZylDocument* document = m_document;
    const std::shared_ptr<SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    const std::shared_ptr<ModelCity> city = document ? document->City() : nullptr;
    const std::shared_ptr<Database> db = city ? city->Db() : nullptr;
    if (!m || !selection || !db || !isVisible())
        return;
    std::vector<int> rows = selectedFeatureRows();
    if (rows.empty() && mayTurn) {
        // The table shows none of the selected features: it turns to their
        // class (the whole class when a subset of it left them out).
        std::vector<short> used;
        EnumerateIntoPushBackContainer<short, std::vector<short>> sink(used);
        selection->getUsedClassIDs(sink);
        const int shown = m->classId();
        // The first class in the selection is the default, but the class on display wins if it is
        // among them. With classes 7 and 12 selected and 12 shown, the target is 12.
        short target = used.empty() ? short(-1) : used.front();
        if (std::find(used.begin(), used.end(), short(shown)) != used.end())
            target = short(shown);
        ZylApplication* app = ZylApplication::Instance();
        ZylMainWindow* window = app ? app->MainWindow() : nullptr;
        // No turn when the whole target class is on display already, as it would bring up no
        // further rows. In the example above, 12 is loaded again only if a filter is set.
        if (target >= 0 && window && !(target == shown && m->filter().isEmpty())) {
            const std::wstring name = db->GetDBClassName(target);
            window->UpdateDataTable(QString::fromStdWString(name), QString(),
                                    QString::fromStdWString(db->GetSchemaInfo().displayName(name)));
            // Looked up anew, because the row numbers from before the turn no longer apply. The
            // lookup fetches the model again as well.
            rows = selectedFeatureRows();
        }
    }
    highlightRows(rows);
}

// Expects the rows in ascending order: both the comparison with the current selection and the
// joining of neighbours depend on it.
void VexaTableView::highlightRows(const std::vector<int>& rows)
{
    QItemSelectionModel* selected = selectionModel();
    QAbstractItemModel* m = model();
    if (!selected || !m)
        return;
    std::vector<int> current;
    for (const QModelIndex& index : selected->selectedRows())
        current.push_back(index.row());
    // The selection model does not promise an order for its rows.
    std::sort(current.begin(), current.end());
    // The table's own selection, or one it shows already.
    if (current == rows)
        return;
    QItemSelection selection;
    const int lastColumn = std::max(0, m->columnCount() - 1);
    // Joins neighbouring rows into one range each: 2, 3, 4, 8 becomes 2 to 4 and 8 to 8. This
    // keeps the number of selection ranges small.
    for (size_t first = 0; first < rows.size();) {
        size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        selection.select(m->index(rows[first], 0), m->index(rows[last], lastColumn));
        first = last + 1;
    }
    // The calls below run selectionChanged() before they return; the flag stops it from sending
    // the highlighted rows back as a new selection.
    m_highlighting = true;
    // With no rows the selection is empty, and this call just clears the table.
    selected->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!rows.empty()) {
        const QModelIndex first = m->index(rows.front(), 0);
        // NoUpdate moves only the current index, from which the keyboard goes on, and leaves the
        // selected ranges alone.
        selected->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        scrollTo(first, QAbstractItemView::PositionAtCenter);
    }
    m_highlighting = false;
}

void VexaTableView::onSelect()
{
    if (VexaTableModel* m = tableModel())
        m->selectFeatures(selectedIndexes());
}

void VexaTableView::onCreateSubset()
{
    if (VexaTableModel* m = tableModel())
        m->createSubset(selectedIndexes());
}

void VexaTableView::onDelete()
{
    VexaTableModel* m = tableModel();
    if (!m)
        return;
    // The indexes are read before the deletion; afterwards the view's selection and current index
    // are cleared, as they stood for the deleted rows.
    m->deleteSelectedFeatures(selectedIndexes());
    if (selectionModel())
        selectionModel()->clear();
}

void VexaTableView::onCSVExport()
{
    VexaTableModel* m = tableModel();
    if (!m)
        return;
    const QString csvFilter = FileExtensionRegistry::QtNameFilter(FileExtensionRegistry::Csv);
    const QString allFilter = FileExtensionRegistry::QtNameFilter(FileExtensionRegistry::All);
    // Goes in as the preselected filter and comes back as the one the user chose.
    QString chosen = csvFilter;
    ZylApplication* app = ZylApplication::Instance();
    const QString folder = app ? app->GetUserSaveAsPath() : QString();
    const QString filters = csvFilter + QLatin1String(";;") + allFilter;
    const SaveFileAsker::Function ask = AppServices::Get<SaveFileAsker>();
    // A registered asker takes precedence over the standard dialog. An empty name from either
    // means no export.
    QString file = ask ? ask(this, tr("Export to CSV"), folder, filters, &chosen)
                       : DialogRunner::SaveFileName(this, tr("Export to CSV"), folder, filters, &chosen);
    if (file.isEmpty())
        return;
    // Only the CSV filter leads to the extension check; under the other filter the name stays as
    // entered.
    if (chosen == csvFilter) {
        const QString ext = FileExtensionRegistry::ExtRegistry().value(FileExtensionRegistry::Csv).first;
        file = QString::fromStdWString(File::EnsureExtensionName(file.toStdWString(), ext.toStdWString(), true));
    }
    m->exportToCsv(file);
}

void VexaTableView::contextMenuEvent(QContextMenuEvent* event)
{
    // No menu over the empty area beside or below the cells.
    if (indexAt(event->pos()).isValid())
        m_menu->exec(event->globalPos());
}

void VexaTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // An empty list asks the model to select nothing. The event is accepted, so Escape does
        // not travel on to a parent such as a dialog.
        if (VexaTableModel* m = tableModel())
            m->selectFeatures(QModelIndexList());
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void VexaTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Sent explicitly, since a double click on a row already selected changes nothing and
    // selectionChanged() would stay silent.
    onSelect();
    QTableView::mouseDoubleClickEvent(event);
}

// The selection model has been updated when this runs, so onSelect() already reads the new rows
// from selectedIndexes().
void VexaTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Rows highlighted for the document's selection select nothing again.
    if (!m_highlighting)
        onSelect();
    QTableView::selectionChanged(selected, deselected);
}

void VexaTableView::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // Catches up with changes that applySelection() passed over while the table was hidden.
    followSelection(true);
}

} // namespace zyl
