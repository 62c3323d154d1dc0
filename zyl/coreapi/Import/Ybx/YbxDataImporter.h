#pragma once

#include "DataImporter.h"

namespace zyl {
namespace api {

struct YbxDataImportConfig;

// Imports one 3D model file as one feature of the target class. The model,
// with the configuration's axis options, anchor, scaling and rotation, is
// written re-centred (box centre on x = y = 0, bottom on z = 0) as
// "<file base name>.sff" into the data source's resource folder; the
// feature refers to it and stands where the model lands: the centre of the
// bottom of the model's box for most classes, the box's footprint with the
// box height (times the configured z scaling) as roof height for buildings
// (ClassTypeBuildings). Name and external id are the SFF file's name, so a
// re-import updates the same feature.
//
// The box is measured after the axis options and before anchor, scaling
// and rotation: those reach the feature through the import's transform.
// Runs on the caller's thread, as the import run does. The model is read
// and written on the CPU: no display or graphics device is needed. The
// model file cache shares the file's model with the views (under its own
// lock); the import's options stay on its own handle.
class PVCOREAPI_EXPORT YbxDataImporter : public DataImporter {
public:
    explicit YbxDataImporter(const YbxDataImportConfig* config);
    YbxDataImporter(const YbxDataImporter& other) = default;
    YbxDataImporter& operator=(const YbxDataImporter& other) = default;

    // The model's box in the file's own coordinates; empty when the model
    // cannot be had.
    BBox<3, double> srcExtent() const override;

protected:
    // False, logging nothing more, when the model yields no geometry or no
    // SFF file can be written.
    bool impl() override;

private:
    const YbxDataImportConfig* m_configuration;
};

} // namespace api
} // namespace zyl
