/*
 * Checks how CameraPath turns a list of keys into a curve, a timetable and a view for a given
 * time. SetKeys builds segments with arc lengths, and timing sections that ramp, cruise or wait;
 * Evaluate then maps a time to eye, direction and up. Most expected numbers follow from one
 * relation: a ramp to or from rest runs at half the cruising speed on average and so takes twice
 * as long as cruising over the same length. The helpers build keys, filter the captured log and
 * test that a timetable is finite and runs forward, including for keys with unusable values.
 */
#include "CameraPath.h"

#include "LogCapture.h"
#include "VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Navora;

namespace {

using Key = CameraPath::Key;

// The optional numbers come in the order duration, speed, waiting time. A call that needs a
// direction has to fill the earlier ones, which explains the zeros in many keys below.
Key MakeKey(const Vector3& eye, int speedControl, double duration = 0.0, double speed = 0.0, double waitingTime = 0.0,
            const Vector3& direction = Vector3(1, 0, 0), const Vector3& up = Vector3(0, 0, 1),
            int viewTransition = CameraPath::InterpolateDirection)
{
    Key k;
    k.eye = eye;
    k.direction = direction;
    k.up = up;
    k.viewTransition = viewTransition;
    k.duration = duration;
    k.speed = speed;
    k.waitingTime = waitingTime;
    k.speedControl = speedControl;
    return k;
}

using navoratest::ExpectNear;

// Keeps errors as well as warnings, so an empty result means that neither was logged.
std::vector<std::string> Warnings(const zyltest::LogCapture& capture)
{
    std::vector<std::string> lines;
    for (const zyltest::CapturedEvent& e : capture.events()) {
        if (e.level >= zyl::LogLevel::Warn)
            lines.push_back(e.message);
    }
    return lines;
}

// Looks for a part of a line, so callers can test for the key named in a message without fixing
// its full wording.
bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// The clock of the timing never runs backwards and never loses its number.
void ExpectSoundTiming(const CameraPath& path)
{
    // The path needs at least two keys here, because Evaluate refuses shorter ones and the
    // assertion at the end would fail.
    const std::vector<double>& starts = path.GetKeyStartTimes();
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_TRUE(std::isfinite(starts[i])) << "key " << i;
        if (i > 0) {
            // Equal start times are allowed: a segment of length 0 under a set speed takes no
            // time.
            EXPECT_LE(starts[i - 1], starts[i]) << "key " << i;
        }
    }
    // Carries the end of the previous section, so the sections must begin at 0 and join without
    // gap or overlap.
    double clock = 0.0;
    for (const CameraPath::TimingSection& s : path.GetTimingSections()) {
        EXPECT_TRUE(std::isfinite(s.startTime) && std::isfinite(s.endTime));
        EXPECT_TRUE(std::isfinite(s.startSpeed) && std::isfinite(s.endSpeed));
        EXPECT_GE(s.startSpeed, 0.0);
        EXPECT_GE(s.endSpeed, 0.0);
        EXPECT_DOUBLE_EQ(clock, s.startTime);
        EXPECT_LE(s.startTime, s.endTime);
        clock = s.endTime;
    }
    for (std::size_t k = 0; k < path.GetKeyCount(); ++k) {
        // True includes the waiting time, so an unusable wait would show up here too.
        EXPECT_TRUE(std::isfinite(path.GetKeyTime(static_cast<int>(k), true))) << "key " << k;
        EXPECT_TRUE(std::isfinite(path.GetKeySpeed(static_cast<int>(k)))) << "key " << k;
    }
    // Samples up to one second past the end to cover the held last view as well. A failed
    // assertion leaves this helper but not the test that called it.
    for (double t = 0.0; t <= path.GetDuration() + 1.0; t += 0.05) {
        Vector3 eye, direction, up;
        ASSERT_TRUE(path.Evaluate(t, eye, direction, up));
        EXPECT_TRUE(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z)) << "t " << t;
        EXPECT_TRUE(std::isfinite(direction.x) && std::isfinite(up.z)) << "t " << t;
    }
}

} // namespace

