#pragma once

#include "BaseVexaDataImporter.h"

#include <memory>

namespace zyl {

class ITinSurface;

namespace api {

// Contour lines of a vector source (heights in z) become one terrain
// surface of the model: every row's geometry goes into a TIN surface
// triangulated with the lines kept as edges, written as "tin.ovix" in the
// source's resource folder, and one TerrainSurface feature (external id
// "tin.ovix", surface type 1) refers to it with the surface's triangle count
// and its extent in plan as geometry.
//
// When the rows stop early (the user cancels, or the source cannot be
// read), no feature is written and the TIN file is removed: the run then
// leaves the model as it was.
class PVCOREAPI_EXPORT ContourDataImporter : public BaseVexaDataImporter {
public:
    explicit ContourDataImporter(const VexaDataImportConfig* config);
    ~ContourDataImporter() override;

    // The resource name of the surface.
    static const wchar_t* TinFileName() { return L"tin.ovix"; }

protected:
    bool impl() override;
    // Adds the row's geometry to the surface as contour lines.
    bool processRow(const vexa::Row* row, const GeometryBuffer* geometry) override;
    // One surface of all the rows, empty when none has a line.
    bool makesAFeatureOfEachRow() const override { return false; }

private:
    // Set only while impl runs.
    std::shared_ptr<ITinSurface> m_surface;
};

} // namespace api
} // namespace zyl
