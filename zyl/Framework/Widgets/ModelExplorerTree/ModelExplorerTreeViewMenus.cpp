// The context menus of the model explorer tree view and the commands
// behind their entries.

#include "Widgets/ModelExplorerTree/ModelExplorerTreeView.h"
#include "Utils/DialogRunner.h"

#include "Model/ModelCity.h"
#include "Utils/ZYLExpressionEditor.h"
#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"
#include "Widgets/ToolTips/LinkEditor.h"
#include "Widgets/ToolTips/ToolTipEditor.h"
#include "Widgets/Visibility/GSVManager.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"

#include "CityDatabase.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "Log.h"
#include "TableDef.h"

#include <QAction>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMessageBox>

#include <memory>
#include <string>
#include <vector>

namespace zyl {

namespace {

// Runs the expression editor over the feature classes of the nodes (the
// selectable feature types of a category). An accepted, non-empty
// expression replaces the one given; otherwise it stays. Without a class
// the schema holds, the editor (which needs at least one table) is not
// opened.
void runExpressionEditor(const QList<QModelIndex>& nodes, const QString& title, QString& expression)
{
    // Without an active document, a city or its database the function returns with the expression
    // unchanged.
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<ModelCity> city = document ? document->City() : nullptr;
    const std::shared_ptr<Database> db = city ? city->Db() : nullptr;
    if (!db)
        return;
    // Names may repeat here, for example when two subsets of one class are selected; they are
    // reduced to one table each further down.
    QStringList classes;
    for (const QModelIndex& node : nodes) {
        // A feature type or subset adds its own class without a look at its selectable switch.
        // Only the children of a category are filtered by it.
        if (node.data(ItemTypeRole).toInt() != CategoryItemType) {
            classes << node.data(ClassNameRole).toString();
            continue;
        }
        const QAbstractItemModel* model = node.model();
        for (int r = 0; model && r < model->rowCount(node); ++r) {
            const QModelIndex child = model->index(r, NameColumn, node);
            if (child.data(SelectableRole).toBool())
                classes << child.data(ClassNameRole).toString();
        }
    }
    std::vector<const vexa::TableDef*> tables;
    for (const QString& name : classes) {
        const vexa::TableDef* table = db->Schema()[name.toStdWString().c_str()];
        // Classes the schema does not know are left out, so the list may end up shorter than the
        // selection or empty.
        if (!table)
            continue;
        bool listed = false;
        // The wstring makes this a comparison of the names' text, not of pointers.
        for (const vexa::TableDef* other : tables)
            listed = listed || std::wstring(other->Name()) == table->Name();
        if (!listed)
            tables.push_back(table);
    }
    if (tables.empty()) {
        ZYL_LOG_DEBUG(L"No feature class to offer to the expression editor.");
        return;
    }
    // Declared before the editor that is given it, so the handle is destroyed after the editor.
    vexa::DbHandle connection(db->GetPooledConnection());
    ZYLExpressionEditor editor(connection, 0x2003F7, 0x11031);
    vexa::DbHandle active(ModelCity::GetActiveDBsPooledConnection());
    // The dialog starts with the expression passed in. Because a cancelled dialog and an empty
    // query both leave it untouched, a caller that passes an empty string can read an empty string
    // afterwards as "nothing to do".
    if (editor.ExecuteDialog(active, tables, title.toStdWString(), expression.toStdWString()) &&
        !editor.Query().empty())
        expression = QString::fromStdWString(editor.Query());
}

} // namespace

// The common stock of all three menus: the derived menus run this constructor first and then add
// or remove entries. SLOT names are matched at run time, so after renaming a slot of the view the
// code still compiles but the entry does nothing. The object names must match those used in
// contextMenuEvent.
ModelExplorerTreeView::CategoryContextMenu::CategoryContextMenu(QObject* receiver)
{
    addEntry(QStringLiteral("SELECT.FEATURES"), QMenu::tr("Select All"), false, receiver, SLOT(onSelect()));
    addEntry(QStringLiteral("SELECT.ATTRIBUTEFILTER"), QMenu::tr("Select By Filter..."), false, receiver,
             SLOT(onStartAttributeFilter()));
    addSeparator();
    addEntry(QStringLiteral("VISIBILITY"), QMenu::tr("Visible"), true, receiver, SLOT(onVisibilityChanged(bool)));
    addEntry(QStringLiteral("LOD"), QMenu::tr("LOD"), true, receiver, SLOT(onLODChanged(bool)));
    addEntry(QStringLiteral("SELECTABILITY"), QMenu::tr("Selectable"), true, receiver,
             SLOT(onSelectabilityChanged(bool)));
}

// A checkable entry hands its new state to a slot that takes a bool, the others call a slot
// without arguments; the slot text must fit the choice. The signal is triggered, not toggled, so
// setChecked in contextMenuEvent can set the check mark without running the command.
QAction* ModelExplorerTreeView::CategoryContextMenu::addEntry(const QString& name, const QString& text, bool checkable,
                                                              QObject* receiver, const char* slot)
{
    // Owned by the menu and destroyed with it.
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setIconVisibleInMenu(false);
    action->setCheckable(checkable);
    if (checkable)
        QObject::connect(action, SIGNAL(triggered(bool)), receiver, slot);
    else
        QObject::connect(action, SIGNAL(triggered()), receiver, slot);
    addAction(action);
    return action;
}

ModelExplorerTreeView::FeatureContextMenu::FeatureContextMenu(QObject* receiver) : CategoryContextMenu(receiver)
{
    addSeparator();
    addEntry(QStringLiteral("HIGHLIGHT"), QMenu::tr("Highlight"), true, receiver, SLOT(onToggleHighlighting(bool)))
        ->setChecked(false);
    addEntry(QStringLiteral("HIGHLIGHTINGCOLOR"), QMenu::tr("Set Highlighting Color..."), false, receiver,
             SLOT(onSetHighlightingColor()));
    addSeparator();
    addEntry(QStringLiteral("VIEWDATAINTABLE"), QMenu::tr("View In Data Table"), false, receiver,
             SLOT(onViewDataTable()));
    // Makes separators that have a name, which addSeparator does not give them; the subset menu
    // needs the name to find its insertion point.
    auto separator = [this](const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setSeparator(true);
        addAction(action);
    };
    separator("SUBSET.SEPARATOR.BEGIN");
    addEntry(QStringLiteral("SUBSET.NEW"), QMenu::tr("Create Subset..."), false, receiver, SLOT(onNewSubset()));
    separator("SUBSET.SEPARATOR.END");
    addSeparator();
    addEntry(QStringLiteral("TOOLTIP"), QMenu::tr("Set Default Tooltip..."), false, receiver, SLOT(onSetToolTip()));
    addEntry(QStringLiteral("LINK"), QMenu::tr("Set Default Link..."), false, receiver, SLOT(onSetLink()));
}

// Starts as the complete feature menu, puts the subset commands in front of the closing separator
// and then takes out what does not apply to subsets. The block reads New, Rename, Edit, Copy,
// Remove. The remove action is a child of the receiver, so it outlives the menu.
ModelExplorerTreeView::SubTypeContextMenu::SubTypeContextMenu(QObject* receiver) : FeatureContextMenu(receiver)
{
    QAction* end = findChild<QAction*>(QStringLiteral("SUBSET.SEPARATOR.END"));
    // Each call inserts directly before the same separator, so the entries appear in the order of
    // the calls.
    auto insert = [this, end, receiver](const char* name, const QString& text, const char* slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setIconVisibleInMenu(false);
        QObject::connect(action, SIGNAL(triggered()), receiver, slot);
        insertAction(end, action);
    };
    insert("SUBSET.RENAME", QMenu::tr("Rename Subset..."), SLOT(onRenameSubset()));
    insert("SUBSET.EDIT", QMenu::tr("Edit Subset..."), SLOT(onEditSubset()));
    insert("SUBSET.COPY", QMenu::tr("Copy Subset"), SLOT(onCopySubset()));
    // The view's own action, which also answers the Delete key.
    if (QAction* remove = receiver->findChild<QAction*>(QStringLiteral("SUBSET.DELETE")))
        insertAction(end, remove);
    // removeAction takes an entry out of the menu but does not delete it. It stays a child and
    // findChild still returns it, which is why contextMenuEvent also looks in the menu's list of
    // actions.
    for (const char* name : {"SELECTABILITY", "TOOLTIP", "LINK", "VISIBILITY", "LOD"})
        if (QAction* action = findChild<QAction*>(QString::fromLatin1(name)))
            removeAction(action);
}

// The "any" flags start false and the "all" flags true, so an empty list yields count 0 with every
// "all" flag set. Subsets are left out of allSelectable, allVisible and allAdaptive, but they do
// count for allHighlighted and for the "any" flags.
ModelExplorerTreeView::SelectionSummary ModelExplorerTreeView::Summarize(const QList<QModelIndex>& nodes)
{
    SelectionSummary s;
    s.count = nodes.size();
    for (const QModelIndex& node : nodes) {
        const int type = node.data(ItemTypeRole).toInt();
        const bool subset = type == SubTypeItemType;
        const bool layerFeatureType = type == FeatureTypeItemType && node.data(LayerControlledRole).toBool();
        s.anyCategory = s.anyCategory || type == CategoryItemType;
        s.anyFeatureType = s.anyFeatureType || type == FeatureTypeItemType;
        s.anySubset = s.anySubset || subset;
        s.anyLayerFeatureType = s.anyLayerFeatureType || layerFeatureType;
        const bool selectable = node.data(SelectableRole).toBool();
        s.anySelectable = s.anySelectable || selectable;
        // A layer-controlled class is shown by its category's layer.
        const bool visible =
            layerFeatureType ? node.parent().data(VisibleRole).toBool() : node.data(VisibleRole).toBool();
        s.anyVisible = s.anyVisible || visible;
        // Two subsets selected alone therefore leave these three flags true, whatever their own
        // switches say.
        if (!subset) {
            s.allSelectable = s.allSelectable && selectable;
            s.allVisible = s.allVisible && node.data(VisibleRole).toBool();
            s.allAdaptive = s.allAdaptive && node.data(AdaptiveLodRole).toBool();
        }
        s.allHighlighted = s.allHighlighted && node.data(HighlightedRole).toBool();
    }
    return s;
}

// The click decides whether a menu opens, the selection decides which one and what it acts on. The
// menu is built anew for each click, adjusted to the summary of the selected nodes, run, and
// destroyed on return.
void ModelExplorerTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_model || !model())
        return;
    QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    // A click on one of the switch columns counts as a click on the name of the same row.
    if (index.column() > 0) {
        index = index.sibling(index.row(), NameColumn);
        // Current without touching the selection: the menu acts on it.
        if (selectionModel())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    if (nodes.isEmpty())
        return;
    const SelectionSummary s = Summarize(nodes);
    std::unique_ptr<QMenu> menu;
    // The highest kind in the selection picks the menu, and with it the smallest set of commands.
    // One feature type selected with two subsets gets the feature menu, and as the count is 3,
    // "Create Subset..." is disabled in it.
    if (s.anyCategory)
        menu = std::make_unique<CategoryContextMenu>(this);
    else if (s.anyFeatureType)
        menu = std::make_unique<FeatureContextMenu>(this);
    else
        menu = std::make_unique<SubTypeContextMenu>(this);
    // Gives null for a name this menu does not have, so the calls below can list the entries of
    // all three menus without asking which one was built.
    auto entry = [&menu](const char* name) { return menu->findChild<QAction*>(QString::fromLatin1(name)); };
    auto enable = [&entry](const char* name, bool on) {
        if (QAction* action = entry(name))
            action->setEnabled(on);
    };
    auto check = [&entry](const char* name, bool on) {
        if (QAction* action = entry(name))
            action->setChecked(on);
    };
    const bool one = s.count == 1;
    enable("SELECT.FEATURES", s.anySelectable && s.anyVisible);
    enable("SELECT.ATTRIBUTEFILTER", s.anySelectable && s.anyVisible);
    enable("VIEWDATAINTABLE", s.anySelectable && one);
    // Checked only when all selected nodes are highlighted. With a mixed selection the entry is
    // unchecked, so a click highlights the rest instead of clearing all.
    check("HIGHLIGHT", s.allHighlighted);
    enable("SUBSET.NEW", one);
    enable("TOOLTIP", !s.anySubset && one);
    enable("LINK", !s.anySubset && one);
    check("SELECTABILITY", s.allSelectable);
    for (const char* name : {"VISIBILITY", "LOD"}) {
        QAction* action = entry(name);
        // In the subset menu both actions still exist as children although they were taken out of
        // the menu, so finding them is not enough.
        if (!action || !menu->actions().contains(action))
            continue;
        // One layer-controlled class in the selection is enough to drop both entries, since its
        // visibility is that of its category's layer.
        if (s.anyLayerFeatureType)
            menu->removeAction(action);
        else
            action->setChecked(name[0] == 'V' ? s.allVisible : s.allAdaptive);
    }
    for (const char* name : {"SUBSET.RENAME", "SUBSET.EDIT", "SUBSET.COPY"})
        enable(name, one);
    enable("HIGHLIGHTINGCOLOR", true);
    enable("SUBSET.DELETE", true);
    // Offered only for one selected category that is controlled by layers. The separator goes in
    // before the old first entry and the new entry before that separator, so the menu opens with
    // the new entry, a line, and then "Select All".
    if (s.anyCategory && one && nodes.first().data(LayerControlledRole).toBool() && !menu->actions().isEmpty()) {
        QAction* first = menu->actions().first();
        QAction* separator = menu->insertSeparator(first);
        auto* gsv = new QAction(tr("Manage base layer visibility..."), menu.get());
        gsv->setObjectName(QStringLiteral("GSV"));
        gsv->setCheckable(false);
        gsv->setIconVisibleInMenu(false);
        connect(gsv, &QAction::triggered, this, &ModelExplorerTreeView::onShowGSVManager);
        menu->insertAction(separator, gsv);
    }
    // Blocks until the menu closes.
    menu->exec(event->globalPos());
}

