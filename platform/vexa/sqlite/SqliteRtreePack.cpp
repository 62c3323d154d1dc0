#include "SqliteRtreePack.h"

#include "SqliteDb.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numeric>

namespace vexasqlite {

namespace {

// 2^-23: how far the rtree module moves a value that the nearest float
// would place on the wrong side of it.
double const kNudge = 1.0 / 8388608.0;

// Magnitudes at which that rounding was checked against the module (beyond
// them floats lose precision or overflow).
double const kSmallest = 1e-30, kLargest = 1e30;

size_t const kCell = 24;   // id and four floats
size_t const kHeader = 4;  // depth and count

// A cell of a node being built: its box as stored (minx, maxx, miny, maxy)
// and what it points to (an entry's rowid, or a node of the level below).
struct Item {
    float b[4];
    int64_t ref;
};

void PutU16(uint8_t* p, unsigned v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

void PutI64(uint8_t* p, int64_t v)
{
    uint64_t const u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(u >> (56 - 8 * i));
}

void PutF32(uint8_t* p, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(u >> (24 - 8 * i));
}

// Sort-Tile-Recursive grouping of one level: reorders the items so that
// every run of at most `capacity` of them is one node (slices of the x order,
// each in y order), and returns where each node's run starts.
std::vector<size_t> Tile(std::vector<Item>& items, size_t capacity)
{
    size_t const n = items.size();
    size_t const nodes = (n + capacity - 1) / capacity;
    size_t const slices = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
    size_t const perSlice = slices * capacity;
    auto centre = [](Item const& a, int axis) { return double(a.b[2 * axis]) + double(a.b[2 * axis + 1]); };
    std::sort(items.begin(), items.end(), [&](Item const& a, Item const& b) { return centre(a, 0) < centre(b, 0); });
    std::vector<size_t> starts;
    starts.reserve(nodes);
    for (size_t s = 0; s < n; s += perSlice) {
        size_t const end = std::min(n, s + perSlice);
        std::sort(items.begin() + std::ptrdiff_t(s), items.begin() + std::ptrdiff_t(end),
                  [&](Item const& a, Item const& b) { return centre(a, 1) < centre(b, 1); });
        for (size_t k = s; k < end; k += capacity)
            starts.push_back(k);
    }
    return starts;
}

// The union of the boxes of items [begin, end).
Item Union(std::vector<Item> const& items, size_t begin, size_t end, int64_t ref)
{
    Item u = items[begin];
    for (size_t i = begin + 1; i < end; ++i) {
        u.b[0] = std::min(u.b[0], items[i].b[0]);
        u.b[1] = std::max(u.b[1], items[i].b[1]);
        u.b[2] = std::min(u.b[2], items[i].b[2]);
        u.b[3] = std::max(u.b[3], items[i].b[3]);
    }
    u.ref = ref;
    return u;
}

// The blob of a node over items [begin, end); `number` maps an item's ref to
// the id its cell holds.
template <class Number>
void NodeBlob(std::vector<uint8_t>& blob, unsigned depth, std::vector<Item> const& items, size_t begin, size_t end,
              Number number)
{
    std::fill(blob.begin(), blob.end(), uint8_t(0));
    PutU16(blob.data(), depth);
    PutU16(blob.data() + 2, static_cast<unsigned>(end - begin));
    uint8_t* p = blob.data() + kHeader;
    for (size_t i = begin; i < end; ++i, p += kCell) {
        PutI64(p, number(items[i].ref));
        for (int k = 0; k < 4; ++k)
            PutF32(p + 8 + 4 * k, items[i].b[k]);
    }
}

int64_t CountOf(sqlite3* db, std::string const& sql, std::string const& text)
{
    Stmt s(db, sql);
    if (!text.empty())
        sqlite3_bind_text(s.get(), 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return s.Step() ? s.Int(0) : 0;
}

// The module of a virtual table's CREATE statement, in lower case; empty
// for any other table. The search starts after the table's name, which may
// hold " using " itself.
std::string ModuleOf(std::string sql, size_t nameLength)
{
    for (char& c : sql)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static char const prefix[] = "create virtual table ";
    if (sql.compare(0, sizeof prefix - 1, prefix) != 0)
        return std::string();
    size_t p = sql.find(" using ", sizeof prefix - 1 + nameLength);
    if (p == std::string::npos)
        return std::string();
    p += 7;
    while (p < sql.size() && std::isspace(static_cast<unsigned char>(sql[p])))
        ++p;
    size_t e = p;
    while (e < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[e])) || sql[e] == '_'))
        ++e;
    return sql.substr(p, e - p);
}

// The node size of `name` when it is a plain, empty 2-D rtree of the main
// database; 0 when not.
size_t EmptyTreeNodeSize(sqlite3* db, std::wstring const& name)
{
    std::string const utf8 = Utf8(name);
    {
        Stmt s(db, "SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?");
        sqlite3_bind_text(s.get(), 1, utf8.c_str(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        if (!s.Step() || s.IsNull(0) || ModuleOf(Utf8(s.Text(0)), utf8.size()) != "rtree")
            return 0;
    }
    if (CountOf(db, "SELECT count(*) FROM pragma_table_info(?, 'main')", utf8) != 5 ||
        CountOf(db, "SELECT count(*) FROM pragma_table_info(?, 'main')", utf8 + "_rowid") != 2 ||
        CountOf(db, "SELECT count(*) FROM pragma_table_info(?, 'main')", utf8 + "_node") != 2 ||
        CountOf(db, "SELECT count(*) FROM pragma_table_info(?, 'main')", utf8 + "_parent") != 2)
        return 0;
    std::string const node = "main." + QuoteName(name + L"_node");
    size_t size = 0;
    {
        Stmt s(db, "SELECT data FROM " + node + " WHERE nodeno = 1");
        if (!s.Step() || sqlite3_column_type(s.get(), 0) != SQLITE_BLOB)
            return 0;
        auto const* p = static_cast<uint8_t const*>(sqlite3_column_blob(s.get(), 0));
        size = static_cast<size_t>(sqlite3_column_bytes(s.get(), 0));
        if (size < kHeader + 2 * kCell || p[0] || p[1] || p[2] || p[3])
            return 0;
    }
    if (CountOf(db, "SELECT count(*) FROM (SELECT 1 FROM " + node + " WHERE nodeno <> 1 LIMIT 1)", "") ||
        CountOf(db, "SELECT count(*) FROM (SELECT 1 FROM main." + QuoteName(name + L"_rowid") + " LIMIT 1)", "") ||
        CountOf(db, "SELECT count(*) FROM (SELECT 1 FROM main." + QuoteName(name + L"_parent") + " LIMIT 1)", ""))
        return 0;
    return size;
}

}  // namespace

float RtreeRoundDown(double v)
{
    float f = static_cast<float>(v);
    if (static_cast<double>(f) > v)
        f = static_cast<float>(v * (v < 0 ? 1.0 + kNudge : 1.0 - kNudge));
    return f;
}

float RtreeRoundUp(double v)
{
    float f = static_cast<float>(v);
    if (static_cast<double>(f) < v)
        f = static_cast<float>(v * (v < 0 ? 1.0 - kNudge : 1.0 + kNudge));
    return f;
}

bool RtreePackable(double const box[4])
{
    for (int i = 0; i < 4; ++i) {
        double const a = std::fabs(box[i]);
        if (!(a <= kLargest) || (a != 0 && a < kSmallest))
            return false;
    }
    return box[0] <= box[2] && box[1] <= box[3];
}

bool PackRtree(sqlite3* db, std::wstring const& name, std::vector<RtreeEntry> const& entries)
{
    int defensive = 0;
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive) != SQLITE_OK || defensive)
        return false;
    // A statement of SQL text that has begun and not ended may be reading
    // the tree. A running statement without text is a blob handle: the
    // provider opens none, the rtree module keeps one on a node through a
    // write transaction once it wrote, and its own writes of node rows
    // invalidate that handle all the time, as these do.
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (sqlite3_stmt_busy(s) && sqlite3_sql(s))
            return false;
    std::vector<int64_t> ids;
    ids.reserve(entries.size());
    for (RtreeEntry const& e : entries) {
        if (!RtreePackable(e.box))
            return false;
        ids.push_back(e.id);
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        return false;
    size_t const nodeSize = EmptyTreeNodeSize(db, name);
    if (!nodeSize)
        return false;
    size_t const capacity = (nodeSize - kHeader) / kCell;

    // Level 0 holds the entries; level k + 1 one item per node of level k;
    // the last level (at most `capacity` items) is the root's content.
    std::vector<std::vector<Item>> levels(1);
    levels[0].reserve(entries.size());
    for (RtreeEntry const& e : entries)
        levels[0].push_back({{RtreeRoundDown(e.box[0]), RtreeRoundUp(e.box[2]), RtreeRoundDown(e.box[1]),
                              RtreeRoundUp(e.box[3])},
                             e.id});
    std::vector<std::vector<size_t>> starts;  // per level below the root: where its nodes start
    while (levels.back().size() > capacity) {
        std::vector<Item>& items = levels.back();
        starts.push_back(Tile(items, capacity));
        std::vector<size_t> const& s = starts.back();
        std::vector<Item> up;
        up.reserve(s.size());
        for (size_t k = 0; k < s.size(); ++k)
            up.push_back(Union(items, s[k], k + 1 < s.size() ? s[k + 1] : items.size(), int64_t(k)));
        levels.push_back(std::move(up));
    }
    size_t const depth = starts.size();
    if (depth > 0xFFFF)
        return false;

    // Node numbers from the top: the root is 1, the nodes of the level just
    // below it come next, the leaves last.
    std::vector<int64_t> first(depth);
    int64_t next = 2;
    for (size_t l = depth; l-- > 0;) {
        first[l] = next;
        next += int64_t(starts[l].size());
    }
    auto end = [&](size_t l, size_t k) { return k + 1 < starts[l].size() ? starts[l][k + 1] : levels[l].size(); };

    std::vector<uint8_t> blob(nodeSize);
    std::string const node = "main." + QuoteName(name + L"_node");
    {
        // Items of level l > 0 point to nodes of level l - 1.
        std::vector<Item> const& top = levels[depth];
        if (depth == 0)
            NodeBlob(blob, 0, top, 0, top.size(), [](int64_t id) { return id; });
        else
            NodeBlob(blob, unsigned(depth), top, 0, top.size(), [&](int64_t k) { return first[depth - 1] + k; });
        Stmt root(db, "UPDATE " + node + " SET data = ? WHERE nodeno = 1");
        root.BindBlob(1, blob.data(), blob.size());
        root.Run();
    }
    Stmt insertNode(db, "INSERT INTO " + node + " (nodeno, data) VALUES (?, ?)");
    Stmt insertParent(db, "INSERT INTO main." + QuoteName(name + L"_parent") + " (nodeno, parentnode) VALUES (?, ?)");
    for (size_t l = depth; l-- > 0;) {
        for (size_t k = 0; k < starts[l].size(); ++k) {
            if (l == 0)
                NodeBlob(blob, 0, levels[0], starts[0][k], end(0, k), [](int64_t id) { return id; });
            else
                NodeBlob(blob, 0, levels[l], starts[l][k], end(l, k), [&](int64_t c) { return first[l - 1] + c; });
            insertNode.Reset();
            insertNode.BindInt(1, first[l] + int64_t(k));
            insertNode.BindBlob(2, blob.data(), blob.size());
            insertNode.Run();
        }
    }
    // Parents: the node holding each item of level l + 1 (or the root).
    for (size_t l = depth; l-- > 0;) {
        std::vector<Item> const& above = levels[l + 1];
        if (l + 1 == depth) {
            for (Item const& item : above) {
                insertParent.Reset();
                insertParent.BindInt(1, first[l] + item.ref);
                insertParent.BindInt(2, 1);
                insertParent.Run();
            }
            continue;
        }
        for (size_t k = 0; k < starts[l + 1].size(); ++k)
            for (size_t i = starts[l + 1][k]; i < end(l + 1, k); ++i) {
                insertParent.Reset();
                insertParent.BindInt(1, first[l] + above[i].ref);
                insertParent.BindInt(2, first[l + 1] + int64_t(k));
                insertParent.Run();
            }
    }
    // The leaf of every entry, in rowid order.
    std::vector<std::pair<int64_t, int64_t>> leafOf;
    leafOf.reserve(entries.size());
    if (depth == 0) {
        for (Item const& item : levels[0])
            leafOf.emplace_back(item.ref, 1);
    } else {
        for (size_t k = 0; k < starts[0].size(); ++k)
            for (size_t i = starts[0][k]; i < end(0, k); ++i)
                leafOf.emplace_back(levels[0][i].ref, first[0] + int64_t(k));
    }
    std::sort(leafOf.begin(), leafOf.end());
    Stmt insertRowid(db, "INSERT INTO main." + QuoteName(name + L"_rowid") + " (rowid, nodeno) VALUES (?, ?)");
    for (auto const& r : leafOf) {
        insertRowid.Reset();
        insertRowid.BindInt(1, r.first);
        insertRowid.BindInt(2, r.second);
        insertRowid.Run();
    }
    return true;
}

}  // namespace vexasqlite
