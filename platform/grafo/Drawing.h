#pragma once

#include "grafo_export.h"

namespace Grafo::Devices {

class ADrawContext;
class EffectInstance;

// Drawing helpers of the device (Sys::Drawing).
class GRAFO_EXPORT Drawing {
public:
    // Draws a quad that fills the viewport with the program in use: position
    // (location 0) in Direct3D clip space at the given depth, texture
    // coordinate set 0 (location 3) (0, 0) at the top-left to (1, 1) at the
    // bottom-right, as Direct3D addresses textures. Takes the ContextLock.
    static void ScreenQuad(ADrawContext* context, float depth = 0.0f);
    // The same quad drawn through an effect instance (every pass of its
    // effect). The two flags of the graphics system's call are not used.
    static void ScreenQuad(ADrawContext* context, bool flag, EffectInstance* instance, float depth, bool flag2);
};

} // namespace Grafo::Devices
