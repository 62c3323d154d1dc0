/*
 * Finds a name's position by scanning one bucket from the entry that matched last and wrapping
 * round to its start. Add fills the buckets, Complete makes the entries visible to Find, and Find
 * itself changes nothing but the hint.
 */
#include "NameIndex.h"

#include <cwchar>

namespace vexa {

namespace {

constexpr int kBucketShift = 56;
constexpr uint64_t kEntryMask = (uint64_t(1) << kBucketShift) - 1;

} // namespace

void NameIndex::Add(wchar_t const* name, int position)
{
    m_buckets[BucketOf(name)].push_back(Entry{name, position});
}

void NameIndex::Complete()
{
    // Find goes by these counts, not by the vectors' sizes: before Complete it returns -1 for each
    // name.
    for (int b = 0; b < 16; ++b)
        m_counts[b] = m_buckets[b].size();
    m_lastHit.store(0, std::memory_order_relaxed);
}

int NameIndex::Find(wchar_t const* name) const
{
    if (!name)
        return -1;
    unsigned b = BucketOf(name);
    uint64_t n = m_counts[b];
    std::vector<Entry> const& bucket = m_buckets[b];

    uint64_t hit = m_lastHit.load(std::memory_order_relaxed);
    // After a hit on entry 3 of bucket 5, a search in bucket 5 tries 3 to the end, then 0 to 2; a
    // search in another bucket starts at 0.
    uint64_t start = (hit >> kBucketShift) == b ? (hit & kEntryMask) : 0;
    if (start >= n)
        start = 0;

    auto tryEntry = [&](uint64_t i) {
        if (std::wcscmp(bucket[i].name, name) != 0)
            return false;
        m_lastHit.store((uint64_t(b) << kBucketShift) | i, std::memory_order_relaxed);
        return true;
    };
    for (uint64_t i = start; i < n; ++i)
        if (tryEntry(i))
            return bucket[i].position;
    for (uint64_t i = 0; i < start; ++i)
        if (tryEntry(i))
            return bucket[i].position;
    return -1;
}

} // namespace vexa
