/*
 * Tests the import of 3D model files into a city model, first the configurations the provider
 * makes from file paths, then the .sff files and features that running them produces. The provider
 * tests stop at the configuration: name, coordinate system, offset, completeness. The import tests
 * write small box models with known corners, turn a path into a configuration through a collecting
 * sink, set its options, run it and read the features back from the database. Expected positions
 * and sizes follow by hand from the box corners. The last test also compares the imported files
 * byte for byte with what the display path writes, which needs an OpenGL context.
 */
#include "UsageDataFolder.h"
#include "VexaImportFixture.h"

#include "AVirtualDevice.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "Sys.h"
#include "YBXLoaderVis.h"
#include "YbxMesh.h"
#include "YbxMeshCache.h"
#include "YbxScene.h"
#include "YbxSceneWriter.h"
#include "YbxSffReference.h"

#include "Building.h"
#include "CityFeature.h"
#include "DataProviderRegistry.h"
#include "GeometryBuffer.h"
#include "PosFile.h"
#include "SRSCoordSys.h"
#include "YbxDataImportConfig.h"
#include "YbxDataImporter.h"
#include "YbxDataProvider.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

using namespace coreapitest;
using namespace vexaimporttest;
using zyl::api::DataImportConfig;
using zyl::api::YbxDataImportConfig;
using zyl::api::YbxDataProvider;

