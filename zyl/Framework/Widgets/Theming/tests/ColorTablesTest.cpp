// The colour tables: the strip of ColorTablePreview painted into images
// (stripes, one-pixel columns, the checkerboard and its cut squares,
// transparency), the range texts, the swatch of ColorTableDelegate, and
// ColorTableModel and UserColorTableDlg over a theme of a real model.

#include "../../ModelExplorerTree/tests/ModelExplorerTestSupport.h"
#include "WidgetTestFixture.h"

#include "Widgets/Theming/ColorTableDelegate.h"
#include "Widgets/Theming/ColorTableModel.h"
#include "Widgets/Theming/ColorTablePreview.h"
#include "Widgets/Theming/UserColorTableDlg.h"
#include "Utils/VexaConversion.h"

#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>

#include <cmath>
#include <vector>

namespace {

using zyl::Color4B;

// Blue marks pixels that nothing has painted; Grey and White are the two square colours of the
// checkerboard.
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Grey = qRgb(150, 150, 150);
const QRgb White = qRgb(255, 255, 255);

// The strip drawn into rect of a blue image of the given size.
QImage Paint(const std::vector<Color4B>& colors, uint16_t transparency, QSize size, QRect rect)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Blue);
    zyl::ColorTablePreview preview;
    preview.setColorTable(colors, transparency);
    QPainter painter(&image);
    preview.paintColorTable(&painter, rect);
    return image;
}

// Drops the alpha, so it only fits expectations for colours painted at full opacity.
QRgb Opaque(const Color4B& c)
{
    return qRgb(c.r, c.g, c.b);
}

// Red rises and green falls by 5 per step, so neighbouring stripes differ, and the fixed blue of 7
// keeps every colour apart from the background. The product i * 5 fits a byte up to i = 51, so a
// ramp of at most 52 colours has no repeats.
std::vector<Color4B> Ramp(int n, unsigned char alpha = 255)
{
    std::vector<Color4B> colors;
    for (int i = 0; i < n; ++i)
        colors.emplace_back(static_cast<unsigned char>(i * 5), static_cast<unsigned char>(255 - i * 5), 7, alpha);
    return colors;
}

using ColorTables = fwtest::WidgetTest;

struct StripeCase {
    int width;
    int colors;
    std::vector<int> starts; // the first pixel column of each stripe
};

// Stripe edges are rounded, not cut off: 100 px for 3 colours puts them at 33.3 and 66.7, hence 33
// and 67. The widths are then 33, 34 and 33, and the last stripe still ends exactly at the strip's
// edge.
TEST_F(ColorTables, StripesAreEvenAndRoundedToWholePixels)
{
    const std::vector<StripeCase> cases = {
        {100, 4, {0, 25, 50, 75}},
        {100, 3, {0, 33, 67}},
        {30, 6, {0, 5, 10, 15, 20, 25}},
        {7, 1, {0}},
    };
    for (const StripeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px, " << c.colors << " colours");
        const std::vector<Color4B> colors = Ramp(c.colors);
        // The image is 10 px wider than the strip, which leaves room to notice a stripe painted
        // too far.
        const QImage image = Paint(colors, 0, QSize(c.width + 10, 10), QRect(0, 0, c.width, 10));
        // Checks the first and the last column of each stripe, so an edge that is off by one pixel
        // fails on one side or the other. The two probes use rows 5 and 0, which lie in different
        // rows of checkerboard squares.
        for (size_t i = 0; i < c.starts.size(); ++i) {
            const int end = i + 1 < c.starts.size() ? c.starts[i + 1] : c.width;
            EXPECT_EQ(image.pixel(c.starts[i], 5), Opaque(colors[i])) << "stripe " << i;
            EXPECT_EQ(image.pixel(end - 1, 0), Opaque(colors[i])) << "stripe " << i;
        }
        // Nothing beyond the strip; no checkerboard under opaque colours.
        EXPECT_EQ(image.pixel(c.width, 5), Blue);
    }
}

