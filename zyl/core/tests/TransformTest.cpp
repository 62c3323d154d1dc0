#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CompositeTransform.h"
#include "GeometryBuffer.h"
#include "MatrixTransform.h"

using namespace zyl;

using V2 = Vec<2, double>;
using V3 = Vec<3, double>;
using B2 = BBox<2, double>;

namespace {

Mat<4, double> translation(double x, double y, double z)
{
    Mat<4, double> m(1.0);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

Mat<4, double> scaleRotate(double s, double angle)
{
    Mat<4, double> m(1.0);
    m.m[0][0] = s * std::cos(angle);
    m.m[0][1] = s * std::sin(angle);
    m.m[1][0] = -s * std::sin(angle);
    m.m[1][1] = s * std::cos(angle);
    m.m[2][2] = s;
    return m;
}

// Adds 1 to x; fails on the call number failAt (counted from 1).
class Failing final : public ITransform {
public:
    explicit Failing(int failAt) : m_failAt(failAt) {}
    using ITransform::Transform;
    bool Transform(double& x, double& y, double& z) const override { return Transform(x, y); }
    bool Transform(double& x, double& y) const override
    {
        if (++m_calls == m_failAt)
            return false;
        x += 1.0;
        return true;
    }

private:
    int m_failAt;
    mutable int m_calls = 0;
};

} // namespace

TEST(TransformTest, MatrixAppliesRowVectorsAndDividesByW)
{
    const MatrixTransform t(translation(10, 20, 30));
    Vec<3, double> p(1, 2, 3);
    ASSERT_TRUE(t.Transform(p));
    EXPECT_EQ(p, V3(11, 22, 33));

    Mat<4, double> persp(1.0);
    persp.m[2][3] = 0.5; // w = z / 2 + 1
    double x = 4, y = 6, z = 2;
    ASSERT_TRUE(MatrixTransform(persp).Transform(x, y, z));
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 3.0);
    EXPECT_DOUBLE_EQ(z, 1.0);

    // Two coordinates: z = 0, z' dropped; the Vec<2> form does the same.
    double x2 = 4, y2 = 6;
    ASSERT_TRUE(MatrixTransform(persp).Transform(x2, y2));
    EXPECT_EQ(x2, 4.0);
    Vec<2, double> v(4, 6);
    ASSERT_TRUE(MatrixTransform(translation(1, 1, 100)).Transform(v));
    EXPECT_EQ(v, V2(5, 7));

    Mat<4, double> zeroW(1.0);
    zeroW.m[3][3] = 0.0;
    Vec<3, double> origin(0, 0, 0);
    EXPECT_TRUE(MatrixTransform(zeroW).Transform(origin));
    EXPECT_FALSE(std::isfinite(origin.x));
}

TEST(TransformTest, CompositeMergesConsecutiveMatrices)
{
    const auto a = std::make_shared<const MatrixTransform>(scaleRotate(2.0, 0.3));
    const auto b = std::make_shared<const MatrixTransform>(translation(5, -7, 1));
    CompositeTransform chain;
    chain.add(a);
    chain.add(b);
    chain.add(nullptr);
    ASSERT_EQ(chain.size(), 1u);
    Mat<4, double> kept;
    a->getMatrix(kept);
    EXPECT_EQ(kept, scaleRotate(2.0, 0.3)); // the first object is not changed

    Vec<3, double> viaChain(1.5, -2.5, 4.0), viaBoth = viaChain;
    ASSERT_TRUE(chain.Transform(viaChain));
    a->Transform(viaBoth);
    b->Transform(viaBoth);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(viaChain[i], viaBoth[i], 1e-12);

    CompositeTransform mixed;
    mixed.add(std::make_shared<const Failing>(0));
    mixed.add(a);
    EXPECT_EQ(mixed.size(), 2u);
}

TEST(TransformTest, EmptyCompositeChangesNothing)
{
    const CompositeTransform empty;
    Vec<3, double> p(1, 2, 3);
    double x = 1, y = 2;
    BBox<2, double> box(Vec<2, double>(0, 0), Vec<2, double>(1, 1));
    std::vector<Vec<2, double>> arr{{1, 2}, {3, 4}};
    EXPECT_TRUE(empty.Transform(p));
    EXPECT_TRUE(empty.Transform(x, y));
    EXPECT_TRUE(empty.Transform(box));
    EXPECT_TRUE(empty.Transform(IDataArray<Vec<2, double>>(arr.data(), arr.size())));
    EXPECT_EQ(p, V3(1, 2, 3));
    EXPECT_EQ(box, B2(V2(0, 0), V2(1, 1)));
    EXPECT_EQ(arr[1], V2(3, 4));
}

