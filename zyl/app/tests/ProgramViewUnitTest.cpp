// The program view's pieces that need no 3D view: the start page's page
// composition, the status bar's frame-rate smoothing and the drawing
// toolbar's recent-style lists.
#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "DrawToolbar.h"
#include "SmartCityUIWrapperImpl.h"
#include "ScratchFolder.h"
#include "StatusBar.h"
#include "ZeroDocView.h"
#include "Model/CityDirectory.h"

namespace {

// The page for an empty recent list is compared with this whole text, so it serves both as the
// input written to disk and as the expected output.
const char kTemplate[] = "<html><body><h1>Start</h1>\n<!-- ZYL:MRULIST -->\n<p>end</p></body></html>\n";

// Model summaries by path; a path not in the map is no readable model.
zyl::ZeroDocView::InfoReader Reader(const std::map<QString, QString>& names, QStringList* asked)
{
    // The map is captured by value, so the reader stays usable after a temporary map passed to it
    // is gone. The list is captured as a pointer and must outlive the reader.
    return [names, asked](zyl::CityInfo& info, const QString& path) {
        // The path is recorded before the lookup, so an unreadable model counts as asked too: the
        // row with "gone" and "b" expects two reads but one item.
        asked->append(path);
        const auto found = names.find(path);
        if (found == names.end())
            return false;
        info.name = found->second;
        return true;
    };
}

} // namespace

