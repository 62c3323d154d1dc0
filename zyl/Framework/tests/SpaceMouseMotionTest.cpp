/*
 * Checks the arithmetic of 3D mouse motion and the life of the per-device records without a
 * device, an event loop or a clock; the elapsed time is passed in as a number. Raw counts go into
 * a map keyed by device handle, MarkFresh() releases them, and Process() scales them, hands six
 * values per device to a callback and removes records that are at rest or too old. Mode, speed and
 * axis masks come from a parameter object. Records outlast a call of Process(), so what one round
 * leaves behind shapes the next.
 */
#include "SpaceMouseDevice/SpaceMouseMotion.h"
#include "SpaceMouseDevice/SpaceMouseParameters.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using zyl::MotionRecords;
using zyl::SpaceMouseMotion;
using zyl::SpaceMouseParameters;

namespace {

using Six = std::array<float, 6>;

// One report of a device followed by one processing round.
std::vector<Six> ReportAndProcess(MotionRecords& records, const SpaceMouseParameters& parameters, std::uint64_t device,
                                  const Six& axes, std::uint32_t elapsed)
{
    // Both halves are stored before the record is marked fresh, since an unmarked record is not
    // passed on as motion. The first three axes are the translation, the last three the rotation.
    SpaceMouseMotion::SetTranslation(records, device, axes.data());
    SpaceMouseMotion::SetRotation(records, device, axes.data() + 3);
    SpaceMouseMotion::MarkFresh(records, device);
    std::vector<Six> out;
    // The callback copies the values, so the returned list does not depend on the pointer it was
    // handed.
    SpaceMouseMotion::Process(records, parameters, elapsed, [&out](float* motion) {
        Six m;
        for (int i = 0; i < 6; ++i)
            m[i] = motion[i];
        out.push_back(m);
    });
    return out;
}

// One report, the settings it is processed under, and the result of a single round.
struct RuleCase {
    std::string name;
    // Level 0 to 4, with factors from 0.25 to 4.
    int speed;
    // 1 is camera mode, which negates the motion; 0 is object mode, which keeps the signs.
    int mode;
    bool panZoom;
    bool rotate;
    Six axes;
    // Milliseconds, used as a plain factor in the scaling.
    std::uint32_t elapsed;
    Six expected;
    // Whether the record is still in the map after the round.
    bool recordKept;
};

} // namespace

TEST(SpaceMouseParametersTest, DefaultsAreCameraModeMidSpeedWithEveryAxis)
{
    const SpaceMouseParameters p;
    EXPECT_FALSE(p.sensorFlag());
    EXPECT_EQ(1, p.navigationMode());
    EXPECT_EQ(1, p.navigationValueA());
    EXPECT_EQ(1, p.navigationValueB());
    EXPECT_TRUE(p.navigationSwitchA());
    EXPECT_FALSE(p.navigationSwitchB());
    EXPECT_TRUE(p.isPanZoom());
    EXPECT_TRUE(p.isRotate());
    EXPECT_EQ(2, p.speed());
}

// The setter refuses 2 as long as the stored value is 0. Going from 0 to 3 first opens the way,
// and the same call then succeeds.
TEST(SpaceMouseParametersTest, NavigationValueAIgnoresTwoOnlyWhileZero)
{
    SpaceMouseParameters p;
    p.setNavigationValueA(0);
    p.setNavigationValueA(2);
    EXPECT_EQ(0, p.navigationValueA());
    p.setNavigationValueA(3);
    p.setNavigationValueA(2);
    EXPECT_EQ(2, p.navigationValueA());
    // Other setters store without checks.
    p.setSpeed(9);
    p.setNavigationMode(7);
    EXPECT_EQ(9, p.speed());
    EXPECT_EQ(7, p.navigationMode());
}

// A last time of 0 means that nothing was processed before. The limit is inclusive: 500 is kept,
// 501 becomes 10. In the wrapping case 0x100000004 - 0xFFFFFFF0 = 0x14, so 20 ms are counted
// across the 32-bit boundary.
TEST(SpaceMouseMotionTest, ElapsedMillisecondsCountsTheFirstAndLongGapsAsTen)
{
    struct Case {
        std::uint64_t last, now;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0, 123456, 10},                                        // the first processing
        {1000, 1000, 1},                                        // no time: 1
        {1000, 1020, 20},                                       //
        {1020, 1000, 20},                                       // the absolute difference
        {1000, 1500, 500}, {1000, 1501, 10},                    // above 500: 10
        {1000, 1600, 10},  {0xFFFFFFF0ull, 0x100000004ull, 20}, // a wrapping 32-bit counter
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SpaceMouseMotion::ElapsedMilliseconds(c.last, c.now)) << c.last << " -> " << c.now;
}

