/*
 * Holds the tree of categories, feature types and nested subsets, and carries its switches over to
 * the active view, selection set and highlighting manager. A click on a switch cell arrives in
 * setData, which stores the value on the row's column-0 node, calls the matching change method and
 * saves the tree. Subset edits withdraw the colours concerned before they change an expression or
 * remove a row, because the filters are built from the items. m_highlighted lists the coloured
 * nodes as persistent indexes. The city is held weakly; setData and the subset edits do nothing
 * once it is gone.
 */
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Utils/DialogRunner.h"

#include "Model/ModelCity.h"
#include "Utils/ColorConversion.h"
#include "Utils/SelectionSet.h"
#include "Widgets/ModelExplorerTree/CategoryItem.h"
#include "Widgets/ModelExplorerTree/ModelExplorerSerializerDeserializer.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"
#include "Widgets/Theming/ThemingModel.h"
#include "ZylApplication.h"
#include "ZylMainWindow.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "CityDatabase.h"
#include "Database.h"
#include "DbHandle.h"
#include "GrafoGraphicsContext.h"
#include "HighlightingManager.h"
#include "Layer.h"
#include "Log.h"
#include "Row.h"
#include "Table.h"
#include "ThemingItem.h"
#include "Themings.h"
#include "Enumerators.h"
#include "VexaCatch.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace zyl {

namespace {

// Null without an application or an active document; the helpers below pass that on as null, and
// their callers then push nothing.
ZylDocument* ActiveDocument()
{
    ZylApplication* app = ZylApplication::Instance();
    return app ? app->ActiveDocument() : nullptr;
}

// The database of the active document's city model; none without one.
std::shared_ptr<Database> ActiveDb()
{
    ZylDocument* document = ActiveDocument();
    if (!document || !document->City())
        return nullptr;
    return document->City()->Db();
}

GrafoGraphicsContext* ActiveGC()
{
    ZylApplication* app = ZylApplication::Instance();
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    return view ? view->GetGC() : nullptr;
}

std::shared_ptr<api::HighlightingManager> ActiveHighlighting()
{
    ZylApplication* app = ZylApplication::Instance();
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    return view ? view->getHighlightingManager() : nullptr;
}

std::shared_ptr<SelectionSet> ActiveSelectionSet()
{
    ZylDocument* document = ActiveDocument();
    return document ? document->GetSelectionSet() : nullptr;
}

// Gives -1 without a database. Callers skip a negative id before they narrow it to short.
int ClassIdOf(const std::shared_ptr<Database>& db, const QModelIndex& node)
{
    return db ? db->GetClassID(node.data(ClassNameRole).toString().toStdWString()) : -1;
}

// The switch role of a column of the row; 0 for a column without one.
int SwitchRole(int column)
{
    // 0 can mean "no switch" because the explorer's roles all lie above Qt::UserRole.
    switch (column) {
    case VisibilityColumn: return VisibleRole;
    case LodColumn: return AdaptiveLodRole;
    case SelectabilityColumn: return SelectableRole;
    case HighlightingColumn: return HighlightedRole;
    default: return 0;
    }
}

// The inverse of SwitchRole. Here -1 marks a role without a switch, since 0 is the name column.
int SwitchColumn(int role)
{
    switch (role) {
    case VisibleRole: return VisibilityColumn;
    case AdaptiveLodRole: return LodColumn;
    case SelectableRole: return SelectabilityColumn;
    case HighlightedRole: return HighlightingColumn;
    default: return -1;
    }
}

// Resolves "/3/1" below the node: the child numbered 3, then its child
// numbered 1.
QModelIndex ResolveSubset(const QModelIndex& node, const QString& path)
{
    // Skipping empty parts drops the leading slash: "/3/1" becomes "3" and "1". The 3 is looked up
    // here and "1" goes to the recursive call.
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QModelIndex();
    bool ok = false;
    const qulonglong number = parts.takeFirst().toULongLong(&ok);
    // A part that is not a number makes the whole path unresolvable.
    if (!ok)
        return QModelIndex();
    const QAbstractItemModel* model = node.model();
    for (int r = 0;; ++r) {
        const QModelIndex child = model->index(r, node.column(), node);
        // index() turns invalid past the last row, which ends the loop when no child has the
        // number.
        if (!child.isValid())
            return QModelIndex();
        if (child.data(SubsetIdRole).toULongLong() != number)
            continue;
        return parts.isEmpty() ? child : ResolveSubset(child, parts.join(QLatin1Char('/')));
    }
}

// Collects the item itself, if highlighted, and then its highlighted descendants, parents before
// children. Callers that want just the others have to skip the item.
void collectHighlighted(QStandardItem* item, QList<QStandardItem*>& out)
{
    if (!item)
        return;
    if (item->data(HighlightedRole).toBool())
        out.append(item);
    for (int r = 0; r < item->rowCount(); ++r)
        collectHighlighted(item->child(r, 0), out);
}

// Gives the top-level item of the branch, which is the item itself when it has no parent.
QStandardItem* topAncestor(QStandardItem* item)
{
    while (item && item->parent())
        item = item->parent();
    return item;
}

// Counts the ancestors: a category has depth 0, a feature type 1 and a subset directly below it 2.
int depthOf(const QModelIndex& index)
{
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    return depth;
}

// The nodes by depth; a category stands for its feature types.
QMultiMap<int, QModelIndex> groupByDepth(const QList<QModelIndex>& nodes)
{
    QMultiMap<int, QModelIndex> groups;
    for (const QModelIndex& node : nodes) {
        // The category is replaced by its children, since colours are pushed per class and a
        // category has none of its own.
        if (IsCategoryType(node.data(ItemTypeRole).toInt())) {
            for (int r = 0; r < node.model()->rowCount(node); ++r) {
                const QModelIndex child = node.model()->index(r, NameColumn, node);
                groups.insert(depthOf(child), child);
            }
        } else {
            groups.insert(depthOf(node), node);
        }
    }
    return groups;
}

// Within one depth the most recently grouped node comes first (QMultiMap
// keeps equal keys newest first), so the node given first is pushed last.
QList<QModelIndex> InPushOrder(const QMultiMap<int, QModelIndex>& groups)
{
    // uniqueKeys ascends, so an outer node comes before the subsets nested in it. For a feature
    // type A and two subsets B and C, given in that order, the result is A, C, B.
    QList<QModelIndex> ordered;
    for (const int depth : groups.uniqueKeys())
        ordered += groups.values(depth);
    return ordered;
}

// Empty for anything but a subset; removeHighlighting reads an empty path as "no restriction".
QString PathOf(const QStandardItem* item)
{
    const auto* subset = dynamic_cast<const SubTypeItem*>(item);
    return subset ? subset->vexaExpressionPath() : QString();
}

// Adds or removes the fixed colour of one node: a whole class for a feature
// type, the features that pass the filter for a subset.
void pushMxHighlighting(const std::wstring& className, const std::wstring& filterText, bool add, int itemType,
                        const Color4B& color)
{
    ZYL_LOG_DEBUG(L"Model explorer highlighting: " << (add ? L"add " : L"remove ") << className << L" [" << filterText
                                                   << L"]");
    const std::shared_ptr<Database> db = ActiveDb();
    const std::shared_ptr<api::HighlightingManager> manager = ActiveHighlighting();
    if (!db || !manager)
        return;
    const int classId = db->GetClassID(className);
    if (classId < 0)
        return;
    // The whole class is addressed by its id, so a filter text passed along with a feature type is
    // not used.
    if (itemType == FeatureTypeItemType) {
        if (add)
            manager->addMxHighlighting(static_cast<short>(classId), color);
        else
            manager->removeMxHighlighting(static_cast<short>(classId));
        return;
    }
    // A subset without a filter is passed over and not treated as the whole class.
    if (filterText.empty())
        return;
    std::vector<int64_t> ids;
    std::wstring error;
    // Parsing and reading both run inside VexaCatch. When it reports failure, the ids gathered so
    // far are dropped and the manager is not called.
    const bool ok = VexaCatch(
        [&] {
            VexaPtr<VexaFilter> filter(VexaFilter::Parse(filterText.c_str()));
            vexa::DbHandle connection(db->GetPooledConnection());
            vexa::Database* database = connection;
            if (!database)
                return;
            vexa::Table& table = (*database)[classId];
            // Just the id column is requested, as the manager needs nothing else of a row. The
            // field list is emptied again after the query.
            const int idColumn = table.Def().IndexOfID();
            table.SetDesiredFields(&idColumn, 1);
            table.Query(filter.get(), nullptr, true);
            while (const vexa::Row* row = table.Next())
                ids.push_back(row->ID());
            table.EndQuery();
            table.SetDesiredFields(static_cast<const int*>(nullptr), 0);
        },
        error);
    if (!ok) {
        ZYL_LOG_WARN(L"The subset filter cannot be highlighted: " << filterText << L": " << error);
        return;
    }
    if (add)
        manager->addMxHighlighting(static_cast<short>(classId), ids, color);
    else
        manager->removeMxHighlighting(static_cast<short>(classId), ids);
}

// Unique among the display texts of the parent's children: "Subset" beside
// "Subset" becomes "Subset (2)"; false when the name had to change.
bool makeUniqueChildName(const QModelIndex& parent, const QAbstractItemModel* model, QString& name)
{
    // Compares display texts exactly, case included. If "Roof (2)" is taken, the pattern splits it
    // into "Roof" and 2, and the search goes on with "Roof (3)"; a name without a number starts
    // from 1, so its first candidate ends in "(2)". The caller's string is changed in place.
    QStringList names;
    for (int r = 0; r < model->rowCount(parent); ++r)
        names << model->index(r, NameColumn, parent).data(Qt::DisplayRole).toString();
    if (!names.contains(name))
        return true;
    static const QRegularExpression numbered(QStringLiteral("^(.*)\\s\\((\\d+)\\)$"));
    const QRegularExpressionMatch match = numbered.match(name);
    QString base = name;
    qlonglong number = 1;
    if (match.hasMatch()) {
        base = match.captured(1);
        number = match.captured(2).toLongLong();
    }
    do
        name = QStringLiteral("%1 (%2)").arg(base).arg(++number);
    while (names.contains(name));
    return false;
}

} // namespace

