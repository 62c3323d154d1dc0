// The rubber-band rectangle of drag selections: corners, hit test and
// colours, and its fill and outline over a drawn scene.
#include "ViewContextTestSupport.h"

#include "GroupNode.h"
#include "RectGizmo.h"
#include "ZYLSolidEffectInstance.h"

#include <gtest/gtest.h>

using namespace viewtest;
using zyl::RectGizmo;
using zyl::Vec;
using V3 = zyl::Vec<3, float>;
using V4 = zyl::Vec<4, float>;
using Pixel2 = zyl::Vec<2, int>;
using Point = Vec<2, float>;

namespace {

// The size of the render target in pixels. The rectangles below are given in the same pixels, and
// the frame comparison scans the whole target.
constexpr int BandWidth = 200;
constexpr int BandHeight = 150;

// Gives each test its own context, so rectangles and scene nodes of one test cannot show in the
// frames of another.
class RubberBand : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        context = MakeContext(BandWidth, BandHeight);
    }

    // The flat-colour instances of the outline and the fill, in that order.
    std::vector<zyl::ZYLSolidEffectInstance*> Instances(RectGizmo& rect)
    {
        // An entry is null when a child's effect is not a flat-colour one; the caller asserts both
        // before use. SetColor changes these instances in place, so the pointers stay useful after
        // it.
        std::vector<zyl::ZYLSolidEffectInstance*> out;
        auto* list = dynamic_cast<ARenderList*>(rect.GetGroupNode()->World());
        for (const auto& n : *list->Items())
            out.push_back(
                dynamic_cast<zyl::ZYLSolidEffectInstance*>(dynamic_cast<GeometryNode*>(n.get())->EffectInst()));
        return out;
    }

    std::unique_ptr<TestContext> context;
};

} // namespace

