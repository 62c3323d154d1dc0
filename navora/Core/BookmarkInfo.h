#pragma once

#include <string>

namespace Navora {

// A camera bookmark: a camera position in model coordinates with the view
// from it and the timing of the key frame made from it. Angles in degrees
// (a positive tilt looks down, a positive rotation turns clockwise seen from
// above), times in seconds, speeds in metres per second.
struct BookmarkInfo {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::wstring name;
    double tilt = 0.0;
    double rotation = 0.0;
    // True: speedOrDuration is the duration of the key frame; false: its
    // speed.
    bool hasDuration = true;
    double speedOrDuration = 0.0;
    double pause = 0.0;
};

} // namespace Navora
