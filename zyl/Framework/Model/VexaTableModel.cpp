/*
 * Serves the rows of one database table to Qt views, exports them as text and turns selected rows
 * into a selection, a subset or a delete. initialize, updateModel and sort all lead to query,
 * which rebuilds the scroller from the kept table name, filter and sort column; data then reads
 * rows from it on demand into a cache. Cache, id lookup and scroller all depend on row numbers, so
 * they are dropped whenever the row order may change. Selecting, subsetting and deleting first
 * turn view indexes into feature ids through identityValues and then work with ids, not rows.
 */
#include "VexaTableModel.h"
#include "Utils/DialogRunner.h"

#include "Commands/FeatureEditCommand.h"
#include "CityDatabase.h"
#include "DatabaseObject.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbPool.h"
#include "DocumentItemModels.h"
#include "Enumerators.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "Row.h"
#include "Scroller.h"
#include "Table.h"
#include "TableDef.h"
#include "Utils/SelectionSet.h"
#include "Utils/VexaConversion.h"
#include "VexaCatch.h"
#include "VexaFilter.h"
#include "VexaFilterBuilders.h"
#include "VexaPtr.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "wexception.h"

#include <algorithm>

#include <QFile>
#include <QMessageBox>
#include <QTextStream>

#include <stdexcept>

namespace zyl {

namespace {

// Gives a pointer into the database's own definition, not a copy, so it must not be used once the
// connection has gone back. Null without a database; query takes null as "no such table".
const vexa::TableDef* findTable(vexa::Database* db, const QString& name)
{
    if (!db)
        return nullptr;
    return db->Def()[name.toStdWString().c_str()];
}

// A CSV field: quotes doubled; enclosed in quotes when it holds the
// separator, a blank, a quote or a line break, so that it reads back as
// one field of one record.
QString csvField(QString text)
{
    const bool enclose = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char(' ')) ||
                         text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\r')) ||
                         text.contains(QLatin1Char('\n'));
    // Doubling comes before the outer quotes are added, or those would be doubled too. The text 5"
    // pipe becomes "5"" pipe", while Height stays as it is.
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return enclose ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

// Runs an operation of the data access layer; false with the message when
// it throws (its own exceptions or standard ones).
template <class Op>
bool guarded(Op&& op, std::wstring& message)
{
    // data and sort are called by Qt views, which cannot handle exceptions, so a failure has to
    // come back as a return value.
    try {
        return VexaCatch(std::forward<Op>(op), message);
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what()).toStdWString();
        return false;
    }
}

} // namespace

VexaTableModel::VexaTableModel(QObject* parent) : QAbstractTableModel(parent) {}

VexaTableModel::~VexaTableModel()
{
    // The scroller was built on the connection's database, so it is let go before m_connection is.
    m_scroller.reset();
}

