#include "VexaIDataStorePropertyDictionary.h"

#include "VexaException.h"

#include <cwctype>

namespace {
bool SameName(std::wstring const& a, wchar_t const* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return i == a.size() && !b[i];
}
}  // namespace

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
        if (SameName(item.first, name)) {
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
        if (SameName(item.first, name))
            return item.second.c_str();
    return nullptr;
}
