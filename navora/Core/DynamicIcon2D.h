#pragma once

#include "Icon2D.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A 2D icon on a texture that the renderer made at run time (labels,
// tooltips, messages, thumbnails, screenshots) and owns. An icon the renderer
// made goes back through Renderer::DestroyIcon, which also releases the
// texture; a further icon a widget places on the same handle is deleted
// plainly and leaves the texture alone.
class PVNAVORAUI_EXPORT DynamicIcon2D : public Icon2D {
public:
    explicit DynamicIcon2D(int handle = 0) : textureHandle(handle) {}
    ~DynamicIcon2D() override;

    int GetTextureHandle() const { return textureHandle; }

    int textureHandle = 0;
    // Show the texture upside down (screenshots on devices whose read-back
    // rows run bottom first).
    bool flipped = false;
};

} // namespace Navora