namespace {

// The display path's model loader gets the device and the plain default
// material (diffuse 0.7, ambient 0.3), as the program's start-up gives
// them; false when no OpenGL context can be made.
bool InitializeLoader()
{
    using namespace Grafo::Devices;
    // The process's device, made once and kept to the end.
    static auto* keep = new Grafo::Objects::AutoPtr<AVirtualDevice>(Sys::CreateVirtualDevice(ACreationParameters()));
    AVirtualDevice* device = keep->get();
    // With no device this returns false before touching the loader, so the caller can skip its
    // comparison instead of failing.
    if (!device)
        return false;
    // A later call leaves a running loader as it is. After YBXLoaderVis::Uninitialize() the call
    // goes on and starts the loader again with the same static device and effect.
    if (zyl::YBXLoaderVis::Initialized())
        return true;
    static auto* effect = new Grafo::Objects::AutoPtr<Grafo::Devices::BasicMaterialEffect>(
        new Grafo::Devices::BasicMaterialEffect(device, false));
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> plain((*effect)->NewInstance());
    // The colours are set only when the new instance really is a basic material; for another type
    // the cast gives null and the instance keeps its own defaults.
    if (auto* basic = dynamic_cast<Grafo::Devices::BasicMaterialEffectInstance*>(plain.get())) {
        basic->DiffuseColor({0.7f, 0.7f, 0.7f});
        basic->AmbientColor({0.3f, 0.3f, 0.3f});
    }
    return zyl::YBXLoaderVis::Initialize(device, plain.get());
}

// An application whose active model is the one the test sets.
class ActiveModelApplication : public TestApplication {
public:
    std::shared_ptr<zyl::api::CoreCityModel> getActiveCityModel() const override { return active; }
    // This shared pointer keeps the model alive, so it has to be reset before the model can close;
    // YbxProviderTest::TearDown does that first.
    std::shared_ptr<zyl::api::CoreCityModel> active;
};

// Sink for fileConnect and filesConnect that keeps the configurations in the order they arrive, so
// a test can match them to its paths by index.
class CollectYbxConfigs : public zyl::IEnumerate<std::shared_ptr<DataImportConfig>> {
public:
    bool operator()(const std::shared_ptr<DataImportConfig>& c) override
    {
        // A configuration of another type is stored as null. It still counts in configs.size(), so
        // a test that is about the type must check the pointer as well.
        configs.push_back(std::dynamic_pointer_cast<YbxDataImportConfig>(c));
        return false; // one configuration per file whatever the answer
    }
    std::vector<std::shared_ptr<YbxDataImportConfig>> configs;
};

// Number as text for an OBJ file: 17 significant digits and a decimal point whatever the locale,
// so the coordinates survive the text form.
std::string Text(double v)
{
    return Number(v);
}

// A closed box of 12 triangles as an OBJ file, from lo to hi in the file's
// own axes.
void WriteObjBox(const std::string& path, const double lo[3], const double hi[3])
{
    std::ofstream out(path);
    // The bits of i pick lo or hi per axis. For i = 5 (binary 101) the vertex is hi x, lo y, hi z,
    // and the faces call it corner 6.
    for (int i = 0; i < 8; ++i)
        out << "v " << Text((i & 1) ? hi[0] : lo[0]) << " " << Text((i & 2) ? hi[1] : lo[1]) << " "
            << Text((i & 4) ? hi[2] : lo[2]) << "\n";
    // Corners 1-based: bit 0 x, bit 1 y, bit 2 z.
    const int faces[12][3] = {{1, 3, 4}, {1, 4, 2}, {5, 6, 8}, {5, 8, 7}, {1, 2, 6}, {1, 6, 5},
                              {3, 7, 8}, {3, 8, 4}, {1, 5, 7}, {1, 7, 3}, {2, 4, 8}, {2, 8, 6}};
    // Two triangles per side, wound counterclockwise seen from outside. For example 1, 3, 4 lies
    // on the lo z side and its normal points to -z. A changed order would turn a side inwards.
    for (const auto& f : faces)
        out << "f " << f[0] << " " << f[1] << " " << f[2] << "\n";
}

// The box both fixtures describe: 4 wide (x 10 to 14), 6 deep (y 20 to 26
// in the program's axes) and 10 high, standing on z = 0.
const double kYUpLo[3] = {10, 0, -26}, kYUpHi[3] = {14, 10, -20};
// The file's y and z are the program's here, so y runs from 20 to 26 directly. In the Y-up corners
// above the depth is stored as negative z, -26 to -20, and the height as y.
const double kZUpLo[3] = {10, 20, 0}, kZUpHi[3] = {14, 26, 10};

// Fixture with an empty city model in a projected system that is also the application's active
// model. The configurations get the model as an argument, while code that asks the application for
// its active model finds the same one.
class YbxProviderTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // This test's application replaces the fixture's (one at a time).
        m_app.reset();
        auto app = std::make_unique<ActiveModelApplication>();
        // m_app holds the application by its base type, so this plain pointer is kept to reach the
        // active member. It owns nothing and is valid only as long as m_app holds this
        // application.
        m_active = app.get();
        m_app = std::move(app);
        ASSERT_TRUE(m_app->setResourceDataFolder(W(m_resources.string()).c_str()));
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Testville";
        config.m_coordSys = L"EPSG:32632";
        m_model = m_app->newCityModel(config, modelPath("city.sqlite").c_str(), L"");
        ASSERT_TRUE(m_model);
        // Differs from the model's own system on purpose, so a test can tell which of the two the
        // provider takes for positioning.
        m_model->setUserCS(zyl::SRSCoordSys::Create(L"LL84"));
        m_active->active = m_model;
    }
    // Releases from the outside in: the application's reference to the model, then the fixture's,
    // then the mesh cache, and the base fixture last.
    void TearDown() override
    {
        // Null when SetUp ended early, for example skipped for lack of git; googletest calls
        // TearDown in that case too.
        if (m_active)
            m_active->active.reset();
        m_model.reset();
        // The cache is static and would otherwise carry meshes from this test into the next one in
        // the same process.
        zyl::YbxMeshCache::Clear();
        CoreFixture::TearDown();
    }

    ActiveModelApplication* m_active = nullptr;
    std::shared_ptr<zyl::api::CoreCityModel> m_model;
};

// Adds what running an import needs: the check for git, a ready configuration for a box file and a
// reader for the resulting feature.
class YbxImportTest : public YbxProviderTest {
protected:
    void SetUp() override
    {
        // Models are read and written on the CPU: no graphics device.
        if (!HasTool("git"))
            GTEST_SKIP() << "git is needed";
        // Comes after the tool check, because GTEST_SKIP returns from this method and no model is
        // created for a skipped test.
        YbxProviderTest::SetUp();
    }

