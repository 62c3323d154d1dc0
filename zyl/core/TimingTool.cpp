/*
 * Measures time on a monotonic clock, for two uses: the peak duration per method name, and a
 * series of labelled marks with a report of the steps between them. Both take their times from
 * UpdateElapsedTime, so Initialize must run first. All state is static and has no lock.
 */
#include "TimingTool.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>

#include "Log.h"

namespace zyl {

int64_t TimingTool::s_start = 0;
double TimingTool::s_frequency = 0.0;
double TimingTool::s_period = 0.0;
double TimingTool::s_time = 0.0;
std::wstring TimingTool::s_currentlyMeasured;
double TimingTool::s_peakTimeMeasureStart = 0.0;
std::map<std::wstring, double> TimingTool::s_method2PeakTime;
std::vector<double> TimingTool::s_timeStamps;
std::vector<int> TimingTool::s_labels;

namespace {

using Clock = std::chrono::steady_clock;

int64_t counter()
{
    return static_cast<int64_t>(Clock::now().time_since_epoch().count());
}

} // namespace

void TimingTool::Initialize()
{
    // Ticks per second: a clock that counts nanoseconds gives 1e9 here and a period of 1e-9.
    s_frequency = static_cast<double>(Clock::period::den) / static_cast<double>(Clock::period::num);
    s_period = 1.0 / s_frequency;
    s_start = counter();
}

double TimingTool::Frequency()
{
    return s_frequency;
}

double TimingTool::Period()
{
    return s_period;
}

double TimingTool::ElapsedTime()
{
    return s_time;
}

double TimingTool::UpdateElapsedTime()
{
    // Before Initialize the period is 0, so every elapsed time is 0.
    s_time = static_cast<double>(counter() - s_start) * s_period;
    return s_time;
}

void TimingTool::StartPeakTimeMeasure(const std::wstring& method)
{
    // There is one slot for the running measurement, so a second start before the end replaces the
    // first; measurements cannot be nested.
    s_currentlyMeasured = method;
    s_peakTimeMeasureStart = UpdateElapsedTime();
}

bool TimingTool::EndPeakTimeMeasure()
{
    const double duration = UpdateElapsedTime() - s_peakTimeMeasureStart;
    // A name seen for the first time gets a peak of 0. Durations of 0.2, 0.1 and 0.3 then return
    // true, false and true.
    double& peak = s_method2PeakTime[s_currentlyMeasured];
    if (!(duration > peak))
        return false;
    ZYL_LOG_WARN(L"Method: " << s_currentlyMeasured << L"\tPeak time: " << duration);
    peak = duration;
    return true;
}

void TimingTool::Mark(int label)
{
    s_timeStamps.push_back(UpdateElapsedTime());
    s_labels.push_back(label);
}

void TimingTool::StartMark(int label)
{
    s_timeStamps.clear();
    s_labels.clear();
    Mark(label);
}

void TimingTool::EndMark(int label, double limit)
{
    Mark(label);
    // One label means that only the mark just added exists, so there is no step to report.
    if (s_labels.size() < 2) {
        std::cerr << "Warning: StartMark() must be called first.\n";
        return;
    }
    std::ostringstream report;
    // The marks are not cleared, so another EndMark extends the same series until StartMark begins
    // a new one.
    WriteMarkReport(report, s_timeStamps, s_labels, limit);
    std::cout << report.str();
    std::cout.flush();
}

void TimingTool::WriteMarkReport(std::ostream& out, const std::vector<double>& timeStamps,
                                 const std::vector<int>& labels, double limit)
{
    // Needs at least one time stamp, and a label for each. A total equal to the limit is still
    // reported.
    const double total = timeStamps.back() - timeStamps.front();
    if (std::isnan(total) || total < limit)
        return;
    // The report is read by developers; numbers always with a '.' point.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "\nTime limit exceeded: " << total << "\n";
    for (size_t i = 0; i + 1 < timeStamps.size(); ++i) {
        const double step = timeStamps[i + 1] - timeStamps[i];
        // Stamps 0, 1 and 4 give a total of 4 and shares of 25 and 75; the cast below cuts off
        // fractions.
        const double share = 1.0 / total * step * 100.0;
        // A zero total (limit 0 or below) has no shares to show.
        const long long percent = std::isfinite(share) ? static_cast<long long>(share) : 0;
        text << "  " << labels[i] << " - " << labels[i + 1] << ": " << step << "\t(" << percent << " %)\n";
    }
    // Building the text separately leaves the locale of out unchanged.
    out << text.str();
}

} // namespace zyl
