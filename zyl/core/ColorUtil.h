#pragma once

#include "pvcore_export.h"
#include "Color4B.h"
#include "IEnumerate.h"

namespace zyl {

// Colour ramps for themes and the blending of two colours, both over the
// hue/saturation/value form of a colour (hue in degrees, the rest in 0..1).
class PVCORE_EXPORT ColorUtil {
public:
    ColorUtil() = delete;

    // How a palette moves from its start to its end colour. The values are
    // stored with themes and exposed to scripts, so any int may arrive here
    // (checked where it is used): the type holds every int.
    enum EColorPaletteType : int {
        RGB = 0,        // red, green, blue and alpha interpolated
        HSV_CCW = 1,    // hue rising, wrapping from 360 to 0
        HSV_CW = 2,     // hue falling, wrapping from 0 to 360
        UserPalette = 3 // ramp as plain HSV interpolation
    };

    // Delivers count colours from start to end (both included when count > 1);
    // stops at the first false from the sink.
    static void CreateProgressionPalette(IEnumerate<Color4B>& sink, const Color4B& start, const Color4B& end,
                                         unsigned int count, EColorPaletteType type);

    // Mean of saturation, value and hue; alpha as two layers over each other.
    // The no-colour value (all bytes zero) yields the other colour unchanged.
    static Color4B HSVBlending(const Color4B& a, const Color4B& b);
};

} // namespace zyl
