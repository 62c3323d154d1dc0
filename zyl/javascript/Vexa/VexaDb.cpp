#include "VexaDb.h"

#include "JsVexaRow.h"
#include "ScriptErrors.h"

#include "ClassType.h"
#include "CityDatabase.h"
#include "ColumnDef.h"
#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "DbPool.h"
#include "ErrorLineCollector.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "TileCacheChange.h"

#include "VexaFilter.h"

#include <QScriptEngine>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vlmr {
namespace js {
namespace {

// A filter parsed from script text, released when it goes. An empty text is
// no filter. Parse throws the library's exception for malformed text.
class ParsedFilter {
public:
    explicit ParsedFilter(const QString& text)
    {
        if (!text.isEmpty()) {
            const std::wstring wide = text.toStdWString();
            m_filter = VexaFilter::Parse(wide.c_str());
        }
    }
    ~ParsedFilter()
    {
        if (m_filter)
            m_filter->Release();
    }
    ParsedFilter(const ParsedFilter&) = delete;
    ParsedFilter& operator=(const ParsedFilter&) = delete;
    VexaFilter* get() const { return m_filter; }

private:
    VexaFilter* m_filter = nullptr;
};

// How many of the libraries' messages make the cause of a failed call.
constexpr size_t kCauses = 2;

// "table NAME: what".
QString TableText(const vexa::Table& table, const QString& what)
{
    return QStringLiteral("table %1: %2").arg(QString::fromWCharArray(table.Def().Name()), what);
}

// A query that cannot be run, or a row that cannot be read (the table's
// Failed), is the script's error, with the data access layer's message.
void FailIfTableFailed(const VexaTable& script, const vexa::Table& table, const QString& what)
{
    if (table.Failed())
        script.ThrowError(
            TableText(table, QStringLiteral("%1: %2").arg(what, QString::fromWCharArray(table.LastError()))));
}

// A write the data access layer refused (it said why in its error lines):
// the script error names the table, the write and what the layer said. A
// write that changed nothing without a complaint (no record of that id) is
// no failure.
template <class Write>
auto CheckedWrite(const VexaTable& script, const vexa::Table& table, const QString& what, Write&& work)
    -> decltype(work())
{
    vexa::ErrorLineCollector said;
    const auto result = work();
    QStringList lines;
    for (const std::wstring& line : said.Lines())
        lines << QString::fromStdWString(line);
    if (!lines.isEmpty())
        script.ThrowError(TableText(table, what + QStringLiteral(": ") + lines.join(QStringLiteral("; "))));
    return result;
}

// The tables a script is told of: the model's change journals left out.
QString TableList(const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names)
        if (!name.startsWith(QLatin1String("__")))
            shown << name;
    return shown.join(QStringLiteral(", "));
}

// The record of a row argument of a write; null, with the type error, for
// anything but a row.
const vexa::Row* RowToWrite(const VexaTable& script, VexaRow* writeRow, const QString& name)
{
    if (!writeRow || !writeRow->row()) {
        script.ThrowTypeError(name, {QStringLiteral("(VexaRow, ...): the row of GetWriteRow()")});
        return nullptr;
    }
    return writeRow->row();
}

// The open models, as the core lists them.
class OpenModelList : public zyl::IEnumerate<std::shared_ptr<zyl::api::CoreCityModel>> {
public:
    bool operator()(const std::shared_ptr<zyl::api::CoreCityModel>& model) override
    {
        models.push_back(model);
        return true;
    }
    std::vector<std::shared_ptr<zyl::api::CoreCityModel>> models;
};

// The open model whose feature class table of connection is: the
// connection is the model's database file (the pool names a connection by
// what it was opened with, then "|" and its provider and settings). Null for
// any other data source and for the model's bookkeeping tables, which no
// tile shows.
std::shared_ptr<zyl::Database> ModelOfTable(const vexa::Table& table, const vexa::Database* connection)
{
    zyl::api::CoreApplication* core = zyl::api::CoreApplication::Instance();
    if (!core || !connection)
        return nullptr;
    const std::wstring opened = connection->ConnId();
    const std::wstring key = zyl::api::CoreApplication::ModelKey(opened.substr(0, opened.find(L'|')));
    OpenModelList open;
    core->getOpenCityModels(open);
    for (const std::shared_ptr<zyl::api::CoreCityModel>& model : open.models) {
        const std::shared_ptr<zyl::Database> db = model ? model->Db() : nullptr;
        if (!db || zyl::api::CoreApplication::ModelKey(db->Path()) != key)
            continue;
        return zyl::IsFeatureClassType(db->GetClassType(table.Def().Name())) ? db : nullptr;
    }
    return nullptr;
}

bool RowsChanged(bool written)
{
    return written;
}

bool RowsChanged(int count)
{
    return count > 0;
}

// A write of the script's into a feature class of model (null: a table of
// any other data source) makes the change of the model's tile cache first
// (zyl::TileCacheChange): the cache's stamp goes before the rows are written
// and stays away when they changed (or the write failed on the way), until
// the script's regeneration (app.InvalidateTileCache) marks the cache
// complete again.
template <class Write>
auto WriteRows(const std::weak_ptr<zyl::Database>& model, Write&& work) -> decltype(work())
{
    const std::shared_ptr<zyl::Database> db = model.lock();
    std::unique_ptr<zyl::TileCacheChange> tiles;
    if (db)
        tiles = std::make_unique<zyl::TileCacheChange>(db);
    try {
        const auto result = work();
        if (tiles && RowsChanged(result))
            tiles->rowsWritten();
        return result;
    } catch (...) {
        if (tiles)
            tiles->rowsWritten();
        throw;
    }
}

} // namespace

