/*
 * Gives each coordinate geometry record its element name. The names are string literals, so the
 * pointers stay valid after the record is gone.
 */
#include "LXCoordGeom.h"

namespace LX {

const wchar_t* Line::elementName() const
{
    return L"Line";
}

const wchar_t* Curve::elementName() const
{
    return L"Curve";
}

const wchar_t* Spiral::elementName() const
{
    return L"Spiral";
}

const wchar_t* IrregularLine::elementName() const
{
    return L"IrregularLine";
}

const wchar_t* Chain::elementName() const
{
    return L"Chain";
}

CoordGeom::CoordGeom() = default;
CoordGeom::~CoordGeom() = default;

const wchar_t* CoordGeom::elementName() const
{
    return L"CoordGeom";
}

} // namespace LX
