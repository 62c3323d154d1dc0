#pragma once

#include "vexawrap_export.h"

#include <string>
#include <vector>

namespace vexa {

// What the installed GDAL says of source files, for the import pipeline's
// choice of a reader and its messages. Any thread.

// The extensions, in lower case with their dot and sorted, of the files that
// the installed GDAL opens as vector data through a driver of its own file
// format (".gpkg", ".geojson", ".fgb", ".gml", ".kml", ".csv", ...). Drivers
// that GDAL knows as raster formats first are left out (a PDF or a netCDF
// file is no vector source here), the GeoPackage excepted, and so are
// drivers that read through a server or another program rather than the
// file (no virtual file access), and extensions with a dot inside
// (".shp.zip"). Made once.
VEXAWRAP_EXPORT const std::vector<std::wstring>& OgrVectorFileExtensions();

// Whether a system GDAL reads for a layer, by its name and authority (null
// for none), is the GeoPackage's mark of a layer without one: "Undefined
// geographic SRS" (srs_id 0), which ogr2ogr gives a layer whose source has
// no system. Its coordinates are not degrees on the WGS 84 ellipsoid,
// whatever its definition says.
VEXAWRAP_EXPORT bool IsUndefinedSystem(const char* name, const char* authority);

// The coordinate system GDAL reads for a source file: a raster's, or that of
// one vector layer (by name; the only layer when the name is empty or not
// found and the file has one); none for IsUndefinedSystem.
struct SourceSpatialRef {
    // False when GDAL cannot open the file at all.
    bool opened = false;
    // Empty when the source has none.
    std::wstring wkt;
    // The system's own name, when it has one.
    std::wstring name;
};
VEXAWRAP_EXPORT SourceSpatialRef ReadSourceSpatialRef(const std::wstring& path, const std::wstring& layer);

// What the installed GDAL finds in a file by its content, whatever its name:
// raster bands (a raster VRT, a GeoPackage of tiles, an ESRI .bil grid), and
// vector layers beside them. Neither for a file GDAL cannot open as a
// raster. Quiet: GDAL's messages of the attempt are dropped.
struct RasterContent {
    bool raster = false;
    bool vector = false;
};
VEXAWRAP_EXPORT RasterContent ReadRasterContent(const std::wstring& path);

} // namespace vexa
