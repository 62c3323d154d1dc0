#pragma once

#include "Box2.h"
#include "CameraParameters.h"

namespace Navora {

class DynamicIcon2D;

// One remembered camera of the rewind history with its place on the
// browsing timeline.
struct RewindEntry {
    CameraParameters camera;
    // Owned by the history; made by the renderer and handed back to it.
    DynamicIcon2D* thumbnail = nullptr;
    Box2 box;            // place on the timeline, view pixels
    double weight = 0.0; // share of the camera shown while browsing
    // Whether the scene lay outside this camera's view when it was added;
    // such an entry is dropped again when the next move is committed.
    bool sceneOutside = false;
};

} // namespace Navora
