/*
 * Gives the document root and its named points their fixed element names.
 */
#include "LXLandXML.h"

namespace LX {

const wchar_t* CgPoint::elementName() const
{
    return L"CgPoint";
}

LandXML::LandXML() = default;
LandXML::~LandXML() = default;

const wchar_t* LandXML::elementName() const
{
    return L"LandXML";
}

} // namespace LX