TEST(StartPage, ThePageListsTheFirstFiveReadableRecentModelsEscaped)
{
    plenviatest::ScratchFolder dir("plenvia-startpage");
    const QString templatePath = QString::fromStdString(dir.file("zerodoc.html"));
    {
        // The inner scope closes the file and flushes its buffer before ComposePage reads the same
        // path.
        QFile file(templatePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTemplate);
    }
    const QString folder = QString::fromStdString(dir.path());
    // These are just paths under the scratch folder. No model file is created, because the reader
    // answers from its map.
    const auto model = [&folder](const QString& name) { return folder + QLatin1Char('/') + name + ".sqlite"; };
    const QString evil = QStringLiteral("<a href=\"x\">y</a>");
    // In the shortening row, 21 letters become the first 17 plus three dots, 20 characters again,
    // while a name of exactly 20 stays whole. The markup row leaves its shown names empty because
    // the name appears in escaped form, which is checked after the loop.
    const struct {
        const char* what;
        QStringList recent;
        std::map<QString, QString> names;
        QStringList shown;      // display names, in order
        QStringList notShown;   // texts that must not be in the page
        int asked;              // models whose summary was read
        QStringList unreadable; // leave the recent list
        int items;              // list items in the page
    } rows[] = {
        {"empty list: the template as it is", {}, {}, {}, {}, 0, {}, 0},
        {"six models: five shown, the sixth never read",
         {model("a"), model("b"), model("c"), model("d"), model("e"), model("f")},
         {{model("a"), "A"},
          {model("b"), "B"},
          {model("c"), "C"},
          {model("d"), "D"},
          {model("e"), "E"},
          {model("f"), "F"}},
         {"A", "B", "C", "D", "E"},
         {">F<"},
         5,
         {},
         5},
        {"twenty characters in full, twenty-one shortened",
         {model("n20"), model("n21")},
         {{model("n20"), "abcdefghijklmnopqrst"}, {model("n21"), "abcdefghijklmnopqrstu"}},
         {"abcdefghijklmnopqrst", "abcdefghijklmnopq..."},
         {"abcdefghijklmnopqrstu"},
         2,
         {},
         2},
        {"a name with markup is escaped",
         {model("evil")},
         {{model("evil"), evil}},
         {},
         {evil, "<a href=\"x"},
         1,
         {},
         1},
        {"an unreadable model leaves the list",
         {model("gone"), model("b")},
         {{model("b"), "B"}},
         {"B"},
         {},
         2,
         {model("gone")},
         1},
    };
    for (const auto& row : rows) {
        // Fresh lists for each row, since the reader appends and counts would otherwise carry over
        // from the row before.
        QStringList asked, unreadable;
        const QString page =
            zyl::ZeroDocView::ComposePage(templatePath, row.recent, Reader(row.names, &asked), &unreadable);
        // A null page means that nothing was composed, so the test stops here instead of reporting
        // every later check as well.
        ASSERT_FALSE(page.isNull()) << row.what;
        EXPECT_EQ(asked.size(), row.asked) << row.what;
        EXPECT_EQ(unreadable, row.unreadable) << row.what;
        EXPECT_EQ(page.count(QStringLiteral("class=\"mru-wrapper\"")), row.items) << row.what;
        // Without recent models the marker stays in the page, so this row must skip the check at
        // the end of the loop that the marker is gone.
        if (row.recent.isEmpty()) {
            EXPECT_EQ(page, QString::fromUtf8(kTemplate)) << row.what;
            continue;
        }
        // Each search starts where the previous name was found, which makes the loop check the
        // order as well as the presence of the names.
        int at = 0;
        for (const QString& name : row.shown) {
            // Matching the whole element keeps a shortened name from being satisfied by a longer
            // one.
            const int found = page.indexOf(QStringLiteral("<p class=\"mru-filename\">%1</p>").arg(name), at);
            EXPECT_GE(found, at) << row.what << ": " << name.toStdString();
            // A name that is not found gives -1. Taking the maximum keeps the search position
            // valid for the names that follow.
            at = std::max(at, found);
        }
        for (const QString& text : row.notShown)
            EXPECT_FALSE(page.contains(text)) << row.what << ": " << text.toStdString();
        EXPECT_FALSE(page.contains(QLatin1String(zyl::ZeroDocView::ListMarker))) << row.what;
    }
    // The escaped name as the page has it, and the link of its path.
    QStringList asked, unreadable;
    const QString page = zyl::ZeroDocView::ComposePage(templatePath, {model("evil")},
                                                       Reader({{model("evil"), evil}}, &asked), &unreadable);
    // The escaped form is &lt;a href=&quot;x&quot;&gt;y&lt;/a&gt;, so the browser shows the name
    // as text and makes no link of it.
    EXPECT_TRUE(page.contains(evil.toHtmlEscaped())) << page.toStdString();
    // Percent-encoding covers the slashes too (each becomes %2F), so the whole path travels as one
    // opaque piece after the scheme.
    EXPECT_TRUE(page.contains(
        QStringLiteral("href=\"zyl-opencity:%1\"").arg(QString::fromLatin1(QUrl::toPercentEncoding(model("evil"))))));
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"icon.png\" class=\"mru-thumbnail\"/>")))
        << "no thumbnail file: the template's picture";

    // A missing or empty template gives no page.
    EXPECT_TRUE(zyl::ZeroDocView::ComposePage(QString::fromStdString(dir.file("missing.html")), {model("a")},
                                              Reader({{model("a"), "A"}}, &asked), &unreadable)
                    .isNull());
}

TEST(StatusBar, TheFrameRateIsSmoothedInSinglePrecision)
{
    // A steady 60 frames per second from 0: 6 after the first update, 59
    // from the 39th on, and never 60 (the average stays just below).
    const struct {
        int update;
        const wchar_t* shown;
    } rows[] = {{1, L"6 fps"}, {2, L"11 fps"}, {38, L"58 fps"}, {39, L"59 fps"}, {200, L"59 fps"}, {2000, L"59 fps"}};
    float average = 0.f;
    int done = 0;
    // One running average serves every row, so the update numbers must ascend: the row for 38 adds
    // 36 updates to the 2 already done.
    for (const auto& row : rows) {
        while (done < row.update) {
            average = zyl::StatusBar::SmoothFrameRate(average, 60.0);
            ++done;
        }
        // The label cuts the fraction off. With a tenth of the gap closed per update, the average
        // is about 58.9 after 38 updates and shows 58, and about 59.01 after 39 and shows 59.
        EXPECT_EQ(zyl::StatusBar::FrameRateLabelText(average), std::wstring(row.shown)) << "update " << row.update;
    }
    // Because the label truncates, an average that rounded up to exactly 60 would change the text,
    // so the strict comparison matters even after 2000 updates.
    EXPECT_LT(average, 60.f);
    // A rate that drops to 0 decays by a tenth per update.
    EXPECT_FLOAT_EQ(zyl::StatusBar::SmoothFrameRate(10.f, 0.0), 9.f);
}

