// Packed R*Trees of the SQLite provider: a tree written straight into the
// rtree module's tables must be one the module reads, checks and changes as
// its own, holding what inserts through the module would hold.

#include "sqlite/SqliteRtreePack.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using vexasqlite::RtreeEntry;

namespace {

class Db {
public:
    explicit Db(int pageSize = 4096)
    {
        EXPECT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        Exec("PRAGMA page_size=" + std::to_string(pageSize));
    }
    ~Db() { sqlite3_close_v2(m_db); }
    sqlite3* get() const { return m_db; }

    void Exec(std::string const& sql)
    {
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << sql << ": " << (err ? err : "");
        sqlite3_free(err);
    }
    std::string Text(std::string const& sql)
    {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
        std::string out;
        if (s && sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
            out = reinterpret_cast<char const*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    }
    int64_t Int(std::string const& sql) { return std::stoll(Text(sql)); }

    // Rows of a query binding doubles, each row's columns as doubles.
    std::vector<std::vector<double>> Rows(std::string const& sql, std::vector<double> const& params = {})
    {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_double(s, int(i) + 1, params[i]);
        std::vector<std::vector<double>> out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<double> row;
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                row.push_back(sqlite3_column_double(s, c));
            out.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        return out;
    }

    // Inserts (or replaces) boxes through the module.
    void Put(std::string const& table, std::vector<RtreeEntry> const& entries)
    {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, ("INSERT OR REPLACE INTO " + table + " VALUES (?, ?, ?, ?, ?)").c_str(), -1,
                                     &s, nullptr),
                  SQLITE_OK);
        for (RtreeEntry const& e : entries) {
            sqlite3_bind_int64(s, 1, e.id);
            sqlite3_bind_double(s, 2, e.box[0]);
            sqlite3_bind_double(s, 3, e.box[2]);
            sqlite3_bind_double(s, 4, e.box[1]);
            sqlite3_bind_double(s, 5, e.box[3]);
            EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(m_db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }

private:
    sqlite3* m_db = nullptr;
};

// Coordinates of every kind that rounding to floats treats differently:
// plain decimals, exact floats, doubles one step beside a float, large
// projected values (float steps of 1/32), negatives and zero.
double Coordinate(std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double const plain = unit(rng) * 1000.0;
    switch (rng() % 6) {
    case 0: return plain;
    case 1: return double(float(plain));
    case 2: return std::nextafter(double(float(plain)), (rng() & 1) ? 1e9 : -1e9);
    case 3: return 500000.0 + unit(rng) * 2000.0;
    case 4: return -plain;
    default: return (rng() % 8) ? std::round(plain) : 0.0;
    }
}

std::vector<RtreeEntry> RandomEntries(size_t n, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::vector<RtreeEntry> out;
    for (size_t i = 0; i < n; ++i) {
        double x0 = Coordinate(rng), y0 = Coordinate(rng);
        double x1 = (rng() % 5) ? x0 + double(rng() % 1000) / 100.0 : x0; // some of no extent
        double y1 = (rng() % 5) ? y0 + double(rng() % 1000) / 100.0 : y0;
        // Ids neither dense nor in order.
        out.push_back({int64_t(i) * 7 + int64_t(rng() % 7) + 1, {x0, y0, x1, y1}});
    }
    return out;
}

// The same changes on both trees through the module: the boxes inserted
// (or replaced), then count changes of boxes picked from pool, every second
// one a delete, the others the move (an SQL SET list).
void ChangeBoth(Db& db, std::vector<RtreeEntry> const& inserted, std::vector<RtreeEntry> const& pool, int count,
                std::mt19937_64& rng, std::string const& move)
{
    std::vector<std::string> changes;
    for (int i = 0; i < count && !pool.empty(); ++i) {
        int64_t const id = pool[size_t(rng() % pool.size())].id;
        changes.push_back(i % 2 ? "DELETE FROM %t WHERE id = " + std::to_string(id)
                                : "UPDATE %t SET " + move + " WHERE id = " + std::to_string(id));
    }
    for (char const* t : {"plain", "packed"}) {
        db.Put(t, inserted);
        for (std::string c : changes) {
            c.replace(c.find("%t"), 2, t);
            db.Exec(c);
        }
    }
}

void MakeTrees(Db& db)
{
    db.Exec("CREATE VIRTUAL TABLE plain USING rtree(id, minx, maxx, miny, maxy);"
            "CREATE VIRTUAL TABLE packed USING rtree(id, minx, maxx, miny, maxy)");
}

std::string const kOverlap = " WHERE maxx >= ?1 AND minx <= ?2 AND maxy >= ?3 AND miny <= ?4 ORDER BY id";

// The two trees agree: SQLite's check passes on both, they store the same
// coordinates for the same ids, and windows of every kind find the same ids.
void ExpectSameTrees(Db& db, uint64_t seed)
{
    EXPECT_EQ(db.Text("SELECT rtreecheck('packed')"), "ok");
    EXPECT_EQ(db.Text("SELECT rtreecheck('plain')"), "ok");
    std::string const all = "SELECT id, minx, maxx, miny, maxy FROM ";
    std::vector<std::vector<double>> const stored = db.Rows(all + "plain ORDER BY id");
    EXPECT_TRUE(stored == db.Rows(all + "packed ORDER BY id")) << "the stored boxes differ";

    std::mt19937_64 rng(seed);
    for (int i = 0; i < 300; ++i) {
        std::vector<double> w;
        if (!stored.empty() && i % 3 != 0) {
            // Edges on a stored float, or one double step beside it.
            std::vector<double> const& r = stored[size_t(rng() % stored.size())];
            auto edge = [&](double v) {
                int const k = int(rng() % 3);
                return k == 0 ? v : std::nextafter(v, k == 1 ? 1e300 : -1e300);
            };
            w = {edge(r[1]), edge(r[2]), edge(r[3]), edge(r[4])};
            if (i % 3 == 2) {
                // A window reaching beyond the box on every side.
                w[0] -= 20;
                w[1] += 20;
                w[2] -= 20;
                w[3] += 20;
            }
        } else {
            double const x = Coordinate(rng), y = Coordinate(rng);
            double const s = double(rng() % 5000) / 100.0;
            w = {x, x + s, y, y + s};
        }
        EXPECT_TRUE(db.Rows("SELECT id FROM plain" + kOverlap, w) == db.Rows("SELECT id FROM packed" + kOverlap, w))
            << "window " << w[0] << " " << w[1] << " " << w[2] << " " << w[3];
    }
}

struct Size {
    int pageSize;
    size_t count;
};

void PrintTo(Size const& s, std::ostream* os)
{
    *os << s.count << " boxes on pages of " << s.pageSize << " bytes";
}

class PackedTree : public ::testing::TestWithParam<Size> {};

// 51 cells a node on pages of 4096 bytes (and on the larger pages of a
// model, where SQLite keeps nodes to 51 cells), 39 on pages of 1024: trees
// of nothing, one entry, one full leaf, one more, a full second level and
// one more, and a large one.
INSTANTIATE_TEST_SUITE_P(Sizes, PackedTree,
                         ::testing::Values(Size{4096, 0}, Size{4096, 1}, Size{4096, 51}, Size{4096, 52},
                                           Size{4096, 51 * 51 + 1}, Size{4096, 100000}, Size{8192, 52},
                                           Size{8192, 51 * 51 + 1}, Size{1024, 39}, Size{1024, 40},
                                           Size{1024, 39 * 39 + 1}),
                         [](::testing::TestParamInfo<Size> const& info) {
                             return "Page" + std::to_string(info.param.pageSize) + "Boxes" +
                                    std::to_string(info.param.count);
                         });

TEST_P(PackedTree, HoldsWhatInsertsWouldAndStaysSoundUnderLaterChanges)
{
    Db db(GetParam().pageSize);
    MakeTrees(db);
    std::vector<RtreeEntry> const entries = RandomEntries(GetParam().count, GetParam().count + 1);
    db.Put("plain", entries);
    // The module has read and changed the packed tree on this connection
    // before, in the same transaction (it is empty again), and reads it
    // again in that transaction after the packing.
    db.Exec("BEGIN");
    db.Rows("SELECT id FROM packed" + kOverlap, {0, 1000, 0, 1000});
    db.Put("packed", {{1, {1, 2, 3, 4}}});
    db.Exec("DELETE FROM packed WHERE id = 1");
    ASSERT_TRUE(vexasqlite::PackRtree(db.get(), L"packed", entries));
    ExpectSameTrees(db, 10);

    // The same inserts, replacements, moves and deletes on both, through
    // the module, on the same connection and in the same transaction.
    std::mt19937_64 rng(5);
    std::vector<RtreeEntry> added = RandomEntries(400, 99);
    for (RtreeEntry& e : added)
        e.id += 10000000;
    if (!entries.empty())
        for (int i = 0; i < 50; ++i)
            added.push_back({entries[size_t(rng() % entries.size())].id, {-5, -5, double(i), double(i)}});
    ChangeBoth(db, added, entries, 200, rng, "minx = minx - 3.3, maxx = maxx + 0.1");
    ExpectSameTrees(db, 11);
    db.Exec("COMMIT");
    ExpectSameTrees(db, 12);
    db.Exec("DELETE FROM packed");
    EXPECT_EQ(db.Text("SELECT rtreecheck('packed')"), "ok");
    EXPECT_EQ(db.Int("SELECT count(*) FROM packed_node"), 1);
}

TEST(PackedTree, NodesAreFullAndTheTreeNoDeeperThanNeeded)
{
    Db db;
    MakeTrees(db);
    std::vector<RtreeEntry> const entries = RandomEntries(51 * 51 * 3, 3);
    ASSERT_TRUE(vexasqlite::PackRtree(db.get(), L"packed", entries));
    // The fewest nodes that hold them: the root over 3 nodes over 153 leaves.
    EXPECT_EQ(db.Text("SELECT hex(substr(data, 1, 4)) FROM packed_node WHERE nodeno = 1"), "00020003");
    EXPECT_EQ(db.Int("SELECT count(*) FROM packed_node"), 1 + 3 + 153);
    EXPECT_EQ(db.Int("SELECT count(*) FROM packed_rowid"), int64_t(entries.size()));
    EXPECT_EQ(db.Int("SELECT count(*) FROM packed_parent"), db.Int("SELECT count(*) FROM packed_node") - 1);
}

TEST(PackedTree, StoredCoordinatesAreTheFloatsTheModuleStores)
{
    double const third = 1.0 / 3.0;
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.1,
                                  -0.1,
                                  third,
                                  -third,
                                  1.0,
                                  16777217.0,
                                  -16777217.0,
                                  500000.123456789,
                                  -500000.123456789,
                                  1e-30,
                                  -1e-30,
                                  1e30,
                                  -1e30,
                                  std::nextafter(1.0, 2.0),
                                  std::nextafter(1.0, 0.0),
                                  std::nextafter(double(float(0.1)), 1.0),
                                  std::nextafter(double(float(0.1)), 0.0)};
    std::mt19937_64 rng(17);
    for (int i = 0; i < 100000; ++i) {
        // Any bit pattern of the magnitudes the packing takes.
        uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v) && std::fabs(v) <= 1e30 && std::fabs(v) >= 1e-30)
            values.push_back(v);
        values.push_back(Coordinate(rng));
    }
    Db db;
    MakeTrees(db);
    std::vector<RtreeEntry> entries;
    for (size_t i = 0; i < values.size(); ++i)
        entries.push_back({int64_t(i) + 1, {values[i], values[i], values[i], values[i]}});
    db.Put("plain", entries);
    auto const stored = db.Rows("SELECT minx, maxx FROM plain ORDER BY id");
    ASSERT_EQ(stored.size(), values.size());
    size_t wrong = 0;
    for (size_t i = 0; i < values.size(); ++i)
        if (stored[i][0] != double(vexasqlite::RtreeRoundDown(values[i])) ||
            stored[i][1] != double(vexasqlite::RtreeRoundUp(values[i])) ||
            std::signbit(stored[i][0]) != std::signbit(double(vexasqlite::RtreeRoundDown(values[i]))))
            EXPECT_LT(++wrong, 5u) << values[i];
    EXPECT_EQ(wrong, 0u);
    ASSERT_TRUE(vexasqlite::PackRtree(db.get(), L"packed", entries));
    EXPECT_TRUE(db.Rows("SELECT minx, maxx, miny, maxy FROM packed ORDER BY id") ==
                db.Rows("SELECT minx, maxx, miny, maxy FROM plain ORDER BY id"));
}

