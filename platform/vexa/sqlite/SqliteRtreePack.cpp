#include "SqliteRtreePack.h"

#include "../VexaException.h"
#include "SqliteDb.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

namespace vexasqlite {

namespace {

// 2^-23: how far the rtree module moves a value that the nearest float
// would place on the wrong side of it.
double const kNudge = 1.0 / 8388608.0;

// Magnitudes at which that rounding was checked against the module (beyond
// them floats lose precision or overflow).
double const kSmallest = 1e-30, kLargest = 1e30;

size_t const kCell = 24;  // id and four floats
size_t const kHeader = 4; // depth and count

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

// The node size of `name` when it is a plain 2-D rtree of the main database
// (five columns, no auxiliary ones) with a root node; 0 when not. root
// receives the root's blob.
size_t PlainTreeNodeSize(sqlite3* db, std::wstring const& name, std::vector<uint8_t>& root)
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
    Stmt s(db, "SELECT data FROM main." + QuoteName(name + L"_node") + " WHERE nodeno = 1");
    if (!s.Step() || sqlite3_column_type(s.get(), 0) != SQLITE_BLOB)
        return 0;
    auto const* p = static_cast<uint8_t const*>(sqlite3_column_blob(s.get(), 0));
    size_t const size = static_cast<size_t>(sqlite3_column_bytes(s.get(), 0));
    if (size < kHeader + 2 * kCell)
        return 0;
    root.assign(p, p + size);
    return size;
}

unsigned GetU16(uint8_t const* p)
{
    return (unsigned(p[0]) << 8) | p[1];
}

// The node size of `name` when it is a plain, empty 2-D rtree of the main
// database; 0 when not.
size_t EmptyTreeNodeSize(sqlite3* db, std::wstring const& name)
{
    std::vector<uint8_t> root;
    size_t const size = PlainTreeNodeSize(db, name, root);
    if (!size || GetU16(root.data()) != 0 || GetU16(root.data() + 2) != 0)
        return 0;
    std::string const node = "main." + QuoteName(name + L"_node");
    if (CountOf(db, "SELECT count(*) FROM (SELECT 1 FROM " + node + " WHERE nodeno <> 1 LIMIT 1)", "") ||
        CountOf(db, "SELECT count(*) FROM (SELECT 1 FROM main." + QuoteName(name + L"_rowid") + " LIMIT 1)", "") ||
        CountOf(db, "SELECT count(*) FROM (SELECT 1 FROM main." + QuoteName(name + L"_parent") + " LIMIT 1)", ""))
        return 0;
    return size;
}

} // namespace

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

namespace {

// Whether the shadow tables may be written for these entries: the
// connection lets them be written (not in defensive mode), none of its
// statements is running, every box is packable and the ids are distinct.
// ids receives them in ascending order.
bool MayWrite(sqlite3* db, std::vector<RtreeEntry> const& entries, std::vector<int64_t>& ids)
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
    ids.clear();
    ids.reserve(entries.size());
    for (RtreeEntry const& e : entries) {
        if (!RtreePackable(e.box))
            return false;
        ids.push_back(e.id);
    }
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

Item ItemOf(RtreeEntry const& e)
{
    return {{RtreeRoundDown(e.box[0]), RtreeRoundUp(e.box[2]), RtreeRoundDown(e.box[1]), RtreeRoundUp(e.box[3])}, e.id};
}

// Writes the entries as one packed tree into the empty tree `name` whose
// nodes are nodeSize bytes.
void PackInto(sqlite3* db, std::wstring const& name, std::vector<RtreeEntry> const& entries, size_t nodeSize)
{
    size_t const capacity = (nodeSize - kHeader) / kCell;

    // Level 0 holds the entries; level k + 1 one item per node of level k;
    // the last level (at most `capacity` items) is the root's content.
    std::vector<std::vector<Item>> levels(1);
    levels[0].reserve(entries.size());
    for (RtreeEntry const& e : entries)
        levels[0].push_back(ItemOf(e));
    std::vector<std::vector<size_t>> starts; // per level below the root: where its nodes start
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
    // 51 cells a node at the least: no count of entries reaches 2^16 levels.
    size_t const depth = starts.size();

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
}

} // namespace

bool PackRtree(sqlite3* db, std::wstring const& name, std::vector<RtreeEntry> const& entries)
{
    std::vector<int64_t> ids;
    if (!MayWrite(db, entries, ids))
        return false;
    size_t const nodeSize = EmptyTreeNodeSize(db, name);
    if (!nodeSize)
        return false;
    PackInto(db, name, entries, nodeSize);
    return true;
}