// Vexa ----------------------------------------------------------------------

VexaDatabase* Vexa::OpenDb(QString uri)
{
    QScriptContext* context = QScriptable::context();
    ClearLastError(QScriptable::engine());
    return GuardScriptCall(context, static_cast<VexaDatabase*>(nullptr), [&]() -> VexaDatabase* {
        const std::wstring wide = uri.toStdWString();
        vexa::Database* db = RunOrFailCall(
            QScriptable::engine(), Failing::ByResult,
            QStringLiteral("vexa.OpenDb: no data source can be opened at %1").arg(uri),
            [&] { return vexa::DbPool::GetConnection(wide.c_str()); }, kCauses);
        return db ? new VexaDatabase(QScriptable::engine(), db) : nullptr;
    });
}

// VexaDatabase --------------------------------------------------------------

VexaDatabase::VexaDatabase(QScriptEngine* engine, vexa::Database* connection)
    : m_scriptEngine(engine)
    , m_connection(std::make_shared<vexa::DbHandle>(connection))
{
    if (connection) {
        const vexa::DatabaseDef& def = connection->Def();
        for (int i = 0; i < def.Count(); ++i)
            m_tableNames << QString::fromWCharArray(def[i].Name());
    }
}

VexaDatabase::~VexaDatabase() = default;

vexa::Database* VexaDatabase::connection() const
{
    return *m_connection;
}

QString VexaDatabase::GetProviderName() const
{
    return connection() ? QString::fromWCharArray(connection()->ProviderName()) : QString();
}

QString VexaDatabase::GetConnectionString() const
{
    return connection() ? QString::fromWCharArray(connection()->ConnectionString()) : QString();
}

QString VexaDatabase::TableName(int tableIndex)
{
    if (!connection() || tableIndex < 0 || tableIndex >= connection()->Def().Count())
        return QString();
    return QString::fromWCharArray(connection()->Def()[tableIndex].Name());
}

int VexaDatabase::TableIndex(QString tableName)
{
    if (!connection())
        return -1;
    const std::wstring wide = tableName.toStdWString();
    return connection()->Def().IndexOf(wide.c_str());
}

VexaTable* VexaDatabase::Table(QString tableName)
{
    int index = TableIndex(tableName);
    if (index < 0) {
        bool ok = false;
        const int number = tableName.toInt(&ok, 10);
        if (ok)
            return Table(number);
        QScriptEngine* e = m_scriptEngine ? m_scriptEngine : engine();
        FailCall(e, Failing::ByResult,
                 QStringLiteral("%1 has no table \"%2\" (its tables: %3)")
                     .arg(GetConnectionString(), tableName, TableList(m_tableNames)));
        return nullptr;
    }
    return Table(index);
}

VexaTable* VexaDatabase::Table(int tableIndex)
{
    QScriptEngine* e = m_scriptEngine ? m_scriptEngine : engine();
    ClearLastError(e);
    vexa::Database* db = connection();
    if (!db || tableIndex < 0 || tableIndex >= db->Def().Count() || tableIndex >= db->Count()) {
        FailCall(e, Failing::ByResult,
                 QStringLiteral("%1 has no table %2 (its tables: %3)")
                     .arg(GetConnectionString(), QString::number(tableIndex), TableList(m_tableNames)));
        return nullptr;
    }
    return new VexaTable(e, &(*db)[tableIndex], m_connection);
}

// VexaTable -----------------------------------------------------------------

