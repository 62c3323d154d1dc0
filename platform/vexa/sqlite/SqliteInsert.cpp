#include "SqliteInsert.h"

#include "../VexaPropertyValue.h"
#include "../VexaPropertyValueCollection.h"
#include "../data/MemoryReader.h"
#include "SqliteCommon.h"
#include "SqliteValues.h"

namespace vexasqlite {

using vexadata::Cell;
using vexadata::Column;

SqliteInsert::~SqliteInsert() = default;

VexaIFeatureReader* SqliteInsert::Execute()
{
    sqlite3* db = m_conn->Db();
    auto const schema = m_conn->GetSchema();
    Class const& cls = FindClass(schema, m_className);
    // Rows of a bulk name the same properties in the same order as the
    // prepared insert: checked by name without a lookup in the class.
    const bool prepared = m_insert && m_version == m_conn->SchemaVersion() && m_class == cls.name;
    std::vector<int> props = prepared && SameProperties(cls) ? m_props : ValueProps(cls, m_values);
    if (!prepared || m_props != props)
        Prepare(db, cls, props);

    int const mainGeometry = cls.rtree.empty() ? -1 : cls.MainGeometryIndex();
    std::vector<Cell>& cells = m_cells;
    cells.resize(m_columns.size());
    double box[4] = {0, 0, 0, 0};
    bool hasBox = false;
    for (size_t i = 0; i < props.size(); ++i) {
        VexaPtr<VexaPropertyValue> pv(m_values->GetItem(static_cast<int>(i)));
        Prop const& p = cls.props[size_t(props[i])];
        if (props[i] == mainGeometry)
            cells[i] = StoredValue(pv->PeekValue(), p, box, &hasBox);
        else
            cells[i] = StoredValue(pv->PeekValue(), p);
    }
    for (size_t i = props.size(); i < m_columns.size(); ++i)
        cells[i] = m_defaults[i - props.size()];

    bool const own = !m_conn->InTransaction();
    if (own)
        Exec(db, "BEGIN IMMEDIATE");
    int64_t rowid = 0;
    try {
        m_insert.Reset();
        for (size_t i = 0; i < cells.size(); ++i)
            m_insert.Bind(static_cast<int>(i) + 1, cells[i]);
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
    int const rowidIdentity = RowidIdentity(cls);
    std::vector<Cell> row;
    row.reserve(m_idColumns.size());
    for (size_t i = 0; i < cls.props.size(); ++i) {
        Prop const& p = cls.props[i];
        if (!p.identity)
            continue;
        if (static_cast<int>(i) == rowidIdentity || p.name == L"rowid") {
            row.push_back(Cell::OfInt(rowid));
            continue;
        }
        Cell v;
        for (size_t k = 0; k < m_columns.size(); ++k)
            if (m_columns[k] == static_cast<int>(i))
                v = cells[k];
        row.push_back(std::move(v));
    }
    std::vector<std::vector<Cell>> rows;
    rows.push_back(std::move(row));
    return vexadata::MemoryReader::Create(std::vector<Column>(m_idColumns), std::move(rows));
}

bool SqliteInsert::SameProperties(Class const& cls) const
{
    if (m_values->GetCount() != static_cast<int>(m_props.size()))
        return false;
    for (size_t i = 0; i < m_props.size(); ++i) {
        if (m_props[i] < 0 || static_cast<size_t>(m_props[i]) >= cls.props.size())
            return false;
        VexaPtr<VexaPropertyValue> pv(m_values->GetItem(static_cast<int>(i)));
        const wchar_t* name = pv->NameText();
        if (!name || cls.props[size_t(m_props[i])].name.compare(name) != 0)
            return false;
    }
    return true;
}

void SqliteInsert::Prepare(sqlite3* db, Class const& cls, std::vector<int> const& props)
{
    m_columns = props;
    for (size_t i = 0; i < cls.props.size(); ++i) {
        bool given = false;
        for (int p : props)
            given = given || p == static_cast<int>(i);
        if (!given && cls.props[i].hasDefault && cls.props[i].propertyType == VexaPropertyType_DataProperty)
            m_columns.push_back(static_cast<int>(i));
    }
    std::string names, marks;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        names += (i ? ", " : "") + QuoteName(cls.props[size_t(m_columns[i])].name);
        marks += i ? ", ?" : "?";
    }
    std::string const sql = m_columns.empty()
                                ? "INSERT INTO " + TableName(cls) + " DEFAULT VALUES"
                                : "INSERT INTO " + TableName(cls) + " (" + names + ") VALUES (" + marks + ")";
    m_insert = Stmt(db, sql);
    m_rtree = cls.rtree.empty() ? Stmt()
                                : Stmt(db, "INSERT OR REPLACE INTO " + QuoteName(cls.rtree) +
                                               " (id, minx, maxx, miny, maxy) VALUES (?, ?, ?, ?, ?)");
    // Defaults and the identity columns are the same for every row.
    m_defaults.clear();
    for (size_t i = props.size(); i < m_columns.size(); ++i)
        m_defaults.push_back(DefaultValue(cls.props[size_t(m_columns[i])]));
    m_idColumns.clear();
    for (Prop const& p : cls.props) {
        if (p.identity)
            m_idColumns.push_back(ColumnOf(p));
    }
    m_props = props;
    m_class = cls.name;
    m_version = m_conn->SchemaVersion();
}

}  // namespace vexasqlite