    // A configuration of the box file for the target class, in the model's
    // own system (so the placement is the file's coordinates).
    std::shared_ptr<YbxDataImportConfig> boxConfig(const std::string& file, const std::wstring& targetClass)
    {
        CollectYbxConfigs sink;
        YbxDataProvider().fileConnect(m_model.get(), sink, W(file).c_str());
        EXPECT_EQ(1u, sink.configs.size());
        // The expectation above does not stop the helper, since a function that returns a value
        // cannot use ASSERT. With an empty list at(0) throws instead of reading past the end.
        auto c = sink.configs.at(0);
        // Replaces the local system XY-M that the provider sets for a file without settings. With
        // the model's system the configuration is complete without a position.
        c->m_srcCoordSys = m_model->Db()->GetCoordinateSystem()->GetCode();
        c->m_targetClassName = targetClass;
        return c;
    }

    // Values of one feature row. Inside this fixture the name hides vexaimporttest::Feature, the
    // GeoJSON one.
    struct Feature {
        int64_t id = 0;
        int count = 0;
        std::wstring name, externalId, uri, dataSource;
        bool visible = false;
        double roofHeight = NAN;
        zyl::GeometryBuffer geometry;
    };
    // Reads the whole class, whatever the data source. The fields hold the last row read, so they
    // describe the only feature just when count is 1; for an empty class count is 0 and roofHeight
    // stays NaN.
    Feature readOnly(const wchar_t* className)
    {
        Feature f;
        zyl::CityFeature o(m_model->Db(), className);
        o.querySequential(nullptr, nullptr, true);
        while (o.readNext()) {
            ++f.count;
            f.id = o.getID();
            f.name = o.getName();
            f.externalId = o.getExternalID();
            f.uri = o.getModelUri();
            f.visible = o.getModelVisible();
            f.dataSource = o.getStringValue(zyl::CityObject::_DataSourceID());
            if (o.hasColumn(zyl::Building::_RoofHeight()) && !o.isNull(zyl::Building::_RoofHeight()))
                f.roofHeight = o.getDoubleValue(zyl::Building::_RoofHeight());
            // The geometry column holds a VGF blob, which has to be decoded before points and
            // contours can be counted.
            const std::vector<unsigned char> vgf = o.getBlobValue(zyl::CityObject::_Geometry());
            f.geometry.LoadFromVgf(vgf.data(), vgf.size());
        }
        o.endQuery();
        return f;
    }
};

} // namespace

TEST_F(YbxProviderTest, ModelWithoutSettingsFileIsALocalModelPositionedInTheUsersSystem)
{
    const std::string path = m_folder.file("tower.ybx");
    std::ofstream(path) << "not read by the provider";
    CollectYbxConfigs sink;
    YbxDataProvider().fileConnect(m_model.get(), sink, W(path).c_str());
    ASSERT_EQ(1u, sink.configs.size());
    const auto& c = sink.configs[0];
    ASSERT_TRUE(c);
    // The connection string is the bare path, without the File="..." form that FileConnection
    // builds for vector sources.
    EXPECT_EQ(W(path), c->m_connectionString);
    EXPECT_EQ(L"tower", c->m_name);
    EXPECT_EQ(L"XY-M", c->m_srcCoordSys);
    // LL84 is the user system set in SetUp, not the EPSG:32632 of the model.
    EXPECT_EQ(zyl::SRSCoordSys::Create(L"LL84")->GetCode(), c->m_posCoordSys);
    EXPECT_EQ(zyl::Vec3d(0, 0, 0), c->m_offset);
    EXPECT_FALSE(c->m_flipYZ || c->m_invertAxisSign || c->m_invertOrientation);
    EXPECT_EQ(0, c->m_texBlendMode);
    // Such a configuration needs a position before it can run.
    EXPECT_FALSE(c->isComplete());
}

