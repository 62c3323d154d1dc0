/*
 * Renders colour swatches and icons into off-screen images and reads single pixels back, so the
 * drawing tests need no reference pictures. Cell builds the style option, Blank the transparent
 * canvas, and a QPainter on that canvas is passed to DrawColor or DrawIcon; a pixel whose alpha is
 * still 0 was not painted. The last test covers GetDefaultIconPath, which also supplies the icon
 * for the test before it, and checks the path, the resource behind it and the log line of the
 * fallback.
 */
#include "Utils/PaintingWithQt.h"
#include "Utils/SchemaUtil.h"

#include "LogCapture.h"
#include "WidgetTestFixture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// Both palette colours are fixed, so the expected backgrounds do not depend on the desktop's
// theme. The state keeps its default, so a cell is unselected until a test adds State_Selected.
QStyleOptionViewItem Cell(const QRect& rect, Qt::LayoutDirection direction = Qt::LeftToRight)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.direction = direction;
    option.palette.setBrush(QPalette::Base, QColor(250, 250, 240));
    option.palette.setBrush(QPalette::Highlight, QColor(40, 90, 200));
    return option;
}

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined contents. Without the fill, neither the alpha checks nor the
    // comparison with a second Blank would mean anything.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

class PaintingWithQtTest : public fwtest::WidgetTest {};

TEST_F(PaintingWithQtTest, SwatchLiesOnTheCellCentreAndMirrorsRightToLeft)
{
    const QRect cell(0, 0, 40, 20); // centre (19, 9): the square spans x 15..28
    QImage ltr = Blank(40, 20), rtl = Blank(40, 20);
    {
        QPainter p(&ltr);
        zyl::PaintingWithQt::DrawColor(&p, Cell(cell), Qt::red, true);
    }
    {
        QPainter p(&rtl);
        zyl::PaintingWithQt::DrawColor(&p, Cell(cell, Qt::RightToLeft), Qt::red, true);
    }
    const QRgb red = qRgb(255, 0, 0);
    // The square reaches further to the right of the middle than to the left, so 27 is painted
    // while 12, equally far out on the other side, is not. Mirroring swaps the two: 39 - 27 = 12
    // is red and 39 - 12 = 27 stays clear.
    EXPECT_EQ(ltr.pixel(20, 9), red);
    EXPECT_EQ(ltr.pixel(27, 9), red);
    EXPECT_EQ(qAlpha(ltr.pixel(12, 9)), 0);
    EXPECT_EQ(qAlpha(ltr.pixel(2, 2)), 0);
    // Mirrored about the cell's centre line: x becomes 39 - x.
    EXPECT_EQ(rtl.pixel(39 - 20, 9), red);
    EXPECT_EQ(rtl.pixel(39 - 27, 9), red);
    EXPECT_EQ(qAlpha(rtl.pixel(39 - 12, 9)), 0);
}

TEST_F(PaintingWithQtTest, UncheckedColourIsPatternedOverBlack)
{
    QImage image = Blank(40, 20);
    {
        QPainter p(&image);
        zyl::PaintingWithQt::DrawColor(&p, Cell(QRect(0, 0, 40, 20)), QColor(0, 200, 0), false);
    }
    int green = 0, black = 0;
    for (int y = 4; y < 14; ++y)
        for (int x = 17; x < 27; ++x) {
            green += image.pixel(x, y) == qRgb(0, 200, 0);
            // Whole ARGB values are compared. qRgb() sets alpha to 255, so an unpainted pixel,
            // whose value is 0, does not count as black.
            black += image.pixel(x, y) == qRgb(0, 0, 0);
        }
    EXPECT_GT(green, 10);
    EXPECT_GT(black, 10);
}

TEST_F(PaintingWithQtTest, NothingForAnInvalidColourOrAMissingImage)
{
    QImage image = Blank(40, 20);
    QPainter p(&image);
    p.setPen(QPen(Qt::blue, 3));
    p.setBrush(Qt::yellow);
    zyl::PaintingWithQt::DrawColor(&p, Cell(QRect(0, 0, 40, 20)), QColor(), true);
    zyl::PaintingWithQt::DrawIcon(&p, Cell(QRect(0, 0, 40, 20)), QStringLiteral(":/Icons/Common/none.png"));
    // The pen and brush have to be read before end(), because an inactive painter no longer has
    // the state set above.
    EXPECT_EQ(p.pen().color(), QColor(Qt::blue));
    EXPECT_EQ(p.pen().width(), 3);
    EXPECT_EQ(p.brush().color(), QColor(Qt::yellow));
    p.end();
    // An icon that cannot be loaded must leave even the cell's background unpainted.
    EXPECT_EQ(image, Blank(40, 20));
}

