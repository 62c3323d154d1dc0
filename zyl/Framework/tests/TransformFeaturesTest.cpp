/*
 * Checks how an edit tool moves, turns and scales stored city features, snaps sketch vertices and
 * reports touched regions. The fixture builds a fresh city model for a test, inserts one or two
 * features of several classes and binds the tool to the model. Tests pass class and id pairs to
 * TransformFeatures, then read the rows back from the database, so they judge what was stored and
 * not what the tool holds in memory. The tool and the fixture share one settings map through a
 * pointer, so an entry added by a test takes effect at the tool's next lookup.
 */
#include "DocumentTestSupport.h"

#include "Tools/DrawTools/DrawToolSettings.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/DrawTools/Gizmos/BBoxGizmo.h"
#include "PlaygroundGenerator.h"

#include "Building.h"
#include "CityFeature.h"
#include "GeometryBuffer.h"
#include "LayerTiling.h"
#include "LogCapture.h"
#include "Markup.h"
#include "SRSCoordSys.h"

#include <sqlite3.h>

#include <cmath>

namespace {

using V3 = zyl::Vec<3, float>;
using V3d = zyl::Vec<3, double>;
using Box = zyl::BBox<2, double>;

constexpr double HalfPi = 1.5707963267948966;

// The terrain of the tests: a slope rising east and north.
double Terrain(double x, double y)
{
    // Uneven on purpose: Terrain(300, 300) is 10 + 150 + 75 = 235, while Terrain(320, 310) is 10 +
    // 160 + 77.5 = 247.5. Draping a whole feature at one height would therefore show up as a wrong
    // z at some corner.
    return 10.0 + 0.5 * x + 0.25 * y;
}

// An edit tool on a terrain of its own (no view): the slope above.
class SlopeEditTool : public zyl::EditTool {
public:
    using zyl::EditTool::EditTool;

protected:
    // Overwrites whatever z came in and leaves x and y alone, so the tests can work out expected
    // heights by calling Terrain themselves.
    void TerrainElevation(zyl::Vec<3, double>& p) override { p.z = Terrain(p.x, p.y); }
};

// Decodes the stored geometry of a record. A failed load is reported but doesn't stop the test,
// and the buffer is returned either way.
zyl::GeometryBuffer Geometry(const zyl::CityObject& record)
{
    // Kept in a named variable because the load below takes a raw pointer into it.
    const std::vector<unsigned char> bytes = record.getGeometry();
    // The Z given here is only a starting value: a road loaded through this helper still answers
    // false to Is3D, so the stored bytes decide.
    zyl::GeometryBuffer geometry(8, VexaDimensionality_Z, false);
    EXPECT_TRUE(geometry.LoadFromVgf(bytes.data(), bytes.size()));
    return geometry;
}

} // namespace

