/*
 * Shows a table of names and materials and converts it from and to a map of name to style id. A
 * row's name is the text of its column-0 item and its style id sits under MaterialIdRole on the
 * column-1 item; the text and icon of a material cell are looked up for display. Edits come from
 * the name delegate, the two buttons or a double click on a material cell, and the model's own
 * signals are passed on as mappingChanged. setMapping cuts that link while it rebuilds the rows,
 * so a refill is not taken for an edit.
 */
#include "Widgets/Mapping/MaterialMappingWidget.h"
#include "Utils/DialogRunner.h"

#include "Stylization/StyleModel.h"
#include "Utils/SmartCityUIWrapper.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

// The name column's editor: a line edit that refuses a name another row
// already has.
class MappingNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // A null editor means the cell cannot be typed into, which leaves the top-level name cells
        // as the editable ones.
        if (index.column() != 0 || index.parent().isValid())
            return nullptr;
        return new QLineEdit(parent);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(index.data(Qt::DisplayRole).toString());
    }
    // Runs when the editor commits. The name is compared, case included, with column 0 of the
    // other rows and is stored when none of them has it; on a clash the model stays untouched and
    // the row keeps its former name. With rows "Wall" and "Roof", renaming the second to "Wall" is
    // refused, while "wall" is stored.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // The message box takes the focus from the editor, which commits
        // again: that second commit is the same refused name.
        if (!edit || m_asking)
            return;
        const QString name = edit->text();
        for (int row = 0; row < model->rowCount(); ++row) {
            // The row's own name must not count, or committing an unchanged name would be refused
            // as a duplicate.
            if (row == index.row())
                continue;
            if (model->index(row, 0).data(Qt::DisplayRole).toString() == name) {
                // Has to be set before the box opens, since the nested commit arrives while this
                // call is still running.
                m_asking = true;
                zyl::DialogRunner::Information(
                    edit, QCoreApplication::translate("QStyledItemDelegate", "Duplicate Mapping Name"),
                    QCoreApplication::translate("QStyledItemDelegate", "A mapping with the name: %1 already exists!")
                        .arg(name),
                    QMessageBox::Ok);
                m_asking = false;
                return;
            }
        }
        model->setData(index, name, Qt::EditRole);
    }

private:
    // Mutable because setModelData is const in Qt's delegate interface, yet has to remember that a
    // box is open.
    mutable bool m_asking = false;
};

} // namespace

// Pointers to the child widgets, valid once build has run. They do not own anything: the widgets
// are parented below the widget given to build, and Qt deletes them with it.
struct MaterialMappingWidget::Form {
    QGroupBox* groupBox = nullptr;
    QPushButton* addBtn = nullptr;
    QPushButton* removeBtn = nullptr;
    QTableView* mappingTableView = nullptr;

    void build(QWidget* widget)
    {
        widget->setObjectName(QStringLiteral("MaterialMappingWidget"));
        widget->resize(435, 302);
        widget->setWindowTitle(QCoreApplication::translate("MaterialMappingWidget", "Material Mapping"));
        auto* verticalLayout_2 = new QVBoxLayout(widget);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        groupBox = new QGroupBox(QCoreApplication::translate("MaterialMappingWidget", "Material Mapping"), widget);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        auto* verticalLayout = new QVBoxLayout(groupBox);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        auto* horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        addBtn = new QPushButton(groupBox);
        addBtn->setObjectName(QStringLiteral("addBtn"));
        addBtn->setMaximumSize(25, 25);
        addBtn->setIcon(QIcon(QStringLiteral(":/Icons/StylePalettes/add_material_32.png")));
        addBtn->setIconSize(QSize(24, 24));
        addBtn->setToolTip(QCoreApplication::translate("MaterialMappingWidget", "Add Material"));
        removeBtn = new QPushButton(groupBox);
        removeBtn->setObjectName(QStringLiteral("removeBtn"));
        // No row is selected at first; selectionChanged enables the button.
        removeBtn->setEnabled(false);
        removeBtn->setMaximumSize(25, 25);
        removeBtn->setIcon(QIcon(QStringLiteral(":/Icons/StylePalettes/remove_material_32.png")));
        removeBtn->setIconSize(QSize(24, 24));
        removeBtn->setToolTip(QCoreApplication::translate("MaterialMappingWidget", "Remove Selected Material"));
        horizontalLayout->addWidget(addBtn);
        horizontalLayout->addWidget(removeBtn);
        verticalLayout->addLayout(horizontalLayout);
        mappingTableView = new QTableView(groupBox);
        mappingTableView->setObjectName(QStringLiteral("mappingTableView"));
        verticalLayout->addWidget(mappingTableView);
        verticalLayout_2->addWidget(groupBox);
    }
};

MaterialMappingWidget::MaterialMappingWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_model(new QStandardItemModel(0, 2, this))
    , m_form(std::make_shared<Form>())
{
    m_form->build(this);
    m_model->setHorizontalHeaderLabels({tr("Name"), tr("Material")});
    QTableView* view = m_form->mappingTableView;
    // Must come before the selectionChanged connection below, because setModel gives the view a
    // new selection model.
    view->setModel(m_model);
    // A view does not take ownership of its delegate, so the parent passed here is what deletes
    // it.
    view->setItemDelegateForColumn(0, new MappingNameDelegate(view));
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(m_form->addBtn, &QPushButton::clicked, this, &MaterialMappingWidget::addNewRow);
    connect(m_form->removeBtn, &QPushButton::clicked, this, &MaterialMappingWidget::removeSelectedRow);
    connect(view, &QTableView::doubleClicked, this, &MaterialMappingWidget::doubleClicked);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) { selectionChanged(selected); });
    connectModel();
}

