/*
 * Works out which model a style stands for and the matrix that puts it at a feature's place.
 * FromStyle yields the model's name and a base scale; Matrix takes a scale and combines it with
 * the scale and rotation columns of the record. Those columns are read through ValueOr, so a
 * missing, null or non-finite value falls back to a neutral one.
 */
#include "ModelPlacement.h"

#include <cmath>

#include "APIStyles.h"
#include "AssetName.h"
#include "BuiltInStyles.h"
#include "CityFeature.h"
#include "DatabaseObject.h"
#include "FeatureStyles.h"

namespace SmartCity {

double ModelPlacement::ValueOr(const zyl::DatabaseObject& record, const wchar_t* column, double fallback)
{
    if (!record.hasColumn(column) || record.isNull(column))
        return fallback;
    const double value = record.getDoubleValue(column);
    return std::isfinite(value) ? value : fallback;
}

bool ModelPlacement::FromStyle(const APIStyles::InstancedModelStyle& style, const FeatureStyles& styles,
                               std::wstring& model, double& scale)
{
    // Built-in models come first because they need no file; for them the style's height serves as
    // the scale.
    if (zyl::BuiltInStyles::IsModel(style.modelFile)) {
        model = style.modelFile;
        scale = std::isfinite(style.height) && style.height > 0.0 ? style.height : 1.0;
        return true;
    }
    // On false, model and scale keep the caller's values.
    if (!AssetName::IsModelFile(style.modelFile) || !styles.hasFile(style.modelFile))
        return false;
    model = style.modelFile;
    scale = 1.0;
    return true;
}

zyl::Mat<4, double> ModelPlacement::Matrix(const zyl::DatabaseObject& record, double scale, double turn,
                                           const zyl::Vec<3, double>& at)
{
    auto factor = [&](const wchar_t* column) {
        const double f = ValueOr(record, column, 1.0);
        // A zero factor would flatten the model; a negative one passes and mirrors it.
        return f != 0 ? f : 1.0;
    };
    const double sx = scale * factor(zyl::CityFeature::_ModelScaleX());
    const double sy = scale * factor(zyl::CityFeature::_ModelScaleY());
    const double sz = scale * factor(zyl::CityFeature::_ModelScaleZ());
    double angle = ValueOr(record, zyl::CityFeature::_ModelRotateZ(), 0.0) * (3.141592653589793 / 180.0);
    // The column is in degrees, turn already in radians.
    if (turn != 0.0)
        angle += turn;
    const double c = std::cos(angle), s = std::sin(angle);
    zyl::Mat<4, double> placement(1.0);
    // Scales first, then rotates about z: with sx 2 and 90 degrees the model's x axis becomes (0,
    // 2, 0).
    placement[0][0] = sx * c;
    placement[0][1] = sx * s;
    placement[1][0] = -sy * s;
    placement[1][1] = sy * c;
    placement[2][2] = sz;
    placement[3][3] = 1.0;
    placement[3][0] = at.x;
    placement[3][1] = at.y;
    placement[3][2] = at.z;
    return placement;
}

} // namespace SmartCity
