#include "EarlierFeatures.h"

#include <cwchar>

namespace zyl {
namespace api {

namespace {

// FNV-1a over the text's code units.
uint64_t Hash(const wchar_t* text, size_t length)
{
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) {
        h ^= static_cast<uint64_t>(static_cast<uint32_t>(text[i]));
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

void EarlierFeatures::clear()
{
    m_ids.clear();
    m_next.clear();
    m_kept.clear();
    m_heads.clear();
    m_texts.clear();
    m_slots.clear();
    m_cursor = 0;
}

bool EarlierFeatures::sameText(size_t head, const wchar_t* text, size_t length) const
{
    const Head& h = m_heads[head];
    return h.length == length && m_texts.compare(h.offset, length, text, length) == 0;
}

size_t EarlierFeatures::findHead(const wchar_t* text, size_t length, uint64_t hash) const
{
    if (m_slots.empty())
        return None;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = static_cast<size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const size_t entry = m_slots[slot];
        if (entry == 0)
            return None;
        const Head& h = m_heads[entry - 1];
        if (h.hash == hash && sameText(entry - 1, text, length))
            return entry - 1;
    }
}

void EarlierFeatures::grow()
{
    m_slots.assign(m_slots.empty() ? 64 : m_slots.size() * 2, 0);
    const size_t mask = m_slots.size() - 1;
    for (size_t head = 0; head < m_heads.size(); ++head) {
        size_t slot = static_cast<size_t>(m_heads[head].hash) & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = head + 1;
    }
}

void EarlierFeatures::add(int64_t id, const wchar_t* text)
{
    const size_t feature = m_ids.size();
    m_ids.push_back(id);
    m_next.push_back(None);
    m_kept.push_back(false);
    if (!text)
        return;
    const size_t length = std::wcslen(text);
    const uint64_t hash = Hash(text, length);
    const size_t head = findHead(text, length, hash);
    if (head != None) {
        m_next[m_heads[head].last] = feature;
        m_heads[head].last = feature;
        return;
    }
    if (2 * (m_heads.size() + 1) > m_slots.size())
        grow();
    m_heads.push_back(Head{feature, m_texts.size(), length, hash, feature, false});
    m_texts.append(text, length);
    const size_t mask = m_slots.size() - 1;
    size_t slot = static_cast<size_t>(hash) & mask;
    while (m_slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = m_heads.size();
}

size_t EarlierFeatures::take(const wchar_t* text)
{
    if (!text)
        return None;
    const size_t length = std::wcslen(text);
    // A re-import mostly meets the features in the order they were added:
    // the text after the one taken last is tried before the table.
    const size_t head = m_cursor < m_heads.size() && sameText(m_cursor, text, length)
                            ? m_cursor
                            : findHead(text, length, Hash(text, length));
    if (head == None || m_heads[head].taken)
        return None;
    m_heads[head].taken = true;
    m_cursor = head + 1;
    return m_heads[head].feature;
}

std::vector<int64_t> EarlierFeatures::unkept() const
{
    std::vector<int64_t> ids;
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (!m_kept[i])
            ids.push_back(m_ids[i]);
    }
    return ids;
}

} // namespace api
} // namespace zyl
