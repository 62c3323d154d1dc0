/*
 * Owns at most one filter, which either setter can replace or clear and the destructor drops.
 */
#include "VexaIFeatureCommand.h"

#include "VexaFilter.h"
#include "VexaRef.h"

VexaIFeatureCommand::~VexaIFeatureCommand()
{
    vexaref::Drop(m_filter);
}

VexaFilter* VexaIFeatureCommand::GetFilter()
{
    return vexaref::Share(m_filter);
}

void VexaIFeatureCommand::SetFilter(VexaFilter* filter)
{
    if (filter)
        vexaref::Assign(m_filter, filter, nullptr);
    else
        vexaref::Drop(m_filter);
}

void VexaIFeatureCommand::SetFilter(wchar_t const* text)
{
    if (!text || !*text) {
        vexaref::Drop(m_filter);
        return;
    }
    // Parsing comes before the drop, so if Parse throws, the old filter stays in place.
    VexaFilter* parsed = VexaFilter::Parse(text);
    vexaref::Drop(m_filter);
    // Takes over the reference from Parse, so there is no AddRef.
    m_filter = parsed;
}