// Holds the model, its database, the bound tool and the ids of the inserted rows. Coordinates are
// chosen so that expected results can be worked out by hand; changing one in SetUp breaks the
// numbers in the tests below.
class TransformFeaturesTest : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        doctest::DocumentTest::SetUp();
        // A model of the shipped template: its features carry the 3D
        // model's scales and rotation.
        model = application->OpenCityModel(makeModel(QStringLiteral("Transform")), QString());
        ASSERT_TRUE(model);
        db = model->Db();
        // Generated once: the tool's regeneration refreshes regions.
        const Box extent(zyl::Vec<2, double>(0, 0), zyl::Vec<2, double>(1000, 1000));
        // The same extent goes into the layer's tiling further down, so the model and its tiles
        // cover the same square.
        model->setExtent(extent);
        zyl::Layer layer(db);
        layer.clear();
        layer.setClassNames(L"Buildings");
        layer.setNamePrefix(L"_Buildings");
        layer.setSrsWkt(db->GetCoordinateSystem()->GetWkt());
        layer.setValue(zyl::Layer::_Tile(), zyl::LayerTiling::Format(10, extent));
        ASSERT_TRUE(layer.insert(nullptr));

        // The only feature given a roof height; the scale test expects 12 to stay under a neutral
        // scale and to become 24 under a factor of 2.
        building1 = insert(L"Buildings", L"POLYGON ((100 100, 110 100, 110 120, 100 120, 100 100))",
                           [](zyl::CityObject& o) { o.setValue(zyl::Building::_RoofHeight(), 12.0); });
        building2 = insert(L"Buildings", L"POLYGON ((200 100, 210 100, 210 110, 200 110, 200 100))");
        tree = insert(L"Trees", L"POINT (50 60)");
        road = insert(L"Transportation", L"LINESTRING (0 0, 40 0, 40 30)");
        // A triangle whose first corner is repeated to close the ring, hence the four points the
        // move test counts.
        coverage = insert(L"Coverages", L"POLYGON ((300 300, 320 300, 320 310, 300 300))");
        // Starts with a model rotation of 30 degrees, so the turn test can tell adding to the
        // angle from replacing it.
        bench =
            insert(L"CityFurniture", L"POINT (21 40)", [](zyl::CityObject& o) { o.setValue(L"ModelRotateZ", 30.0); });
        markup = insert(L"Markups", L"POINT (5 5)");

        tool = std::make_unique<SlopeEditTool>(&settings);
        tool->BindModel(model);
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp: the tool is bound to the model, so it goes
        // before the database handle and the model, and the base fixture comes last.
        tool.reset();
        db.reset();
        model.reset();
        doctest::DocumentTest::TearDown();
    }

    // Writes one row from WKT and returns its id. The optional callback runs after the geometry is
    // set and before the insert, so its extra columns land in the same row. If the insert fails,
    // the failure is recorded and the test goes on with whatever id holds, 0 by default.
    int64_t insert(const wchar_t* className, const wchar_t* wkt, const std::function<void(zyl::CityObject&)>& set = {})
    {
        zyl::CityFeature record(db, className);
        record.clear();
        EXPECT_TRUE(record.setGeometryText(wkt));
        if (set)
            set(record);
        int64_t id = 0;
        EXPECT_TRUE(record.insert(&id));
        return id;
    }

    zyl::ObjectInfo object(const wchar_t* className, int64_t id) const
    {
        return zyl::ObjectInfo(short(db->GetClassID(className)), id);
    }
    short classId(const wchar_t* className) const { return short(db->GetClassID(className)); }

    // Builds a new record and queries it on each call, so a result taken before an edit is not
    // altered by it. Tests must call it again to see new values.
    std::unique_ptr<zyl::CityFeature> read(const wchar_t* className, int64_t id) const
    {
        auto record = std::make_unique<zyl::CityFeature>(db, className);
        EXPECT_TRUE(record->queryAndRead(id));
        return record;
    }

    // Neutral arguments for TransformFeatures: zero for no move, no turn or a pivot at the origin,
    // one for an unchanged scale.
    const V3 zero{0, 0, 0};
    const V3 one{1, 1, 1};
    zyl::EditTool::SettingsMap settings;
    std::shared_ptr<zyl::ModelCity> model;
    std::shared_ptr<zyl::Database> db;
    std::unique_ptr<SlopeEditTool> tool;
    int64_t building1 = 0, building2 = 0, tree = 0, road = 0, coverage = 0, bench = 0, markup = 0;
};

