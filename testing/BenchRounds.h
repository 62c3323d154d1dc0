#pragma once

// Side-by-side timing of one of our paths against its anchor, shared by the
// benchmark programs. The two sides run in alternated rounds (ours first in
// even rounds, the anchor first in odd ones), so that a machine shared with
// other work slows both alike; every round's seconds are kept, and the
// report gives min and median of each side and the ratio of the medians and
// of the minima, with whether the goal is met.
//
// The ratio is ours / anchor when lower is better (a time budget: "at most
// 1.5 times the anchor"), or anchor / ours when the goal is a speed ("at
// least 0.9 of raw"): Goal::AtMost and Goal::AtLeast say which. A target of
// 0 or less is no goal: the ratio is reported alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace plenviatest {

class BenchRounds {
public:
    enum class Goal { AtMost, AtLeast };

    BenchRounds(std::string what, std::string anchor, Goal goal, double target)
        : m_what(std::move(what))
        , m_anchor(std::move(anchor))
        , m_goal(goal)
        , m_target(target)
    {
    }

    // One round: both sides once, in the order the round number gives. Each
    // side returns its seconds, or a negative number when it failed (the
    // round is then not counted and false is returned).
    bool round(const std::function<double()>& ours, const std::function<double()>& anchor)
    {
        double o, a;
        if (m_rounds % 2 == 0) {
            o = ours();
            a = o < 0 ? -1 : anchor();
        } else {
            a = anchor();
            o = a < 0 ? -1 : ours();
        }
        ++m_rounds;
        if (o < 0 || a < 0)
            return false;
        m_ours.push_back(o);
        m_anchorSeconds.push_back(a);
        return true;
    }

    // An extra series measured in the same rounds (a re-import, a part of a
    // path); reported with its min and median.
    void note(const std::string& name, double seconds) { m_notes[IndexOf(name)].second.push_back(seconds); }

    // The rounds to run: PLENVIA_BENCH_ROUNDS, or fallback when it is unset
    // or not a positive number.
    static int Count(int fallback)
    {
        const char* text = std::getenv("PLENVIA_BENCH_ROUNDS");
        const int n = text ? std::atoi(text) : 0;
        return n > 0 ? n : fallback;
    }

    static double Min(std::vector<double> v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    static double Median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    double ratioMedian() const { return Ratio(Median(m_ours), Median(m_anchorSeconds)); }
    double ratioMin() const { return Ratio(Min(m_ours), Min(m_anchorSeconds)); }
    bool hasGoal() const { return m_target > 0; }
    bool met() const
    {
        if (!hasGoal())
            return true;
        const double r = ratioMedian();
        return m_goal == Goal::AtMost ? r <= m_target : r >= m_target;
    }
    const std::vector<double>& ours() const { return m_ours; }
    const std::vector<double>& anchor() const { return m_anchorSeconds; }
    // The seconds noted under name, round by round (none: empty).
    std::vector<double> notes(const std::string& name) const
    {
        for (const auto& n : m_notes) {
            if (n.first == name)
                return n.second;
        }
        return {};
    }

    // Counters over every round (not the last one), and one line on standard
    // output that reads without the counters' table.
    void report(benchmark::State& state) const
    {
        state.counters["rounds"] = static_cast<double>(m_ours.size());
        state.counters["ours_min_s"] = Min(m_ours);
        state.counters["ours_med_s"] = Median(m_ours);
        state.counters["anchor_min_s"] = Min(m_anchorSeconds);
        state.counters["anchor_med_s"] = Median(m_anchorSeconds);
        state.counters["ratio_med"] = ratioMedian();
        state.counters["ratio_min"] = ratioMin();
        if (hasGoal())
            state.counters["goal_met"] = met() ? 1 : 0;
        for (const auto& n : m_notes) {
            state.counters[n.first + "_min_s"] = Min(n.second);
            state.counters[n.first + "_med_s"] = Median(n.second);
        }
        std::printf("RATIO %s vs %s: ours min %.3f s med %.3f s | anchor min %.3f s med %.3f s | %s min %.3f med "
                    "%.3f",
                    m_what.c_str(), m_anchor.c_str(), Min(m_ours), Median(m_ours), Min(m_anchorSeconds),
                    Median(m_anchorSeconds), m_goal == Goal::AtMost ? "ours/anchor" : "anchor/ours", ratioMin(),
                    ratioMedian());
        if (hasGoal())
            std::printf(" (goal %s %.2f: %s)", m_goal == Goal::AtMost ? "<=" : ">=", m_target,
                        met() ? "met" : "NOT met");
        else
            std::printf(" (no goal)");
        for (const auto& n : m_notes)
            std::printf(" | %s min %.3f med %.3f s", n.first.c_str(), Min(n.second), Median(n.second));
        std::printf("\n");
        std::fflush(stdout);
    }

private:
    double Ratio(double ours, double anchor) const
    {
        if (ours <= 0 || anchor <= 0)
            return 0;
        return m_goal == Goal::AtMost ? ours / anchor : anchor / ours;
    }
    size_t IndexOf(const std::string& name)
    {
        for (size_t i = 0; i < m_notes.size(); ++i) {
            if (m_notes[i].first == name)
                return i;
        }
        m_notes.emplace_back(name, std::vector<double>());
        return m_notes.size() - 1;
    }

    std::string m_what, m_anchor;
    Goal m_goal;
    double m_target;
    int m_rounds = 0;
    std::vector<double> m_ours, m_anchorSeconds;
    std::vector<std::pair<std::string, std::vector<double>>> m_notes;
};

} // namespace plenviatest
