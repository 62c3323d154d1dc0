/*
 * Checks the cursors, texture images and strings that ZylResources hands out by id, against fixed
 * tables and the program's own resource tables. Each test builds its own ZylResources and asks for
 * known ids as well as ids that name nothing, which must give a refusal, an empty list or an empty
 * string. Strings also depend on application-wide state: an installed translation catalogue
 * changes what the same id returns.
 */
#include "ZylResources.h"

#include "NavigationResourceTables.h"
#include "TextureNames.h"

#include "GuiTestApp.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>
#include <QWidget>

#include <vector>

using zyl::ZylResources;

namespace {

// Widgets, cursors and pixmaps need a running Qt GUI application, so one is ensured before each
// test body creates any.
class ZylResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { navhosttest::EnsureGuiApp(); }
};

// Reduces a chain to its widths in order, so that a single comparison covers the number of images,
// their order and their sizes.
std::vector<int> Widths(const QList<QImage>& images)
{
    std::vector<int> widths;
    for (const QImage& image : images)
        widths.push_back(image.width());
    return widths;
}

} // namespace

TEST_F(ZylResourcesTest, CursorsByIdBlankArrowAndRefusals)
{
    ZylResources resources;
    QWidget widget;
    EXPECT_TRUE(resources.SetCursorIcon(&widget, Navora::CursorBlank));
    EXPECT_EQ(Qt::BlankCursor, widget.cursor().shape());

    EXPECT_TRUE(resources.SetCursorIcon(&widget, Navora::CursorZoom));
    EXPECT_EQ(Qt::BitmapCursor, widget.cursor().shape());
    // The hot spot is compared along with the shape, because every picture cursor reports the same
    // BitmapCursor shape and only the hot spot tells here which one was set.
    EXPECT_EQ(QPoint(14, 11), widget.cursor().hotSpot());
    EXPECT_EQ(QSize(32, 32), widget.cursor().pixmap().size());

    // 25 and 27 name no cursor: refused, the widget keeps its cursor.
    EXPECT_FALSE(resources.SetCursorIcon(&widget, static_cast<Navora::CursorID>(25)));
    EXPECT_FALSE(resources.SetCursorIcon(&widget, Navora::CursorNone));
    EXPECT_EQ(Qt::BitmapCursor, widget.cursor().shape());
    EXPECT_EQ(QPoint(14, 11), widget.cursor().hotSpot());

    EXPECT_TRUE(resources.SetCursorIcon(&widget, Navora::CursorArrow));
    EXPECT_EQ(Qt::ArrowCursor, widget.cursor().shape());
    // Without a widget the call returns false, even for an id that was accepted just before.
    EXPECT_FALSE(resources.SetCursorIcon(nullptr, Navora::CursorArrow));

    // Every cursor image exists: ids 1 to 24 are pictures with their hot spot.
    for (int id = 1; id < Navora::kCursorImageCount; ++id) {
        ASSERT_TRUE(resources.SetCursorIcon(&widget, static_cast<Navora::CursorID>(id)));
        EXPECT_EQ(Qt::BitmapCursor, widget.cursor().shape()) << id;
        EXPECT_EQ(QPoint(Navora::kCursorResources[id].hotX, Navora::kCursorResources[id].hotY),
                  widget.cursor().hotSpot())
            << id;
    }
}

