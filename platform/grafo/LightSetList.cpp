/*
 * Appends light sets in the order of the Add calls and answers the list's class name.
 */
#include "LightSetList.h"

namespace Grafo::Devices {

// The new set has no indices yet. The returned reference holds only until the next Add, since
// growing the vector can move the sets.
LightSetList::LightSet& LightSetList::Add(int f0, int f1, int f2, int f3)
{
    LightSet s;
    s.fields[0] = f0;
    s.fields[1] = f1;
    s.fields[2] = f2;
    s.fields[3] = f3;
    m_sets.push_back(std::move(s));
    return m_sets.back();
}

const Objects::Name* LightSetList::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"LightSetList");
    return name;
}

Objects::AObject* LightSetList::GetInterface(const Objects::Name* name)
{
    return name == LightSetList::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