// Each level doubles the factor of the one before, with level 2 as the neutral 1. Levels outside 0
// to 4 are refused through the return value, so callers have to check it.
TEST(SpaceMouseMotionTest, SpeedFactorsOfTheFiveLevels)
{
    const float expected[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    for (int level = 0; level < 5; ++level) {
        float factor = 0;
        ASSERT_TRUE(SpaceMouseMotion::SpeedFactor(level, factor));
        EXPECT_FLOAT_EQ(expected[level], factor);
    }
    float factor = 0;
    EXPECT_FALSE(SpaceMouseMotion::SpeedFactor(-1, factor));
    EXPECT_FALSE(SpaceMouseMotion::SpeedFactor(5, factor));
}

TEST(SpaceMouseMotionTest, ReportsTurnIntoScaledMaskedAndSignedMotion)
{
    // 10 ms, the value for a first processing. The next line gives 1 ms, because no time has
    // passed; both feed the cases below.
    const std::uint32_t first = SpaceMouseMotion::ElapsedMilliseconds(0, 5000);
    const std::uint32_t oneMs = SpaceMouseMotion::ElapsedMilliseconds(5000, 5000);
    const RuleCase cases[] = {
        // 100 x 0.000008 x 1 x 20 = 0.016, negated in camera mode.
        {"worked example", 2, 1, true, true, {100, 0, -50, 0, 0, 0}, 20, {-0.016f, 0, 0.008f, 0, 0, 0}, true},
        // 350 x 0.000008 x 0.25 x 20 = 0.014.
        {"lowest speed", 0, 1, true, true, {350, 0, 0, 0, 0, 0}, 20, {-0.014f, 0, 0, 0, 0, 0}, true},
        {"highest speed", 4, 0, true, true, {350, 0, 0, 0, 0, 0}, 20, {0.224f, 0, 0, 0, 0, 0}, true},
        {"one millisecond", 2, 1, true, true, {1000, 0, 0, 0, 0, 0}, oneMs, {-0.008f, 0, 0, 0, 0, 0}, true},
        {"first event", 2, 1, true, true, {1000, 0, 0, 0, 0, 0}, first, {-0.08f, 0, 0, 0, 0, 0}, true},
        {"object mode keeps signs",
         2,
         0,
         true,
         true,
         {100, -200, 300, -10, 20, -30},
         10,
         {0.008f, -0.016f, 0.024f, -0.0008f, 0.0016f, -0.0024f},
         true},
        {"pan and zoom off", 2, 0, false, true, {350, 350, 350, 100, 0, 0}, 10, {0, 0, 0, 0.008f, 0, 0}, true},
        {"rotation off", 2, 0, true, false, {100, 0, 0, 350, 350, 350}, 10, {0.008f, 0, 0, 0, 0, 0}, true},
        {"rotation about z only", 2, 0, true, true, {0, 0, 0, 0, 0, 50}, 10, {0, 0, 0, 0, 0, 0.004f}, true},
        {"a zero report removes the record", 2, 1, true, true, {0, 0, 0, 0, 0, 0}, 10, {0, 0, 0, 0, 0, 0}, false},
        // The masks change the motion, not the record: a record whose
        // deflection is masked away is still kept.
        {"masked deflection keeps the record", 2, 1, false, false, {350, 0, 0, 0, 0, 0}, 10, {0, 0, 0, 0, 0, 0}, true},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpaceMouseParameters p;
        p.setSpeed(c.speed);
        p.setNavigationMode(c.mode);
        p.setIsPanZoom(c.panZoom);
        p.setIsRotate(c.rotate);
        // A new map for each case, so no record is inherited from the one before.
        MotionRecords records;
        const std::vector<Six> out = ReportAndProcess(records, p, 7, c.axes, c.elapsed);
        // Holds for the zero report too: it is passed on once as a motion of zeros before its
        // record is removed.
        ASSERT_EQ(1u, out.size());
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(c.expected[i], out[0][i], 1e-7f) << "axis " << i;
        EXPECT_EQ(c.recordKept, records.count(7) == 1);
        // A processed record is no longer fresh, so the next round does not repeat the motion
        // without a new report.
        if (c.recordKept)
            EXPECT_FALSE(records.at(7).fresh);
    }
}

// Level 5 has no factor, so the round ends before it touches a record: no motion is passed on, the
// record stays fresh and its remaining lifetime is not shortened.
TEST(SpaceMouseMotionTest, AnInvalidSpeedProcessesNothing)
{
    SpaceMouseParameters p;
    p.setSpeed(5);
    MotionRecords records;
    const std::vector<Six> out = ReportAndProcess(records, p, 1, {100, 0, 0, 0, 0, 0}, 10);
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(1u, records.count(1));
    EXPECT_TRUE(records.at(1).fresh);
    EXPECT_EQ(SpaceMouseMotion::kFramesToLive, records.at(1).framesLeft);
}

TEST(SpaceMouseMotionTest, ARecordWithoutReportsAgesOutAfterFiveRounds)
{
    // Device 1 reports once; device 2 goes on reporting every round.
    SpaceMouseParameters p;
    // Object mode, so the expected values below keep the sign of the reports.
    p.setNavigationMode(0);
    MotionRecords records;
    std::vector<std::vector<Six>> rounds;
    // Device 1 reports in round 1 only. It survives rounds 2 to 4 unheard and is removed in round
    // 5; round 6 shows that its closing zero motion is not repeated.
    for (int round = 1; round <= 6; ++round) {
        if (round == 1) {
            const float t[3] = {100, 0, 0};
            const float r[3] = {0, 0, 0};
            SpaceMouseMotion::SetTranslation(records, 1, t);
            SpaceMouseMotion::SetRotation(records, 1, r);
            SpaceMouseMotion::MarkFresh(records, 1);
        }
        const float t[3] = {0, 200, 0};
        const float r[3] = {0, 0, 0};
        SpaceMouseMotion::SetTranslation(records, 2, t);
        SpaceMouseMotion::SetRotation(records, 2, r);
        SpaceMouseMotion::MarkFresh(records, 2);
        std::vector<Six> out;
        SpaceMouseMotion::Process(records, p, 10, [&out](float* m) {
            out.push_back({m[0], m[1], m[2], m[3], m[4], m[5]});
        });
        rounds.push_back(out);
        EXPECT_EQ(round < 5, records.count(1) == 1) << "round " << round;
    }
    // Round 1: both devices move, in order of handle.
    ASSERT_EQ(2u, rounds[0].size());
    // Index 0 is device 1, as the lower handle comes first: 100 x 0.000008 x 10 = 0.008. Device 2
    // reports 200 and gets 0.016.
    EXPECT_NEAR(0.008f, rounds[0][0][0], 1e-7f);
    EXPECT_NEAR(0.016f, rounds[0][1][1], 1e-7f);
    // Rounds 2 to 4: device 1 waits, not fresh; only device 2 moves.
    for (int i = 1; i < 4; ++i) {
        ASSERT_EQ(1u, rounds[i].size()) << "round " << i + 1;
        EXPECT_NEAR(0.016f, rounds[i][0][1], 1e-7f);
    }
    // Round 5: device 1 is passed on once as a zero motion and removed.
    ASSERT_EQ(2u, rounds[4].size());
    for (float v : rounds[4][0])
        EXPECT_EQ(0.0f, v);
    EXPECT_NEAR(0.016f, rounds[4][1][1], 1e-7f);
    ASSERT_EQ(1u, rounds[5].size());
}

// The records are never marked fresh here. HoldStill() alone makes the next round pass each device
// on once with zeros, after which both records are gone.
TEST(SpaceMouseMotionTest, InTheBackgroundEveryDeviceIsHeldStillAndForgotten)
{
    SpaceMouseParameters p;
    MotionRecords records;
    const float t[3] = {300, 300, 300};
    const float r[3] = {300, 300, 300};
    for (std::uint64_t device : {3u, 4u}) {
        SpaceMouseMotion::SetTranslation(records, device, t);
        SpaceMouseMotion::SetRotation(records, device, r);
    }
    SpaceMouseMotion::HoldStill(records);
    int calls = 0;
    SpaceMouseMotion::Process(records, p, 10, [&calls](float* m) {
        ++calls;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(0.0f, m[i]);
    });
    EXPECT_EQ(2, calls);
    EXPECT_TRUE(records.empty());
}

// Device 1 is processed and its callback erases device 2, so device 3 comes next: two calls, with
// records 1 and 3 left. A position remembered for device 2 before the callback would be invalid
// after the erase, which is why the round has to look up its next handle afterwards.
TEST(SpaceMouseMotionTest, TheSinkMayChangeTheRecords)
{
    // A handler that removes the next device's record: the round goes on
    // with what follows the processed handle.
    SpaceMouseParameters p;
    MotionRecords records;
    const float t[3] = {100, 0, 0};
    const float r[3] = {0, 0, 0};
    for (std::uint64_t device : {1u, 2u, 3u}) {
        SpaceMouseMotion::SetTranslation(records, device, t);
        SpaceMouseMotion::SetRotation(records, device, r);
        SpaceMouseMotion::MarkFresh(records, device);
    }
    int calls = 0;
    SpaceMouseMotion::Process(records, p, 10, [&](float*) {
        if (++calls == 1)
            records.erase(2);
    });
    EXPECT_EQ(2, calls);
    EXPECT_EQ(2u, records.size());
}