// With 50 colours on 100 px a stripe would be only 2 px wide, so each column takes a colour of its
// own. Column i gets the rounded value of i * 49 / 99: column 0 gives colour 0, column 50 gives
// 24.7 and so colour 25, column 99 gives colour 49. Both ends of the table are thus shown.
TEST_F(ColorTables, NarrowStripesBecomeOnePixelColumnsOfTheNearestColour)
{
    const std::vector<Color4B> colors = Ramp(50);
    const QImage image = Paint(colors, 0, QSize(100, 4), QRect(0, 0, 100, 4));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(image.pixel(i, 2), Opaque(colors[static_cast<size_t>(std::floor(i * 49.0 / 99.0 + 0.5))]))
            << "column " << i;
}

// The squares are 5 px wide and start at the strip's own corner, not the image's. A pixel is grey
// when x / 5 + y / 5 (whole numbers) is even: (14, 6) gives 2 + 1 and is white, (15, 6) gives 3 +
// 1 and is grey. In the 22 x 12 strip the last column and the last row of squares are cut to 2 px.
TEST_F(ColorTables, TheCheckerboardIsCutAtTheEdges)
{
    // No colours: only the checkerboard, drawn at an offset.
    const QImage image = Paint({}, 0, QSize(40, 30), QRect(3, 2, 22, 12));
    struct Pixel {
        int x, y; // relative to the strip
        QRgb rgb;
    };
    const std::vector<Pixel> pixels = {
        {0, 0, Grey},   {4, 4, Grey},   {5, 0, White}, {9, 4, White},  {10, 0, Grey},
        {0, 5, White},  {5, 5, Grey},   {9, 9, Grey},  {0, 10, Grey},  {0, 11, Grey},
        {20, 10, Grey}, {21, 11, Grey}, {15, 6, Grey}, {14, 6, White}, {19, 0, White},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(image.pixel(3 + p.x, 2 + p.y), p.rgb) << p.x << "," << p.y;
    // Outside the strip (right of it and below its 12 rows) nothing is drawn.
    EXPECT_EQ(image.pixel(3 + 22, 2), Blue);
    EXPECT_EQ(image.pixel(3, 2 + 12), Blue);
    // The strip starts at x = 3, so this is the column just left of it.
    EXPECT_EQ(image.pixel(2, 2), Blue);
}

TEST_F(ColorTables, TransparentColoursLetTheCheckerboardThrough)
{
    // The third colour half transparent: the checkerboard lies under every
    // stripe, so it shows through the third.
    std::vector<Color4B> colors = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 0, 128)};
    // Three stripes of 10 px each; the opaque first one must hide the checkerboard completely.
    const QImage half = Paint(colors, 0, QSize(30, 10), QRect(0, 0, 30, 10));
    EXPECT_EQ(half.pixel(0, 0), qRgb(255, 0, 0));
    // x 20..29: a grey square at (20, 0), a white one at (25, 0).
    EXPECT_NEAR(qRed(half.pixel(20, 0)), 150 * 127 / 255, 2);
    // Black at alpha 128 leaves 127 / 255 of what lies beneath: grey 150 becomes about 74 and
    // white 255 about 127. The tolerance allows for rounding while blending.
    EXPECT_NEAR(qRed(half.pixel(25, 0)), 255 * 127 / 255, 2);

    // Transparency 30 turns alpha 255 into 178, over white 255 - 178.
    const QImage t30 = Paint({Color4B(255, 0, 0, 255)}, 30, QSize(10, 10), QRect(0, 0, 10, 10));
    // Pixel (5, 0) lies on a white square, so 77 of its green remains. Red is 255 in both the
    // colour and the square, so blending cannot change it. Pixel (0, 0) lies on grey, where green
    // comes to 150 * 77 / 255, about 45.
    EXPECT_NEAR(qGreen(t30.pixel(5, 0)), 255 - 178, 1);
    EXPECT_EQ(qRed(t30.pixel(5, 0)), 255);
    EXPECT_NEAR(qGreen(t30.pixel(0, 0)), 150 * (255 - 178) / 255, 1);
}