TEST(PackedTree, BoxesTheModuleMustJudgeAreNotPacked)
{
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        char const* what;
        double box[4];
        bool packable;
    };
    Case const cases[] = {
        {"ordinary", {1, 2, 3, 4}, true},
        {"a point", {5, 5, 5, 5}, true},
        {"negative and zero", {-7, -0.0, 0, 1e30}, true},
        {"min above max in x", {3, 0, 2, 1}, false},
        {"min above max in y", {0, 3, 1, 2}, false},
        {"not a number", {nan, 0, 1, 1}, false},
        {"infinite", {0, 0, inf, 1}, false},
        {"beyond float range", {0, 0, 1e39, 1}, false},
        {"beyond the checked magnitudes", {0, 0, 2e30, 1}, false},
        {"too small a magnitude", {1e-35, 0, 1, 1}, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(vexasqlite::RtreePackable(c.box), c.packable) << c.what;
}

TEST(PackedTree, IsRefusedWithNothingWrittenUnlessTheTreeIsAPlainEmptyOne)
{
    struct Case {
        char const* what;
        char const* setup;
        std::vector<RtreeEntry> entries;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<RtreeEntry> const one = {{1, {0, 0, 1, 1}}};
    Case const cases[] = {
        {"not empty",
         "CREATE VIRTUAL TABLE t USING rtree(id, minx, maxx, miny, maxy); INSERT INTO t VALUES (9, 0, 1, 0, 1)", one},
        {"integer coordinates", "CREATE VIRTUAL TABLE t USING rtree_i32(id, minx, maxx, miny, maxy)", one},
        {"three dimensions", "CREATE VIRTUAL TABLE t USING rtree(id, minx, maxx, miny, maxy, minz, maxz)", one},
        {"an auxiliary column", "CREATE VIRTUAL TABLE t USING rtree(id, minx, maxx, miny, maxy, +name)", one},
        {"a plain table", "CREATE TABLE t(id, minx, maxx, miny, maxy)", one},
        {"no such table", "CREATE TABLE other(x)", one},
        {"an id twice",
         "CREATE VIRTUAL TABLE t USING rtree(id, minx, maxx, miny, maxy)",
         {{1, {0, 0, 1, 1}}, {2, {0, 0, 1, 1}}, {1, {2, 2, 3, 3}}}},
        {"a box the module must judge",
         "CREATE VIRTUAL TABLE t USING rtree(id, minx, maxx, miny, maxy)",
         {{1, {0, 0, 1, 1}}, {2, {nan, 0, 1, 1}}}},
    };
    for (Case const& c : cases) {
        Db db;
        db.Exec(c.setup);
        std::string const before = db.Text("SELECT group_concat(name || ':' || ifnull(sql, '')) FROM sqlite_master");
        int64_t const rows = db.Text("SELECT count(*) FROM sqlite_master WHERE name = 't'") == "1"
                                 ? db.Int("SELECT count(*) FROM t")
                                 : -1;
        EXPECT_FALSE(vexasqlite::PackRtree(db.get(), L"t", c.entries)) << c.what;
        EXPECT_EQ(db.Text("SELECT group_concat(name || ':' || ifnull(sql, '')) FROM sqlite_master"), before) << c.what;
        if (rows >= 0)
            EXPECT_EQ(db.Int("SELECT count(*) FROM t"), rows) << c.what;
    }
    // A plain table whose name reads like a module, with tables beside it
    // named as the module's would be.
    Db db;
    db.Exec("CREATE TABLE \"x using rtree\"(id, minx, maxx, miny, maxy);"
            "CREATE TABLE \"x using rtree_rowid\"(rowid INTEGER PRIMARY KEY, nodeno);"
            "CREATE TABLE \"x using rtree_node\"(nodeno INTEGER PRIMARY KEY, data);"
            "CREATE TABLE \"x using rtree_parent\"(nodeno INTEGER PRIMARY KEY, parentnode);"
            "INSERT INTO \"x using rtree_node\" VALUES (1, zeroblob(1228))");
    EXPECT_FALSE(vexasqlite::PackRtree(db.get(), L"x using rtree", one));
    EXPECT_EQ(db.Int("SELECT count(*) FROM \"x using rtree_node\""), 1);
}

TEST(PackedTree, IsRefusedInDefensiveModeAndWhileAStatementRuns)
{
    std::vector<RtreeEntry> const one = {{1, {0, 0, 1, 1}}};
    {
        Db db;
        db.Exec("CREATE VIRTUAL TABLE t USING rtree(id, minx, maxx, miny, maxy)");
        ASSERT_EQ(sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr), SQLITE_OK);
        EXPECT_FALSE(vexasqlite::PackRtree(db.get(), L"t", one));
        EXPECT_EQ(db.Int("SELECT count(*) FROM t"), 0);
    }
    {
        Db db;
        db.Exec("CREATE VIRTUAL TABLE t USING rtree(id, minx, maxx, miny, maxy); CREATE TABLE x(a); "
                "INSERT INTO x VALUES (1), (2)");
        sqlite3_stmt* running = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.get(), "SELECT a FROM x", -1, &running, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(running), SQLITE_ROW);
        EXPECT_FALSE(vexasqlite::PackRtree(db.get(), L"t", one));
        sqlite3_reset(running);
        EXPECT_TRUE(vexasqlite::PackRtree(db.get(), L"t", one));
        sqlite3_finalize(running);
        EXPECT_EQ(db.Int("SELECT count(*) FROM t"), 1);
        EXPECT_EQ(db.Text("SELECT rtreecheck('t')"), "ok");
    }
}

