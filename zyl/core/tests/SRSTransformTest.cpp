/*
 * Checks coordinate transforms three ways: against the cs2cs tool, against hand-computed values,
 * and against the same transform run on one thread. The usual path is two system codes into
 * SRSTransform::Create, which gives null when there is nothing to convert, then Transform, which
 * rewrites its argument in place and returns whether that worked. Several tests depend on a failed
 * call leaving earlier points converted and later ones untouched. Log captures are set up just
 * before the failing call so that its events can be counted.
 */
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GeometryBuffer.h"
#include "LogCapture.h"
#include "SRSCoordSys.h"
#include "SRSTestSupport.h"
#include "SRSTransform.h"

using namespace zyl;

namespace {

// Longitude and latitude points around zone 32N and beyond its edges.
std::vector<Vec<2, double>> lonLatTable()
{
    // Seven longitudes by six latitudes give 42 points. Zone 32N spans 6 to 12 degrees east around
    // the meridian at 9, so 3.0 and 15.5 lie outside it and 6.0 and 12.0 on its edges.
    std::vector<Vec<2, double>> points;
    for (double lon : {3.0, 6.0, 7.25, 9.0, 10.8, 12.0, 15.5})
        for (double lat : {0.0, 0.5, 23.4, 47.3775, 60.1, 79.9})
            points.emplace_back(lon, lat);
    return points;
}

// The points come in by value, so the caller's table keeps its original coordinates for later
// comparison. A failed transform is recorded but does not stop the test, and the points come back
// as far as they were converted.
std::vector<Vec<2, double>> transformedBy(const SRSTransform& t, std::vector<Vec<2, double>> points)
{
    EXPECT_TRUE(t.Transform(IDataArray<Vec<2, double>>(points.data(), points.size())));
    return points;
}

} // namespace

TEST(SRSTransformTest, NoTransformForTheSameSystemOrEmptyInput)
{
    const auto ll = SRSCoordSys::Create(L"LL84");
    EXPECT_FALSE(SRSTransform::Create(ll, ll));
    EXPECT_FALSE(SRSTransform::Create(ll, nullptr));
    EXPECT_FALSE(SRSTransform::Create(nullptr, ll));
    EXPECT_FALSE(SRSTransform::Create(L"LL84", L"LL84"));
    EXPECT_FALSE(SRSTransform::Create(L"", L"LL84"));
    EXPECT_FALSE(SRSTransform::Create(L"LL84", L""));
    EXPECT_FALSE(SRSTransform::Create(L"4326", L"LL84")); // one cached system
    // An arbitrary X-Y system has no place on the earth, so it pairs with neither a geographic nor
    // a projected one, whichever side it is on.
    EXPECT_FALSE(SRSTransform::Create(L"XY-M", L"LL84"));
    EXPECT_FALSE(SRSTransform::Create(L"UTM84-32N", L"XY-M"));
    // The one pair that must work, so that the nulls above cannot come from a Create that refuses
    // everything.
    EXPECT_TRUE(SRSTransform::Create(L"LL84", L"UTM84-32N"));
}

TEST(SRSTransformTest, AgreesWithCs2csWithinAMillimetre)
{
    const auto t = SRSTransform::Create(L"LL84", L"UTM84-32N");
    ASSERT_TRUE(t);
    const std::vector<Vec<2, double>> table = lonLatTable();

    srstest::TempFolder tmp;
    ASSERT_FALSE(tmp.path().empty());
    std::string input;
    for (const auto& p : table) {
        char line[64];
        std::snprintf(line, sizeof(line), "%.10f %.10f\n", p.y, p.x); // EPSG:4326 reads latitude first
        input += line;
    }
    srstest::writeFile(tmp.path() + "/in.txt", input);
    // The tool is looked up on PATH. When it cannot be started runTool gives -1, so the test fails
    // instead of being skipped.
    ASSERT_EQ(srstest::runTool({"cs2cs", "-f", "%.6f", "EPSG:4326", "EPSG:32632"}, tmp.path() + "/in.txt",
                               tmp.path() + "/out.txt"),
              0);
    std::istringstream out(srstest::readFile(tmp.path() + "/out.txt"));
    // The tool's numbers use a decimal point, so parsing must not follow a global locale that uses
    // a comma.
    out.imbue(std::locale::classic());

    const std::vector<Vec<2, double>> batch = transformedBy(*t, table);
    for (size_t i = 0; i < table.size(); ++i) {
        double e = 0, n = 0, h = 0;
        // Each output row has three columns. The height is not compared, but it has to be read or
        // the next row would start one number off.
        ASSERT_TRUE(out >> e >> n >> h);
        Vec<2, double> single = table[i];
        ASSERT_TRUE(t->Transform(single));
        SCOPED_TRACE(i);
        EXPECT_NEAR(single.x, e, 1e-3);
        EXPECT_NEAR(single.y, n, 1e-3);
        // The reference is compared to a millimetre, but the array and single-point calls must
        // agree exactly, so batching may not change even the last bit.
        EXPECT_EQ(batch[i].x, single.x);
        EXPECT_EQ(batch[i].y, single.y);
    }
}

