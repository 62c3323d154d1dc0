#pragma once

#include "TerrainBase.h"

namespace zyl {

// A terrain surface record (type code 102): surface type and triangle count.
// Made without a class name it opens the class "TerrainSurfaces".
class PVDATA_EXPORT TerrainSurface : public TerrainBase {
public:
    explicit TerrainSurface(const std::shared_ptr<Database>& database, const std::wstring& className = ClassName())
        : TerrainBase(database, className)
    {
    }

    static const wchar_t* ClassName() { return L"TerrainSurfaces"; }
    static const wchar_t* _SurfaceType() { return L"SurfaceType"; }
    static const wchar_t* _NumberOfTriangles() { return L"NumberOfTriangles"; }

    std::wstring getSurfaceType() const { return getStringValue(_SurfaceType()); }
    bool isSurfaceTypeNull() const { return isNull(_SurfaceType()); }
    bool setSurfaceType(const std::wstring& value) { return setValue(_SurfaceType(), value); }
    int64_t getNumberOfTriangles() const { return getInt(_NumberOfTriangles()); }
    bool isNumberOfTrianglesNull() const { return isNull(_NumberOfTriangles()); }
    bool setNumberOfTriangles(int64_t value) { return setValue(_NumberOfTriangles(), value); }
};

} // namespace zyl