// Trees that hold boxes already take more: a tree built by the module gets
// new boxes grafted on, its twin gets them through the module.
struct Graft {
    int pageSize;
    size_t held;
    size_t added;
};

void PrintTo(Graft const& g, std::ostream* os)
{
    *os << g.added << " boxes into " << g.held << " on pages of " << g.pageSize << " bytes";
}

class GraftedTree : public ::testing::TestWithParam<Graft> {};

// A root that is the only leaf (repacked), trees of two and three levels,
// additions of fewer boxes than a leaf holds and of more than the tree held
// (the root splits, the tree grows a level, more than once).
INSTANTIATE_TEST_SUITE_P(Sizes, GraftedTree,
                         ::testing::Values(Graft{4096, 1, 100}, Graft{4096, 51, 64}, Graft{4096, 52, 1000},
                                           Graft{4096, 3000, 64}, Graft{4096, 3000, 5000},
                                           Graft{4096, 51 * 51 + 1, 51 * 51 * 8}, Graft{8192, 3000, 5000},
                                           Graft{1024, 40, 2000}, Graft{1024, 2000, 39},
                                           Graft{1024, 39 * 39 + 1, 39 * 39 * 39}),
                         [](::testing::TestParamInfo<Graft> const& info) {
                             return "Page" + std::to_string(info.param.pageSize) + "Held" +
                                    std::to_string(info.param.held) + "Added" + std::to_string(info.param.added);
                         });

