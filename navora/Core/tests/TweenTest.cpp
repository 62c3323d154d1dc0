/*
 * Ramps and sequences of ramps are played here against a clock that the tests move by hand, so
 * expected values are plain arithmetic on elapsed seconds. The clock is not passed to a ramp, yet
 * Advance changes what the next Evaluate returns. Evaluate is also what drives the state: a ramp
 * comes to rest in the evaluation that finds its duration exceeded, not when the clock moves. A
 * sequence adds one more stage, since Start leaves a request that the next Evaluate carries out,
 * and passing from one ramp to the next takes an evaluation of its own. The order of Advance and
 * Evaluate calls is therefore part of what is tested.
 */
#include "FakeClock.h"
#include "Tween.h"
#include "TweenSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Navora;

TEST(TweenTest, DefaultRampRestsAtZero)
{
    FakeClock clock;
    Tween t;
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(0.0, t.Evaluate());
    EXPECT_EQ(0.0, t.startValue);
    EXPECT_EQ(0.0, t.duration);
    EXPECT_EQ(0, t.curve);
}

TEST(TweenTest, RampAtRestShowsItsEndValue)
{
    FakeClock clock;
    Tween t(3.0, 7.0, 1.0, 0);
    // Time has no effect before Start: the answer stays 7.0, not the 5.0 that a running linear
    // ramp would show halfway.
    clock.Advance(0.5);
    EXPECT_EQ(7.0, t.Evaluate());
    EXPECT_FALSE(t.IsRunning());
}

TEST(TweenTest, SineRampIsHalfWayAfterHalfItsDuration)
{
    FakeClock clock;
    Tween t(0.0, 1.0, 2.0, 1);
    t.Start();
    clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(0.5, t.Evaluate());
    clock.Advance(0.5); // elapsed 1.5 of 2: p = 0.75 eased
    // The sine curve maps progress p to (sin((p - 0.5) * pi) + 1) / 2, so p = 0.75 gives about
    // 0.854.
    EXPECT_DOUBLE_EQ((std::sin(0.25 * M_PI) + 1) / 2, t.Evaluate());
    EXPECT_TRUE(t.IsRunning());
    // Elapsed time is now 2.1 of 2. The evaluation that notices this returns the exact end value,
    // stops the ramp and resets elapsed, so IsRunning must be asked after Evaluate.
    clock.Advance(0.6);
    EXPECT_EQ(1.0, t.Evaluate());
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(0.0, t.elapsed);
}

TEST(TweenTest, LinearRampAccumulatesTimeBetweenEvaluations)
{
    FakeClock clock;
    Tween t;
    // StartWith sets the ramp and starts it in one call. From 10 to 20 in 4 seconds, 1 second
    // gives 10 + 10 * 0.25 = 12.5 and 3 seconds give 17.5.
    t.StartWith(10.0, 20.0, 4.0, 0);
    EXPECT_EQ(10.0, t.Evaluate());
    clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(12.5, t.Evaluate());
    clock.Advance(2.0);
    EXPECT_DOUBLE_EQ(17.5, t.Evaluate());
    clock.Advance(1.0); // elapsed exactly the duration: still inside
    EXPECT_DOUBLE_EQ(20.0, t.Evaluate());
    EXPECT_TRUE(t.IsRunning());
}

TEST(TweenTest, StopSetAndSetValueReturnTheRampToRest)
{
    FakeClock clock;
    Tween t(0.0, 1.0, 1.0, 0);
    t.Start();
    clock.Advance(0.5);
    // SetValue ends the run and becomes the resting value, so the half-finished ramp is not
    // resumed.
    t.SetValue(4.0);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(4.0, t.Evaluate());

    t.Start();
    // Unlike StartWith, Set leaves the ramp at rest even when it was running, hence the end value
    // 2.0 and not the start value 1.0.
    t.Set(1.0, 2.0, 3.0, 1);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(2.0, t.Evaluate());
    EXPECT_EQ(3.0, t.duration);
    EXPECT_EQ(1, t.curve);

    t.Start();
    clock.Advance(1.0);
    t.Stop();
    EXPECT_EQ(0.0, t.elapsed);
    EXPECT_FALSE(t.IsRunning());
}

