// The named class type codes against the schema template the program ships:
// every class of the template carries one of them, and the groups the
// libraries above ask about hold exactly the classes they name.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "ClassType.h"
#include "SchemaTemplate.h"
#include "StringConvert.h"
#include "TestPaths.h"

namespace {

using namespace zyl;

// Expected code of each feature class by its name in the template. Names and codes don't always
// match in wording: WaterCovers has ClassTypeWaterAreas, Trees ClassTypeVegetation, Transportation
// ClassTypeRoads and Rails ClassTypeRailways.
const std::map<std::wstring, ClassType>& TemplateClasses()
{
    // Static, and returned by reference, because callers compare an iterator from one call with
    // end() from another; both must belong to the same map.
    static const std::map<std::wstring, ClassType> byName = {
        {L"TerrainTextures", ClassTypeTerrainTextures},
        {L"TerrainSurfaces", ClassTypeTerrainSurfaces},
        {L"Markups", ClassTypeMarkups},
        {L"WaterCovers", ClassTypeWaterAreas},
        {L"Coverages", ClassTypeCoverages},
        {L"Trees", ClassTypeVegetation},
        {L"CityFurniture", ClassTypeCityFurniture},
        {L"Transportation", ClassTypeRoads},
        {L"Rails", ClassTypeRailways},
        {L"Barriers", ClassTypeBarriers},
        {L"Buildings", ClassTypeBuildings},
        {L"Pipelines", ClassTypePipelines},
        {L"PipeConnectors", ClassTypePipeConnectors},
    };
    return byName;
}

TEST(ClassTypeTest, EveryTemplateClassCarriesANamedCode)
{
    const SchemaTemplate schema =
        SchemaTemplate::Load(A2W_SLOW((PLENVIA_SOURCE_DIR + "/resources/CityModelSchema.pvschema").c_str()));
    std::set<int> featureCodes;
    for (const SchemaClassSpec& cls : schema.Classes()) {
        // A class that is no feature class has to carry ClassTypeNone exactly, so a mistyped code
        // fails here instead of being skipped.
        if (!IsFeatureClassType(cls.typeCode)) {
            EXPECT_EQ(ClassTypeNone, cls.typeCode) << W2A_SLOW(cls.name);
            continue;
        }
        const auto named = TemplateClasses().find(cls.name);
        // Has to stop the test, since the next line reads through the iterator.
        ASSERT_NE(named, TemplateClasses().end()) << W2A_SLOW(cls.name);
        EXPECT_EQ(named->second, cls.typeCode) << W2A_SLOW(cls.name);
        featureCodes.insert(cls.typeCode);
    }
    // The set falls short of the map if a listed class is gone from the template or if two classes
    // share a code.
    EXPECT_EQ(TemplateClasses().size(), featureCodes.size());
}

struct GroupCase {
    const char* name;
    // A plain function pointer; the lambdas below convert to it because they capture nothing.
    bool (*member)(int);
    std::set<int> codes;
};

TEST(ClassTypeTest, GroupsHoldTheirClasses)
{
    // Ground and objects don't overlap, and Buildings is in neither. City features leave out the
    // two terrain classes and Markups; model targets are the city features without water areas and
    // coverages.
    const GroupCase cases[] = {
        {"ground",
         [](int c) { return IsGroundClassType(c); },
         {ClassTypeTerrainTextures, ClassTypeTerrainSurfaces, ClassTypeWaterAreas, ClassTypeCoverages, ClassTypeRoads,
          ClassTypeRailways}},
        {"objects",
         [](int c) { return IsObjectClassType(c); },
         {ClassTypeMarkups, ClassTypeVegetation, ClassTypeCityFurniture, ClassTypeBarriers, ClassTypePipelines,
          ClassTypePipeConnectors}},
        {"city features",
         [](int c) { return IsCityFeatureClassType(c); },
         {ClassTypeWaterAreas, ClassTypeCoverages, ClassTypeVegetation, ClassTypeCityFurniture, ClassTypeRoads,
          ClassTypeRailways, ClassTypeBarriers, ClassTypeBuildings, ClassTypePipelines, ClassTypePipeConnectors}},
        {"model targets",
         [](int c) { return IsModelTargetClassType(c); },
         {ClassTypeVegetation, ClassTypeCityFurniture, ClassTypeRoads, ClassTypeRailways, ClassTypeBarriers,
          ClassTypeBuildings, ClassTypePipelines, ClassTypePipeConnectors}},
    };
    for (const GroupCase& c : cases) {
        // Collects what the predicate accepts among the template's classes, so comparing the sets
        // finds a class too many as well as one missing.
        std::set<int> members;
        for (const auto& named : TemplateClasses())
            if (c.member(named.second))
                members.insert(named.second);
        EXPECT_EQ(c.codes, members) << c.name;
        // ClassTypeNone is not in the map, so it needs a check of its own.
        EXPECT_FALSE(c.member(ClassTypeNone)) << c.name;
    }
    for (const auto& named : TemplateClasses())
        EXPECT_TRUE(IsFeatureClassType(named.second));
}

} // namespace
