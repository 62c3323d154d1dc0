#pragma once

#include "Renderer.h"
#include "pvnavoraui_export.h"

namespace Navora {

// The texture name table (TextureNameTable.h): TextureID i is the resource
// image named by entry i, stored as ":/navora/textures/<name>.png". Every id
// from 0 to kCount - 1 has a name.
class PVNAVORAUI_EXPORT TextureNames {
public:
    static constexpr int kCount = 192;

    // Null for an id out of range or without a name.
    static const char* Name(TextureID id);
    // kTextureNone for an unknown name.
    static TextureID Find(const char* name);
};

} // namespace Navora
