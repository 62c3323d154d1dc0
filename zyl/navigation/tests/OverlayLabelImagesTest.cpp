/*
 * Checks the label, tooltip and menu images painted for an overlay by looking at their sizes and
 * pixels. Each test paints an image, confirms that it is not null, and then compares its
 * power-of-two size or scans its pixels for the area, colours and transparency expected. Font
 * rendering differs between machines, so most text checks use bounds or measured sizes instead of
 * exact pictures. The last test covers the conversions between wide strings and QString.
 */
#include "OverlayLabelImages.h"
#include "WideStrings.h"

#include "GuiTestApp.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

using namespace Navora;

namespace {

class OverlayLabelImagesTest : public ::testing::Test {
protected:
    // Pixmaps and fonts need a running GUI application. The fixture has no such members, so
    // creating it here is early enough.
    void SetUp() override { navhosttest::EnsureGuiApp(); }
};

// The bounding box of the pixels with any alpha; null when none.
QRect PaintedArea(const QPixmap& pixmap)
{
    // This format stores colours apart from alpha, so each pixel can be tested with qAlpha
    // directly. Uniting a null rectangle with a pixel gives that pixel, so the area needs no
    // special first step.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// The smallest power of two not below n, so 32 stays 32 and anything up to 1 gives 1. It is kept
// apart from OverlayLabelImages::PowerOfTwo so that the expected tooltip size does not come from
// the code being tested.
int PowerOfTwoAbove(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

} // namespace

TEST_F(OverlayLabelImagesTest, PowerOfTwoRoundsUp)
{
    // Exact powers stay as they are and 33 goes up to 64. Zero and negative sizes give 0, not 1.
    const int cases[][2] = {{1, 1}, {2, 2}, {3, 4}, {31, 32}, {32, 32}, {33, 64}, {0, 0}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], OverlayLabelImages::PowerOfTwo(c[0])) << c[0];
}

TEST_F(OverlayLabelImagesTest, TextLabelIsTrimmedShortenedAndSizedToPowersOfTwo)
{
    const QPixmap label = OverlayLabelImages::PaintTextLabelImage(
        QStringLiteral("   A rather long label text that cannot fit   "), 11.2f, 40, 16);
    ASSERT_FALSE(label.isNull());
    // The requested 40 x 16 becomes 64 x 16: the width is rounded up and the height is already a
    // power of two.
    EXPECT_EQ(QSize(64, 16), label.size());
    const QRect painted = PaintedArea(label);
    ASSERT_FALSE(painted.isNull());
    // The shortened text is narrower than 36 pixels and centred one pixel
    // right of the image centre (31 + 1), so its pixels stay within 32 +- 18
    // (one pixel more for smoothing).
    EXPECT_GE(painted.left(), 32 - 18 - 1);
    // right() is the last column inside the rectangle, so the painted columns must lie between 13
    // and 51.
    EXPECT_LE(painted.right(), 32 + 18 + 1);
    EXPECT_LT(painted.width(), 36 + 2);

    // Blank text still gives an image, rounded up from 100 x 20 and fully transparent. The tooltip
    // and pivot painters return a null pixmap for an empty string instead.
    const QPixmap empty = OverlayLabelImages::PaintTextLabelImage(QStringLiteral("  "), 11.0f, 100, 20);
    ASSERT_FALSE(empty.isNull());
    EXPECT_EQ(QSize(128, 32), empty.size());
    EXPECT_TRUE(PaintedArea(empty).isNull());
}

TEST_F(OverlayLabelImagesTest, TooltipIsTheWrappedTextOnABand)
{
    const QString text = QStringLiteral("Orbit around Pivot. Press Ctrl to set Pivot.");
    QFont font;
    font.setPixelSize(11);
    // Measures the text with the font size, wrap width and flags the expected tooltip size is
    // based on. If the painter's layout changes, this must change with it. A measured width of
    // 110, for instance, calls for an image 128 wide.
    const QRect measured =
        QFontMetrics(font).boundingRect(QRect(0, 0, 120, 16), Qt::TextWordWrap | Qt::AlignHCenter, text);
    const QPixmap tip = OverlayLabelImages::PaintTooltipImage(text);
    ASSERT_FALSE(tip.isNull());
    EXPECT_EQ(PowerOfTwoAbove(measured.width()), tip.width());
    EXPECT_EQ(PowerOfTwoAbove(measured.height() + 8), tip.height());
    // The band spans the image from its left edge: a dark translucent pixel
    // at the left where the text does not reach.
    const QImage image = tip.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb band = image.pixel(2, 6);
    // Both bounds matter: the lower one shows that a band was painted, the upper one that it is
    // still translucent.
    EXPECT_GT(qAlpha(band), 100);
    EXPECT_LT(qAlpha(band), 160);
    EXPECT_TRUE(OverlayLabelImages::PaintTooltipImage(QString()).isNull());
}

TEST_F(OverlayLabelImagesTest, HudBoxesKeepTheirMinimumAndWrapWithinTheMaximum)
{
    const QPixmap word = OverlayLabelImages::PaintMessageHudImage(QStringLiteral("Hi"));
    ASSERT_FALSE(word.isNull());
    EXPECT_GE(word.width(), 32);
    EXPECT_GE(word.height(), 8);
    // PowerOfTwo returns a power of two unchanged, so equality here means the side is one already,
    // whatever the font made of the text.
    EXPECT_EQ(OverlayLabelImages::PowerOfTwo(word.width()), word.width());
    EXPECT_EQ(OverlayLabelImages::PowerOfTwo(word.height()), word.height());

    QString longText;
    // 40 copies of 14 characters are far too long for one line, which forces the box to its full
    // width and makes it wrap.
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("wrapped words ");
    const QPixmap wrapped = OverlayLabelImages::PaintMessageHudImage(longText);
    ASSERT_FALSE(wrapped.isNull());
    EXPECT_EQ(512, wrapped.width());
    EXPECT_GE(wrapped.height(), 64); // several lines

    const QPixmap cursorLabel = OverlayLabelImages::PaintTooltipHudImage(QStringLiteral("Orbit Tool"));
    ASSERT_FALSE(cursorLabel.isNull());
    // The rounding to powers of two absorbs small differences in font width, so an exact size can
    // be expected here.
    EXPECT_EQ(QSize(128, 32), cursorLabel.size());
    EXPECT_TRUE(OverlayLabelImages::PaintTooltipHudImage(QString()).isNull());
}

TEST_F(OverlayLabelImagesTest, PivotLabelIsAtLeast32High)
{
    const QPixmap label = OverlayLabelImages::PaintPivotLabelImage(QStringLiteral("AB"));
    ASSERT_FALSE(label.isNull());
    EXPECT_EQ(QSize(32, 32), label.size());
    const QImage image = label.toImage().convertToFormat(QImage::Format_ARGB32);
    bool grey = false;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb p = image.pixel(x, y);
            // One fully opaque pixel of exactly this grey is enough. Smoothed edge pixels are
            // partly transparent or blended and do not count.
            grey = grey || (qAlpha(p) == 255 && qRed(p) == 128 && qGreen(p) == 128 && qBlue(p) == 128);
        }
    }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(OverlayLabelImages::PaintPivotLabelImage(QString()).isNull());
}

