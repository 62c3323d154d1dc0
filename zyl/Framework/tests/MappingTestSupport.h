#pragma once

// The import mapping tests: a model opened as the active document, and
// vector import configurations made from a GeoPackage written by the test
// through GDAL with two layers of different columns:
//   blocks: name (text), height (real), floors (integer)
//   towers: name (text), height (integer), roof (text)
// connected through the data provider of vector files, as the program
// connects them.

#include "DocumentTestSupport.h"

#include "Widgets/Mapping/MappingManager.h"

#include "DbHandle.h"
#include "IEnumerate.h"
#include "VexaDataImportConfig.h"
#include "VexaFileDataProvider.h"
#include "VexaGdal.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <map>
#include <memory>
#include <string>

namespace mappingtest {

using Config = zyl::api::VexaDataImportConfig;
using ConfigPtr = std::shared_ptr<Config>;

// An empty text when written, else what failed.
inline std::string WriteTwoLayerPackage(const std::string& path)
{
    vexa::RegisterGdalDrivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    if (!driver)
        return "no GeoPackage driver";
    std::unique_ptr<GDALDataset> ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds)
        return "cannot create " + path;
    OGRSpatialReference srs;
    srs.importFromEPSG(32632);
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    struct Field {
        const char* name;
        OGRFieldType type;
    };
    struct Layer {
        const char* name;
        std::vector<Field> fields;
    };
    const Layer layers[] = {
        {"blocks", {{"name", OFTString}, {"height", OFTReal}, {"floors", OFTInteger}}},
        {"towers", {{"name", OFTString}, {"height", OFTInteger}, {"roof", OFTString}}},
    };
    for (const Layer& spec : layers) {
        OGRLayer* layer = ds->CreateLayer(spec.name, &srs, wkbPolygon, nullptr);
        if (!layer)
            return std::string("cannot create ") + spec.name;
        for (const Field& field : spec.fields) {
            OGRFieldDefn definition(field.name, field.type);
            if (layer->CreateField(&definition) != OGRERR_NONE)
                return std::string("cannot add ") + field.name;
        }
        OGRFeature feature(layer->GetLayerDefn());
        OGRGeometry* geometry = nullptr;
        OGRGeometryFactory::createFromWkt(
            "POLYGON ((500000 5000000, 500020 5000000, 500020 5000015, 500000 5000015, 500000 5000000))", nullptr,
            &geometry);
        feature.SetGeometryDirectly(geometry);
        feature.SetField("name", spec.name);
        feature.SetField("height", 12);
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            return std::string("cannot write a feature of ") + spec.name;
    }
    return std::string();
}

class Collect : public zyl::IEnumerate<std::shared_ptr<zyl::api::DataImportConfig>> {
public:
    bool operator()(const std::shared_ptr<zyl::api::DataImportConfig>& config) override
    {
        if (auto vector = std::dynamic_pointer_cast<Config>(config))
            byName[vector->m_name] = vector;
        return true;
    }
    std::map<std::wstring, ConfigPtr> byName;
};

// The manager's protected writers, open to the tests (the editor factory
// reaches them as a friend).
class TestMappingManager : public zyl::MappingManager {
public:
    using zyl::MappingManager::MappingManager;
    using zyl::MappingManager::setUnit;
    using zyl::MappingManager::setValue;
};

class MappingTest : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        doctest::DocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(open(makeModel(QStringLiteral("city"))), nullptr);
        package = (folder() + QStringLiteral("/sources.gpkg")).toStdString();
        ASSERT_EQ(WriteTwoLayerPackage(package), std::string());
    }
    void TearDown() override
    {
        blocks.reset();
        towers.reset();
        doctest::DocumentTest::TearDown();
    }

    // Fresh configurations of both layers (targets: blocks to Buildings,
    // towers to Buildings unless given).
    void connect(const wchar_t* towersTarget = L"Buildings")
    {
        zyl::api::VexaFileDataProvider provider(L"Tesmo.OGR", L"OGR");
        provider.addExtension(L".gpkg");
        Collect sink;
        provider.fileConnect(zyl::ModelCity::GetActiveCity().get(), sink,
                             QString::fromStdString(package).toStdWString().c_str());
        ASSERT_EQ(sink.byName.size(), 2u);
        blocks = sink.byName[L"blocks"];
        towers = sink.byName[L"towers"];
        ASSERT_TRUE(blocks && towers);
        blocks->m_targetClassName = L"Buildings";
        towers->m_targetClassName = towersTarget;
        // Start from no mappings: each case gives its own.
        blocks->m_propertyMappings.clear();
        towers->m_propertyMappings.clear();
    }

    static void map(const ConfigPtr& config, const wchar_t* attribute, const wchar_t* expression, zyl::Unit unit)
    {
        Config::SrcExpr entry;
        entry.m_expression = expression;
        entry.m_unit = unit;
        config->m_propertyMappings[attribute] = entry;
    }

    std::string package;
    ConfigPtr blocks;
    ConfigPtr towers;
};

} // namespace mappingtest
