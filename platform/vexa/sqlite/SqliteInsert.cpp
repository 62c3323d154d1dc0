#include "SqliteInsert.h"

#include "../VexaPropertyValue.h"
#include "../VexaPropertyValueCollection.h"
#include "SqliteCommon.h"

namespace vexasqlite {

using vexadata::Cell;
using vexadata::Column;

SqliteInsert::~SqliteInsert() = default;

VexaIFeatureReader* SqliteInsert::Execute()
{
    sqlite3* db = m_conn->Db();
    Class const& cls = TheClass();
    // Rows of a bulk name the same properties in the same order as the
    // prepared insert: checked by name without a lookup in the class.
    if (!m_insert || !SameProperties(cls))
        Prepare(db, cls, ValueProps(cls, m_values));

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

    bool const own = !m_conn->InTransaction();
    if (own)
        Exec(db, "BEGIN IMMEDIATE");
    int64_t rowid = 0;
    try {
        // Reset leaves every parameter null: only the others are bound.
        m_insert.Reset();
        for (size_t i = 0; i < given; ++i)
            if (!m_cells[i].IsNull())
                m_insert.Bind(static_cast<int>(i) + 1, m_cells[i]);
        for (size_t i = 0; i < m_defaults.size(); ++i)
            if (!m_defaults[i].IsNull())
                m_insert.Bind(static_cast<int>(given + i) + 1, m_defaults[i]);
        m_insert.Run();
        rowid = sqlite3_last_insert_rowid(db);
        if (hasBox) {
            try {
                PutBox(m_rtree, rowid, box);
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
        // Statements made for another class or schema are not used again.
        m_cls = nullptr;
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
        if (!name || cls.props[size_t(m_props[i])].name.compare(name) != 0)
            return false;
    }
    return true;
}

void SqliteInsert::Prepare(sqlite3* db, Class const& cls, std::vector<int> const& props)
{
    // Nothing stays prepared when a statement cannot be made.
    m_insert = Stmt();
    m_props.clear();
    std::vector<int> columns = props;
    for (size_t i = 0; i < cls.props.size(); ++i) {
        bool given = false;
        for (int p : props)
            given = given || p == static_cast<int>(i);
        if (!given && cls.props[i].hasDefault && cls.props[i].propertyType == VexaPropertyType_DataProperty)
            columns.push_back(static_cast<int>(i));
    }
    std::string names, marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + QuoteName(cls.props[size_t(columns[i])].name);
        marks += i ? ", ?" : "?";
    }
    std::string const sql = columns.empty()
                                ? "INSERT INTO " + TableName(cls) + " DEFAULT VALUES"
                                : "INSERT INTO " + TableName(cls) + " (" + names + ") VALUES (" + marks + ")";
    Stmt insert(db, sql);
    m_rtree = cls.rtree.empty() ? Stmt()
                                : Stmt(db, "INSERT OR REPLACE INTO " + QuoteName(cls.rtree) +
                                               " (id, minx, maxx, miny, maxy) VALUES (?, ?, ?, ?, ?)");
    m_mainGeometry = cls.rtree.empty() ? -1 : cls.MainGeometryIndex();
    // Defaults and the identity columns are the same for every row.
    m_defaults.clear();
    for (size_t i = props.size(); i < columns.size(); ++i)
        m_defaults.push_back(DefaultValue(cls.props[size_t(columns[i])]));
    m_idColumns.clear();
    m_idSources.clear();
    int const rowidIdentity = RowidIdentity(cls);
    for (size_t i = 0; i < cls.props.size(); ++i) {
        Prop const& p = cls.props[i];
        if (!p.identity)
            continue;
        m_idColumns.push_back(ColumnOf(p));
        int source = kNone;
        if (static_cast<int>(i) == rowidIdentity || p.name == L"rowid")
            source = kRowid;
        else
            for (size_t k = 0; k < columns.size(); ++k)
                if (columns[k] == static_cast<int>(i))
                    source = static_cast<int>(k);
        m_idSources.push_back(source);
    }
    m_kinds.assign(props.size(), LiteralKind());
    m_props = props;
    m_insert = std::move(insert);
}

}  // namespace vexasqlite
