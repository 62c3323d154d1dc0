// ViewInfo, TextureLODMath, MathUtils and MemQuery: the view services that
// need no device.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "ADevMatrix.h"
#include "ADrawContext.h"
#include "MathUtils.h"
#include "MemQuery.h"
#include "TextureLODMath.h"
#include "ViewInfo.h"
#include "WideErrCapture.h"

using Grafo::vec2;
using Grafo::vec3;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::SBox3;
using zyl::MathUtils;
using zyl::TextureLODMath;
using zyl::ViewInfo;

using vistest::WideErrCapture;

namespace {

// An orthographic view down +z from the origin: x and y in [-1, 1], depth
// from 0 (near) to 10 (far).
ViewInfo OrthoView()
{
    Grafo::Devices::ADrawContext context(nullptr);
    context.SetViewProjection(ADevMatrix(), ADevMatrix::ComputeOrthoProjection(2.f, 2.f, 0.f, 10.f, true));
    ViewInfo v;
    v.update(context);
    return v;
}

SBox3 MakeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return SBox3({x0, y0, z0}, {x1, y1, z1});
}

} // namespace

TEST(ViewInfo, FreshInfoIsNotInitializedAndRefusesWithWarning)
{
    ViewInfo v;
    EXPECT_FALSE(v.initialized());
    WideErrCapture err;
    EXPECT_FALSE(v.isVisible(MakeBox(0, 0, 0, 1, 1, 1), true));
    EXPECT_EQ(err.text().rfind(L"warning: false view info must be initialized to perform frustum test\n\tFile: ", 0),
              0u);
}