// The columns are set up before the rows are loaded. Without a city the tree stays empty but keeps
// its six columns.
ModelExplorerModel::ModelExplorerModel(const std::shared_ptr<ModelCity>& city, QObject* parent)
    : QStandardItemModel(0, 1, parent)
{
    setColumnCount(ModelExplorerColumnCount);
    setModel(city);
}

// Null without a document, and also when the document's service is another implementation of the
// interface.
std::shared_ptr<ModelExplorerModel> ModelExplorerModel::Of(ZylDocument* document)
{
    return document ? std::dynamic_pointer_cast<ModelExplorerModel>(document->Service<IModelExplorerModel>()) : nullptr;
}

ModelExplorerModel::~ModelExplorerModel()
{
    m_highlighted.clear();
    m_active.clear();
    m_city.reset();
}

void ModelExplorerModel::setModel(const std::shared_ptr<ModelCity>& city)
{
    // A null city is ignored, so the tree keeps showing the one it had.
    if (!city)
        return;
    m_city = city;
    // These indexes belong to the former tree and mean nothing for the one about to be loaded.
    m_highlighted.clear();
    m_active.clear();
    {
        // One open connection for every query of the rebuild on this thread.
        vexa::DbHandle connection(city->Db() ? city->Db()->GetPooledConnection() : nullptr);
        ModelExplorerSerializerDeserializer::load(*this, city);
    }
    // The stored switches go to this model's own view and selection set:
    // while another document (or none) is active, as when a document is
    // being opened and its view is not active yet, they wait for the
    // activation of this model's document.
    ZylDocument* active = ActiveDocument();
    if (active && active->City() == city) {
        m_pushPending = false;
        updateCity();
    } else {
        m_pushPending = true;
        // The unique connection keeps repeated calls from adding further ones. It stays in place
        // after the push; m_pushPending turns later activations into no-ops.
        if (ZylApplication* app = ZylApplication::Instance())
            connect(app, &ZylApplication::DocumentActivated, this, &ModelExplorerModel::onDocumentActivated,
                    Qt::UniqueConnection);
    }
    emit modelCreationFinished();
}

// Does the push that setModel put off, once, and only when the activated document shows the same
// city. Activating another document leaves the push pending.
void ModelExplorerModel::onDocumentActivated(ZylDocument* document)
{
    const std::shared_ptr<ModelCity> bound = m_city.lock();
    if (!m_pushPending || !document || !bound || document->City() != bound)
        return;
    m_pushPending = false;
    // The flag is cleared first, so an activation that arrives during the push does not start a
    // second one.
    updateCity();
}

// Writes the whole tree, and does nothing after the city is gone.
void ModelExplorerModel::save()
{
    if (const std::shared_ptr<ModelCity> model = m_city.lock())
        ModelExplorerSerializerDeserializer::save(*this, model);
}

