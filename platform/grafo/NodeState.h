#pragma once

#include "AObject.h"
#include "Vectors.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class PointRegion;

// What a mesh's SelectTest learns about the pick at the node it belongs to:
// the node, the pick ray in world space (from the near plane, unit
// direction) and the region. mirrored is true when the view (with the
// world matrix) flips the winding of faces on screen, which swaps front
// and back faces.
struct GRAFO_EXPORT NodeState {
    Objects::AObject* node = nullptr; // a Graphics::ARenderNode
    vec3<float> origin;
    vec3<float> direction;
    const PointRegion* region = nullptr;
    bool mirrored = false;
};

} // namespace Grafo::Devices