TEST(SRSTransformTest, HeightsOnlyScaleByUnits)
{
    const auto toFeet = SRSTransform::Create(L"XY-M", L"XY-IFT");
    ASSERT_TRUE(toFeet);
    // One international foot is 0.3048 m, so 3.048 m becomes 10 ft and the height of 30.48 m
    // becomes 100 ft.
    Vec<3, double> p(3.048, 6.096, 30.48);
    ASSERT_TRUE(toFeet->Transform(p));
    EXPECT_DOUBLE_EQ(p.x, 10.0);
    EXPECT_DOUBLE_EQ(p.y, 20.0);
    EXPECT_DOUBLE_EQ(p.z, 100.0);

    // Geographic systems count as metres for heights.
    const auto toUtm = SRSTransform::Create(L"LL84", L"UTM84-32N");
    // Longitude 9 is the central meridian of zone 32N, where the easting is the false easting of
    // 500000 at any latitude. The height factor is 1, so z must come back exactly equal.
    double x = 9.0, y = 48.0, z = 123.25;
    ASSERT_TRUE(toUtm->Transform(x, y, z));
    EXPECT_EQ(z, 123.25);
    EXPECT_NEAR(x, 500000.0, 1e-6);
    double h = 10.0;
    toUtm->scaleZ(h);
    EXPECT_EQ(h, 10.0);
    const auto kmToM = SRSTransform::Create(L"XY-KM", L"XY-M");
    h = 2.0;
    kmToM->scaleZ(h);
    EXPECT_DOUBLE_EQ(h, 2000.0);
}

TEST(SRSTransformTest, FailureStopsTheArrayAndIsLoggedOnce)
{
    const auto t = SRSTransform::Create(L"LL84", L"UTM84-32N");
    std::vector<Vec<3, double>> points;
    // Only point 700 is bad: latitude 91 lies beyond the pole. Its neighbours are valid, so any
    // change after it would show that the loop went on.
    for (int i = 0; i < 1000; ++i)
        points.emplace_back(9.0, i == 700 ? 91.0 : 45.0, 2.0);
    const std::vector<Vec<3, double>> original = points;
    zyltest::LogCapture capture;
    EXPECT_FALSE(t->Transform(IDataArray<Vec<3, double>>(points.data(), points.size())));
    // There is no rollback: points 0 to 699 stay converted, so after a failure the array holds a
    // mix of both systems.
    EXPECT_NEAR(points[699].x, 500000.0, 1e-6);
    for (size_t i = 700; i < points.size(); ++i) {
        EXPECT_EQ(points[i].x, original[i].x);
        EXPECT_EQ(points[i].y, original[i].y);
    }
    // One event stands for the whole array, not one for the bad point and each of the 299 after
    // it.
    ASSERT_EQ(capture.events().size(), 1u);
    EXPECT_EQ(capture.events()[0].message, "Coordinate system transform error.");

    double x = 9.0, y = 95.0, z = 5.0;
    EXPECT_FALSE(t->Transform(x, y, z));
    EXPECT_EQ(z, 5.0); // not scaled after a failure
    // An empty array counts as success, and the data pointer of an empty vector may be null.
    std::vector<Vec<2, double>> none;
    EXPECT_TRUE(t->Transform(IDataArray<Vec<2, double>>(none.data(), 0)));
}

TEST(SRSTransformTest, BoxesGoThroughTheCorners)
{
    const auto t = SRSTransform::Create(L"UTM84-32N", L"LL84");
    // The box reaches 100 km to each side of the central meridian, about 1.3 degrees at this
    // latitude, so longitudes run from roughly 7.7 to 10.3 and latitudes from just above 45 to
    // just below 47.
    BBox<2, double> box(Vec<2, double>(400000, 5000000), Vec<2, double>(600000, 5200000));
    ASSERT_TRUE(t->Transform(box));
    EXPECT_GT(box.min.x, 7.0);
    EXPECT_LT(box.max.x, 11.0);
    EXPECT_GT(box.min.y, 45.0);
    EXPECT_LT(box.max.y, 47.0);
}

