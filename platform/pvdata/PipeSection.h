#pragma once

#include "CityFeature.h"

namespace zyl {

// What a pipe and a pipe connector share: the cross-section's width
// ("SizeX") and height or length ("SizeY") in the record's columns.
// Like every record, used by one thread at a time.
class PVDATA_EXPORT PipeSection : public CityFeature {
public:
    PipeSection(const std::shared_ptr<Database>& database, const std::wstring& className)
        : CityFeature(database, className)
    {
    }

    static const wchar_t* _SizeX() { return L"SizeX"; }
    static const wchar_t* _SizeY() { return L"SizeY"; }

    double getSizeX() const { return getDoubleValue(_SizeX()); }
    bool isSizeXNull() const { return isNull(_SizeX()); }
    bool setSizeX(double value) { return setValue(_SizeX(), value); }
    double getSizeY() const { return getDoubleValue(_SizeY()); }
    bool isSizeYNull() const { return isNull(_SizeY()); }
    bool setSizeY(double value) { return setValue(_SizeY(), value); }
};

} // namespace zyl