TEST(ViewInfo, VisibilityTable)
{
    const ViewInfo v = OrthoView();
    ASSERT_TRUE(v.initialized());
    EXPECT_NEAR(v.viewDirection().z, 1.f, 1e-6f);
    struct Case {
        SBox3 box;
        bool skip;
        bool visible;
    } cases[] = {
        {MakeBox(-0.5f, -0.5f, 1, 0.5f, 0.5f, 2), false, true},    // inside
        {MakeBox(1, -0.5f, 1, 2, 0.5f, 2), false, true},           // touches the right plane from outside
        {MakeBox(-2, -0.5f, 1, -1, 0.5f, 2), true, true},          // touches the left plane
        {MakeBox(-0.5f, 1, 1, 0.5f, 2, 2), true, true},            // touches top or bottom
        {MakeBox(1.01f, -0.5f, 1, 2, 0.5f, 2), false, false},      // wholly right
        {MakeBox(-0.5f, -3, 1, 0.5f, -1.5f, 2), true, false},      // wholly below
        {MakeBox(-0.5f, -0.5f, -3, 0.5f, 0.5f, -1), false, false}, // behind the near plane
        {MakeBox(-0.5f, -0.5f, -3, 0.5f, 0.5f, -1), true, true},   // near plane not tested
        {MakeBox(-0.5f, -0.5f, 11, 0.5f, 0.5f, 12), false, false}, // beyond the far plane
        {MakeBox(-0.5f, -0.5f, 11, 0.5f, 0.5f, 12), true, true},   // far plane not tested
        {MakeBox(-5, -5, 1, 5, 5, 2), false, true},                // straddles everything
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(v.isVisible(cases[i].box, cases[i].skip), cases[i].visible) << "case " << i;
}

TEST(ViewInfo, CopiesShareTheSnapshot)
{
    ViewInfo copy;
    {
        const ViewInfo v = OrthoView();
        copy = v;
    }
    EXPECT_TRUE(copy.initialized());
    EXPECT_FALSE(copy.isVisible(MakeBox(3, 3, 1, 4, 4, 2), true));
    EXPECT_TRUE(copy.isVisible(MakeBox(0, 0, 1, 0.5f, 0.5f, 2), true));
}

TEST(TextureLODMath, WorldScalingTable)
{
    const vec3<float> p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
    struct Case {
        vec2<float> t0, t1, t2;
        int axis;
        bool ok;
        double scale;
    } cases[] = {
        {{0, 0}, {1, 0}, {0, 1}, 0, true, 1.0},          {{0, 0}, {1, 0}, {0, 1}, 1, true, 1.0},
        {{0, 0}, {2, 0}, {0, 2}, 0, true, 0.5},          // two units per metre
        {{0.5f, 0}, {0.5f, 1}, {0.5f, 2}, 0, false, 0},  // u constant
        {{0.5f, 0}, {0.5f, 1}, {0.5f, 2}, 1, true, 0.5}, // det 0: longest edge / largest dv = 1 / 2
        {{0, 0}, {1, 1}, {2, 2}, 0, true, 0.5},          // collinear: fallback 1 / 2
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        double s = -1.0;
        EXPECT_EQ(TextureLODMath::TexSpaceToWorldSpaceScaling(s, p0, p1, p2, cases[i].t0, cases[i].t1, cases[i].t2,
                                                              cases[i].axis),
                  cases[i].ok)
            << "case " << i;
        if (cases[i].ok)
            EXPECT_NEAR(s, cases[i].scale, 1e-6) << "case " << i;
        else
            EXPECT_EQ(s, -1.0) << "out is not written, case " << i;
    }
}

TEST(TextureLODMath, ScreenScalingAndMinDistance)
{
    const std::vector<vec3<float>> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<vec2<float>> uv{{0, 0}, {1, 0}, {0, 1}};
    double s = 0.0;
    ASSERT_TRUE(TextureLODMath::TexSpaceToScreenSpaceScaling(s, positions[0], positions[1], positions[2], uv[0], uv[1],
                                                             uv[2], 0, 1.0, 90.0, 1000));
    EXPECT_NEAR(s, 500.0, 1e-6);
    EXPECT_NEAR(TextureLODMath::MaxTexSpaceToScreenSpaceScaling(positions, {0, 1, 2}, uv, 0, 1.0, 90.0, 1000), 500.0,
                1e-6);
    EXPECT_EQ(TextureLODMath::ComputeMinDistance(0, 256, positions, {0, 1, 2}, uv, 1000, 90.0), 0.0);
    // 500 pixels per unit at distance 1 over 100 texels: 5 pixels a texel, so
    // a texel covers one pixel at distance 5.
    EXPECT_NEAR(TextureLODMath::ComputeMinDistance(100, 200, positions, {0, 1, 2}, uv, 1000, 90.0), 5.0, 1e-6);
    // Seven indices: a warning, and the first two triangles count.
    WideErrCapture err;
    EXPECT_NEAR(
        TextureLODMath::MaxTexSpaceToScreenSpaceScaling(positions, {0, 1, 2, 0, 1, 2, 0}, uv, 0, 1.0, 90.0, 1000),
        500.0, 1e-6);
    EXPECT_EQ(err.text().rfind(L"warning: indices.size()%3==0 number of indices should be a multiple of 3", 0), 0u);
    EXPECT_EQ(TextureLODMath::MaxTexSpaceToScreenSpaceScaling(positions, {0, 1}, uv, 0, 1.0, 90.0, 1000), 0.0);
}

TEST(MathUtils, AnglesAndBoxDistance)
{
    EXPECT_DOUBLE_EQ(MathUtils::Deg2rad(180.0), MathUtils::Pi);
    EXPECT_DOUBLE_EQ(MathUtils::Rad2deg(MathUtils::Pi), 180.0);
    const SBox3 unit = MakeBox(0, 0, 0, 1, 1, 1);
    EXPECT_EQ(MathUtils::Point2BoxDistance2({2, 0, 0}, unit), 1.0);
    EXPECT_EQ(MathUtils::Point2BoxDistance2({2, 3, -1}, unit), 6.0);
    EXPECT_EQ(MathUtils::Point2BoxDistance2({0.5f, 0.5f, 0.5f}, unit), 0.0);
    EXPECT_EQ(MathUtils::Point2BoxDistance2({1, 1, 1}, unit), 0.0);
}

TEST(MemQuery, SystemMemoryIsThatOfTheKernel)
{
    const int64_t bytes = zyl::MemQuery::GetSystemMemory();
    ASSERT_GT(bytes, 0);
    EXPECT_EQ(bytes % 1024, 0);
    // Video memory is either a positive size or the clear "unknown".
    const int64_t video = zyl::MemQuery::GetDedicatedVideoMemory();
    EXPECT_TRUE(video == -1 || video > 0) << video;
}
