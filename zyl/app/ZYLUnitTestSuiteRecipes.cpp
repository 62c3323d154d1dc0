// The import recipes of the sample data sets: which file of the share goes
// into which class of the model, in which coordinate system, through which
// property-mapping script. They run on a worker thread of Qt's global pool
// while the step waits on the GUI thread; each works on the model the step
// captured before it started.
#include "ZYLUnitTestSuite.h"

#include "ZYLUnitTestSuiteShared.h"

#include "CityDatabase.h"
#include "File.h"
#include "IEnumerate.h"
#include "DataImportConfig.h"
#include "RasterDataImportConfig.h"
#include "RasterDataProvider.h"
#include "VexaDataImportConfig.h"
#include "VexaFileDataProvider.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "Progress.h"
#include "StyleRule.h"
#include "StyleRuleIO.h"
#include "StyleRuleProcessor.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"

#include <QString>
#include <QStringList>

#include <cwctype>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace zyl {

namespace {

using ConfigList = std::vector<std::shared_ptr<api::DataImportConfig>>;

// Collects the configurations a provider gives, in order.
struct CollectConfigs : IEnumerate<std::shared_ptr<api::DataImportConfig>> {
    ConfigList configs;
    bool operator()(const std::shared_ptr<api::DataImportConfig>& config) override
    {
        if (config)
            configs.push_back(config);
        return true;
    }
};

// Collects file names.
struct CollectNameList : IEnumerate<const wchar_t*> {
    std::vector<std::wstring> names;
    bool operator()(const wchar_t* const& name) override
    {
        if (name)
            names.emplace_back(name);
        return true;
    }
};

std::wstring What(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what()).toStdWString();
    } catch (...) {
        return L"unknown exception";
    }
}

// The coordinate systems of the sample data, as well-known text.
const wchar_t SalzburgCS[] =
    L"PROJCS[\"MGI / Austria GK Central\",GEOGCS[\"MGI\",DATUM[\"Militar_Geographische_Institute\","
    L"SPHEROID[\"Bessel 1841\",6377397.155,299.1528128],TOWGS84[577.326,90.129,463.919,5.137,1.474,5.297,2.4232]],"
    L"PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    L"PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",13.33333333333333],"
    L"PARAMETER[\"scale_factor\",1],PARAMETER[\"false_easting\",0],PARAMETER[\"false_northing\",-5000000],"
    L"UNIT[\"metre\",1]]";
const wchar_t BerlinCS[] =
    L"PROJCS[\"DHDN.Berlin/Cassini\",GEOGCS[\"DHDN\",DATUM[\"Deutsches_Hauptdreiecksnetz\","
    L"SPHEROID[\"Bessel 1841\",6377397.155,299.1528128],TOWGS84[582,105,414,-1.04,-0.35,3.08,8.3]],"
    L"PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Cassini_Soldner\"],"
    L"PARAMETER[\"latitude_of_origin\",52.41864827777778],PARAMETER[\"central_meridian\",13.62720366666667],"
    L"PARAMETER[\"false_easting\",40000],PARAMETER[\"false_northing\",10000],UNIT[\"metre\",1]]";
const wchar_t BerlinStreetCS[] =
    L"PROJCS[\"G-BR\",GEOGCS[\"ETRS89\",DATUM[\"European_Terrestrial_Reference_System_1989\","
    L"SPHEROID[\"WGS 84\",6378137,298.257223563],TOWGS84[0,0,0,0,0,0,0]],PRIMEM[\"Greenwich\",0],"
    L"UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    L"PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",15],PARAMETER[\"scale_factor\",0.9996],"
    L"PARAMETER[\"false_easting\",500000],PARAMETER[\"false_northing\",0],UNIT[\"metre\",1]]";

const wchar_t* const BrickFacades[26] = {
    L"Achilles", L"Adrenazon", L"Aegeon",  L"Alcibiades", L"Bandit",  L"Barracuda", L"Beetle",
    L"Biron",    L"Blackbird", L"Charles", L"Cobra",      L"Conan",   L"Costard",   L"Cromwell",
    L"Dercetas", L"Dina",      L"Dromio",  L"Iago",       L"Lorenzo", L"Mercutio",  L"Paulus",
    L"Philemon", L"Servilius", L"Simson",  L"Thaliard",   L"Tybalt"};
