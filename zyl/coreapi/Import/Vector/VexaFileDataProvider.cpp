/*
 * Connects a file of one fixed provider by turning its path into a read-only connection string and
 * passing that to the inherited connect, which receives the sink for the configurations. The names
 * and extensions held here tell a caller what the provider is called, which files it takes and why
 * it may be unusable.
 */
#include "VexaFileDataProvider.h"

#include "UFPState.h"
#include "UFPWaypoint.h"

#include "MakeConnectionString.h"

namespace zyl {
namespace api {

const wchar_t* VexaFileDataProvider::getFriendlyName() const
{
    return m_friendlyName ? m_friendlyName : ShortName(m_providerName);
}

std::wstring VexaFileDataProvider::unavailableReason() const
{
    // An empty result means there is nothing to report; only a provider that KnownWithoutReader
    // accepts gets a sentence.
    if (!KnownWithoutReader(m_providerName))
        return std::wstring();
    const wchar_t* name = getFriendlyName();
    return std::wstring(L"No reader for ") + (name ? name : m_providerName) + L" files exists on this system.";
}

void VexaFileDataProvider::addExtension(const wchar_t* extension)
{
    // Null is stored as an empty string, because building a std::wstring from a null pointer is
    // undefined.
    m_extensions.emplace_back(extension ? extension : L"");
}

void VexaFileDataProvider::getExtensions(IEnumerate<const wchar_t*>& extensions) const
{
    for (const std::wstring& extension : m_extensions)
        extensions(extension.c_str());
}

void VexaFileDataProvider::fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                       const wchar_t* path)
{
    if (!path)
        return;
    // The read-only form: the configurations made here read the file
    // through this string too, and must never write to it.
    const std::wstring connection = vexa::MakeConnectionString(m_providerName, path, true);
    connect(model, configs, connection.c_str(), m_providerName, nullptr);

    UFPWaypoint waypoint(L"Dummy");
    waypoint.addState(std::make_shared<UFPState>(L"PVD.VEXA_State", L"PVD.VEXAProvider", m_providerName));
    LogFileConnect(path, waypoint);
}

} // namespace api
} // namespace zyl
