/*
 * Orders and shortens the hits of a pick and answers interface queries by name; Truncate cuts from
 * the back, so it keeps the nearest hits only after SortByDistance.
 */
#include "IIntersectionList.h"

#include <algorithm>

namespace Grafo::Devices {

void IIntersectionList::SortByDistance()
{
    std::stable_sort(m_hits.begin(), m_hits.end(),
                     [](const FacetIntersection& a, const FacetIntersection& b) { return a.distance < b.distance; });
}

void IIntersectionList::Truncate(int count)
{
    // A negative count, or one not below the size, changes nothing; 0 empties the list.
    if (count >= 0 && size_t(count) < m_hits.size())
        m_hits.resize(size_t(count));
}

const Objects::Name* IIntersectionList::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"IIntersectionList");
    return name;
}

Objects::AObject* IIntersectionList::GetInterface(const Objects::Name* name)
{
    return name == IIntersectionList::ClassName() ? this : AObject::GetInterface(name);
}

} // namespace Grafo::Devices
