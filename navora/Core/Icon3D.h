#pragma once

#include "Renderer.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A world picture of the widgets: a stock mesh placed, scaled and shaded in
// the scene (the pivot ball). Never draws itself. GUI thread only.
class PVNAVORAUI_EXPORT Icon3D {
public:
    // Visible, at the origin, scale 0, white opaque untextured filled material.
    Icon3D() = default;
    Icon3D(const Icon3D&) = default;
    Icon3D& operator=(const Icon3D&) = default;
    virtual ~Icon3D();

    bool visible = true;
    Vector3 position;
    double scale = 0.0;
    Renderer::MaterialParams material;
};

} // namespace Navora
