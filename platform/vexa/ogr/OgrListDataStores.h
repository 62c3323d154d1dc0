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

class OgrListDataStores : public VexaIListDataStores {
public:
    explicit OgrListDataStores(OgrConnection* c) : m_conn(VexaPtr<OgrConnection>::Share(c)) {}
    ~OgrListDataStores() override;
    VexaIDataStoreReader* Execute() override
    {
        std::wstring const provider = m_conn->GetProviderName();
        char const* sql = nullptr;
        if (provider == L"Tesmo.PostgreSQL" || provider == L"Tesmo.PostGIS")
            sql = "SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY 1";
        else if (provider == L"Tesmo.MySQL")
            sql = "SHOW DATABASES";
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        GDALDatasetH ds = m_conn->OpenDataset();
        if (!sql) {
            rows.emplace_back(W(GDALGetDescription(ds)), L"");
        } else if (OGRLayerH result = GDALDatasetExecuteSQL(ds, sql, nullptr, nullptr)) {
            OGR_L_ResetReading(result);
            while (OGRFeatureH f = OGR_L_GetNextFeature(result)) {
                rows.emplace_back(W(OGR_F_GetFieldAsString(f, 0)), L"");
                OGR_F_Destroy(f);
            }
            GDALDatasetReleaseResultSet(ds, result);
        }
        GDALClose(ds);
        return vexadata::DataStoreListReader::Create(std::move(rows));
    }

private:
    VexaPtr<OgrConnection> m_conn;
};

}  // namespace vexaogr