TEST(CameraPathTest, EmptyAndSingleKeyPathsHaveNoDurationAndDoNotEvaluate)
{
    CameraPath path;
    for (int keys = 0; keys < 2; ++keys) {
        SCOPED_TRACE(keys);
        // The second turn adds a key to the path of the first, so both cases run the same checks.
        // Its 4 seconds do not count, since there is no segment to spend them on.
        if (keys == 1)
            path.AddKey(MakeKey(Vector3(1, 2, 3), CameraPath::SetTime, 4.0));
        EXPECT_EQ(static_cast<std::size_t>(keys), path.GetKeyCount());
        EXPECT_FALSE(path.HasSegments());
        EXPECT_EQ(0.0, path.GetDuration());
        // Asking for key 0 is answered with 0.0 even when the path has no keys.
        EXPECT_EQ(0.0, path.GetKeyStartTime(0));
        EXPECT_TRUE(path.GetSegments().empty());
        EXPECT_TRUE(path.GetTimingSections().empty());
        EXPECT_TRUE(path.GetKeyStartTimes().empty());
        EXPECT_TRUE(path.GetKeyOrientations().empty());
        // Recognisable values show that a refused Evaluate leaves its outputs untouched.
        Vector3 eye(7, 7, 7), direction(8, 8, 8), up(9, 9, 9);
        EXPECT_FALSE(path.Evaluate(0.0, eye, direction, up));
        EXPECT_EQ(Vector3(7, 7, 7), eye);
        EXPECT_EQ(Vector3(8, 8, 8), direction);
        EXPECT_EQ(Vector3(9, 9, 9), up);
    }
}

TEST(CameraPathTest, TwoKeysUnderSetTimeCruiseAtFiveThirdsOfTheMeanSpeed)
{
    const struct {
        double T;
        double f;
        int lastControl;
    } cases[] = {
        {4.0, 30.0, CameraPath::SetTime},     {4.0, 30.0, CameraPath::SetSpeed},  {4.0, 30.0, CameraPath::KeepSpeed},
        {0.5, 1000.0, CameraPath::KeepSpeed}, {60.0, 2.0, CameraPath::KeepSpeed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "T " << c.T << " f " << c.f << " last " << c.lastControl);
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        CameraPath path;
        path.SetKeys({MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, c.T, 0.0),
                      MakeKey(Vector3(c.f, 0, 0), c.lastControl, 7.0, 9.0)});
        // The ramps cover a third of the length each at a mean speed of a / 2 and take 2f / (3a)
        // each; the cruise takes f / (3a). Together that is 5f / (3a) = T, so a = 5f / (3T). For
        // 30 units in 4 seconds a is 12.5.
        const double a = 5.0 * c.f / (3.0 * c.T);
        ASSERT_TRUE(path.HasSegments());
        EXPECT_NEAR(c.f, path.GetKeyLengths()[1], 1e-9 * c.f); // a straight chord
        EXPECT_NEAR(a, path.GetKeySpeed(0), 1e-9 * a);
        EXPECT_EQ(c.T, path.GetKeyTime(0, false));
        EXPECT_EQ(0.0, path.GetKeyStartTime(0));
        EXPECT_NEAR(c.T, path.GetKeyStartTime(1), 1e-12 * c.T);
        // The last key has no segment after it, so its 7 seconds do not lengthen the path.
        EXPECT_NEAR(c.T, path.GetDuration(), 1e-12 * c.T);
        // The last key's own time is reported under SetTime alone; the other two controls give 3.0
        // whatever duration was passed in.
        EXPECT_EQ(c.lastControl == CameraPath::SetTime ? 7.0 : 3.0, path.GetKeyTime(1, false));
        // Under SetSpeed the last key reports its own 9.0. Otherwise it carries the speed of the
        // segment that leads to it.
        if (c.lastControl == CameraPath::SetSpeed)
            EXPECT_EQ(9.0, path.GetKeySpeed(1));
        else
            EXPECT_NEAR(a, path.GetKeySpeed(1), 1e-9 * a);

        // Ramp up, cruise and ramp down over thirds of the length.
        const std::vector<CameraPath::TimingSection>& s = path.GetTimingSections();
        ASSERT_EQ(3u, s.size());
        // Each ramp takes two of the five parts of T and the cruise one. For T = 4 the sections
        // meet at 1.6 and 2.4 seconds.
        const double times[4] = {0.0, 0.4 * c.T, 0.6 * c.T, c.T};
        const double speeds[4] = {0.0, a, a, 0.0};
        for (int i = 0; i < 3; ++i) {
            // Tolerances scale with the quantity, because the cases range from 2 to 1000 units and
            // from 0.5 to 60 seconds.
            EXPECT_NEAR(times[i], s[i].startTime, 1e-9 * c.T);
            EXPECT_NEAR(times[i + 1], s[i].endTime, 1e-9 * c.T);
            EXPECT_NEAR(speeds[i], s[i].startSpeed, 1e-9 * a);
            EXPECT_NEAR(speeds[i + 1], s[i].endSpeed, 1e-9 * a);
            EXPECT_NEAR(i * c.f / 3.0, s[i].startLength, 1e-9 * c.f);
            EXPECT_EQ(0, s[i].keyIndex);
        }
        EXPECT_TRUE(Warnings(log).empty());
    }
}

