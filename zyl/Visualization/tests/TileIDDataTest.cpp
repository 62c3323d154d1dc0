/*
 * Checks the table that gives objects of a tile small local IDs, and the builder that fills it.
 * The builder follows nested beginObject() and endObject() calls (class, then feature, then
 * building part): currentLocalID() enters the open identity when an ID is needed, and closing a
 * level records the half-open ID range [first, end) used below it. The table then answers in both
 * directions, from ID to identity through localID2ObjectInfo() and from identity to ranges through
 * findLocalIDs(). The remaining tests derive data from filled tables: reduced tables, merged
 * tables and an index from root features to tiles.
 */
#include "TileIDData.h"
#include "TileIDDataBuilder.h"

#include <gtest/gtest.h>

using zyl::ObjectInfo;
using zyl::TileCoords;
using zyl::TileID;
using zyl::TileIDData;
using zyl::TileIDDataBuilder;

namespace {

constexpr uint32_t UndefId = TileIDData::UndefLocalID;

// The casts allow plain numbers for part and hint, so a test can use values such as part 7 without
// naming an enumerator.
ObjectInfo PartOf(short cls, int64_t feature, short part, short hint = 0)
{
    ObjectInfo info(cls, feature);
    info.setBuildingPart(static_cast<ObjectInfo::BuildingPart>(part), 0);
    info.setMaterialHint(static_cast<ObjectInfo::MaterialHint>(hint));
    return info;
}

// Starts from an empty vector, so the result holds just the ranges of this one query; an identity
// without a range gives an empty result.
std::vector<TileIDData::Range> Ranges(const TileIDData& table, const ObjectInfo& info)
{
    std::vector<TileIDData::Range> out;
    table.findLocalIDs(info, out);
    return out;
}

} // namespace

TEST(TileIDData, HighlightingTableSideTable)
{
    // The side is the smallest power of two whose square is greater than the count. Three IDs fit
    // a side of 2 (4 > 3), but four need 4, because 2 * 2 is not greater than 4; the last case
    // ends exactly at 32768 * 32768 = 1 << 30.
    const struct {
        uint32_t count, side;
    } cases[] = {{0, 1}, {3, 2}, {4, 4}, {15, 4}, {16, 8}, {63, 8}, {64, 16}, {(1u << 30) - 1, 32768}};
    for (const auto& c : cases)
        EXPECT_EQ(TileIDData::HighlightingTableSize(c.count), c.side) << c.count;
    TileIDData table;
    EXPECT_EQ(table.highlightingTableSize(), 1u);
    table.objectInfos.resize(4);
    EXPECT_EQ(table.highlightingTableSize(), 4u);
}

TEST(TileIDData, LookupOutsideTheTableLeavesTheOutValue)
{
    TileIDData table;
    ObjectInfo out(3, 9);
    EXPECT_FALSE(table.localID2ObjectInfo(0, out));
    table.objectInfos.push_back(ObjectInfo(1, 5));
    EXPECT_TRUE(table.localID2ObjectInfo(0, out));
    EXPECT_EQ(out, ObjectInfo(1, 5));
    // Set back to a value that is not in the table, so that a failed lookup writing to it would
    // show in the last comparison.
    out = ObjectInfo(3, 9);
    // ID 1 equals the table's size and is therefore the first one outside.
    EXPECT_FALSE(table.localID2ObjectInfo(1, out));
    EXPECT_FALSE(table.localID2ObjectInfo(UndefId, out));
    EXPECT_EQ(out, ObjectInfo(3, 9));
}

TEST(TileIDDataBuilder, MeshesOfOneObjectShareAnIDAndTheParentRangeCoversItsChildren)
{
    TileIDDataBuilder b;
    b.beginObject(2); // class
    EXPECT_EQ(b.currentLocalID(), UndefId) << "class alone is no valid identity";
    EXPECT_EQ(b.tileIDData()->localIDCount(), 0u);
    b.beginObject(100); // feature
    EXPECT_EQ(b.currentLocalID(), 0u);
    // Asking again without opening or closing an object returns the same ID and adds no entry.
    EXPECT_EQ(b.currentLocalID(), 0u);
    b.beginObject(7); // building part 7
    EXPECT_EQ(b.currentLevel(), 3);
    EXPECT_EQ(b.currentLocalID(), 1u);
    b.endObject();
    EXPECT_EQ(b.currentLocalID(), 2u) << "the parent gets a new ID after a child";
    b.beginObject(8); // an empty part records nothing
    b.endObject();
    b.endObject(); // feature
    b.endObject(); // class
    EXPECT_EQ(b.currentLevel(), 0);

    const TileIDData& t = *b.tileIDData();
    ASSERT_EQ(t.localIDCount(), 3u);
    EXPECT_EQ(t.objectInfos[0], ObjectInfo(2, 100));
    EXPECT_EQ(t.objectInfos[1], PartOf(2, 100, 7));
    EXPECT_EQ(t.objectInfos[2], ObjectInfo(2, 100));
    EXPECT_EQ(Ranges(t, PartOf(2, 100, 7)), (std::vector<TileIDData::Range>{{1, 2}}));
    // The feature's own IDs are 0 and 2, yet its range is one piece that also takes in ID 1 of
    // part 7.
    EXPECT_EQ(Ranges(t, ObjectInfo(2, 100)), (std::vector<TileIDData::Range>{{0, 3}}));
    EXPECT_TRUE(Ranges(t, PartOf(2, 100, 8)).empty());
    // The class level (feature invalid) is closed with a range too: it is
    // keyed by the invalid identity and never looked up by features.
    EXPECT_EQ(Ranges(t, ObjectInfo(2, zyl::InvalidFeatureID())), (std::vector<TileIDData::Range>{{0, 3}}));
}

