#include "IDataProvider.h"

#include "DataImportConfig.h"
#include "File.h"
#include "Log.h"
#include "Progress.h"
#include "SRSCoordSys.h"
#include "UFPLogger.h"

namespace zyl {
namespace api {

const wchar_t* IDataProvider::getFriendlyName() const
{
    return getName();
}

const wchar_t* IDataProvider::getGroup() const
{
    return nullptr;
}

void IDataProvider::filesConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                 const IDataArray<std::wstring const>& paths)
{
    Progress progress(L"", static_cast<int64_t>(paths.size()), Progress::InterruptCancel, true);
    for (uint64_t j = 0; j < paths.size(); ++j) {
        progress.updateDescription(paths[j]);
        if (!progress.updateValue(static_cast<int64_t>(j)))
            break;
        fileConnect(model, configs, paths[j].c_str());
    }
}

void IDataProvider::fileConnect(CoreCityModel*, IEnumerate<std::shared_ptr<DataImportConfig>>&, const wchar_t*) {}

bool IDataProvider::claimsFile(const wchar_t*) const
{
    return false;
}

std::wstring IDataProvider::fileProblem(const wchar_t*) const
{
    return std::wstring();
}

void IDataProvider::getExtensions(IEnumerate<const wchar_t*>&) const {}

int IDataProvider::probe(const wchar_t* path) const
{
    if (!path || (getType() & FileType) == 0)
        return CannotRead;
    const std::wstring extension = File::GetExtensionName(path, true);
    if (extension.empty())
        return CannotRead;
    struct Lists : IEnumerate<const wchar_t*> {
        std::wstring wanted;
        bool found = false;
        bool operator()(const wchar_t* const& listed) override
        {
            // Some providers list every extension whatever the answer.
            found = found || (listed && wanted == listed);
            return !found;
        }
    } lists;
    lists.wanted = extension;
    getExtensions(lists);
    return lists.found ? getPriority() : CannotRead;
}

void IDataProvider::LogFileConnect(const wchar_t* path, const UFPWaypoint& waypoint)
{
    const std::wstring file = path ? path : L"";
    std::wstring type = File::GetExtensionName(file, true);
    if (!type.empty() && type[0] == L'.')
        type.erase(0, 1);
    UFPLogger::CommonFileInput(type, File::Size(file), waypoint, false, -1, -1, -1, -1, -1, -1, -1, -1, L"", L"", L"");
}

void IDataProvider::TakeSourceCoordSys(DataImportConfig& config, const SRSCoordSys* source, const SRSCoordSys* model)
{
    if (!source)
        return;
    if (source->IsCompatibleWith(model)) {
        // A system that the engine knows by no code (a WKT without an EPSG
        // authority, say) is kept by its WKT, from which it is made again.
        const std::wstring code = source->GetCode();
        config.m_srcCoordSys = code.empty() ? source->GetWkt() : code;
    } else
        ZYL_LOG_WARN(L"Incompatible source CS found: " << source->GetCode());
}

} // namespace api
} // namespace zyl
