#pragma once

#include <initializer_list>

#include "CameraParameters.h"
#include "pvnavoraui_export.h"

namespace Navora {

class CameraOperations;
class Helmring;
class Icon2D;
class Renderer;
class Tool;
class TrackMenu;

// What the wheel's region listeners share: binding a tool to the menu's
// services and the wheel's history, the rule for heads-up messages, the
// flip of y for the camera operations and the overlay drawing bracket.
class PVNAVORAUI_EXPORT RegionListenerSupport {
public:
    // The menu's camera operations and renderer, the wheel's history.
    static void Bind(Tool* tool, TrackMenu* menu, Helmring* wheel);
    // Messages show when the settings ask for them, and always on the two
    // basic wheels.
    static bool HudAllowed(Helmring* wheel);
    // The camera operations count rows from the top.
    static int FlipY(TrackMenu* menu, int y);
    static CameraOperations* CameraOf(TrackMenu* menu);
    static Renderer* RendererOf(TrackMenu* menu);
    // The host's camera as it is now.
    static CameraParameters QueryCamera(CameraOperations* ops);
    // Starts flat drawing over the whole view with the current camera.
    static bool BeginOverlay(TrackMenu* menu);
    // Draws a text label or a resource picture; false for other icons.
    static bool RenderIcon(Renderer* renderer, Icon2D* icon);

    // A listener's label and the string it shows.
    struct LabelSlot {
        Icon2D*& label;
        int stringId;
    };
    // Acquires each slot's label (load), or releases the ones held.
    static void LoadLabels(Renderer* renderer, std::initializer_list<LabelSlot> labels, bool load);
};

} // namespace Navora