TEST_F(ColorTables, RangeTextsShowEnoughDecimals)
{
    struct Case {
        QVariant low, high;
        const char* lowText;
        const char* highText;
    };
    const std::vector<Case> cases = {
        {0.25, 0.5, "0.250", "0.500"},
        {10.0, 20.0, "10.00", "20.00"},
        {1.5, 1.5, "1.50", "1.50"},
        {0.0, 0.05, "0.0000", "0.0500"},
        {qlonglong(1), qlonglong(5), "1", "5"},
        {QStringLiteral("Oak"), QStringLiteral("Oak"), "Oak", "Oak"},
        {QString(), QStringLiteral("x"), "<empty>", "x"},
        {QVariant(), QVariant(), "<empty>", "<empty>"},
    };
    for (const Case& c : cases) {
        QString low, high;
        zyl::ColorTableModel::RangeTexts(c.low, c.high, low, high);
        EXPECT_EQ(low, QString::fromUtf8(c.lowText));
        EXPECT_EQ(high, QString::fromUtf8(c.highText));
    }
}

// The swatch is centred: 80 percent of 50 x 20 is 40 x 16, which leaves margins of 5 and 2. It
// therefore covers x 10 to 49 and y 7 to 22, and the probes sit on two opposite corners and just
// outside them.
TEST_F(ColorTables, TheDelegateDrawsASwatchOfEightyPercent)
{
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 0), QColor(10, 200, 30), zyl::ColorTableModel::ColorRole);
    model.setData(model.index(0, 1), QStringLiteral("text"), Qt::DisplayRole);
    zyl::ColorTableDelegate delegate;
    QImage image(60, 30, QImage::Format_ARGB32);
    image.fill(Blue);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(5, 5, 50, 20); // swatch (10, 7) 40 x 16
    // Even for a selected row the area around the swatch must stay unpainted, as the blue probes
    // below show.
    option.state |= QStyle::State_Selected;
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    const QRgb green = qRgb(10, 200, 30);
    EXPECT_EQ(image.pixel(10, 7), green);
    EXPECT_EQ(image.pixel(49, 22), green);
    EXPECT_EQ(image.pixel(9, 7), Blue);
    EXPECT_EQ(image.pixel(10, 6), Blue);
    EXPECT_EQ(image.pixel(50, 22), Blue);
    EXPECT_EQ(image.pixel(49, 23), Blue);
}

// Over a theme of the buildings by roof height in four equal buckets.
class ColorTableModelTest : public mxtest::ExplorerTest {
protected:
    void SetUp() override
    {
        mxtest::ExplorerTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the document is used.
        if (HasFatalFailure())
            return;
        zyl::ZylDocument* document = open();
        ASSERT_NE(document, nullptr);
        zyl::ThemingConfig config;
        config.themeName = L"Heights";
        config.className = L"Buildings";
        config.propertyName = L"RoofHeight";
        config.numBuckets = 4;
        config.colorPaletteType = zyl::ColorUtil::UserPalette;
        // One colour for each of the four buckets. The last has four different components, so a
        // mix-up of channels or a lost alpha would show.
        config.colorPalette = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255),
                               Color4B(1, 2, 3, 4)};
        config.distType = zyl::ThemingDistributionType::Equal;
        theme = zyl::ThemingFactory::Instance().Create(document->City()->Db(), config);
        ASSERT_TRUE(theme);
        // Computes the buckets; without this step the colour table has no rows.
        ASSERT_TRUE(theme->refresh());
    }
    std::shared_ptr<zyl::ThemingItem> theme;
};

