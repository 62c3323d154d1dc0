#pragma once

#include "CityFeature.h"

namespace zyl {

// A markup record (type code 104): a note placed in the model that belongs
// to the features of the same external id. The asset type, where a model
// stores one, names the class of the features it annotates; a model
// without that column reads it as null (a markup of its own).
// Made without a class name it opens the class "Markups".
//
// Like every record accessor, values are bound to the data access layer's
// filters and commands as values, never written into a query text.
class PVDATA_EXPORT Markup : public CityFeature {
public:
    explicit Markup(const std::shared_ptr<Database>& database, const std::wstring& className = ClassName())
        : CityFeature(database, className)
    {
    }

    static const wchar_t* ClassName() { return L"Markups"; }
    static const wchar_t* _AssetType() { return L"AssetType"; }

    std::wstring getAssetType() const { return getStringValue(_AssetType()); }
    bool isAssetTypeNull() const { return isNull(_AssetType()); }
};

} // namespace zyl