TEST(CameraPathTest, SetSpeedGivesTheDurationBack)
{
    for (double a : {0.5, 3.0, 250.0}) {
        SCOPED_TRACE(a);
        const double f = 30.0;
        CameraPath path;
        // The duration of 99 has no effect under SetSpeed; the time follows from length and speed.
        // For a = 3 it is 150 / 9, about 16.67 seconds.
        path.SetKeys({MakeKey(Vector3(0, 0, 0), CameraPath::SetSpeed, 99.0, a),
                      MakeKey(Vector3(0, f, 0), CameraPath::KeepSpeed)});
        EXPECT_EQ(a, path.GetKeySpeed(0));
        EXPECT_NEAR(5.0 * f / (3.0 * a), path.GetKeyTime(0, false), 1e-9 * f / a);
        EXPECT_NEAR(5.0 * f / (3.0 * a), path.GetDuration(), 1e-9 * f / a);
        const std::vector<CameraPath::TimingSection>& s = path.GetTimingSections();
        ASSERT_EQ(3u, s.size());
        // For a = 3 the three sections take about 6.67, 3.33 and 6.67 seconds.
        EXPECT_NEAR(2.0 * f / (3.0 * a), s[0].endTime - s[0].startTime, 1e-9 * f / a);
        EXPECT_NEAR(f / (3.0 * a), s[1].endTime - s[1].startTime, 1e-9 * f / a);
        EXPECT_NEAR(2.0 * f / (3.0 * a), s[2].endTime - s[2].startTime, 1e-9 * f / a);
    }
}

TEST(CameraPathTest, EvaluatesFirstEyeAtZeroAndLastEyeAtAndAfterTheDuration)
{
    CameraPath path;
    const Vector3 lastDirection(0, 20, 0);
    path.SetKeys({MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, 5.0, 0, 0, Vector3(10, 0, 0), Vector3(0, 0, 2)),
                  MakeKey(Vector3(50, 10, 5), CameraPath::SetTime, 2.0, 0, 0.0, Vector3(0, 3, 0), Vector3(0, 0, 1)),
                  MakeKey(Vector3(80, -20, 0), CameraPath::SetTime, 4.0, 0, 0, lastDirection, Vector3(0, 0, 1))});
    const double duration = path.GetDuration();
    // 5 + 2 seconds; the 4 of the last key are not played.
    EXPECT_NEAR(7.0, duration, 1e-12);

    Vector3 eye, direction, up;
    ASSERT_TRUE(path.Evaluate(0.0, eye, direction, up));
    ExpectNear(Vector3(0, 0, 0), eye);
    ExpectNear(Vector3(10, 0, 0), direction); // s = 0: the first key's view
    ExpectNear(Vector3(0, 0, 1), up);         // the frame's up is unit length

    Vector3 endEye, endDirection, endUp;
    ASSERT_TRUE(path.Evaluate(duration, endEye, endDirection, endUp));
    ExpectNear(Vector3(80, -20, 0), endEye);
    // The direction keeps the length given in the key, here 20, while up is returned as a unit
    // vector.
    ExpectNear(lastDirection, endDirection);
    ExpectNear(Vector3(0, 0, 1), endUp);

    // Exact equality: past the end the path holds one and the same view instead of extrapolating,
    // however late the time is.
    for (double later : {duration + 1e-9, duration + 1.0, 1e9}) {
        ASSERT_TRUE(path.Evaluate(later, eye, direction, up));
        EXPECT_EQ(endEye, eye);
        EXPECT_EQ(endDirection, direction);
        EXPECT_EQ(endUp, up);
    }

    // The middle key is reached at its start time.
    ASSERT_TRUE(path.Evaluate(path.GetKeyStartTime(1), eye, direction, up));
    ExpectNear(Vector3(50, 10, 5), eye, 1e-6);
    ExpectNear(Vector3(0, 3, 0), direction, 1e-6);
}

