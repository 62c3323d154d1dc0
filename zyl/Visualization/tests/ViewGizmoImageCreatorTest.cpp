// The gizmo image creator: fonts found through fontconfig for the language,
// text images with their plates, toolbar backgrounds with their grip dots,
// button faces, framed icons and the premultiplied copy.
#include "GizmoTestSupport.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <cstring>

#include "LogCapture.h"

#include <gtest/gtest.h>

using namespace gizmotest;
using zyl::GizmoImageCreator;
using zyl::IImagePtr;

namespace {

bool HasCjkFont(QFontDatabase::WritingSystem system)
{
    return !QFontDatabase().families(system).isEmpty();
}

bool IsWhite(const Rgba& c)
{
    return c.r > 230 && c.g > 230 && c.b > 230 && c.a > 230;
}
bool IsDarkGrey(const Rgba& c)
{
    return c.r == 43 && c.g == 43 && c.b == 43;
}

// Runs of pixels along a line (column x or row y) that pass a test.
template <typename Test>
int Runs(const zyl::IImage& image, bool column, int at, Test test)
{
    int runs = 0;
    bool in = false;
    const int n = int(column ? image.height() : image.width());
    for (int i = 0; i < n; ++i) {
        const bool pass = test(column ? PixelOf(image, at, i) : PixelOf(image, i, at));
        runs += pass && !in;
        in = pass;
    }
    return runs;
}

bool IsGripGrey(const Rgba& c)
{
    return c.a == 255 && c.r > 120 && c.r < 160 && c.r == c.g && c.g == c.b;
}

} // namespace

TEST(GizmoImageCreator, ChineseAndJapaneseAskForTheirOwnFontOnlyForTheWholeCode)
{
    Application();
    const struct {
        const wchar_t* language;
        const wchar_t* requested;
    } cases[] = {{L"zh", L"SimSun"},   {L"ja", L"SimSun"}, {L"zh_CN", L"Segoe UI"}, {L"zh-TW", L"Segoe UI"},
                 {L"en", L"Segoe UI"}, {L"", L"Segoe UI"}, {L"j", L"Segoe UI"}};
    for (const auto& c : cases) {
        zyltest::LogCapture log;
        GizmoImageCreator creator(c.language);
        EXPECT_EQ(creator.RequestedProportionalName(), c.requested) << std::wstring(c.language).size();
        const bool cjk = creator.RequestedProportionalName() == L"SimSun";
        const QFontDatabase::WritingSystem system =
            std::wstring(c.language) == L"ja" ? QFontDatabase::Japanese : QFontDatabase::SimplifiedChinese;
        if (!cjk || HasCjkFont(system)) {
            // fontconfig stands in an installed font for the Windows name.
            EXPECT_FALSE(creator.ProportionalFamily().empty());
            EXPECT_EQ(log.count("Failed to find canvas fonts"), 0);
        } else {
            // No Chinese or Japanese font here: the last name tried is named.
            EXPECT_TRUE(creator.ProportionalFamily().empty());
            EXPECT_EQ(log.count("Failed to find canvas fonts: Lucida Sans"), 1);
        }
        // The fixed-width font is a fixed-pitch one (DejaVu Sans Mono here).
        ASSERT_FALSE(creator.FixedWidthFamily().empty());
        QFont fixed(QString::fromStdWString(creator.FixedWidthFamily()));
        EXPECT_TRUE(QFontInfo(fixed).fixedPitch()) << creator.FixedWidthFamily().size();
    }
}

TEST(GizmoImageCreator, ATooltipTextIs23HighOnATranslucentRoundedPlate)
{
    GizmoImageCreator& creator = Creator();
    IImagePtr image;
    creator.CreateTextImage(image, L"Orbit", 13.f, GizmoImageCreator::TranslucentPlate);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height(), 23u);
    EXPECT_EQ(image->format(), zyl::IImage::RGBA);
    const int w = int(image->width());
    EXPECT_GT(w, 30) << "the text's width and 14.5 pixels";
    // The plate: 0xD0 dark grey inside, clear in the rounded corners.
    EXPECT_EQ(PixelOf(*image, 3, 11).a, 0xD0) << PixelOf(*image, 3, 11);
    EXPECT_TRUE(IsDarkGrey(PixelOf(*image, 3, 11)));
    EXPECT_EQ(PixelOf(*image, w - 3, 11).a, 0xD0);
    for (auto corner : {std::pair<int, int>{0, 0}, {w - 1, 0}, {0, 22}, {w - 1, 22}})
        EXPECT_EQ(PixelOf(*image, corner.first, corner.second).a, 0) << corner.first << ", " << corner.second;
    // White letters from x = 7, within the plate's margin of 5.
    int white = 0, whiteOutside = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < w; ++x)
            if (IsWhite(PixelOf(*image, x, y))) {
                ++white;
                whiteOutside += x < 6 || y < 3 || y > 20;
            }
    EXPECT_GT(white, 20);
    EXPECT_EQ(whiteOutside, 0);
}