TEST(TransformTest, BoxFailureKeepsTheUntransformedCorners)
{
    const Failing t(2);
    BBox<2, double> box(Vec<2, double>(0, 0), Vec<2, double>(10, 20));
    EXPECT_FALSE(t.Transform(box));
    // First corner (0,0) became (1,0); the other three stay as they were.
    EXPECT_EQ(box.min, V2(0, 0));
    EXPECT_EQ(box.max, V2(10, 20));
    const Failing t3(2);
    BBox<3, double> box3(Vec<3, double>(5, 0, 0), Vec<3, double>(10, 1, 1));
    EXPECT_FALSE(t3.Transform(box3));
    EXPECT_EQ(box3.min.x, 5.0);
    EXPECT_EQ(box3.max.x, 10.0);
}

TEST(TransformTest, ArrayFailureLeavesTheRestUnchanged)
{
    std::vector<Vec<2, double>> arr{{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    EXPECT_FALSE(Failing(3).Transform(IDataArray<Vec<2, double>>(arr.data(), arr.size())));
    EXPECT_EQ(arr[0].x, 1.0);
    EXPECT_EQ(arr[1].x, 1.0);
    EXPECT_EQ(arr[2].x, 0.0);
    EXPECT_EQ(arr[3].x, 0.0);

    // A composite passes the whole array through each transform in turn.
    CompositeTransform chain;
    chain.add(std::make_shared<const MatrixTransform>(translation(10, 0, 0)));
    chain.add(std::make_shared<const Failing>(0));
    std::vector<Vec<3, double>> arr3{{0, 0, 0}, {1, 0, 0}};
    EXPECT_TRUE(chain.Transform(IDataArray<Vec<3, double>>(arr3.data(), arr3.size())));
    EXPECT_EQ(arr3[0].x, 11.0);
    EXPECT_EQ(arr3[1].x, 12.0);
}

namespace {

GeometryBuffer polyline(int n)
{
    GeometryBuffer g;
    for (int i = 0; i < n; ++i) {
        if (i == 0)
            g.MoveTo(Vec<3, double>(0, 0, 1));
        else
            g.LineTo(Vec<3, double>(i, 2.0 * i, 1));
    }
    g.RecomputeBBox();
    return g;
}

} // namespace

TEST(TransformTest, GeometryFailureStopsThePointsButRecomputesTheBox)
{
    GeometryBuffer g = polyline(5);
    EXPECT_FALSE(Failing(3).Transform(g));
    EXPECT_EQ(g.GetPoint(0).x, 1.0);
    EXPECT_EQ(g.GetPoint(1).x, 2.0);
    EXPECT_EQ(g.GetPoint(2).x, 2.0); // the failing point and the rest unchanged
    EXPECT_EQ(g.GetPoint(4).x, 4.0);
    EXPECT_EQ(g.GetBBox2d().min.x, 1.0);
    EXPECT_EQ(g.GetBBox2d().max.x, 4.0);

    GeometryBuffer moved = polyline(3);
    EXPECT_TRUE(MatrixTransform(translation(10, 0, 5)).Transform(moved));
    EXPECT_EQ(moved.GetPoint(2).z, 6.0);
    EXPECT_EQ(moved.GetBBox2d().min.x, 10.0);
}

TEST(TransformTest, CompositeGeometry)
{
    // Empty chain: nothing moves, the box is still recomputed.
    GeometryBuffer g = polyline(3);
    g.SetPoint(0, Vec<3, double>(-5, 0, 1));
    EXPECT_TRUE(CompositeTransform().Transform(g));
    EXPECT_EQ(g.GetBBox2d().min.x, -5.0);

    // A failure ends the call and leaves the box as it was.
    CompositeTransform chain;
    chain.add(std::make_shared<const MatrixTransform>(translation(100, 0, 0)));
    chain.add(std::make_shared<const Failing>(2));
    GeometryBuffer h = polyline(3);
    const BBox<2, double> before = h.GetBBox2d();
    EXPECT_FALSE(chain.Transform(h));
    EXPECT_EQ(h.GetPoint(0).x, 101.0);
    EXPECT_EQ(h.GetPoint(1).x, 101.0);
    EXPECT_EQ(h.GetBBox2d().min.x, before.min.x);
    EXPECT_EQ(h.GetBBox2d().max.x, before.max.x);
}