TEST(TweenTest, ComparisonsEvaluateTheRamp)
{
    FakeClock clock;
    Tween t(0.0, 1.0, 2.0, 0);
    t.Start();
    clock.Advance(1.0);
    // The operators evaluate the ramp themselves: 1 of 2 seconds gives 0.5, and 1.5 gives 0.75.
    // With no Advance in between, the last comparisons see the same 0.75.
    EXPECT_TRUE(t < 0.6);
    clock.Advance(0.5);
    EXPECT_TRUE(t > 0.7);
    EXPECT_TRUE(t >= 0.75);
    EXPECT_TRUE(t <= 0.75);
}

TEST(TweenTest, ArithmeticShiftsAndScalesBothEnds)
{
    const Tween t(1.0, 2.0, 1.0, 0);
    const Tween a = t + 1.0;
    EXPECT_EQ(2.0, a.startValue);
    EXPECT_EQ(3.0, a.endValue);
    const Tween s = t - 1.0;
    EXPECT_EQ(0.0, s.startValue);
    const Tween m = t * 3.0;
    EXPECT_EQ(3.0, m.startValue);
    EXPECT_EQ(6.0, m.endValue);
    const Tween d = t / 4.0;
    EXPECT_EQ(0.25, d.startValue);
    EXPECT_EQ(0.5, d.endValue);
    EXPECT_EQ(1.0, t.startValue); // the source is untouched
    Tween i = t;
    // The in-place operators apply in order: 1 * 2 + 1 = 3 and 2 * 2 + 1 = 5.
    i *= 2.0;
    i += 1.0;
    EXPECT_EQ(3.0, i.startValue);
    EXPECT_EQ(5.0, i.endValue);
}

TEST(TweenSequenceTest, EmptySequenceIsZeroAndIdle)
{
    FakeClock clock;
    TweenSequence s;
    EXPECT_EQ(0.0, s.Evaluate());
    EXPECT_FALSE(s.IsRunning());
    // With no ramp to play, Start does not make the sequence count as running.
    s.Start();
    EXPECT_FALSE(s.IsRunning());
    // A sequence built from a number holds one ramp that rests at that number.
    TweenSequence constant(5.0);
    EXPECT_EQ(5.0, constant.Evaluate());
    EXPECT_EQ(1u, constant.Size());
}

TEST(TweenSequenceTest, OneRampEndsAtItsEndValue)
{
    FakeClock clock;
    TweenSequence s;
    s.Append(Tween(0.0, 1.0, 0.5, 0));
    s.Start();
    // Start only sets the flag. The first Evaluate clears it, begins the first ramp and returns
    // that ramp's start value.
    EXPECT_TRUE(s.startPending);
    EXPECT_EQ(0.0, s.Evaluate());
    EXPECT_FALSE(s.startPending);
    EXPECT_TRUE(s.playing);
    clock.Advance(0.6);
    EXPECT_EQ(1.0, s.Evaluate());
    EXPECT_FALSE(s.IsRunning());
}

TEST(TweenSequenceTest, RampsPlayOneAfterTheOther)
{
    FakeClock clock;
    TweenSequence s;
    s.Append(Tween(0.0, 1.0, 1.0, 0));
    s.Append(Tween(1.0, 3.0, 1.0, 0));
    s.Start();
    EXPECT_EQ(0.0, s.Evaluate());
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(0.5, s.Evaluate());
    EXPECT_TRUE(s.IsRunning());
    clock.Advance(0.6);
    EXPECT_EQ(1.0, s.Evaluate()); // first ramp ends
    EXPECT_TRUE(s.IsRunning());   // a ramp remains
    // The 0.1 seconds by which the first ramp overran are not carried over. The second ramp starts
    // at this evaluation, so half a second later it shows 1 + 2 * 0.5 = 2.0.
    EXPECT_EQ(1.0, s.Evaluate()); // second ramp starts
    EXPECT_EQ(1, s.currentIndex);
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(2.0, s.Evaluate());
    clock.Advance(0.6);
    EXPECT_EQ(3.0, s.Evaluate());
    EXPECT_FALSE(s.IsRunning());
    EXPECT_EQ(3.0, s.Evaluate());
    EXPECT_FALSE(s.playing);
}

