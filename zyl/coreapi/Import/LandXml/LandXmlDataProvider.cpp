#include "LandXmlDataProvider.h"

#include "CoreCityModel.h"
#include "LandXmlDataImportConfig.h"
#include "UFPWaypoint.h"

#include "CityDatabase.h"
#include "File.h"
#include "LandXML/LandXMLParser.h"
#include "Log.h"
#include "SRSCoordSys.h"

#include <string>
#include <vector>

namespace zyl {
namespace api {

namespace {

using NameList = void (LandXMLParser::*)(std::vector<std::wstring>&, LX::Filter::State) const;

struct Kind {
    LandXmlDataImportConfig::LandXMLType type;
    const wchar_t* suffix;
    NameList names;
};

// In the order the configurations are offered.
const Kind kLandXmlKinds[] = {
    {LandXmlDataImportConfig::Surface, L"Surfaces", &LandXMLParser::getTerrainSurfaceNames},
    {LandXmlDataImportConfig::Corridor, L"Corridors", &LandXMLParser::getRoadwayNames},
    {LandXmlDataImportConfig::Parcel, L"Parcels", &LandXMLParser::getParcelNames},
    {LandXmlDataImportConfig::Pipe, L"Pipes", &LandXMLParser::getPipeNames},
    {LandXmlDataImportConfig::Struct, L"Structs", &LandXMLParser::getStructNames},
};

} // namespace

void LandXmlDataProvider::getExtensions(IEnumerate<const wchar_t*>& extensions) const
{
    extensions(L".xml");
    extensions(L".landxml");
}

bool LandXmlDataProvider::claimsFile(const wchar_t* path) const
{
    return path && LandXMLParser::ClaimsFile(path);
}

std::wstring LandXmlDataProvider::fileProblem(const wchar_t* path) const
{
    if (!claimsFile(path))
        return std::wstring();
    LandXMLParser parser;
    if (!parser.loadLandXMLFile(path))
        return parser.lastError();
    for (const Kind& kind : kLandXmlKinds) {
        std::vector<std::wstring> names;
        (parser.*kind.names)(names, LX::Filter::All);
        if (!names.empty())
            return std::wstring();
    }
    return L"it holds no surface, corridor, parcel, pipe or structure";
}

void LandXmlDataProvider::fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                      const wchar_t* path)
{
    if (!path)
        return;
    LandXMLParser parser;
    if (!parser.loadLandXMLFile(path)) {
        // Other XML (a raster's side file) is not this provider's and passes
        // in silence; a file that means to be LandXML and does not read (a
        // DOCTYPE, too deep, a bad number, cut short, empty) is the user's
        // to mend, so the reader's cause (what, and on which line) is told.
        if (claimsFile(path))
            ZYL_LOG_ERROR(L"Cannot read the LandXML file " << path << L": " << parser.lastError());
        return;
    }
    const std::wstring file = path;
    const std::shared_ptr<Database>& db = model ? model->Db() : nullptr;
    const std::shared_ptr<SRSCoordSys> modelCS = db ? db->GetCoordinateSystem() : nullptr;
    const std::shared_ptr<SRSCoordSys> fileCS = parser.getCoordinateSystem();
    // <CoordinateSystem> is optional in LandXML: a file without it is taken
    // to be in the model's system, and the log says so once.
    std::wstring assumed;
    if (!fileCS && modelCS) {
        assumed = modelCS->GetCode().empty() ? modelCS->GetWkt() : modelCS->GetCode();
        ZYL_LOG_WARN(L"The LandXML file " << path
                                          << L" names no coordinate system; its coordinates are taken to be "
                                             L"in the model's system "
                                          << (modelCS->GetCode().empty() ? std::wstring(L"(without code)") : assumed)
                                          << L".");
    }
    for (const Kind& kind : kLandXmlKinds) {
        auto config = std::make_shared<LandXmlDataImportConfig>(model);
        config->m_sourceType = kind.type;
        config->m_connectionString = file;
        config->m_name = File::BaseName(file) + L" - " + kind.suffix;
        (parser.*kind.names)(config->m_sourceIdentifiers, LX::Filter::All);
        if (config->m_sourceIdentifiers.empty())
            continue;
        if (fileCS)
            TakeSourceCoordSys(*config, fileCS.get(), modelCS.get());
        else
            config->m_srcCoordSys = assumed;
        config->setupDefaults();
        configs(config);
        LogFileConnect(path, UFPWaypoint(L""));
    }
}

} // namespace api
} // namespace zyl