namespace {

int64_t GetI64(uint8_t const* p)
{
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u = (u << 8) | p[i];
    return static_cast<int64_t>(u);
}

float GetF32(uint8_t const* p)
{
    uint32_t const u = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The cells of a node blob; false when the blob is not a node of that size.
bool CellsOf(uint8_t const* blob, size_t size, size_t nodeSize, std::vector<Item>& cells)
{
    cells.clear();
    if (size != nodeSize)
        return false;
    size_t const count = GetU16(blob + 2);
    if (count > (nodeSize - kHeader) / kCell)
        return false;
    cells.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) {
        uint8_t const* p = blob + kHeader + i * kCell;
        Item item;
        item.ref = GetI64(p);
        for (int k = 0; k < 4; ++k)
            item.b[k] = GetF32(p + 8 + 4 * k);
        cells.push_back(item);
    }
    return true;
}

double Area(float const b[4])
{
    return (double(b[1]) - b[0]) * (double(b[3]) - b[2]);
}

double Margin(float const b[4])
{
    return (double(b[1]) - b[0]) + (double(b[3]) - b[2]);
}

void Grow(float b[4], float const o[4])
{
    b[0] = std::min(b[0], o[0]);
    b[1] = std::max(b[1], o[1]);
    b[2] = std::min(b[2], o[2]);
    b[3] = std::max(b[3], o[3]);
}

// The nodes of a tree that a graft reads and changes, kept in memory until
// they are written at the end.
class GraftedTree {
public:
    GraftedTree(sqlite3* db, std::wstring const& name, size_t nodeSize, unsigned depth, std::vector<Item> root,
                int64_t nextNode)
        : m_db(db)
        , m_name(name)
        , m_nodeSize(nodeSize)
        , m_capacity((nodeSize - kHeader) / kCell)
        , m_depth(depth)
        , m_next(nextNode)
        , m_read(db, "SELECT data FROM main." + QuoteName(name + L"_node") + " WHERE nodeno = ?")
    {
        m_nodes[1] = Node{std::move(root), true, false};
    }

    // Adds a leaf (written already) below the node one level above the
    // leaves whose box grows least.
    void AddLeaf(Item const& leaf)
    {
        std::vector<int64_t> path{1};
        for (unsigned level = m_depth; level > 1; --level) {
            std::vector<Item> const& cells = node(path.back()).cells;
            size_t best = 0;
            double bestGrowth = 0, bestArea = 0;
            for (size_t i = 0; i < cells.size(); ++i) {
                float grown[4] = {cells[i].b[0], cells[i].b[1], cells[i].b[2], cells[i].b[3]};
                Grow(grown, leaf.b);
                double const area = Area(cells[i].b), growth = Area(grown) - area;
                if (i == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
                    best = i;
                    bestGrowth = growth;
                    bestArea = area;
                }
            }
            if (cells.empty())
                throw VexaException::Create(L"An R*Tree node on the way to the leaves is empty.");
            path.push_back(cells[best].ref);
        }
        Node& parent = node(path.back());
        parent.cells.push_back(leaf);
        parent.dirty = true;
        m_parents[leaf.ref] = path.back();
        // Up the path: a node that overflowed is split; every box above
        // covers what is below it.
        for (size_t i = path.size(); i-- > 0;) {
            if (node(path[i]).cells.size() > m_capacity) {
                if (i == 0)
                    splitRoot();
                else
                    split(path[i], path[i - 1]);
            } else if (i > 0) {
                Node& above = node(path[i - 1]);
                Item const box = BoxOf(path[i]);
                for (Item& cell : above.cells) {
                    if (cell.ref == path[i] && std::memcmp(cell.b, box.b, sizeof box.b) != 0) {
                        std::memcpy(cell.b, box.b, sizeof box.b);
                        above.dirty = true;
                    }
                }
            }
        }
    }

    int64_t newNode() { return m_next++; }