// Tells whether the row has visibility and level of detail switches of its own: a layer category
// does, and so does a feature type outside one. Any column of the row may be passed, since the
// node is looked up.
bool ModelExplorerModel::rowHasSwitches(const QModelIndex& index) const
{
    const QModelIndex node = index.sibling(index.row(), NameColumn);
    const int type = node.data(ItemTypeRole).toInt();
    const bool layer = node.data(LayerControlledRole).toBool();
    return (layer && type == CategoryItemType) || (!layer && type == FeatureTypeItemType);
}

// Computes check states and tool tips of the switch columns; all other requests go to the standard
// model. A check state is read from the node's role and not from the cell, so a category's cell
// shows the same value that the node answers.
QVariant ModelExplorerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() == NameColumn || (role != Qt::ToolTipRole && role != Qt::CheckStateRole))
        return QStandardItemModel::data(index, role);
    const QModelIndex node = index.sibling(index.row(), NameColumn);
    const int type = node.data(ItemTypeRole).toInt();
    if (role == Qt::CheckStateRole) {
        const int switchRole = SwitchRole(index.column());
        // Cells without a check box, such as the plain ones of a category, keep their stored
        // state, so no box appears in them.
        if (!switchRole || !(flags(index) & Qt::ItemIsUserCheckable))
            return QStandardItemModel::data(index, role);
        return data(node, switchRole).toBool() ? Qt::Checked : Qt::Unchecked;
    }
    // Asks this method again for the check state, so the tip describes the state that is shown.
    const bool checked = data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
    switch (index.column()) {
    case VisibilityColumn:
        return rowHasSwitches(index) ? QVariant(checked ? tr("Layer Visible") : tr("Layer Hidden")) : QVariant();
    case LodColumn:
        return rowHasSwitches(index) ? QVariant(checked ? tr("Adaptive LOD") : tr("Maximum LOD")) : QVariant();
    case SelectabilityColumn:
        if (type != FeatureTypeItemType)
            return QVariant();
        return checked ? tr("Selection Open for Layer") : tr("Selection Locked for Layer");
    case HighlightingColumn:
        if (type == CategoryItemType)
            return QVariant();
        // This tip names what a click would do, while the tips of the other switches name the
        // present state.
        return checked ? tr("Clear Highlighting") : tr("Activate Highlighting");
    case SubsetColumn: return type == CategoryItemType ? QVariant() : QVariant(tr("Create Subset"));
    default: return QStandardItemModel::data(index, role);
    }
}

// Two paths lead to a switch. A check state set on a switch cell is stored on the node and pushed;
// a switch role set on the name column is passed to the cell, so that it takes the same path. In
// both cases the tree is saved at the end.
bool ModelExplorerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (m_city.expired() || !index.isValid())
        return false;
    const QModelIndex node = index.sibling(index.row(), NameColumn);
    if (index.column() == NameColumn && role == Qt::EditRole && node.data(ItemTypeRole).toInt() == SubTypeItemType)
        return renameSubset(index, value, role);
    if (index.column() != NameColumn) {
        // Other roles on a switch cell are plain item data: no push and no save.
        if (role != Qt::CheckStateRole)
            return QStandardItemModel::setData(index, value, role);
        const bool on = value.toInt() == Qt::Checked;
        switch (index.column()) {
        case VisibilityColumn:
            // The value has to be on the node before the push, because the change methods read it
            // back from there. The base class is called so as not to enter this method again.
            QStandardItemModel::setData(node, on, VisibleRole);
            changeVisibility({node});
            break;
        case LodColumn:
            QStandardItemModel::setData(node, on, AdaptiveLodRole);
            changeLOD({node});
            break;
        case SelectabilityColumn:
            QStandardItemModel::setData(node, on, SelectableRole);
            changeSelectability({node});
            break;
        case HighlightingColumn:
            QStandardItemModel::setData(node, on, HighlightedRole);
            // The role is already set here, so doHighlighting leaves the role and the cell alone
            // and just lists and pushes the node.
            if (on)
                doHighlighting({node});
            else
                removeHighlighting({node});
            break;
        default: break;
        }
    } else if (const int column = SwitchColumn(role); column >= 0) {
        const QModelIndex cell = index.sibling(index.row(), column);
        const bool on = value.toBool();
        if (flags(cell) & Qt::ItemIsUserCheckable) {
            const int wanted = on ? Qt::Checked : Qt::Unchecked;
            // Comparing first avoids pushing a value that the node already has.
            if (data(cell, Qt::CheckStateRole).toInt() != wanted)
                setData(cell, wanted, Qt::CheckStateRole);
        } else if (node.data(ItemTypeRole).toInt() == CategoryItemType) {
            // A category without a switch of its own switches its classes.
            for (int r = 0; r < rowCount(node); ++r)
                setData(this->index(r, NameColumn, node), value, role);
        }
    }
    // The value is also stored where the caller set it. For a role that a category derives from
    // its children, this copy does not affect the answer.
    const bool stored = QStandardItemModel::setData(index, value, role);
    save();
    return stored;
}