TEST(TweenSequenceTest, StopRewindsToTheFirstRamp)
{
    FakeClock clock;
    TweenSequence s;
    s.Append(Tween(0.0, 1.0, 1.0, 0));
    s.Append(Tween(5.0, 3.0, 1.0, 0));
    s.Start();
    s.Evaluate();
    clock.Advance(1.5);
    // Two evaluations are needed to reach index 1: the first ends the overrun ramp, the second
    // starts the next one.
    s.Evaluate();
    s.Evaluate();
    ASSERT_EQ(1, s.currentIndex);
    s.Stop();
    EXPECT_EQ(0, s.currentIndex);
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(1.0, s.Evaluate()); // the first ramp at rest
    clock.Advance(0.5);
    EXPECT_EQ(1.0, s.Evaluate());
    EXPECT_FALSE(s.IsRunning());
    EXPECT_EQ(0, s.currentIndex);
    // Started again it plays through.
    s.Start();
    EXPECT_EQ(0.0, s.Evaluate());
}

TEST(TweenSequenceTest, SetValueRestsEveryRamp)
{
    FakeClock clock;
    TweenSequence s;
    s.Append(Tween(0.0, 1.0, 1.0, 0));
    s.Append(Tween(1.0, 3.0, 1.0, 0));
    s.Start();
    s.Evaluate();
    // SetValue in the middle of play reaches the ramps not yet played too, so the second ramp's
    // old end value 3.0 can't show up later.
    s.SetValue(9.0);
    clock.Advance(0.3);
    EXPECT_EQ(9.0, s.Evaluate());
    clock.Advance(2.0);
    EXPECT_EQ(9.0, s.Evaluate());
    EXPECT_FALSE(s.IsRunning());
    EXPECT_EQ(9.0, s.At(1).endValue);
}

TEST(TweenSequenceTest, IsValueBelowTreatsNotANumberAsBelow)
{
    TweenSequence s(std::numeric_limits<double>::quiet_NaN());
    // An ordinary comparison with NaN is false, but here NaN counts as below any bound tried, even
    // -1e300. For real numbers the test is strict, so 2.0 is not below 2.0.
    EXPECT_TRUE(s.IsValueBelow(0.0));
    EXPECT_TRUE(s < -1e300);
    TweenSequence t(2.0);
    EXPECT_FALSE(t.IsValueBelow(2.0));
    EXPECT_TRUE(t.IsValueBelow(2.5));
}

TEST(TweenSequenceTest, CopiesOwnTheirRamps)
{
    FakeClock clock;
    TweenSequence a;
    a.Append(Tween(0.0, 1.0, 1.0, 0));
    TweenSequence b(a);
    b.At(0).endValue = 5.0;
    EXPECT_EQ(1.0, a.At(0).endValue);
    TweenSequence c;
    c = a;
    c.SetValue(7.0);
    EXPECT_EQ(1.0, a.Evaluate());
    EXPECT_EQ(7.0, c.Evaluate());
}

TEST(TweenSequenceTest, ArithmeticAppliesToEveryRamp)
{
    TweenSequence s;
    s.Append(Tween(1.0, 2.0, 1.0, 0));
    s.Append(Tween(2.0, 4.0, 1.0, 0));
    const TweenSequence shifted = s + 1.0;
    EXPECT_EQ(2.0, shifted.tweens[0].startValue);
    EXPECT_EQ(5.0, shifted.tweens[1].endValue);
    const TweenSequence scaled = s * 2.0;
    EXPECT_EQ(8.0, scaled.tweens[1].endValue);
    const TweenSequence halved = s / 2.0;
    EXPECT_EQ(0.5, halved.tweens[0].startValue);
    s -= 1.0;
    EXPECT_EQ(0.0, s.tweens[0].startValue);
    EXPECT_EQ(3.0, s.tweens[1].endValue);
}

TEST(TweenSequenceTest, InPlaceArithmeticKeepsARunningRampRunning)
{
    FakeClock clock;
    TweenSequence s;
    s.Append(Tween(0.0, 10.0, 1.0, 0));
    s.Start();
    s.Evaluate();
    // Both ends move to 5 and 15 while the elapsed time is kept, so half a second gives 5 + 10 *
    // 0.5 = 10.
    s += 5.0;
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(10.0, s.Evaluate());
    EXPECT_TRUE(s.IsRunning());
}
