#include "YbxDataProvider.h"

#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "UFPWaypoint.h"
#include "YbxDataImportConfig.h"

#include "File.h"
#include "PosFile.h"
#include "SRSCoordSys.h"
#include "YbxMesh.h"

namespace zyl {
namespace api {

namespace {

// The model whose user system positions a new model: the application's
// active model, else the model being connected to.
std::wstring PositioningSystem(const CoreCityModel* model)
{
    std::shared_ptr<CoreCityModel> active;
    if (CoreApplication* application = CoreApplication::Instance())
        active = application->getActiveCityModel();
    const CoreCityModel* positioning = active ? active.get() : model;
    if (!positioning)
        return L"";
    const std::shared_ptr<SRSCoordSys> user = positioning->getUserCS();
    return user ? user->GetCode() : L"";
}

} // namespace

void YbxDataProvider::getExtensions(IEnumerate<const wchar_t*>& extensions) const
{
    YbxMesh::GetExtensions(extensions);
}

void YbxDataProvider::fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                  const wchar_t* path)
{
    if (!path)
        return;
    auto config = std::make_shared<YbxDataImportConfig>(model);
    config->m_connectionString = path;
    config->m_name = File::BaseName(path);
    config->m_srcCoordSys = LocalSystem();
    config->m_posCoordSys = PositioningSystem(model);

    // A value the settings file does not give keeps the default.
    PosFile settings;
    settings.srs = config->m_srcCoordSys;
    settings.offset = config->m_offset;
    if (PosFile::Load(File::ReplaceExtensionName(path, L"pos"), settings)) {
        config->m_srcCoordSys = settings.srs;
        config->m_offset = settings.offset;
    }
    configs(config);
    LogFileConnect(path, UFPWaypoint(L""));
}

} // namespace api
} // namespace zyl
