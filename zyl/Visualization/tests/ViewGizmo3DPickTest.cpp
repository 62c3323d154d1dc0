// The move triad picked the way its holder picks it: through the graphics
// context's getIDAtPixel in a view with the tile cache runtime, whose
// object info manager hands out the gizmo ids and whose overlay pass finds
// gizmos before anything of the scene.
#include "ViewContextTestSupport.h"

#include "TriadGizmo.h"

#include <gtest/gtest.h>

using namespace viewtest;

using zyl::ObjectInfo;
using zyl::TriadGizmo;
using V3 = zyl::Vec<3, float>;
using Pixel2 = zyl::Vec<2, int>;

namespace {

constexpr int PickWidth = 320;
constexpr int PickHeight = 240;
// Under the start view's eye (500, 500, 550), inside its world box.
const V3 PickTriadPlace(500, 500, 0);
constexpr float PickTriadSize = 25;

TriadGizmo::TriadParts PickParts(int p)
{
    return TriadGizmo::TriadParts(p);
}

class TriadPicking : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        UseFrameEffects();
        context = std::make_unique<TestContext>();
        context->Initialize(nullptr, zyl::File::ApplicationFolder().c_str(), 1.0, true);
        UseFrameEffects();
        context->Resize(PickWidth, PickHeight);
        if (!context->impl().tileCacheRenderer)
            GTEST_SKIP() << "no tile cache runtime in this view";
        triad = std::make_unique<TriadGizmo>(context.get(), PickParts(15), PickTriadPlace);
        triad->SetSize(V3(PickTriadSize, PickTriadSize, PickTriadSize));
        triad->Show();
    }
    void TearDown() override { triad.reset(); }

    Pixel2 Pixel(const V3& local)
    {
        V3 screen;
        context->SceneToScreen(PickTriadPlace + PickTriadSize * local, screen);
        return Pixel2(int(screen.x), int(screen.y));
    }

    // What the triad's holder does: the identity under the cursor, then the
    // part it stands for.
    int PartAt(const Pixel2& p, int mask = TriadGizmo::AllParts)
    {
        ObjectInfo info;
        if (!context->getIDAtPixel(p, info, true))
            return -1;
        return triad->hitPart(info, PickParts(mask));
    }

    std::unique_ptr<TestContext> context;
    std::unique_ptr<TriadGizmo> triad;
};

const V3 kHandleOrigin = TriadGizmo::HandleOrigin();

} // namespace

TEST_F(TriadPicking, TheHolderFindsThePartUnderTheCursor)
{
    EXPECT_EQ(triad->part(PickParts(8))->SelectionID().classID(), zyl::ObjectInfoManager::GizmoClassID)
        << "the runtime's manager hands out the ids";
    context->Render();
    struct Case {
        int part;
        V3 local;
    } cases[] = {{8, kHandleOrigin + V3(0, 0, 2.2f)},
                 {2, kHandleOrigin + V3(2.f, 0, 0)},
                 {4, kHandleOrigin + V3(0, 2.f, 0)},
                 {1, kHandleOrigin + V3(0.9f, 0.9f, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(PartAt(Pixel(c.local)), c.part) << c.part;
    const Pixel2 z = Pixel(cases[0].local);
    EXPECT_EQ(PartAt(z, 7), 0) << "the Z arrow is outside the mask";
    EXPECT_EQ(PartAt(z, 8), 8);
}

TEST_F(TriadPicking, ATriadBehindAWallIsStillPicked)
{
    context->Render();
    const Pixel2 z = Pixel(kHandleOrigin + V3(0, 0, 2.2f));
    AutoPtr<GeometryNode> wall = Square(vec3<float>(500, 500, 200), 300, vec3<float>(0.5f, 0.5f, 0.5f));
    context->ObjectManager()->AddNode(wall.get());
    context->Render();
    const Frame behind = ReadFrame(context->impl().colorTarget.get());
    const Rgb faint = RgbAt(behind, uint32_t(z.x), uint32_t(z.y));
    EXPECT_GT(faint.b, faint.r + 10) << "drawn faint over the wall: " << faint;
    EXPECT_EQ(PartAt(z), 8) << "gizmos are picked before the scene";
    context->ObjectManager()->RemoveNode(wall.get());
    SaveFrameIfFailed(behind, "triad-behind-wall");
}
