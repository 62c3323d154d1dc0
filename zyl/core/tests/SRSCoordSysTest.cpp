/*
 * Checks how coordinate systems are created from engine codes, EPSG numbers and WKT text, and what
 * they report about units, extent, categories and UTM zones. Create hands out shared, cached
 * objects, so several checks compare the pointers themselves and not just the codes. The cache is
 * shared between tests, which is why the refusal test uses texts found nowhere else here, and why
 * a different unit needs an object of its own from CreateWithUnitCode. Refusals show up as null
 * results, a reason string and log lines.
 */
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Enumerators.h"
#include "LogCapture.h"
#include "SRSCoordSys.h"
#include "SRSTestSupport.h"
#include "SRSUtils.h"

using namespace zyl;

TEST(SRSCoordSysTest, EmptyTextGivesNoSystem)
{
    EXPECT_FALSE(SRSCoordSys::Create(L""));
}

TEST(SRSCoordSysTest, EpsgCodesAndTheEngineCodeGiveOneCachedSystem)
{
    const auto ll84 = SRSCoordSys::Create(L"LL84");
    ASSERT_TRUE(ll84);
    EXPECT_EQ(ll84->GetCode(), L"LL84");
    // A bare number and the prefix in either case must lead to the very same object, not merely to
    // an equal one.
    for (const wchar_t* text : {L"4326", L"EPSG:4326", L"epsg:4326", L"LL84"}) {
        SCOPED_TRACE(std::wstring(text).c_str());
        EXPECT_EQ(SRSCoordSys::Create(text), ll84);
    }
    const auto utm = SRSCoordSys::Create(L"32632");
    ASSERT_TRUE(utm);
    EXPECT_EQ(utm->GetCode(), L"UTM84-32N");
    EXPECT_EQ(SRSCoordSys::Create(L"UTM84-32N"), utm);
    // Unlike 32632, which reports an engine code, this system keeps its EPSG form as its code.
    EXPECT_EQ(SRSCoordSys::Create(L"EPSG:31467")->GetCode(), L"EPSG:31467");
    EXPECT_EQ(SRSCoordSys::Create(L"31467"), SRSCoordSys::Create(L"EPSG:31467"));
}

TEST(SRSCoordSysTest, RejectedTextsStayRejected)
{
    // Not EPSG codes by form, so passed to the engine as they are, which knows neither.
    for (const wchar_t* text : {L"EPSG:123", L"123456", L"EPSG:43a6", L"NO-SUCH-SYSTEM", L"PROJCS[broken"}) {
        SCOPED_TRACE(std::wstring(text).c_str());
        EXPECT_FALSE(SRSCoordSys::Create(text));
        // The repeat covers a refusal that has already been cached.
        EXPECT_FALSE(SRSCoordSys::Create(text));
    }
}

