/*
 * Checks the builder that turns a stack of level values into one object record: class first, then
 * feature, then a packed part value. Each push fills in a level and each pop resets it, while the
 * static functions split a record back into the values that rebuild it.
 */
#include <gtest/gtest.h>

#include "ObjectInfoBuilder.h"

using namespace zyl;

TEST(ObjectInfoBuilder, PushAndPopLevels)
{
    ObjectInfoBuilder b;
    EXPECT_TRUE(b.empty());
    b.push(7);
    b.push(1234);
    // The third level packs three fields: the part in the low 16 bits (1), the facade index from
    // bit 16 (2) and the material hint from bit 32 (3).
    b.push((3ull << 32) + (2ull << 16) + 1);
    EXPECT_EQ(b.length(), 3);
    EXPECT_EQ(b.getResult().classID(), 7);
    EXPECT_EQ(b.getResult().featureID(), 1234);
    EXPECT_EQ(b.getResult().buildingPart(), 1);
    EXPECT_EQ(b.getResult().facadeIndex(), 2);
    EXPECT_EQ(b.getResult().materialHint(), 3);

    b.pop();
    EXPECT_EQ(b.getResult().buildingPart(), 0);
    EXPECT_EQ(b.getResult().facadeIndex(), 0);
    EXPECT_EQ(b.getResult().materialHint(), 0);
    EXPECT_EQ(b.getResult().featureID(), 1234);
    b.pop();
    EXPECT_EQ(b.getResult().featureID(), -1);
    EXPECT_EQ(b.getResult().classID(), 7);
    b.pop();
    EXPECT_EQ(b.getResult().classID(), -1);
    EXPECT_TRUE(b.empty());
}

TEST(ObjectInfoBuilder, PartFieldsAndDepthLimits)
{
    ObjectInfoBuilder b;
    b.push(1);
    b.push(2);
    b.push((5ull << 32) | (9ull << 16)); // no part: facade index ignored
    EXPECT_EQ(b.getResult().buildingPart(), 0);
    EXPECT_EQ(b.getResult().facadeIndex(), 0);
    EXPECT_EQ(b.getResult().materialHint(), 5);
    const ObjectInfo before = b.getResult();
    // A fourth level is counted but changes nothing in the record, so its pop must not reset the
    // part level either.
    b.push(99);
    EXPECT_EQ(b.length(), 4);
    EXPECT_EQ(b.getResult(), before);
    b.pop();
    EXPECT_EQ(b.getResult(), before);

    ObjectInfoBuilder e;
    // The length may drop below zero. The next push only brings it back to 0, so its value 5
    // doesn't become the class.
    e.pop();
    EXPECT_EQ(e.length(), -1);
    EXPECT_FALSE(e.empty());
    e.push(5);
    EXPECT_EQ(e.length(), 0);
    EXPECT_EQ(e.getResult().classID(), -1);
}

TEST(ObjectInfoBuilder, ValuesRoundTrip)
{
    const ObjectInfo none;
    EXPECT_EQ(ObjectInfoBuilder::GetLength(none), 2);
    // An unset class is -1, which reads as all bits set when unsigned; levels past the last give
    // 0.
    EXPECT_EQ(ObjectInfoBuilder::GetValue(none, 0), ~0ull);
    EXPECT_EQ(ObjectInfoBuilder::GetValue(none, 5), 0u);

    ObjectInfo info(12, 987654321012ll);
    // A negative part checks that its sign survives being packed into 16 bits beside the facade
    // index.
    info.setBuildingPart(static_cast<ObjectInfo::BuildingPart>(-3), 4);
    info.setMaterialHint(static_cast<ObjectInfo::MaterialHint>(1));
    ASSERT_EQ(ObjectInfoBuilder::GetLength(info), 3);
    ObjectInfoBuilder b;
    for (int level = 0; level < ObjectInfoBuilder::GetLength(info); ++level)
        b.push(ObjectInfoBuilder::GetValue(info, level));
    EXPECT_EQ(b.getResult(), info);
}