TEST(TileIDDataBuilder, AnUnbalancedEndChangesNothing)
{
    TileIDDataBuilder b;
    // The level must stay at 0 here; if it went below, the class and feature opened next would
    // land on the wrong levels and the lookup at the end would fail.
    b.endObject();
    EXPECT_EQ(b.currentLevel(), 0);
    b.beginObject(1);
    b.beginObject(5);
    EXPECT_EQ(b.currentLocalID(), 0u);
    b.endObject();
    b.endObject();
    EXPECT_EQ(b.currentLevel(), 0);
    EXPECT_EQ(Ranges(*b.tileIDData(), ObjectInfo(1, 5)), (std::vector<TileIDData::Range>{{0, 1}}));
}

TEST(TileIDData, ReduceToLODIDs)
{
    // Reduction drops the building part but keeps the material hint, and entries that become equal
    // share one new ID. mapping[i] is the new ID of source ID i; an invalid source entry maps to
    // UndefId and takes up no new ID, so in the last case source ID 1 becomes 0.
    const struct {
        const char* name;
        std::vector<ObjectInfo> source;
        std::vector<ObjectInfo> reduced;
        std::vector<uint32_t> mapping;
    } cases[] = {
        {"same hint", {PartOf(1, 5, 1, 2), PartOf(1, 5, 2, 2)}, {PartOf(1, 5, 0, 2)}, {0, 0}},
        {"other hint", {PartOf(1, 5, 1, 2), PartOf(1, 5, 2, 3)}, {PartOf(1, 5, 0, 2), PartOf(1, 5, 0, 3)}, {0, 1}},
        {"invalid entry", {ObjectInfo(), PartOf(1, 6, 4)}, {ObjectInfo(1, 6)}, {UndefId, 0}},
    };
    for (const auto& c : cases) {
        TileIDData source;
        source.objectInfos = c.source;
        std::vector<uint32_t> mapping;
        auto result = TileIDData::ReduceToLODIDs(source, mapping);
        EXPECT_EQ(result->objectInfos, c.reduced) << c.name;
        EXPECT_EQ(mapping, c.mapping) << c.name;
        for (uint32_t i = 0; i < result->localIDCount(); ++i)
            EXPECT_EQ(Ranges(*result, result->objectInfos[i]), (std::vector<TileIDData::Range>{{i, i + 1}})) << c.name;
    }
}

TEST(TileIDData, MergeShiftsRangesButKeepsUndefinedBounds)
{
    auto a = std::make_shared<TileIDData>();
    a->objectInfos = {ObjectInfo(1, 1), ObjectInfo(1, 2)};
    a->objectRanges.emplace(ObjectInfo(1, 1), TileIDData::Range(0, 2));
    auto b = std::make_shared<TileIDData>();
    b->objectInfos = {ObjectInfo(2, 1), ObjectInfo(2, 2), ObjectInfo(2, 3)};
    b->objectRanges.emplace(ObjectInfo(2, 1), TileIDData::Range(0, 3));
    // This range has no defined start, and only its end may move in the merge.
    b->objectRanges.emplace(ObjectInfo(2, 9), TileIDData::Range(UndefId, 1));
    // The null table is skipped and shifts nothing. Table a has two entries, so b's IDs move up by
    // 2: {0, 3} becomes {2, 5}, and {UndefId, 1} becomes {UndefId, 3}.
    auto merged = TileIDData::Merge({a, nullptr, b});
    ASSERT_EQ(merged->localIDCount(), 5u);
    EXPECT_EQ(merged->objectInfos[2], ObjectInfo(2, 1));
    EXPECT_EQ(Ranges(*merged, ObjectInfo(1, 1)), (std::vector<TileIDData::Range>{{0, 2}}));
    EXPECT_EQ(Ranges(*merged, ObjectInfo(2, 1)), (std::vector<TileIDData::Range>{{2, 5}}));
    EXPECT_EQ(Ranges(*merged, ObjectInfo(2, 9)), (std::vector<TileIDData::Range>{{UndefId, 3}}));
}

TEST(TileIDData, RootFeaturesRegisterPerCallAndUnregisterOnePerCall)
{
    TileIDData t;
    // Four entries but two root features: the part folds into {1, 5}, and the invalid entry is
    // left out. Each registration therefore adds two index entries, six after three calls.
    t.objectInfos = {ObjectInfo(1, 5), PartOf(1, 5, 2), ObjectInfo(), ObjectInfo(2, 7)};
    const TileID tile(TileCoords(3, 1, 1), 4), other(TileCoords(3, 1, 2), 4);
    TileIDData::RootFeatureIndex index;
    // The other tile shares both features, so unregistering must match the tile as well as the
    // feature to leave these two entries in place.
    t.registerRootFeatures(index, other);
    t.registerRootFeatures(index, tile);
    t.registerRootFeatures(index, tile);
    EXPECT_EQ(index.size(), 6u);
    EXPECT_EQ(index.count({1, 5}), 3u);
    t.unregisterRootFeatures(index, tile);
    EXPECT_EQ(index.size(), 4u);
    t.unregisterRootFeatures(index, tile);
    t.unregisterRootFeatures(index, tile); // nothing left for this tile
    ASSERT_EQ(index.size(), 2u);
    for (const auto& e : index)
        EXPECT_EQ(e.second, other);
    EXPECT_EQ(index.begin()->first, (TileIDData::RootFeature{1, 5}));
}