const wchar_t* const MixedFacades[13] = {
    L"marble_stone_facades:Abigail",   L"marble_stone_facades:Antigonis", L"concrete_glass_facades:Apemantus",
    L"marble_stone_facades:Boomslang", L"marble_stone_facades:Cloe",      L"brick_facades:Conan",
    L"marble_stone_facades:David",     L"concrete_glass_facades:Ezra",    L"marble_stone_facades:Dromia",
    L"concrete_glass_facades:Hamlet",  L"concrete_glass_facades:Haran",   L"marble_stone_facades:Jemina",
    L"metal_glass_facades:Lear"};

// A JavaScript array literal of texts.
std::wstring JsArray(const wchar_t* const* items, int count, const wchar_t* prefix)
{
    std::wstring text = L"[";
    for (int i = 0; i < count; ++i) {
        if (i)
            text += L", ";
        text += L"\"" + std::wstring(prefix) + items[i] + L"\"";
    }
    return text + L"]";
}

// The target attributes the recipes assign, by the names they are written
// with, and the model's columns that hold them. An attribute the model's
// schema has no column for (GENERALIZATION, MAX_SPEED, LANES_FORWARD, ...)
// stays an ordinary property of the script's target object: assigned, not
// stored.
const std::pair<const wchar_t*, const wchar_t*> TargetColumns[] = {
    {L"EXTERNAL_ID", L"ExternalID"},
    {L"ROOF_HEIGHT", L"RoofHeight"},
    {L"ROOF_MATERIAL", L"RoofMaterial"},
    {L"MANUAL_STYLE", L"ManualStyle"},
    {L"RULE_STYLE", L"RuleStyle"},
    {L"NAME", L"Name"},
    {L"DESCRIPTION", L"Description"},
    {L"CATEGORY", L"Category"},
    {L"ELEVATION_OFFSET", L"ElevationOffset"},
    {L"HEIGHT", L"Height"},
    {L"MODEL_SCALE_X", L"ScalingX"},
    {L"MODEL_SCALE_Y", L"ScalingY"},
    {L"MODEL_SCALE_Z", L"ScalingZ"},
    {L"MODEL_ROTATE_Z", L"RotationZ"},
};

// A mapping script: the function Process(SOURCE, <target>) with the body,
// whose target attributes ("<target>.NAME") become the model's columns.
std::wstring Script(const wchar_t* target, const std::wstring& body)
{
    std::wstring text = body;
    const std::wstring prefix = std::wstring(target) + L".";
    for (const auto& [attribute, column] : TargetColumns) {
        const std::wstring from = prefix + attribute;
        const std::wstring to = prefix + column;
        for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
            const size_t end = at + from.size();
            // Whole names only: BUILDINGS.NAME is not BUILDINGS.NAME_X.
            if (end < text.size() && (std::iswalnum(text[end]) || text[end] == L'_'))
                continue;
            text.replace(at, from.size(), to);
        }
    }
    return L"function Process(SOURCE, " + std::wstring(target) + L")\n{\n" + text + L"    return true;\n}\n";
}

const wchar_t BostonFilter[] =
    L"Geometry ENVELOPEINTERSECTS GeomFromText('POLYGON ((227400 890800, 245700 890800, 245700 909400, "
    L"227400 909400, 227400 890800))')";

std::shared_ptr<Database> DbOf(const std::shared_ptr<ModelCity>& model)
{
    return model ? model->Db() : std::shared_ptr<Database>();
}