TEST_F(ZylResourcesTest, ImagesComeAsMipChains)
{
    ZylResources resources;
    struct Case {
        Navora::TextureID id;
        std::vector<int> widths;
    };
    // A chain starts at the full size and halves as long as pictures exist: 128, 64, 32, 16 for id
    // 13, while id 4 has its 256 picture alone. Ids that name no texture give an empty list.
    const Case cases[] = {
        {7, {32, 16, 8}},
        {8, {32, 16, 8}},
        {12, {32, 16, 8}},
        {13, {128, 64, 32, 16}},
        {15, {128, 64, 32, 16}},
        {4, {256}},
        {192, {}},
        {Navora::kTextureNone, {}},
        {-1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.widths, Widths(resources.AcquireImages(c.id))) << c.id;
    // Halving stops at the first missing size: each image half the one before.
    const QList<QImage> chain = resources.AcquireImages(13);
    for (int i = 1; i < chain.size(); ++i)
        EXPECT_EQ(chain[i - 1].height() / 2, chain[i].height());
}

TEST_F(ZylResourcesTest, EveryTextureIdHasItsPictures)
{
    ZylResources resources;
    for (Navora::TextureID id = 0; id < Navora::TextureNames::kCount; ++id) {
        const QList<QImage> images = resources.AcquireImages(id);
        // Asserted, because front() on an empty list is not allowed. The name in the message tells
        // which picture is absent.
        ASSERT_FALSE(images.isEmpty()) << id << " " << Navora::TextureNames::Name(id);
        EXPECT_FALSE(images.front().isNull()) << id;
    }
}

TEST_F(ZylResourcesTest, StringsByIdWithTheirEnglishTexts)
{
    ZylResources resources;
    struct Case {
        int id;
        const wchar_t* text;
    };
    // Three outcomes are covered: a text from the string file, the id's name where the file has no
    // entry (10), and an empty string where there is no name either (106 and -1). Format marks
    // such as %d come back unfilled, so filling them in is left to the caller.
    const Case cases[] = {
        {0, L"Set Zoom/Orbit Center"},
        {5, L"Orbit around Pivot. Press Ctrl to set Pivot."},
        {39, L"Press Up/Down arrows to adjust height, '+' key to speed up"},
        {51, L"Orbit Tool"},
        {74, L"Sequence #%d"},
        {75, L"Shot #%d"},
        {95, L"Gyrant"},
        {102, L"2D Wheel"},
        {105, L"The Fly Mode requires perspective projection"},
        // No entry in the string file: the name itself.
        {10, L"ID_STR_HELMRING_TIP_FULL_WALK_NEW"},
        // The storyboard's buttons say what they do.
        {83, L"Export the Story as a Video"},
        {84, L"Import a Storyboard or Camera Bookmarks"},
        {86, L"Edit Shot"},
        {88, L"Export the Sequence as a Video"},
        // No name at all.
        {106, L""},
        {-1, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.text), resources.LoadStringResource(c.id)) << c.id;
}

TEST_F(ZylResourcesTest, RichTooltipKeysOnlyWhenTheCatalogueIsInstalled)
{
    ZylResources resources;
    EXPECT_EQ(L"Full Navigation Wheel", resources.LoadStringResource(96));
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(":/Navora/Tooltips/NavoraTooltips.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&catalogue));
    // The order matters: entry i belongs to string id 95 + i, from 95 for the first key to 102 for
    // the last.
    const wchar_t* keys[] = {L"#GYRANT",           L"#FULLNAVWHEEL", L"#MINIFULLNAVWHEEL", L"#MINIVIEWOBJECT",
                             L"#MINITOURBUILDING", L"#VIEWOBJECT",   L"#TOURBUILDING",     L"#2DWHEEL"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::wstring(keys[i]), resources.LoadStringResource(95 + i)) << 95 + i;
    EXPECT_EQ(L"Reelcast", resources.LoadStringResource(103)); // no rich tooltip
    // Translators apply to the whole application, so the catalogue is taken out again before other
    // tests look up strings. The check after it shows that the text is looked up on each call and
    // not remembered.
    QCoreApplication::removeTranslator(&catalogue);
    EXPECT_EQ(L"Gyrant", resources.LoadStringResource(95));
}

TEST_F(ZylResourcesTest, IdsWithoutANameLogNothing)
{
    ZylResources resources;
    zyltest::LogCapture log;
    EXPECT_TRUE(resources.AcquireImages(192).isEmpty());
    EXPECT_TRUE(resources.AcquireImages(Navora::kTextureNone).isEmpty());
    // A valid id has to stay quiet as well: its chain ends at the first size with no picture, and
    // reaching that end is normal, not something to log.
    EXPECT_FALSE(resources.AcquireImages(13).isEmpty());
    EXPECT_FALSE(log.contains("AcquireImages"));
}
