#pragma once

#include "pvcoreapi_export.h"

#include "Color4B.h"
#include "ColorUtil.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zyl {

// How a theme divides the property values into buckets.
enum class ThemingDistributionType {
    Individual = 0,
    Quantile = 1,
    Equal = 2,
    Logarithm = 3,
    StandardDeviation = 4,
    Jenks = 5
};

// The settings of one theme, as the theming user interface, the theme file
// reader and the script layer build themes and read them back.
struct PVCOREAPI_EXPORT ThemingConfig {
    std::wstring themeName;
    std::wstring className;
    std::wstring propertyName;
    // Stored and returned, never interpreted here.
    std::wstring subsetPath;
    std::wstring subsetName;
    // Every caller sets it; 0 is the "not set" value that validate refuses.
    uint32_t numBuckets = 0;
    std::wstring subsetVexaExpr;
    uint32_t priority = 0;
    uint16_t transparencyPercent = 0;
    ColorUtil::EColorPaletteType colorPaletteType = ColorUtil::HSV_CCW;
    std::vector<Color4B> colorPalette;
    ThemingDistributionType distType = ThemingDistributionType::Individual;
    bool enabled = false;

    // Names present, at least one bucket and one colour per bucket.
    bool validate() const;
};

} // namespace zyl
