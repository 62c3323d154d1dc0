/*
 * Checks that TfCache replaces a costly point transform by bilinear interpolation over a tree of
 * leaves that is refined as queries need it. A wrapper counts the calls that reach the real
 * transform, so the tests can tell interpolation from direct work as well as compare the results.
 * The cases go from no transform through an affine one and a bending one to a real change of
 * coordinate system.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ITransform.h"
#include "LogCapture.h"
#include "MatrixTransform.h"
#include "SRSTransform.h"
#include "TfCache.h"

using namespace zyl;

using V2 = Vec<2, double>;
using V3 = Vec<3, double>;
using B2 = BBox<2, double>;

namespace {

// Counts the calls of the wrapped transform; the map is t(x, y) = inner(x, y).
class Counting final : public ITransform {
public:
    // Keeps only a reference, so the inner transform must outlive this object.
    explicit Counting(const ITransform& inner) : m_inner(inner) {}
    using ITransform::Transform;
    bool Transform(double& x, double& y, double& z) const override { return ++calls, m_inner.Transform(x, y, z); }
    bool Transform(double& x, double& y) const override { return ++calls, m_inner.Transform(x, y); }
    // Mutable because the Transform overrides that count are const.
    mutable int calls = 0;

private:
    const ITransform& m_inner;
};

// A map that bends: bilinear interpolation is never exact.
class Bend final : public ITransform {
public:
    using ITransform::Transform;
    bool Transform(double& x, double& y, double& z) const override { return Transform(x, y); }
    bool Transform(double& x, double& y) const override
    {
        const double nx = x + 0.01 * y * y;
        // The new x waits in nx because y has to be computed from the old x: (10, 10) becomes (11,
        // 11).
        y = y + 0.01 * x * x;
        x = nx;
        return true;
    }
};

const BBox<2, double> Region(Vec<2, double>(0, 0), Vec<2, double>(100, 100));

} // namespace

TEST(TfCacheTest, NullTransformLeavesPointsAlone)
{
    TfCache cache(Region, 0.1, nullptr, 0);
    Vec<2, double> p(3, 4);
    cache.transform(p);
    EXPECT_EQ(p, V2(3, 4));
}

TEST(TfCacheTest, AffineMapBecomesOneLeaf)
{
    Mat<4, double> m(1.0);
    m.m[0][1] = 0.5;
    m.m[3][0] = 7;
    const MatrixTransform affine(m);
    const Counting counting(affine);
    TfCache cache(Region, 1e-6, &counting, 0);
    // Construction transforms just the four corners of the region.
    EXPECT_EQ(counting.calls, 4);
    for (double x : {0.0, 12.5, 50.0, 99.0})
        for (double y : {0.0, 33.0, 77.7}) {
            Vec<2, double> p(x, y), exact(x, y);
            cache.transform(p);
            affine.Transform(exact);
            EXPECT_NEAR(p.x, exact.x, 1e-9);
            EXPECT_NEAR(p.y, exact.y, 1e-9);
        }
    // Twelve queries cost one more call: the first one tests the leaf at its centre, and
    // interpolation matches an affine map there, so it never splits.
    EXPECT_EQ(counting.calls, 5); // only the root's centre
}

TEST(TfCacheTest, RefinesUntilWithinTolerance)
{
    const Bend bend;
    const Counting counting(bend);
    // A single leaf would not do. At the centre of the region interpolation bends x by 50 where
    // the map gives 0.01 * 50 * 50 = 25.
    TfCache cache(Region, 0.01, &counting, 0);
    for (double x = 0.5; x < 100; x += 7.3)
        for (double y = 0.5; y < 100; y += 5.1) {
            Vec<2, double> p(x, y), exact(x, y);
            cache.transform(p);
            bend.Transform(exact);
            // The bound is wider than the cache's tolerance, since a leaf is tested at its centre
            // and other points in it may be further off.
            EXPECT_NEAR(p.x, exact.x, 0.05);
            EXPECT_NEAR(p.y, exact.y, 0.05);
        }
    // A second query in a tested leaf costs nothing.
    const int calls = counting.calls;
    Vec<2, double> again(0.5, 0.5);
    cache.transform(again);
    EXPECT_EQ(counting.calls, calls);
}

TEST(TfCacheTest, DepthLimitFallsBackToTheWrappedTransform)
{
    const Bend bend;
    const Counting counting(bend);
    TfCache cache(Region, 1e-9, &counting, 1);
    zyltest::LogCapture capture;
    Vec<2, double> p(10, 10), exact(10, 10);
    cache.transform(p); // splits the root (5 calls), then transforms directly
    bend.Transform(exact);
    EXPECT_EQ(p, exact);
    // Four corners at construction, five points to split the root, one direct transform.
    EXPECT_EQ(counting.calls, 4 + 5 + 1);
    cache.transform(p);
    // The split is kept, so the second query adds only its direct transform; each of the two
    // queries logs the message.
    EXPECT_EQ(counting.calls, 4 + 5 + 2);
    ASSERT_EQ(capture.events().size(), 2u);
    EXPECT_EQ(capture.events()[0].message, "Search tree depth exceeded. Performing slow transform.");
}

TEST(TfCacheTest, ApproximatesACoordinateSystemTransform)
{
    const auto t = SRSTransform::Create(L"LL84", L"UTM84-32N");
    ASSERT_TRUE(t);
    // The region is in degrees, whereas the tolerance applies to the results, which are metres in
    // UTM.
    const BBox<2, double> region(Vec<2, double>(8.0, 47.0), Vec<2, double>(10.0, 48.5));
    TfCache cache(region, 0.01, t.get(), 30);
    for (double lon = 8.05; lon < 10.0; lon += 0.173)
        for (double lat = 47.05; lat < 48.5; lat += 0.121) {
            Vec<2, double> p(lon, lat), exact(lon, lat);
            cache.transform(p);
            t->Transform(exact);
            EXPECT_NEAR(p.x, exact.x, 0.05);
            EXPECT_NEAR(p.y, exact.y, 0.05);
        }
}
