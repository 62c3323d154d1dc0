#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace vexa {

// Name lookup of the schema definitions: 16 buckets by the first unit of a
// name, and a remembered last hit from which the next search in that bucket
// starts, so a name looked up row after row costs one comparison. The
// entries point at the names stored inside the owning definition, so the
// index is rebuilt whenever the definition's array is.
//
// Find may run on several threads over one const definition: the remembered
// hit is one atomic word (bucket in the top byte, entry below), and a stale
// hint only costs comparisons, never a wrong answer.
class NameIndex {
public:
    NameIndex() = default;
    NameIndex(NameIndex const&) = delete;
    NameIndex& operator=(NameIndex const&) = delete;

    void Add(wchar_t const* name, int position);
    // Fills the counts; called once after the last Add.
    void Complete();
    int Find(wchar_t const* name) const;

private:
    struct Entry {
        wchar_t const* name;
        int position;
    };

    static unsigned BucketOf(wchar_t const* name)
    {
        return static_cast<unsigned>(static_cast<uint32_t>(name[0]) & 15u);
    }

    std::vector<Entry> m_buckets[16];
    uint64_t m_counts[16] = {};
    mutable std::atomic<uint64_t> m_lastHit{0};
};

} // namespace vexa
