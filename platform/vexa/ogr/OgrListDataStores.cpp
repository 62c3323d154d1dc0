/*
 * Lists databases by running a provider-specific query, or gives the data source's own description
 * when the provider has none. It opens a handle of its own and closes it before returning, so the
 * command also works on a closed connection; the rows are copied out first.
 */
#include "OgrListDataStores.h"

#include "../data/DataStoreListReader.h"
#include "OgrLayers.h"

#include <gdal.h>
#include <ogr_api.h>

namespace vexaogr {

OgrListDataStores::~OgrListDataStores() = default;

VexaIDataStoreReader* OgrListDataStores::Execute()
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
        // The result set belongs to the dataset and has to be released before the dataset is
        // closed.
        GDALDatasetReleaseResultSet(ds, result);
    }
    GDALClose(ds);
    return vexadata::DataStoreListReader::Create(std::move(rows));
}

} // namespace vexaogr