TEST(GizmoImageCreator, TextMarginsAndPlatesFollowTheFlags)
{
    GizmoImageCreator& creator = Creator();
    const struct {
        int flags;
        unsigned height;
        int plateAlpha; // at (3, middle); 0: no plate
    } cases[] = {{0, 17, 0},
                 {GizmoImageCreator::DarkOutline, 17, 0},
                 {GizmoImageCreator::OpaquePlate, 23, 255},
                 {GizmoImageCreator::TranslucentPlate, 23, 0xD0},
                 {GizmoImageCreator::FixedWidth | GizmoImageCreator::OpaquePlate, 23, 255}};
    for (const auto& c : cases) {
        IImagePtr image;
        creator.CreateTextImage(image, L"Walk", 13.f, c.flags);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->height(), c.height) << c.flags;
        EXPECT_EQ(PixelOf(*image, 3, int(c.height / 2)).a, c.plateAlpha) << c.flags;
    }
    // The outline: dark pixels hug the letters of an image without a plate.
    IImagePtr plain, outlined;
    creator.CreateTextImage(plain, L"Walk", 13.f, 0);
    creator.CreateTextImage(outlined, L"Walk", 13.f, GizmoImageCreator::DarkOutline);
    int plainDark = 0, outlinedDark = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < int(plain->width()); ++x) {
            plainDark += PixelOf(*plain, x, y).a > 100 && PixelOf(*plain, x, y).r < 100;
            outlinedDark += PixelOf(*outlined, x, y).a > 100 && PixelOf(*outlined, x, y).r < 100;
        }
    EXPECT_EQ(plainDark, 0);
    EXPECT_GT(outlinedDark, 20);
    // The fixed-width font makes "iiii" as wide as "MMMM".
    IImagePtr narrow, wide;
    creator.CreateTextImage(narrow, L"iiii", 13.f, GizmoImageCreator::FixedWidth);
    creator.CreateTextImage(wide, L"MMMM", 13.f, GizmoImageCreator::FixedWidth);
    EXPECT_EQ(narrow->width(), wide->width());
}

// A font that was not found is the default font: text still shows.
TEST(GizmoImageCreator, AMissingFontDrawsWithTheDefaultFont)
{
    Application();
    zyltest::LogCapture log;
    GizmoImageCreator chinese(L"zh");
    IImagePtr image;
    chinese.CreateTextImage(image, L"Pan", 13.f, GizmoImageCreator::OpaquePlate);
    ASSERT_TRUE(image);
    int white = 0;
    for (int y = 0; y < int(image->height()); ++y)
        for (int x = 0; x < int(image->width()); ++x)
            white += IsWhite(PixelOf(*image, x, y));
    EXPECT_GT(white, 10);
}

TEST(GizmoImageCreator, AHorizontalGroupBackgroundThirtyHighHasSixGripDots)
{
    GizmoImageCreator& creator = Creator();
    IImagePtr image;
    creator.CreateGroupBackground(image, 64, 30, 7.f, true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), zyl::IImage::BGRA);
    EXPECT_EQ(image->width(), 64u);
    EXPECT_EQ(image->height(), 30u);
    // Dots at y = 4.5, 8.5, ... 24.5 from the bottom, 2 pixels square, in
    // the column x = 4.5 to 6.5.
    EXPECT_EQ(Runs(*image, true, 5, IsGripGrey), 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(IsGripGrey(PixelOf(*image, 5, 24 - 4 * k))) << k << PixelOf(*image, 5, 24 - 4 * k);
    EXPECT_FALSE(IsGripGrey(PixelOf(*image, 5, 0))) << "28.5 is not below 26";
    // The rest is the dark rounded plate, clear in the corners.
    EXPECT_TRUE(IsDarkGrey(PixelOf(*image, 30, 15)));
    EXPECT_EQ(PixelOf(*image, 30, 15).a, 255);
    EXPECT_EQ(PixelOf(*image, 0, 0).a, 0);
    EXPECT_EQ(PixelOf(*image, 63, 29).a, 0);

    // A vertical group: a row of dots 4.5 to 6.5 below the top edge.
    IImagePtr column;
    creator.CreateGroupBackground(column, 30, 64, 7.f, false);
    EXPECT_EQ(Runs(*column, false, 5, IsGripGrey), 6);
    EXPECT_EQ(Runs(*column, true, 5, IsGripGrey), 1);
    // Without a grip: no dots.
    IImagePtr bare;
    creator.CreateGroupBackground(bare, 64, 30, 0.f, true);
    EXPECT_EQ(Runs(*bare, true, 5, IsGripGrey), 0);
}