TEST_F(YbxProviderTest, SettingsFileBesideTheModelGivesItsSystemAndOffset)
{
    const std::string path = m_folder.file("tower.obj");
    std::ofstream(path) << "# a model\n";
    zyl::PosFile settings;
    settings.srs = L"EPSG:25832";
    settings.offset = zyl::Vec3d(512345.678, 5412345.25, 3.5);
    // The settings belong to tower.obj because both files share the folder and the name before the
    // extension.
    ASSERT_TRUE(settings.save(W(m_folder.file("tower.pos"))));
    // A settings file of another model in the folder changes nothing.
    std::ofstream(m_folder.file("other.pos")) << "#VPV_ModelSettings_V1.0\r\nSRS = LL84\r\n";
    // One whose first line is no header is not a settings file.
    const std::string plain = m_folder.file("plain.obj");
    std::ofstream(plain) << "# a model\n";
    // Has valid looking entries but lacks the #VPV_ModelSettings header line, so plain.obj must
    // come out with the defaults checked below: XY-M and a zero offset.
    std::ofstream(m_folder.file("plain.pos")) << "SRS = LL84\r\nOffset = 1, 2, 3\r\n";

    CollectYbxConfigs sink;
    const std::vector<std::wstring> paths = {W(path), W(plain)};
    const zyl::IDataArray<std::wstring const> list(paths.data(), paths.size());
    YbxDataProvider().filesConnect(m_model.get(), sink, list);
    ASSERT_EQ(2u, sink.configs.size());
    EXPECT_EQ(L"EPSG:25832", sink.configs[0]->m_srcCoordSys);
    // Compared exactly, without a tolerance, so the offset must pass through the saved text
    // without losing digits.
    EXPECT_EQ(zyl::Vec3d(512345.678, 5412345.25, 3.5), sink.configs[0]->m_offset);
    EXPECT_EQ(L"XY-M", sink.configs[1]->m_srcCoordSys);
    EXPECT_EQ(zyl::Vec3d(0, 0, 0), sink.configs[1]->m_offset);
}

TEST_F(YbxProviderTest, FilesConnectGivesOneConfigurationPerPathInOrder)
{
    UsageData usage(m_folder);
    std::vector<std::wstring> paths;
    for (const char* name : {"a.obj", "b.dae", "c.ybx"}) {
        paths.push_back(W(m_folder.file(name)));
        std::ofstream(m_folder.file(name)) << "x";
    }
    CollectYbxConfigs sink;
    const zyl::IDataArray<std::wstring const> list(paths.data(), paths.size());
    YbxDataProvider().filesConnect(m_model.get(), sink, list);
    ASSERT_EQ(3u, sink.configs.size());
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(paths[i], sink.configs[i]->m_connectionString);
    EXPECT_EQ(L"c", sink.configs[2]->m_name);
    // One usage record per file, with its type.
    const std::vector<std::string> lines = usage.lines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("obj"));
    EXPECT_NE(std::string::npos, lines[2].find("ybx"));
}

TEST_F(YbxImportTest, ObjBoxBecomesAnSffFileAndOnePointFeature)
{
    const std::string path = m_folder.file("box.obj");
    WriteObjBox(path, kYUpLo, kYUpHi);
    auto c = boxConfig(path, L"CityFurniture");
    // No position was given; the configuration is complete because boxConfig put the source in the
    // model's own system.
    ASSERT_TRUE(c->isComplete());
    uint64_t inserted = 0, updated = 0, removed = 0;
    zyl::BBox<2, double> area;
    ASSERT_TRUE(c->import(&area, &inserted, &updated, &removed));
    EXPECT_EQ(1u, inserted);

    const std::string sff = N(c->getAbsResourcePath()) + "box.sff";
    ASSERT_TRUE(fs::exists(sff));
    EXPECT_GT(fs::file_size(sff), 0u);
    const Feature f = readOnly(L"CityFurniture");
    ASSERT_EQ(1, f.count);
    EXPECT_EQ(L"box.sff", f.name);
    EXPECT_EQ(L"box.sff", f.externalId);
    // The feature stores the resource path from getResourcePath(), while the file on disk is found
    // through getAbsResourcePath().
    EXPECT_EQ(std::wstring(c->getResourcePath()) + L"box.sff", f.uri);
    EXPECT_TRUE(f.visible);
    EXPECT_EQ(std::wstring(c->guid()), f.dataSource);
    // The bottom centre of the box, where the re-centred model has its origin.
    ASSERT_EQ(1, f.geometry.point_count());
    // From the corners: (10 + 14) / 2 = 12 and (20 + 26) / 2 = 23, with y being the file's negated
    // z.
    EXPECT_NEAR(12.0, f.geometry.x_coord(0), 1e-9);
    EXPECT_NEAR(23.0, f.geometry.y_coord(0), 1e-9);

    // A re-import writes the file anew, with the same bytes, and finds the
    // same feature as it was.
    inserted = updated = 0;
    uint64_t unchanged = 0;
    // The fifth argument counts features found again without a change. The one feature must move
    // from inserted to unchanged, and a value in updated would mean that some stored column
    // differs between two equal runs.
    ASSERT_TRUE(c->import(&area, &inserted, &updated, &removed, &unchanged));
    EXPECT_EQ(0u, inserted);
    EXPECT_EQ(0u, updated);
    EXPECT_EQ(1u, unchanged);
    EXPECT_TRUE(fs::exists(sff));
    const Feature again = readOnly(L"CityFurniture");
    EXPECT_EQ(1, again.count);
    // The same id shows that the row was kept, not deleted and inserted again, which the count
    // alone would not reveal.
    EXPECT_EQ(f.id, again.id);
}

