#pragma once

#include "VexaFileDataProvider.h"

namespace zyl {
namespace api {

// Every vector file format that the installed GDAL reads (GeoPackage,
// GeoJSON, FlatGeobuf, GML, KML, CSV with coordinates, ...), through the
// data access layer's OGR provider ("Tesmo.OGR"); the connection string is
// the file's path. It lists all of GDAL's vector file extensions, at the
// fallback priority: a provider made for a format (the SHP provider for
// ".shp", LandXML for ".xml") goes first, and the registry hands this one on
// by extension only for the extensions no other provider lists.
class PVCOREAPI_EXPORT OgrFileDataProvider : public VexaFileDataProvider {
public:
    OgrFileDataProvider();

    int getPriority() const override { return PriorityFallback; }
    // GDAL's list, read on the first request: reading it loads GDAL and
    // registers its drivers, which the program's start need not wait for.
    void getExtensions(IEnumerate<const wchar_t*>& extensions) const override;
};

} // namespace api
} // namespace zyl
