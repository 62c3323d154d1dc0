#pragma once

#include <string>

#include "pvsmartcity_export.h"

namespace SmartCity {

// What the generator knows of transportation styles.
class PVSMARTCITY_EXPORT TransportationGenerator {
public:
    // The width in metres of a road drawn with the street style named by the
    // encoded style text ("<catalogue id>:<style id>", optionally followed by
    // ";" and more) in the catalogue manager's collection: the style's lanes
    // times its lane width, or, when either lane count given is 0 or more,
    // the sum of the given counts times the lane width. 0 when the text names
    // no street style the manager holds.
    static double GetWidthForStreetStyle(const std::wstring& encodedStyle, int lanesForward, int lanesBackward);

private:
    TransportationGenerator() = delete;
};

} // namespace SmartCity
