#pragma once

#include "pvframework_export.h"

#include "BBox.h"
#include "Vec.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zyl {

class SRSCoordSys;

// The settings of a YBX 3D model export, filled by the export's caller and
// the export dialog:
// - targetFiles: each target file with the ids of the layers written into
//   it, ordered by path (an empty path stands for a temporary file);
// - targetCS: the coordinate system of the exported data (projected);
// - userCS: the model's user system when the record was made (neither the
//   dialog nor the export reads it);
// - offset: subtracted from the written coordinates, in target coordinates;
// - extent: the region, in the model database's coordinates (empty: minimum
//   +infinity, maximum -infinity);
// - singleFile: the user chose one file for all layers;
// - excludeMaterials: materials and textures are left out.
struct PVFRAMEWORK_EXPORT YBXExportConfig {
    YBXExportConfig();
    YBXExportConfig(const YBXExportConfig& other);
    YBXExportConfig& operator=(const YBXExportConfig& other);
    ~YBXExportConfig();

    std::map<std::wstring, std::vector<uint64_t>> targetFiles;
    std::shared_ptr<SRSCoordSys> targetCS;
    std::shared_ptr<SRSCoordSys> userCS;
    Vec<3, double> offset;
    BBox<2, double> extent;
    bool singleFile;
    bool excludeMaterials;
};

} // namespace zyl
