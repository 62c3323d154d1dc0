#pragma once

#include "Icon2D.h"
#include "Renderer.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A 2D icon showing one of the library's resource images. With kTextureNone
// it draws nothing; widgets use such icons as plain boxes.
class PVNAVORAUI_EXPORT ResourceIcon2D : public Icon2D {
public:
    explicit ResourceIcon2D(TextureID id = kTextureNone) : textureId(id) {}
    ~ResourceIcon2D() override;

    TextureID GetTextureId() const { return textureId; }

    TextureID textureId = kTextureNone;
};

} // namespace Navora
