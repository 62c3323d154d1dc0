#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "pvcore_export.h"

namespace zyl {

// A developer's stopwatch on the monotonic clock: the elapsed time since
// Initialize, the longest duration seen per method (logged whenever a method
// beats its own record), and labelled marks that are printed step by step when
// the whole sequence exceeds a limit.
//
// All state is process-wide and unguarded: one thread at a time.
class PVCORE_EXPORT TimingTool {
public:
    TimingTool() = delete;

    // Starts (or restarts) the clock.
    static void Initialize();

    static double Frequency();
    static double Period();
    // The elapsed seconds stored by the last update; does not read the clock.
    static double ElapsedTime();
    // Reads the clock, stores and returns the seconds since Initialize
    // (0 before Initialize).
    static double UpdateElapsedTime();

    // One measurement at a time: a new start replaces the one before.
    static void StartPeakTimeMeasure(const std::wstring& method);
    // True (and a WARN line) when the measurement is the method's longest yet.
    static bool EndPeakTimeMeasure();

    // Empties the marks, then marks.
    static void StartMark(int label);
    static void Mark(int label);
    // Marks; when the marks span at least limit seconds, prints every step to
    // standard output. The marks are kept until the next StartMark.
    static void EndMark(int label, double limit);

private:
    friend struct TimingToolTestAccess;

    // The report of EndMark for the given marks (at least two) into out.
    static void WriteMarkReport(std::ostream& out, const std::vector<double>& timeStamps,
                                const std::vector<int>& labels, double limit);

    // Clock ticks (steady clock) at Initialize.
    static int64_t s_start;
    static double s_frequency;
    static double s_period;
    static double s_time;
    static std::wstring s_currentlyMeasured;
    static double s_peakTimeMeasureStart;
    static std::map<std::wstring, double> s_method2PeakTime;
    static std::vector<double> s_timeStamps;
    static std::vector<int> s_labels;
};

} // namespace zyl