TEST_F(OverlayLabelImagesTest, MiniWheelLabelSitsBelowTheCentreWithAHalo)
{
    const QPixmap label = OverlayLabelImages::PaintMiniWheelLabelImage(QStringLiteral("Orbit"));
    ASSERT_FALSE(label.isNull());
    EXPECT_EQ(QSize(128, 128), label.size());
    const QRect painted = PaintedArea(label);
    ASSERT_FALSE(painted.isNull());
    // The image centre is at 64, so the first painted row must be more than 8 pixels below it.
    EXPECT_GT(painted.top(), 64 + 8);
    const QImage image = label.toImage().convertToFormat(QImage::Format_ARGB32);
    // The halo: faint light pixels just outside the black text.
    bool halo = false;
    // Both colours must turn up: the halo as light pixels under half opacity, the text as opaque
    // dark ones. Red alone is tested, which is enough to tell light from dark.
    bool black = false;
    // bottom() and right() are inclusive, hence the <= in both loops.
    for (int y = painted.top(); y <= painted.bottom(); ++y) {
        for (int x = painted.left(); x <= painted.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) > 0 && qAlpha(p) < 128 && qRed(p) > 200)
                halo = true;
            if (qAlpha(p) == 255 && qRed(p) < 40)
                black = true;
        }
    }
    EXPECT_TRUE(halo);
    EXPECT_TRUE(black);
}

TEST_F(OverlayLabelImagesTest, MenuLabelParts)
{
    // No name: only the box with the arrow, (9 + 8) x (6 + 8) rounded up.
    const QPixmap bare = OverlayLabelImages::PaintUCSMenuLabelImage(QString(), QStringLiteral("WCS"), false, 90);
    ASSERT_FALSE(bare.isNull());
    EXPECT_EQ(QSize(32, 16), bare.size());

    const QPixmap named = OverlayLabelImages::PaintUCSMenuLabelImage(QStringLiteral("World"), QString(), false, 90);
    const QPixmap badged =
        OverlayLabelImages::PaintUCSMenuLabelImage(QStringLiteral("World"), QStringLiteral("WCS"), false, 90);
    ASSERT_FALSE(named.isNull());
    ASSERT_FALSE(badged.isNull());
    // The badge sits above the name and adds its height to what is drawn.
    EXPECT_GT(PaintedArea(badged).height(), PaintedArea(named).height() + 4);
    EXPECT_LT(PaintedArea(badged).top(), PaintedArea(named).top());

    // Highlighted: the arrow is filled with the dark name colour.
    auto darkPixels = [](const QPixmap& pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += qAlpha(p) == 255 && qRed(p) == 64 && qGreen(p) == 64 && qBlue(p) == 64;
            }
        }
        return count;
    };
    // Painted without a name, like the bare label, so no name text in the same dark colour can
    // raise the count.
    const QPixmap lit = OverlayLabelImages::PaintUCSMenuLabelImage(QString(), QString(), true, 90);
    EXPECT_GT(darkPixels(lit), darkPixels(bare));
}

TEST(WideStringsTest, ConversionsStopAtTheFirstZero)
{
    EXPECT_EQ(QStringLiteral("Pan Tool"), ToQString(L"Pan Tool"));
    // A null pointer is accepted and gives an empty string.
    EXPECT_TRUE(ToQString(static_cast<const wchar_t*>(nullptr)).isEmpty());
    // The explicit length of 5 keeps the zero and the "cd" behind it in the QString, so the cut to
    // "ab" happens in ToWString.
    EXPECT_EQ(std::wstring(L"ab"), ToWString(QString::fromUtf16(u"ab\0cd", 5)));
    // Letters outside ASCII must survive the way there and back.
    EXPECT_EQ(std::wstring(L"Gr\u00fc\u00dfe"), ToWString(ToQString(std::wstring(L"Gr\u00fc\u00dfe"))));
}
