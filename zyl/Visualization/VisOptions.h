#pragma once

#include "pvvisualization_export.h"

namespace zyl {

// The user's render settings, passed by value between the settings, the
// visual-effects panel and the graphics context.
struct PVVISUALIZATION_EXPORT VisOptions {
    enum ColorFilter : int { NoFilter = 0, Greyscale = 1, Sepia = 2 };

    // Multisampling of the window target; 1 sample is no anti-aliasing.
    struct AntiAliasingMode {
        int samples = 2;
        int quality = 0;
        AntiAliasingMode() = default;
        AntiAliasingMode(int s, int q) : samples(s), quality(q) {}
        bool operator==(const AntiAliasingMode& o) const { return samples == o.samples && quality == o.quality; }
    };

    double lodQuality = 1.0;
    ColorFilter colorFilter = NoFilter;
    float contrast = 0.f;     // -1 to 1
    float brightness = 0.f;   // -1 to 1
    float fieldOfView = 45.f; // degrees; the wide-angle choice is 140
    bool showBackFaces = false;
    bool wireframe = false;
    bool cameraLight = false; // the first scene light follows the camera
    int ssaoQuality = 0;      // 0 is off; the panel offers 3, 8 and 16
    AntiAliasingMode antiAliasing;
};

} // namespace zyl