TEST_F(TransformFeaturesTest, AMoveDrapesFlatFeaturesOntoTheSlopeAndShiftsRoadsAsTheyAre)
{
    ASSERT_TRUE(tool->TransformFeatures(
        {object(L"Coverages", coverage), object(L"Trees", tree), object(L"Transportation", road)}, V3(10, 0, 2), zero,
        zero, one));
    const zyl::GeometryBuffer moved = Geometry(*read(L"Coverages", coverage));
    ASSERT_TRUE(moved.Is3D());
    // The inserted corners. Their z isn't used: expected heights come from the terrain.
    const V3d before[] = {{300, 300, 0}, {320, 300, 0}, {320, 310, 0}, {300, 300, 0}};
    ASSERT_EQ(moved.point_count(), 4);
    for (int i = 0; i < 4; ++i) {
        const V3d p = moved.GetPoint(i);
        EXPECT_DOUBLE_EQ(p.x, before[i].x + 10) << i;
        EXPECT_DOUBLE_EQ(p.y, before[i].y) << i;
        // Two above the terrain at the old place.
        EXPECT_DOUBLE_EQ(p.z, Terrain(before[i].x, before[i].y) + 2) << i;
    }
    const zyl::GeometryBuffer treeNow = Geometry(*read(L"Trees", tree));
    ASSERT_TRUE(treeNow.Is3D());
    EXPECT_DOUBLE_EQ(treeNow.GetPoint(0).x, 60);
    EXPECT_DOUBLE_EQ(treeNow.GetPoint(0).z, Terrain(50, 60) + 2);

    const zyl::GeometryBuffer roadNow = Geometry(*read(L"Transportation", road));
    // The road gets the shift in x, but neither the terrain nor the 2 in z: it stays
    // two-dimensional.
    EXPECT_FALSE(roadNow.Is3D());
    EXPECT_DOUBLE_EQ(roadNow.GetPoint(2).x, 50);
    EXPECT_DOUBLE_EQ(roadNow.GetPoint(2).y, 30);
}

TEST_F(TransformFeaturesTest, AQuarterTurnMovesAPointAboutThePivotAndTurnsItsModel)
{
    // Pivot (20, 40): the bench lies 1 east of it and ends 1 north of it.
    ASSERT_TRUE(
        tool->TransformFeatures({object(L"CityFurniture", bench)}, zero, V3(0, 0, float(HalfPi)), V3(20, 40, 7), one));
    // The offset (1, 0) from the pivot becomes (0, 1), giving (20, 41). The turn is passed in
    // radians but the column holds degrees, so 30 + 90 = 120. Tolerances are needed because the
    // angle goes in as a float.
    const std::unique_ptr<zyl::CityFeature> record = read(L"CityFurniture", bench);
    const V3d p = Geometry(*record).GetPoint(0);
    EXPECT_NEAR(p.x, 20, 1e-5);
    EXPECT_NEAR(p.y, 41, 1e-5);
    EXPECT_NEAR(record->getDoubleValue(L"ModelRotateZ"), 120.0, 1e-4);
}

TEST_F(TransformFeaturesTest, AScaleChangesRoofHeightAndModelScalesButNotTheFootprint)
{
    const zyl::GeometryBuffer footprint = Geometry(*read(L"Buildings", building1));
    // A factor of 0 in z must act like 1 and not flatten the roof. ModelScaleZ has to stay null,
    // which shows that a neutral scale doesn't write the column at all.
    for (const V3& same : {one, V3(1, 1, 0)}) {
        ASSERT_TRUE(tool->TransformFeatures({object(L"Buildings", building1)}, zero, zero, zero, same));
        EXPECT_EQ(read(L"Buildings", building1)->getDoubleValue(zyl::Building::_RoofHeight()), 12.0);
        EXPECT_TRUE(read(L"Buildings", building1)->isNull(L"ModelScaleZ"));
    }
    // Only z is scaled, yet all three model scale columns are expected to become 2, so the model
    // grows evenly while the roof goes from 12 to 24.
    ASSERT_TRUE(tool->TransformFeatures({object(L"Buildings", building1)}, zero, zero, zero, V3(1, 1, 2)));
    const std::unique_ptr<zyl::CityFeature> record = read(L"Buildings", building1);
    EXPECT_EQ(record->getDoubleValue(zyl::Building::_RoofHeight()), 24.0);
    // A model scale of 0 (none) counts as 1.
    for (const wchar_t* column : {L"ModelScaleX", L"ModelScaleY", L"ModelScaleZ"})
        EXPECT_EQ(record->getDoubleValue(column), 2.0);
    const zyl::GeometryBuffer after = Geometry(*record);
    ASSERT_EQ(after.point_count(), footprint.point_count());
    for (int i = 0; i < after.point_count(); ++i)
        EXPECT_EQ(after.GetPoint(i).x, footprint.GetPoint(i).x);
}