void ModelExplorerTreeView::onSelect()
{
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    m_model->select(nodes, QString());
}

void ModelExplorerTreeView::onStartAttributeFilter()
{
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    // Starts empty, so it is still empty if the dialog was cancelled, had no class to offer or
    // returned an empty query; no filter is started then.
    QString expression;
    runExpressionEditor(nodes, tr("Create Attribute Filter"), expression);
    if (!expression.isEmpty())
        m_model->startAttributeFilter(nodes, expression);
}

// Shared by the visibility, LOD and selectability commands. Pending events run first and the
// selection is read only after them, so the nodes are those selected at that point.
void ModelExplorerTreeView::setSelectedRole(int role, bool on)
{
    if (!m_model)
        return;
    QCoreApplication::processEvents();
    // The model may have gone while the events ran.
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    // Setting a role on one node may change the model, and persistent indexes follow rows that
    // move and turn invalid for rows that go.
    QList<QPersistentModelIndex> persistent;
    for (const QModelIndex& node : nodes)
        persistent.append(node);
    for (const QPersistentModelIndex& node : persistent)
        if (node.isValid())
            m_model->setData(node, on, role);
}

void ModelExplorerTreeView::onVisibilityChanged(bool on)
{
    setSelectedRole(VisibleRole, on);
}