    // Writes every changed node and parent.
    void write()
    {
        std::string const node = "main." + QuoteName(m_name + L"_node");
        Stmt update(m_db, "UPDATE " + node + " SET data = ? WHERE nodeno = ?");
        Stmt insert(m_db, "INSERT INTO " + node + " (nodeno, data) VALUES (?, ?)");
        std::vector<uint8_t> blob(m_nodeSize);
        for (auto& [number, n] : m_nodes) {
            if (!n.dirty)
                continue;
            NodeBlob(blob, number == 1 ? m_depth : 0, n.cells, 0, n.cells.size(), [](int64_t ref) { return ref; });
            Stmt& s = n.fresh ? insert : update;
            s.Reset();
            if (n.fresh) {
                s.BindInt(1, number);
                s.BindBlob(2, blob.data(), blob.size());
            } else {
                s.BindBlob(1, blob.data(), blob.size());
                s.BindInt(2, number);
            }
            s.Run();
        }
        Stmt parent(m_db, "INSERT OR REPLACE INTO main." + QuoteName(m_name + L"_parent") +
                              " (nodeno, parentnode) VALUES (?, ?)");
        for (auto const& [number, above] : m_parents) {
            parent.Reset();
            parent.BindInt(1, number);
            parent.BindInt(2, above);
            parent.Run();
        }
    }

private:
    struct Node {
        std::vector<Item> cells;
        bool dirty = false;
        bool fresh = false;
    };

    Node& node(int64_t number)
    {
        auto found = m_nodes.find(number);
        if (found != m_nodes.end())
            return found->second;
        m_read.Reset();
        m_read.BindInt(1, number);
        Node n;
        if (!m_read.Step() || sqlite3_column_type(m_read.get(), 0) != SQLITE_BLOB ||
            !CellsOf(static_cast<uint8_t const*>(sqlite3_column_blob(m_read.get(), 0)),
                     static_cast<size_t>(sqlite3_column_bytes(m_read.get(), 0)), m_nodeSize, n.cells))
            throw VexaException::Create(L"An R*Tree node cannot be read.");
        m_read.Reset();
        return m_nodes.emplace(number, std::move(n)).first->second;
    }

    Item BoxOf(int64_t number)
    {
        std::vector<Item> const& cells = node(number).cells;
        return Union(cells, 0, cells.size(), number);
    }

    // The cells in two halves along the axis where the halves' margins are
    // smallest; cells receives the first half.
    std::vector<Item> halve(std::vector<Item>& cells)
    {
        size_t const half = cells.size() / 2;
        auto centre = [](Item const& a, int axis) { return double(a.b[2 * axis]) + double(a.b[2 * axis + 1]); };
        double margins[2];
        for (int axis = 0; axis < 2; ++axis) {
            std::sort(cells.begin(), cells.end(),
                      [&](Item const& a, Item const& b) { return centre(a, axis) < centre(b, axis); });
            margins[axis] = Margin(Union(cells, 0, half, 0).b) + Margin(Union(cells, half, cells.size(), 0).b);
        }
        if (margins[0] < margins[1])
            std::sort(cells.begin(), cells.end(),
                      [&](Item const& a, Item const& b) { return centre(a, 0) < centre(b, 0); });
        std::vector<Item> second(cells.begin() + std::ptrdiff_t(half), cells.end());
        cells.resize(half);
        return second;
    }

    // Moves the cells into a new node, whose children it becomes the parent
    // of (every split node lies above the leaves).
    int64_t adopt(std::vector<Item> cells)
    {
        int64_t const number = newNode();
        for (Item const& cell : cells)
            m_parents[cell.ref] = number;
        m_nodes[number] = Node{std::move(cells), true, true};
        return number;
    }

    void split(int64_t number, int64_t parentNumber)
    {
        std::vector<Item> second = halve(node(number).cells);
        node(number).dirty = true;
        int64_t const sibling = adopt(std::move(second));
        Node& parent = node(parentNumber);
        Item const box = BoxOf(number);
        for (Item& cell : parent.cells)
            if (cell.ref == number)
                cell = box;
        parent.cells.push_back(BoxOf(sibling));
        parent.dirty = true;
        m_parents[sibling] = parentNumber;
    }

    // The root stays node 1: its cells go to two new nodes below it.
    void splitRoot()
    {
        std::vector<Item> first = std::move(node(1).cells);
        std::vector<Item> second = halve(first);
        int64_t const a = adopt(std::move(first)), b = adopt(std::move(second));
        Node& root = node(1);
        root.cells = {BoxOf(a), BoxOf(b)};
        root.dirty = true;
        m_parents[a] = 1;
        m_parents[b] = 1;
        ++m_depth;
    }

    sqlite3* m_db;
    std::wstring m_name;
    size_t m_nodeSize, m_capacity;
    unsigned m_depth;
    int64_t m_next;
    Stmt m_read;
    std::map<int64_t, Node> m_nodes;
    std::map<int64_t, int64_t> m_parents; // changed parents, by node
};

int64_t IntOf(sqlite3* db, std::string const& sql)
{
    Stmt s(db, sql);
    return s.Step() && !s.IsNull(0) ? s.Int(0) : 0;
}

} // namespace