TEST(CameraPathTest, WaitingKeyHoldsItsOwnViewAndSplitsTheSpeedAtRest)
{
    const double wait = 2.5;
    const Vector3 ownUp(0.3, 0, 1); // neither unit nor perpendicular: kept as given
    CameraPath path;
    path.SetKeys({MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, 3.0, 0, 1.0),
                  MakeKey(Vector3(30, 0, 0), CameraPath::KeepSpeed, 0, 0, wait, Vector3(5, 5, 0), ownUp),
                  MakeKey(Vector3(60, 0, 0), CameraPath::SetTime, 4.0)});
    // The two forms of GetKeyTime differ by exactly the key's wait, which is 1.0, 2.5 and 0 here.
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(path.GetKeys()[k].waitingTime, path.GetKeyTime(k, true) - path.GetKeyTime(k, false));

    // The first key's wait comes before its move; the path starts with it.
    EXPECT_NEAR(1.0 + 3.0, path.GetKeyStartTime(1), 1e-12);
    const double arrive = path.GetKeyStartTime(1);
    // Arrival is at 4.0, so the samples lie at 4.0, 5.0 and just before 6.5, when the camera
    // leaves again.
    for (double t : {arrive, arrive + 1.0, arrive + wait - 1e-6}) {
        Vector3 eye, direction, up;
        ASSERT_TRUE(path.Evaluate(t, eye, direction, up));
        ExpectNear(Vector3(30, 0, 0), eye, 1e-9);
        // During the wait the key's own vectors are returned bit for bit, without the normalising
        // seen while moving.
        EXPECT_EQ(Vector3(5, 5, 0), direction);
        EXPECT_EQ(ownUp, up);
    }
    // The segment into the waiting key ramps down to rest, the one out of it
    // ramps up from rest (a keep-speed key that waits ramps up too), at the
    // speed of the segment before.
    const std::vector<CameraPath::TimingSection>& s = path.GetTimingSections();
    int waits = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A wait is a section with speed 0 at both ends that still takes time; this leaves out
        // ramps, and sections of no duration.
        if (s[i].startSpeed == 0.0 && s[i].endSpeed == 0.0 && s[i].endTime > s[i].startTime) {
            ++waits;
            // The camera must have come to rest before it waits. The wait of the first key has no
            // section in front of it.
            EXPECT_EQ(0.0, i > 0 ? s[i - 1].endSpeed : 0.0);
        }
    }
    EXPECT_EQ(2, waits);
    EXPECT_DOUBLE_EQ(path.GetKeySpeed(0), path.GetKeySpeed(1));
    // The first segment covers 30 units in 3 seconds and ramps at both ends, so its speed is 5 *
    // 30 / (3 * 3), about 16.67. The key that keeps speed takes it over.
    EXPECT_NEAR(30.0 * 5.0 / 9.0, path.GetKeySpeed(1), 1e-9);
    // Numbers: arrival at 4.0, a wait of 2.5 and 3.0 for the second segment, which has the same
    // length, speed and ramps as the first, make 9.5.
    EXPECT_NEAR(path.GetKeyStartTime(1) + wait + path.GetKeyTime(1, false), path.GetKeyStartTime(2), 1e-12);
}

TEST(CameraPathTest, InteriorKeepSpeedKeyCruisesOnWithoutRamp)
{
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    CameraPath path;
    path.SetKeys({MakeKey(Vector3(0, 0, 0), CameraPath::SetSpeed, 0, 12.0),
                  MakeKey(Vector3(40, 0, 0), CameraPath::KeepSpeed),
                  MakeKey(Vector3(100, 0, 0), CameraPath::SetTime, 5.0)});
    EXPECT_EQ(12.0, path.GetKeySpeed(1));
    const std::vector<CameraPath::TimingSection>& s = path.GetTimingSections();
    // Three sections for each segment even when a ramp is not needed. Such a ramp stays in the
    // list with no time and no length, so s[3] is the first section of segment 1.
    ASSERT_EQ(6u, s.size());
    // Segment 0 ramps up only (half and half); segment 1 has no ramp-up.
    EXPECT_EQ(1, s[3].keyIndex);
    EXPECT_EQ(s[3].startTime, s[3].endTime);
    EXPECT_EQ(s[3].startLength, s[3].endLength);
    EXPECT_EQ(12.0, s[3].startSpeed);
    EXPECT_EQ(12.0, s[4].startSpeed);
    // Over 40 units: 20 at a mean speed of 6 take 3.33 seconds and 20 at 12 take 1.67, together
    // 5.0. There is no ramp down, because the next key carries the speed on.
    EXPECT_NEAR(20.0 / 6.0 + 20.0 / 12.0, path.GetKeyTime(0, false), 1e-9);
    // Over 60 units: 30 at 12 take 2.5 seconds and 30 at a mean speed of 6 take 5.0, together 7.5.
    // The 5.0 seconds of the last key play no part.
    EXPECT_NEAR(30.0 / 12.0 + 60.0 / 12.0, path.GetKeyTime(1, false), 1e-9); // cruise, then down to 0
    EXPECT_TRUE(Warnings(log).empty());
}