void ModelExplorerTreeView::onLODChanged(bool on)
{
    setSelectedRole(AdaptiveLodRole, on);
}

void ModelExplorerTreeView::onSelectabilityChanged(bool on)
{
    setSelectedRole(SelectableRole, on);
}

// The argument is the state of the entry after the click, so true highlights all selected nodes
// and false clears them all.
void ModelExplorerTreeView::onToggleHighlighting(bool on)
{
    if (!m_model)
        return;
    // Events may change the selection or end the model, so the model is tested again and the nodes
    // are collected afterwards.
    QCoreApplication::processEvents();
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    if (on)
        m_model->doHighlighting(nodes);
    else
        m_model->removeHighlighting(nodes);
}

// The dialog opens with the colour the selected nodes share. At the first node that differs it
// falls back to the active document's selection colour, or stays with the first node's colour when
// no document is active. The colour chosen is then set for all the nodes.
void ModelExplorerTreeView::onSetHighlightingColor()
{
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    QColor color;
    if (!nodes.isEmpty()) {
        color = nodes.first().data(HighlightColorRole).value<QColor>();
        for (int i = 1; i < nodes.size(); ++i) {
            if (nodes[i].data(HighlightColorRole).value<QColor>() == color)
                continue;
            // Nodes of different colours start from the document's colour.
            ZylApplication* app = ZylApplication::Instance();
            ZylDocument* document = app ? app->ActiveDocument() : nullptr;
            if (document)
                color = document->HighlightingColor(ZylDocument::SelectionColor);
            break;
        }
    }
    QColorDialog dialog(this);
    dialog.setOption(QColorDialog::ShowAlphaChannel, true);
    dialog.setCurrentColor(color);
    // The model may be destroyed while the dialog is open, which the QPointer shows as null.
    if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted || !m_model)
        return;
    m_model->setHighlightingColor(nodes, dialog.currentColor());
}

