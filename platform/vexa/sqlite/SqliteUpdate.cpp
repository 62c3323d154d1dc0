#include "SqliteUpdate.h"

#include "../VexaException.h"
#include "../VexaPropertyValue.h"
#include "../VexaPropertyValueCollection.h"
#include "SqlTranslator.h"
#include "SqliteCommon.h"
#include "SqliteDb.h"
#include "SqliteValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace vexasqlite {

using vexadata::Cell;

enum class CompareShape : char {
    Aside,    // written, not compared
    Compared, // c COLLATE BINARY IS NOT ?
    Typed,    // an integer in a column without affinity: its type compared too
    Inexact,  // compared by reading the row before and after
};

namespace {

// The box as the R*Tree keeps it: 32-bit floats, a minimum never above its
// value and a maximum never below, rounded the way SQLite's R*Tree rounds
// (scaled by one part in 2^23 towards or away from zero, then narrowed).
float StoredMin(double d)
{
    float f = static_cast<float>(d);
    if (static_cast<double>(f) > d)
        f = static_cast<float>(d * (d < 0 ? 1.0 + 1.0 / 8388608.0 : 1.0 - 1.0 / 8388608.0));
    return f;
}

float StoredMax(double d)
{
    float f = static_cast<float>(d);
    if (static_cast<double>(f) < d)
        f = static_cast<float>(d * (d < 0 ? 1.0 - 1.0 / 8388608.0 : 1.0 + 1.0 / 8388608.0));
    return f;
}

void StoredBox(double const box[4], double out[4])
{
    out[0] = StoredMin(box[0]);
    out[1] = StoredMin(box[1]);
    out[2] = StoredMax(box[2]);
    out[3] = StoredMax(box[3]);
}

// True when the R*Tree holds exactly this box for the id already: an
// update that leaves a geometry's box as it was (a re-import of unchanged
// data) then need not touch the tree, whose delete and reinsert cost more
// than the row's own update. Should the rounding here ever differ from the
// tree's, a box it calls equal still holds the new one (minima rounded
// down, maxima up), so box queries stay right.
bool HoldsBox(Stmt& get, int64_t id, double const box[4])
{
    get.Reset();
    get.BindInt(1, id);
    bool same = false;
    if (get.Step()) {
        double stored[4];
        StoredBox(box, stored);
        // Columns: minx, maxx, miny, maxy; the box: minx, miny, maxx, maxy.
        same = get.Real(0) == stored[0] && get.Real(1) == stored[2] && get.Real(2) == stored[1] &&
               get.Real(3) == stored[3];
    }
    get.Reset();
    return same;
}

// The R*Tree entry of rows whose geometry an update wrote: the new box
// where it differs from the stored one, none for a geometry set to null.
class BoxFollower {
public:
    BoxFollower(SqliteConnection& conn, Class const& cls)
        : m_get(conn.Prepared("SELECT minx, maxx, miny, maxy FROM " + QuoteName(cls.rtree) + " WHERE id = ?"))
        , m_put(conn.Prepared("INSERT OR REPLACE INTO " + QuoteName(cls.rtree) +
                              " (id, minx, maxx, miny, maxy) VALUES (?, ?, ?, ?, ?)"))
        , m_drop(conn.Prepared("DELETE FROM " + QuoteName(cls.rtree) + " WHERE id = ?"))
    {
    }
    void Follow(int64_t id, double const* box)
    {
        if (box) {
            if (!HoldsBox(m_get, id, box))
                PutBox(m_put, id, box);
            return;
        }
        m_drop.Reset();
        m_drop.BindInt(1, id);
        m_drop.Run();
        m_drop.Reset();
    }

private:
    Stmt& m_get;
    Stmt& m_put;
    Stmt& m_drop;
};

// Two stored values alike in kind and bytes (a real by its bits).
bool SameCell(Cell const& a, Cell const& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case Cell::Null: return true;
    case Cell::Int: return a.i == b.i;
    case Cell::Real: return std::memcmp(&a.d, &b.d, sizeof a.d) == 0;
    case Cell::Text: return a.s == b.s;
    default: return a.b == b.b;
    }
}

// The stored values of the row's columns the statement selects, or none
// when the row is absent.
std::vector<Cell> Snapshot(Stmt& get, int64_t id)
{
    std::vector<Cell> out;
    get.Reset();
    get.BindInt(1, id);
    if (get.Step())
        for (int c = 0; c < get.ColumnCount(); ++c)
            out.push_back(get.Value(c, false));
    get.Reset();
    return out;
}

// How the value of a property of a compare-and-write is compared.
CompareShape ShapeOf(Prop const& p, Cell const& c, std::vector<std::wstring> const& notCompared)
{
    if (std::find(notCompared.begin(), notCompared.end(), p.name) != notCompared.end())
        return CompareShape::Aside;
    if (p.affinity == 'B' && c.kind == Cell::Int)
        return CompareShape::Typed;
    if ((p.affinity == 'B' && c.kind == Cell::Real) || (p.affinity == 'R' && c.kind == Cell::Text))
        return CompareShape::Inexact;
    return CompareShape::Compared;
}

} // namespace