TEST(GizmoImageCreator, A48PixelButtonFaceDrawsItsIconAt24PixelsCentred)
{
    GizmoImageCreator& creator = Creator();
    zyl::ButtonImages faces;
    creator.CreateButtonImages(faces, SolidImage(8, 8, Rgba{255, 0, 0, 255}), 48, 48);
    ASSERT_TRUE(faces.normal && faces.hover && faces.active);
    const auto isRed = [](const Rgba& c) { return c.r > 200 && c.g < 60 && c.b < 60 && c.a > 200; };
    const zyl::IImage& normal = *faces.normal;
    // The icon covers 12 to 36 in both directions.
    EXPECT_TRUE(isRed(PixelOf(normal, 13, 13))) << PixelOf(normal, 13, 13);
    EXPECT_TRUE(isRed(PixelOf(normal, 34, 34))) << PixelOf(normal, 34, 34);
    EXPECT_TRUE(isRed(PixelOf(normal, 24, 24)));
    EXPECT_EQ(PixelOf(normal, 10, 24).a, 0);
    EXPECT_EQ(PixelOf(normal, 37, 24).a, 0);
    EXPECT_EQ(PixelOf(normal, 24, 10).a, 0);
    EXPECT_EQ(PixelOf(normal, 24, 37).a, 0);
    // The hover face adds the soft blue frame 2 pixels inside the edge.
    const Rgba frame = PixelOf(*faces.hover, 2, 24);
    EXPECT_GT(frame.a, 200) << frame;
    EXPECT_GT(frame.b, 200);
    EXPECT_GT(frame.b, frame.r);
    EXPECT_TRUE(isRed(PixelOf(*faces.hover, 24, 24)));
    EXPECT_EQ(PixelOf(*faces.hover, 24, 8).a, 0) << "the hover face has no plate";
    // The active face is on a dark plate, the icon glowing blue around it.
    EXPECT_TRUE(IsDarkGrey(PixelOf(*faces.active, 24, 6))) << PixelOf(*faces.active, 24, 6);
    EXPECT_TRUE(isRed(PixelOf(*faces.active, 24, 24)));
    const Rgba glow = PixelOf(*faces.active, 24, 10);
    EXPECT_GT(glow.b, 43) << glow;
    EXPECT_GT(glow.b, glow.r);
}

TEST(GizmoImageCreator, AFramedImageScalesItsSourceInsideTheMarginAndOutlinesIt)
{
    GizmoImageCreator& creator = Creator();
    IImagePtr framed;
    creator.CreateFramedImage(framed, SolidImage(4, 4, Rgba{0, 255, 0, 255}), 20, 20, 0.f, false, true);
    ASSERT_TRUE(framed);
    const Rgba middle = PixelOf(*framed, 10, 10);
    EXPECT_GT(middle.g, 200) << middle;
    EXPECT_LT(middle.r, 60);
    // The outline's path runs 1 pixel inside the edge, on the border of
    // columns 0 and 1: a stroke 1 wide covers half of each, over the green.
    for (int x : {0, 1}) {
        const Rgba edge = PixelOf(*framed, x, 10);
        EXPECT_GT(edge.b, 100) << "the blue outline 1 pixel inside: " << edge;
        EXPECT_LT(edge.g, 245) << edge;
    }
    EXPECT_LT(PixelOf(*framed, 2, 10).b, 30) << "inside the outline only the source";
    // With a margin and a plate: a dark rim around the scaled source.
    IImagePtr plated;
    creator.CreateFramedImage(plated, SolidImage(4, 4, Rgba{0, 255, 0, 255}), 20, 20, 4.f, true, false);
    EXPECT_TRUE(IsDarkGrey(PixelOf(*plated, 2, 10))) << PixelOf(*plated, 2, 10);
    EXPECT_GT(PixelOf(*plated, 10, 10).g, 200);
}

TEST(GizmoImageCreator, PremultiplyingKeepsOpaqueColoursClearsTransparentOnesAndSwapsRedAndBlue)
{
    auto source = std::make_shared<zyl::Image>(3, 1, zyl::IImage::RGBA, 1);
    const unsigned char pixels[] = {10, 20, 30, 255, 200, 100, 50, 0, 200, 100, 50, 128};
    std::memcpy(source->lineData(0, 0), pixels, sizeof pixels);
    const IImagePtr out = GizmoImageCreator::PremultiplyAlpha(source);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->format(), zyl::IImage::BGRA);
    const unsigned char* p = static_cast<const zyl::IImage&>(*out).lineData(0, 0);
    // Opaque: kept, red and blue exchanged.
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{30, 20, 10, 255}));
    // Alpha 0: (c * 0 + 255) >> 8 = 0.
    EXPECT_EQ((std::vector<int>{p[4], p[5], p[6], p[7]}), (std::vector<int>{0, 0, 0, 0}));
    // Alpha 128: (c * 128 + 255) >> 8.
    EXPECT_EQ((std::vector<int>{p[8], p[9], p[10], p[11]}),
              (std::vector<int>{(50 * 128 + 255) >> 8, (100 * 128 + 255) >> 8, (200 * 128 + 255) >> 8, 128}));
    EXPECT_FALSE(GizmoImageCreator::PremultiplyAlpha(IImagePtr()));
}