TEST_F(YbxImportTest, BuildingGetsFootprintAndRoofHeightMeasuredAfterTheAxisOptions)
{
    struct Case {
        const char* what;
        const double* lo;
        const double* hi;
        bool flipYZ;
    };
    // The same box once with its height along the file's y axis (the usual
    // Y-up file) and once along z with Y and Z flipped back.
    const Case cases[] = {{"y-up", kYUpLo, kYUpHi, false}, {"z-up flipped", kZUpLo, kZUpHi, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case has a file name of its own, so the second import neither overwrites the first
        // model file nor matches its feature.
        const std::string path = m_folder.file(std::string(k.flipYZ ? "flipped" : "plain") + ".obj");
        WriteObjBox(path, k.lo, k.hi);
        auto c = boxConfig(path, L"Buildings");
        c->m_flipYZ = k.flipYZ;
        // Only the configured z scaling counts for the roof height.
        c->m_scaling = zyl::Vec3d(1.0, 1.0, 2.0);
        // The area and the counters are optional; null is passed for all that the test does not
        // need.
        ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));

        zyl::CityFeature o(m_model->Db(), L"Buildings");
        zyl::GeometryBuffer footprint;
        double roof = NAN;
        int count = 0;
        o.querySequential(nullptr, nullptr, true);
        while (o.readNext()) {
            // The building of the first case is still in the class during the second, so rows are
            // told apart by the guid of their configuration. This is why readOnly() does not fit
            // here.
            if (o.getStringValue(zyl::CityObject::_DataSourceID()) != c->guid())
                continue;
            ++count;
            roof = o.getDoubleValue(zyl::Building::_RoofHeight());
            const std::vector<unsigned char> vgf = o.getBlobValue(zyl::CityObject::_Geometry());
            ASSERT_TRUE(footprint.LoadFromVgf(vgf.data(), vgf.size()));
        }
        o.endQuery();
        ASSERT_EQ(1, count);
        // The box is 10 high and the z scaling is 2, so 10 * 2 = 20. In the Y-up case the height
        // comes from the file's y axis, so the scaling must act after the axes are converted.
        EXPECT_NEAR(20.0, roof, 1e-6);
        ASSERT_EQ(1, footprint.cntr_count());
        // Four corners and the first one repeated to close the ring.
        EXPECT_EQ(5, footprint.point_count());
        EXPECT_TRUE(footprint.contour_closed(0));
        const zyl::BBox<2, double> box = footprint.GetBBox2d();
        EXPECT_NEAR(10.0, box.min.x, 1e-6);
        EXPECT_NEAR(20.0, box.min.y, 1e-6);
        EXPECT_NEAR(14.0, box.max.x, 1e-6);
        EXPECT_NEAR(26.0, box.max.y, 1e-6);
        // 4 * 6 = 24. The absolute value is taken because the sign of the area depends on the
        // direction of the ring.
        EXPECT_NEAR(24.0, std::fabs(footprint.PolygonArea(0)), 1e-6);
    }
}