VexaTable::VexaTable(QScriptEngine* engine, vexa::Table* table)
    : VexaTable(engine, table, std::shared_ptr<vexa::DbHandle>())
{
}

VexaTable::VexaTable(QScriptEngine* engine, vexa::Table* table, std::shared_ptr<vexa::DbHandle> connection)
    : m_table(table)
    , m_connection(std::move(connection))
    , m_writeStorage(new vexa::Row(&table->Def()))
{
    const vexa::TableDef& def = table->Def();
    for (int i = 0; i < def.ColumnCount(); ++i)
        m_columnNames << QString::fromWCharArray(def[i].Name());
    m_readRow = new VexaRow(engine, &table->At());
    m_writeRow = new VexaRow(engine, m_writeStorage.get());
    m_model = ModelOfTable(*table, m_connection ? static_cast<vexa::Database*>(*m_connection) : nullptr);
}

VexaTable::~VexaTable()
{
    delete m_readRow;
    delete m_writeRow;
    m_columnNames.clear();
    m_writeStorage.reset();
    // m_connection goes last: the table belongs to that connection.
}

QString VexaTable::GetName() const
{
    return QString::fromWCharArray(m_table->Def().Name());
}

QString VexaTable::ColumnName(int columnIndex)
{
    if (columnIndex < 0 || columnIndex >= m_table->Def().ColumnCount())
        return QString();
    return QString::fromWCharArray(m_table->Def()[columnIndex].Name());
}

int VexaTable::ColumnIndex(QString columnName)
{
    const std::wstring wide = columnName.toStdWString();
    return m_table->Def().IndexOf(wide.c_str());
}

void VexaTable::StartQuery(QString filter, QString orderByCol, bool ascending)
{
    GuardScriptCall(currentContext(), [&]() {
        ParsedFilter parsed(filter);
        const std::wstring order = orderByCol.toStdWString();
        m_table->Query(parsed.get(), orderByCol.isEmpty() ? nullptr : order.c_str(), ascending);
        FailIfTableFailed(*this, *m_table, QStringLiteral("the query cannot be run"));
    });
}

void VexaTable::StartSpatialQuery(BBox2d* bbox, QString filter)
{
    GuardScriptCall(currentContext(), [&]() {
        ParsedFilter parsed(filter);
        if (bbox) {
            const auto& b = bbox->value();
            if (b.max[0] >= b.min[0] && b.max[1] >= b.min[1]) {
                const double box[4] = {b.min[0], b.min[1], b.max[0], b.max[1]};
                m_table->Query(box, parsed.get());
                FailIfTableFailed(*this, *m_table, QStringLiteral("the query cannot be run"));
                return;
            }
        }
        m_table->Query(parsed.get(), nullptr, true);
        FailIfTableFailed(*this, *m_table, QStringLiteral("the query cannot be run"));
    });
}

void VexaTable::StartRangeQuery(Int64 startFeatID, Int64 endFeatID)
{
    GuardScriptCall(currentContext(), [&]() {
        m_table->QueryRange(startFeatID.value, endFeatID.value);
        FailIfTableFailed(*this, *m_table, QStringLiteral("the query cannot be run"));
    });
}

VexaRow* VexaTable::Next()
{
    return GuardScriptCall(currentContext(), static_cast<VexaRow*>(nullptr), [&]() -> VexaRow* {
        const vexa::Row* row = m_table->Next();
        if (!row)
            FailIfTableFailed(*this, *m_table, QStringLiteral("a row cannot be read"));
        return row && row == m_readRow->row() ? m_readRow : nullptr;
    });
}

void VexaTable::EndQuery()
{
    GuardScriptCall(currentContext(), [&]() { m_table->EndQuery(); });
}

VexaRow* VexaTable::QueryFeature(Int64 featID)
{
    return GuardScriptCall(currentContext(), static_cast<VexaRow*>(nullptr), [&]() -> VexaRow* {
        const vexa::Row* row = m_table->Query(featID.value);
        if (!row)
            FailIfTableFailed(*this, *m_table, QStringLiteral("the row cannot be read"));
        return row && row == m_readRow->row() ? m_readRow : nullptr;
    });
}

VexaRow* VexaTable::GetWriteRow()
{
    return m_writeRow;
}

void VexaTable::BeginWriteBatch()
{
    GuardScriptCall(currentContext(), [&]() { m_table->BeginWrite(); });
}

void VexaTable::CommitWriteBatch()
{
    GuardScriptCall(currentContext(), [&]() { m_table->CommitWrite(); });
}

