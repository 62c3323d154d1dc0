#pragma once

#include "TerrainBase.h"

namespace zyl {

// A textured terrain surface record (type code 101).
// Made without a class name it opens the class "TerrainTextures".
class PVDATA_EXPORT TerrainTexture : public TerrainBase {
public:
    explicit TerrainTexture(const std::shared_ptr<Database>& database, const std::wstring& className = ClassName())
        : TerrainBase(database, className)
    {
    }

    static const wchar_t* ClassName() { return L"TerrainTextures"; }
};

} // namespace zyl
