#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zyl {
namespace api {

// The features an earlier import of a source left in its target class, by
// the text of their external id: a re-import updates them in place and
// removes the ones it did not keep. Read once at the start of a run, they
// are found by text without a query of the class per object.
//
// Features of one text form a chain in the order they were added; taking
// a text hands out its whole chain once, as the first object with the text
// updates all of them. Held by the importer, used on the thread of its run.
class EarlierFeatures {
public:
    static constexpr size_t None = static_cast<size_t>(-1);

    void clear();
    // A feature; a null text is matched by no object (it is only removed,
    // unless kept).
    void add(int64_t id, const wchar_t* text);
    // The first feature of the text's chain, or None when no feature has
    // the text or the text was taken before.
    size_t take(const wchar_t* text);
    // The feature after this one in its chain, or None.
    size_t next(size_t feature) const { return m_next[feature]; }
    int64_t id(size_t feature) const { return m_ids[feature]; }
    // The run updated this feature (or found it as it was): it stays.
    void keep(size_t feature) { m_kept[feature] = true; }
    // The ids of the features not kept, in the order they were added.
    std::vector<int64_t> unkept() const;

private:
    size_t findHead(const wchar_t* text, size_t length, uint64_t hash) const;
    bool sameText(size_t head, const wchar_t* text, size_t length) const;
    void grow();

    std::vector<int64_t> m_ids;
    std::vector<size_t> m_next;
    std::vector<bool> m_kept;
    // Per chain: its first and last feature, where its text lies in
    // m_texts, the text's hash, whether the chain was taken.
    struct Head {
        size_t feature;
        size_t offset;
        size_t length;
        uint64_t hash;
        size_t last;
        bool taken;
    };
    std::vector<Head> m_heads;
    std::wstring m_texts;
    // Open addressing over m_heads: 1 + the head's index, 0 for a free slot;
    // a power of two in size, never more than half full.
    std::vector<size_t> m_slots;
    // The head after the one taken last.
    size_t m_cursor = 0;
};

} // namespace api
} // namespace zyl