// The table is made visible before it is filled. Only the first node is shown, and the menu
// enables the entry for a single node only.
void ModelExplorerTreeView::onViewDataTable()
{
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    ZylApplication* app = ZylApplication::Instance();
    if (ZylMainWindow* window = app ? app->MainWindow() : nullptr)
        window->SetDataTableVisible(true);
    if (!nodes.isEmpty())
        showInDataTable(nodes.first());
}

// Only opens the editor in the row, on the view's index and not the model's. What follows the new
// name, such as sorting and the table title, happens in closeEditor.
void ModelExplorerTreeView::onRenameSubset()
{
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    if (!nodes.isEmpty())
        edit(m2p(nodes.first()));
}

// Serves both the menu entry and the filter buttons. The first selected node becomes the parent of
// the new subset, and its class decides which table the expression editor offers.
void ModelExplorerTreeView::onNewSubset()
{
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    if (nodes.isEmpty())
        return;
    // Taken before the dialog, during which rows may move or vanish; the check after it gives up
    // if the parent is gone.
    const QPersistentModelIndex parent(nodes.first());
    QString expression;
    runExpressionEditor(nodes, tr("Create new subset"), expression);
    if (expression.isEmpty() || !m_model || !parent.isValid())
        return;
    QModelIndex created;
    // The index returned is not needed here, because rowsInserted notices the new row and opens
    // the editor for its name.
    m_model->newSubset(created, parent, expression);
}