TEST(SRSCoordSysTest, RefusalsSayWhyToTheCallerAndTheLog)
{
    zyltest::LogCapture capture;
    // This text is well-formed WKT, but its projection name is unknown, so it fails for another
    // reason than the broken text below, and the reason must name the projection.
    const std::wstring wkt =
        L"PROJCS[\"Unknown\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
        L"PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Refusal_Test_Projection\"],"
        L"UNIT[\"metre\",1]]";
    const struct {
        std::wstring text;
        const wchar_t* reason; // part of what the caller and the log are told
    } cases[] = {
        {wkt, L"Refusal_Test_Projection"},
        {L"NO-SUCH-REFUSAL-CODE", L"NO-SUCH-REFUSAL-CODE"},
        {L"PROJCS[refusal broken", L"Not a coordinate system WKT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40).c_str());
        // Asked twice: the cached refusal keeps its reason.
        for (int round = 0; round < 2; ++round) {
            std::wstring reason;
            EXPECT_FALSE(SRSCoordSys::Create(c.text, &reason));
            EXPECT_NE(reason.find(c.reason), std::wstring::npos) << std::string(reason.begin(), reason.end());
        }
        int logged = 0;
        // Narrowing character by character works here because the reasons are plain ASCII.
        const std::string needle(c.reason, c.reason + std::wcslen(c.reason));
        for (const auto& e : capture.events())
            if (e.message.find("Coordinate system error: Create(") == 0 && e.message.find(needle) != std::string::npos)
                ++logged;
        // Both rounds return the reason but only the first may log it. The count covers this
        // capture alone, so it holds only if no earlier code has asked for the same text.
        EXPECT_EQ(logged, 1);
    }
    // A successful call must clear what the caller's string held before.
    std::wstring reason = L"stale";
    EXPECT_TRUE(SRSCoordSys::Create(L"LL84", &reason));
    EXPECT_TRUE(reason.empty());
}

TEST(SRSCoordSysTest, KindsAndUnits)
{
    struct Case {
        const wchar_t* code;
        bool geographic, arbitrary;
        SRSCoordSys::UnitCode unit;
        // Metres per unit; for degrees, the length of one degree. The two feet differ by about two
        // millionths, 0.3048 against 0.3048006, which is still enough for the comparison to tell
        // them apart.
        double scale;
        // The decimals needed to write 0.01 metres in the system's unit: 0.00001 kilometres needs
        // 5, while 10 millimetres needs 0.
        int precision; // for centimetres
    };
    const Case cases[] = {
        {L"LL84", true, false, SRSCoordSys::UnitCode(1001), 111325.0, 7},
        {L"UTM84-32N", false, false, SRSCoordSys::UnitMeter, 1.0, 2},
        {L"UTM83-19", false, false, SRSCoordSys::UnitMeter, 1.0, 2},
        {L"XY-M", false, true, SRSCoordSys::UnitMeter, 1.0, 2},
        {L"XY-IFT", false, true, SRSCoordSys::UnitFoot, 0.3048, 1},
        {L"XY-FT", false, true, SRSCoordSys::UnitUSFoot, 1200.0 / 3937.0, 1},
        {L"XY-KM", false, true, SRSCoordSys::UnitKilometer, 1000.0, 5},
        {L"XY-MM", false, true, SRSCoordSys::UnitMillimeter, 0.001, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.code).c_str());
        const auto cs = SRSCoordSys::Create(c.code);
        ASSERT_TRUE(cs);
        EXPECT_EQ(cs->IsGeographic(), c.geographic);
        EXPECT_EQ(cs->IsArbitrary(), c.arbitrary);
        EXPECT_EQ(cs->GetUnitCode(), c.unit);
        EXPECT_DOUBLE_EQ(cs->GetUnitScale(), c.scale);
        EXPECT_EQ(cs->GetPrecision(-2), c.precision);
        EXPECT_FALSE(cs->GetUnits().empty());
        EXPECT_FALSE(cs->GetDescription().empty());
    }
    // A step of 10^3 metres is one whole kilometre, so no decimals are needed.
    EXPECT_EQ(SRSCoordSys::Create(L"XY-KM")->GetPrecision(3), 0);
    EXPECT_EQ(SRSCoordSys::Create(L"XY-M")->GetPrecision(3), 0); // negative difference clamped
}

TEST(SRSCoordSysTest, BoundaryIsTheExtentInTheSystemsCoordinates)
{
    const BBox<2, double> ll = SRSCoordSys::Create(L"LL84")->GetBoundary();
    EXPECT_EQ(ll.min.x, -180.0);
    EXPECT_EQ(ll.max.y, 90.0);
    const BBox<2, double> utm = SRSCoordSys::Create(L"UTM83-19")->GetBoundary();
    // UTM puts its central meridian at x = 500000 metres, so one zone fits between these limits.
    // Values left in degrees would stay below 180 and fail.
    EXPECT_GT(utm.min.x, 100000.0);
    EXPECT_LT(utm.max.x, 900000.0);
    EXPECT_GT(utm.max.y, 9.0e6);
}

TEST(SRSCoordSysTest, CategoriesStopWhenTheSinkSaysSo)
{
    std::vector<std::wstring> all;
    EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> into(all);
    SRSCoordSys::Create(L"XY-M")->GetCategories(into);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], L"Arbitrary X-Y Coordinates");

    struct First : IEnumerate<const wchar_t*> {
        int calls = 0;
        // The comma expression counts the call and then returns false, which asks the enumeration
        // to stop.
        bool operator()(const wchar_t* const&) override { return ++calls, false; }
    } first;
    SRSCoordSys::Create(L"EPSG:4258")->GetCategories(first); // ETRS89: listed under several categories
    EXPECT_EQ(first.calls, 1);
}

