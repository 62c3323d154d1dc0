/*
 * Stores surface points and triangles as flat records and finds points by id. Pnts::append watches
 * whether the ids run on without gaps; if they do, indexOfId computes the index, otherwise it
 * searches the table that finish builds. So finish has to follow the last append before ids are
 * looked up.
 */
#include "LXSurface.h"

#include <algorithm>

namespace LX {

const wchar_t* Pnts::elementName() const
{
    return L"Pnts";
}

const std::wstring* Pnts::name(size_t i) const
{
    // Binary search works because append adds names with rising indices. With names at 3 and 9,
    // asking for 5 lands on 9 and gives null.
    const auto it =
        std::lower_bound(m_names.begin(), m_names.end(), i,
                         [](const std::pair<size_t, std::wstring>& n, size_t index) { return n.first < index; });
    return it != m_names.end() && it->first == i ? &it->second : nullptr;
}

void Pnts::append(const double coords[3], int count, int64_t id, const std::wstring* name)
{
    const size_t index = m_points.size();
    // One missing or out-of-step id turns the shortcut off for good: 10, 11, 13 fails at index 2,
    // where 12 is due.
    if (m_sequentialIds &&
        (id == NoId || (index > 0 && static_cast<uint64_t>(id) != static_cast<uint64_t>(m_points.front().id) + index)))
        m_sequentialIds = false;
    m_points.push_back(Record{{coords[0], coords[1], coords[2]}, id, static_cast<uint8_t>(count)});
    if (name)
        m_names.emplace_back(index, *name);
}

void Pnts::finish()
{
    m_byId.clear();
    if (m_sequentialIds)
        return;
    m_byId.reserve(m_points.size());
    for (size_t i = 0; i < m_points.size(); ++i) {
        // Points without an id stay out, so the table can be shorter than the point list.
        if (m_points[i].id != NoId)
            m_byId.push_back(i);
    }
    // Stable: among repeated ids the first in document order comes first.
    std::stable_sort(m_byId.begin(), m_byId.end(),
                     [this](size_t a, size_t b) { return m_points[a].id < m_points[b].id; });
}

std::optional<size_t> Pnts::indexOfId(int64_t id) const
{
    if (m_points.empty() || id == NoId)
        return std::nullopt;
    if (m_sequentialIds) {
        // Subtraction in unsigned arithmetic: ids far apart do not overflow.
        const uint64_t offset = static_cast<uint64_t>(id) - static_cast<uint64_t>(m_points.front().id);
        // One bound check covers both sides: with first id 101, id 103 gives 2, while id 100 wraps
        // to a huge offset and is rejected.
        if (offset >= m_points.size())
            return std::nullopt;
        return static_cast<size_t>(offset);
    }
    // Ids 7, 5, 7 give the table 1, 0, 2, so looking up 7 finds index 0.
    const auto it = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                                     [this](size_t index, int64_t value) { return m_points[index].id < value; });
    if (it == m_byId.end() || m_points[*it].id != id)
        return std::nullopt;
    return *it;
}

const wchar_t* Faces::elementName() const
{
    return L"Faces";
}

void Faces::append(const int64_t ids[3], bool invisible)
{
    m_faces.push_back(Record{{ids[0], ids[1], ids[2]}, invisible});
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
