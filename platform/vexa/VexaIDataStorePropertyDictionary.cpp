#include "VexaIDataStorePropertyDictionary.h"

#include "VexaException.h"
#include "VexaText.h"

VexaIDataStorePropertyDictionary* VexaIDataStorePropertyDictionary::Create()
{
    return new VexaIDataStorePropertyDictionary();
}

VexaIDataStorePropertyDictionary::~VexaIDataStorePropertyDictionary() = default;

void VexaIDataStorePropertyDictionary::SetProperty(wchar_t const* name, wchar_t const* value)
{
    if (!name || !*name)
        throw VexaException::Create(L"A data store property needs a name.");
    for (auto& item : m_items)
        if (vexatext::SameName(item.first, name)) {
            item.second = value ? value : L"";
            return;
        }
    m_items.emplace_back(name, value ? value : L"");
}

wchar_t const* VexaIDataStorePropertyDictionary::GetProperty(wchar_t const* name) const
{
    if (!name)
        return nullptr;
    for (auto const& item : m_items)
        if (vexatext::SameName(item.first, name))
            return item.second.c_str();
    return nullptr;
}
