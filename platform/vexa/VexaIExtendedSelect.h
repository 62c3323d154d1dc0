/*
 * Adds a map of directions by property name to the plain select. The map is separate from the
 * ordering list, so setting an option does not add the property to that list.
 */
#pragma once

#include "VexaISelect.h"

#include <map>
#include <string>

// Command 53: a select whose ordering properties each have their own
// direction (ascending unless set).
class VEXA_EXPORT VexaIExtendedSelect : public VexaISelect {
public:
    void SetOrderingOption(wchar_t const* propertyName, VexaOrderingOption option);
    VexaOrderingOption GetOrderingOption(wchar_t const* propertyName) const;
    bool HasOrderingOption(wchar_t const* propertyName) const
    {
        return propertyName && m_options.count(propertyName) > 0;
    }
    // Clears the directions only; the ordering list keeps its entries.
    void ClearOrderingOptions() { m_options.clear(); }
    using VexaISelect::GetOrderingOption;
    using VexaISelect::SetOrderingOption;

protected:
    VexaIExtendedSelect() = default;
    ~VexaIExtendedSelect() override;

private:
    // Keys compare exactly, case included: "Name" and "NAME" are two entries.
    std::map<std::wstring, VexaOrderingOption> m_options;
};
