#pragma once

#include "DatabaseObject.h"

#include "VexaTypes.h"

namespace zyl {

// A city layer record: a named group of feature classes ("ClassNames",
// ";"-separated class names), the coordinate system and origin it was
// generated in, and the time of its generation.
class PVDATA_EXPORT Layer : public DatabaseObject {
public:
    explicit Layer(const std::shared_ptr<Database>& database);

    static const wchar_t* ClassName() { return L"Layers"; }
    static const wchar_t* _ClassNames() { return L"ClassNames"; }
    static const wchar_t* _NamePrefix() { return L"NamePrefix"; }
    static const wchar_t* _SrsWkt() { return L"SrsWkt"; }
    static const wchar_t* _GenerateDateTime() { return L"GenerateDateTime"; }
    static const wchar_t* _Tile() { return L"Tile"; }

    std::wstring getClassNames() const { return getStringValue(_ClassNames()); }
    bool setClassNames(const std::wstring& names) { return setValue(_ClassNames(), names); }
    // The class ids of the layer's class names that the model holds, in
    // the order of the names.
    std::vector<int> getClassIDs() const;
    std::wstring getNamePrefix() const { return getStringValue(_NamePrefix()); }
    bool setNamePrefix(const std::wstring& prefix) { return setValue(_NamePrefix(), prefix); }
    std::wstring getSrsWkt() const { return getStringValue(_SrsWkt()); }
    bool setSrsWkt(const std::wstring& wkt) { return setValue(_SrsWkt(), wkt); }
    void getOrigin(double& x, double& y, double& z) const;
    bool setOrigin(double x, double y, double z);
    std::wstring getTile() const { return getStringValue(_Tile()); }

    // The id of the first layer (by id) that holds a markup class (type
    // 104); -1 when no layer does.
    static int64_t GetMarkupLayerID(const std::shared_ptr<Database>& db);

    static VexaFilter* CreateFilterByClassNames(const wchar_t* names, VexaComparisonOperations op);
    // Layers whose name prefix is prefix (LIKE with the wildcards of prefix
    // escaped).
    static VexaFilter* CreateFilterByNamePrefix(const wchar_t* prefix);
};

} // namespace zyl