// Connects a raster file (or files) and imports every configuration as a
// terrain surface or texture; false for a configuration of another kind or
// a failed import. onlyFirst: the first configuration alone (none: false).
bool ImportRasters(ModelCity* model, const std::vector<std::wstring>& paths, const wchar_t* targetClass,
                   const wchar_t* sourceCS, int classification, bool onlyFirst, const std::wstring& what)
{
    CollectConfigs sink;
    api::RasterDataProvider provider;
    if (paths.size() == 1)
        provider.fileConnect(model, sink, paths.front().c_str());
    else if (!paths.empty())
        provider.filesConnect(model, sink, IDataArray<const std::wstring>(paths.data(), paths.size()));
    if (onlyFirst) {
        if (sink.configs.empty()) {
            ZYL_LOG_WARN(what << L": the raster gives nothing to import.");
            return false;
        }
        sink.configs.resize(1);
    }
    for (const auto& config : sink.configs) {
        auto raster = std::dynamic_pointer_cast<api::RasterDataImportConfig>(config);
        if (!raster) {
            ZYL_LOG_WARN(what << L": not a raster configuration.");
            return false;
        }
        raster->m_srcCoordSys = sourceCS;
        raster->m_targetClassName = targetClass;
        if (classification >= 0)
            raster->m_imageClassification = classification;
        if (!raster->import(nullptr, nullptr, nullptr, nullptr)) {
            ZYL_LOG_WARN(what << L": the import failed.");
            return false;
        }
    }
    return true;
}

std::vector<std::wstring> Matching(const std::wstring& folder, const wchar_t* pattern, int flags)
{
    CollectNameList names;
    if (File::Exists(folder))
        File::MatchingEntries(names, folder, pattern, flags);
    return names.names;
}

} // namespace

bool ZYLUnitTestSuite::ApplyResourceStyleRules(const std::shared_ptr<Database>& database)
{
    std::vector<std::shared_ptr<StyleRule>> rules;
    const QString folder = ResourceDataFolder() + QStringLiteral("/styles/rules/");
    if (!StyleRuleIO::ReadStyleRules(folder.toStdWString(), rules))
        return false;
    bool ok = true;
    for (const auto& rule : rules) {
        rule->setRank(32767);
        ok = rule->write(database) && ok;
    }
    return ok;
}

bool ZYLUnitTestSuite::ImportVectorFile(const std::shared_ptr<ModelCity>& model, const std::wstring& providerName,
                                        const std::wstring& relativePath, const std::wstring& script,
                                        const std::wstring& targetClass, const wchar_t* sourceCS, const wchar_t* name,
                                        const wchar_t* description, const wchar_t* filter)
{
    const std::wstring path = m_netSharePath + relativePath;
    if (!model)
        return false;
    if (!File::Exists(path)) {
        ZYL_LOG_WARN(L"Import: the sample file " << path << L" does not exist.");
        return false;
    }
    try {
        CollectConfigs sink;
        api::VexaFileDataProvider provider(providerName.c_str(), nullptr);
        provider.fileConnect(model.get(), sink, path.c_str());
        for (const auto& config : sink.configs) {
            auto vector = std::dynamic_pointer_cast<api::VexaDataImportConfig>(config);
            if (!vector) {
                ZYL_LOG_WARN(L"Import of " << path << L": not a vector configuration.");
                return false;
            }
            vector->m_script = script;
            vector->m_targetClassName = targetClass;
            if (sourceCS)
                vector->m_srcCoordSys = sourceCS;
            if (name)
                vector->m_name = name;
            if (description)
                vector->m_description = description;
            if (filter)
                vector->m_srcFilterExpression = filter;
            if (!vector->import(nullptr, nullptr, nullptr, nullptr)) {
                ZYL_LOG_WARN(L"Import of " << path << L" into " << targetClass << L" failed.");
                return false;
            }
        }
    } catch (...) {
        ZYL_LOG_WARN(L"Import of " << path << L" failed: " << What(std::current_exception()));
        return false;
    }
    return true;
}