SqliteUpdate::~SqliteUpdate() = default;

int64_t SqliteUpdate::Execute()
{
    sqlite3* db = m_conn->Db();
    auto const schema = m_conn->GetSchema();
    Class const& cls = FindClass(schema, m_className);
    m_props = ValueProps(cls, m_values, &m_props);
    std::vector<int> const& props = m_props;
    int const mainGeometry = cls.rtree.empty() ? -1 : cls.MainGeometryIndex();
    // The cells and their buffers are reused from row to row.
    std::vector<Cell>& cells = m_cells;
    cells.resize(props.size());
    m_kinds.resize(props.size());
    double box[4] = {0, 0, 0, 0};
    bool hasBox = false, geometryChanged = false;
    for (size_t i = 0; i < props.size(); ++i) {
        VexaPropertyValue* pv = m_values->PeekItem(static_cast<int>(i));
        Prop const& p = cls.props[size_t(props[i])];
        if (p.readOnly)
            throw VexaException::Create((L"The property '" + p.name + L"' is read-only.").c_str());
        if (props[i] == mainGeometry) {
            StoreValue(cells[i], m_kinds[i], pv->PeekValue(), p, box, &hasBox);
            geometryChanged = true;
        } else {
            StoreValue(cells[i], m_kinds[i], pv->PeekValue(), p, nullptr, nullptr);
        }
    }
    if (m_compare && !props.empty())
        return CompareAndWrite(cls, props, cells, hasBox ? box : nullptr, geometryChanged);
    std::string set;
    for (size_t i = 0; i < props.size(); ++i)
        set += (i ? ", " : "") + QuoteName(cls.props[size_t(props[i])].name) + " = ?";
    SqlFilter filter = TranslateFilter(m_filter, cls);
    // Statements come from the connection's cache: an import updates row
    // by row, and parsing the same texts for each row cost more than the
    // writes.
    Savepoint sp(m_conn.get());
    int64_t count = 0;
    if (props.empty()) {
        count = static_cast<int64_t>(SelectedRowids(m_conn.get(), cls, filter).size());
    } else if (!filter.residual && !geometryChanged) {
        std::string sql = "UPDATE " + TableName(cls) + " SET " + set;
        if (!filter.where.empty())
            sql += " WHERE " + filter.where;
        Stmt& s = m_conn->Prepared(sql);
        BindAll(s, cells, 1);
        BindAll(s, filter.params, 1 + static_cast<int>(cells.size()));
        s.Run();
        count = sqlite3_changes(db);
        s.Reset();
    } else {
        std::vector<int64_t> const ids = SelectedRowids(m_conn.get(), cls, filter);
        Stmt& s = m_conn->Prepared("UPDATE " + TableName(cls) + " SET " + set + " WHERE rowid = ?");
        std::optional<BoxFollower> boxes;
        if (geometryChanged)
            boxes.emplace(*m_conn, cls);
        for (int64_t id : ids) {
            s.Reset();
            BindAll(s, cells, 1);
            s.BindInt(static_cast<int>(cells.size()) + 1, id);
            s.Run();
            count += sqlite3_changes(db);
            if (boxes)
                boxes->Follow(id, hasBox ? box : nullptr);
        }
    }
    sp.Release();
    return count;
}

// The texts of the statements for the plan's properties and shapes.
void SqliteUpdate::MakePlan(Class const& cls)
{
    ComparePlan& plan = m_plan;
    std::string set, differs, aside, compared;
    size_t asideCount = 0;
    bool exact = true;
    for (size_t i = 0; i < plan.props.size(); ++i) {
        Prop const& p = cls.props[size_t(plan.props[i])];
        std::string const name = QuoteName(p.name);
        std::string const param = "?" + std::to_string(i + 1);
        set += (i ? ", " : "") + name + " = " + param;
        if (plan.shapes[i] == CompareShape::Aside) {
            aside += (aside.empty() ? "" : ", ") + name + " = ?" + std::to_string(++asideCount);
            continue;
        }
        std::string test = name + " COLLATE BINARY IS NOT " + param;
        if (plan.shapes[i] == CompareShape::Typed)
            test = "(typeof(" + name + ") IS NOT 'integer' OR " + test + ")";
        else if (plan.shapes[i] == CompareShape::Inexact)
            exact = false;
        differs += (differs.empty() ? "" : " OR ") + test;
        compared += (compared.empty() ? "" : ", ") + name;
    }
    std::string const table = TableName(cls);
    std::string const rowid = "?" + std::to_string(plan.props.size() + 1);
    plan.probe.clear();
    plan.write.clear();
    plan.get.clear();
    if (!differs.empty()) {
        plan.write = "UPDATE " + table + " SET " + set + " WHERE rowid = " + rowid;
        if (exact)
            plan.probe = "SELECT " + differs + " FROM " + table + " WHERE rowid = " + rowid;
        else
            plan.get = "SELECT " + compared + " FROM " + table + " WHERE rowid = ?";
    }
    plan.rest = aside.empty()
                    ? "SELECT 1 FROM " + table + " WHERE rowid = ?1"
                    : "UPDATE " + table + " SET " + aside + " WHERE rowid = ?" + std::to_string(asideCount + 1);
}

