/*
 * Keeps parameters in a vector whose positions are their indices, and finds names by a linear scan
 * that compares interned pointers, not text.
 */
#include "AParameterSet.h"

namespace Grafo::Devices {

int AParameterSet::Add(const Objects::AutoPtr<AParameter>& parameter)
{
    if (!parameter || IndexOf(parameter->Name()) >= 0)
        return -1;
    m_parameters.push_back(parameter);
    return int(m_parameters.size()) - 1;
}

AParameter* AParameterSet::Parameter(int index) const
{
    // Accepts the -1 of IndexOf too, which is how Find gives null for an unknown name.
    return index >= 0 && index < int(m_parameters.size()) ? m_parameters[size_t(index)].get() : nullptr;
}

int AParameterSet::IndexOf(const Objects::Name* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i]->Name() == name)
            return int(i);
    return -1;
}

bool AParameterSet::Remove(const Objects::Name* name)
{
    const int i = IndexOf(name);
    if (i < 0)
        return false;
    // Later parameters move down by one: with index 1 of three removed, the old index 2 becomes 1.
    // Tables kept by index, such as an effect's texture units, no longer match.
    m_parameters.erase(m_parameters.begin() + i);
    return true;
}

const Objects::Name* AParameterSet::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"AParameterSet");
    return name;
}

Objects::AObject* AParameterSet::GetInterface(const Objects::Name* name)
{
    return name == AParameterSet::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
