/*
 * Gives the parcel records their names, and destroys the children of Parcels where Parcel is a
 * complete type.
 */
#include "LXParcel.h"

namespace LX {

Parcels::Parcels() = default;
Parcels::~Parcels() = default;

const wchar_t* Parcels::elementName() const
{
    return L"Parcels";
}

Parcel::Parcel() = default;
Parcel::~Parcel() = default;

const wchar_t* Parcel::elementName() const
{
    return L"Parcel";
}

} // namespace LX