bool VexaTableModel::askDeleteConfirmation()
{
    // A function set in AppServices takes the place of the question box, so no window is needed to
    // answer.
    if (const DeleteConfirmation::Function confirm = AppServices::Get<DeleteConfirmation>())
        return confirm();
    ZylApplication* app = ZylApplication::Instance();
    QWidget* parent = app ? app->MainWindow() : nullptr;
    return zyl::DialogRunner::Question(parent, tr("Delete Selected Features"),
                                       tr("Do you want to delete all selected features?"),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

// Drops what query and data built, the sort and the display name, but keeps m_tableName and
// m_filter. As initialize starts with this, a display name has to be set after it, not before.
void VexaTableModel::clearModel()
{
    m_sortOrder = Qt::AscendingOrder;
    m_sortColumn.clear();
    m_cache.clear();
    m_cacheOrder.clear();
    m_columns.clear();
    // The definition and the scroller both come from the connection's database, so they are
    // dropped before the connection is given back below.
    m_tableDef = nullptr;
    m_displayName.clear();
    m_scroller.reset();
    m_rowOfFeature.clear();
    // A cleared table keeps no model open: the window keeps its table for
    // the next model, and a closed model's file is closed only once its
    // last connection is given back.
    m_connection = nullptr;
}

bool VexaTableModel::initialize(vexa::Database* connection, const QString& table, const QString& filter)
{
    clearModel();
    emit layoutAboutToBeChanged();
    m_tableName = table;
    m_filter = filter;
    m_columns.clear();
    m_connection = connection;
    if (!m_connection) {
        zyl::DialogRunner::Critical(nullptr, tr("Error Creating VEXA connection."),
                                    tr("Error Creating VEXA connection."), QMessageBox::Ok);
        emit layoutChanged();
        return false;
    }
    std::wstring message;
    // Only an exception counts as failure here. For a table name the database does not know, query
    // returns normally with m_tableDef null, and initialize answers true with no columns and no
    // rows.
    if (guarded([this] { query(); }, message)) {
        if (m_tableDef) {
            // m_columns maps view columns to table columns. With the geometry at index 1 of three
            // columns it becomes {0, 2}, so view column 1 shows table column 2. Columns of type -1
            // are left out as well.
            for (int i = 0; i < m_tableDef->ColumnCount(); ++i)
                if (int((*m_tableDef)[i].Type()) != -1 && i != m_tableDef->IndexOfGeom())
                    m_columns.push_back(i);
        }
    } else {
        zyl::DialogRunner::Critical(nullptr, tr("Error Creating VEXA reader."), tr("Error creating VEXA reader."),
                                    QMessageBox::Ok);
        // query may have set the definition before it threw, so it is cleared again to leave a
        // consistently empty model.
        m_tableDef = nullptr;
        m_scroller.reset();
        m_columns.clear();
        emit layoutChanged();
        return false;
    }
    emit layoutChanged();
    return true;
}

bool VexaTableModel::initialize(const QString& provider, const QString& connectionString, const QString& table,
                                const QString& filter)
{
    vexa::Database* db = vexa::DbPool::GetConnection(connectionString.toStdWString().c_str(),
                                                     provider.toStdWString().c_str(), nullptr, true);
    // A null connection is not handled here: the other overload reports it and returns false.
    return initialize(db, table, filter);
}

void VexaTableModel::resetModel()
{
    emit layoutAboutToBeChanged();
    beginResetModel();
    clearModel();
    endResetModel();
    emit layoutChanged();
}

// Runs the same query again, with table, filter and sort unchanged, to pick up changed data. A
// failure is only logged and leaves the model without rows, since rowCount gives 0 without a
// scroller.
void VexaTableModel::updateModel()
{
    emit layoutAboutToBeChanged();
    m_cache.clear();
    m_cacheOrder.clear();
    std::wstring message;
    if (!guarded([this] { query(); }, message)) {
        m_scroller.reset();
        ZYL_LOG_ERROR(L"Failed to query VEXA data: " << message);
    }
    emit layoutChanged();
}

// Builds the scroller anew. The old one and the id lookup go first, so an early return or an
// exception leaves no rows of an earlier query behind.
void VexaTableModel::query()
{
    m_scroller.reset();
    m_rowOfFeature.clear();
    m_tableDef = findTable(m_connection, m_tableName);
    if (!m_tableDef)
        return;
    vexa::Table* table = (*static_cast<vexa::Database*>(m_connection))[m_tableName.toStdWString().c_str()];
    if (!table) {
        m_tableDef = nullptr;
        return;
    }
    VexaPtr<VexaFilter> filter;
    if (!m_filter.isEmpty())
        filter = VexaPtr<VexaFilter>(VexaFilter::Parse(m_filter.toStdWString().c_str()));
    const int idColumn = m_tableDef->IndexOfID();
    // Lifts the field restriction when the function is left, also when Query throws. The table
    // object outlives this call, and data later needs the other columns of its rows.
    struct FieldsReset {
        vexa::Table* table;
        ~FieldsReset() { table->SetDesiredFields(static_cast<const int*>(nullptr), 0); }
    } reset{table};
    table->SetDesiredFields(&idColumn, 1);
    // A null filter means all rows, and a null sort column means that no order is asked for.
    table->Query(filter.get(), m_sortColumn.empty() ? nullptr : m_sortColumn.c_str(),
                 m_sortOrder == Qt::AscendingOrder);
    m_scroller = std::make_shared<vexa::Scroller>(static_cast<vexa::Database*>(m_connection), table);
    // Reached only when nothing above threw or returned early, so failed queries are not counted.
    ++m_queries;
}

QString VexaTableModel::identityColumn() const
{
    if (!m_tableDef || !m_tableDef->HasID())
        return QString();
    return QString::fromWCharArray(m_tableDef->ID().Name());
}

int VexaTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gives 0, as Qt expects of flat models.
    if (parent.isValid() || !m_scroller)
        return 0;
    return int(m_scroller->Count());
}

int VexaTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant VexaTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_scroller || !m_tableDef || index.column() >= int(m_columns.size()))
        return QVariant();
    const vexa::ColumnDef& column = (*m_tableDef)[m_columns[size_t(index.column())]];
    // Answered from the definition alone, before any row is read. identityValues relies on this to
    // test an index's column cheaply.
    if (role == SchemaNameRole)
        return QString::fromWCharArray(column.Name());
    if (role != Qt::DisplayRole)
        return QVariant();
    const int row = index.row();
    // The cache is keyed by row number, not by feature id, which is why updateModel and sort must
    // empty it.
    auto cached = m_cache.constFind(row);
    if (cached == m_cache.constEnd()) {
        QVector<QVariant> values;
        bool found = false;
        std::wstring message;
        const bool read = guarded(
            [&] {
                const vexa::Row* record = m_scroller->At(uint64_t(row));
                if (!record)
                    return;
                found = true;
                values.reserve(int(m_columns.size()));
                // The whole row is converted at once, in the order of m_columns, so its other
                // cells are then served without another read.
                for (int c : m_columns)
                    values.append(vexa2qtTypedVariant(record->Get(c), (*m_tableDef)[c].Type()));
            },
            message);
        // A failed row is not cached, so the next request for it tries again.
        if (!read || !found) {
            ZYL_LOG_ERROR(L"Failed to read VEXA data.");
            return QVariant();
        }
        cached = m_cache.insert(row, values);
        m_cacheOrder.append(row);
        // With the limit of 1000, reading a 1001st row drops the one read first. The new row is
        // last in the order and so stays, but the removal changes the map, hence the second lookup
        // below.
        if (m_cache.size() > CacheLimit)
            m_cache.remove(m_cacheOrder.takeFirst());
        cached = m_cache.constFind(row);
    }
    return cached.value().value(index.column());
}