// Column 0 is the editable colour, columns 1 and 2 hold the range texts, and column 3 has no
// header and no text.
TEST_F(ColorTableModelTest, ListsTheBucketsAndEditsTheirColours)
{
    zyl::ColorTableModel model(theme);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Color"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("From"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("To"));
    EXPECT_FALSE(model.headerData(3, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // The display value of column 0 is the colour as one number in the order alpha, red, green,
    // blue: (1, 2, 3, 4) reads 0x04010203.
    EXPECT_EQ(model.data(model.index(0, 0)).toUInt(), 0xFFFF0000u);
    EXPECT_EQ(model.data(model.index(3, 0)).toUInt(), 0x04010203u);
    // The colour role also answers in column 3, where the display role gives nothing.
    EXPECT_EQ(model.data(model.index(2, 3), zyl::ColorTableModel::ColorRole).value<QColor>(), QColor(0, 0, 255));
    EXPECT_FALSE(model.data(model.index(0, 3)).isValid());
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::ToolTipRole).isValid());
    for (int row = 0; row < 4; ++row) {
        vexa::Value low, high;
        theme->getRangeAtIndex(low, high, static_cast<uint32_t>(row));
        QString lowText, highText;
        zyl::ColorTableModel::RangeTexts(zyl::vexa2qtVariant(low), zyl::vexa2qtVariant(high), lowText, highText);
        EXPECT_EQ(model.data(model.index(row, 1)).toString(), lowText);
        EXPECT_EQ(model.data(model.index(row, 2)).toString(), highText);
        // Reals of the roof heights, shown with two decimals or more.
        EXPECT_TRUE(lowText.contains(QLatin1Char('.'))) << lowText.toStdString();
    }

    // An edit needs both column 0 and ColorRole. The two refused calls further down each miss one
    // of them, and the theme's first colour stays red.
    EXPECT_TRUE(model.setData(model.index(1, 0), QColor(9, 8, 7, 6), zyl::ColorTableModel::ColorRole));
    EXPECT_EQ(theme->getColorAtIndex(1), Color4B(9, 8, 7, 6));
    // A value without a colour stores transparent black.
    EXPECT_TRUE(model.setData(model.index(2, 0), QStringLiteral("no colour"), zyl::ColorTableModel::ColorRole));
    EXPECT_EQ(theme->getColorAtIndex(2), Color4B(0, 0, 0, 0));
    EXPECT_FALSE(model.setData(model.index(0, 1), QColor(1, 1, 1), zyl::ColorTableModel::ColorRole));
    EXPECT_FALSE(model.setData(model.index(0, 0), QColor(1, 1, 1), Qt::EditRole));
    EXPECT_EQ(theme->getColorAtIndex(0), Color4B(255, 0, 0, 255));

    // A theme without valid buckets (never computed) gives an empty table.
    zyl::ThemingConfig config;
    // Takes the configuration of the computed theme but skips refresh, so only the missing
    // computation can explain the empty table.
    theme->getConfig(config);
    auto fresh = zyl::ThemingFactory::Instance().Create(theme->getDatabase(), config);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(zyl::ColorTableModel(fresh).rowCount(), 0);
}

TEST_F(ColorTableModelTest, TheDialogEditsTheThemeInPlaceAndCancelKeepsTheEdit)
{
    zyl::UserColorTableDlg dialog(theme);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("UserColorTableDlg"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setup user defined colors"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    QTableView* view = dialog.findChild<QTableView*>(QStringLiteral("colorTableView"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")), nullptr);
    EXPECT_FALSE(view->verticalHeader()->isVisible());
    EXPECT_TRUE(view->horizontalHeader()->stretchLastSection());
    EXPECT_EQ(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(view->horizontalHeader()->sectionSize(0), 100);
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    ASSERT_NE(qobject_cast<zyl::ColorTableDelegate*>(view->itemDelegate()), nullptr);
    ASSERT_EQ(view->model()->rowCount(), 4);

    // The edit goes through the view's model and reaches the theme before any button is pressed.
    view->model()->setData(view->model()->index(0, 0), QColor(1, 2, 3), zyl::ColorTableModel::ColorRole);
    // exec() blocks in an event loop of its own, so the answer is queued first and runs inside
    // that loop. Emitting the button box's rejected signal also tests its connection to reject.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.findChild<QDialogButtonBox*>()->rejected(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // QColor(1, 2, 3) has full alpha, hence the 255; the red set up for the first bucket does not
    // come back on Cancel.
    EXPECT_EQ(theme->getColorAtIndex(0), Color4B(1, 2, 3, 255));
}

} // namespace