// Geographic and projected systems are compatible with each other, and arbitrary ones among
// themselves even when their units differ, but not across the two groups. A null argument gives
// false in both methods.
TEST(SRSCoordSysTest, SameAndCompatible)
{
    const auto ll = SRSCoordSys::Create(L"LL84");
    const auto utm = SRSCoordSys::Create(L"UTM84-33N");
    const auto xy = SRSCoordSys::Create(L"XY-M");
    const auto xyft = SRSCoordSys::Create(L"XY-IFT");
    EXPECT_TRUE(ll->IsSameAs(ll.get()));
    EXPECT_FALSE(ll->IsSameAs(utm.get()));
    EXPECT_FALSE(ll->IsSameAs(nullptr));
    EXPECT_TRUE(ll->IsCompatibleWith(utm.get()));
    EXPECT_TRUE(xy->IsCompatibleWith(xyft.get()));
    EXPECT_FALSE(xy->IsCompatibleWith(ll.get()));
    EXPECT_FALSE(utm->IsCompatibleWith(nullptr));
}

TEST(SRSCoordSysTest, WktOfACodeIsAskedOnceAndMapsBack)
{
    const auto cs = SRSCoordSys::Create(L"UTM84-34S");
    const std::wstring wkt = cs->GetWkt();
    ASSERT_FALSE(wkt.empty());
    EXPECT_EQ(cs->GetWkt(), wkt);
    // Turning the text back must give the original code, including the southern hemisphere.
    EXPECT_EQ(SRSUtils::ConvertWktToCoordinateSystemCode(wkt), L"UTM84-34S");
}

TEST(SRSCoordSysTest, ShapefilePrjMapsBackToItsCode)
{
    srstest::TempFolder tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string src = tmp.path() + "/in.geojson";
    // The -a_srs option used below assigns a system without transforming coordinates, so this one
    // point can serve every case.
    srstest::writeFile(src, R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
                            R"("geometry":{"type":"Point","coordinates":[500000,5300000]}}]})");
    struct Case {
        const char* epsg;
        const wchar_t* code;
    };
    // Created from WKT last, so each case also replaces the code's cache entry.
    for (const Case& c : {Case{"EPSG:32632", L"UTM84-32N"}, Case{"EPSG:4326", L"LL84"}, Case{"EPSG:26919", L"UTM83-19"},
                          Case{"EPSG:31467", L"EPSG:31467"}, Case{"EPSG:2263", L"EPSG:2263"}}) {
        SCOPED_TRACE(c.epsg);
        // Dropping the five characters of "EPSG:" names the files by number, for example
        // 32632.shp; the .prj written beside it is found by swapping the last four characters.
        const std::string shp = tmp.path() + "/" + std::string(c.epsg).substr(5) + ".shp";
        const std::string log = tmp.path() + "/ogr.log";
        ASSERT_EQ(srstest::runTool({"ogr2ogr", "-f", "ESRI Shapefile", "-a_srs", c.epsg, shp, src}, "", log), 0);
        const std::string prj = srstest::readFile(shp.substr(0, shp.size() - 4) + ".prj");
        ASSERT_FALSE(prj.empty());
        const std::wstring wkt(prj.begin(), prj.end());
        const auto cs = SRSCoordSys::Create(wkt);
        ASSERT_TRUE(cs);
        EXPECT_EQ(cs->GetCode(), c.code);
        EXPECT_EQ(cs->GetWkt(), wkt); // the text it was made from, unchanged
        // Looking up the code now returns the object made from the WKT, which shows that the cache
        // entry was replaced.
        EXPECT_EQ(SRSCoordSys::Create(c.code), cs);
        EXPECT_EQ(SRSUtils::ConvertWktToCoordinateSystemCode(wkt), c.code);
    }
}

