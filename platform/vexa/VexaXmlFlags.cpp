/*
 * Stores the serialiser options; a null url selects the default namespace, since a std::wstring
 * cannot be built from null.
 */
#include "VexaXmlFlags.h"

VexaXmlFlags* VexaXmlFlags::Create(wchar_t const* url, ErrorLevel level, bool nameAdjust)
{
    return new VexaXmlFlags(url, level, nameAdjust);
}

VexaXmlFlags::VexaXmlFlags(wchar_t const* url, ErrorLevel level, bool nameAdjust)
    : m_url(url ? url : FeatureSchemaNamespace())
    , m_level(level)
    , m_nameAdjust(nameAdjust)
{
}

VexaXmlFlags::~VexaXmlFlags() = default;
