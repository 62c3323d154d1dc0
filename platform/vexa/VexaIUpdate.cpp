/*
 * Holds the values and the compare-and-write settings that a provider's Execute works from; the
 * value collection lives as long as the command.
 */
#include "VexaIUpdate.h"

#include "VexaPropertyValueCollection.h"

VexaIUpdate::VexaIUpdate() : m_values(VexaPropertyValueCollection::Create()) {}

VexaIUpdate::~VexaIUpdate()
{
    m_values->Release();
}

VexaPropertyValueCollection* VexaIUpdate::GetPropertyValues()
{
    m_values->AddRef();
    return m_values;
}

void VexaIUpdate::SetCompareAndWrite(int64_t id, std::vector<std::wstring> notCompared)
{
    m_compare = true;
    m_compareId = id;
    m_notCompared = std::move(notCompared);
    m_changed = true;
}

void VexaIUpdate::EndCompareAndWrite()
{
    // Leaves m_changed alone, so Changed can still be asked afterwards.
    m_compare = false;
    m_notCompared.clear();
}