// What is told of the edit is the edit command's (the document hears it);
// the tool hands it the rows and their regions.
TEST_F(TransformFeaturesTest, TheTouchedRegionsGoToGenerate)
{
    // Counted beforehand so that only the refresh caused by this edit is measured; one call to
    // TransformFeatures must give exactly one.
    const int refreshes = generator.refreshCalls;
    ASSERT_TRUE(tool->TransformFeatures({object(L"Buildings", building1)}, V3(5, -3, 0), zero, zero, this->one));
    EXPECT_EQ(generator.refreshCalls, refreshes + 1);
    ASSERT_EQ(generator.lastRegions.count(classId(L"Buildings")), 1u);
    // The footprint spans x 100 to 110 and y 100 to 120, and after the move x 105 to 115 and y 97
    // to 117. The region is the box around both, so the place the building left is regenerated
    // too.
    const Box region = generator.lastRegions.at(classId(L"Buildings"));
    // The old footprint and the new one.
    EXPECT_DOUBLE_EQ(region.min.x, 100);
    EXPECT_DOUBLE_EQ(region.min.y, 97);
    EXPECT_DOUBLE_EQ(region.max.x, 115);
    EXPECT_DOUBLE_EQ(region.max.y, 120);

    ASSERT_TRUE(tool->TransformFeatures(
        {object(L"Trees", tree), object(L"Buildings", building1), object(L"Buildings", building2)}, V3(1, 0, 0), zero,
        zero, this->one));
    // Three features but two classes: regions are keyed by class, so both buildings share one
    // entry.
    EXPECT_EQ(generator.lastRegions.size(), 2u);

    // Markups alone are written and regenerated.
    ASSERT_TRUE(tool->TransformFeatures({object(L"Markups", markup)}, V3(1, 0, 0), zero, zero, this->one));
    EXPECT_EQ(generator.lastRegions.count(classId(L"Markups")), 1u);
}

TEST_F(TransformFeaturesTest, AFailedWriteInTheMiddleLeavesEveryFeatureAsItWas)
{
    zyltest::LogCapture log;
    {
        // A second connection plants a trigger that rejects updates of the second building only.
        // It is stored in the database file, so it also applies to the model's own connection
        // after this one is closed.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(modelPath(QStringLiteral("Transform")).toUtf8().constData(), &raw), SQLITE_OK);
        const std::string sql =
            "CREATE TRIGGER keep_second BEFORE UPDATE ON Buildings WHEN OLD.FeatId = " + std::to_string(building2) +
            " BEGIN SELECT RAISE(ABORT, 'kept'); END;";
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK);
        sqlite3_free(error);
        sqlite3_close(raw);
    }
    const std::vector<unsigned char> first = read(L"Buildings", building1)->getGeometry();
    const std::vector<unsigned char> trees = read(L"Trees", tree)->getGeometry();
    const int refreshes = generator.refreshCalls;
    // The rejected row sits between two others. In SQLite, ABORT undoes just the failing
    // statement, so the first building keeps its old bytes only if the tool also takes back its
    // earlier write. No refresh may follow, as nothing changed.
    EXPECT_FALSE(tool->TransformFeatures(
        {object(L"Buildings", building1), object(L"Buildings", building2), object(L"Trees", tree)}, V3(7, 7, 0), zero,
        zero, one));
    EXPECT_EQ(read(L"Buildings", building1)->getGeometry(), first);
    EXPECT_EQ(read(L"Trees", tree)->getGeometry(), trees);
    EXPECT_EQ(generator.refreshCalls, refreshes);
    EXPECT_TRUE(log.contains("were not transformed"));
}

