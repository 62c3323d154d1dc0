/*
 * Checks the icon classes: defaults, box arithmetic, opacity and its fades, the split of an
 * opacity into draw passes, copying, and the colour lookup in pixel icons. A box is given as
 * centre and half extent with y pointing up, while image rows are stored top first, so the lookup
 * tests depend on the vertical flip between the two. Fades are read through GetOpacity as the fake
 * clock is advanced by hand, which makes the values exact.
 */
#include "DynamicIcon2D.h"
#include "FakeClock.h"
#include "Icon2D.h"
#include "PixelIcon2D.h"
#include "ResourceIcon2D.h"
#include "ResourceIcon3D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using namespace Navora;

TEST(IconTest, NewTwoDimensionalIconIsHiddenEmptyAndOpaque)
{
    ResourceIcon2D icon;
    EXPECT_FALSE(icon.visible);
    EXPECT_EQ(0.0, icon.GetCenter().x);
    EXPECT_EQ(0.0, icon.GetCenter().y);
    EXPECT_EQ(0.0, icon.GetWidth());
    EXPECT_EQ(0.0, icon.GetHeight());
    EXPECT_EQ(1.0, icon.GetOpacity());
    EXPECT_EQ(kTextureNone, icon.GetTextureId());

    DynamicIcon2D label(17);
    EXPECT_EQ(17, label.GetTextureHandle());
    EXPECT_FALSE(label.flipped);
    EXPECT_EQ(1.0, label.GetOpacity());
}

TEST(IconTest, NewResourceIcon3DIsVisibleWhiteAndUnscaled)
{
    ResourceIcon3D icon(1);
    EXPECT_TRUE(icon.visible);
    EXPECT_EQ(Vector3(0, 0, 0), icon.GetPosition());
    // The scale starts at 0, not 1.
    EXPECT_EQ(0.0, icon.GetScale());
    EXPECT_EQ(1, icon.GetMeshType());
    const Renderer::MaterialParams& m = icon.GetMaterial();
    EXPECT_EQ(1.0f, m.red);
    EXPECT_EQ(1.0f, m.green);
    EXPECT_EQ(1.0f, m.blue);
    EXPECT_EQ(1.0f, m.opacity);
    EXPECT_EQ(kTextureNone, m.texture);
    EXPECT_EQ(Renderer::Filled, m.drawMode);

    icon.SetPosition(Vector3(1, 2, 3));
    icon.Translate(Vector3(1, 1, 1));
    EXPECT_EQ(Vector3(2, 3, 4), icon.GetPosition());
    // GetMaterial hands out a reference to the icon's own material, so a write through it changes
    // the icon.
    icon.GetMaterial().opacity = 0.5f;
    EXPECT_EQ(0.5f, icon.material.opacity);
}

TEST(IconTest, SizeKeepsCentreAndLocalCoordinatesSpanTheBox)
{
    ResourceIcon2D icon(5);
    icon.SetCenter(Vector2(40, 30));
    icon.SetSize(20, 10);
    EXPECT_EQ(20.0, icon.GetWidth());
    EXPECT_EQ(10.0, icon.GetHeight());
    EXPECT_EQ(Vector2(40, 30), icon.GetCenter());
    EXPECT_EQ(Vector2(40, 30), icon.GetPosition());
    // The half extent is (10, 5), so the corner (50, 35) is the centre plus one half extent and
    // maps to (1, 1). The opposite corner maps to (-1, -1) and the centre to the origin.
    EXPECT_EQ(Vector2(1, 1), icon.ScreenToLocal(Vector2(50, 35)));
    EXPECT_EQ(Vector2(-1, -1), icon.ScreenToLocal(Vector2(30, 25)));
    EXPECT_EQ(Vector2(0, 0), icon.ScreenToLocal(Vector2(40, 30)));
    icon.Translate(Vector2(-5, 2));
    EXPECT_EQ(Vector2(35, 32), icon.GetCenter());
    EXPECT_EQ(20.0, icon.GetWidth());
}