TEST_P(GraftedTree, HoldsWhatInsertsWouldAndStaysSoundUnderLaterChanges)
{
    Db db(GetParam().pageSize);
    MakeTrees(db);
    std::vector<RtreeEntry> const held = RandomEntries(GetParam().held, GetParam().held + 7);
    std::vector<RtreeEntry> added = RandomEntries(GetParam().added, GetParam().added + 8);
    for (RtreeEntry& e : added)
        e.id += 100000000;
    db.Put("plain", held);
    db.Put("packed", held);
    db.Exec("BEGIN");
    // The module read the tree on this connection in the transaction.
    db.Rows("SELECT id FROM packed" + kOverlap, {0, 1000, 0, 1000});
    ASSERT_TRUE(vexasqlite::AddToRtree(db.get(), L"packed", added));
    db.Put("plain", added);
    ExpectSameTrees(db, 20);

    std::vector<RtreeEntry> all = held;
    all.insert(all.end(), added.begin(), added.end());
    std::mt19937_64 rng(21);
    std::vector<RtreeEntry> more = RandomEntries(300, 77);
    for (RtreeEntry& e : more)
        e.id += 200000000;
    ChangeBoth(db, more, all, 300, rng, "miny = miny - 7.5, maxx = maxx + 0.25");
    ExpectSameTrees(db, 21);
    db.Exec("COMMIT");
    ExpectSameTrees(db, 22);
    // Grafted onto again, after the module changed it.
    std::vector<RtreeEntry> last = RandomEntries(500, 78);
    for (RtreeEntry& e : last)
        e.id += 300000000;
    ASSERT_TRUE(vexasqlite::AddToRtree(db.get(), L"packed", last));
    db.Put("plain", last);
    ExpectSameTrees(db, 23);
    db.Exec("DELETE FROM packed");
    EXPECT_EQ(db.Text("SELECT rtreecheck('packed')"), "ok");
    EXPECT_EQ(db.Int("SELECT count(*) FROM packed_node"), 1);
}

