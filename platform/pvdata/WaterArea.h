#pragma once

#include "CityFeature.h"

namespace zyl {

// A water area record (type code 201): the level of its surface and the
// widths of the buffer and the bank round it, in metres.
// Made without a class name it opens the class "WaterCovers".
class PVDATA_EXPORT WaterArea : public CityFeature {
public:
    explicit WaterArea(const std::shared_ptr<Database>& database, const std::wstring& className = ClassName())
        : CityFeature(database, className)
    {
    }

    static const wchar_t* ClassName() { return L"WaterCovers"; }
    static const wchar_t* _WaterLevel() { return L"WaterLevel"; }
    static const wchar_t* _BufferWidth() { return L"BufferWidth"; }
    static const wchar_t* _BankWidth() { return L"BankWidth"; }

    double getWaterLevel() const { return getDoubleValue(_WaterLevel()); }
    bool isWaterLevelNull() const { return isNull(_WaterLevel()); }
    bool setWaterLevel(double value) { return setValue(_WaterLevel(), value); }
    double getBufferWidth() const { return getDoubleValue(_BufferWidth()); }
    bool isBufferWidthNull() const { return isNull(_BufferWidth()); }
    bool setBufferWidth(double value) { return setValue(_BufferWidth(), value); }
    double getBankWidth() const { return getDoubleValue(_BankWidth()); }
    bool isBankWidthNull() const { return isNull(_BankWidth()); }
    bool setBankWidth(double value) { return setValue(_BankWidth(), value); }
};

} // namespace zyl