// The stored row is read first: SELECT (c1 IS NOT ?1 OR ...) FROM ...
// WHERE rowid = ? tells at once whether the row is there and whether a
// compared value differs, and only a row that differs is written (all its
// values). A comparison says "the same" only where storing the value would
// leave the column as it is: it applies the column's affinity to the value
// as storing does, and COLLATE BINARY overrides any collation of the
// column. Where SQLite's comparison is not exact for the kind of value (a
// number in a column without affinity, where 5 and 5.0 or 0.0 and -0.0
// compare equal but are stored apart; a text in a REAL column, which
// compares as a number of its own) the row is read before and after a
// plain update. Unchanged, only the properties not compared are written.
// The statements' texts are made once for the rows whose properties and
// kinds of values are the same.
int64_t SqliteUpdate::CompareAndWrite(Class const& cls, std::vector<int> const& props, std::vector<Cell>& cells,
                                      double const* box, bool geometryChanged)
{
    sqlite3* db = m_conn->Db();
    std::vector<CompareShape> shapes(props.size());
    std::vector<Cell> asideCells;
    for (size_t i = 0; i < props.size(); ++i) {
        Prop const& p = cls.props[size_t(props[i])];
        shapes[i] = ShapeOf(p, cells[i], m_notCompared);
        if (shapes[i] == CompareShape::Aside)
            asideCells.push_back(cells[i]);
        // A REAL column stores an integer as its real: bound as that real,
        // it compares as it will be stored.
        else if (p.affinity == 'R' && cells[i].kind == Cell::Int)
            cells[i] = Cell::OfReal(static_cast<double>(cells[i].i));
    }
    if (m_plan.schemaVersion != m_conn->SchemaVersion() || m_plan.className != cls.name || m_plan.props != props ||
        m_plan.shapes != shapes) {
        m_plan.schemaVersion = m_conn->SchemaVersion();
        m_plan.className = cls.name;
        m_plan.props = props;
        m_plan.shapes = std::move(shapes);
        MakePlan(cls);
    }
    ComparePlan const& plan = m_plan;
    std::vector<int64_t> ids;
    if (RowidIdentity(cls) >= 0) {
        ids.push_back(m_compareId);
    } else {
        SqlFilter filter = TranslateFilter(m_filter, cls);
        ids = SelectedRowids(m_conn.get(), cls, filter);
    }
    // Nothing is written, and no savepoint taken, for rows that stay as
    // they are; the R*Tree box follows a geometry that was written.
    std::optional<Savepoint> sp;
    std::optional<BoxFollower> boxes;
    int const rowidParam = static_cast<int>(cells.size()) + 1;
    auto write = [&](int64_t id) {
        if (!sp)
            sp.emplace(m_conn.get());
        Stmt& s = m_conn->Prepared(plan.write);
        BindAll(s, cells, 1);
        s.BindInt(rowidParam, id);
        s.Run();
        bool const found = sqlite3_changes(db) > 0;
        s.Reset();
        return found;
    };
    int64_t count = 0;
    m_changed = false;
    for (int64_t id : ids) {
        bool changed = false, found = false;
        if (!plan.probe.empty()) {
            Stmt& probe = m_conn->Prepared(plan.probe);
            BindAll(probe, cells, 1);
            probe.BindInt(rowidParam, id);
            found = probe.Step();
            changed = found && probe.Int(0) != 0;
            probe.Reset();
            if (changed)
                write(id);
        } else if (!plan.get.empty()) {
            std::vector<Cell> const before = Snapshot(m_conn->Prepared(plan.get), id);
            found = write(id);
            std::vector<Cell> const after = Snapshot(m_conn->Prepared(plan.get), id);
            changed = found && !(before.size() == after.size() &&
                                 std::equal(before.begin(), before.end(), after.begin(), SameCell));
        }
        // Without compared properties the rest finds the row; a row the
        // probe found unchanged still takes the properties aside.
        bool const nothingCompared = plan.probe.empty() && plan.get.empty();
        if (nothingCompared || (!plan.probe.empty() && found && !changed && !asideCells.empty())) {
            if (!asideCells.empty() && !sp)
                sp.emplace(m_conn.get());
            Stmt& rest = m_conn->Prepared(plan.rest);
            BindAll(rest, asideCells, 1);
            rest.BindInt(static_cast<int>(asideCells.size()) + 1, id);
            if (asideCells.empty()) {
                found = rest.Step();
            } else {
                rest.Run();
                found = sqlite3_changes(db) > 0;
            }
            rest.Reset();
        }
        if (!found)
            continue;
        ++count;
        m_changed = m_changed || changed;
        if (changed && geometryChanged) {
            if (!boxes)
                boxes.emplace(*m_conn, cls);
            boxes->Follow(id, box);
        }
    }
    if (sp)
        sp->Release();
    return count;
}

} // namespace vexasqlite