TEST(GraftedTree, WritesOnlyTheNodesOnTheWayToTheNewLeaves)
{
    Db db;
    MakeTrees(db);
    std::vector<RtreeEntry> const held = RandomEntries(51 * 51 * 4, 31);
    ASSERT_TRUE(vexasqlite::PackRtree(db.get(), L"packed", held));
    db.Exec("CREATE TABLE before AS SELECT nodeno, data FROM packed_node; "
            "CREATE TABLE parents AS SELECT nodeno, parentnode FROM packed_parent");
    // 200 boxes in one corner of the area: 4 leaves of their own.
    std::vector<RtreeEntry> added;
    for (int i = 0; i < 200; ++i)
        added.push_back({1000000 + i, {-50.0 - i % 10, -50.0 - i / 10, -49.0 - i % 10, -49.0 - i / 10}});
    ASSERT_TRUE(vexasqlite::AddToRtree(db.get(), L"packed", added));
    EXPECT_EQ(db.Text("SELECT rtreecheck('packed')"), "ok");
    EXPECT_EQ(db.Int("SELECT count(*) FROM packed"), int64_t(held.size() + added.size()));
    // The root over 4 full nodes over 204 leaves: the 4 new leaves go below
    // one of the 4, which is split in two (half of its leaves get the new
    // node as parent), and the root takes the new node; a second of the 4
    // may take a leaf too. Nothing else of the 209 nodes is written.
    EXPECT_EQ(db.Int("SELECT count(*) FROM packed_node WHERE nodeno NOT IN (SELECT nodeno FROM before)"), 5);
    EXPECT_LE(db.Int("SELECT count(*) FROM packed_node n JOIN before b USING (nodeno) WHERE n.data <> b.data"), 3);
    EXPECT_LE(db.Int("SELECT count(*) FROM packed_parent p JOIN parents q USING (nodeno) "
                     "WHERE p.parentnode <> q.parentnode"),
              28);
    // The random boxes reach -1000 too: of those in the corner, the new ones.
    EXPECT_EQ(db.Rows("SELECT id FROM packed WHERE maxx >= -60 AND minx <= -49 AND maxy >= -70 AND miny <= -49 "
                      "AND id >= 1000000")
                  .size(),
              added.size());
}

TEST(GraftedTree, IsRefusedWithNothingWrittenWhenAnIdIsInTheTree)
{
    Db db;
    MakeTrees(db);
    std::vector<RtreeEntry> const held = RandomEntries(1000, 41);
    db.Put("packed", held);
    std::vector<RtreeEntry> added = RandomEntries(100, 42);
    for (RtreeEntry& e : added)
        e.id += 100000000;
    added[50].id = held[10].id;
    std::string const nodes = db.Text("SELECT group_concat(hex(data)) FROM packed_node");
    EXPECT_FALSE(vexasqlite::AddToRtree(db.get(), L"packed", added));
    EXPECT_EQ(db.Text("SELECT group_concat(hex(data)) FROM packed_node"), nodes);
    EXPECT_EQ(db.Int("SELECT count(*) FROM packed_rowid"), 1000);
}

} // namespace
