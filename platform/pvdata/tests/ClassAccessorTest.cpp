/*
 * Writes rows through the class-specific accessors and reads them back from a model made for the
 * test. Building, TerrainSurface and TransportationBase go the whole way: set, insert, then query
 * by the new id with a second object. The other four accessors are only opened and set.
 */
#include "PvdataFixture.h"

#include "Building.h"
#include "Coverage.h"
#include "PipeConnector.h"
#include "Pipeline.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"
#include "TransportationBase.h"

#include <cmath>

using pvdatatest::Model;

// Every class-specific accessor opens its class by default, and its
// columns exist in the template's class and read back what was written.
TEST(PvdataClassAccessors, DefaultClassesAndTheirColumns)
{
    Model model;
    const auto& db = model.Db();
    // Written as plain numbers, so that renumbering a class in the template fails here.
    EXPECT_EQ(208, db->GetClassType(zyl::Building::ClassName()));
    EXPECT_EQ(102, db->GetClassType(zyl::TerrainSurface::ClassName()));
    EXPECT_EQ(101, db->GetClassType(zyl::TerrainTexture::ClassName()));
    EXPECT_EQ(205, db->GetClassType(zyl::TransportationBase::ClassName()));
    EXPECT_EQ(202, db->GetClassType(zyl::Coverage::ClassName()));
    EXPECT_EQ(209, db->GetClassType(zyl::Pipeline::ClassName()));
    EXPECT_EQ(210, db->GetClassType(zyl::PipeConnector::ClassName()));

    zyl::Building b(db);
    ASSERT_TRUE(b.isValid());
    b.setRoofHeight(12.5);
    b.setRoofHeightAbsolute(true);
    b.setRoofMaterial(L"slate");
    b.setManualStyle(L"red");
    b.setModelVisible(false);
    int64_t id = 0;
    ASSERT_TRUE(b.insert(&id));
    // A fresh object, so the values come from the stored row and not from the memory of the one
    // that wrote them.
    zyl::Building rb(db);
    ASSERT_TRUE(rb.queryAndRead(id));
    EXPECT_EQ(12.5, rb.getRoofHeight());
    EXPECT_TRUE(rb.getRoofHeightAbsolute());
    EXPECT_EQ(L"slate", rb.getRoofMaterial());
    EXPECT_EQ(L"red", rb.getManualStyle());
    // A column that was never set reads as null, while a stored false does not: the two must stay
    // apart.
    EXPECT_TRUE(rb.isRuleStyleNull());
    EXPECT_FALSE(rb.isModelVisibleNull());
    EXPECT_FALSE(rb.getModelVisible());

    zyl::TerrainSurface s(db);
    // 2^40 does not fit in 32 bits, so a narrowing anywhere on the way to the row and back would
    // show.
    s.setNumberOfTriangles(int64_t(1) << 40);
    s.setSurfaceType(L"TIN");
    s.setCSCode(L"EPSG:25832");
    ASSERT_TRUE(s.insert(&id));
    zyl::TerrainSurface rs(db);
    ASSERT_TRUE(rs.queryAndRead(id));
    EXPECT_EQ(int64_t(1) << 40, rs.getNumberOfTriangles());
    EXPECT_EQ(L"EPSG:25832", rs.getCSCode());
    EXPECT_TRUE(rs.isCellOrientationNull());

    // The same accessor opens another class when given its name; without one it opens the class
    // with code 205.
    zyl::TransportationBase rails(db, L"Rails");
    ASSERT_TRUE(rails.isValid());
    rails.setElevationOffsetFrom(-1);
    rails.setElevationOffsetTo(2);
    ASSERT_TRUE(rails.insert(&id));
    zyl::TransportationBase rr(db, L"Rails");
    ASSERT_TRUE(rr.queryAndRead(id));
    EXPECT_EQ(-1.0, rr.getElevationOffsetFrom());
    EXPECT_EQ(2.0, rr.getElevationOffsetTo());

    zyl::Pipeline p(db);
    zyl::PipeConnector c(db);
    zyl::Coverage cov(db);
    zyl::TerrainTexture t(db);
    // The class name is streamed out because the loop would otherwise not tell which accessor
    // failed.
    for (zyl::DatabaseObject* o : std::initializer_list<zyl::DatabaseObject*>{&p, &c, &cov, &t})
        EXPECT_TRUE(o->isValid()) << zyl::W2A_SLOW(o->className());
    // Here the setters' results are the check, and no row is inserted. The chain stops at the
    // first setter that refuses its column.
    EXPECT_TRUE(p.setSizeX(0.5) && p.setSizeY(0.25) && p.setPipeType(L"sewer"));
    EXPECT_TRUE(c.setOrientation(90) && c.setHeight(1) && c.setConnectorType(L"T"));
    EXPECT_TRUE(cov.setCategory(L"park"));
    EXPECT_TRUE(t.setUri(L"ortho.tif"));
}
