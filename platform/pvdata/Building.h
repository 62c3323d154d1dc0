#pragma once

#include "CityFeature.h"

namespace zyl {

// A building record (type code 208): roof height, whether it is absolute, roof
// material and roof slope (degrees from the horizontal).
// Made without a class name it opens the class "Buildings".
class PVDATA_EXPORT Building : public CityFeature {
public:
    explicit Building(const std::shared_ptr<Database>& database, const std::wstring& className = ClassName())
        : CityFeature(database, className)
    {
    }

    static const wchar_t* ClassName() { return L"Buildings"; }
    static const wchar_t* _RoofHeight() { return L"RoofHeight"; }
    static const wchar_t* _RoofHeightAbsolute() { return L"RoofHeightAbsolute"; }
    static const wchar_t* _RoofMaterial() { return L"RoofMaterial"; }
    static const wchar_t* _RoofSlope() { return L"RoofSlope"; }

    double getRoofHeight() const { return getDoubleValue(_RoofHeight()); }
    bool isRoofHeightNull() const { return isNull(_RoofHeight()); }
    bool setRoofHeight(double value) { return setValue(_RoofHeight(), value); }
    bool getRoofHeightAbsolute() const { return getBooleanValue(_RoofHeightAbsolute()); }
    bool isRoofHeightAbsoluteNull() const { return isNull(_RoofHeightAbsolute()); }
    bool setRoofHeightAbsolute(bool value) { return setValue(_RoofHeightAbsolute(), value); }
    std::wstring getRoofMaterial() const { return getStringValue(_RoofMaterial()); }
    bool isRoofMaterialNull() const { return isNull(_RoofMaterial()); }
    bool setRoofMaterial(const std::wstring& value) { return setValue(_RoofMaterial(), value); }
    double getRoofSlope() const { return getDoubleValue(_RoofSlope()); }
    bool isRoofSlopeNull() const { return isNull(_RoofSlope()); }
    bool setRoofSlope(double value) { return setValue(_RoofSlope(), value); }
};

} // namespace zyl
