#pragma once

#include "IImage.h"
#include "pvvisualization_export.h"

namespace zyl {

// The wave normal map of the water effect ("waves2.dds"), drawn by the
// build: a sum of sine waves whose whole-number frequencies make the
// picture tile seamlessly, turned into tangent-space normals (x, y, z in
// red, green, blue as 0.5 + 0.5 n; alpha 255), with a box-filtered mip
// chain whose normals are renormalised.
class PVVISUALIZATION_EXPORT WaveNormalMap {
public:
    // size: a power of two of at least 4.
    static IImagePtr Generate(unsigned size);
};

} // namespace zyl
