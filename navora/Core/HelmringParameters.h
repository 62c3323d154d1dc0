#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

// The navigation wheel's settings. The host reads and writes the keyed
// fields under "Navora/Helmrings/" and calls Helmring::ApplyParameters after
// changing sizes, opacities or the speed factor.
class PVNAVORAUI_EXPORT HelmringParameters {
public:
    HelmringParameters() = default;
    HelmringParameters(const HelmringParameters&) = default;
    HelmringParameters& operator=(const HelmringParameters&) = default;
    virtual ~HelmringParameters();

    bool alwaysShowWelcome = false; // "Navora/Helmrings/alwaysShowWelcome"
    bool haveShownWelcome = false;  // "Navora/Helmrings/haveShownWelcome"
    bool familiarWith3D = true;     // the welcome balloon's first variant
    bool suppressWelcome = false;
    int miniWheelSize = 64;               // "Navora/Helmrings/miniWheelSize"
    int largeWheelSize = 128;             // "Navora/Helmrings/largeWheelSize"
    double largeWheelOpacityFactor = 1.0; // "Navora/Helmrings/largeWheelOpacityFactor"
    double miniWheelOpacityFactor = 1.0;  // "Navora/Helmrings/miniWheelOpacityFactor"
    bool showHUDMessages = true;          // "Navora/Helmrings/showHUDMessages"
    bool showToolTips = true;             // "Navora/Helmrings/showToolTips"
    bool showToolCursorText = true;       // "Navora/Helmrings/showToolCursorText"
    bool invertVerticalAxis = false;      // "Navora/Helmrings/invertVerticalAxis"
    double speedFactor = 1.0;             // "Navora/Helmrings/speedFactor"
    bool incrementalZoom = false;         // "Navora/Helmrings/incrementalZoom"
    bool preserveSceneUp = true;          // "Navora/Helmrings/preserveSceneUp"
    double walkRewindInterval = 5.0;      // seconds between the walk's rewind snapshots
    bool shiftLooksAt = true;
    bool shiftZoomsRectangle = true;
};

// The host's record for restoring defaults: the same defaults.
class PVNAVORAUI_EXPORT DefaultHelmringParameters : public HelmringParameters {};

} // namespace Navora
