/*
 * Gives terrain records typed access to three named columns by handing fixed column names to the
 * accessors of CityObject, and adds no state of its own.
 */
#pragma once

#include "CityObject.h"

namespace zyl {

// A record of a terrain class (type codes 101 and 102): source file,
// coordinate system code, cell orientation.
class PVDATA_EXPORT TerrainBase : public CityObject {
public:
    // No default class name here, unlike in TerrainSurface and TerrainTexture, so a direct caller
    // has to name one.
    TerrainBase(const std::shared_ptr<Database>& database, const std::wstring& className)
        : CityObject(database, className)
    {
    }

    static const wchar_t* _Uri() { return L"Uri"; }
    static const wchar_t* _CSCode() { return L"CSCode"; }
    static const wchar_t* _CellOrientation() { return L"CellOrientation"; }

    std::wstring getUri() const { return getStringValue(_Uri()); }
    bool isUriNull() const { return isNull(_Uri()); }
    // Like the other setters, hands back the result of setValue unchanged, so a caller that
    // ignores it misses a refused write.
    bool setUri(const std::wstring& value) { return setValue(_Uri(), value); }
    std::wstring getCSCode() const { return getStringValue(_CSCode()); }
    bool isCSCodeNull() const { return isNull(_CSCode()); }
    bool setCSCode(const std::wstring& value) { return setValue(_CSCode(), value); }
    double getCellOrientation() const { return getDoubleValue(_CellOrientation()); }
    bool isCellOrientationNull() const { return isNull(_CellOrientation()); }
    bool setCellOrientation(double value) { return setValue(_CellOrientation(), value); }
};

} // namespace zyl
