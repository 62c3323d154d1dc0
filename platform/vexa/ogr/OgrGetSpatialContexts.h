#pragma once

#include "../VexaBinaryLogicalOperator.h"
#include "../VexaByteArray.h"
#include "../VexaClassCollection.h"
#include "../VexaClassDefinition.h"
#include "../VexaComputedIdentifier.h"
#include "../VexaException.h"
#include "../VexaExpressionCollection.h"
#include "../VexaFeatureSchema.h"
#include "../VexaFeatureSchemaCollection.h"
#include "../VexaFilter.h"
#include "../VexaFunction.h"
#include "../VexaGeometryValue.h"
#include "../VexaIDescribeSchema.h"
#include "../VexaIGetSpatialContexts.h"
#include "../VexaIListDataStores.h"
#include "../VexaISelect.h"
#include "../VexaISelectAggregates.h"
#include "../VexaIdentifierCollection.h"
#include "../VexaPtr.h"
#include "../VexaSpatialCondition.h"
#include "../VgfModel.h"
#include "../data/CellReader.h"
#include "../data/DataStoreListReader.h"
#include "../data/SpatialContextListReader.h"
#include "../data/MemoryReader.h"
#include "../data/Utf8.h"
#include "../sqlite/SqliteFunctions.h"
#include "../sqlite/SqliteSchema.h"
#include "OgrConnection.h"
#include "OgrLayers.h"
#include "OgrReader.h"

#include <algorithm>
#include <array>
#include <cpl_conv.h>
#include <cwctype>
#include <gdal.h>
#include <map>
#include <ogr_api.h>
#include <ogr_srs_api.h>

namespace vexaogr {

using vexadata::Cell;
using vexadata::Column;
using vexasqlite::Class;
using vexasqlite::Prop;

class OgrGetSpatialContexts : public VexaIGetSpatialContexts {
public:
    explicit OgrGetSpatialContexts(OgrConnection* c) : m_conn(VexaPtr<OgrConnection>::Share(c)) {}
    ~OgrGetSpatialContexts() override;
    VexaISpatialContextReader* Execute() override
    {
        GDALDatasetH ds = m_conn->Dataset();
        std::vector<vexadata::SpatialContextRow> rows;
        std::map<std::wstring, bool> seen;
        for (int i = 0; i < GDALDatasetGetLayerCount(ds); ++i) {
            OGRFeatureDefnH defn = OGR_L_GetLayerDefn(GDALDatasetGetLayer(ds, i));
            for (int g = 0; g < OGR_FD_GetGeomFieldCount(defn); ++g) {
                OGRSpatialReferenceH srs = OGR_GFld_GetSpatialRef(OGR_FD_GetGeomFieldDefn(defn, g));
                std::wstring const name = ContextName(srs);
                if (name.empty() || seen[name])
                    continue;
                seen[name] = true;
                vexadata::SpatialContextRow row;
                row.name = name;
                char const* authority = OSRGetAuthorityName(srs, nullptr);
                char const* code = OSRGetAuthorityCode(srs, nullptr);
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

private:
    VexaPtr<OgrConnection> m_conn;
};

}  // namespace vexaogr
