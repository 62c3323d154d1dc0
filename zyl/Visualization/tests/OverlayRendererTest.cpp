// The 2D overlay stage: one world unit is one pixel from the top-left
// corner, the camera has no matrices before the first resize, and the
// level-of-detail agent goes quietly.
#include "FramePassTestSupport.h"

#include "AAgent.h"
#include "ListOfAgents.h"
#include "OverlayRenderer.h"

using namespace frametest;
using zyl::OverlayRenderer;

namespace {

// Looks the list up among the stage's properties by its interned name. The cast gives null if the
// property holds another type; callers use the result unchecked, after Initialize(true) has run.
Grafo::Graphics::ListOfAgents* AgentsOf(OverlayRenderer& overlay)
{
    return dynamic_cast<Grafo::Graphics::ListOfAgents*>(
        overlay.Properties()->Find(Grafo::Objects::Intern(L"List of Agents"))->AsObject());
}

} // namespace

TEST(OverlayRenderer, ANodeAtXYLandsOnPixelXY)
{
    FRAME_REQUIRE_DEVICE();
    AutoPtr<OverlayRenderer> overlay(new OverlayRenderer(Device()));
    // Initialize and initialize are two different methods. The capitalised one comes first, and
    // the overlay camera is checked after the second.
    overlay->Initialize(true);
    overlay->Attach(nullptr, nullptr, nullptr, nullptr);
    overlay->initialize();
    ASSERT_TRUE(overlay->overlayCamera());
    EXPECT_FALSE(overlay->overlayCamera()->View()) << "no view before the first resize";
    EXPECT_FALSE(overlay->overlayCamera()->Projection());

    const uint32_t w = 40, h = 24;
    // Gives the camera its matrices. The size must equal that of the target below, or one unit
    // would no longer be one pixel.
    overlay->resize(int(w), int(h));
    struct Case {
        uint32_t x, y;
    };
    // The four corner pixels catch a shift by one or a flipped axis; the two inner ones catch a
    // wrong scale.
    const Case cases[] = {{0, 0}, {7, 3}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {20, 12}};
    std::vector<AutoPtr<GeometryNode>> nodes;
    // Each node is a rectangle of one by one unit, with its top-left corner at the pixel's
    // coordinates.
    for (const Case& c : cases)
        nodes.push_back(SolidNode(Rectangle(float(c.x), float(c.y), float(c.x + 1), float(c.y + 1), -0.5f, true).get(),
                                  vec3<float>(1, 1, 1)));
    AutoPtr<ARenderList> world = World(nodes);
    AutoPtr<ATarget> target = FilledTarget(w, h, vec4<float>(0, 0, 0, 1));
    // The stage takes its inputs as named properties, so world and targets are set here before
    // Run().
    auto argument = [&](const wchar_t* name) { return overlay->Properties()->Find(Grafo::Objects::Intern(name)); };
    argument(L"World")->SetObject(world.get());
    argument(L"Target")->SetObject(target.get());
    argument(L"DepthStencil")->SetObject(nullptr);
    EXPECT_TRUE(overlay->Run(0.0, nullptr));
    const Frame f = ReadFrame(target.get());
    // Six distinct pixels must be lit. A node that spills into a neighbour raises the count, and
    // one that falls between pixels lowers it.
    int lit = 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            lit += f.at(x, y)[0] == 255;
    EXPECT_EQ(lit, int(std::size(cases))) << "exactly one pixel per node";
    for (const Case& c : cases)
        EXPECT_EQ(f.at(c.x, c.y)[0], 255) << "node at (" << c.x << ", " << c.y << ")";
    // The overlay is drawn over an existing picture, so the stage must not clear it.
    EXPECT_EQ(argument(L"Clear Color Buffer")->AsBool(), false);
    EXPECT_EQ(argument(L"Clear Depth Buffer")->AsBool(), false);
    SaveFrameIfFailed(f);
}

TEST(OverlayRenderer, TheLevelOfDetailAgentGoesQuietly)
{
    FRAME_REQUIRE_DEVICE();
    AutoPtr<OverlayRenderer> overlay(new OverlayRenderer(Device()));
    overlay->Initialize(true);
    // Taken before initialize(), which removes the agent; the later counts are relative to it, so
    // other agents in the list do not matter.
    const int before = AgentsOf(*overlay)->Count();
    ASSERT_TRUE(AgentsOf(*overlay)->Find(Grafo::Objects::Intern(L"LODAgent")));
    overlay->initialize();
    EXPECT_EQ(AgentsOf(*overlay)->Count(), before - 1);
    EXPECT_FALSE(AgentsOf(*overlay)->Find(Grafo::Objects::Intern(L"LODAgent")));
    // Again, without one: the list stays as it is.
    overlay->initialize();
    EXPECT_EQ(AgentsOf(*overlay)->Count(), before - 1);
    // resize before initialize is ignored.
    AutoPtr<OverlayRenderer> fresh(new OverlayRenderer(Device()));
    // There is no camera yet to resize, and the call must not create one.
    fresh->resize(10, 10);
    EXPECT_FALSE(fresh->overlayCamera());
}