bool ZYLUnitTestSuite::ImportSalzburg(std::shared_ptr<ModelCity> model)
{
    const std::shared_ptr<Database> db = DbOf(model);
    if (!db)
        return false;
    try {
        if (!ImportRasters(model.get(), {m_netSharePath + L"/Salzburg/Terrain/salzburg_terrain_4m.tif"},
                           TerrainSurface::ClassName(), SalzburgCS, -1, false, L"Salzburg terrain"))
            return false;
        const std::vector<std::wstring> photos =
            Matching(m_netSharePath + L"/Salzburg/Orthophotography/", L"*.jpg",
                     FileOptions::AbsolutePaths | FileOptions::IncludeFiles | FileOptions::CaseInsensitive);
        if (!ImportRasters(model.get(), photos, TerrainTexture::ClassName(), SalzburgCS, 1, false,
                           L"Salzburg orthophotos"))
            return false;
    } catch (...) {
        ZYL_LOG_WARN(L"Salzburg: " << What(std::current_exception()));
        return false;
    }
    const std::wstring buildings =
        Script(L"BUILDINGS", L"    var facades = " + JsArray(BrickFacades, 26, L"brick_facades:") +
                                 L";\n"
                                 L"    BUILDINGS.EXTERNAL_ID = SOURCE.GDO_GID;\n"
                                 L"    BUILDINGS.GENERALIZATION = 0.5;\n"
                                 L"    BUILDINGS.ROOF_HEIGHT = 5.0 + 20.0 * Math.random();\n"
                                 L"    BUILDINGS.MANUAL_STYLE = facades[Math.floor(Math.random() * 100) % 26];\n");
    const std::wstring roads = Script(L"ROADS", L"    ROADS.EXTERNAL_ID = SOURCE.GDO_GID;\n"
                                                L"    ROADS.GENERALIZATION = 1.0;\n"
                                                L"    ROADS.NAME = SOURCE.STRNR;\n"
                                                L"    ROADS.MAX_SPEED = SOURCE.STR_SPEED;\n"
                                                L"    if (SOURCE.STR_EINBAH == 1) ROADS.LANES_BACKWARD = 0;\n"
                                                L"    if (SOURCE.STR_EINBAH == 2) ROADS.LANES_FORWARD = 0;\n");
    const std::wstring coverages = Script(L"COVERAGES", L"    COVERAGES.CATEGORY = SOURCE.SIC_BT_BIO;\n"
                                                        L"    COVERAGES.EXTERNAL_ID = SOURCE.GDO_GID;\n");
    const std::wstring water = Script(L"WATER_AREAS", L"    WATER_AREAS.EXTERNAL_ID = SOURCE.GDO_GID;\n");
    const std::wstring trees = Script(L"TREES", L"    TREES.EXTERNAL_ID = SOURCE.GDO_GID;\n"
                                                L"    TREES.MODEL_SCALE_X = 10.0;\n"
                                                L"    TREES.MODEL_SCALE_Y = 10.0;\n"
                                                L"    TREES.MODEL_SCALE_Z = 10.0;\n");
    const std::wstring furniture =
        Script(L"CITY_FURNITURE", L"    CITY_FURNITURE.EXTERNAL_ID = SOURCE.GDO_GID;\n"
                                  L"    CITY_FURNITURE.DESCRIPTION = SOURCE.SB_VZART;\n"
                                  L"    CITY_FURNITURE.MODEL_ROTATE_Z = SOURCE.OB_WINKEL - 90;\n");
    const std::wstring pipes = Script(L"PIPELINES", L"    PIPELINES.EXTERNAL_ID = SOURCE.GDO_GID;\n"
                                                    L"    PIPELINES.HEIGHT = 0.25;\n"
                                                    L"    PIPELINES.WIDTH = 0.25;\n"
                                                    L"    PIPELINES.ELEVATION_OFFSET = -3.0;\n");
    const struct {
        const wchar_t* file;
        int type;
        const std::wstring* script;
    } layers[] = {
        {L"/Salzburg/Vector Geospatial/KAT_GEBAEUDE_FL.shp", 208, &buildings},
        {L"/Salzburg/Vector Geospatial/SIC_STRASSE_AKT_LI.shp", 205, &roads},
        {L"/Salzburg/Vector Geospatial/BIOTOP.shp", 202, &coverages},
        {L"/Salzburg/Vector Geospatial/Hochwasser 30jaehrige.shp", 201, &water},
        {L"/Salzburg/Vector Geospatial/BAUM.shp", 203, &trees},
        {L"/Salzburg/Vector Geospatial/VERKEHRSZEICHEN.shp", 204, &furniture},
        {L"/Salzburg/Vector Geospatial/HALTUNG.shp", 209, &pipes},
    };
    bool ok = true;
    for (const auto& layer : layers)
        ok = ImportVectorFile(model, L"Tesmo.SHP", layer.file, *layer.script, db->GetSomeClass(layer.type)) && ok;
    return ok;
}

