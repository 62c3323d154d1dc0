#pragma once

#include "VexaDataImporter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vexa {
class Database;
class Row;
class Table;
} // namespace vexa

namespace zyl {

class ITinSurface;

namespace api {

struct ZylicDataImportConfig;

// The rows of an exchange file (".pvx") table written as features by the
// vector import. Rows of "CORRIDORS" and "SURFACES" first get their 3D
// surface: the triangles of their render regions ("RENDER_REGIONS",
// "TRIANGLES") go into a TIN file named after the row's EXTERNAL_ID, and a
// corridor's region boundaries with their materials ("MATERIALS") into a
// surface material database beside it; a corridor's triangles outside
// every boundary are removed. The feature then refers to its files
// (corridors: model URI and visible; surfaces: URI, surface type 1,
// triangle count, coordinate system code). Heights follow the
// configuration's z offset and scale; x and y stay in the source's system.
//
// File names come from EXTERNAL_ID made safe (ResourceFileName) and unique
// within the source's resource folder. When the user cancels while a row's
// surface is made, that row's files are removed and the import stops as
// cancelled (the run then leaves the model as it was).
class PVCOREAPI_EXPORT ZylicDataImporter : public VexaDataImporter {
public:
    explicit ZylicDataImporter(const ZylicDataImportConfig* config);

protected:
    bool processRow(const vexa::Row* row, const GeometryBuffer* geometry) override;
    // The corridor's surface and material database; false when the user
    // cancelled.
    bool processCorridor(const vexa::Row* row, const GeometryBuffer* geometry);

private:
    enum class Outcome { Done, SkipRow, Cancelled };
    Outcome processSurface(const vexa::Row* row);
    // Adds the triangles of one render region to the surface; their count,
    // or -1 when the user cancelled.
    int64_t regionTriangles(vexa::Database* db, const vexa::Row& region, ITinSurface& surface);
    // The row's EXTERNAL_ID as text; false when it has none.
    bool externalId(const vexa::Row* row, std::wstring& id) const;
    // A unique stem for the row's files in the resource folder, from its
    // external id.
    std::wstring fileStem(const std::wstring& externalId);
    double adjustHeight(double z) const;
    bool adjustsHeight() const;
};

} // namespace api
} // namespace zyl
