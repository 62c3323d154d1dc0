#pragma once

// Layers of a GDAL data source as classes of the OGR-served providers
// (internal).

#include "../sqlite/SqliteSchema.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <string>
#include <vector>

class VexaFilter;
class VexaIdentifierCollection;

namespace vexaogr {

class OgrConnection;
class OgrReader;

// How a reader column is read from a feature.
struct Source {
    enum Kind { Fid, Field, GeomField } kind;
    int index;
};

std::wstring W(char const* utf8);
// The spatial context name of a reference system ("Default" when it has no
// name, empty without one).
std::wstring ContextName(OGRSpatialReferenceH srs);
// The class of a layer; sources (when given) receive how each property is read.
vexasqlite::Class DescribeLayer(OGRLayerH layer, std::vector<Source>* sources);
// Throws when the data source has no such layer ("Layer", ":Layer", "Schema:Layer").
OGRLayerH FindLayer(GDALDatasetH ds, std::wstring const& qualified);
// A box from the spatial conditions on the main geometry among the filter's
// top-level ANDs: the layer's own spatial filter narrows the scan with it.
bool PrefilterBox(VexaFilter* f, std::wstring const& mainGeometry, double box[4]);
// A reader over the class for a filter and a property list (null or empty:
// all), on a data source handle of its own.
OgrReader* OpenReader(OgrConnection* conn, std::wstring const& className, VexaFilter* filter,
                      VexaIdentifierCollection* properties);

} // namespace vexaogr
