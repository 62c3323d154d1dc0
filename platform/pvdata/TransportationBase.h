#pragma once

#include "CityFeature.h"

namespace zyl {

// A record of a line-following class (roads, type code 205, and rails, 206):
// the elevation offsets at its start and end.
// Made without a class name it opens the class "Transportation".
class PVDATA_EXPORT TransportationBase : public CityFeature {
public:
    explicit TransportationBase(const std::shared_ptr<Database>& database, const std::wstring& className = ClassName())
        : CityFeature(database, className)
    {
    }

    static const wchar_t* ClassName() { return L"Transportation"; }
    static const wchar_t* _ElevationOffsetFrom() { return L"ElevationOffsetFrom"; }
    static const wchar_t* _ElevationOffsetTo() { return L"ElevationOffsetTo"; }

    double getElevationOffsetFrom() const { return getDoubleValue(_ElevationOffsetFrom()); }
    bool isElevationOffsetFromNull() const { return isNull(_ElevationOffsetFrom()); }
    bool setElevationOffsetFrom(double value) { return setValue(_ElevationOffsetFrom(), value); }
    double getElevationOffsetTo() const { return getDoubleValue(_ElevationOffsetTo()); }
    bool isElevationOffsetToNull() const { return isNull(_ElevationOffsetTo()); }
    bool setElevationOffsetTo(double value) { return setValue(_ElevationOffsetTo(), value); }
};

} // namespace zyl
