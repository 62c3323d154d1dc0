// Tile editing through the graphics context: the edited object's pixels
// leave the tile that showed them and come back with the returned group,
// which a tool moves; ending the edit puts them back into the tile.
#include "TileContextTestSupport.h"

#include "ARenderList.h"
#include "SharedMatrix.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileRenderData.h"

using namespace tilecontexttest;
using zyl::ObjectInfo;

namespace {

constexpr int kEditSize = 64;

class TileEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    }
};

// The shown tile whose footprint holds the point, and its one object.
bool ShownTileAt(TestContext& context, float x, float y, TileID& tile, ObjectInfo& object, SBox3& footprint)
{
    for (const TileID& t : RenderedTiles(context)) {
        const auto data = Runtime(context).debug_getLODControl()->debug_getSceneManager()->getTileData(t);
        if (!data || !data->tileData || data->tileData->meshes.empty())
            continue;
        const SBox3& box = data->tileData->meshes.front().box;
        if (x > box.Min().x && x < box.Max().x && y > box.Min().y && y < box.Max().y) {
            tile = t;
            object = data->idData->objectInfos.front();
            footprint = box;
            return true;
        }
    }
    return false;
}

Rgb ContextPixelOf(TestContext& context, const vec3<float>& p)
{
    Vec<3, float> screen;
    context.SceneToScreen(Vec<3, float>(p.x, p.y, p.z), screen);
    zyl::IImagePtr shot = context.screenShot(nullptr);
    return ImagePixel(*shot, uint64_t(screen.x), uint64_t(screen.y));
}

} // namespace

TEST_F(TileEdit, BeginEditTakesAnObjectsPixelsOutOfItsTileAndReturnsThem)
{
    auto context = MakeTileContext(kEditSize, kEditSize);
    Load(*context, MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 1));
    // Low enough for the root tile to split into its four children.
    LookDown(*context, Vec<3, float>(128, 128, 200));
    ASSERT_TRUE(DrawUntilSettled(*context));

    const vec3<float> inside(60, 60, 0), elsewhere(200, 200, 0);
    TileID tile;
    ObjectInfo object;
    SBox3 footprint;
    ASSERT_TRUE(ShownTileAt(*context, inside.x, inside.y, tile, object, footprint));
    ASSERT_EQ(tile.coords.level, 1);
    const Rgb tileColour = ContextPixelOf(*context, inside), otherColour = ContextPixelOf(*context, elsewhere);
    ASSERT_FALSE(tileColour == kClearBytes) << tileColour;

    Grafo::Graphics::GroupNode* group = context->BeginEdit({object});
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(context->BeginEdit({object}), nullptr) << "one edit at a time";
    ASSERT_TRUE(group->World());
    EXPECT_EQ(group->World()->Count(), 1) << "one node per affected mesh";
    const SBox3 lifted = group->WorldBox();
    EXPECT_EQ(lifted.Min().x, footprint.Min().x);
    EXPECT_EQ(lifted.Max().y, footprint.Max().y);
    context->Render(false, true, nullptr);
    EXPECT_EQ(ContextPixelOf(*context, inside), tileColour) << "the group draws the object in its place";

    // A tool moves the group away: the tile no longer shows the object.
    group->WorldMatrix()->SetMatrix(ADevMatrix::Translation(5000, 0, 0));
    EXPECT_EQ(ContextPixelOf(*context, inside), kClearBytes);
    EXPECT_EQ(ContextPixelOf(*context, elsewhere), otherColour) << "other objects stay";

    context->EndEdit();
    context->EndEdit(); // harmless
    EXPECT_EQ(ContextPixelOf(*context, inside), tileColour) << "back in its tile";
}
