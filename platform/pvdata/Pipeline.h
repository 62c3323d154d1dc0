#pragma once

#include "PipeSection.h"

namespace zyl {

// A pipe record (type code 209): pipe type, cross-section size and the
// elevation offsets at its ends.
// Made without a class name it opens the class "Pipelines".
class PVDATA_EXPORT Pipeline : public PipeSection {
public:
    explicit Pipeline(const std::shared_ptr<Database>& database, const std::wstring& className = ClassName())
        : PipeSection(database, className)
    {
    }

    static const wchar_t* ClassName() { return L"Pipelines"; }
    static const wchar_t* _PipeType() { return L"PipeType"; }
    static const wchar_t* _ElevationOffsetFrom() { return L"ElevationOffsetFrom"; }
    static const wchar_t* _ElevationOffsetTo() { return L"ElevationOffsetTo"; }

    std::wstring getPipeType() const { return getStringValue(_PipeType()); }
    bool isPipeTypeNull() const { return isNull(_PipeType()); }
    bool setPipeType(const std::wstring& value) { return setValue(_PipeType(), value); }
    double getElevationOffsetFrom() const { return getDoubleValue(_ElevationOffsetFrom()); }
    bool isElevationOffsetFromNull() const { return isNull(_ElevationOffsetFrom()); }
    bool setElevationOffsetFrom(double value) { return setValue(_ElevationOffsetFrom(), value); }
    double getElevationOffsetTo() const { return getDoubleValue(_ElevationOffsetTo()); }
    bool isElevationOffsetToNull() const { return isNull(_ElevationOffsetTo()); }
    bool setElevationOffsetTo(double value) { return setValue(_ElevationOffsetTo(), value); }
};

} // namespace zyl
