#pragma once

#include "pvframework_export.h"

#include "BBox.h"
#include "Vec.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zyl {

class SRSCoordSys;

// The settings of a YBX 3D model export: the files to write, each with the
// layer ids it holds (an empty file name stands for a temporary file), the
// coordinate systems, the offset subtracted from the written coordinates,
// the region, and the dialog's choices.
struct PVFRAMEWORK_EXPORT YBXExportConfig {
    std::map<std::wstring, std::vector<uint64_t>> targets;
    std::shared_ptr<SRSCoordSys> targetCoordSys;
    std::shared_ptr<SRSCoordSys> sourceCoordSys;
    Vec<3, double> offset{0.0, 0.0, 0.0};
    BBox<2, double> extent{Vec<2, double>(std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::infinity()),
                           Vec<2, double>(-std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity())};
    bool singleFile = true;
    bool withoutMaterials = false;
};

} // namespace zyl