TEST(CameraPathTest, ThreeKeysOnALineStayOnIt)
{
    CameraPath path;
    const Vector3 along = Vector3(2, 1, -0.5).Normalized();
    path.SetKeys({MakeKey(along * 0.0, CameraPath::SetTime, 2.0), MakeKey(along * 10.0, CameraPath::SetTime, 2.0),
                  MakeKey(along * 50.0, CameraPath::SetTime, 2.0)});
    // The handle is a third of the 10 unit chord before the key. A third of the 40 unit chord
    // after it would be 13.3 and would reach beyond the first key on the short side.
    const Vector3 handle = CameraPath::ComputeKeyTangent(along * 0.0, along * 10.0, along * 50.0);
    ExpectNear(along * (10.0 / 3.0), handle);
    for (double t = 0.0; t <= path.GetDuration(); t += 0.1) {
        Vector3 eye, direction, up;
        ASSERT_TRUE(path.Evaluate(t, eye, direction, up));
        // Subtracting the part along the line leaves the distance from it. This works because the
        // line passes through the origin and along has unit length.
        const Vector3 offLine = eye - along * eye.Dot(along);
        EXPECT_LT(offLine.Length(), 1e-9) << "t " << t;
    }
    // Key lengths are measured from the start of the path: 10 + 40, not the 40 of the last
    // segment.
    EXPECT_NEAR(50.0, path.GetKeyLengths()[2], 1e-9);
}

TEST(CameraPathTest, CurveIsSmoothThroughInteriorKeys)
{
    CameraPath path;
    path.SetKeys({MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, 2.0),
                  MakeKey(Vector3(10, 10, 0), CameraPath::SetTime, 2.0),
                  MakeKey(Vector3(30, 0, 5), CameraPath::SetTime, 2.0)});
    const std::vector<CameraPath::Segment>& s = path.GetSegments();
    ASSERT_EQ(2u, s.size());
    // Both segments must use the same handle at the key they share; otherwise the direction of
    // travel would break there.
    ExpectNear(s[0].endTangent, s[1].startTangent, 1e-12);
    // Fifty stored arc lengths span 49 equal parameter steps from 0 to 1.
    EXPECT_DOUBLE_EQ(1.0 / 49.0, s[0].parameterStep);
    EXPECT_EQ(50u, s[0].arcLengths.size());
    ExpectNear(Vector3(10, 10, 0) * (1.0 / 3.0), s[0].startTangent); // a third of the chord
    ExpectNear(Vector3(20, -10, 5) * (1.0 / 3.0), s[1].endTangent);
}

TEST(CameraPathTest, CopiesShareOneBody)
{
    CameraPath first;
    first.SetKeys(
        {MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, 1.0), MakeKey(Vector3(1, 0, 0), CameraPath::SetTime, 1.0)});
    CameraPath second(first);
    // A copy refers to the same body, so changes made through second also appear in first and the
    // other way round. Whoever needs an independent path has to build a new one.
    EXPECT_TRUE(second.SharesBodyWith(first));
    second.SetKeys(
        {MakeKey(Vector3(5, 5, 5), CameraPath::SetTime, 1.0), MakeKey(Vector3(9, 9, 9), CameraPath::SetTime, 1.0)});
    Vector3 eye, direction, up;
    ASSERT_TRUE(first.Evaluate(0.0, eye, direction, up));
    EXPECT_EQ(Vector3(5, 5, 5), eye);
    // Clearing one handle empties the path for both, after which first has no keys and refuses to
    // evaluate.
    second.Clear();
    EXPECT_EQ(0u, first.GetKeyCount());
    EXPECT_FALSE(first.Evaluate(0.0, eye, direction, up));
    // Two paths built separately do not share a body.
    EXPECT_FALSE(CameraPath().SharesBodyWith(first));
}

