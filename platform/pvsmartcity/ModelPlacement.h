#pragma once

#include <string>

#include "Mat.h"
#include "Vec.h"

namespace zyl {
class DatabaseObject;
} // namespace zyl

namespace SmartCity {

class FeatureStyles;

namespace APIStyles {
class InstancedModelStyle;
} // namespace APIStyles

// How a feature's placed model stands (internal to the generators).
class ModelPlacement {
public:
    // The model an instanced-model style places and the scale that gives it
    // the style's height: a built-in model (one unit tall) scaled to it, or
    // a plain ".sff" name the tile readers find (FeatureStyles::hasFile),
    // which comes in its own size. False when the style's file cannot be
    // used (the feature is then drawn as without the style).
    static bool FromStyle(const APIStyles::InstancedModelStyle& style, const FeatureStyles& styles, std::wstring& model,
                          double& scale);

    // The placement, row-major with the translation in elements 12 to 14:
    // scaled by scale times the record's own model scale (ModelScaleX, Y
    // and Z; 0 or none: 1), turned about the vertical by turn (radians)
    // plus the record's ModelRotateZ (degrees, counter-clockwise seen from
    // above), then moved to at.
    static zyl::Mat<4, double> Matrix(const zyl::DatabaseObject& record, double scale, double turn,
                                      const zyl::Vec<3, double>& at);

    // A column's value when the record has it and it holds a finite
    // number, else the fallback.
    static double ValueOr(const zyl::DatabaseObject& record, const wchar_t* column, double fallback);

private:
    ModelPlacement() = delete;
};

} // namespace SmartCity
