// Coordinate conversions, rays and picking of a graphics context without
// tile caches.
#include "ViewContextTestSupport.h"

#include <cmath>

#include "LogCapture.h"
#include "ObjectInfo.h"
#include "TileSetSelection.h"

#include <gtest/gtest.h>

using namespace viewtest;

using zyl::GrafoGraphicsContext;
using zyl::Vec;

namespace {

constexpr int PickingWidth = 320;
constexpr int PickingHeight = 240;

class ContextPicking : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        context = MakeContext(PickingWidth, PickingHeight);
        // A cube of side 100 from z = 0 to z = 100, centred under the camera.
        box = AddCube(*context, vec3<float>(1, 0.5f, 0));
        // The frame brings the world up to date and fits the projection.
        context->Render();
    }

    std::unique_ptr<TestContext> context;
    AutoPtr<GeometryNode> box;
};

float Length(const Vec<3, float>& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

TEST_F(ContextPicking, WorldAndSceneDifferByTheSceneOriginExactly)
{
    GrafoGraphicsContext::Impl& d = context->impl();
    d.sceneOrigin[0] = 500.5;
    d.sceneOrigin[1] = 200.25;
    d.sceneOrigin[2] = 10;
    Vec<3, float> scene;
    context->TileToScene(scene, Vec<3, double>(501.5, 201.25, 12));
    EXPECT_EQ(scene.x, 1.f);
    EXPECT_EQ(scene.y, 1.f);
    EXPECT_EQ(scene.z, 2.f);
    Vec<3, double> world;
    context->SceneToTile(world, Vec<3, float>(1, 1, 2));
    EXPECT_EQ(world.x, 501.5);
    EXPECT_EQ(world.y, 201.25);
    EXPECT_EQ(world.z, 12.0);
}

// World to scene to screen and back lands within a pixel of where it
// started, for points all over the view and at several depths.
TEST_F(ContextPicking, WorldSceneScreenRoundTripWithinAPixel)
{
    GrafoGraphicsContext::Impl& d = context->impl();
    d.sceneOrigin[0] = 2000.5;
    d.sceneOrigin[1] = -3000.25;
    d.sceneOrigin[2] = 40;
    const Vec<3, double> origin(2000.5, -3000.25, 40);
    // Within the depth range that the projection fits to the cube.
    const Vec<3, double> sceneTable[] = {
        {500, 500, 100}, {450, 520, 0},   {560, 430, 50},  {520, 480, -60},
        {420, 580, 10},  {610, 390, -90}, {500, 450, 120}, {340, 620, 75},
    };
    for (const Vec<3, double>& s : sceneTable) {
        const Vec<3, double> world(s.x + origin.x, s.y + origin.y, s.z + origin.z);
        Vec<3, float> scene, screen, back, again;
        context->TileToScene(scene, world);
        context->SceneToScreen(scene, screen);
        ASSERT_GE(screen.x, 0.f);
        ASSERT_LE(screen.x, float(PickingWidth));
        ASSERT_GE(screen.y, 0.f);
        ASSERT_LE(screen.y, float(PickingHeight));
        ASSERT_GT(screen.z, 0.f);
        ASSERT_LT(screen.z, 1.f);
        context->ScreenToScenePoint(screen.x, screen.y, screen.z, back);
        Vec<3, double> worldBack;
        context->SceneToTile(worldBack, back);
        // The way back, projected again, is within a pixel.
        Vec<3, float> sceneAgain;
        context->TileToScene(sceneAgain, worldBack);
        context->SceneToScreen(sceneAgain, again);
        EXPECT_NEAR(again.x, screen.x, 1.f) << "scene (" << s.x << ", " << s.y << ", " << s.z << ")";
        EXPECT_NEAR(again.y, screen.y, 1.f) << "scene (" << s.x << ", " << s.y << ", " << s.z << ")";
        // And in the world, within the footprint of a pixel at that depth
        // (the camera looks straight down from z 550).
        const double pixel = 2.0 * (550.0 - s.z) * std::tan(22.5 * 3.141592653589793 / 180.0) / PickingHeight;
        EXPECT_NEAR(worldBack.x, world.x, pixel);
        EXPECT_NEAR(worldBack.y, world.y, pixel);
        EXPECT_NEAR(worldBack.z, world.z, pixel);
    }
}

TEST_F(ContextPicking, ScreenPositionsOfTheViewAxisAndCorners)
{
    // The eye looks down the view axis at (500, 500): the centre pixel.
    Vec<3, float> screen;
    context->SceneToScreen(Vec<3, float>(500, 500, 100), screen);
    EXPECT_NEAR(screen.x, PickingWidth / 2.f, 1e-3f);
    EXPECT_NEAR(screen.y, PickingHeight / 2.f, 1e-3f);

    // Points that unproject from the corners project back onto them:
    // normalised (-1, 1) is the top-left pixel corner, (1, -1) the
    // bottom-right one.
    const float corners[][2] = {
        {0, 0}, {float(PickingWidth), float(PickingHeight)}, {float(PickingWidth), 0}, {0, float(PickingHeight)}};
    for (const auto& c : corners) {
        Vec<3, float> scene;
        context->ScreenToScenePoint(c[0], c[1], 0.5f, scene);
        context->SceneToScreen(scene, screen);
        EXPECT_NEAR(screen.x, c[0], 0.05f);
        EXPECT_NEAR(screen.y, c[1], 0.05f);
    }
}

TEST_F(ContextPicking, CentreOfTheScreenLiesOnTheViewingAxis)
{
    Vec<3, float> nearPoint, farPoint;
    context->ScreenToScenePoint(PickingWidth / 2.f, PickingHeight / 2.f, 0.f, nearPoint);
    context->ScreenToScenePoint(PickingWidth / 2.f, PickingHeight / 2.f, 1.f, farPoint);
    for (const Vec<3, float>& p : {nearPoint, farPoint}) {
        EXPECT_NEAR(p.x, 500.f, 0.01f);
        EXPECT_NEAR(p.y, 500.f, 0.01f);
    }
    EXPECT_LT(nearPoint.z, 550.f) << "the near plane lies in front of the eye";
    EXPECT_LT(farPoint.z, nearPoint.z);
    // The far plane reaches beyond the bottom of the box.
    EXPECT_LT(farPoint.z, 0.f);
}

TEST_F(ContextPicking, ViewingRaysAreUnitVectors)
{
    const float pixels[][2] = {{160, 120}, {0, 0}, {319, 239}, {17.5f, 200.25f}, {-40, 500}};
    for (const auto& p : pixels) {
        Vec<3, float> direction;
        context->ScreenToSceneRay(p[0], p[1], direction);
        EXPECT_NEAR(Length(direction), 1.f, 1e-5f);
    }
    Vec<3, float> down;
    context->ScreenToSceneRay(PickingWidth / 2.f, PickingHeight / 2.f, down);
    EXPECT_NEAR(down.z, -1.f, 1e-5f);
}

// Without tile caches the graphics layer's selection searches the world:
// the ray through the centre meets the cube's top face at its height.
TEST_F(ContextPicking, RayThroughTheCentreHitsTheTopOfTheCube)
{
    std::vector<GrafoGraphicsContext::IntersectionInfo> nearest;
    context->RayIntersection(Vec<2, int>(PickingWidth / 2, PickingHeight / 2), true, nearest);
    ASSERT_EQ(nearest.size(), 1u);
    EXPECT_NEAR(nearest[0].position.z, 100.f, 0.01f);
    EXPECT_NEAR(nearest[0].position.x, 500.f, 2.f);
    EXPECT_NEAR(nearest[0].position.y, 500.f, 2.f);
    EXPECT_EQ(Length(nearest[0].normal), 0.f);
    EXPECT_FALSE(nearest[0].object.valid());

    // Without the hint every face the ray crosses reports: top and bottom
    // (off the centre, whose ray runs along the diagonal that two triangles
    // of a face share).
    std::vector<GrafoGraphicsContext::IntersectionInfo> all;
    const Vec<2, int> offCentre(PickingWidth / 2 + 9, PickingHeight / 2 - 5);
    context->RayIntersection(offCentre, false, all);
    ASSERT_EQ(all.size(), 2u);
    std::vector<float> heights = {all[0].position.z, all[1].position.z};
    std::sort(heights.begin(), heights.end());
    EXPECT_NEAR(heights[0], 0.f, 0.01f);
    EXPECT_NEAR(heights[1], 100.f, 0.01f);

    // The results are appended, never cleared.
    context->RayIntersection(offCentre, true, all);
    EXPECT_EQ(all.size(), 3u);

    // Beside the cube the ray meets nothing.
    std::vector<GrafoGraphicsContext::IntersectionInfo> none;
    context->RayIntersection(Vec<2, int>(5, 5), true, none);
    EXPECT_TRUE(none.empty());
}

// The tile ray tests and the elevation probe need the tile cache runtime.
TEST_F(ContextPicking, TileRaysMissWithoutTileCaches)
{
    Vec<3, float> hit(7, 7, 7), normal;
    EXPECT_FALSE(context->RayIntersectBVH(
        hit, zyl::Ray<3, float>(Vec<3, float>(500, 500, 500), Vec<3, float>(0, 0, -1)), &normal));
    EXPECT_FALSE(context->RayIntersectBVH(hit, Vec<3, double>(500, 500, 500), Vec<3, double>(0, 0, -1)));
    EXPECT_FALSE(context->RayIntersectBVH(hit, Vec<2, int>(PickingWidth / 2, PickingHeight / 2), &normal));
    Vec<3, double> point(500, 500, 3);
    context->FindElevation(point);
    EXPECT_EQ(point.z, 3.0);
}

TEST_F(ContextPicking, IdPickingWithoutTileCachesWarnsAndFindsNothing)
{
    zyltest::LogCapture log;
    std::vector<zyl::TileSetSelection> picked;
    context->getIDsInRegion(Vec<2, int>(0, 0), Vec<2, int>(PickingWidth - 1, PickingHeight - 1), picked, false);
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(log.count("IDBufferSelection is only possible with the TileCacheRenderer"), 1);

    zyl::ObjectInfo out(7, 7);
    EXPECT_FALSE(context->getIDAtPixel(Vec<2, int>(PickingWidth / 2, PickingHeight / 2), out, false));
    EXPECT_EQ(out, zyl::ObjectInfo(7, 7));
    EXPECT_EQ(log.count("IDBufferSelection is only possible with the TileCacheRenderer"), 2);

    // Outside the client area nothing is even tried.
    for (const Vec<2, int>& p :
         {Vec<2, int>(PickingWidth, 0), Vec<2, int>(0, -1), Vec<2, int>(-1, 5), Vec<2, int>(3, PickingHeight)})
        EXPECT_FALSE(context->getIDAtPixel(p, out, false));
    EXPECT_EQ(log.count("IDBufferSelection is only possible with the TileCacheRenderer"), 2);
}