TEST(CameraPathTest, FocusPointMovesBetweenTheTargets)
{
    CameraPath path;
    // The mode of the key that starts the segment decides; the second key uses the default. The
    // targets are eye plus direction: (0,10,0) for the first key and (20,30,0) for the second.
    path.SetKeys({MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, 4.0, 0, 0, Vector3(0, 10, 0), Vector3(0, 0, 1),
                          CameraPath::InterpolateFocusPoint),
                  MakeKey(Vector3(20, 0, 0), CameraPath::SetTime, 4.0, 0, 0, Vector3(0, 30, 0), Vector3(0, 0, 3))});
    // The timing is symmetric, so half the time is half the way and s = 0.5.
    Vector3 eye, direction, up;
    ASSERT_TRUE(path.Evaluate(2.0, eye, direction, up));
    ExpectNear(Vector3(10, 0, 0), eye, 1e-6);
    // Halfway between the two targets is (10,20,0). Seen from the eye at (10,0,0) that is a
    // direction of (0,20,0), so it is the point looked at that moves in a straight line.
    ExpectNear(Vector3(10, 20, 0), eye + direction, 1e-6);
    ExpectNear(Vector3(0, 0, 2), up); // not normalised
}

TEST(CameraPathTest, LookAlongPathKeepsTheViewOnTheCurve)
{
    // Keys that look along the path with world up: the offsets are the
    // identity, so the camera looks along the curve everywhere.
    const Vector3 interiorTangent = Vector3(1, 1, 0).Normalized() + Vector3(1, 0, 0);
    CameraPath path;
    path.SetKeys({MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, 3.0, 0, 0, Vector3(10, 10, 0), Vector3(0, 0, 1),
                          CameraPath::LookAlongPath),
                  MakeKey(Vector3(10, 10, 0), CameraPath::SetTime, 3.0, 0, 0, interiorTangent, Vector3(0, 0, 1),
                          CameraPath::LookAlongPath),
                  MakeKey(Vector3(20, 10, 0), CameraPath::SetTime, 3.0, 0, 0, Vector3(1, 0, 0), Vector3(0, 0, 1),
                          CameraPath::LookAlongPath)});
    const std::vector<CameraPath::Segment>& segments = path.GetSegments();
    for (double t = 0.3; t < path.GetDuration(); t += 0.3) {
        Vector3 eye, direction, up;
        ASSERT_TRUE(path.Evaluate(t, eye, direction, up));
        Vector3 tangent;
        // Find the curve tangent at this eye by its arc length.
        double best = 1e300;
        for (const CameraPath::Segment& segment : segments) {
            // Searches 2001 points on each segment for the one nearest to the eye and takes the
            // tangent there. The path does not report its curve parameter, so it is recovered by
            // position.
            for (int j = 0; j <= 2000; ++j) {
                const Vector3 p = segment.PointAt(j / 2000.0);
                if ((p - eye).Length() < best) {
                    best = (p - eye).Length();
                    tangent = segment.TangentAt(j / 2000.0);
                }
            }
        }
        const Vector3 unit = direction.Normalized();
        // A cosine above 0.999 allows about 2.5 degrees, which leaves room for the sampled
        // tangent.
        EXPECT_GT(unit.Dot(tangent.Normalized()), 0.999) << "t " << t;
        // Up stays perpendicular to the view, so the frame does not shear as the path turns.
        EXPECT_NEAR(0.0, up.Dot(unit), 1e-9);
    }
}

TEST(CameraPathTest, SameEyeUnderSetSpeedTakesNoTime)
{
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    CameraPath path;
    path.SetKeys({MakeKey(Vector3(3, 3, 3), CameraPath::SetSpeed, 5.0, 2.0),
                  MakeKey(Vector3(3, 3, 3), CameraPath::SetSpeed, 5.0, 2.0),
                  MakeKey(Vector3(13, 3, 3), CameraPath::SetTime, 5.0)});
    // The first two keys share their eye, so the segment between them has no length. Under a set
    // speed it therefore takes no time and key 1 also starts at 0.
    EXPECT_EQ(0.0, path.GetSegments()[0].GetLength());
    // A neighbour at the same place gives a zero handle, which keeps the curve from swinging out
    // and back between two equal eyes.
    EXPECT_EQ(Vector3(), CameraPath::ComputeKeyTangent(Vector3(3, 3, 3), Vector3(3, 3, 3), Vector3(13, 3, 3)));
    EXPECT_EQ(0.0, path.GetKeyTime(0, false));
    EXPECT_EQ(0.0, path.GetKeyStartTime(1));
    ExpectSoundTiming(path);
    // This counts as sound input, unlike a segment of length 0 under SetTime, which is logged.
    EXPECT_TRUE(Warnings(log).empty());
}