TEST(SRSCoordSysTest, SharedSystemKeepsItsUnit)
{
    zyltest::LogCapture capture;
    const auto xy = SRSCoordSys::Create(L"XY-M");
    // The cached object is shared by everyone who asks for this code, so a change of unit is
    // refused and logged; otherwise all other holders would see their unit change.
    xy->SetUnitCode(SRSCoordSys::UnitFoot);
    EXPECT_EQ(xy->GetUnitCode(), SRSCoordSys::UnitMeter);
    EXPECT_EQ(SRSCoordSys::Create(L"XY-M")->GetUnitCode(), SRSCoordSys::UnitMeter);
    ASSERT_EQ(capture.events().size(), 1u);
    EXPECT_NE(capture.events()[0].message.find("Coordinate system error: SetUnitCode(XY-M)"), std::string::npos);

    const auto own = xy->CreateWithUnitCode(SRSCoordSys::UnitFoot);
    ASSERT_TRUE(own);
    EXPECT_NE(own, xy);
    EXPECT_EQ(own->GetUnitCode(), SRSCoordSys::UnitFoot);
    EXPECT_DOUBLE_EQ(own->GetUnitScale(), 0.3048);
    // An object from CreateWithUnitCode is not shared, so its unit may change, and the cached
    // system must not be affected.
    own->SetUnitCode(SRSCoordSys::UnitKilometer);
    EXPECT_EQ(own->GetUnitCode(), SRSCoordSys::UnitKilometer);
    EXPECT_EQ(xy->GetUnitCode(), SRSCoordSys::UnitMeter);
    EXPECT_FALSE(own->IsSameAs(xy.get()));

    const auto utmFeet = SRSCoordSys::Create(L"UTM84-30N")->CreateWithUnitCode(SRSCoordSys::UnitFoot);
    ASSERT_TRUE(utmFeet);
    EXPECT_EQ(utmFeet->GetPrecision(-2), 1);
    // The new unit must reach the WKT too, as its conversion factor to metres.
    EXPECT_NE(utmFeet->GetWkt().find(L"0.3048"), std::wstring::npos);
    // A geographic system cannot take a length unit, so the result is null.
    EXPECT_FALSE(SRSCoordSys::Create(L"LL84")->CreateWithUnitCode(SRSCoordSys::UnitFoot));
}

TEST(SRSCoordSysTest, BestFittingUtmZone)
{
    struct Case {
        const wchar_t* system;
        double x, y;
        const wchar_t* expected;
    };
    // Zones are 6 degrees wide, counted from -180: 8.5 gives 188.5 / 6 = 31.4, so zone 32, and -71
    // gives 109 / 6 = 18.2, so zone 19. Latitude 0 counts as south. The arbitrary system gets the
    // zone that longitude 0 and latitude 0 would give, 31S.
    const Case cases[] = {
        {L"LL84", 8.5, 47.0, L"UTM84-32N"},
        {L"LL84", 8.5, 0.0, L"UTM84-32S"},
        {L"LL84", -180.0, 10.0, L"UTM84-1N"},
        {L"LL84", 180.0, -10.0, L"UTM84-60S"}, // zone 61 does not exist
        {L"LL84", -71.0, 42.3, L"UTM84-19N"},
        {L"UTM83-19", 330000.0, 4690000.0, L"UTM84-19N"},
        {L"EPSG:31467", 3500000.0, 5300000.0, L"UTM84-32N"},
        {L"XY-M", 10.0, 10.0, L"UTM84-31S"}, // no way to longitude and latitude
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.system).c_str());
        // A tiny box centred on the point, so its centre decides the zone even at longitude 180,
        // where the box reaches past the limit.
        BBox<2, double> region(Vec<2, double>(c.x - 1e-3, c.y - 1e-3), Vec<2, double>(c.x + 1e-3, c.y + 1e-3));
        const auto utm = SRSCoordSys::Create(c.system)->GetBestFittingUTM84Projection(region);
        ASSERT_TRUE(utm);
        EXPECT_EQ(utm->GetCode(), c.expected);
    }
    // A centre that has no longitude and latitude gives no zone.
    zyltest::LogCapture capture;
    const BBox<2, double> bad(Vec<2, double>(1e30, 1e30), Vec<2, double>(1e30, 1e30));
    EXPECT_FALSE(SRSCoordSys::Create(L"UTM84-32N")->GetBestFittingUTM84Projection(bad));
}
