#include "SqliteUpdate.h"

#include "../VexaException.h"
#include "../VexaPropertyValue.h"
#include "../VexaPropertyValueCollection.h"
#include "SqlTranslator.h"
#include "SqliteCommon.h"
#include "SqliteDb.h"
#include "SqliteValues.h"

#include <sqlite3.h>


namespace vexasqlite {

using vexadata::Cell;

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

}  // namespace

SqliteUpdate::~SqliteUpdate() = default;

int64_t SqliteUpdate::Execute()
{
    sqlite3* db = m_conn->Db();
    auto const schema = m_conn->GetSchema();
    Class const& cls = FindClass(schema, m_className);
    std::vector<int> const props = ValueProps(cls, m_values);
    int const mainGeometry = cls.rtree.empty() ? -1 : cls.MainGeometryIndex();
    std::vector<Cell> cells(props.size());
    double box[4] = {0, 0, 0, 0};
    bool hasBox = false, geometryChanged = false;
    std::string set;
    for (size_t i = 0; i < props.size(); ++i) {
        VexaPtr<VexaPropertyValue> pv(m_values->GetItem(static_cast<int>(i)));
        Prop const& p = cls.props[size_t(props[i])];
        if (p.readOnly)
            throw VexaException::Create((L"The property '" + p.name + L"' is read-only.").c_str());
        if (props[i] == mainGeometry) {
            cells[i] = StoredValue(pv->PeekValue(), p, box, &hasBox);
            geometryChanged = true;
        } else {
            cells[i] = StoredValue(pv->PeekValue(), p);
        }
        set += (i ? ", " : "") + QuoteName(p.name) + " = ?";
    }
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
        Stmt* put = nullptr;
        Stmt* drop = nullptr;
        Stmt* get = nullptr;
        if (geometryChanged) {
            get = &m_conn->Prepared("SELECT minx, maxx, miny, maxy FROM " + QuoteName(cls.rtree) + " WHERE id = ?");
            put = &m_conn->Prepared("INSERT OR REPLACE INTO " + QuoteName(cls.rtree) +
                                    " (id, minx, maxx, miny, maxy) VALUES (?, ?, ?, ?, ?)");
            drop = &m_conn->Prepared("DELETE FROM " + QuoteName(cls.rtree) + " WHERE id = ?");
        }
        for (int64_t id : ids) {
            s.Reset();
            BindAll(s, cells, 1);
            s.BindInt(static_cast<int>(cells.size()) + 1, id);
            s.Run();
            count += sqlite3_changes(db);
            if (!geometryChanged)
                continue;
            if (hasBox) {
                if (!HoldsBox(*get, id, box))
                    PutBox(*put, id, box);
            } else {
                drop->Reset();
                drop->BindInt(1, id);
                drop->Run();
            }
        }
    }
    sp.Release();
    return count;
}

}  // namespace vexasqlite