TEST(CameraPathTest, ValidPathsLogNoTimingWarning)
{
    // Mixes waits, changes of control, a return to the start and sharp contrasts such as 998 units
    // in 0.1 seconds followed by 1 unit in 30 seconds.
    const std::vector<std::vector<Key>> paths = {
        {MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, 2.0), MakeKey(Vector3(1, 2, 3), CameraPath::KeepSpeed)},
        {MakeKey(Vector3(0, 0, 0), CameraPath::SetSpeed, 0, 0.1, 3.0),
         MakeKey(Vector3(100, 0, 0), CameraPath::SetTime, 1.0),
         MakeKey(Vector3(100, 50, 0), CameraPath::KeepSpeed, 0, 0, 1.0),
         MakeKey(Vector3(0, 0, 0), CameraPath::KeepSpeed, 0, 0, 2.0),
         MakeKey(Vector3(-5, 0, 30), CameraPath::SetSpeed, 0, 40.0)},
        {MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, 10.0),
         MakeKey(Vector3(1, 0, 0), CameraPath::SetSpeed, 0, 500.0), MakeKey(Vector3(2, 0, 0), CameraPath::KeepSpeed),
         MakeKey(Vector3(1000, 0, 0), CameraPath::SetTime, 0.1),
         MakeKey(Vector3(1000, 1, 0), CameraPath::SetTime, 30.0), MakeKey(Vector3(0, 0, 0), CameraPath::KeepSpeed)},
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i);
        // A new capture for each path keeps the warnings of one from being counted against the
        // next.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        CameraPath path;
        path.SetKeys(paths[i]);
        ExpectSoundTiming(path);
        // The message shows the first warning on failure; the inner test keeps front() from being
        // called on an empty list.
        EXPECT_TRUE(Warnings(log).empty()) << (Warnings(log).empty() ? "" : Warnings(log).front());
    }
}

