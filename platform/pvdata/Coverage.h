#pragma once

#include "CityFeature.h"

namespace zyl {

// A coverage record (type code 202): its category.
// Made without a class name it opens the class "Coverages".
class PVDATA_EXPORT Coverage : public CityFeature {
public:
    explicit Coverage(const std::shared_ptr<Database>& database, const std::wstring& className = ClassName())
        : CityFeature(database, className)
    {
    }

    static const wchar_t* ClassName() { return L"Coverages"; }
    static const wchar_t* _Category() { return L"Category"; }

    std::wstring getCategory() const { return getStringValue(_Category()); }
    bool isCategoryNull() const { return isNull(_Category()); }
    bool setCategory(const std::wstring& value) { return setValue(_Category(), value); }
};

} // namespace zyl
