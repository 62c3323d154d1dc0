/*
 * Runs model exports with the mesh generator and the exporter factory replaced by recorders, then
 * checks what reached them: class ids, region, size hint, level of detail, selection and the
 * exporter's configuration. SetUp swaps both static hooks and keeps the previous ones; TearDown
 * puts them back, so a test's recorders don't reach later tests. An accepted export is expected to
 * leave one entry in `configs` and one in `engine->runs`. A refused one must add to neither and
 * log its reason.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "CityDatabase.h"
#include "CoreApiFixture.h"
#include "IModelProcessor.h"
#include "Layer.h"
#include "LogCapture.h"
#include "ModelExportConfig.h"
#include "SRSCoordSys.h"
#include "SmartCityGenerator.h"
#include "TileCacheUpdater.h"

using namespace zyl;
using namespace coreapitest;

namespace {

// The model exporter of the tests: records the configuration it was made
// for and what the generator told it.
struct RecordingExporter : SmartCity::IModelProcessor {
    int models = 0;
    void BeginModel() override { ++models; }
    void BeginObject(const int64_t&) override {}
    void AddMesh(ObjectLOD, const zyl::TriangleMesh*, const zyl::EffectDefinition*) override {}
    void AddInstanceMesh(ObjectLOD, const Mat<4, double>&, const wchar_t*) override {}
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>&, int) override
    {
        // A std::wstring must not be built from a null pointer, so a null name becomes an empty
        // string.
        return name ? name : L"";
    }
    void EndObject() override {}
    void EndModel() override {}
};

// What the city generator was asked for.
struct RecordingEngine : SmartCity::SmartCityGenerator::Engine {
    // Holds copies of the arguments of one call, because the tests look at them after the export
    // has returned and its settings are gone.
    struct Run {
        BBox<2, double> region;
        std::vector<short> classIDs;
        int lod = -1;
        double sizeHint = 0;
        bool hasTransform = false;
        // With no selection in the settings this stays empty and `hasSelection` is false, which
        // keeps "nothing was selected" apart from "no selection was given".
        SmartCity::SmartCityGenerator::Settings::FeatureSelection selection;
        bool hasSelection = false;
    };
    std::vector<Run> runs;
    void generate(SmartCity::IModelProcessor& processor, const SmartCity::SmartCityGenerator::Settings& settings,
                  const BBox<2, double>& region, const wchar_t*, const std::vector<short>& classIDs) override
    {
        // Opens and closes the model with no object between, so the exporter sees a complete but
        // empty model and no mesh has to be computed.
        processor.BeginModel();
        processor.EndModel();
        // The braces fill Run in the order its fields are declared; a field inserted in the middle
        // would shift the values after it.
        runs.push_back(
            {region, classIDs, settings.lod, settings.sizeHint, settings.db2target() != nullptr,
             settings.selection ? *settings.selection : SmartCity::SmartCityGenerator::Settings::FeatureSelection(),
             settings.selection != nullptr});
    }
};

class ModelExportTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        api::NewCityModelConfig config;
        config.m_name = L"Exportville";
        config.m_coordSys = L"UTM84-32N";
        model = m_app->newCityModel(config, modelPath("export.sqlite").c_str(), L"");
        ASSERT_TRUE(model);
        previousEngine = SmartCity::SmartCityGenerator::SetEngine(engine);
        // The lambda captures `this`, so it must not stay installed once the fixture is gone. It
        // copies the configuration for the tests to read after the export.
        previousFactory = ModelExportConfig::SetExporterFactory([this](const ModelExportConfig& c) {
            configs.push_back(c);
            return std::unique_ptr<SmartCity::IModelProcessor>(new RecordingExporter);
        });
    }
    void TearDown() override
    {
        SmartCity::SmartCityGenerator::SetEngine(previousEngine);
        ModelExportConfig::SetExporterFactory(previousFactory);
        TileCacheUpdater::ShutDown();
        // The model is released before the base fixture, whose `m_app` created it, is torn down.
        model.reset();
        CoreFixture::TearDown();
    }

    // Class names are given in one string with semicolons between them, as in `Buildings;Trees`. A
    // failed insert is reported without ending the test.
    int64_t addLayer(const std::wstring& classNames)
    {
        Layer layer(model->Db());
        layer.clear();
        layer.setNamePrefix(L"L");
        layer.setClassNames(classNames);
        int64_t id = 0;
        EXPECT_TRUE(layer.insert(&id));
        return id;
    }

    // A forward-only list: `at` never moves back, so an object read to its end yields nothing
    // more. Left as constructed, it holds no ids.
    struct Ids : IEnumeration<uint64_t> {
        std::vector<uint64_t> ids;
        size_t at = 0;
        bool next(uint64_t& out) override
        {
            if (at >= ids.size())
                return false;
            out = ids[at++];
            return true;
        }
    };

    std::shared_ptr<api::CoreCityModel> model;
    std::shared_ptr<RecordingEngine> engine = std::make_shared<RecordingEngine>();
    std::shared_ptr<SmartCity::SmartCityGenerator::Engine> previousEngine;
    ModelExportConfig::ExporterFactory previousFactory;
    std::vector<ModelExportConfig> configs;
};

// 100 wide and 50 high, minimum corner first. Its centre, (500050, 5500025), is the offset that
// the test of chosen features expects.
const BBox<2, double> Region(Vec<2, double>(500000, 5500000), Vec<2, double>(500100, 5500050));

TEST_F(ModelExportTest, BadArgumentsFailBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        const wchar_t* target;
        std::wstring system;
        BBox<2, double> region;
        const char* logged;
    };
    // Apart from the argument its first field names, a case is valid, so the expected message has
    // to come from the check of that argument.
    const Case cases[] = {
        {"no target", L"", L"UTM84-32N", Region, "3D model export: Missing target file."},
        {"geographic system", L"/tmp/out.ybx", L"LL84", Region, "3D model export: Invalid coordinate system."},
        {"no system", L"/tmp/out.ybx", L"", Region, "3D model export: Invalid coordinate system."},
        {"inverted region", L"/tmp/out.ybx", L"UTM84-32N", BBox<2, double>(Region.max, Region.min),
         "3D model export: Invalid extent."},
        {"region beyond the model's area", L"/tmp/out.ybx", L"UTM84-32N",
         BBox<2, double>(Vec<2, double>(500000, 5500000), Vec<2, double>(500100, 1.0e12)),
         "3D model export: Invalid extent."},
    };
    for (const Case& c : cases) {
        // A new capture for each case: a message left by an earlier one can't satisfy the check.
        LogCapture capture;
        Ids ids;
        // The empty name becomes a null system, which must be refused with the same message as the
        // geographic one.
        const auto system = c.system.empty() ? nullptr : SRSCoordSys::Create(c.system);
        EXPECT_FALSE(model->exportModel(c.target, ids, c.region, system, Vec<3, double>(0, 0, 0), true)) << c.name;
        EXPECT_TRUE(capture.contains(c.logged)) << c.name;
        EXPECT_TRUE(configs.empty()) << c.name;
        EXPECT_TRUE(engine->runs.empty()) << c.name;
    }
}

TEST_F(ModelExportTest, TheLayersClassesAndTheWidenedRegionGoToTheGenerator)
{
    const auto db = model->Db();
    const int64_t two = addLayer(L"Buildings;Trees");
    // This layer isn't asked for. If its class leaked into the export, the exact comparison of
    // class ids below would fail.
    addLayer(L"Coverages");
    Ids ids;
    ids.ids = {uint64_t(two)};
    const BBox<2, double> line(Vec<2, double>(500000, 5500000), Vec<2, double>(500100, 5500000));
    const Vec<3, double> offset(500000, 5500000, 10);
    ASSERT_TRUE(
        model->exportModel(L"/tmp/exports/city.ybx", ids, line, SRSCoordSys::Create(L"UTM84-32N"), offset, true));

    ASSERT_EQ(1u, engine->runs.size());
    const auto& run = engine->runs[0];
    // Two class names: the terrain textures first, then the layer's classes.
    EXPECT_EQ((std::vector<short>{short(db->GetClassID(L"TerrainTextures")), short(db->GetClassID(L"Buildings")),
                                  short(db->GetClassID(L"Trees"))}),
              run.classIDs);
    // A line is widened by 0.1 on every side.
    EXPECT_NEAR(500000 - 0.1, run.region.min.x, 1e-9);
    EXPECT_NEAR(5500000 - 0.1, run.region.min.y, 1e-9);
    EXPECT_NEAR(500100 + 0.1, run.region.max.x, 1e-9);
    EXPECT_NEAR(5500000 + 0.1, run.region.max.y, 1e-9);
    // The size hint is the diagonal of the widened region: 100 + 2 * 0.1 = 100.2 by 0 + 2 * 0.1 =
    // 0.2, about 100.2002.
    EXPECT_NEAR(std::sqrt(100.2 * 100.2 + 0.2 * 0.2), run.sizeHint, 1e-6);
    // The level of detail comes from the tile cache updater, not from an argument of the export.
    EXPECT_EQ(int(TileCacheUpdater::Instance().getGeneratorLOD()), run.lod);
    EXPECT_FALSE(run.hasTransform); // the model's own system

    ASSERT_EQ(1u, configs.size());
    const ModelExportConfig& config = configs[0];
    EXPECT_EQ(L"/tmp/exports/city.ybx", config.targetPath);
    EXPECT_TRUE(config.option);
    EXPECT_EQ(offset, config.offset);
    EXPECT_EQ(3u, config.searchFolders.size());
    // The exporter gets names for the whole schema, not just for the three classes of this run.
    EXPECT_EQ(size_t(db->Schema().Count()), config.classNames.size());
    EXPECT_FALSE(config.classNames.at(short(db->GetClassID(L"Buildings"))).empty());
}

TEST_F(ModelExportTest, LayerIdsThatMatchNoLayerExportEveryFeatureClassButMarkups)
{
    const auto db = model->Db();
    Ids ids;
    ids.ids = {4711};
    ASSERT_TRUE(model->exportModel(L"/tmp/out.ybx", ids, Region, SRSCoordSys::Create(L"UTM84-32N"),
                                   Vec<3, double>(0, 0, 0), false));
    ASSERT_EQ(1u, engine->runs.size());
    const auto& classIDs = engine->runs[0].classIDs;
    EXPECT_FALSE(classIDs.empty());
    // The list is checked by rule, so a class added to the schema doesn't break the test. The
    // search for Buildings after the loop makes sure that an ordinary class is in it.
    for (short id : classIDs) {
        const int type = db->GetClassType(db->Schema()[id].Name());
        EXPECT_GT(type, 100) << id;
        EXPECT_NE(104, type) << id;
    }
    EXPECT_NE(classIDs.end(), std::find(classIDs.begin(), classIDs.end(), short(db->GetClassID(L"Buildings"))));
}

TEST_F(ModelExportTest, ChosenFeaturesAreExportedInUtmCentredOnTheRegion)
{
    const auto db = model->Db();
    const short buildings = short(db->GetClassID(L"Buildings"));
    const short trees = short(db->GetClassID(L"Trees"));
    const std::map<short, std::vector<int64_t>> chosen{{buildings, {3, 5}}, {trees, {7}}};
    ASSERT_TRUE(model->exportModel(L"/tmp/exports/chosen.ybx", chosen, Region, true));

    ASSERT_EQ(1u, engine->runs.size());
    const auto& run = engine->runs[0];
    // Ascending ids, the order in which a std::map keeps its keys, and no terrain textures in
    // front as the layer export has them.
    EXPECT_EQ((std::vector<short>{std::min(buildings, trees), std::max(buildings, trees)}), run.classIDs);
    ASSERT_TRUE(run.hasSelection);
    EXPECT_EQ((std::set<int64_t>{3, 5}), run.selection.at(buildings));
    EXPECT_EQ((std::set<int64_t>{7}), run.selection.at(trees));
    // This region has both width and height, so it arrives without the widening that a line gets.
    EXPECT_NEAR(500000, run.region.min.x, 1e-6);
    EXPECT_NEAR(5500050, run.region.max.y, 1e-6);
    ASSERT_EQ(1u, configs.size());
    ASSERT_TRUE(configs[0].targetSystem);
    EXPECT_FALSE(configs[0].targetSystem->IsGeographic());
    // The offset is the region's centre at height 0: (500000 + 500100) / 2 = 500050 and (5500000 +
    // 5500050) / 2 = 5500025.
    EXPECT_EQ((Vec<3, double>(500050, 5500025, 0)), configs[0].offset);
    EXPECT_TRUE(configs[0].option);

    // The checks of the layer export come first.
    zyltest::LogCapture log;
    EXPECT_FALSE(model->exportModel(L"", chosen, Region, true));
    EXPECT_EQ(1, log.count("3D model export: Missing target file."));
    const BBox<2, double> upsideDown(Region.max, Region.min);
    EXPECT_FALSE(model->exportModel(L"/tmp/exports/chosen.ybx", chosen, upsideDown, true));
    EXPECT_EQ(1, log.count("3D model export: Invalid extent."));
    // Still the one run of the accepted export: the two refused calls never reached the generator.
    EXPECT_EQ(1u, engine->runs.size());
}

} // namespace