MaterialMappingWidget::~MaterialMappingWidget() = default;

QTableView* MaterialMappingWidget::tableView() const
{
    return m_form->mappingTableView;
}
QPushButton* MaterialMappingWidget::addButton() const
{
    return m_form->addBtn;
}
QPushButton* MaterialMappingWidget::removeButton() const
{
    return m_form->removeBtn;
}

// Passes on the two kinds of change that can alter the result of applyMapping. Row insertion is
// left out, as a new empty row adds no pair. A second call without a disconnect in between would
// announce each change twice.
void MaterialMappingWidget::connectModel()
{
    connect(m_model, &QStandardItemModel::itemChanged, this, &MaterialMappingWidget::mappingChanged);
    connect(m_model, &QStandardItemModel::rowsRemoved, this, &MaterialMappingWidget::mappingChanged);
}

// Puts a style id on a material cell, with the catalogue's name and icon for it. Without an active
// document, or when the catalogue does not know the id, text and icon end up empty but the id is
// stored all the same, so applyMapping still returns it.
void MaterialMappingWidget::setMaterial(QStandardItem* cell, const QString& materialId) const
{
    QString text;
    QIcon icon;
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<IStyleModel> styles = document ? document->GetStyleModel() : nullptr;
    if (auto* model = dynamic_cast<StyleModel*>(styles.get())) {
        const QModelIndex index = model->styleIndex(SmartCity::APIStyles::MaterialCatalogue, materialId);
        if (index.isValid()) {
            text = index.data(Qt::DisplayRole).toString();
            icon = index.data(Qt::DecorationRole).value<QIcon>();
        }
    }
    // One change notice for the three values: the last one.
    {
        const QSignalBlocker blocker(m_model);
        cell->setIcon(icon);
        cell->setText(text);
    }
    // Outside the blocker, so this change is announced. QStandardItem sends no notice when the
    // value equals the stored one; doubleClicked therefore comes here only with a different id.
    cell->setData(materialId, MaterialIdRole);
}

// Fills both items while they belong to no model yet; appendRow then hands them over to the model.
// The material cell is made read-only, so that a double click leads to the chooser and not to a
// text editor.
void MaterialMappingWidget::addRow(const std::wstring& name, const std::wstring& materialId)
{
    auto* nameCell = new QStandardItem(QString::fromStdWString(name));
    auto* materialCell = new QStandardItem();
    setMaterial(materialCell, QString::fromStdWString(materialId));
    materialCell->setEditable(false);
    m_model->appendRow({nameCell, materialCell});
}

void MaterialMappingWidget::setMapping(const Mapping& mapping)
{
    // Cuts the itemChanged and rowsRemoved links, so that clearing the old rows stays silent;
    // connectModel restores both.
    disconnect(m_model, nullptr, this, nullptr);
    m_model->removeRows(0, m_model->rowCount());
    for (const auto& pair : mapping)
        addRow(pair.first, pair.second);
    connectModel();
}

// A row that lacks one half is passed over: of ("Wall", "a"), ("", "b") and ("Roof", no material),
// only Wall with "a" reaches the map. The null checks matter because a row made by addNewRow has
// no items at first.
void MaterialMappingWidget::applyMapping(Mapping& mapping) const
{
    mapping.clear();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem* nameCell = m_model->item(row, 0);
        const QStandardItem* materialCell = m_model->item(row, 1);
        const QString name = nameCell ? nameCell->text() : QString();
        const QString material = materialCell ? materialCell->data(MaterialIdRole).toString() : QString();
        if (!name.isEmpty() && !material.isEmpty())
            mapping[name.toStdWString()] = material.toStdWString();
    }
}

void MaterialMappingWidget::addNewRow()
{
    m_model->insertRow(m_model->rowCount());
    // Read after the insertion: with three rows before, the new one has index 3, which is now
    // rowCount() - 1.
    m_form->mappingTableView->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
}

void MaterialMappingWidget::removeSelectedRow()
{
    // Whole rows are selected, so a row turns up here once per column. It is listed once, because
    // removing the same number twice would also delete the row that moved up into its place.
    QList<int> rows;
    for (const QModelIndex& index : m_form->mappingTableView->selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()))
            rows.prepend(index.row());
    // Highest first, so that the rows still to remove keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        m_model->removeRow(row);
}

// Under single selection the newly selected part is the whole selection, so an empty one means
// that no row is selected.
void MaterialMappingWidget::selectionChanged(const QItemSelection& selected)
{
    m_form->removeBtn->setEnabled(!selected.indexes().isEmpty());
}

void MaterialMappingWidget::doubleClicked(const QModelIndex& index)
{
    if (!index.isValid() || index.column() != 1)
        return;
    // A row from addNewRow has no material item until its first double click. The item made here
    // stays if the chooser is cancelled; without an id, applyMapping ignores it.
    QStandardItem* cell = m_model->item(index.row(), 1);
    if (!cell) {
        cell = new QStandardItem();
        cell->setEditable(false);
        // Made quietly: the cell carries no material yet.
        const QSignalBlocker blocker(m_model);
        m_model->setItem(index.row(), 1, cell);
    }
    const QString current = cell->data(MaterialIdRole).toString();
    SmartCityUIWrapper* chooser = SmartCityUIWrapper::Instance();
    if (!chooser)
        return;
    const QString chosen = chooser->chooseMaterial(current);
    // An empty answer keeps the present material, and choosing the same one again is no change to
    // announce.
    if (chosen.isEmpty() || chosen == current)
        return;
    setMaterial(cell, chosen);
}

} // namespace zyl