TEST(DrawToolbar, EveryDrawingClassTypeHasItsRecentStyleList)
{
    // Types 204 and 207 share one key, so eight types map to seven lists.
    const struct {
        int type;
        const char* key;
    } rows[] = {{201, "Mru.WaterStyles"},         {202, "Mru.CoverageStyles"},      {203, "Mru.VegetationStyles"},
                {204, "Mru.CityFurnitureStyles"}, {207, "Mru.CityFurnitureStyles"}, {205, "Mru.RoadStyles"},
                {206, "Mru.RailwayStyles"},       {208, "Mru.BuildingStyles"}};
    for (const auto& row : rows)
        EXPECT_EQ(zyl::DrawToolbar::MruKeyOfType(row.type), QLatin1String(row.key)) << row.type;
    // Types outside the table must throw instead of yielding an empty key. 209 and 210 lie just
    // past the highest known type, 208.
    for (int type : {-1, 0, 104, 209, 210})
        EXPECT_THROW(zyl::DrawToolbar::MruKeyOfType(type), std::runtime_error) << type;
    // The seven definitions, in the order they are read.
    QStringList files;
    for (const auto& definition : zyl::DrawToolbar::DefinitionFiles())
        files << QLatin1String(definition.file);
    // Comparing whole lists checks the order and the number of definitions as well as their names.
    EXPECT_EQ(files, QStringList({"draw_tools/zyl_road_tool.xml", "draw_tools/zyl_railway_tool.xml",
                                  "draw_tools/zyl_forest_tool.xml", "draw_tools/zyl_water_area_tool.xml",
                                  "draw_tools/zyl_building_tool.xml", "draw_tools/zyl_coverage_tool.xml",
                                  "draw_tools/zyl_city_furniture_tool.xml"}));
}

TEST(DrawToolbar, StylesOfAClassAreLookedUpInItsCatalogueTypes)
{
    using namespace SmartCity::APIStyles;
    const struct {
        int type;
        std::vector<CatalogueType> catalogues;
    } rows[] = {
        {zyl::ClassTypeWaterAreas, {WaterAreaCatalogue}},
        {zyl::ClassTypeCoverages, {CoverageCatalogue, MaterialCatalogue}},
        {zyl::ClassTypeVegetation, {InstancedModelCatalogue}},
        {zyl::ClassTypeCityFurniture, {InstancedModelCatalogue}},
        {zyl::ClassTypeRoads, {StreetCatalogue, InstancedModelCatalogue}},
        {zyl::ClassTypeRailways, {RailwayCatalogue, InstancedModelCatalogue}},
        {zyl::ClassTypeBarriers, {BarrierCatalogue}},
        {zyl::ClassTypeBuildings, {FacadeCatalogue, FacadeThemeCatalogue}},
        {zyl::ClassTypeMarkups, {}},
        {zyl::ClassTypeNone, {}},
    };
    for (const auto& row : rows) {
        // The vector starts with a stale entry, so the rows that expect no catalogues pass only if
        // the call clears what it is given instead of appending to it.
        std::vector<CatalogueType> types = {NoCatalogue};
        SmartCityUI::SmartCityUIWrapperImpl::CatalogueTypes(row.type, types);
        // Vector equality is sensitive to order: for coverages, the coverage catalogue must come
        // before the material one.
        EXPECT_EQ(types, row.catalogues) << row.type;
    }
}
