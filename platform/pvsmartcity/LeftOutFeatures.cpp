/*
 * Gathers the ids of left out features in one shared table that Warn fills and Report empties.
 * Both hold the lock only while they touch the table and write to the log after releasing it.
 */
#include "LeftOutFeatures.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "Log.h"

namespace SmartCity {

namespace {

struct Counts {
    std::mutex lock;
    // (class, fault) -> the ids met.
    std::map<std::pair<std::wstring, std::wstring>, std::set<int64_t>> features;
};

Counts& TheCounts()
{
    static Counts counts;
    return counts;
}

} // namespace

void LeftOutFeatures::Warn(const std::wstring& className, int64_t id, const std::wstring& fault)
{
    Counts& c = TheCounts();
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        std::set<int64_t>& ids = c.features[{className, fault}];
        // An empty set means that this pair is new since the last Report. Meeting the same id
        // again does not raise the count.
        first = ids.empty();
        ids.insert(id);
    }
    if (first)
        ZYL_LOG_WARN(L"Feature " << id << L" of " << className << L" " << fault
                                 << L" (further features of the class with this fault are counted)");
}

int64_t LeftOutFeatures::Report()
{
    std::map<std::pair<std::wstring, std::wstring>, std::set<int64_t>> features;
    {
        Counts& c = TheCounts();
        std::lock_guard<std::mutex> guard(c.lock);
        // The swap leaves an empty table behind, so a Warn that comes during the logging below
        // counts towards the next report.
        features.swap(c.features);
    }
    int64_t total = 0;
    for (const auto& [key, ids] : features) {
        total += int64_t(ids.size());
        ZYL_LOG_WARN(ids.size() << (ids.size() == 1 ? L" feature of " : L" features of ") << key.first << L": "
                                << key.second);
    }
    return total;
}

} // namespace SmartCity
