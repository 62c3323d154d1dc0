#pragma once

#include "VexaIDisposable.h"

#include <string>
#include <utility>
#include <vector>

// Named texts that describe a data store to create ("File",
// "UseVexaMetadata", ...). Names compare without regard to case.
class VEXA_EXPORT VexaIDataStorePropertyDictionary : public VexaIDisposable {
public:
    static VexaIDataStorePropertyDictionary* Create();

    void SetProperty(wchar_t const* name, wchar_t const* value);
    // Null when the property is not set.
    wchar_t const* GetProperty(wchar_t const* name) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    wchar_t const* GetName(int index) const { return m_items.at(index).first.c_str(); }

protected:
    VexaIDataStorePropertyDictionary() = default;
    ~VexaIDataStorePropertyDictionary() override;

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_items;
};
