/*
 * Builds regions from lists of boxes and asks them which tile keys they touch. A key holds level,
 * row and column; the grid starts at an origin with a given edge length at level 0, and the edge
 * halves with each level. The helpers feed boxes through an IEnumeration, which the TileSetRegion
 * constructor reads into boxes(), and intersects() then answers for single tiles. The cases pin
 * the rule at tile boundaries, negative indices, boxes and grids that must match nothing, and
 * copies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "TileSetRegion.h"

using namespace zyl;

namespace {

using Box = BBox<2, double>;

// The corners are passed on as given, without sorting, so the tests can also build inverted,
// infinite and NaN boxes with it.
Box box(double x0, double y0, double x1, double y1)
{
    return Box(Vec<2, double>(x0, y0), Vec<2, double>(x1, y1));
}

// Yields the given boxes in order.
class BoxList : public IEnumeration<Box> {
public:
    explicit BoxList(std::vector<Box> boxes) : m_boxes(std::move(boxes)) {}
    bool next(Box& item) override
    {
        // Once used up the list stays at its end: one list can feed one region.
        if (m_next >= m_boxes.size())
            return false;
        item = m_boxes[m_next++];
        return true;
    }

private:
    std::vector<Box> m_boxes;
    size_t m_next = 0;
};

// Yields one item per point by growing the buffer it is handed, as a source
// that accumulates an extent does; leaves the buffer otherwise untouched.
class GrowingPoints : public IEnumeration<Box> {
public:
    explicit GrowingPoints(std::vector<Vec<2, double>> points) : m_points(std::move(points)) {}
    bool next(Box& item) override
    {
        if (m_next >= m_points.size())
            return false;
        // The box is grown, not set, so the result depends on what the caller left in it. An empty
        // box becomes the point itself; a reused one becomes the extent of the points so far.
        item.grow(m_points[m_next++]);
        return true;
    }

private:
    std::vector<Vec<2, double>> m_points;
    size_t m_next = 0;
};

TileSetRegion region(std::vector<Box> boxes, Vec<2, double> origin = Vec<2, double>(0.0, 0.0), double size = 100.0)
{
    // The list is a local that is gone when the caller uses the region, so the constructor must
    // have taken in the boxes by then.
    BoxList list(std::move(boxes));
    return TileSetRegion(origin, size, list);
}

struct Case {
    TileCoords tile;
    bool expected;
};

} // namespace

// The upper bound counts differently per axis: 200 / 100 = 2 exactly, which takes in row 2, while
// the columns end at 1.
TEST(TileSetRegion, BoxOnTileBoundariesTakesRowAboveButNotColumnBeyond)
{
    const TileSetRegion r = region({box(0, 0, 200, 200)});
    const Case cases[] = {
        {TileCoords(0, 0, 0), true},  {TileCoords(0, 0, 1), true},   {TileCoords(0, 1, 1), true},
        {TileCoords(0, 2, 0), true},  {TileCoords(0, 2, 1), true},   {TileCoords(0, 0, 2), false},
        {TileCoords(0, 3, 0), false}, {TileCoords(0, -1, 0), false}, {TileCoords(0, 0, -1), false},
        {TileCoords(0, 2, 2), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.intersects(c.tile), c.expected)
            << "tile (" << c.tile.level << ", " << c.tile.row << ", " << c.tile.column << ")";
}

TEST(TileSetRegion, FinerLevelCoversMoreIndices)
{
    const TileSetRegion r = region({box(0, 0, 200, 200)});
    for (int column = 0; column <= 3; ++column)
        EXPECT_TRUE(r.intersects(TileCoords(1, 0, column))) << column;
    // The edge at level 1 is 50 and 200 / 50 = 4, so column 4 is out but row 4 is in.
    EXPECT_FALSE(r.intersects(TileCoords(1, 0, 4)));
    EXPECT_TRUE(r.intersects(TileCoords(1, 4, 0)));
    EXPECT_FALSE(r.intersects(TileCoords(1, 5, 0)));
    // Level 3: tiles of edge 12.5, so 200 ends column 15 and takes row 16.
    EXPECT_TRUE(r.intersects(TileCoords(3, 16, 15)));
    EXPECT_FALSE(r.intersects(TileCoords(3, 0, 16)));
}

TEST(TileSetRegion, GridOriginShiftsIndices)
{
    // Box (1050, -20)-(1120, 10) on a grid at (1000, -100) with edge 100:
    // columns 0..1, rows 0..1 at level 0; columns 1..2, rows 1..2 at level 1.
    const TileSetRegion r = region({box(1050, -20, 1120, 10)}, Vec<2, double>(1000.0, -100.0), 100.0);
    EXPECT_TRUE(r.intersects(TileCoords(0, 0, 0)));
    EXPECT_TRUE(r.intersects(TileCoords(0, 1, 1)));
    EXPECT_FALSE(r.intersects(TileCoords(0, 2, 0)));
    // Column 10 is where x = 1050 would fall if the origin were not subtracted; with it the box
    // starts at 50, in column 0.
    EXPECT_FALSE(r.intersects(TileCoords(0, 0, 10)));
    EXPECT_TRUE(r.intersects(TileCoords(1, 1, 1)));
    EXPECT_TRUE(r.intersects(TileCoords(1, 2, 2)));
    EXPECT_FALSE(r.intersects(TileCoords(1, 0, 1)));
    EXPECT_FALSE(r.intersects(TileCoords(1, 1, 0)));
}

TEST(TileSetRegion, NegativeIndicesBelowTheOrigin)
{
    // Indices round down, not towards zero: -150 / 100 and -120 / 100 both give column -2, and -30
    // / 100 and -10 / 100 both give row -1.
    const TileSetRegion r = region({box(-150, -30, -120, -10)});
    EXPECT_TRUE(r.intersects(TileCoords(0, -1, -2)));
    EXPECT_FALSE(r.intersects(TileCoords(0, -1, -1)));
    EXPECT_FALSE(r.intersects(TileCoords(0, 0, -2)));
}

TEST(TileSetRegion, AnyOfSeveralBoxesMatches)
{
    const TileSetRegion r = region({box(10, 10, 20, 20), box(510, 710, 520, 720)});
    EXPECT_TRUE(r.intersects(TileCoords(0, 0, 0)));
    EXPECT_TRUE(r.intersects(TileCoords(0, 7, 5)));
    // Between the two boxes nothing matches (no joint hull).
    EXPECT_FALSE(r.intersects(TileCoords(0, 3, 3)));
    ASSERT_EQ(r.boxes().size(), 2u);
    EXPECT_EQ(r.boxes()[1], box(510, 710, 520, 720));
}

TEST(TileSetRegion, EnumerationWithoutBoxesIntersectsNothing)
{
    // The empty braces make an empty vector, not a list with one default box.
    const TileSetRegion r = region({});
    EXPECT_TRUE(r.boxes().empty());
    EXPECT_FALSE(r.intersects(TileCoords(0, 0, 0)));
    EXPECT_FALSE(r.intersects(TileCoords(5, 3, 3)));
}

TEST(TileSetRegion, BufferIsNotResetBetweenItems)
{
    GrowingPoints points({Vec<2, double>(50.0, 50.0), Vec<2, double>(250.0, 350.0)});
    const TileSetRegion r(Vec<2, double>(0.0, 0.0), 100.0, points);
    ASSERT_EQ(r.boxes().size(), 2u);
    EXPECT_EQ(r.boxes()[0], box(50, 50, 50, 50));
    // The constructor hands the same buffer to each call of next(), so the second item still
    // contains the first point. Resetting it in between would give the bare point (250, 350).
    EXPECT_EQ(r.boxes()[1], box(50, 50, 250, 350));
    EXPECT_TRUE(r.intersects(TileCoords(0, 3, 2)));
    // Neither point lies in this tile; it matches through the grown second box.
    EXPECT_TRUE(r.intersects(TileCoords(0, 1, 1)));
}

TEST(TileSetRegion, EmptyAndNaNBoxesMatchNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An enumeration that reports an item without filling the buffer hands
    // back the empty starting box.
    const TileSetRegion r = region({box(inf, inf, -inf, -inf), Box(), box(300, 300, 200, 400), box(nan, 0, 50, 50)});
    // Tile (0, 3, 2) is where the inverted box would sit if its x bounds were swapped, and (0, 0,
    // 0) is where the NaN box would match if its bad bound were ignored. The largest row probes
    // the end of the index range against the infinite bounds.
    const TileCoords tiles[] = {TileCoords(0, 0, 0), TileCoords(0, 3, 2), TileCoords(4, -7, 9),
                                TileCoords(0, std::numeric_limits<int>::max(), 0)};
    for (const TileCoords& t : tiles)
        EXPECT_FALSE(r.intersects(t)) << t.level << " " << t.row << " " << t.column;
}

TEST(TileSetRegion, InvalidKeyAndUnusableGridMatchNothing)
{
    EXPECT_FALSE(region({box(0, 0, 200, 200)}).intersects(TileCoords()));
    // With an edge of 100 this box does cover tile (0, 0, 0), so the misses come from the edge
    // length alone.
    for (double size : {0.0, -100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(region({box(0, 0, 200, 200)}, Vec<2, double>(0.0, 0.0), size).intersects(TileCoords(0, 0, 0)))
            << size;
}

TEST(TileSetRegion, CopyAnswersLikeOriginalAfterItIsGone)
{
    auto original = std::make_unique<TileSetRegion>(region({box(0, 0, 200, 200)}));
    const TileSetRegion copy(*original);
    // Starts with a box in tile (0, 9, 9), so that the last check of the loop shows that
    // assignment replaces the old boxes instead of adding to them.
    TileSetRegion assigned = region({box(900, 900, 901, 901)});
    assigned = *original;
    original.reset();
    // The cast gives both list elements the same pointer type, without which the list's type could
    // not be deduced.
    for (const TileSetRegion* r : {&copy, static_cast<const TileSetRegion*>(&assigned)}) {
        EXPECT_TRUE(r->intersects(TileCoords(0, 2, 0)));
        EXPECT_FALSE(r->intersects(TileCoords(0, 0, 2)));
        EXPECT_EQ(r->tile0Size(), 100.0);
        EXPECT_FALSE(r->intersects(TileCoords(0, 9, 9)));
    }
}