TEST_F(RubberBand, CornersHitTestAndColours)
{
    RectGizmo rect(context.get());
    EXPECT_EQ(rect.PositionStart(), Point(0, 0));
    EXPECT_EQ(rect.PositionEnd(), Point(1, 1));
    EXPECT_EQ(rect.Color(), V4(0, 0, 0, 0.5f));
    const auto instances = Instances(rect);
    ASSERT_EQ(instances.size(), 2u);
    ASSERT_TRUE(instances[0] && instances[1]);
    EXPECT_EQ(instances[1]->Color(), vec3<float>(0, 0, 0));
    EXPECT_FLOAT_EQ(instances[1]->Opacity(), 0.5f) << "half-transparent black fill";

    // The start has to be set first, because setting it moves the end along. The end then fixes
    // the size: (40,80) - (100,50) = (-60,30), negative for a drag to the left.
    rect.SetPositionStart(Point(100, 50));
    rect.SetPositionEnd(Point(40, 80));
    EXPECT_EQ(rect.Size(), V3(-60, 30, 0));
    EXPECT_EQ(rect.PositionEnd(), Point(40, 80));
    // The rectangle covers x 40 to 100 and y 50 to 80 whatever the sign of its size, and its
    // borders belong to it.
    struct Case {
        Point p;
        bool inside;
    } cases[] = {{{40, 50}, true},   {{100, 80}, true}, {{70, 65}, true},    {{39, 60}, false},
                 {{101, 60}, false}, {{70, 49}, false}, {{70, 80.5f}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(rect.Hit(c.p), c.inside) << c.p.x << ", " << c.p.y;
    // The first corner moves the whole rectangle.
    rect.SetPositionStart(Point(0, 0));
    // The size is kept, so the end becomes (0,0) + (-60,30).
    EXPECT_EQ(rect.PositionEnd(), Point(-60, 30));

    rect.SetColor(V4(1, 0, 0, 0.25f));
    EXPECT_EQ(instances[0]->Color(), vec3<float>(1, 0, 0));
    EXPECT_EQ(instances[1]->Color(), vec3<float>(1, 0, 0));
    // The fourth component is a transparency for this gizmo: 0.25 gives the fill an opacity of 1 -
    // 0.25 = 0.75.
    EXPECT_FLOAT_EQ(instances[1]->Opacity(), 0.75f);
    // A red of 2 is out of range: Color() returns it unchanged, but it does not reach the drawn
    // instance.
    rect.SetColor(V4(2, 0, 0, 0.5f));
    EXPECT_EQ(rect.Color(), V4(2, 0, 0, 0.5f)) << "stored as given";
    EXPECT_EQ(instances[0]->Color(), vec3<float>(1, 0, 0)) << "the drawn colour stays";

    // With both corners equal the size is zero, and since borders count, exactly that one point is
    // hit.
    RectGizmo point(context.get());
    point.SetPositionStart(Point(5, 5));
    point.SetPositionEnd(Point(5, 5));
    EXPECT_TRUE(point.Hit(Point(5, 5)));
    EXPECT_FALSE(point.Hit(Point(5, 5.01f)));
    EXPECT_FALSE(point.Hit(Point(4.99f, 5)));
}

TEST_F(RubberBand, DrawnOverASceneItCoversExactlyItsRectangle)
{
    AddCube(*context, vec3<float>(0.2f, 0.8f, 0.3f), 400, 400, 200);
    context->Render();
    const Frame scene = ReadFrame(context->impl().colorTarget.get());
    // Dragged up and to the left: a negative size.
    RectGizmo rect(context.get());
    rect.SetColor(V4(1, 1, 1, 0.5f));
    rect.Show();
    // The corners are set while the rectangle is already shown, as during a drag; the next render
    // has to pick them up. It covers x 50 to 150 and y 30 to 110.
    rect.SetPositionStart(Point(150, 110));
    rect.SetPositionEnd(Point(50, 30));
    context->Render();
    const Frame band = ReadFrame(context->impl().colorTarget.get());
    int changedInside = 0, changedOutside = 0, inside = 0;
    for (uint32_t y = 0; y < uint32_t(BandHeight); ++y)
        for (uint32_t x = 0; x < uint32_t(BandWidth); ++x) {
            const bool changed = !(RgbAt(band, x, y) == RgbAt(scene, x, y));
            // The outline lies on the border; one pixel either side of it
            // may go either way.
            const bool border = x >= 49 && x <= 151 && y >= 29 && y <= 111 && !(x > 51 && x < 149 && y > 31 && y < 109);
            // Border pixels go into neither count. Left out are x 49 to 51 and 149 to 151, y 29 to
            // 31 and 109 to 111, along the rectangle's sides.
            if (border)
                continue;
            // Leaves x 52 to 148 and y 32 to 108, 97 * 77 = 7469 pixels, as the inside.
            const bool in = x > 51 && x < 149 && y > 31 && y < 109;
            inside += in;
            changedInside += in && changed;
            changedOutside += !in && changed;
        }
    // This can ask for every pixel because half white visibly changes any colour that is not
    // already close to white.
    EXPECT_EQ(changedInside, inside) << "the fill covers every pixel inside";
    EXPECT_EQ(changedOutside, 0) << "nothing outside the rectangle changes";
    // Half white over the scene.
    const Rgb s = RgbAt(scene, 100, 70), b = RgbAt(band, 100, 70);
    // At opacity 0.5 each channel is the mean of scene and white: 51 would become 153. The
    // tolerance takes up rounding.
    EXPECT_NEAR(b.r, (s.r + 255) / 2.0, 3) << b;
    EXPECT_NEAR(b.b, (s.b + 255) / 2.0, 3) << b;
    // The outline in the band's colour, opaque.
    EXPECT_TRUE(Near(RgbAt(band, 100, 30), Rgb{255, 255, 255}, 2) || Near(RgbAt(band, 100, 29), Rgb{255, 255, 255}, 2))
        << RgbAt(band, 100, 30);
    SaveFrameIfFailed(band, "rubber-band");

    rect.Hide();
    context->Render();
    // Compares the whole frames byte for byte, so hiding must leave no trace of the rectangle.
    EXPECT_EQ(ReadFrame(context->impl().colorTarget.get()).rgba, scene.rgba);
}

TEST_F(RubberBand, TheRectangleShownLastIsDrawnOverTheOthers)
{
    RectGizmo red(context.get()), blue(context.get());
    // Transparency 0 makes the fills opaque, so a pixel in the overlap shows the upper colour
    // alone and not a blend.
    red.SetColor(V4(1, 0, 0, 0));
    blue.SetColor(V4(0, 0, 1, 0));
    // The two overlap in x 80 to 120 and y 50 to 100. (100,80) lies in both, (50,40) only in red
    // and (150,110) only in blue.
    red.SetPositionStart(Point(20, 20));
    red.SetPositionEnd(Point(120, 100));
    blue.SetPositionStart(Point(80, 50));
    blue.SetPositionEnd(Point(180, 130));
    red.Show();
    blue.Show();
    context->Render();
    Frame frame = ReadFrame(context->impl().colorTarget.get());
    SaveFrameIfFailed(frame, "overlay-order");
    EXPECT_TRUE(Near(RgbAt(frame, 50, 40), Rgb{255, 0, 0}, 2)) << RgbAt(frame, 50, 40);
    EXPECT_TRUE(Near(RgbAt(frame, 100, 80), Rgb{0, 0, 255}, 2)) << "the overlap shows the later one";

    // Shown again after the other, the red one comes to the top.
    red.Hide();
    // The order follows the latest Show, not the order of construction: red is now drawn after
    // blue.
    red.Show();
    context->Render();
    frame = ReadFrame(context->impl().colorTarget.get());
    EXPECT_TRUE(Near(RgbAt(frame, 100, 80), Rgb{255, 0, 0}, 2)) << RgbAt(frame, 100, 80);
    // Blue is covered only in the overlap and still shows beside it.
    EXPECT_TRUE(Near(RgbAt(frame, 150, 110), Rgb{0, 0, 255}, 2)) << RgbAt(frame, 150, 110);
}