TEST_F(PaintingWithQtTest, IconOnTheCellsBackground)
{
    const QString path = zyl::SchemaUtil::GetDefaultIconPath(zyl::ClassTypeBuildings);
    const QImage icon(path);
    ASSERT_FALSE(icon.isNull());
    // The sampled window below holds only for this size: (64 - 32) / 2 = 16 gives columns 16 to
    // 47, and (48 - 32) / 2 = 8 gives rows 8 to 39.
    ASSERT_EQ(icon.size(), QSize(32, 32));
    for (bool selected : {false, true}) {
        QImage image = Blank(64, 48);
        QStyleOptionViewItem option = Cell(QRect(0, 0, 64, 48));
        if (selected)
            option.state |= QStyle::State_Selected;
        {
            QPainter p(&image);
            zyl::PaintingWithQt::DrawIcon(&p, option, path);
        }
        const QColor background = selected ? QColor(40, 90, 200) : QColor(250, 250, 240);
        EXPECT_EQ(QColor(image.pixel(1, 1)), background) << selected;
        EXPECT_EQ(QColor(image.pixel(62, 46)), background) << selected;
        // The icon's 32 x 32 lies centred: from (15.5 - 16) to the cell's middle.
        int differing = 0;
        for (int y = 8; y < 40; ++y)
            for (int x = 16; x < 48; ++x)
                differing += QColor(image.pixel(x, y)) != background;
        // Only 100 of the 1024 pixels have to be exceeded, since the background may show through
        // transparent parts of the icon.
        EXPECT_GT(differing, 100) << selected;
    }
}

TEST(SchemaUtil, DefaultIconOfEveryClassTypeIsAResource)
{
    // ownIcon is false for types that share the fallback image; exactly those must log a line.
    struct Case {
        zyl::ClassType type;
        const char* path;
        bool ownIcon;
    };
    const Case cases[] = {
        {zyl::ClassTypeTerrainTextures, ":/Icons/Common/surface_terrain_texture_32.png", true},
        {zyl::ClassTypeTerrainSurfaces, ":/Icons/Common/surface_terrain_32.png", true},
        {zyl::ClassTypeWaterAreas, ":/Icons/Common/watercover_32.png", true},
        {zyl::ClassTypeCoverages, ":/Icons/Common/coverage_32.png", true},
        {zyl::ClassTypeVegetation, ":/Icons/Common/trees_32.png", true},
        {zyl::ClassTypeCityFurniture, ":/Icons/Common/city_furniture_32.png", true},
        {zyl::ClassTypeRoads, ":/Icons/Common/transportation_32.png", true},
        {zyl::ClassTypeRailways, ":/Icons/Common/rails_32.png", true},
        {zyl::ClassTypeBarriers, ":/Icons/Common/barrier1_32.png", true},
        {zyl::ClassTypeBuildings, ":/Icons/Common/building_32.png", true},
        {zyl::ClassTypePipelines, ":/Icons/Common/pipe_32.png", true},
        {zyl::ClassTypePipeConnectors, ":/Icons/Common/pipe_connector_32x32.png", true},
        {zyl::ClassTypeMarkups, ":/Icons/Common/FeatureClass.png", false},
        {zyl::ClassTypeNone, ":/Icons/Common/FeatureClass.png", false},
        {zyl::ClassType(103), ":/Icons/Common/FeatureClass.png", false},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a line logged for an earlier type from satisfying this
        // one.
        zyltest::LogCapture capture(zyl::LogLevel::Debug);
        const QString path = zyl::SchemaUtil::GetDefaultIconPath(c.type);
        EXPECT_EQ(path, QString::fromLatin1(c.path)) << int(c.type);
        EXPECT_TRUE(QFile::exists(path)) << c.path;
        // exists() shows only that the resource is there; loading it shows that it decodes as an
        // image.
        EXPECT_FALSE(QImage(path).isNull()) << c.path;
        const std::string line = "No icon defined for feature type " + std::to_string(int(c.type));
        EXPECT_EQ(capture.contains(line), !c.ownIcon) << int(c.type);
    }
}
