/*
 * Stores one direction per property name in a map, apart from the single direction of the base
 * class.
 */
#include "VexaIExtendedSelect.h"

VexaIExtendedSelect::~VexaIExtendedSelect() = default;

void VexaIExtendedSelect::SetOrderingOption(wchar_t const* propertyName, VexaOrderingOption option)
{
    // A null name is ignored, and a repeated name overwrites its earlier direction.
    if (propertyName)
        m_options[propertyName] = option;
}

VexaOrderingOption VexaIExtendedSelect::GetOrderingOption(wchar_t const* propertyName) const
{
    auto it = propertyName ? m_options.find(propertyName) : m_options.end();
    // Null and unset names both read as ascending; HasOrderingOption tells unset from set to
    // ascending.
    return it == m_options.end() ? VexaOrderingOption_Ascending : it->second;
}
