#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "LogCapture.h"
#include "TimingTool.h"

namespace zyl {

// Reaches the tool's private state so that tests can start from known marks.
struct TimingToolTestAccess {
    static void clearMarks()
    {
        TimingTool::s_timeStamps.clear();
        TimingTool::s_labels.clear();
    }
    static size_t markCount() { return TimingTool::s_labels.size(); }
    static std::string report(const std::vector<double>& times, const std::vector<int>& labels, double limit)
    {
        std::ostringstream out;
        TimingTool::WriteMarkReport(out, times, labels, limit);
        return out.str();
    }
};

} // namespace zyl

using zyl::TimingTool;
using zyl::TimingToolTestAccess;

namespace {

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

TEST(TimingTest, EverythingIsZeroBeforeInitialize)
{
    // Runs in a fresh process: no other test has initialised the clock there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            sleepMs(2);
            const bool zero = TimingTool::Frequency() == 0 && TimingTool::Period() == 0 &&
                              TimingTool::UpdateElapsedTime() == 0 && TimingTool::ElapsedTime() == 0;
            std::exit(zero ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TimingTest, ClockRunsFromInitialize)
{
    TimingTool::Initialize();
    EXPECT_DOUBLE_EQ(TimingTool::Frequency(), 1e9);
    EXPECT_DOUBLE_EQ(TimingTool::Period(), 1e-9);
    sleepMs(20);
    const double t = TimingTool::UpdateElapsedTime();
    EXPECT_GE(t, 0.02);
    EXPECT_LT(t, 5.0);
    // Not re-read until the next update.
    sleepMs(5);
    EXPECT_EQ(TimingTool::ElapsedTime(), t);
    EXPECT_GT(TimingTool::UpdateElapsedTime(), t);
    // Initialize again restarts.
    TimingTool::Initialize();
    EXPECT_LT(TimingTool::UpdateElapsedTime(), t);
}

TEST(TimingTest, PeakMeasureLogsOnlyNewRecords)
{
    TimingTool::Initialize();
    zyltest::LogCapture log;

    TimingTool::StartPeakTimeMeasure(L"TimingTest::load");
    sleepMs(10);
    EXPECT_TRUE(TimingTool::EndPeakTimeMeasure());

    TimingTool::StartPeakTimeMeasure(L"TimingTest::load");
    EXPECT_FALSE(TimingTool::EndPeakTimeMeasure());

    // Another method has a record of its own.
    TimingTool::StartPeakTimeMeasure(L"TimingTest::save");
    sleepMs(1);
    EXPECT_TRUE(TimingTool::EndPeakTimeMeasure());

    TimingTool::StartPeakTimeMeasure(L"TimingTest::load");
    sleepMs(30);
    EXPECT_TRUE(TimingTool::EndPeakTimeMeasure());

    const auto events = log.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].level, zyl::LogLevel::Warn);
    EXPECT_EQ(events[0].message.rfind("Method: TimingTest::load\tPeak time: ", 0), 0u) << events[0].message;
    EXPECT_EQ(events[1].message.rfind("Method: TimingTest::save\tPeak time: ", 0), 0u) << events[1].message;
    const double peak = std::stod(events[2].message.substr(events[2].message.rfind(' ') + 1));
    EXPECT_GE(peak, 0.03);
}

TEST(TimingTest, EndMarkWithoutStartWarnsOnStandardError)
{
    TimingTool::Initialize();
    TimingToolTestAccess::clearMarks();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    TimingTool::EndMark(7, 0.0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Warning: StartMark() must be called first.\n");
}

TEST(TimingTest, ReportOfMarksOverTheLimit)
{
    const std::vector<double> times = {0.0, 0.1, 0.25};
    const std::vector<int> labels = {1, 2, 3};
    EXPECT_EQ(TimingToolTestAccess::report(times, labels, 0.2),
              "\nTime limit exceeded: 0.25\n  1 - 2: 0.1\t(40 %)\n  2 - 3: 0.15\t(60 %)\n");
    EXPECT_EQ(TimingToolTestAccess::report(times, labels, 0.3), "");
}

TEST(TimingTest, ReportTruncatesShares)
{
    const std::string report = TimingToolTestAccess::report({0.0, 0.001, 1.0}, {4, 5, 6}, 0.5);
    EXPECT_NE(report.find("  4 - 5: 0.001\t(0 %)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  5 - 6: 0.999\t(99 %)\n"), std::string::npos) << report;
}

TEST(TimingTest, ReportOfZeroTotalHasNoShares)
{
    EXPECT_EQ(TimingToolTestAccess::report({2.0, 2.0}, {1, 2}, 0.0), "\nTime limit exceeded: 0\n  1 - 2: 0\t(0 %)\n");
}

TEST(TimingTest, MarksPrintToStandardOutputOverTheLimit)
{
    TimingTool::Initialize();
    TimingTool::StartMark(10);
    sleepMs(5);
    TimingTool::Mark(20);
    sleepMs(5);
    testing::internal::CaptureStdout();
    TimingTool::EndMark(30, 0.0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("\nTime limit exceeded: ", 0), 0u) << out;
    EXPECT_NE(out.find("\n  10 - 20: "), std::string::npos) << out;
    EXPECT_NE(out.find("\n  20 - 30: "), std::string::npos) << out;

    // The marks stay: a later EndMark reports the longer sequence, and a high
    // limit prints nothing.
    testing::internal::CaptureStdout();
    TimingTool::EndMark(40, 1e9);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(TimingToolTestAccess::markCount(), 4u);

    TimingTool::StartMark(1);
    EXPECT_EQ(TimingToolTestAccess::markCount(), 1u);
}