// The editor starts with the subset's present expression. Cancelling or emptying it leaves that
// text in place, so editSubset then receives the old expression again; a filter cannot be cleared
// this way.
void ModelExplorerTreeView::onEditSubset()
{
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    if (nodes.isEmpty())
        return;
    const QPersistentModelIndex node(nodes.first());
    // Yields null for a category or a feature type, which ends the command.
    const auto* subset = dynamic_cast<const SubTypeItem*>(m_model->itemFromIndex(node));
    if (!subset)
        return;
    QString expression = subset->vexaExpression();
    runExpressionEditor(nodes, tr("Edit subset expression"), expression);
    if (!m_model || !node.isValid())
        return;
    if (!expression.isEmpty())
        m_model->editSubset(node, expression);
    // The subset's filter may have changed, so a visible table is filled again from the node.
    ZylApplication* app = ZylApplication::Instance();
    ZylMainWindow* window = app ? app->MainWindow() : nullptr;
    if (window && window->IsDataTableVisible())
        showInDataTable(node);
}

// Acts on the first selected node only, without a dialog; the menu enables the entry just for a
// single node.
void ModelExplorerTreeView::onCopySubset()
{
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    if (!nodes.isEmpty())
        m_model->copySubset(nodes.first());
}

// The Delete key gets here as well as the menu, with any kind of node selected. A single category
// or feature type among the nodes therefore stops the whole command before the question is asked.
void ModelExplorerTreeView::onRemoveSubset()
{
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    if (nodes.isEmpty())
        return;
    for (const QModelIndex& node : nodes)
        if (node.data(ItemTypeRole).toInt() != SubTypeItemType)
            return;
    // The question can stay open for long, so the nodes are kept as persistent indexes and those
    // that have vanished by then are dropped.
    QList<QPersistentModelIndex> persistent;
    for (const QModelIndex& node : nodes)
        persistent.append(node);
    const int answer = zyl::DialogRunner::Question(this, tr("Delete Subsets"),
                                                   tr("Are you sure you want to delete the selected subset(s)?"),
                                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer == QMessageBox::No || !m_model)
        return;
    QList<QModelIndex> subsets;
    for (const QPersistentModelIndex& node : persistent)
        if (node.isValid())
            subsets.append(node);
    // Nested subsets can be selected together with their parent, so the list may hold both.
    m_model->removeSubset(subsets);
}

// The editor is given the class name and the present definition of the first node; the accepted
// text goes to all selected nodes, even when it is empty. The menu enables the entry for a single
// node that is no subset.
void ModelExplorerTreeView::onSetToolTip()
{
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    if (nodes.isEmpty())
        return;
    ToolTipEditor editor(nodes.first().data(ClassNameRole).toString(), this);
    editor.setText(nodes.first().data(ToolTipDefinitionRole).toString());
    // Cancelling, or the model going away while the dialog is open, changes nothing.
    if (zyl::DialogRunner::Exec(editor) == QDialog::Accepted && m_model)
        m_model->setToolTip(nodes, editor.text());
}

// Works like onSetToolTip, with the link role and its own editor: the first node supplies the
// starting text and an accepted text, empty or not, is set for all nodes.
void ModelExplorerTreeView::onSetLink()
{
    if (!m_model)
        return;
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    if (nodes.isEmpty())
        return;
    LinkEditor editor(nodes.first().data(ClassNameRole).toString(), this);
    editor.setText(nodes.first().data(LinkRole).toString());
    if (zyl::DialogRunner::Exec(editor) == QDialog::Accepted && m_model)
        m_model->setLink(nodes, editor.text());
}

// Reached from the extra entry that contextMenuEvent adds for a layer category. The dialog's
// result is not used here, and the dialog is destroyed when the method returns.
void ModelExplorerTreeView::onShowGSVManager()
{
    GSVManager dialog(this);
    zyl::DialogRunner::Exec(dialog);
}

} // namespace zyl
