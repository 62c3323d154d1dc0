/*
 * Checks ColorUtil's palettes and blending against colours worked out by hand. Most palette tests
 * go through one helper, which passes a collecting sink to CreateProgressionPalette and returns
 * what the sink received; the stop test drives the sink itself because it needs a limit. Many
 * expected channels are halves cut down to whole numbers, so a change from truncating to rounding
 * shows up as a difference of one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Color4B.h"
#include "ColorUtil.h"

using zyl::Color4B;
using zyl::ColorUtil;

namespace {

struct CollectColors : zyl::IEnumerate<Color4B> {
    std::vector<Color4B> colors;
    size_t stopAfter = 1000;
    bool operator()(const Color4B& c) override
    {
        colors.push_back(c);
        // The colour is stored before the limit is tested, so a sink with stopAfter 1 holds one
        // colour when it answers false. The default of 1000 is far above the palette sizes asked
        // for here and never ends one early.
        return colors.size() < stopAfter;
    }
};

std::vector<Color4B> palette(const Color4B& start, const Color4B& end, unsigned count,
                             ColorUtil::EColorPaletteType type)
{
    CollectColors sink;
    ColorUtil::CreateProgressionPalette(sink, start, end, count, type);
    return sink.colors;
}

void expectColor(const Color4B& actual, int r, int g, int b, int a)
{
    EXPECT_EQ(actual.r, r);
    EXPECT_EQ(actual.g, g);
    EXPECT_EQ(actual.b, b);
    EXPECT_EQ(actual.a, a);
}

// Fully saturated colours at hues 0, 120, 240, 60 and 300. Their channels are 0 or 255, so a
// midpoint that falls on one of these hues can be compared exactly.
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);
const Color4B kMagenta(255, 0, 255, 255);

} // namespace

TEST(ColorUtilTest, RgbPaletteInterpolatesAndTruncates)
{
    const auto colors = palette(Color4B(0, 0, 0, 255), Color4B(255, 255, 255, 255), 3, ColorUtil::RGB);
    ASSERT_EQ(colors.size(), 3u);
    expectColor(colors[0], 0, 0, 0, 255);
    // Halfway from 0 to 255 is 127.5 and the fraction is cut off; rounding would give 128.
    expectColor(colors[1], 127, 127, 127, 255);
    expectColor(colors[2], 255, 255, 255, 255);
}

TEST(ColorUtilTest, RgbPaletteInterpolatesAlphaToo)
{
    const auto colors = palette(Color4B(255, 0, 0, 0), Color4B(255, 0, 0, 255), 5, ColorUtil::RGB);
    ASSERT_EQ(colors.size(), 5u);
    EXPECT_EQ(colors.front().a, 0);
    EXPECT_EQ(colors[2].a, 127);
    EXPECT_EQ(colors.back().a, 255);
    for (size_t i = 1; i < colors.size(); ++i)
        EXPECT_GT(colors[i].a, colors[i - 1].a);
}

TEST(ColorUtilTest, HueRisingPaletteFromRedToBluePassesGreen)
{
    const auto colors = palette(kRed, kBlue, 3, ColorUtil::HSV_CCW);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0], kRed);
    EXPECT_EQ(colors[1], kGreen);
    EXPECT_EQ(colors[2], kBlue);
}

TEST(ColorUtilTest, HueRisingPaletteWrapsThroughRed)
{
    // Hue 300 to hue 60 rises through 360, which is red.
    const auto colors = palette(kMagenta, kYellow, 3, ColorUtil::HSV_CCW);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0], kMagenta);
    EXPECT_EQ(colors[1], kRed);
    EXPECT_EQ(colors[2], kYellow);
}

TEST(ColorUtilTest, HueFallingPaletteWrapsThroughRed)
{
    // Hue 60 to hue 300 falls through 0.
    const auto colors = palette(kYellow, kMagenta, 3, ColorUtil::HSV_CW);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0], kYellow);
    EXPECT_EQ(colors[1], kRed);
    EXPECT_EQ(colors[2], kMagenta);
}

TEST(ColorUtilTest, HueFallingPaletteWithoutWrapGoesDown)
{
    // Blue (240) down to red (0) passes green (120).
    const auto colors = palette(kBlue, kRed, 3, ColorUtil::HSV_CW);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[1], kGreen);
}

TEST(ColorUtilTest, UserPaletteInterpolatesInHsv)
{
    // Mixing red and blue in RGB would give (127, 0, 127) in the middle. Green shows that the hue
    // was interpolated instead, from 0 through 120 to 240.
    const auto colors = palette(kRed, kBlue, 3, ColorUtil::UserPalette);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[1], kGreen);
}

TEST(ColorUtilTest, PaletteSizesZeroAndOne)
{
    EXPECT_TRUE(palette(kRed, kBlue, 0, ColorUtil::RGB).empty());
    // With a single entry there is no step between entries to divide by, and the start colour must
    // come out unchanged, alpha included.
    const auto one = palette(Color4B(10, 20, 30, 40), kBlue, 1, ColorUtil::HSV_CCW);
    ASSERT_EQ(one.size(), 1u);
    expectColor(one[0], 10, 20, 30, 40);
}

TEST(ColorUtilTest, PaletteStopsWhenSinkRefuses)
{
    for (auto type : {ColorUtil::RGB, ColorUtil::HSV_CCW, ColorUtil::HSV_CW}) {
        CollectColors sink;
        sink.stopAfter = 1;
        ColorUtil::CreateProgressionPalette(sink, kRed, kBlue, 10, type);
        EXPECT_EQ(sink.colors.size(), 1u) << "type " << type;
    }
}

TEST(ColorUtilTest, GreyHasNoHueAndKeepsItsValue)
{
    // Equal channels leave the hue undefined and the saturation 0, so the value alone carries the
    // colour. 128 must survive the conversion there and back without being cut to 127.
    const auto colors = palette(Color4B(128, 128, 128, 255), Color4B(128, 128, 128, 255), 2, ColorUtil::HSV_CCW);
    ASSERT_EQ(colors.size(), 2u);
    expectColor(colors[1], 128, 128, 128, 255);
}

TEST(ColorUtilTest, BlendingWithNoColourReturnsTheOther)
{
    const Color4B c(12, 34, 56, 78);
    EXPECT_EQ(ColorUtil::HSVBlending(Color4B(), c), c);
    EXPECT_EQ(ColorUtil::HSVBlending(c, Color4B()), c);
    EXPECT_EQ(ColorUtil::HSVBlending(Color4B(), Color4B()), Color4B());
}

TEST(ColorUtilTest, BlendingCombinesAlphaAsLayers)
{
    // 1 - (1 - 128/255)^2 = 0.752, truncated to 191.
    const Color4B c = ColorUtil::HSVBlending(Color4B(255, 0, 0, 128), Color4B(255, 0, 0, 128));
    EXPECT_EQ(c.a, 191);
    EXPECT_EQ(c.r, 255);
}

TEST(ColorUtilTest, BlendingAveragesHueSaturationAndValue)
{
    // Hues 0 and 120 average to 60: yellow.
    EXPECT_EQ(ColorUtil::HSVBlending(kRed, kGreen), kYellow);
    // Full and zero saturation average to half; value stays 1.
    const Color4B pink = ColorUtil::HSVBlending(kRed, Color4B(255, 255, 255, 255));
    // Green and blue are value times (1 - saturation): 1 * (1 - 0.5) * 255 = 127.5, truncated to
    // 127.
    expectColor(pink, 255, 127, 127, 255);
}