bool ZYLUnitTestSuite::ImportBerlin(std::shared_ptr<ModelCity> model)
{
    const std::shared_ptr<Database> db = DbOf(model);
    if (!db)
        return false;
    try {
        if (!ImportRasters(model.get(), {m_netSharePath + L"/Berlin/Terrain/DGM10_GRID.asc"},
                           TerrainSurface::ClassName(), BerlinCS, -1, false, L"Berlin terrain"))
            return false;
    } catch (...) {
        ZYL_LOG_WARN(L"Berlin: " << What(std::current_exception()));
        return false;
    }
    // ECW images have no reader here: the aerial step is skipped, and said so.
    const std::vector<std::wstring> aerials =
        Matching(m_netSharePath + L"/Berlin/AerialImage/", L"*.ecw",
                 FileOptions::AbsolutePaths | FileOptions::IncludeFiles | FileOptions::CaseInsensitive);
    ZYL_LOG_WARN(L"SKIPPED : Unit Test : Import Data : Berlin aerial images (" << aerials.size()
                                                                               << L" ECW files): no ECW reader here.");

    const int listing = FileOptions::IncludeFiles | FileOptions::IncludeSubfolders | FileOptions::CaseInsensitive;
    const std::wstring buildingScript =
        Script(L"BUILDINGS",
               L"    var facades = " + JsArray(MixedFacades, 13, L"") +
                   L";\n"
                   L"    BUILDINGS.EXTERNAL_ID = SOURCE.FeatId;\n"
                   L"    BUILDINGS.NAME = SOURCE.LOCATION;\n"
                   L"    var height = SOURCE.EavesAbsol - SOURCE.LowestZ;\n"
                   L"    if (SOURCE.EavesAbsol == 9999.0) height = 10.0;\n"
                   L"    if (height == 0) height = 10.0;\n"
                   L"    BUILDINGS.ROOF_HEIGHT = height;\n"
                   L"    var angle = Math.atan(SOURCE.RidgeAbsol / SOURCE.EavesAbsol - 1) / 3.1416 * 180;\n"
                   L"    if (angle > 45) angle = 45;\n"
                   L"    if (angle > 10) {\n"
                   L"        BUILDINGS.ROOF_SLOPE = angle;\n"
                   L"        BUILDINGS.ROOF_MATERIAL = \"Bikepaths:p_bikelane01_2-1\";\n"
                   L"    }\n"
                   L"    BUILDINGS.RULE_STYLE = \"brick_facades:Alcibiades\";\n"
                   L"    if (height > 15 && height < 25) BUILDINGS.MANUAL_STYLE = facades[SOURCE.FeatId % 13];\n");
    const std::wstring treeScript =
        Script(L"TREES", L"    TREES.EXTERNAL_ID = SOURCE.FeatId;\n"
                         L"    var fac = 2 + Math.random();\n"
                         L"    TREES.MODEL_SCALE_X = fac;\n"
                         L"    TREES.MODEL_SCALE_Y = fac;\n"
                         L"    TREES.MODEL_SCALE_Z = fac;\n"
                         L"    TREES.RULE_STYLE = \"Vegetation_3D_Models:Tree_Platanus_acerifolia\";\n");
    bool ok = true;
    const struct {
        const wchar_t* folder;
        const wchar_t* progress;
        int type;
        const std::wstring* script;
        bool nameByFile;
    } loops[] = {
        {L"/Berlin/Buildings/", L"Importing buildings...", 208, &buildingScript, false},
        {L"/Berlin/Trees/", L"Importing trees...", 203, &treeScript, true},
    };
    for (const auto& loop : loops) {
        const std::vector<std::wstring> names = Matching(m_netSharePath + loop.folder, L"*.shp", listing);
        Progress progress(loop.progress, static_cast<int64_t>(names.size()), Progress::InterruptCancel);
        for (size_t k = 0; k < names.size(); ++k) {
            if (!progress.updateValue(static_cast<int64_t>(k)))
                return false;
            const std::wstring base = File::BaseName(names[k]);
            ok =
                ImportVectorFile(model, L"Tesmo.SHP", loop.folder + names[k], *loop.script, db->GetSomeClass(loop.type),
                                 BerlinCS, loop.nameByFile ? base.c_str() : nullptr, nullptr, L"FaceType=0") &&
                ok;
        }
    }
    // The street file is an SDF file, which has no reader here: skipped.
    ZYL_LOG_WARN(L"SKIPPED : Unit Test : Import Data : Berlin streets ("
                 << m_netSharePath << L"/Berlin/Streets/Deutschland_UTM_ETRS89.sdf): no SDF reader here.");
    (void)BerlinStreetCS;
    ok = ImportVectorFile(model, L"Tesmo.SHP", L"/Berlin/Water/Gewässerflächen.SHP",
                          Script(L"WATER_AREAS", L"    WATER_AREAS.EXTERNAL_ID = SOURCE.FeatId;\n"),
                          db->GetSomeClass(201), BerlinCS, L"Water",
                          L"Die Wasserflächen Berlins aus dem Beispieldatensatz.") &&
         ok;
    ok = ImportVectorFile(model, L"Tesmo.SHP", L"/Berlin/S-Bahn/s-bahn.shp",
                          Script(L"RAILWAYS", L"    RAILWAYS.EXTERNAL_ID = SOURCE.FeatId;\n"), db->GetSomeClass(206),
                          BerlinCS, L"S-Bahn") &&
         ok;
    return ok;
}