TEST(IconTest, OpacityBelowZeroOrNotANumberReadsZeroAndAboveOneIsKept)
{
    FakeClock clock;
    ResourceIcon2D icon;
    icon.SetOpacity(2.0);
    // There is no upper limit of 1: values above it ask for additional draw passes.
    EXPECT_EQ(2.0, icon.GetOpacity());
    icon.SetOpacity(-0.5);
    EXPECT_EQ(0.0, icon.GetOpacity());
    icon.SetOpacity(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(0.0, icon.GetOpacity());

    // A fade that overshoots below 0 reads 0 once it gets there.
    TweenSequence fade;
    // The fade runs from 1 to -1 over 1 second. After 0.25 it stands at 1 - 2 * 0.25 = 0.5; after
    // 0.75 it stands at -0.5, which reads as 0.
    fade.Append(Tween(1.0, -1.0, 1.0, 0));
    icon.SetOpacityRamp(fade);
    icon.GetOpacityRamp().Start();
    EXPECT_EQ(1.0, icon.GetOpacity());
    clock.Advance(0.25);
    EXPECT_DOUBLE_EQ(0.5, icon.GetOpacity());
    clock.Advance(0.5);
    EXPECT_EQ(0.0, icon.GetOpacity());
}

TEST(IconTest, OpacityDrawsOnePassPerStartedUnit)
{
    struct Case {
        double opacity;
        std::vector<double> alphas;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The number of passes is the opacity rounded up. All but the last are drawn at full alpha and
    // the last takes the rest, so 1.5 gives 1.0 and 0.5, while 2.0 gives two full passes. Zero,
    // negative and not-a-number opacities draw nothing.
    const Case cases[] = {
        {0.0, {}},
        {0.3, {0.3}},
        {1.0, {1.0}},
        {1.5, {1.0, 0.5}},
        {2.0, {1.0, 1.0}},
        {-1.0, {}},
        {std::numeric_limits<double>::quiet_NaN(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        const int passes = Icon2D::DrawPassCount(c.opacity);
        // Has to be an ASSERT: the loop below indexes the expected alphas by the pass count, and a
        // larger count would read past their end.
        ASSERT_EQ(static_cast<int>(c.alphas.size()), passes);
        for (int i = 0; i < passes; ++i)
            EXPECT_DOUBLE_EQ(c.alphas[i], Icon2D::DrawPassAlpha(c.opacity, i));
    }
    // Beyond full coverage further passes change nothing; an endless opacity
    // must not ask for endless passes.
    EXPECT_EQ(Icon2D::kMaxDrawPasses, Icon2D::DrawPassCount(inf));
    // A finite value that a 32-bit int cannot hold must end at the same cap as infinity.
    EXPECT_EQ(Icon2D::kMaxDrawPasses, Icon2D::DrawPassCount(1e12));
}

TEST(IconTest, DrawBoxStartsOnWholePixels)
{
    ResourceIcon2D icon;
    icon.SetBox(Box2(Vector2(10.3, 5.7), Vector2(2.0, 1.5)));
    const Box2 quad = icon.GetDrawBox();
    EXPECT_DOUBLE_EQ(10.0, quad.centre.x); // floor(8.3) + 4 / 2
    EXPECT_DOUBLE_EQ(5.5, quad.centre.y);  // floor(4.2) + 3 / 2
    // Snapping moves the box but keeps its size. Only the lower-left corner lands on whole pixels;
    // with the odd height of 3 the centre stays on a half, 5.5.
    EXPECT_EQ(Vector2(2.0, 1.5), quad.halfExtent);
    EXPECT_DOUBLE_EQ(8.0, quad.GetMin().x);
    EXPECT_DOUBLE_EQ(4.0, quad.GetMin().y);
}

TEST(IconTest, CopiedIconFadesOnItsOwn)
{
    FakeClock clock;
    ResourceIcon2D first(42);
    first.visible = true;
    first.SetBox(Box2(Vector2(3, 4), Vector2(5, 6)));
    ResourceIcon2D copy(first);
    EXPECT_EQ(42, copy.GetTextureId());
    EXPECT_TRUE(copy.visible);
    EXPECT_EQ(Vector2(3, 4), copy.GetCenter());
    EXPECT_EQ(10.0, copy.GetWidth());

    TweenSequence fade;
    fade.Append(Tween(1.0, 0.0, 1.0, 0));
    // The ramp is set on the copy after copying. Half way through, the copy reads 0.5 and the
    // source still reads 1.0, so they share no fade state.
    copy.SetOpacityRamp(fade);
    copy.GetOpacityRamp().Start();
    copy.GetOpacity();
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(0.5, copy.GetOpacity());
    EXPECT_TRUE(copy.GetOpacityRamp().IsRunning());
    EXPECT_EQ(1.0, first.GetOpacity());

    ResourceIcon2D assigned;
    // Assignment is a separate path from the copy constructor and must carry the texture over as
    // well.
    assigned = first;
    EXPECT_EQ(42, assigned.GetTextureId());
    EXPECT_EQ(1.0, assigned.GetOpacity());
}

namespace {

// A 4 x 2 image in format 1 (blue, green, red, alpha), rows top first. Each
// pixel's red byte is 10 * (row * 4 + column + 1); the pixel at row 1,
// column 2 is transparent.
std::vector<std::uint8_t> MakeImage()
{
    std::vector<std::uint8_t> bytes;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int index = row * 4 + column;
            // With index from 0 to 7, blue ends at 7, green at 107 and red at 80. All fit a byte
            // and the three differ within a pixel, so swapped channels or a wrong pixel show up.
            bytes.push_back(static_cast<std::uint8_t>(index));            // blue
            bytes.push_back(static_cast<std::uint8_t>(100 + index));      // green
            bytes.push_back(static_cast<std::uint8_t>(10 * (index + 1))); // red
            bytes.push_back(row == 1 && column == 2 ? 0 : 255);
        }
    }
    return bytes;
}

} // namespace

TEST(IconTest, ColourUnderAPointFollowsRowsFromTheTop)
{
    const std::vector<std::uint8_t> image = MakeImage();
    PixelIcon2D icon(4, 2, image.data(), PixelIcon2D::kFormatBGRA);
    icon.SetBox(Box2(Vector2(10, 10), Vector2(2, 1))); // x 8..12, y 9..11
    ASSERT_NE(nullptr, icon.GetPixels());
    EXPECT_NE(image.data(), icon.GetPixels()); // its own copy
    EXPECT_EQ(4, icon.GetImageWidth());
    EXPECT_EQ(2, icon.GetImageHeight());

    struct Case {
        double x, y;
        bool found;
        int row, column;
    };
    // One pixel covers one unit here. The column is the whole part of x - 8 and the row that of 11
    // - y: (10.2, 10.2) gives column 2 and row 0. The left and top edges count as inside, the
    // right and lower ones as outside. The coordinates of the last point do not fit an int, yet
    // must simply miss.
    const Case cases[] = {
        {8.5, 10.5, true, 0, 0},                                 // upper left pixel
        {8.0, 9.9, true, 1, 0},                                  // left edge belongs to the image
        {11.5, 9.5, true, 1, 3},                                 // lower right pixel
        {11.99, 11.0, true, 0, 3},                               // the top edge belongs to the image
        {10.2, 10.2, true, 0, 2},     {12.0, 10.0, false, 0, 0}, // on the right edge
        {10.0, 9.0, false, 0, 0},                                // on the lower edge
        {7.99, 10.0, false, 0, 0},                               // left of the left edge
        {13.0, 10.0, false, 0, 0},    {10.0, 12.5, false, 0, 0}, // above
        {10.0, 8.0, false, 0, 0},                                // below
        {10.5, 9.5, false, 0, 0},                                // transparent pixel
        {1e300, -1e300, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        double red = -1, green = -1, blue = -1;
        ASSERT_EQ(c.found, icon.GetColorAt(Vector2(c.x, c.y), red, green, blue));
        // After a miss only the return value is checked, not the three colours.
        if (!c.found)
            continue;
        const int index = c.row * 4 + c.column;
        // Bytes come back scaled to the range 0 to 1: the first pixel's red byte of 10 reads as 10
        // / 255.
        EXPECT_DOUBLE_EQ(10.0 * (index + 1) / 255.0, red);
        EXPECT_DOUBLE_EQ((100.0 + index) / 255.0, green);
        EXPECT_DOUBLE_EQ(index / 255.0, blue);
    }
}

TEST(IconTest, PixelFormatChoosesTheByteOrder)
{
    const std::uint8_t pixel[4] = {10, 20, 30, 255};
    const struct {
        int format;
        double red, blue;
    } cases[] = {{1, 30, 10}, {0, 10, 30}, {7, 10, 30}};
    // Format 1 takes the third byte as red. Both 0 and the unlisted value 7 take the first byte as
    // red, and green is the second byte throughout.
    for (const auto& c : cases) {
        PixelIcon2D icon(1, 1, pixel, c.format);
        icon.SetBox(Box2(Vector2(0, 0), Vector2(1, 1)));
        double red = 0, green = 0, blue = 0;
        ASSERT_TRUE(icon.GetColorAt(Vector2(0, 0), red, green, blue));
        EXPECT_DOUBLE_EQ(c.red / 255.0, red);
        EXPECT_DOUBLE_EQ(20 / 255.0, green);
        EXPECT_DOUBLE_EQ(c.blue / 255.0, blue);
    }
}

TEST(IconTest, PixelIconWithoutImageAnswersNothing)
{
    const std::uint8_t pixel[4] = {1, 2, 3, 255};
    const struct {
        int width, height;
        const std::uint8_t* pixels;
    } cases[] = {{0, 1, pixel}, {1, 0, pixel}, {-1, 1, pixel}, {1, 1, nullptr}};
    // A size that is not positive or a null image leaves the icon without pixels. The lookup then
    // fails even though the point is the centre of the box.
    for (const auto& c : cases) {
        PixelIcon2D icon(c.width, c.height, c.pixels, 1);
        icon.SetBox(Box2(Vector2(0, 0), Vector2(1, 1)));
        EXPECT_EQ(nullptr, icon.GetPixels());
        double red = 0, green = 0, blue = 0;
        EXPECT_FALSE(icon.GetColorAt(Vector2(0, 0), red, green, blue));
    }

    // A pixel icon whose box was never set has no area to hit.
    PixelIcon2D unplaced(1, 1, pixel, 1);
    double red = 0, green = 0, blue = 0;
    EXPECT_FALSE(unplaced.GetColorAt(Vector2(0, 0), red, green, blue));
}