TEST(CameraPathTest, UnsoundKeysAreTimedWithTheNearestSoundValueAndLogged)
{
    const double nan = std::nan("");
    const struct Case {
        const char* what;
        std::vector<Key> keys;
        // The expected pairs follow from 5f / (3a) = T. A first key that keeps speed has none to
        // keep and is timed by its own duration: 30 units in 4 seconds give 12.5. Unusable speeds,
        // including one that is not a number, become kMinimumSpeed, and unusable times become
        // kMinimumDuration.
        double expectedStart1; // start time of key 1
        double expectedSpeed0;
    } cases[] = {
        {"first key keeps speed",
         {MakeKey(Vector3(0, 0, 0), CameraPath::KeepSpeed, 4.0), MakeKey(Vector3(30, 0, 0), CameraPath::SetTime, 1.0)},
         4.0,
         5.0 * 30.0 / (3.0 * 4.0)},
        {"first key keeps speed without a time",
         {MakeKey(Vector3(0, 0, 0), CameraPath::KeepSpeed, 0.0), MakeKey(Vector3(30, 0, 0), CameraPath::SetTime, 1.0)},
         CameraPath::kMinimumDuration,
         5.0 * 30.0 / (3.0 * CameraPath::kMinimumDuration)},
        {"set speed of 0",
         {MakeKey(Vector3(0, 0, 0), CameraPath::SetSpeed, 1.0, 0.0),
          MakeKey(Vector3(3, 0, 0), CameraPath::SetTime, 1.0)},
         5.0 * 3.0 / (3.0 * CameraPath::kMinimumSpeed),
         CameraPath::kMinimumSpeed},
        {"negative set speed",
         {MakeKey(Vector3(0, 0, 0), CameraPath::SetSpeed, 1.0, -4.0),
          MakeKey(Vector3(3, 0, 0), CameraPath::SetTime, 1.0)},
         5.0 * 3.0 / (3.0 * CameraPath::kMinimumSpeed),
         CameraPath::kMinimumSpeed},
        {"set speed not a number",
         {MakeKey(Vector3(0, 0, 0), CameraPath::SetSpeed, 1.0, nan),
          MakeKey(Vector3(3, 0, 0), CameraPath::SetTime, 1.0)},
         5.0 * 3.0 / (3.0 * CameraPath::kMinimumSpeed),
         CameraPath::kMinimumSpeed},
        {"set time of 0",
         {MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, 0.0), MakeKey(Vector3(3, 0, 0), CameraPath::SetTime, 1.0)},
         CameraPath::kMinimumDuration,
         5.0 * 3.0 / (3.0 * CameraPath::kMinimumDuration)},
        {"negative set time",
         {MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, -2.0), MakeKey(Vector3(3, 0, 0), CameraPath::SetTime, 1.0)},
         CameraPath::kMinimumDuration,
         5.0 * 3.0 / (3.0 * CameraPath::kMinimumDuration)},
        {"timed segment of length 0",
         {MakeKey(Vector3(2, 2, 2), CameraPath::SetTime, 6.0), MakeKey(Vector3(2, 2, 2), CameraPath::SetTime, 1.0),
          MakeKey(Vector3(9, 2, 2), CameraPath::KeepSpeed)},
         6.0,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        CameraPath path;
        path.SetKeys(c.keys);
        ExpectSoundTiming(path);
        EXPECT_NEAR(c.expectedStart1, path.GetKeyStartTime(1), 1e-9 * c.expectedStart1);
        // In the last case the expected speed is 0, which makes the tolerance 0 as well, so that
        // case demands an exact 0.
        EXPECT_NEAR(c.expectedSpeed0, path.GetKeySpeed(0), 1e-9 * c.expectedSpeed0);
        // The key states what is played.
        EXPECT_NEAR(path.GetKeyStartTime(1), path.GetKeyTime(0, true), 1e-9 * c.expectedStart1);
        const std::vector<std::string> warnings = Warnings(log);
        // The log must name the key that was corrected, and the correction must come early enough
        // that no internal error is reported.
        EXPECT_TRUE(Contains(warnings, "camera path key 0")) << warnings.size();
        EXPECT_FALSE(Contains(warnings, "internal error"));
    }
}

TEST(CameraPathTest, TimedSegmentOfLengthZeroTurnsTheViewInPlace)
{
    CameraPath path;
    path.SetKeys({MakeKey(Vector3(2, 2, 2), CameraPath::SetTime, 6.0, 0, 0, Vector3(1, 0, 0)),
                  MakeKey(Vector3(2, 2, 2), CameraPath::SetTime, 1.0, 0, 0, Vector3(0, 1, 0)),
                  MakeKey(Vector3(9, 2, 2), CameraPath::SetTime, 1.0)});
    Vector3 eye, direction, up;
    // With no length to measure progress by, the view turns with time: 3 of 6 seconds is half of
    // the quarter turn from x to y, which is 45 degrees at unit length.
    ASSERT_TRUE(path.Evaluate(3.0, eye, direction, up));
    EXPECT_EQ(Vector3(2, 2, 2), eye);
    ExpectNear(Vector3(std::sqrt(0.5), std::sqrt(0.5), 0), direction, 1e-9); // half-way round
    ASSERT_TRUE(path.Evaluate(6.0, eye, direction, up));
    ExpectNear(Vector3(0, 1, 0), direction, 1e-9);
}

TEST(CameraPathTest, KeepSpeedAfterAStandstillIsTimedByItsOwnTime)
{
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    CameraPath path;
    // Keys 0 and 1 share their eye, so the first segment stands still at speed 0. Key 1 would have
    // to keep that speed and could never cover the 9 units to the last key.
    path.SetKeys({MakeKey(Vector3(0, 0, 0), CameraPath::SetTime, 2.0),
                  MakeKey(Vector3(0, 0, 0), CameraPath::KeepSpeed, 0.0),
                  MakeKey(Vector3(0, 9, 0), CameraPath::SetTime, 1.0)});
    // Key 1's own duration is 0 as well, so neither value can be used as it stands. The timing
    // must still come out finite and in order, with a warning that names key 1.
    ExpectSoundTiming(path);
    EXPECT_TRUE(Contains(Warnings(log), "camera path key 1"));
}
