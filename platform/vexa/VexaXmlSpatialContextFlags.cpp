/*
 * Builds the options object for serialising spatial contexts: Create forwards its arguments to the
 * protected constructor, which hands url, level and name adjustment to the base class and keeps
 * the two remaining options unchanged for the getters.
 */
#include "VexaXmlSpatialContextFlags.h"

VexaXmlSpatialContextFlags* VexaXmlSpatialContextFlags::Create(wchar_t const* url, ErrorLevel level, bool nameAdjust,
                                                               ConflictOption conflict, bool includeDefault)
{
    return new VexaXmlSpatialContextFlags(url, level, nameAdjust, conflict, includeDefault);
}

VexaXmlSpatialContextFlags::VexaXmlSpatialContextFlags(wchar_t const* url, ErrorLevel level, bool nameAdjust,
                                                       ConflictOption conflict, bool includeDefault)
    : VexaXmlFlags(url, level, nameAdjust)
    , m_conflict(conflict)
    , m_includeDefault(includeDefault)
{
}

VexaXmlSpatialContextFlags::~VexaXmlSpatialContextFlags() = default;
