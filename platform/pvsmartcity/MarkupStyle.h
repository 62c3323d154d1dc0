#pragma once

#include <cstdint>
#include <string>

namespace SmartCity {

// The style of a sketch (markup): the class it makes features in, how its
// outline and area are drawn, its colour and how high above the ground it
// lies. A plain value, copied member-wise; the drawing tools' settings
// begin with one.
struct MarkupStyle {
    // The feature class (table) the sketch makes features in, and its class
    // type code (0: unknown).
    std::wstring className;
    int32_t classType = 0;
    // Stroke of the outline and fill of the area: file names of images,
    // relative to the resource search folders. An empty fill file draws the
    // area in the colour alone.
    std::wstring strokeFile;
    std::wstring fillFile;
    // Scales of the styling: x widens the outline, y stretches the stroke
    // image along it, the fill scale is the side in metres of one repeat
    // of the fill image.
    double scaleX = 1.0;
    double scaleY = 1.0;
    double fillScale = 1.0;
    // How much the sketch is smoothed; 0 is not at all.
    double smoothParam = 0.0;
    // 0xAARRGGBB.
    uint32_t argb = 0;
    // Metres above the ground at which the sketch is draped.
    double heightOffset = 0.5;
    bool flag = true;
};

} // namespace SmartCity
