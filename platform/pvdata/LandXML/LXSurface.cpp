#include "LXSurface.h"

#include <algorithm>

namespace LX {

const wchar_t* Pnts::elementName() const
{
    return L"Pnts";
}

const std::wstring* Pnts::name(size_t i) const
{
    const auto it = std::lower_bound(m_names.begin(), m_names.end(), i,
                                     [](const std::pair<size_t, std::wstring>& n, size_t index) { return n.first < index; });
    return it != m_names.end() && it->first == i ? &it->second : nullptr;
}

void Pnts::append(const double coords[3], int count, int64_t id, const std::wstring* name)
{
    const size_t index = m_count.size();
    m_coords.insert(m_coords.end(), coords, coords + 3);
    m_count.push_back(static_cast<uint8_t>(count));
    if (m_sequentialIds && (id == NoId || (index > 0 && id != m_ids.front() + static_cast<int64_t>(index))))
        m_sequentialIds = false;
    m_ids.push_back(id);
    if (name)
        m_names.emplace_back(index, *name);
}

void Pnts::finish()
{
    m_byId.clear();
    if (m_sequentialIds)
        return;
    m_byId.reserve(m_ids.size());
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] != NoId)
            m_byId.push_back(i);
    }
    // Stable: among repeated ids the first in document order comes first.
    std::stable_sort(m_byId.begin(), m_byId.end(), [this](size_t a, size_t b) { return m_ids[a] < m_ids[b]; });
}

std::optional<size_t> Pnts::indexOfId(int64_t id) const
{
    if (m_ids.empty() || id == NoId)
        return std::nullopt;
    if (m_sequentialIds) {
        const int64_t offset = id - m_ids.front();
        if (offset < 0 || offset >= static_cast<int64_t>(m_ids.size()))
            return std::nullopt;
        return static_cast<size_t>(offset);
    }
    const auto it = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                                     [this](size_t index, int64_t value) { return m_ids[index] < value; });
    if (it == m_byId.end() || m_ids[*it] != id)
        return std::nullopt;
    return *it;
}

const wchar_t* Faces::elementName() const
{
    return L"Faces";
}

void Faces::append(const int64_t ids[3], bool invisible)
{
    m_ids.insert(m_ids.end(), ids, ids + 3);
    m_invisible.push_back(invisible ? 1 : 0);
}

const wchar_t* Definition::elementName() const
{
    return L"Definition";
}

Surface::Surface() = default;
Surface::~Surface() = default;

const wchar_t* Surface::elementName() const
{
    return L"Surface";
}

} // namespace LX
