#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LXCoordGeom.h"

namespace LX {

class Parcel;

// A Parcels element: the parcels in it, in document order.
class PVDATA_EXPORT Parcels : public Object {
public:
    Parcels();
    ~Parcels() override;
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::vector<std::unique_ptr<Parcel>> parcels;
};

// A parcel of land: its boundary as coordinate geometry, or the parcels it is
// divided into (a nested Parcels child).
class PVDATA_EXPORT Parcel : public Object {
public:
    Parcel();
    ~Parcel() override;
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::wstring oID;
    std::wstring parcelType;
    std::wstring parcelNum;
    std::optional<double> area;
    // Null when the parcel has no such child.
    std::unique_ptr<Center> center;
    std::unique_ptr<CoordGeom> coordGeom;
    std::unique_ptr<Parcels> parcels;
};

} // namespace LX
