/*
 * Gives the core library's kinds of import, found by their provider GUIDs, the script class and
 * dialog pages the program has for them. RegisterProgramImportKinds passes each kind's parts
 * through Give, which sets them one by one and logs a warning when the registry refuses one.
 */
#include "ProgramImportKinds.h"

#include "DataSources/DataSourcePages.h"
#include "DataSources/DsRaster.h"
#include "DataSources/DsVexaGeneral.h"
#include "DataSources/DsVexaScript.h"
#include "DataSources/DsVexaSource.h"
#include "DataSources/DsVexaTable.h"
#include "DataSources/DsYbx.h"

#include "JsDataImportConfig.h"
#include "LandXMLImportConfig.h"
#include "RasterImportConfig.h"
#include "VexaImportConfig.h"
#include "YbxImportConfig.h"
#include "ZylicImportConfig.h"

#include "ImportKinds.h"
#include "LandXmlDataImportConfig.h"
#include "Log.h"
#include "RasterDataImportConfig.h"
#include "VexaDataImportConfig.h"
#include "YbxDataImportConfig.h"
#include "ZylicDataImportConfig.h"

namespace zyl {

namespace {

using vlmr::js::ImportKindScript;

// The kind of the key gets every part given.
template <class... Parts>
void Give(api::ImportKinds& kinds, const wchar_t* key, Parts... parts)
{
    // The fold sets the parts from left to right and stops at the first refusal: with a script and
    // pages, a refused script means the pages are not tried, and one warning stands for both. The
    // parts come by value, so moving them here leaves the caller's vectorPages whole for its
    // second use.
    if (!(kinds.SetPart(key, std::move(parts)) && ...))
        ZYL_LOG_WARN(L"No kind of import has the key " << key << L": its parts are left out.");
}

} // namespace

void RegisterProgramImportKinds(api::ImportKinds& kinds)
{
    // Vector sources and the exchange files (whose configurations are
    // vector ones) share the vector pages: general, source, table, script.
    const DataSourcePages vectorPages = DataSourcePages::Of<DsVexaGeneral, DsVexaSource, DsVexaTable, DsVexaScript>();
    Give(kinds, api::VexaDataImportConfig::PROVIDER_GUID(),
         ImportKindScript::Of<vlmr::js::VexaImportConfig, api::VexaDataImportConfig>("VexaImportConfig"), vectorPages);
    Give(kinds, api::YbxDataImportConfig::PROVIDER_GUID(),
         ImportKindScript::Of<vlmr::js::YbxImportConfig, api::YbxDataImportConfig>("YbxImportConfig"),
         DataSourcePages::Of<DsYbx>());
    Give(kinds, api::RasterDataImportConfig::PROVIDER_GUID(),
         ImportKindScript::Of<vlmr::js::RasterImportConfig, api::RasterDataImportConfig>("RasterImportConfig"),
         DataSourcePages::Of<DsRaster>());
    // This kind is given its script class alone; no pages are set for it.
    Give(kinds, api::LandXmlDataImportConfig::PROVIDER_GUID(),
         ImportKindScript::Of<vlmr::js::LandXMLImportConfig, api::LandXmlDataImportConfig>("LandXMLImportConfig"));
    Give(kinds, api::ZylicDataImportConfig::PROVIDER_GUID(),
         ImportKindScript::Of<vlmr::js::ZylicImportConfig, api::ZylicDataImportConfig>("ZylicImportConfig"),
         vectorPages);
}

} // namespace zyl