QVariant VexaTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Vertical headers stay empty: rows carry no numbers.
    if (section < 0 || !m_tableDef || orientation == Qt::Vertical || section >= int(m_columns.size()))
        return QVariant();
    const std::wstring name = (*m_tableDef)[m_columns[size_t(section)]].Name();
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    // The active city's schema information supplies the name shown to the user; without an active
    // city the schema name itself is shown.
    return QString::fromStdWString(db ? db->GetSchemaInfo().displayName(name) : name);
}

void VexaTableModel::sort(int column, Qt::SortOrder order)
{
    // A Qt virtual must not throw: a column out of range does nothing.
    if (column < 0 || column >= int(m_columns.size()) || !m_tableDef)
        return;
    emit layoutAboutToBeChanged();
    // After sorting, row 0 may be another feature, so values cached under the old row numbers
    // would be wrong.
    m_cache.clear();
    m_cacheOrder.clear();
    m_sortOrder = order;
    // Kept as a name because Query takes one, and so that a later updateModel sorts the same way.
    m_sortColumn = (*m_tableDef)[m_columns[size_t(column)]].Name();
    std::wstring message;
    if (!guarded([this] { query(); }, message)) {
        m_scroller.reset();
        ZYL_LOG_ERROR(L"Failed to query VEXA data: " << message);
    }
    emit layoutChanged();
}

// Writes a header line and one line per row, in the order and with the filter of the view. Each
// field is followed by ";", also the last: columns A and B give "A";"B"; as the header. Cells come
// through data, so a long export pushes earlier rows out of the cache.
void VexaTableModel::exportToCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        ZYL_LOG_WARN(L"Can't export to csv file: " << path.toStdWString());
        return;
    }
    QTextStream stream(&file);
    const int columns = columnCount();
    for (int c = 0; c < columns; ++c) {
        QString header = headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        header.replace(QLatin1String("\""), QLatin1String("\"\""));
        stream << '"' << header << "\";";
    }
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r) {
        // The break comes before each record, so the file does not end with one.
        stream << '\n';
        for (int c = 0; c < columns; ++c) {
            const QModelIndex idx = index(r, c);
            if (!idx.isValid())
                break;
            stream << csvField(data(idx, Qt::DisplayRole).toString()) << ';';
        }
    }
    stream.flush();
    file.flush();
    file.close();
}

// Keeps the order of the indexes and does not remove repeated ids. Indexes of another model, of
// other columns or with a value that is no number are skipped, so a selection without identity
// cells gives an empty list.
std::vector<int64_t> VexaTableModel::identityValues(const QModelIndexList& indexes) const
{
    std::vector<int64_t> ids;
    const QString identity = QString::fromWCharArray(DatabaseObject::_ID());
    for (const QModelIndex& idx : indexes) {
        if (idx.model() != this || data(idx, SchemaNameRole).toString() != identity)
            continue;
        bool ok = false;
        const qlonglong id = data(idx, Qt::DisplayRole).toLongLong(&ok);
        if (ok)
            ids.push_back(id);
    }
    return ids;
}

