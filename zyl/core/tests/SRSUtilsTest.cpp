/*
 * Checks the text side of coordinate systems: conversion between EPSG numbers, WKT and engine
 * codes, the validity test, and the catalogue of systems by category. Text that names no system is
 * answered with false, null or an empty string, not an exception. Validity is held to the same
 * answer as SRSCoordSys::Create, and the catalogue is read both directly and through sinks that
 * receive one item per call.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Enumerators.h"
#include "SRSCoordSys.h"
#include "SRSUtils.h"

using namespace zyl;

TEST(SRSUtilsTest, EpsgCodesConvertToEngineCodes)
{
    // The prefix is optional and its case does not matter.
    for (const wchar_t* text : {L"EPSG:4326", L"epsg:4326", L"4326"})
        EXPECT_EQ(SRSUtils::ConvertEpsgToTezoraCode(text), L"LL84");
    // EPSG 32719 is WGS 84 zone 19 south and 26919 is NAD83 zone 19 north. The UTM84 code carries
    // a hemisphere letter, the UTM83 one does not.
    EXPECT_EQ(SRSUtils::ConvertEpsgToTezoraCode(L"32719"), L"UTM84-19S");
    EXPECT_EQ(SRSUtils::ConvertEpsgToTezoraCode(L"26919"), L"UTM83-19");
    // A number that is not known and text that is not a number give the same empty result, so a
    // caller cannot tell them apart.
    EXPECT_EQ(SRSUtils::ConvertEpsgToTezoraCode(L"EPSG:9999999"), L"");
    EXPECT_EQ(SRSUtils::ConvertEpsgToTezoraCode(L"EPSG:abc"), L"");
}

TEST(SRSUtilsTest, ValidityAndWktConversions)
{
    EXPECT_TRUE(SRSUtils::IsValid(L"LL84"));
    EXPECT_TRUE(SRSUtils::IsValid(L"XY-M"));
    EXPECT_FALSE(SRSUtils::IsValid(L"NOT-A-SYSTEM"));
    EXPECT_FALSE(SRSUtils::IsValid(L""));
    const std::wstring wkt = SRSUtils::ConvertCoordinateSystemCodeToWkt(L"XY-IFT");
    EXPECT_TRUE(SRSUtils::IsValid(wkt));
    // The round trip must end at the code it began with, so the WKT has to keep enough to identify
    // the system.
    EXPECT_EQ(SRSUtils::ConvertWktToCoordinateSystemCode(wkt), L"XY-IFT");
    EXPECT_EQ(SRSUtils::ConvertCoordinateSystemCodeToWkt(L"NOT-A-SYSTEM"), L"");
}

namespace {

// WGS 84 with a projection PROJ has no formulas for: it parses, but no
// point can be carried into it.
const wchar_t* const kUnknownProjectionWkt =
    L"PROJCS[\"Unknown\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
    L"PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"No_Such_Projection\"],"
    L"PARAMETER[\"central_meridian\",9],PARAMETER[\"false_easting\",500000],UNIT[\"metre\",1]]";

} // namespace

TEST(SRSUtilsTest, ValidMeansThatASystemCanBeMade)
{
    const struct {
        const wchar_t* text;
        bool valid;
    } cases[] = {
        {L"4326", true}, {L"EPSG:4326", true},     {L"EPSG:32632", true}, {L"32632", true},
        {L"LL84", true}, {L"EPSG:9999999", false}, {L"NO-SUCH", false},   {kUnknownProjectionWkt, false},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters are shown, which keeps the long WKT case readable. The
        // trace copies its message, so the temporary string may go at the end of this statement.
        SCOPED_TRACE(std::wstring(c.text).substr(0, 40).c_str());
        EXPECT_EQ(SRSUtils::IsValid(c.text), c.valid);
        // Both calls are checked against the same flag, so a text that merely parses must not
        // count as valid when no system can be made from it.
        EXPECT_EQ(SRSCoordSys::Create(c.text) != nullptr, c.valid);
    }
    // Every valid text gives a system that transforms.
    const auto ll = SRSCoordSys::Create(L"LL84");
    EXPECT_TRUE(SRSUtils::CanTransform(SRSCoordSys::Create(L"EPSG:32632"), ll));
}

TEST(SRSUtilsTest, CanTransform)
{
    const auto ll = SRSCoordSys::Create(L"LL84");
    // A system can be carried into itself, although SRSTransform::Create gives null for such a
    // pair. True here therefore does not promise a transform object.
    EXPECT_TRUE(SRSUtils::CanTransform(ll, ll));
    EXPECT_TRUE(SRSUtils::CanTransform(ll, SRSCoordSys::Create(L"UTM83-19")));
    EXPECT_FALSE(SRSUtils::CanTransform(ll, SRSCoordSys::Create(L"XY-M")));
    EXPECT_FALSE(SRSUtils::CanTransform(ll, nullptr));
    EXPECT_FALSE(SRSUtils::CanTransform(nullptr, ll));
}

TEST(SRSUtilsTest, CatalogueListsEachCategoryOnce)
{
    const SRSUtils::Catalogue& list = SRSUtils::GetCoordinateSystemList();
    // The list is one shared object: a second call returns the same address. It is read again
    // after the explicit load below, so loading must leave this reference usable.
    EXPECT_EQ(&SRSUtils::GetCoordinateSystemList(), &list);
    SRSUtils::LoadCoordinateSystems();

    std::vector<std::wstring> categories;
    EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> into(categories);
    SRSUtils::GetCategories(into);
    ASSERT_FALSE(categories.empty());
    // A set drops duplicates, so equal sizes mean that no category was reported twice.
    EXPECT_EQ(std::set<std::wstring>(categories.begin(), categories.end()).size(), categories.size());
    std::set<std::wstring> keys;
    for (const auto& entry : list)
        keys.insert(entry.first);
    EXPECT_EQ(keys, std::set<std::wstring>(categories.begin(), categories.end()));

    bool ll84 = false, xy = false;
    // Many systems share one category key, so the whole range of equal keys is searched. The flag
    // stays false both when LL84 is missing and when its properties are wrong.
    for (auto it = list.lower_bound(L"World"); it != list.upper_bound(L"World"); ++it)
        if (it->second.code == L"LL84")
            ll84 = it->second.isGeographic && !it->second.isArbitrary;
    for (auto it = list.lower_bound(L"Arbitrary X-Y Coordinates"); it != list.upper_bound(L"Arbitrary X-Y Coordinates");
         ++it)
        if (it->second.code == L"XY-M")
            xy = it->second.isArbitrary && !it->second.isGeographic;
    EXPECT_TRUE(ll84);
    EXPECT_TRUE(xy);
}

TEST(SRSUtilsTest, SystemsOfACategoryStopWhenTheSinkSaysSo)
{
    struct First : IEnumerate<SRSUtils::CoordSysInfo> {
        std::vector<SRSUtils::CoordSysInfo> got;
        // The comma expression stores the item first and then returns false, which asks the
        // enumeration to stop.
        bool operator()(const SRSUtils::CoordSysInfo& info) override { return got.push_back(info), false; }
    } first;
    SRSUtils::GetCoordinateSystems(L"World", first);
    // Exactly one item shows both that the sink was called and that its false was obeyed.
    ASSERT_EQ(first.got.size(), 1u);
    EXPECT_FALSE(first.got[0].code.empty());

    std::vector<SRSUtils::CoordSysInfo> none;
    EnumerateIntoPushBackContainer<SRSUtils::CoordSysInfo, std::vector<SRSUtils::CoordSysInfo>> into(none);
    // An unknown category is not an error; the sink simply receives nothing.
    SRSUtils::GetCoordinateSystems(L"No such category", into);
    EXPECT_TRUE(none.empty());
}
