/*
 * Checks the conversion of shot cameras between a model and a source coordinate system, with
 * longitude/latitude on one side and UTM zone 32 plus a large offset on the other.
 * TransformKeyCamera leads out of the model: it adds the offset and goes from the target to the
 * source system. TransformCamera leads back and subtracts the offset last. SetSourceSystem chooses
 * the system TransformCamera reads from, so it is called before the way back.
 */
#include "SRSCoordSys.h"
#include "ShotSrsTransform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Navora;

namespace {

CameraParameters ModelCamera()
{
    CameraParameters c;
    c.eye = Vector3(100, 200, 50);
    c.target = Vector3(-300, 1000, 0);
    c.pivot = Vector3(0, 0, 0);
    c.up = Vector3(0, 0, 1);
    c.leftAngle = 30;
    c.orthoWidth = 7;
    return c;
}

} // namespace

class ShotSrsTransformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ll84 = zyl::SRSCoordSys::Create(L"LL84");
        utm32 = zyl::SRSCoordSys::Create(L"UTM84-32N");
        // A fatal failure in SetUp skips the test body, so the tests do not run with null systems.
        ASSERT_TRUE(ll84);
        ASSERT_TRUE(utm32);
    }
    std::shared_ptr<zyl::SRSCoordSys> ll84;
    std::shared_ptr<zyl::SRSCoordSys> utm32;
    const Vector3 offset{500000, 5000000, 100};
};

TEST_F(ShotSrsTransformTest, ModelCamerasGoToTheSourceSystemAndBack)
{
    ShotSrsTransform t(ll84, utm32, offset);
    EXPECT_EQ(L"LL84", t.GetSourceCode());
    CameraParameters c = ModelCamera();
    // The model origin plus the offset is exactly (500000, 5000000, 100), which makes the expected
    // longitude easy to state. Up, angles and sizes are not positions and must come through
    // untouched.
    c.eye = Vector3(0, 0, 0);
    const CameraParameters model = c;
    t.TransformKeyCamera(c);
    // (500000, 5000000) of zone 32 lies on its central meridian, 9 degrees east.
    EXPECT_NEAR(9.0, c.eye.x, 1e-9);
    EXPECT_GT(c.eye.y, 45.0);
    EXPECT_LT(c.eye.y, 45.3);
    EXPECT_EQ(model.up, c.up);
    EXPECT_EQ(model.leftAngle, c.leftAngle);
    EXPECT_EQ(model.orthoWidth, c.orthoWidth);

    // Reading back a file written in the source system.
    ASSERT_TRUE(t.SetSourceSystem(L"LL84"));
    t.TransformCamera(c);
    for (const auto& pair : {std::make_pair(model.eye, c.eye), std::make_pair(model.target, c.target),
                             std::make_pair(model.pivot, c.pivot)}) {
        EXPECT_NEAR(pair.first.x, pair.second.x, 1e-5);
        EXPECT_NEAR(pair.first.y, pair.second.y, 1e-5);
        EXPECT_NEAR(pair.first.z, pair.second.z, 1e-6);
    }
}

TEST_F(ShotSrsTransformTest, SetSourceSystemReportsUnknownAndSameSystems)
{
    ShotSrsTransform t(ll84, utm32, offset);
    // The failed call leaves no transform in place, so the eye (100, 200, 50) just loses the
    // offset and becomes (-499900, -4999800, -50).
    EXPECT_FALSE(t.SetSourceSystem(L"NOT-A-SYSTEM"));
    // A file without a usable system: only the offset applies.
    CameraParameters c = ModelCamera();
    t.TransformCamera(c);
    EXPECT_EQ(ModelCamera().eye - offset, c.eye);

    // The target system itself: no transform needed, still true.
    EXPECT_TRUE(t.SetSourceSystem(L"UTM84-32N"));
    CameraParameters d = ModelCamera();
    t.TransformCamera(d);
    EXPECT_EQ(ModelCamera().target - offset, d.target);
}

TEST_F(ShotSrsTransformTest, FileSystemReplacesTheEarlierOne)
{
    ShotSrsTransform t(ll84, utm32, offset);
    ASSERT_TRUE(t.SetSourceSystem(L"LL84"));
    // The failure must also clear the transform set by the call before it. Otherwise (9, 45) would
    // be taken as degrees and turned into metres before the offset is subtracted.
    EXPECT_FALSE(t.SetSourceSystem(L"NOT-A-SYSTEM"));
    CameraParameters c;
    c.eye = Vector3(9, 45, 0);
    t.TransformCamera(c);
    // The LL84 transform of the earlier file no longer applies.
    EXPECT_EQ(Vector3(9, 45, 0) - offset, c.eye);
}

TEST_F(ShotSrsTransformTest, Matches)
{
    const ShotSrsTransform t(ll84, utm32, offset);
    const auto utm33 = zyl::SRSCoordSys::Create(L"UTM84-33N");
    ASSERT_TRUE(utm33);
    struct Case {
        const char* what;
        std::shared_ptr<zyl::SRSCoordSys> source, target;
        Vector3 offset;
        bool matches;
    };
    // The offset is compared without a tolerance: 1e-9 in z is enough to differ, and a double near
    // 100 can still hold it. Swapped systems do not match either, as the direction counts.
    const Case cases[] = {
        {"same", ll84, utm32, offset, true},
        {"offset differs", ll84, utm32, offset + Vector3(0, 0, 1e-9), false},
        {"target differs", ll84, utm33, offset, false},
        {"swapped", utm32, ll84, offset, false},
        {"no source", nullptr, utm32, offset, false},
        {"no target", ll84, nullptr, offset, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, t.Matches(c.source, c.target, c.offset)) << c.what;
    EXPECT_TRUE(t.Matches(ll84, utm32, zyl::Vec<3, double>(500000, 5000000, 100)));
}

TEST_F(ShotSrsTransformTest, SameSystemsOnlyShiftByTheOffset)
{
    const ShotSrsTransform t(utm32, utm32, offset);
    CameraParameters c = ModelCamera();
    // Equal systems leave only the addition, so the eye becomes (500100, 5000200, 150) and can be
    // compared exactly.
    t.TransformKeyCamera(c);
    EXPECT_EQ(ModelCamera().eye + offset, c.eye);
    EXPECT_EQ(ModelCamera().pivot + offset, c.pivot);
}
