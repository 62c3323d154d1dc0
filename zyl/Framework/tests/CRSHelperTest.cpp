// The coordinate helper of a model whose tiles (its first layer: UTM zone
// 32 north, with an origin), database (web Mercator) and user (geographic)
// systems all differ: its conversions against PROJ's own cs2cs program
// with the same EPSG codes.

#include "DocumentTestSupport.h"

#include "Utils/CRSHelper.h"

#include "Layer.h"
#include "SRSCoordSys.h"

#include <QProcess>
#include <QStringList>

#include <locale>
#include <sstream>
#include <vector>

using doctest::DocumentTest;

namespace {

using V3d = zyl::Vec<3, double>;

// Runs cs2cs on the points (x y z a line); its output points, or none
// when it failed. Geographic output is latitude first.
std::vector<V3d> Cs2cs(const QString& from, const QString& to, const std::vector<V3d>& points)
{
    QProcess process;
    process.start(QStringLiteral("cs2cs"), {QStringLiteral("-f"), QStringLiteral("%.9f"), from, to});
    if (!process.waitForStarted(10000))
        return {};
    std::ostringstream input;
    input.imbue(std::locale::classic());
    input.precision(17);
    for (const V3d& p : points)
        input << p.x << ' ' << p.y << ' ' << p.z << '\n';
    process.write(QByteArray::fromStdString(input.str()));
    process.closeWriteChannel();
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    std::istringstream output(process.readAllStandardOutput().toStdString());
    output.imbue(std::locale::classic());
    std::vector<V3d> result;
    V3d p;
    while (output >> p.x >> p.y >> p.z)
        result.push_back(p);
    return result;
}

} // namespace

class CRSHelperTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Systems";
        config.m_coordSys = L"EPSG:3857";
        const QString path = modelPath(QStringLiteral("Systems"));
        model = application->NewCityModel(config, path, QString());
        ASSERT_TRUE(model);
        ASSERT_TRUE(model->Db()->GetCoordinateSystem());
        const std::shared_ptr<zyl::SRSCoordSys> utm = zyl::SRSCoordSys::Create(L"EPSG:32632");
        ASSERT_TRUE(utm);
        zyl::Layer layer(model->Db());
        layer.clear();
        layer.setClassNames(L"Buildings");
        layer.setNamePrefix(L"_utm");
        layer.setSrsWkt(utm->GetWkt());
        layer.setOrigin(690000.0, 5335000.0, 120.0);
        ASSERT_TRUE(layer.insert(nullptr));
        model->setUserCS(zyl::SRSCoordSys::Create(L"EPSG:4326"));
    }
    void TearDown() override
    {
        model.reset();
        DocumentTest::TearDown();
    }

    std::shared_ptr<zyl::ModelCity> model;
};

TEST_F(CRSHelperTest, ConversionsAgreeWithCs2csBetweenEpsgSystems)
{
    const zyl::CRSHelper helper(model, nullptr);
    EXPECT_EQ(helper.TileCacheOffset(), V3d(690000.0, 5335000.0, 120.0));
    ASSERT_TRUE(helper.TileCRS());
    ASSERT_TRUE(helper.DatabaseCRS());
    EXPECT_NE(helper.TileCRS(), helper.DatabaseCRS());

    // World points (scene floats), as tile-cache points they are the
    // world point plus the layer's origin.
    const std::vector<zyl::Vec<3, float>> world = {
        {0.0f, 0.0f, 0.0f}, {1250.5f, -730.25f, 35.0f}, {-4000.0f, 2500.0f, -20.0f}, {9000.0f, 9000.0f, 400.0f}};
    std::vector<V3d> tile;
    for (const auto& w : world) {
        V3d t;
        ASSERT_TRUE(helper.TransformWorld2TileCache(w, t));
        EXPECT_EQ(t, V3d(double(w.x) + 690000.0, double(w.y) + 5335000.0, double(w.z) + 120.0));
        tile.push_back(t);
    }
    const std::vector<V3d> mercator = Cs2cs(QStringLiteral("EPSG:32632"), QStringLiteral("EPSG:3857"), tile);
    const std::vector<V3d> geographic = Cs2cs(QStringLiteral("EPSG:32632"), QStringLiteral("EPSG:4326"), tile);
    ASSERT_EQ(mercator.size(), tile.size()) << "cs2cs (proj-bin) did not run";
    ASSERT_EQ(geographic.size(), tile.size());
    for (size_t i = 0; i < world.size(); ++i) {
        SCOPED_TRACE(i);
        V3d db;
        ASSERT_TRUE(helper.TransformWorld2DB(world[i], db));
        EXPECT_NEAR(db.x, mercator[i].x, 1e-3);
        EXPECT_NEAR(db.y, mercator[i].y, 1e-3);
        EXPECT_NEAR(db.z, mercator[i].z, 1e-3);
        V3d same;
        ASSERT_TRUE(helper.TransformTileCache2DB(tile[i], same));
        EXPECT_EQ(same, db);

        V3d user;
        ASSERT_TRUE(helper.TransformWorld2User(world[i], user));
        // cs2cs writes latitude, longitude; the engine longitude, latitude.
        EXPECT_NEAR(user.x, geographic[i].y, 1e-8);
        EXPECT_NEAR(user.y, geographic[i].x, 1e-8);
        EXPECT_NEAR(user.z, geographic[i].z, 1e-3);

        // Back from the database into the scene, to float precision.
        zyl::Vec<3, float> back;
        ASSERT_TRUE(helper.TransformDB2World(db, back));
        EXPECT_NEAR(back.x, world[i].x, 0.01);
        EXPECT_NEAR(back.y, world[i].y, 0.01);
        EXPECT_NEAR(back.z, world[i].z, 0.01);
        // in and out may be one object.
        V3d inPlace = db;
        ASSERT_TRUE(helper.TransformDB2TileCache(inPlace, inPlace));
        EXPECT_NEAR(inPlace.x, tile[i].x, 1e-4);
        EXPECT_NEAR(inPlace.y, tile[i].y, 1e-4);
    }
}

TEST_F(CRSHelperTest, WithoutAUserSystemTheUserSeesTheDatabaseSystem)
{
    // The model's user system falls back to its database system.
    model->setUserCS(nullptr);
    const zyl::CRSHelper helper(model, nullptr);
    EXPECT_EQ(helper.UserCRS(), helper.DatabaseCRS());
    V3d user, db;
    const zyl::Vec<3, float> world(10.0f, 20.0f, 30.0f);
    ASSERT_TRUE(helper.TransformWorld2User(world, user));
    ASSERT_TRUE(helper.TransformWorld2DB(world, db));
    EXPECT_EQ(user, db);
    // Without a graphics context no hit is made, and the point stays at
    // +infinity.
    zyl::CRSHelper::Point hit;
    EXPECT_FALSE(helper.HitTest(1, 1, hit, zyl::CRSHelper::AllTransforms));
    EXPECT_TRUE(std::isinf(hit.world.x) && std::isinf(hit.tileCache.y) && std::isinf(hit.user.z) &&
                std::isinf(hit.database.x));
}
