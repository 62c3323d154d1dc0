/*
 * Implements the parts of a geometric property that need more than a plain assignment: the list of
 * exact geometry types and the optional spatial context.
 */
#include "VexaGeometricPropertyDefinition.h"

VexaGeometricPropertyDefinition* VexaGeometricPropertyDefinition::Create(wchar_t const* name,
                                                                         wchar_t const* description, bool system)
{
    return new VexaGeometricPropertyDefinition(name, description, system);
}

VexaGeometricPropertyDefinition::~VexaGeometricPropertyDefinition() = default;

// The pointer leads into the property's own vector, so the next SetSpecificGeometryTypes can
// invalidate it.
VexaGeometryType const* VexaGeometricPropertyDefinition::GetSpecificGeometryTypes(int& count) const
{
    count = static_cast<int>(m_specific.size());
    return m_specific.data();
}

void VexaGeometricPropertyDefinition::SetSpecificGeometryTypes(VexaGeometryType const* types, int count)
{
    // A null array or a count of zero or less makes both ends equal, which empties the list.
    m_specific.assign(types, types + (types && count > 0 ? count : 0));
}

void VexaGeometricPropertyDefinition::SetSpatialContextAssociation(wchar_t const* name)
{
    // Null and empty names both mean no context; the flag comes first because the next line reads
    // it.
    m_hasContext = name != nullptr && *name;
    m_context = m_hasContext ? name : L"";
}