// Runs a file in the local system XY-M, where the coordinates say nothing about the place and
// position, anchor and rotation alone decide it.
TEST_F(YbxImportTest, LocalModelLandsAtItsPositionTurnedAboutItsAnchor)
{
    const std::string path = m_folder.file("kiosk.obj");
    WriteObjBox(path, kYUpLo, kYUpHi);
    const std::wstring modelSystem = m_model->Db()->GetCoordinateSystem()->GetCode();
    struct Case {
        const wchar_t* targetClass;
        double turn;
    };
    const Case cases[] = {{L"CityFurniture", 0.0}, {L"CityFurniture", 90.0}, {L"Buildings", 90.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(N(k.targetClass) + " " + std::to_string(k.turn));
        CollectYbxConfigs sink;
        YbxDataProvider().fileConnect(m_model.get(), sink, W(path).c_str());
        auto c = sink.configs.at(0);
        ASSERT_EQ(L"XY-M", c->m_srcCoordSys);
        c->m_targetClassName = k.targetClass;
        c->m_posCoordSys = modelSystem;
        // The height is NaN, and the configuration still counts as complete below.
        c->m_position = zyl::Vec3d(500100.0, 5400200.0, NAN);
        // The anchor is the centre of the box in plan, (12, 23) in the file's coordinates; this
        // point goes to the position and the rotation turns about it.
        c->m_anchorType = DataImportConfig::Center2D;
        c->m_rotation = zyl::Vec3d(0.0, 0.0, k.turn);
        ASSERT_TRUE(c->isComplete());
        ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));

        zyl::CityFeature o(m_model->Db(), k.targetClass);
        zyl::GeometryBuffer geometry;
        o.querySequential(nullptr, nullptr, true);
        while (o.readNext()) {
            if (o.getStringValue(zyl::CityObject::_DataSourceID()) != c->guid())
                continue;
            const std::vector<unsigned char> vgf = o.getBlobValue(zyl::CityObject::_Geometry());
            ASSERT_TRUE(geometry.LoadFromVgf(vgf.data(), vgf.size()));
        }
        o.endQuery();
        // Also fails when no row carried the guid, since the geometry is then still empty.
        ASSERT_GT(geometry.point_count(), 0);
        geometry.RecomputeBBox();
        const zyl::BBox<2, double> box = geometry.GetBBox2d();
        // City furniture is stored as a single point and a building as its footprint, so the point
        // count tells which result to expect.
        if (geometry.point_count() == 1) {
            // The re-centred model's origin is its anchor: it lands on the
            // position whatever the turn.
            EXPECT_NEAR(500100.0, box.min.x, 1e-6);
            EXPECT_NEAR(5400200.0, box.min.y, 1e-6);
            continue;
        }
        // 4 wide and 6 deep, turned a quarter about its centre.
        EXPECT_NEAR(500097.0, box.min.x, 1e-6);
        // The depth of 6 now lies along x, 3 to each side of 500100, and the width of 4 along y, 2
        // to each side of 5400200. Without the turn the box would reach from 500098 to 500102 in
        // x.
        EXPECT_NEAR(500103.0, box.max.x, 1e-6);
        EXPECT_NEAR(5400198.0, box.min.y, 1e-6);
        EXPECT_NEAR(5400202.0, box.max.y, 1e-6);
    }
}

TEST_F(YbxImportTest, ModelThatCannotBeReadGivesNoFeatureAndNoFile)
{
    const std::string path = m_folder.file("broken.obj");
    // A vertex with two coordinates, a face that names vertices the file does not have, and a line
    // that is no OBJ statement.
    std::ofstream(path) << "v 1 2\nf 9 9 9\nnonsense\n";
    auto c = boxConfig(path, L"CityFurniture");
    uint64_t inserted = 0;
    // The failure must show in the return value and leave nothing behind, neither a row in the
    // class nor an .sff file in the resource folder.
    EXPECT_FALSE(c->import(nullptr, &inserted, nullptr, nullptr));
    EXPECT_EQ(0u, inserted);
    EXPECT_EQ(0, readOnly(L"CityFurniture").count);
    EXPECT_FALSE(fs::exists(N(c->getAbsResourcePath()) + "broken.sff"));
}

TEST_F(YbxImportTest, SourceExtentIsTheModelsBoxWithoutPlacement)
{
    const std::string path = m_folder.file("box.obj");
    WriteObjBox(path, kYUpLo, kYUpHi);
    auto c = boxConfig(path, L"CityFurniture");
    // Anchor, scaling and rotation of the configuration do not move it.
    c->m_anchorType = DataImportConfig::Center3D;
    // If the scaling were applied the box would be 12 wide instead of 4, so a leak of the
    // placement into the extent shows clearly.
    c->m_scaling = zyl::Vec3d(3.0, 3.0, 3.0);
    const zyl::BBox<3, double> box = c->srcExtent();
    // The extent is in the program's axes: the file's z from -26 to -20 becomes y from 20 to 26,
    // and its y from 0 to 10 becomes z.
    EXPECT_NEAR(10.0, box.min.x, 1e-6);
    EXPECT_NEAR(20.0, box.min.y, 1e-6);
    EXPECT_NEAR(0.0, box.min.z, 1e-6);
    EXPECT_NEAR(14.0, box.max.x, 1e-6);
    EXPECT_NEAR(26.0, box.max.y, 1e-6);
    EXPECT_NEAR(10.0, box.max.z, 1e-6);
    // A configuration without a source file gives an empty box.
    EXPECT_TRUE(YbxDataImportConfig(m_model.get()).srcExtent().isEmpty());
}