TEST(SRSTransformTest, ThreadsSharingOneTransformAgreeWithOneThread)
{
    const auto t = SRSTransform::Create(L"LL84", L"UTM84-32N");
    ASSERT_TRUE(t);
    std::vector<Vec<2, double>> points;
    // Rows of 600 longitudes from 6.00 to 11.99, with the latitude rising by half a degree per row
    // from 30 to 46.5, all inside the zone.
    for (int i = 0; i < 20000; ++i)
        points.emplace_back(6.0 + (i % 600) * 0.01, 30.0 + (i / 600) * 0.5);
    const std::vector<Vec<2, double>> expected = transformedBy(*t, points);

    constexpr int Threads = 8;
    // Each thread gets its own copy of the points, so the transform is the only object they use
    // together.
    std::vector<std::vector<Vec<2, double>>> results(Threads, points);
    std::vector<std::thread> threads;
    for (int k = 0; k < Threads; ++k)
        threads.emplace_back([&, k] {
            std::vector<Vec<2, double>>& mine = results[k];
            // Half the threads one point at a time, half in batches.
            if (k % 2) {
                for (auto& p : mine)
                    t->Transform(p);
            } else {
                // The batch length is fixed at 1000, so the point count must stay a multiple of
                // it; otherwise the last batch would run past the end of the vector.
                for (size_t i = 0; i < mine.size(); i += 1000)
                    t->Transform(IDataArray<Vec<2, double>>(mine.data() + i, 1000));
            }
        });
    for (auto& th : threads)
        th.join();
    for (int k = 0; k < Threads; ++k)
        for (size_t i = 0; i < points.size(); ++i) {
            // Equality is exact because the same input must give the same bits on every thread.
            // The assertion stops at the first difference, which avoids up to 160000 messages.
            ASSERT_EQ(results[k][i].x, expected[i].x) << "thread " << k << " point " << i;
            ASSERT_EQ(results[k][i].y, expected[i].y) << "thread " << k << " point " << i;
        }
}

TEST(SRSTransformTest, TransformsMadeAndDroppedOnManyThreads)
{
    std::vector<std::thread> threads;
    // Each thread writes only its own element, and the totals are read after the joins, so no lock
    // is needed.
    std::vector<int> ok(8, 0);
    for (int k = 0; k < 8; ++k)
        threads.emplace_back([&, k] {
            for (int round = 0; round < 5; ++round) {
                // Even rounds go to zone 33N and odd ones to LL84, three and two per thread. The
                // transform dies at the end of its round, so creation and destruction overlap
                // between threads.
                const auto t = SRSTransform::Create(L"UTM84-32N", round % 2 ? L"LL84" : L"UTM84-33N");
                double x = 500000, y = 5000000;
                if (t && t->Transform(x, y))
                    ++ok[k];
            }
        });
    for (auto& th : threads)
        th.join();
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(ok[k], 5);
}

TEST(SRSTransformTest, GeometryPointsMoveAndHeightsScale)
{
    const auto t = SRSTransform::Create(L"XY-M", L"XY-IFT");
    GeometryBuffer g;
    g.MoveTo(Vec<3, double>(0, 0, 3.048));
    g.LineTo(Vec<3, double>(30.48, 3.048, 0));
    ASSERT_TRUE(t->Transform(g));
    EXPECT_NEAR(g.GetPoint(1).x, 100.0, 1e-9);
    EXPECT_NEAR(g.GetPoint(0).z, 10.0, 1e-9);
    // The box is already in feet although the test never asks for it to be recomputed: a
    // successful transform brings it up to date.
    EXPECT_NEAR(g.GetBBox2d().max.x, 100.0, 1e-9);

    const auto toUtm = SRSTransform::Create(L"LL84", L"UTM84-32N");
    GeometryBuffer h;
    h.MoveTo(Vec<3, double>(9, 45, 7));
    // Latitude 95 makes the second of three points fail, which leaves one point before it and one
    // after it to look at.
    h.LineTo(Vec<3, double>(9, 95, 7));
    h.LineTo(Vec<3, double>(9, 46, 7));
    h.RecomputeBBox();
    const BBox<2, double> before = h.GetBBox2d();
    zyltest::LogCapture capture;
    EXPECT_FALSE(toUtm->Transform(h));
    EXPECT_NEAR(h.GetPoint(0).x, 500000.0, 1e-6);
    EXPECT_EQ(h.GetPoint(1).y, 95.0);
    EXPECT_EQ(h.GetPoint(2).y, 46.0);
    // The box still reaches to 95, while the first point now has a northing near 4.98 million.
    // After a failure the box and the points no longer match.
    EXPECT_EQ(h.GetBBox2d().max.y, before.max.y); // not recomputed after a failure
    EXPECT_EQ(capture.events().size(), 1u);
}