TEST_F(TransformFeaturesTest, DefinitionsAreLookedUpWithoutChangingTheMap)
{
    EXPECT_EQ(tool->GetDrawSettings(zyl::ClassTypeBuildings), nullptr);
    // A lookup that inserted an empty entry for a missing class would fail here.
    EXPECT_TRUE(settings.empty());
    // An empty selection counts as success.
    EXPECT_TRUE(tool->TransformFeatures({}, V3(1, 0, 0), zero, zero, one));
    EXPECT_TRUE(zyl::EditTool::IsEditable(zyl::ClassTypeBuildings));
    EXPECT_FALSE(zyl::EditTool::IsEditable(zyl::ClassTypeBarriers));
}

TEST_F(TransformFeaturesTest, AVertexSnapsByTheDefinitionOfItsClass)
{
    // Near the first building's corner (100, 100).
    zyl::GeometryBuffer sketch(8, VexaDimensionality_XY);
    sketch.AddPoint(true, V3d(80, 80, 0));
    // About 1.7 from the corner (1.5 in x, 0.8 in y), within the distance of 5 set in the
    // definition below.
    sketch.AddPoint(false, V3d(101.5, 99.2, 0));
    sketch.SetGeometryType(VexaGeometryType_LineString);

    // Without a definition of the class the vertex stays.
    tool->SnapGeom(&sketch, 1, tool->GetDrawSettings(zyl::ClassTypeBuildings));
    EXPECT_EQ(sketch.GetPoint(1).x, 101.5);
    EXPECT_TRUE(settings.empty());

    zyl::MarkupStyle style;
    style.className = L"Buildings";
    style.classType = zyl::ClassTypeBuildings;
    // Added to the fixture's map after the tool was built; the tool finds it because it was given
    // the map's address.
    settings[zyl::ClassTypeBuildings] = std::make_shared<zyl::DrawToolSettings>(
        style, L"", VexaGeometryType_Polygon, zyl::PlaygroundGenerator::SnapFlagVertex, 5.0);
    tool->SnapGeom(&sketch, 1, tool->GetDrawSettings(zyl::ClassTypeBuildings));
    EXPECT_DOUBLE_EQ(sketch.GetPoint(1).x, 100);
    EXPECT_DOUBLE_EQ(sketch.GetPoint(1).y, 100);
    // Out of reach: unchanged.
    sketch.SetPoint(1, V3d(150, 150, 0));
    tool->SnapGeom(&sketch, 1, tool->GetDrawSettings(zyl::ClassTypeBuildings));
    EXPECT_EQ(sketch.GetPoint(1).x, 150);
}

TEST_F(TransformFeaturesTest, ARoadShowsAModelOnlyWithAVisibleModelReference)
{
    const short roads = classId(L"Transportation");
    // The plain road has no model reference, so visibility doesn't come into it.
    EXPECT_FALSE(zyl::BBoxGizmo::FeatureShowsModel(db, roads, road, zyl::ClassTypeRoads));
    const int64_t bridge = insert(L"Transportation", L"LINESTRING (0 50, 40 50)", [](zyl::CityObject& o) {
        o.setValue(zyl::CityFeature::_ModelUri(), L"bridge.sff");
        o.setValue(zyl::CityFeature::_ModelVisible(), true);
    });
    const int64_t hidden = insert(L"Transportation", L"LINESTRING (0 60, 40 60)", [](zyl::CityObject& o) {
        o.setValue(zyl::CityFeature::_ModelUri(), L"bridge.sff");
        o.setValue(zyl::CityFeature::_ModelVisible(), false);
    });
    EXPECT_TRUE(zyl::BBoxGizmo::FeatureShowsModel(db, roads, bridge, zyl::ClassTypeRoads));
    EXPECT_FALSE(zyl::BBoxGizmo::FeatureShowsModel(db, roads, hidden, zyl::ClassTypeRoads));
    // An id with no matching row gives false as well.
    EXPECT_FALSE(zyl::BBoxGizmo::FeatureShowsModel(db, roads, 9999, zyl::ClassTypeRoads));
}
