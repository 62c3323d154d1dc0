#include "Widgets/DataTable/VexaTableView.h"
#include "Utils/DialogRunner.h"

#include "File.h"
#include "Model/VexaTableModel.h"
#include "Utils/FileExtensionRegistry.h"
#include "ZylApplication.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>

namespace zyl {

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
}

VexaTableView::~VexaTableView()
{
    delete m_menu;
}

VexaTableModel* VexaTableView::tableModel() const
{
    return qobject_cast<VexaTableModel*>(model());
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
    QString chosen = csvFilter;
    ZylApplication* app = ZylApplication::Instance();
    const QString folder = app ? app->GetUserSaveAsPath() : QString();
    const QString filters = csvFilter + QLatin1String(";;") + allFilter;
    const SaveFileAsker::Function ask = AppServices::Get<SaveFileAsker>();
    QString file = ask ? ask(this, tr("Export to CSV"), folder, filters, &chosen)
                       : DialogRunner::SaveFileName(this, tr("Export to CSV"), folder, filters, &chosen);
    if (file.isEmpty())
        return;
    if (chosen == csvFilter) {
        const QString ext = FileExtensionRegistry::ExtRegistry().value(FileExtensionRegistry::Csv).first;
        file = QString::fromStdWString(File::EnsureExtensionName(file.toStdWString(), ext.toStdWString(), true));
    }
    m->exportToCsv(file);
}

void VexaTableView::contextMenuEvent(QContextMenuEvent* event)
{
    if (indexAt(event->pos()).isValid())
        m_menu->exec(event->globalPos());
}

void VexaTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (VexaTableModel* m = tableModel())
            m->selectFeatures(QModelIndexList());
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void VexaTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    onSelect();
    QTableView::mouseDoubleClickEvent(event);
}

void VexaTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    onSelect();
    QTableView::selectionChanged(selected, deselected);
}

} // namespace zyl