namespace {

// A COLLADA model of three boxes under nodes of their own, one of them
// turned and moved: two of their own colours, and one that names no
// material (the scene writer gives it the first).
void WriteColladaBoxes(const std::string& path)
{
    ybx::Scene scene;
    ybx::Material brick;
    brick.name = "brick";
    brick.diffuse = {0.6f, 0.3f, 0.2f};
    brick.specular = {0.1f, 0.1f, 0.1f};
    brick.shininess = 20;
    // Starts as a copy, so glass shares the specular colour and shininess of brick and differs in
    // name, diffuse colour and opacity.
    ybx::Material glass = brick;
    glass.name = "glass";
    glass.diffuse = {0.2f, 0.4f, 0.8f};
    glass.opacity = 0.4f;
    scene.materials = {brick, glass};
    for (int i = 0; i < 3; ++i) {
        ybx::Mesh mesh;
        // Gives 0, 1 and -1: brick, glass and no material.
        mesh.material = i < 2 ? i : -1;
        // The boxes start at x = 0, 3 and 6 and are 2 wide, which leaves a gap of 1 between them
        // before any node moves them.
        const float x = float(3 * i);
        for (int k = 0; k < 8; ++k)
            mesh.positions.insert(mesh.positions.end(),
                                  {x + ((k & 1) ? 2.0f : 0.0f), (k & 2) ? 5.0f : 0.0f, (k & 4) ? -1.0f : -4.0f});
        // Corners count from 0 here, unlike in the OBJ file, with the same bits for x, y and z.
        // Each quad runs counterclockwise seen from outside.
        const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            // faceSizes tells how many entries of the flat corner list belong to each face, so
            // both must grow together.
            mesh.faceSizes.push_back(4);
            mesh.corners.insert(mesh.corners.end(), f, f + 4);
        }
        scene.meshes.push_back(mesh);
        ybx::Node node;
        node.name = "box" + std::to_string(i);
        node.meshes = {i};
        // A quarter turn about y with the translation in the last four numbers: x becomes z + 7, y
        // becomes y + 0.5 and z becomes -x - 2. The corner (3, 0, -4) lands at (3, 0.5, -5).
        if (i == 1)
            node.world = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 7, 0.5, -2, 1};
        scene.nodes.push_back(node);
    }
    std::wstring error;
    // ASSERT_TRUE leaves only this helper and needs it to return void; the calling test goes on
    // after a failure here.
    ASSERT_TRUE(ybx::SceneWriter::Write(scene, W(path), ybx::SceneWriter::Format::Collada, error)) << N(error);
}

// Whole file in binary. A file that cannot be opened gives an empty string, not an error.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// DISPLAY taken away for a scope and given back after it.
class NoDisplay {
public:
    NoDisplay()
    {
        const char* d = std::getenv("DISPLAY");
        // Remembers whether the variable existed at all, so that an unset DISPLAY stays unset
        // afterwards and an empty one comes back empty.
        m_had = d != nullptr;
        if (d)
            m_display = d;
        // Runs after the value is copied, because the pointer from getenv need not stay valid once
        // the environment changes. The change holds for the whole process.
        unsetenv("DISPLAY");
    }
    ~NoDisplay()
    {
        if (m_had)
            setenv("DISPLAY", m_display.c_str(), 1);
    }

private:
    bool m_had = false;
    std::string m_display;
};

} // namespace