bool VexaTable::DeleteFeature(Int64 featID)
{
    return GuardScriptCall(currentContext(), false, [&]() {
        return CheckedWrite(*this, *m_table, QStringLiteral("the row %1 was not deleted").arg(featID.value),
                            [&] { return WriteRows(m_model, [&] { return m_table->Delete(featID.value); }); });
    });
}

Int64 VexaTable::Delete(QString filter)
{
    return GuardScriptCall(currentContext(), Int64(0), [&]() {
        ParsedFilter parsed(filter);
        const int count =
            CheckedWrite(*this, *m_table, QStringLiteral("the rows of \"%1\" were not deleted").arg(filter),
                         [&] { return WriteRows(m_model, [&] { return m_table->Delete(parsed.get()); }); });
        return Int64(count < 0 ? 0 : count);
    });
}

bool VexaTable::UpdateFeature(VexaRow* writeRow, Int64 featID)
{
    const vexa::Row* row = RowToWrite(*this, writeRow, QStringLiteral("UpdateFeature"));
    if (!row)
        return false;
    return GuardScriptCall(currentContext(), false, [&]() {
        return CheckedWrite(*this, *m_table, QStringLiteral("the row %1 was not updated").arg(featID.value),
                            [&] { return WriteRows(m_model, [&] { return m_table->Update(*row, featID.value); }); });
    });
}

Int64 VexaTable::Update(VexaRow* writeRow, QString filter)
{
    const vexa::Row* row = RowToWrite(*this, writeRow, QStringLiteral("Update"));
    if (!row)
        return Int64(0);
    return GuardScriptCall(currentContext(), Int64(0), [&]() {
        ParsedFilter parsed(filter);
        const int count =
            CheckedWrite(*this, *m_table, QStringLiteral("the rows of \"%1\" were not updated").arg(filter),
                         [&] { return WriteRows(m_model, [&] { return m_table->Update(*row, parsed.get()); }); });
        return Int64(count < 0 ? 0 : count);
    });
}

Int64 VexaTable::Insert(VexaRow* writeRow)
{
    const vexa::Row* row = RowToWrite(*this, writeRow, QStringLiteral("Insert"));
    if (!row)
        return Int64(-1);
    return GuardScriptCall(currentContext(), Int64(-1), [&]() {
        int64_t id = -1;
        const bool inserted = RunOrFailCall(
            engine(), Failing::ByError, [&] { return TableText(*m_table, QStringLiteral("the row was not inserted")); },
            [&] { return WriteRows(m_model, [&] { return m_table->Insert(*row, &id, false); }); }, kCauses);
        return Int64(inserted ? id : -1);
    });
}

bool VexaTable::QueryIsEmpty(QString filter)
{
    return GuardScriptCall(currentContext(), false, [&]() {
        ParsedFilter parsed(filter);
        // The query runs (and clears an earlier failure) whatever it finds:
        // a filter it cannot run is the script's error, not "not empty".
        const bool empty = m_table->IsEmpty(parsed.get());
        FailIfTableFailed(*this, *m_table, QStringLiteral("the query cannot be run"));
        return empty;
    });
}

Int64 VexaTable::QueryRowCount(QString filter)
{
    return GuardScriptCall(currentContext(), Int64(0), [&]() {
        ParsedFilter parsed(filter);
        int64_t count = -1;
        RunOrFailCall(
            engine(), Failing::ByError,
            [&] { return TableText(*m_table, QStringLiteral("the rows cannot be counted")); },
            [&] {
                count = m_table->GetRowCount(parsed.get(), true);
                return count >= 0;
            },
            kCauses);
        return Int64(count);
    });
}

BBox2d* VexaTable::QueryExtent(QString filter)
{
    return GuardScriptCall(currentContext(), static_cast<BBox2d*>(nullptr), [&]() -> BBox2d* {
        ParsedFilter parsed(filter);
        const double inf = std::numeric_limits<double>::infinity();
        double extent[4] = {inf, inf, -inf, -inf};
        // The backend may answer from its index without a query, which
        // leaves an earlier query's failure standing: only a failure this
        // call left is its own.
        const std::wstring earlier = m_table->Failed() ? m_table->LastError() : std::wstring();
        m_table->GetExtent(extent, parsed.get());
        if (m_table->Failed() && m_table->LastError() != earlier) {
            FailIfTableFailed(*this, *m_table, QStringLiteral("the query cannot be run"));
            return nullptr;
        }
        return new BBox2d(
            zyl::BBox<2, double>(zyl::Vec<2, double>(extent[0], extent[1]), zyl::Vec<2, double>(extent[2], extent[3])));
    });
}

} // namespace js
} // namespace vlmr