bool ZYLUnitTestSuite::ImportVancouver(std::shared_ptr<ModelCity> model)
{
    const std::shared_ptr<Database> db = DbOf(model);
    if (!db)
        return false;
    const std::wstring cs = VancouverCoordinateSystem().toStdWString();
    try {
        const std::wstring contours = m_netSharePath + L"/VanCity/10-metre_contour_lines.shp";
        if (!File::Exists(contours)) {
            ZYL_LOG_WARN(L"Import: the sample file " << contours << L" does not exist.");
            return false;
        }
        CollectConfigs sink;
        api::VexaFileDataProvider provider(L"Tesmo.SHP", nullptr);
        provider.fileConnect(model.get(), sink, contours.c_str());
        for (const auto& config : sink.configs) {
            auto vector = std::dynamic_pointer_cast<api::VexaDataImportConfig>(config);
            if (!vector)
                return false;
            vector->m_targetClassName = TerrainSurface::ClassName();
            vector->m_zHandling = api::VexaDataImportConfig::ReplaceZ;
            vector->m_srcGeometryZExpression = L"ELEVATION";
            if (!vector->import(nullptr, nullptr, nullptr, nullptr))
                return false;
        }
    } catch (...) {
        ZYL_LOG_WARN(L"Vancouver: " << What(std::current_exception()));
        return false;
    }
    const std::wstring footprints =
        Script(L"BUILDINGS", L"    var facades = " + JsArray(MixedFacades, 13, L"") +
                                 L";\n"
                                 L"    BUILDINGS.BUILDING_COMPLEX_ID = SOURCE.BLDGID;\n"
                                 L"    BUILDINGS.DESCRIPTION = SOURCE.SA_Num;\n"
                                 L"    BUILDINGS.ELEVATION_OFFSET = 0;\n"
                                 L"    BUILDINGS.EXTERNAL_ID = SOURCE.FeatId;\n"
                                 L"    BUILDINGS.NAME = SOURCE.SA_Name;\n"
                                 L"    BUILDINGS.ROOF_HEIGHT = SOURCE.HGT_AGL;\n"
                                 L"    BUILDINGS.ROOF_SLOPE = SOURCE.MED_SLOPE;\n"
                                 L"    BUILDINGS.USER_DATA = SOURCE.Code;\n"
                                 L"    BUILDINGS.MANUAL_STYLE = facades[SOURCE.BLDGID % 13];\n");
    const std::wstring districts =
        Script(L"COVERAGES", L"    COVERAGES.CATEGORY = SOURCE.CODE;\n"
                             L"    COVERAGES.EXTERNAL_ID = SOURCE.FeatId;\n"
                             L"    COVERAGES.NAME = SOURCE.NAME;\n"
                             L"    COVERAGES.MANUAL_STYLE = (SOURCE.CODE == \"WES\" || SOURCE.CODE == \"CBD\") ? "
                             L"\"Roadways:Mat_Asphalt\" : \"Land_Cover:Mat_Ground_06\";\n");
    const std::wstring parks = Script(L"COVERAGES", L"    COVERAGES.EXTERNAL_ID = SOURCE.FeatId;\n"
                                                    L"    COVERAGES.NAME = SOURCE.NAME;\n"
                                                    L"    COVERAGES.MANUAL_STYLE = \"Land_Cover:Mat_Grass_01\";\n");
    const std::wstring streets = Script(L"ROADS", L"    ROADS.EXTERNAL_ID = SOURCE.FeatId;\n"
                                                  L"    ROADS.GENERALIZATION = 1;\n"
                                                  L"    ROADS.MAX_SLOPE = 10;\n"
                                                  L"    ROADS.NAME = SOURCE.HBLOCK;\n"
                                                  L"    ROADS.USER_DATA = SOURCE.USE;\n"
                                                  L"    ROADS.MANUAL_STYLE = \"DefaultStreetStyles:Street0\";\n");
    const std::wstring empty;
    const struct {
        const wchar_t* file;
        int type;
        const wchar_t* name;
        const std::wstring* script;
    } layers[] = {
        {L"/VanCity/footprints/Westend.shp", 208, L"West End", &footprints},
        {L"/VanCity/footprints/Downtown.shp", 208, L"Downtown", &footprints},
        {L"/VanCity/footprints/Fairview.shp", 208, L"Fairview", &footprints},
        {L"/VanCity/footprints/Kits.shp", 208, L"Kits", &footprints},
        {L"/VanCity/footprints/MountPleasant.shp", 208, L"MountPleasant", &footprints},
        {L"/VanCity/footprints/Strathcona.shp", 208, L"Strathcona", &footprints},
        {L"/VanCity/gis/shp/Local Areas_region.shp", 202, L"Districts", &districts},
        {L"/VanCity/gis/shp/park_polygons.shp", 202, L"Parks", &parks},
        {L"/VanCity/water_outline.shp", 201, L"Water", &empty},
        {L"/VanCity/gis/shp/public_streets.shp", 205, L"Public Streets", &streets},
    };
    bool ok = true;
    for (const auto& layer : layers)
        ok = ImportVectorFile(model, L"Tesmo.SHP", layer.file, *layer.script, db->GetSomeClass(layer.type), cs.c_str(),
                              layer.name) &&
             ok;
    return ok;
}

