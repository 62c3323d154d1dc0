/*
 * Walks the geometry fields of each layer and gives one row per distinct context name, in the
 * order first met. It uses the connection's shared handle and throws when the connection is not
 * open.
 */
#include "OgrGetSpatialContexts.h"

#include "../data/SpatialContextListReader.h"
#include "OgrLayers.h"

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <map>

namespace vexaogr {

OgrGetSpatialContexts::~OgrGetSpatialContexts() = default;

VexaISpatialContextReader* OgrGetSpatialContexts::Execute()
{
    GDALDatasetH ds = m_conn->Dataset();
    std::vector<vexadata::SpatialContextRow> rows;
    std::map<std::wstring, bool> seen;
    for (int i = 0; i < GDALDatasetGetLayerCount(ds); ++i) {
        OGRFeatureDefnH defn = OGR_L_GetLayerDefn(GDALDatasetGetLayer(ds, i));
        for (int g = 0; g < OGR_FD_GetGeomFieldCount(defn); ++g) {
            OGRSpatialReferenceH srs = OGR_GFld_GetSpatialRef(OGR_FD_GetGeomFieldDefn(defn, g));
            std::wstring const name = ContextName(srs);
            // An empty name means the field has no reference system. Names decide what is a
            // duplicate, so the first system with a name supplies the row.
            if (name.empty() || seen[name])
                continue;
            seen[name] = true;
            vexadata::SpatialContextRow row;
            row.name = name;
            char const* authority = OSRGetAuthorityName(srs, nullptr);
            char const* code = OSRGetAuthorityCode(srs, nullptr);
            // An authority and code give a text such as EPSG:4326; if either is missing, the
            // context name stands in.
            row.cs = authority && code ? W(authority) + L":" + W(code) : name;
            char* wkt = nullptr;
            if (OSRExportToWkt(srs, &wkt) == OGRERR_NONE && wkt)
                row.wkt = W(wkt);
            CPLFree(wkt);
            rows.push_back(std::move(row));
        }
    }
    return vexadata::SpatialContextListReader::Create(std::move(rows));
}

} // namespace vexaogr