// Writes through the base class, since setData would lead straight back here. False means that the
// subset keeps its old name, after an empty entry or a cancelled question.
bool ModelExplorerModel::renameSubset(const QModelIndex& index, const QVariant& value, int role)
{
    QString name = value.toString();
    if (name.isEmpty()) {
        zyl::DialogRunner::Warning(QApplication::activeWindow(), tr("Rename Subset"), tr("Subset name can't be empty."),
                                   QMessageBox::Ok);
        return false;
    }
    // An unchanged name skips the check, because it would clash with the subset itself. Otherwise
    // name is altered in place: "Roof" beside another "Roof" becomes "Roof (2)", which the user
    // has to accept.
    if (name != index.data(Qt::DisplayRole).toString() && !makeUniqueChildName(index.parent(), this, name)) {
        const int answer = zyl::DialogRunner::Information(
            QApplication::activeWindow(), tr("Rename Subset"),
            tr("Do you want to rename \"%1\" to \"%2\"?<br>                      There is already a subset with the "
               "same name.")
                .arg(value.toString(), name),
            QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return false;
        QStandardItemModel::setData(index, name, role);
        save();
        return true;
    }
    const bool stored = QStandardItemModel::setData(index, value, role);
    save();
    return stored;
}

// Describes what a data table should show for the node: a category has just a display name, a
// feature type adds its class, and a subset adds its filter as well.
ModelExplorerModel::TableContent ModelExplorerModel::dataTableContent(const QModelIndex& node) const
{
    TableContent content;
    const auto* item = dynamic_cast<const AModelExplorerItem*>(itemFromIndex(node));
    const auto* subset = dynamic_cast<const SubTypeItem*>(item);
    if (item && item->type() != CategoryItemType)
        content.className = item->data(ClassNameRole).toString();
    if (subset)
        content.filter = subset->vexaExpressionPath();
    content.displayName = node.data(Qt::DisplayRole).toString();
    return content;
}

// Finds the database id of the layer that the node switches, or -1 when another level holds the
// switch, there is no database or no record matches. A layer category is found by the name prefix
// "Ground", a feature type by its class name; the first matching record counts.
int64_t ModelExplorerModel::getLayerID(const QModelIndex& node) const
{
    const int type = node.data(ItemTypeRole).toInt();
    const bool layer = node.data(LayerControlledRole).toBool();
    if ((type == FeatureTypeItemType && layer) || (type == CategoryItemType && !layer))
        return -1;
    const std::shared_ptr<Database> db = ActiveDb();
    if (!db)
        return -1;
    Layer records(db);
    const std::wstring className = node.data(ClassNameRole).toString().toStdWString();
    VexaPtr<VexaFilter> filter(type == CategoryItemType ? Layer::CreateFilterByNamePrefix(L"Ground")
                                                        : Layer::CreateFilterByClassNames(
                                                              className.c_str(), VexaComparisonOperations_EqualTo));
    int64_t id = -1;
    records.querySequential(filter.get(), nullptr, true);
    if (records.readNext())
        id = records.getID();
    // Ends the query on both outcomes, as at most one record is read.
    records.endQuery();
    return id;
}

// Shows or hides layers and keeps the selection in step: a class can be selected when it is
// visible and its SelectableRole is on. Hiding a selectable class pushes false; showing it again
// pushes true, because the role itself has not been changed.
void ModelExplorerModel::changeVisibility(const QList<QModelIndex>& nodes)
{
    GrafoGraphicsContext* gc = ActiveGC();
    if (!gc)
        return;
    const std::shared_ptr<Database> db = ActiveDb();
    const std::shared_ptr<SelectionSet> selection = ActiveSelectionSet();
    const auto pushSelectable = [&](const QModelIndex& featureType, bool visible) {
        const int classId = ClassIdOf(db, featureType);
        if (classId < 0 || !selection)
            return;
        selection->setSelectableClassID(static_cast<short>(classId),
                                        visible && data(featureType, SelectableRole).toBool());
    };
    for (const QModelIndex& node : nodes) {
        if (!rowHasSwitches(node))
            continue;
        const bool visible = data(node, VisibleRole).toBool();
        const int64_t layer = getLayerID(node);
        // Without a layer nothing has been hidden or shown, so selectability is not touched
        // either.
        if (layer == -1)
            continue;
        gc->setLayerVisible(layer, visible);
        if (node.data(ItemTypeRole).toInt() == CategoryItemType) {
            // A layer category switches one layer for all its classes, so selectability is updated
            // for each child.
            for (int r = 0; r < rowCount(node); ++r)
                pushSelectable(index(r, NameColumn, node), visible);
        } else {
            pushSelectable(node, visible);
        }
    }
}

// Pushes the stored role for each node whose class is known to the database; a node without one is
// skipped.
void ModelExplorerModel::changeSelectability(const QList<QModelIndex>& nodes)
{
    const std::shared_ptr<SelectionSet> selection = ActiveSelectionSet();
    if (!selection)
        return;
    const std::shared_ptr<Database> db = ActiveDb();
    for (const QModelIndex& node : nodes) {
        const int classId = ClassIdOf(db, node);
        if (classId >= 0)
            selection->setSelectableClassID(static_cast<short>(classId), data(node, SelectableRole).toBool());
    }
}

// True stands for the adaptive level of detail. getLayerID filters out the nodes that have no
// layer of their own.
void ModelExplorerModel::changeLOD(const QList<QModelIndex>& nodes)
{
    GrafoGraphicsContext* gc = ActiveGC();
    if (!gc)
        return;
    for (const QModelIndex& node : nodes) {
        const int64_t layer = getLayerID(node);
        if (layer != -1)
            gc->setLayerLODEnabled(layer, data(node, AdaptiveLodRole).toBool());
    }
}

// Pushes visibility and level of detail of all layers, values that are on included, whereas
// updateCity pushes just those that are off. The tree itself is not changed.
void ModelExplorerModel::resyncVisualizationSettings() const
{
    GrafoGraphicsContext* gc = ActiveGC();
    if (!gc)
        return;
    const auto push = [&](const QModelIndex& node) {
        const int64_t layer = getLayerID(node);
        if (layer < 0)
            return;
        gc->setLayerVisible(layer, data(node, VisibleRole).toBool());
        gc->setLayerLODEnabled(layer, data(node, AdaptiveLodRole).toBool());
    };
    for (int r = 0;; ++r) {
        const QModelIndex top = index(r, NameColumn);
        if (!top.isValid())
            break;
        // One layer covers the whole category, so its feature types are not visited.
        if (top.data(ItemTypeRole).toInt() == CategoryItemType && top.data(LayerControlledRole).toBool()) {
            push(top);
            continue;
        }
        for (int c = 0;; ++c) {
            const QModelIndex child = index(c, NameColumn, top);
            if (!child.isValid())
                break;
            push(child);
        }
    }
}

// Applies a loaded tree to the view and the selection set by pushing the switches that are off; a
// tree with everything on causes no call. Visibility and level of detail are taken from the
// category or from the feature type, depending on which of them holds the switch, selectability
// from the feature types.
void ModelExplorerModel::updateCity()
{
    for (int r = 0; r < rowCount(); ++r) {
        const QModelIndex category = index(r, NameColumn);
        if (category.data(LayerControlledRole).toBool()) {
            if (!data(category, VisibleRole).toBool())
                changeVisibility({category});
            if (!data(category, AdaptiveLodRole).toBool())
                changeLOD({category});
        }
        for (int c = 0; c < rowCount(category); ++c) {
            const QModelIndex featureType = index(c, NameColumn, category);
            if (!featureType.data(LayerControlledRole).toBool()) {
                if (!data(featureType, VisibleRole).toBool())
                    changeVisibility({featureType});
                if (!data(featureType, AdaptiveLodRole).toBool())
                    changeLOD({featureType});
            }
            if (!data(featureType, SelectableRole).toBool())
                changeSelectability({featureType});
        }
    }
}

namespace {

// Gathers the class names of feature types whose selectability equals the wanted value. The type
// test is bit-wise, and a subset does not pass it: 1006 & 1001 gives 1000, not 1001.
void WalkSelectable(const QStandardItem* item, bool wanted, QStringList& names)
{
    if (!item)
        return;
    if (IsFeatureType(item->type()) && item->data(SelectableRole).toBool() == wanted)
        names << item->data(ClassNameRole).toString();
    // The first child decides: when it is a subset, the item is a feature type and there are no
    // further classes below.
    if (item->rowCount() > 0 && item->child(0, 0) && item->child(0, 0)->type() != SubTypeItemType)
        for (int r = 0; r < item->rowCount(); ++r)
            WalkSelectable(item->child(r, 0), wanted, names);
}

} // namespace

// Appends to the list without clearing it, as does getUnselectableFeatures.
void ModelExplorerModel::getSelectableFeatures(QStringList& names) const
{
    for (int r = 0; r < rowCount(); ++r)
        WalkSelectable(item(r, NameColumn), true, names);
}

void ModelExplorerModel::getUnselectableFeatures(QStringList& names) const
{
    for (int r = 0; r < rowCount(); ++r)
        WalkSelectable(item(r, NameColumn), false, names);
}

// An unknown class gives an invalid index, whose data is empty, so the link is then an empty
// string.
QString ModelExplorerModel::classLink(const QString& className) const
{
    return getModelExplorerItemIndex(className, QString()).data(LinkRole).toString();
}

// Looks for the class among the children of the top-level nodes and takes the first match. A
// subset path that cannot be resolved gives an invalid index, not the feature type.
QModelIndex ModelExplorerModel::getModelExplorerItemIndex(const QString& className, const QString& subsetPath) const
{
    if (className.isEmpty())
        return QModelIndex();
    for (int r = 0; r < rowCount(); ++r) {
        const QModelIndex top = index(r, NameColumn);
        for (int c = 0; c < rowCount(top); ++c) {
            const QModelIndex child = index(c, NameColumn, top);
            if (child.data(ClassNameRole).toString() != className)
                continue;
            return subsetPath.isEmpty() ? child : ResolveSubset(child, subsetPath);
        }
    }
    return QModelIndex();
}

void ModelExplorerModel::proposalHasChanged(const QString& name)
{
    emit proposalChanged(name);
}

// Adds one subset per class of the proposal, below the matching feature type. A class that is not
// in the tree is passed over.
void ModelExplorerModel::addProposalItems(const QString& proposalName, const QMap<QString, QString>& classFilters)
{
    for (auto entry = classFilters.constBegin(); entry != classFilters.constEnd(); ++entry) {
        for (int r = 0; r < rowCount(); ++r) {
            QStandardItem* top = item(r, NameColumn);
            for (int c = 0; c < top->rowCount(); ++c) {
                QStandardItem* featureType = top->child(c, NameColumn);
                if (!featureType || featureType->data(ClassNameRole).toString() != entry.key())
                    continue;
                auto* subset = new SubTypeItem(QStringLiteral("\"%1\"").arg(proposalName) + tr(" proposal filter"),
                                               entry.value(), QString());
                // Set by hand because highlighting, selection and the theme check find a subset's
                // class through this role.
                subset->setData(entry.key(), ClassNameRole);
                // The key, not the translated display name, is what removeProposalItems later
                // recognises the subset by.
                subset->setData(ProposalKey(proposalName, QDateTime::currentSecsSinceEpoch()), ProposalKeyRole);
                QList<QStandardItem*> row;
                subset->createRow(row);
                // Inserted as the first row, ahead of the other subsets. The loops run over the
                // levels above, so their row numbers are not disturbed.
                featureType->insertRow(0, row);
            }
        }
    }
}

// Writes to the items directly, because going through setData would save the tree once per node;
// here it is saved once at the end. Indexes of switch cells are skipped, as their items are not
// AModelExplorerItem.
void ModelExplorerModel::setToolTip(const QList<QModelIndex>& nodes, const QString& definition)
{
    if (m_city.expired())
        return;
    for (const QModelIndex& node : nodes)
        if (auto* item = dynamic_cast<AModelExplorerItem*>(itemFromIndex(node)))
            item->setData(definition, ToolTipDefinitionRole);
    save();
}

// Works like setToolTip; classLink reads the value back.
void ModelExplorerModel::setLink(const QList<QModelIndex>& nodes, const QString& definition)
{
    if (m_city.expired())
        return;
    for (const QModelIndex& node : nodes)
        if (auto* item = dynamic_cast<AModelExplorerItem*>(itemFromIndex(node)))
            item->setData(definition, LinkRole);
    save();
}

// A persistent index turns invalid when its row is removed; such entries are dropped here.
void ModelExplorerModel::pruneHighlighted()
{
    m_highlighted.erase(std::remove_if(m_highlighted.begin(), m_highlighted.end(),
                                       [](const QPersistentModelIndex& i) { return !i.isValid(); }),
                        m_highlighted.end());
}

// Returns plain indexes, which hold until the rows change next; they should not be kept beyond
// that.
QList<QModelIndex> ModelExplorerModel::highlightedItems() const
{
    QList<QModelIndex> items;
    for (const QPersistentModelIndex& i : m_highlighted)
        if (i.isValid())
            items.append(i);
    return items;
}

// Clears the manager's colours and pushes those of the listed nodes afresh. With an empty list it
// returns before the clearing.
void ModelExplorerModel::updateHighlighting()
{
    pruneHighlighted();
    if (m_highlighted.isEmpty())
        return;
    if (const std::shared_ptr<api::HighlightingManager> manager = ActiveHighlighting())
        manager->clearMxHighlighting();
    doHighlighting(highlightedItems());
}

// Works in two passes: all nodes are marked and listed first, then their colours are pushed. The
// order matters, since the filter of a subset leaves out nested subsets that are already marked. A
// node that is listed already is still pushed, which setHighlightingColor and updateHighlighting
// rely on.
void ModelExplorerModel::doHighlighting(const QList<QModelIndex>& nodes)
{
    pruneHighlighted();
    for (const QModelIndex& node : nodes) {
        if (m_highlighted.contains(QPersistentModelIndex(node)))
            continue;
        // Callers other than setData may pass nodes that are not marked yet. The base class is
        // used, so that setData does not call back into this method.
        if (!node.data(HighlightedRole).toBool()) {
            QStandardItemModel::setData(node, true, HighlightedRole);
            QStandardItemModel::setData(node.sibling(node.row(), HighlightingColumn), Qt::Checked, Qt::CheckStateRole);
        }
        m_highlighted.append(node);
    }
    for (const QModelIndex& node : InPushOrder(groupByDepth(nodes))) {
        QStandardItem* item = itemFromIndex(node);
        if (!item)
            continue;
        QString filter;
        if (const auto* subset = dynamic_cast<const SubTypeItem*>(item)) {
            filter = subset->vexaExpressionPath();
            // Features of highlighted subsets further in are left out, so that those keep their
            // own colour. For a filter A with nested B and C, exclusion grows from "(B)" to "(B)
            // OR (C)", and the filter becomes "(A) AND NOT ((B) OR (C))".
            QList<QStandardItem*> inner;
            collectHighlighted(item, inner);
            QString exclusion;
            for (QStandardItem* other : inner) {
                if (other == item || other->type() != SubTypeItemType)
                    continue;
                exclusion = exclusion.isEmpty() ? QStringLiteral("(%1)").arg(PathOf(other))
                                                : QStringLiteral("%1 OR (%2)").arg(exclusion, PathOf(other));
            }
            if (!exclusion.isEmpty())
                filter = filter.isEmpty() ? QStringLiteral("NOT (%1)").arg(exclusion)
                                          : QStringLiteral("(%1) AND NOT (%2)").arg(filter, exclusion);
        }
        const QStandardItem* parent = item->parent();
        // groupByDepth replaces a category by its feature types, and these need not be marked
        // themselves. Such a class takes the colour of its highlighted category.
        const bool fromParent =
            !item->data(HighlightedRole).toBool() && parent && parent->data(HighlightedRole).toBool();
        const QColor color = (fromParent ? parent : item)->data(HighlightColorRole).value<QColor>();
        pushMxHighlighting(item->data(ClassNameRole).toString().toStdWString(), filter.toStdWString(), true,
                           item->type(), ColorConversion::QColor2Color4B(color));
        // The swatch is painted in another column than the one holding the colour, so its cell has
        // to be announced separately.
        const QModelIndex swatch = node.sibling(node.row(), HighlightingColumn);
        emit dataChanged(swatch, swatch);
    }
}

// The marks are cleared for all nodes first; otherwise the second pass would find nodes that are
// going too and colour them again. After each removal, the nodes of the same branch that are still
// highlighted are pushed again.
void ModelExplorerModel::removeHighlighting(const QList<QModelIndex>& nodes)
{
    for (const QModelIndex& node : nodes) {
        QStandardItemModel::setData(node, false, HighlightedRole);
        QStandardItemModel::setData(node.sibling(node.row(), HighlightingColumn), Qt::Unchecked, Qt::CheckStateRole);
        m_highlighted.removeAll(QPersistentModelIndex(node));
    }
    for (const QModelIndex& node : InPushOrder(groupByDepth(nodes))) {
        QStandardItem* item = itemFromIndex(node);
        if (!item)
            continue;
        const QString path = PathOf(item);
        // The colour is a mere filler, as pushMxHighlighting does not read it when removing.
        pushMxHighlighting(item->data(ClassNameRole).toString().toStdWString(), path.toStdWString(), false,
                           item->type(), Color4B(0, 0, 0, 0));
        QList<QStandardItem*> highlighted;
        // Starts at the top-level item, so highlighted ancestors, siblings and nested subsets are
        // all found.
        collectHighlighted(topAncestor(item), highlighted);
        for (QStandardItem* other : highlighted) {
            if (other == item)
                continue;
            const QString otherPath = PathOf(other);
            QString filter;
            // Limits the other node to the part that has just lost its colour. If one path is
            // empty, the other one is the overlap; for P and Q it is "(P) AND (Q)".
            if (path.isEmpty())
                filter = otherPath;
            else if (otherPath.isEmpty())
                filter = path;
            else
                filter = QStringLiteral("(%1) AND (%2)").arg(path, otherPath);
            pushMxHighlighting(other->data(ClassNameRole).toString().toStdWString(), filter.toStdWString(), true,
                               other->type(),
                               ColorConversion::QColor2Color4B(other->data(HighlightColorRole).value<QColor>()));
        }
        const QModelIndex swatch = node.sibling(node.row(), HighlightingColumn);
        emit dataChanged(swatch, swatch);
    }
}

// Appends the time, padded with zeros to a fixed number of digits, so that IsProposalKeyOf can
// tell from the length where the name ends.
QString ModelExplorerModel::ProposalKey(const QString& proposalName, qint64 secondsSinceEpoch)
{
    return proposalName + QStringLiteral("%1").arg(secondsSinceEpoch, ProposalKeyTimeDigits, 10, QLatin1Char('0'));
}

// The length is checked along with the prefix, so a key of "Plan 1" is not taken for one of
// "Plan": it is two characters longer. The tail must consist of the digits 0 to 9.
bool ModelExplorerModel::IsProposalKeyOf(const QString& key, const QString& proposalName)
{
    if (key.size() != proposalName.size() + ProposalKeyTimeDigits || !key.startsWith(proposalName, Qt::CaseSensitive))
        return false;
    for (int i = proposalName.size(); i < key.size(); ++i)
        if (key[i] < QLatin1Char('0') || key[i] > QLatin1Char('9'))
            return false;
    return true;
}

// Looks directly below the feature types, where addProposalItems puts its subsets. They are
// gathered first and removed in one call, so the row numbers stay right during the search and the
// user is asked about themes at most once.
void ModelExplorerModel::removeProposalItems(const QString& proposalName)
{
    QList<QModelIndex> subsets;
    for (int r = 0; r < rowCount(); ++r) {
        const QModelIndex category = index(r, NameColumn);
        for (int f = 0; f < rowCount(category); ++f) {
            const QModelIndex featureType = index(f, NameColumn, category);
            if (featureType.data(ItemTypeRole).toInt() != FeatureTypeItemType)
                continue;
            for (int c = 0; c < rowCount(featureType); ++c) {
                const QModelIndex subset = index(c, NameColumn, featureType);
                if (subset.data(ItemTypeRole).toInt() == SubTypeItemType &&
                    IsProposalKeyOf(subset.data(ProposalKeyRole).toString(), proposalName))
                    subsets.append(subset);
            }
        }
    }
    if (!subsets.isEmpty())
        removeSubset(subsets);
}

void ModelExplorerModel::setHighlightingColor(const QList<QModelIndex>& nodes, const QColor& color)
{
    if (m_city.expired())
        return;
    QList<QModelIndex> highlighted;
    for (const QModelIndex& node : nodes) {
        QStandardItem* item = itemFromIndex(node.sibling(node.row(), NameColumn));
        if (!item)
            continue;
        // Set on the item itself, which avoids a save for each node; one save follows at the end.
        item->setData(color, HighlightColorRole);
        // The swatch is drawn in the highlighting cell from the node's colour.
        const QModelIndex swatch = node.sibling(node.row(), HighlightingColumn);
        emit dataChanged(swatch, swatch);
        if (item->data(HighlightedRole).toBool())
            highlighted.append(item->index());
    }
    // Nodes that are highlighted already are pushed again to get the new colour.
    if (!highlighted.isEmpty())
        doHighlighting(highlighted);
    save();
}

// Makes a subset below the parent, which may be given by any cell of its row. On failure created
// is left as it was, so the caller should pass in an invalid index and test it afterwards.
void ModelExplorerModel::newSubset(QModelIndex& created, const QModelIndex& parent, const QString& expression)
{
    if (m_city.expired())
        return;
    const QModelIndex parentNode = parent.sibling(parent.row(), NameColumn);
    auto* parentItem = dynamic_cast<AModelExplorerItem*>(itemFromIndex(parentNode));
    // Subsets narrow the features of one class: only below a feature type
    // or another subset.
    if (!parentItem || !(parentItem->type() == FeatureTypeItemType || parentItem->type() == SubTypeItemType)) {
        ZYL_LOG_WARN(L"A subset can only be made below a feature type or a subset.");
        return;
    }
    QString name = tr("Subset");
    // The result is ignored, because a generated name can change without asking the user.
    makeUniqueChildName(parentNode, this, name);
    // The number has to be unique among the siblings, since subset paths are made of these
    // numbers. With siblings 1 and 4 the new subset gets 5; the first subset gets 1.
    qulonglong largest = 0;
    for (int r = 0;; ++r) {
        const QModelIndex child = index(r, NameColumn, parentNode);
        if (!child.isValid())
            break;
        largest = std::max(largest, child.data(SubsetIdRole).toULongLong());
    }
    auto* subset = new SubTypeItem(name, expression, parentItem->iconPath());
    // Class and colour come from the parent, so a nested subset stays within the same class.
    subset->setData(parentItem->data(ClassNameRole), ClassNameRole);
    subset->setData(parentItem->data(HighlightColorRole), HighlightColorRole);
    subset->setData(largest + 1, SubsetIdRole);
    QList<QStandardItem*> row;
    subset->createRow(row);
    parentItem->appendRow(row);
    save();
    sort(NameColumn, Qt::AscendingOrder);
    // Taken after sorting, because sorting may move the new row and an index read earlier could
    // then name another one.
    created = subset->index();
}

// The first valid active index of this model decides: if no subset can be made there, the result
// is false and the later ones are not tried.
bool ModelExplorerModel::newSubsetUnderActiveItem(const QString& filter)
{
    for (const QModelIndex& active : m_active) {
        if (!active.isValid() || active.model() != this)
            continue;
        QModelIndex created;
        newSubset(created, active, filter);
        return created.isValid();
    }
    return false;
}

void ModelExplorerModel::editSubset(const QModelIndex& subset, const QString& expression)
{
    if (m_city.expired())
        return;
    auto* item = dynamic_cast<SubTypeItem*>(itemFromIndex(subset.sibling(subset.row(), NameColumn)));
    if (!item)
        return;
    // The subset and every highlighted subset nested in it: the paths of
    // all of them hold the edited expression, so all are cleared under the
    // old paths and pushed again under the new ones.
    QList<QStandardItem*> highlightedItems;
    collectHighlighted(item, highlightedItems);
    // Noted before the colours are withdrawn, because removeHighlighting clears the role by which
    // these subsets were found.
    QList<QModelIndex> highlighted;
    for (QStandardItem* h : highlightedItems)
        highlighted.append(h->index());
    if (!highlighted.isEmpty())
        removeHighlighting(highlighted);
    item->setVexaExpression(expression);
    save();
    if (!highlighted.isEmpty())
        doHighlighting(highlighted);
}

// Puts the copy beside the original under a name of its own: the first copy of "Roof" is called
// "Roof - Copy", the next one "Roof - Copy (2)".
void ModelExplorerModel::copySubset(const QModelIndex& subset)
{
    if (m_city.expired())
        return;
    auto* item = dynamic_cast<SubTypeItem*>(itemFromIndex(subset.sibling(subset.row(), NameColumn)));
    if (!item)
        return;
    // parent() is null for a top-level item, whose row hangs below the invisible root.
    QStandardItem* parentItem = item->parent() ? item->parent() : invisibleRootItem();
    SubTypeItem* copy = item->clone();
    QString name = QObject::tr("%1 - Copy").arg(item->text());
    makeUniqueChildName(item->index().parent(), this, name);
    copy->setText(name);
    QList<QStandardItem*> row;
    copy->createRow(row);
    parentItem->appendRow(row);
    save();
}

// Removes subsets in a fixed order: ask about themes that use them, withdraw their colours, then
// delete the rows. Cancelling the question leaves everything as it was. The colours must go before
// the rows, since class and filter are read from the items.
void ModelExplorerModel::removeSubset(const QList<QModelIndex>& subsets)
{
    const std::shared_ptr<ModelCity> city = m_city.lock();
    if (!city)
        return;
    // Only subsets are removed here; the given indexes are kept persistent
    // so that removing one row never makes another given index name a
    // different row.
    QList<QPersistentModelIndex> given;
    for (const QModelIndex& subset : subsets) {
        const QModelIndex node = subset.sibling(subset.row(), NameColumn);
        if (node.isValid() && node.model() == this && node.data(ItemTypeRole).toInt() == SubTypeItemType &&
            !given.contains(QPersistentModelIndex(node)))
            given.append(node);
    }
    if (given.isEmpty())
        return;

    QStringList themeNames;
    ZylApplication* app = ZylApplication::Instance();
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    const std::shared_ptr<Database> db = ActiveDb();
    if (const std::shared_ptr<Themings> themings = view ? view->getThemings() : nullptr) {
        std::vector<std::shared_ptr<ThemingItem>> themes;
        EnumerateIntoPushBackContainer<std::shared_ptr<ThemingItem>, std::vector<std::shared_ptr<ThemingItem>>> sink(
            themes);
        themings->getThemes(sink);
        for (const std::shared_ptr<ThemingItem>& theme : themes) {
            if (!theme || !theme->isSubsetTheme() || !db)
                continue;
            const QString className = QString::fromStdWString(db->GetDBClassName(theme->classID()));
            const QString themePath = QString::fromStdWString(theme->subsetPath());
            for (const QPersistentModelIndex& node : given) {
                if (node.data(ClassNameRole).toString() != className)
                    continue;
                const auto* item = dynamic_cast<const SubTypeItem*>(itemFromIndex(node));
                const QString path = item ? item->subsetPath() : QString();
                // The slash keeps numbers apart: a theme on "/3/1" belongs to the subset "/3", one
                // on "/31" does not.
                if (themePath == path || themePath.startsWith(path + QLatin1Char('/'))) {
                    const QString name = QString::fromStdWString(theme->name());
                    // Two given subsets, one inside the other, can match the same theme; it is
                    // listed once.
                    if (!themeNames.contains(name))
                        themeNames.append(name);
                }
            }
        }
    }
    if (!themeNames.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, tr("Remove Subset(s)"),
                        tr("Themes exist for the subset(s) you are removing. What would you like to remove?"
                           "                     <br><br><i>%1</i>")
                            .arg(themeNames.join(QStringLiteral("<br>"))),
                        QMessageBox::NoButton, app ? app->MainWindow() : nullptr);
        // "All" removes the themes as well, while the other button leaves them in place. Any other
        // way out of the box ends the method before a subset is touched.
        QPushButton* all = box.addButton(tr("All"), QMessageBox::AcceptRole);
        QPushButton* subsetsOnly = box.addButton(tr("Subset(s) Only"), QMessageBox::NoRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(subsetsOnly);
        zyl::DialogRunner::Exec(box);
        QAbstractButton* clicked = box.clickedButton();
        if (clicked == all) {
            ZylDocument* document = ActiveDocument();
            const auto themingModel =
                document ? std::dynamic_pointer_cast<ThemingModel>(document->Service<IThemingModel>()) : nullptr;
            if (themingModel)
                for (const QString& name : themeNames)
                    themingModel->removeThemeByName(name);
        } else if (clicked != subsetsOnly) {
            return;
        }
    }

    // The colours of every highlighted node that goes, the nested ones
    // included (they would otherwise keep their colours and stay listed).
    QList<QModelIndex> highlighted;
    for (const QPersistentModelIndex& node : given) {
        if (!node.isValid())
            continue;
        QList<QStandardItem*> inside;
        collectHighlighted(itemFromIndex(node), inside);
        for (QStandardItem* h : inside)
            if (!highlighted.contains(h->index()))
                highlighted.append(h->index());
    }
    pruneHighlighted();
    // Adds listed nodes that lie inside a given subset. The walk upwards starts at the listed node
    // itself, so a given subset that is listed matches too.
    for (const QPersistentModelIndex& listed : m_highlighted)
        for (const QPersistentModelIndex& node : given)
            for (QModelIndex p = listed; p.isValid(); p = p.parent())
                if (p == node && !highlighted.contains(listed))
                    highlighted.append(listed);
    if (!highlighted.isEmpty())
        removeHighlighting(highlighted);

    // A given subset inside another given one goes with its ancestor.
    for (const QPersistentModelIndex& node : given) {
        // The persistent index has become invalid if an ancestor's removal took the row along.
        if (!node.isValid())
            continue;
        removeRow(node.row(), node.parent());
    }
    pruneHighlighted();
    save();
}

// Replaces the selection by the features of the given nodes, narrowed by the filter if there is
// one. Classes to be taken whole are determined first, then subsets are added for the remaining
// classes. The old selection survives if there is no database or the filter does not parse.
void ModelExplorerModel::select(const QList<QModelIndex>& nodes, const QString& filter)
{
    const std::shared_ptr<SelectionSet> selection = ActiveSelectionSet();
    const std::shared_ptr<Database> db = ActiveDb();
    if (!selection || !db)
        return;
    VexaPtr<VexaFilter> user;
    if (!filter.isEmpty()) {
        std::wstring error;
        const std::wstring text = filter.toStdWString();
        if (!VexaCatch([&] { user = VexaPtr<VexaFilter>(VexaFilter::Parse(text.c_str())); }, error) || !user) {
            // Selecting the whole classes instead would not be what was asked.
            ZYL_LOG_WARN(L"The selection filter does not parse: " << text << L": " << error);
            return;
        }
    }
    const vexa::DatabaseDef& schema = db->Schema();
    const auto classIdOf = [&](const QModelIndex& node) {
        return schema.IndexOf(node.data(ClassNameRole).toString().toStdWString().c_str());
    };
    // A set, because a class can be given both directly and through its category. Classes locked
    // against selection are not added.
    std::set<short> whole;
    const auto addWhole = [&](const QModelIndex& node) {
        const int id = classIdOf(node);
        if (id >= 0 && selection->isSelectableClassID(static_cast<short>(id)))
            whole.insert(static_cast<short>(id));
    };
    for (const QModelIndex& given : nodes) {
        const QModelIndex node = given.sibling(given.row(), NameColumn);
        const int type = node.data(ItemTypeRole).toInt();
        // Subsets wait for the second loop, which needs the finished set of whole classes.
        if (type == SubTypeItemType)
            continue;
        if (IsCategoryType(type)) {
            for (int r = 0; r < rowCount(node); ++r)
                addWhole(index(r, NameColumn, node));
        } else {
            addWhole(node);
        }
    }
    std::map<short, QStringList> subsetPaths;
    for (const QModelIndex& given : nodes) {
        const QModelIndex node = given.sibling(given.row(), NameColumn);
        const auto* subset = dynamic_cast<const SubTypeItem*>(itemFromIndex(node));
        if (!subset)
            continue;
        const int id = classIdOf(node);
        // A class taken whole already contains the features of its subsets.
        if (id < 0 || whole.count(static_cast<short>(id)))
            continue;
        subsetPaths[static_cast<short>(id)].append(subset->vexaExpressionPath());
    }
    // Cleared once the user's filter is known to be valid; from here on features are only added.
    selection->clear(-1);
    for (const short id : whole) {
        if (user)
            selection->combineFilter(SelectionSet::OperationType::Add, user.get(), id);
        else
            selection->addAllFeatures(id);
    }
    // Joins the filters of one class before applying them: paths P and Q with the user's filter U
    // give (P OR Q) AND U, added in a single step.
    for (const auto& [id, paths] : subsetPaths) {
        VexaPtr<VexaFilter> joined;
        for (const QString& path : paths) {
            VexaPtr<VexaFilter> parsed;
            std::wstring error;
            const std::wstring text = path.toStdWString();
            if (!VexaCatch([&] { parsed = VexaPtr<VexaFilter>(VexaFilter::Parse(text.c_str())); }, error) || !parsed) {
                ZYL_LOG_WARN(L"A subset filter does not parse and is left out of the selection: " << text << L": "
                                                                                                  << error);
                continue;
            }
            joined = joined ? VexaPtr<VexaFilter>(
                                  VexaFilter::Combine(joined.get(), VexaBinaryLogicalOperations_Or, parsed.get()))
                            : parsed;
        }
        // None of the paths parsed. The class is skipped, because the user's filter alone would
        // reach beyond the subsets.
        if (!joined)
            continue;
        if (user)
            joined =
                VexaPtr<VexaFilter>(VexaFilter::Combine(joined.get(), VexaBinaryLogicalOperations_And, user.get()));
        selection->combineFilter(SelectionSet::OperationType::Add, joined.get(), id);
    }
}

} // namespace zyl