// Looks the name up in the active city, not through m_connection. Callers treat a negative result
// as "no feature class".
int VexaTableModel::classId() const
{
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    return db ? db->GetClassID(m_tableName.toStdWString()) : -1;
}

std::vector<int> VexaTableModel::rowsOfFeatures(const std::vector<int64_t>& ids) const
{
    std::vector<int> rows;
    if (!m_scroller || ids.empty())
        return rows;
    // Filled once per query, so that repeated lookups need not walk all shown ids again. query and
    // clearModel empty it.
    if (m_rowOfFeature.empty()) {
        const std::vector<int64_t>& shown = m_scroller->IDs();
        m_rowOfFeature.reserve(shown.size());
        for (size_t row = 0; row < shown.size(); ++row)
            m_rowOfFeature.emplace(shown[row], int(row));
    }
    for (const int64_t id : ids) {
        const auto found = m_rowOfFeature.find(id);
        if (found != m_rowOfFeature.end())
            rows.push_back(found->second);
    }
    // With shown ids {3, 5, 7}, the request {7, 3, 7} finds rows 2, 0, 2, which become 0, 2.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Replaces by Set rather than adding. Nothing happens without a document, a selection set or a
// class that can be selected.
void VexaTableModel::selectFeatures(const QModelIndexList& indexes)
{
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    if (!selection)
        return;
    const int id = classId();
    if (id < 0 || !selection->isSelectableClassID(short(id)))
        return;
    const std::vector<int64_t> ids = identityValues(indexes);
    FeedFromContainer<int64_t, std::vector<int64_t>> feed(ids);
    selection->combineFeatures(api::FeatureSet::Set, short(id), feed);
}

void VexaTableModel::createSubset(const QModelIndexList& indexes)
{
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<IModelExplorerModel> explorer = document ? document->Service<IModelExplorerModel>() : nullptr;
    if (!explorer)
        return;
    const std::vector<int64_t> ids = identityValues(indexes);
    FeedFromContainer<int64_t, std::vector<int64_t>> feed(ids);
    // The subset is defined by its ids, not by the table's filter, so it covers just the chosen
    // rows.
    VexaPtr<VexaFilter> filter(CreateVexaIdInFilter(DatabaseObject::_ID(), feed));
    if (filter)
        explorer->newSubsetUnderActiveItem(QString::fromStdWString(filter->ToString()));
}

void VexaTableModel::deleteSelectedFeatures(const QModelIndexList& indexes)
{
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    if (!document || !document->City() || !m_connection)
        return;
    if (!askDeleteConfirmation())
        return;
    // Resolved before the edit starts, because the delete below addresses the table by class id,
    // not by name.
    const int id = classId();
    if (id < 0) {
        ZYL_LOG_ERROR(L"The table " << m_tableName.toStdWString()
                                    << L" is no feature class of the model: nothing was deleted.");
        return;
    }
    const std::vector<int64_t> ids = identityValues(indexes);
    if (ids.empty())
        return;
    // One edit of the model: Edit > Undo brings the rows back, the tiles
    // over them are made again once and the document hears of it.
    const auto change = [&](FeatureEditCommand::Rows& rows) {
        // The edit works on a connection of its own database, not on m_connection, which belongs
        // to this view.
        vexa::DbHandle connection(rows.Db()->GetPooledConnection());
        vexa::Database* database = connection;
        if (!database)
            throw wexception(L"the model cannot be connected");
        vexa::Table& table = (*database)[short(id)];
        for (const int64_t feature : ids) {
            // Touch has to come before Delete, while the row still exists.
            rows.Touch(short(id), feature);
            // One failed row throws and so ends the loop; the remaining ids are not tried.
            if (!table.Delete(feature))
                throw wexception(L"feature " + std::to_wstring(feature) + L" of " + m_tableName.toStdWString() +
                                 L" could not be deleted");
        }
        return true;
    };
    if (!FeatureEditCommand::Run(document->City(), document, tr("Delete Features"), change)) {
        ZYL_LOG_ERROR(L"The selected rows of " << m_tableName.toStdWString() << L" were not deleted.");
        return;
    }
    // Reached only after a successful edit: the deleted ids are taken out of the selection, which
    // would otherwise still name features that are gone.
    FeedFromContainer<int64_t, std::vector<int64_t>> feed(ids);
    VexaPtr<VexaFilter> filter(CreateVexaIdInFilter(DatabaseObject::_ID(), feed));
    const std::shared_ptr<SelectionSet> selection = document->GetSelectionSet();
    if (selection && filter)
        selection->combineFilter(api::FeatureSet::Remove, filter.get(), short(id));
}

} // namespace zyl
