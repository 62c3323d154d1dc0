#include "VectorImportKind.h"

#include "OgrFileDataProvider.h"
#include "VexaFileDataProvider.h"

#include <initializer_list>

namespace zyl {
namespace api {

std::vector<std::shared_ptr<IDataProvider>> VectorImportKind::createProviders() const
{
    // The file providers of the data access layer borrow these static
    // names. SDF and DWG keep their places: their files are refused when
    // connected, since no reader for them exists on this system. The
    // shapefile connection opens a zipped shapefile through GDAL; the SQLite
    // one reads plain files only.
    struct VectorFiles {
        const wchar_t* provider;
        const wchar_t* friendlyName;
        std::initializer_list<const wchar_t*> extensions;
        bool zipped;
    };
    static const VectorFiles vectorFiles[] = {
        {L"Tesmo.SQLite", nullptr, {L".sdx", L".sqlite", L".db"}, false},
        {L"Tesmo.SDF", nullptr, {L".sdf"}, false},
        {L"Tesmo.SHP", nullptr, {L".shp"}, true},
        {L"Velmora.DesignService", L"Draftora DWG", {L".dwg"}, false},
    };
    std::vector<std::shared_ptr<IDataProvider>> providers;
    for (const VectorFiles& files : vectorFiles) {
        auto provider = std::make_shared<VexaFileDataProvider>(files.provider, files.friendlyName);
        for (const wchar_t* extension : files.extensions)
            provider->addExtension(extension);
        provider->setReadsZipFiles(files.zipped);
        providers.push_back(provider);
    }
    providers.push_back(std::make_shared<OgrFileDataProvider>());
    return providers;
}

void VectorImportKind::prepare(DataImportConfig& config, const ImportOptions&) const
{
    // A vector layer goes only where its names send it: the first candidate
    // class would be the terrain surface, which reads lines as contours.
    if (auto* vector = dynamic_cast<VexaDataImportConfig*>(&config))
        vector->mapByNames();
}

} // namespace api
} // namespace zyl
