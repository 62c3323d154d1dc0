// The time from a process's start as --timing reports it: read from the
// process's stat line.
#include <gtest/gtest.h>

#include <string>

#include "FrameTiming.h"

using zyl::FrameTiming;

namespace {

// A stat line of the kernel's layout whose name and start time (field 22)
// are given; the other fields are plausible numbers.
std::string StatLine(const std::string& name, const std::string& startTicks)
{
    return "4242 (" + name + ") S 1 4242 4242 0 -1 4194560 1234 0 0 0 12 3 0 0 20 0 9 0 " + startTicks +
           " 123456789 4567 18446744073709551615 1 1 0 0 0 0 0 4096 0 0 0 0 17 3 0 0 0 0 0\n";
}

constexpr long long kMs = 1000000; // nanoseconds

} // namespace

TEST(FrameTiming, StartToNowReadsTheStartFieldAfterTheName)
{
    struct Case {
        const char* what;
        std::string line;
        long ticks;
        long long nowNs;
        qint64 expected;
    };
    const Case cases[] = {
        // 1000 ticks at 100 a second: 10 s after boot, plus half a tick.
        {"plain name", StatLine("plenvia", "1000"), 100, 10250 * kMs, 245},
        // Blanks and parentheses in the name shift no field.
        {"name with ) and blanks", StatLine("a) b (c) 1 2", "1000"), 100, 10250 * kMs, 245},
        {"another tick rate", StatLine("plenvia", "250000"), 250, 1000500 * kMs, 498},
        // The start within the tick of now: no negative time.
        {"start in the current tick", StatLine("plenvia", "1000"), 100, 10001 * kMs, 0},
        {"start after now", StatLine("plenvia", "1000"), 100, 9000 * kMs, -1},
        {"no start field", "4242 (plenvia) S 1 4242\n", 100, 10250 * kMs, -1},
        {"start not a number", StatLine("plenvia", "12x4"), 100, 10250 * kMs, -1},
        {"no name", "4242 plenvia S 1", 100, 10250 * kMs, -1},
        {"empty", "", 100, 10250 * kMs, -1},
        {"no tick rate", StatLine("plenvia", "1000"), 0, 10250 * kMs, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameTiming::StartToNowMs(c.line, c.ticks, c.nowNs), c.expected) << c.what;
}

TEST(FrameTiming, SinceStartIncludesTheTimeBeforeTheMark)
{
    FrameTiming::MarkProcessStart();
    // This test program read its own start: it ran for some time before
    // the mark (loading its libraries, the tests before this one).
    ASSERT_GE(FrameTiming::BeforeMainMs(), 0);
    EXPECT_GE(FrameTiming::SinceStartMs(), FrameTiming::BeforeMainMs());
}
