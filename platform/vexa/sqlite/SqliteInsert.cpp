#include "SqliteInsert.h"

#include "../VexaPropertyValue.h"
#include "../VexaPropertyValueCollection.h"
#include "SqliteCommon.h"
#include "SqliteRtreePack.h"

#include <cwchar>

namespace vexasqlite {

using vexadata::Cell;
using vexadata::Column;

SqliteInsert::~SqliteInsert() = default;

VexaIFeatureReader* SqliteInsert::Execute()
{
    // The R*Tree entries held back stay so: inserts only add to them.
    sqlite3* db = m_conn->InsertDb();
    Class const& cls = TheClass();
    // Rows of a bulk name the same properties in the same order as the
    // prepared insert: checked by name without a lookup in the class.
    if (!m_prepared || !SameProperties(cls))
        Prepare(cls, ValueProps(cls, m_values));

    size_t const given = m_props.size();
    m_cells.resize(given);
    double box[4] = {0, 0, 0, 0};
    bool hasBox = false;
    for (size_t i = 0; i < given; ++i) {
        VexaValueExpression* value = m_values->PeekItem(static_cast<int>(i))->PeekValue();
        Prop const& p = cls.props[size_t(m_props[i])];
        if (m_props[i] == m_mainGeometry)
            StoreValue(m_cells[i], m_kinds[i], value, p, box, &hasBox);
        else
            StoreValue(m_cells[i], m_kinds[i], value, p, nullptr, nullptr);
    }

    // A null rowid is left out of the statement: SQLite picks the same new
    // rowid, and the statement has no check for a rowid in use, which would
    // give every row a statement journal of its own.
    int const omitted = m_rowidValue >= 0 && m_cells[size_t(m_rowidValue)].IsNull() ? m_rowidValue : -1;
    if (!m_insert || omitted != m_omitted)
        PrepareInsert(db, cls, omitted);

    bool const own = !m_conn->InTransaction();
    if (own)
        Exec(db, "BEGIN IMMEDIATE");
    int64_t rowid = 0;
    try {
        // Reset leaves every parameter null: only the others are bound.
        m_insert.Reset();
        int parameter = 0;
        for (size_t i = 0; i < given; ++i) {
            if (static_cast<int>(i) == omitted)
                continue;
            ++parameter;
            if (!m_cells[i].IsNull())
                m_insert.Bind(parameter, m_cells[i]);
        }
        for (Cell const& value : m_defaults) {
            ++parameter;
            if (!value.IsNull())
                m_insert.Bind(parameter, value);
        }
        m_insert.Run();
        rowid = sqlite3_last_insert_rowid(db);
        if (hasBox) {
            try {
                // Inside a transaction the box waits with the others of the
                // bulk (written before anything else runs on the
                // connection); one that the R*Tree module must judge itself
                // (not finite, not ordered) goes in at once, after them.
                if (!own && RtreePackable(box)) {
                    m_conn->HoldBox(cls.rtree, rowid, box);
                } else {
                    if (!own)
                        m_conn->WriteHeldBoxes();
                    PutBox(m_rtree, rowid, box);
                }
            } catch (...) {
                // Keep table and index in step inside a caller's transaction.
                Stmt undo(db, "DELETE FROM " + TableName(cls) + " WHERE rowid = ?");
                undo.BindInt(1, rowid);
                undo.Run();
                throw;
            }
        }
        if (own)
            Exec(db, "COMMIT");
    } catch (...) {
        if (own)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }

    // The identity of the new feature.
    std::vector<Cell> identity;
    identity.reserve(m_idSources.size());
    for (int source : m_idSources) {
        if (source == kRowid)
            identity.push_back(Cell::OfInt(rowid));
        else if (source == kNone)
            identity.emplace_back();
        else if (size_t(source) < given)
            identity.push_back(m_cells[size_t(source)]);
        else
            identity.push_back(m_defaults[size_t(source) - given]);
    }
    return IdentityReader(std::move(identity));
}

Class const& SqliteInsert::TheClass()
{
    if (!m_cls || m_version != m_conn->SchemaVersion() || m_lookedUp != m_className) {
        // What was prepared for another class or schema is not used again.
        m_cls = nullptr;
        m_prepared = false;
        m_insert = Stmt();
        m_schema = m_conn->GetSchema();
        m_version = m_conn->SchemaVersion();
        m_cls = &FindClass(m_schema, m_className);
        m_lookedUp = m_className;
    }
    return *m_cls;
}

VexaIFeatureReader* SqliteInsert::IdentityReader(std::vector<Cell> identity)
{
    std::vector<std::vector<Cell>> rows;
    rows.push_back(std::move(identity));
    if (m_identity && m_identity->GetRefCount() == 1)
        m_identity->Restart(std::move(rows));
    else
        m_identity = VexaPtr<vexadata::MemoryReader>(
            vexadata::MemoryReader::Create(std::vector<Column>(m_idColumns), std::move(rows)));
    return m_identity.Copy();
}

bool SqliteInsert::SameProperties(Class const& cls) const
{
    if (m_values->GetCount() != static_cast<int>(m_props.size()))
        return false;
    for (size_t i = 0; i < m_props.size(); ++i) {
        if (m_props[i] < 0 || static_cast<size_t>(m_props[i]) >= cls.props.size())
            return false;
        const wchar_t* name = m_values->PeekItem(static_cast<int>(i))->NameText();
        // One pass that ends at the first difference: this runs for every
        // value of every row, and a compare with the string first measures
        // the name.
        if (!name || std::wcscmp(cls.props[size_t(m_props[i])].name.c_str(), name) != 0)
            return false;
    }
    return true;
}

void SqliteInsert::Prepare(Class const& cls, std::vector<int> const& props)
{
    // Nothing stays prepared when a statement cannot be made.
    m_prepared = false;
    m_insert = Stmt();
    m_props = props;
    // The properties with defaults that no value names follow the values.
    m_defaultColumns.clear();
    m_defaults.clear();
    for (size_t i = 0; i < cls.props.size(); ++i) {
        bool given = false;
        for (int p : props)
            given = given || p == static_cast<int>(i);
        if (!given && cls.props[i].hasDefault && cls.props[i].propertyType == VexaPropertyType_DataProperty) {
            m_defaultColumns.push_back(static_cast<int>(i));
            m_defaults.push_back(DefaultValue(cls.props[i]));
        }
    }
    m_mainGeometry = cls.rtree.empty() ? -1 : cls.MainGeometryIndex();
    // The identity columns are the same for every row.
    m_idColumns.clear();
    m_idSources.clear();
    m_rowidValue = -1;
    int const rowidIdentity = RowidIdentity(cls);
    for (size_t i = 0; i < cls.props.size(); ++i) {
        Prop const& p = cls.props[i];
        if (!p.identity)
            continue;
        m_idColumns.push_back(ColumnOf(p));
        int source = kNone;
        if (static_cast<int>(i) == rowidIdentity || p.name == L"rowid") {
            source = kRowid;
            for (size_t k = 0; k < props.size() && !p.hasDefault; ++k)
                if (props[k] == static_cast<int>(i))
                    m_rowidValue = static_cast<int>(k);
        } else {
            for (size_t k = 0; k < props.size(); ++k)
                if (props[k] == static_cast<int>(i))
                    source = static_cast<int>(k);
            for (size_t k = 0; k < m_defaultColumns.size(); ++k)
                if (m_defaultColumns[k] == static_cast<int>(i))
                    source = static_cast<int>(props.size() + k);
        }
        m_idSources.push_back(source);
    }
    m_kinds.assign(props.size(), LiteralKind());
    m_rtree = cls.rtree.empty() ? Stmt()
                                : Stmt(m_conn->InsertDb(), "INSERT OR REPLACE INTO " + QuoteName(cls.rtree) +
                                                               " (id, minx, maxx, miny, maxy) VALUES (?, ?, ?, ?, ?)");
    m_prepared = true;
}

void SqliteInsert::PrepareInsert(sqlite3* db, Class const& cls, int omitted)
{
    m_insert = Stmt();
    std::vector<int> columns;
    for (size_t i = 0; i < m_props.size(); ++i)
        if (static_cast<int>(i) != omitted)
            columns.push_back(m_props[i]);
    columns.insert(columns.end(), m_defaultColumns.begin(), m_defaultColumns.end());
    std::string names, marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + QuoteName(cls.props[size_t(columns[i])].name);
        marks += i ? ", ?" : "?";
    }
    std::string const sql = columns.empty()
                                ? "INSERT INTO " + TableName(cls) + " DEFAULT VALUES"
                                : "INSERT INTO " + TableName(cls) + " (" + names + ") VALUES (" + marks + ")";
    m_insert = Stmt(db, sql);
    m_omitted = omitted;
}

} // namespace vexasqlite