bool ZYLUnitTestSuite::ImportBoston(std::shared_ptr<ModelCity>& model)
{
    const std::shared_ptr<Database> db = DbOf(model);
    if (!db)
        return false;
    ZYL_LOG_INFO(L"Import terrain raster...");
    try {
        if (!ImportRasters(model.get(), {m_netSharePath + L"/Boston/Terrain/terrain-utm.tif"},
                           TerrainSurface::ClassName(), L"UTM83-19", -1, true, L"Boston terrain"))
            return false;
    } catch (...) {
        ZYL_LOG_WARN(L"Boston: " << What(std::current_exception()));
        return false;
    }
    ZYL_LOG_INFO(L"Import water...");
    ImportVectorFile(model, L"Tesmo.SHP", L"/Boston/WaterAreas/HYDRO25K_POLY.shp",
                     Script(L"WATER_AREAS", L"    WATER_AREAS.GENERALIZATION = 1.0;\n"), db->GetSomeClass(201), nullptr,
                     L"Water Areas", nullptr, BostonFilter);
    ZYL_LOG_INFO(L"Import buildings...");
    ImportVectorFile(model, L"Tesmo.SHP", L"/Boston/Buildings/boston_bldg.shp",
                     Script(L"BUILDINGS", L"    var roof = SOURCE.ROOF - SOURCE.GND;\n"
                                          L"    BUILDINGS.GENERALIZATION = 0.5;\n"
                                          L"    BUILDINGS.ROOF_HEIGHT = roof;\n"
                                          L"    if (roof < 15 && SOURCE.AREA < 300) {\n"
                                          L"        BUILDINGS.ROOF_MATERIAL = \"Mat_Cat_1:Red\";\n"
                                          L"        BUILDINGS.ROOF_SLOPE = 30;\n"
                                          L"    } else {\n"
                                          L"        BUILDINGS.ROOF_MATERIAL = \"Mat_Cat_1:Mat_Asphalt3\";\n"
                                          L"    }\n"),
                     db->GetSomeClass(208), nullptr, L"Buildings");
    ApplyResourceStyleRules(db);
    const BBox<2, double> styled = StyleRuleProcessor::ApplyRules(db, -1);
    if (styled.max.x < styled.min.x || styled.max.y < styled.min.y) {
        ZYL_LOG_WARN(L"Boston: the style rules styled nothing; roads, railways and land use are not imported.");
        return false;
    }
    ZYL_LOG_INFO(L"Import regular roads...");
    ImportVectorFile(model, L"Tesmo.SHP", L"/Boston/Roads/EOTROADS_ARC.shp",
                     Script(L"ROADS", L"    ROADS.GENERALIZATION = 1.0;\n"
                                      L"    ROADS.NAME = SOURCE.STREETNAME;\n"
                                      L"    ROADS.MAX_SPEED = SOURCE.SPEEDLIMIT;\n"
                                      L"    ROADS.RULE_STYLE = \"DefaultStreetStyles:Street0\";\n"),
                     db->GetSomeClass(205), nullptr, L"Regular Roads", nullptr, BostonFilter);
    ZYL_LOG_INFO(L"Import railways...");
    ImportVectorFile(model, L"Tesmo.SHP", L"/Boston/Rail/TRAINS_ARC.shp",
                     Script(L"RAILWAYS", L"    RAILWAYS.GENERALIZATION = 1;\n"
                                         L"    RAILWAYS.NAME = SOURCE.LINE_BRNCH;\n"
                                         L"    RAILWAYS.LANES = 1;\n"
                                         L"    RAILWAYS.RULE_STYLE = \"DefaultRailwayStyles:Railway0\";\n"),
                     db->GetSomeClass(206), nullptr, L"Railways", nullptr, BostonFilter);
    ZYL_LOG_INFO(L"Import land use...");
    ImportVectorFile(
        model, L"Tesmo.SHP", L"/Boston/LandUse/LANDUSE2005_POLY.shp",
        Script(
            L"COVERAGES",
            L"    var lucode = SOURCE.LUCODE;\n"
            L"    var style = \"Colors:Gray60\";\n"
            L"    if (lucode == 26 || lucode == 1 || lucode == 2 || lucode == 6) style = \"Land_Cover:Mat_Grass_05\";\n"
            L"    else if (lucode == 7) style = \"Land_Cover:Mat_Grass_01\";\n"
            L"    else if (lucode == 10 || lucode == 11 || lucode == 12 || lucode == 13) style = \"Colors:Gray40\";\n"
            L"    else if (lucode == 18) style = \"Roadways:Mat_Asphalt\";\n"
            L"    else if (lucode == 20) style = \"Water:BUILTIN_WATER_SHADER\";\n"
            L"    else if (lucode == 25) style = \"Water:Mat_WaterShore\";\n"
            L"    COVERAGES.GENERALIZATION = 1.0;\n"
            L"    COVERAGES.CATEGORY = lucode;\n"
            L"    COVERAGES.RULE_STYLE = style;\n"),
        db->GetSomeClass(202), nullptr, L"Land Use", nullptr, BostonFilter);
    return true;
}

} // namespace zyl