bool AddToRtree(sqlite3* db, std::wstring const& name, std::vector<RtreeEntry> const& entries)
{
    std::vector<int64_t> ids;
    if (!MayWrite(db, entries, ids))
        return false;
    std::vector<uint8_t> rootBlob;
    size_t const nodeSize = PlainTreeNodeSize(db, name, rootBlob);
    if (!nodeSize)
        return false;
    if (entries.empty())
        return true;
    size_t const capacity = (nodeSize - kHeader) / kCell;
    std::vector<Item> root;
    if (!CellsOf(rootBlob.data(), rootBlob.size(), nodeSize, root))
        return false;
    unsigned const depth = GetU16(rootBlob.data());
    std::string const rowids = "main." + QuoteName(name + L"_rowid");
    std::string const nodes = "main." + QuoteName(name + L"_node");

    // An id the tree holds already is replaced by the module, not here.
    if (ids.front() <= IntOf(db, "SELECT max(rowid) FROM " + rowids)) {
        Stmt has(db, "SELECT 1 FROM " + rowids + " WHERE rowid = ?");
        for (int64_t id : ids) {
            has.Reset();
            has.BindInt(1, id);
            if (has.Step())
                return false;
        }
    }
    if (depth == 0) {
        // The root is the only leaf (at most one node of entries): the tree
        // is packed again with them. The stored floats are packed as they
        // are (rounding a float outwards keeps it).
        if (EmptyTreeNodeSize(db, name) == nodeSize) {
            PackInto(db, name, entries, nodeSize);
            return true;
        }
        std::vector<RtreeEntry> all = entries;
        for (Item const& cell : root)
            all.push_back({cell.ref, {double(cell.b[0]), double(cell.b[2]), double(cell.b[1]), double(cell.b[3])}});
        Exec(db, "DELETE FROM " + rowids);
        Exec(db, "DELETE FROM main." + QuoteName(name + L"_parent"));
        Exec(db, "DELETE FROM " + nodes + " WHERE nodeno <> 1");
        std::vector<uint8_t> empty(nodeSize, 0);
        Stmt clear(db, "UPDATE " + nodes + " SET data = ? WHERE nodeno = 1");
        clear.BindBlob(1, empty.data(), empty.size());
        clear.Run();
        PackInto(db, name, all, nodeSize);
        return true;
    }

    // The new entries packed into leaves of their own (in the order of the
    // tiles, so that leaves that lie together are added one after the
    // other), each leaf then put below the node one level up whose box
    // grows least, splitting nodes that overflow: the work grows with the
    // entries, not with the tree.
    std::vector<Item> items;
    items.reserve(entries.size());
    for (RtreeEntry const& e : entries)
        items.push_back(ItemOf(e));
    std::vector<size_t> const starts = Tile(items, capacity);
    GraftedTree tree(db, name, nodeSize, depth, std::move(root), IntOf(db, "SELECT max(nodeno) FROM " + nodes) + 1);
    Stmt insertNode(db, "INSERT INTO " + nodes + " (nodeno, data) VALUES (?, ?)");
    std::vector<uint8_t> blob(nodeSize);
    std::vector<std::pair<int64_t, int64_t>> leafOf;
    leafOf.reserve(items.size());
    for (size_t k = 0; k < starts.size(); ++k) {
        size_t const end = k + 1 < starts.size() ? starts[k + 1] : items.size();
        int64_t const number = tree.newNode();
        NodeBlob(blob, 0, items, starts[k], end, [](int64_t id) { return id; });
        insertNode.Reset();
        insertNode.BindInt(1, number);
        insertNode.BindBlob(2, blob.data(), blob.size());
        insertNode.Run();
        for (size_t i = starts[k]; i < end; ++i)
            leafOf.emplace_back(items[i].ref, number);
        tree.AddLeaf(Union(items, starts[k], end, number));
    }
    tree.write();
    std::sort(leafOf.begin(), leafOf.end());
    Stmt insertRowid(db, "INSERT INTO " + rowids + " (rowid, nodeno) VALUES (?, ?)");
    for (auto const& r : leafOf) {
        insertRowid.Reset();
        insertRowid.BindInt(1, r.first);
        insertRowid.BindInt(2, r.second);
        insertRowid.Run();
    }
    return true;
}

} // namespace vexasqlite