TEST_F(YbxImportTest, ObjAndColladaModelsImportWithoutADisplayAsTheDisplayPathWritesThem)
{
    WriteObjBox(m_folder.file("box.obj"), kYUpLo, kYUpHi);
    WriteColladaBoxes(m_folder.file("boxes.dae"));
    struct Case {
        const char* file;
        const wchar_t* targetClass;
        DataImportConfig::AnchorType anchor;
        zyl::Vec3d scaling, rotation;
        bool flipYZ, invertOrientation;
    };
    const Case cases[] = {
        {"box.obj", L"Buildings", DataImportConfig::LocalOrigin, {1, 1, 1}, {0, 0, 0}, false, false},
        {"boxes.dae", L"CityFurniture", DataImportConfig::Center3D, {2, 1, 0.5}, {0, 0, 30}, true, true},
    };
    // Declared outside the scope without a display, because the comparison after it needs the
    // options and resource paths of the same configurations.
    std::vector<std::shared_ptr<YbxDataImportConfig>> configs;
    {
        // The import runs with no display and the display path's loader
        // stopped; a process that had no graphics device has none after it.
        NoDisplay noDisplay;
        zyl::YBXLoaderVis::Uninitialize();
        // InitializeLoader keeps its device until the process ends, so an earlier caller may have
        // left one. The check below can blame the import only if there was none before.
        const bool hadDevice = Grafo::Devices::AVirtualDevice::Current() != nullptr;
        for (const Case& k : cases) {
            SCOPED_TRACE(k.file);
            auto c = boxConfig(m_folder.file(k.file), k.targetClass);
            c->m_anchorType = k.anchor;
            c->m_scaling = k.scaling;
            c->m_rotation = k.rotation;
            c->m_flipYZ = k.flipYZ;
            c->m_invertOrientation = k.invertOrientation;
            ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
            // The model file takes the source's name without its extension, so boxes.dae gives
            // boxes.sff.
            const std::string sff = N(c->getAbsResourcePath()) + fs::path(k.file).stem().string() + ".sff";
            ASSERT_TRUE(fs::exists(sff));
            configs.push_back(c);
        }
        EXPECT_EQ(1, readOnly(L"Buildings").count);
        EXPECT_EQ(1, readOnly(L"CityFurniture").count);
        if (!hadDevice) {
            EXPECT_EQ(Grafo::Devices::AVirtualDevice::Current(), nullptr) << "the import made a graphics device";
        }
    }

    // Called after the scope above has restored DISPLAY. A skip here drops only the comparison;
    // the checks on the import have already run.
    if (!InitializeLoader())
        GTEST_SKIP() << "no OpenGL 3.3 core context: the display path cannot be compared";
    for (size_t i = 0; i < configs.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.file);
        const YbxDataImportConfig& c = *configs[i];
        // The display path with the options the import sets.
        zyl::YbxMesh mesh(W(m_folder.file(k.file)));
        mesh.setFlipYZ(c.m_flipYZ);
        mesh.setInvertAxisSign(c.m_invertAxisSign);
        mesh.setInvertWindingOrder(c.m_invertOrientation);
        // This cast and the one for the anchor type carry the number over unchanged, so the
        // configuration's values and the mesh's enums must keep the same numbering.
        mesh.setOverrideTextureBlendMode(static_cast<zyl::OverrideTextureBlendMode>(c.m_texBlendMode));
        mesh.setAnchorType(static_cast<zyl::AnchorType>(c.m_anchorType));
        // The mesh takes float while the configuration holds double. The case values 2, 1, 0.5 and
        // 30 are exact in both, so the narrowing adds no difference.
        mesh.setScaling(zyl::Vec<3, float>(float(c.m_scaling[0]), float(c.m_scaling[1]), float(c.m_scaling[2])));
        mesh.setRotation(zyl::Vec<3, float>(float(c.m_rotation[0]), float(c.m_rotation[1]), float(c.m_rotation[2])));
        const std::string display = m_folder.file(std::string("display-") + k.file + ".sff");
        ASSERT_TRUE(ybxtest::WriteSffFromGraphics(mesh, W(display), true, false));
        const std::string imported = N(c.getAbsResourcePath()) + fs::path(k.file).stem().string() + ".sff";
        const std::string a = Bytes(imported), b = Bytes(display);
        // Two unreadable files would both give empty strings and compare equal, so the content is
        // checked first.
        EXPECT_FALSE(a.empty());
        // Compared as a bool, so that a failure prints the two sizes and not the binary content of
        // both files.
        EXPECT_TRUE(a == b) << "the imported model file (" << a.size() << " bytes) differs from the display path's ("
                            << b.size() << " bytes)";
    }
}
