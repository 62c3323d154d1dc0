/*
 * Follows a sketch from drawing to city feature on a scratch model with its own database.
 * SaveMarkup stores the sketch and returns a markup id, FeaturizeMarkup turns that id into
 * features and adds their ids to a list, and the rows are then read back and compared with the
 * sketch. UpdateMarkupFeatures carries a later edit of a markup over to the features made from it.
 * A markup has to be saved before it can be featurized, and in a model without asset types the
 * same featurizer must do both.
 */
#include <gtest/gtest.h>

#include "ObjectTestModel.h"

#include "CityFeature.h"
#include "GeometryBuffer.h"
#include "Markup.h"
#include "MarkupFeaturizer.h"
#include "MatrixTransform.h"
#include "RS_BufferOutputStream.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using objecttest::ObjectModel;
using Vec3 = zyl::Vec<3, double>;

// Tile coordinates are the city's moved by (-1000, -2000): the featurizer
// must store what it is given moved back.
std::shared_ptr<const zyl::ITransform> Shift(double dx, double dy)
{
    // The translation sits in the fourth row, the row-vector layout, on top of an identity matrix.
    // Swapping the indices would no longer give a plain move.
    zyl::Mat<4, double> m(1.0);
    m[3][0] = dx;
    m[3][1] = dy;
    return std::make_shared<zyl::MatrixTransform>(m);
}

zyl::GeometryBuffer Sketch(VexaGeometryType type, const std::vector<Vec3>& points)
{
    zyl::GeometryBuffer sketch(8, VexaDimensionality_XY);
    // The flag is set on the first point of a line or ring, but on every point of a point
    // geometry, so that separate points are not joined to one another.
    for (size_t i = 0; i < points.size(); ++i)
        sketch.AddPoint(i == 0 || type == VexaGeometryType_Point, points[i]);
    sketch.SetGeometryType(type);
    sketch.RecomputeBBox();
    return sketch;
}

zyl::GeometryBuffer Read(const std::vector<unsigned char>& vgf)
{
    zyl::GeometryBuffer geometry;
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so
    // compiles only in functions returning void.
    EXPECT_TRUE(geometry.LoadFromVgf(vgf.data(), vgf.size()));
    return geometry;
}

// Says where the stored points must lie: with dx 1000 and dy 2000 the tile point (42, 17) is
// expected at (1042, 2017).
void ExpectShifted(const zyl::GeometryBuffer& stored, const std::vector<Vec3>& tile, double dx, double dy)
{
    // The counts must agree before the loop indexes both lists. A failure here leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(stored.point_count(), int(tile.size()));
    for (size_t i = 0; i < tile.size(); ++i) {
        EXPECT_DOUBLE_EQ(stored.GetPoint(int(i)).x, tile[i].x + dx) << i;
        EXPECT_DOUBLE_EQ(stored.GetPoint(int(i)).y, tile[i].y + dy) << i;
    }
}

// Callers compare the count before a step with the count after it, so rows left by earlier cases
// in the same model do no harm.
int64_t Count(const std::shared_ptr<zyl::Database>& db, const wchar_t* className)
{
    zyl::CityFeature all(db, className);
    return all.queryCount(nullptr);
}

// The markup columns a model may have beyond the template's.
const std::map<std::string, std::string> StyledMarkups = {
    {"Markups", "  column AssetType String\n  column StrokeFile String\n  column Color String\n"
                "  column ScaleX Double\n  column HeightOffset Double\n"}};

} // namespace

TEST(MarkupFeaturizer, EachSketchGivesOneMarkupAndOneFeatureOfItsClass)
{
    struct Case {
        const char* what;
        const wchar_t* className;
        VexaGeometryType type;
        std::vector<Vec3> points;
    };
    const std::vector<Case> cases = {
        {"polygon",
         L"Buildings",
         VexaGeometryType_Polygon,
         {{10, 10, 0}, {20, 10, 0}, {20, 25, 0}, {10, 25, 0}, {10, 10, 0}}},
        {"line", L"Transportation", VexaGeometryType_LineString, {{0, 0, 0}, {30, 5, 0}, {60, 0, 0}}},
        {"point", L"Trees", VexaGeometryType_Point, {{42, 17, 0}}},
    };
    // Both kinds of model must work: the plain template, where the style columns are missing, and
    // the one with StyledMarkups added, where the style has to reach those columns.
    for (bool styledModel : {false, true}) {
        ObjectModel model(objecttest::Plane, styledModel ? StyledMarkups : std::map<std::string, std::string>());
        // The first transform leads from tile to city coordinates and the second is its inverse.
        // Exchanged, the sketches would be stored at minus 1000 and minus 2000 from where they
        // were drawn.
        SmartCity::MarkupFeaturizer featurizer(model.db, Shift(1000, 2000), Shift(-1000, -2000), L"/resources/");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (styledModel ? " (styled markups)" : ""));
            const int64_t markupsBefore = Count(model.db, L"Markups");
            const int64_t featuresBefore = Count(model.db, c.className);
            SmartCity::MarkupStyle style;
            style.className = c.className;
            style.argb = 0x80336699u;
            style.strokeFile = L"stroke.png";
            style.scaleX = 2.0;
            const int64_t markupId = featurizer.SaveMarkup(Sketch(c.type, c.points), style);
            ASSERT_GT(markupId, 0);
            std::vector<int64_t> created;
            ASSERT_TRUE(featurizer.FeaturizeMarkup(markupId, created, L"Some:Style", 12.5));
            ASSERT_EQ(created.size(), 1u);
            EXPECT_EQ(Count(model.db, L"Markups"), markupsBefore + 1);
            EXPECT_EQ(Count(model.db, c.className), featuresBefore + 1);

            zyl::Markup markup(model.db);
            ASSERT_TRUE(markup.queryAndRead(markupId));
            const zyl::GeometryBuffer markupGeometry = Read(markup.getGeometry());
            ExpectShifted(markupGeometry, c.points, 1000, 2000);
            EXPECT_FALSE(markup.getExternalID().empty());
            EXPECT_EQ(markup.getDataSourceID(), L"-1");
            if (styledModel) {
                EXPECT_EQ(markup.getAssetType(), c.className);
                EXPECT_EQ(markup.getStringValue(L"StrokeFile"), L"stroke.png");
                // The alpha moves from the front to the end: 0x80336699 is alpha 80, red 33, green
                // 66, blue 99, and is written as x, 33, 66, 99, 80.
                EXPECT_EQ(markup.getStringValue(L"Color"), L"x33669980");
                EXPECT_EQ(markup.getDoubleValue(L"ScaleX"), 2.0);
                // The test never sets a height offset, so this is the default of MarkupStyle
                // arriving in the column.
                EXPECT_EQ(markup.getDoubleValue(L"HeightOffset"), 0.5);
            }

            zyl::CityFeature feature(model.db, c.className);
            ASSERT_TRUE(feature.queryAndRead(created[0]));
            const zyl::GeometryBuffer featureGeometry = Read(feature.getGeometry());
            ExpectShifted(featureGeometry, c.points, 1000, 2000);
            EXPECT_EQ(featureGeometry.geom_type(), markupGeometry.geom_type());
            // Markup and feature carry the same external ID, which ties the two rows together
            // across their tables.
            EXPECT_EQ(feature.getExternalID(), markup.getExternalID());
            EXPECT_EQ(feature.getDataSourceID(), L"-1");
            EXPECT_EQ(feature.getManualStyle(), L"Some:Style");
            // The height goes where the class keeps one: a building's roof,
            // above its base.
            EXPECT_EQ(feature.hasColumn(L"RoofHeight"), std::wstring(c.className) == L"Buildings");
            if (feature.hasColumn(L"RoofHeight")) {
                EXPECT_EQ(feature.getDoubleValue(L"RoofHeight"), 12.5);
                EXPECT_FALSE(feature.getBooleanValue(L"RoofHeightAbsolute"));
            }
        }
    }
}

// Both markups hold the same square, so their shape cannot tell their features apart. Only a link
// from feature to markup lets the first one move while the second stays.
TEST(MarkupFeaturizer, UpdatingAMarkupMovesOnlyItsOwnFeatures)
{
    ObjectModel model(objecttest::Plane, StyledMarkups);
    // Without transforms the coordinates are stored as drawn, which is why the comparisons below
    // use a shift of 0.
    SmartCity::MarkupFeaturizer featurizer(model.db, nullptr, nullptr, L"");
    SmartCity::MarkupStyle style;
    style.className = L"Buildings";
    const std::vector<Vec3> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    const int64_t first = featurizer.SaveMarkup(Sketch(VexaGeometryType_Polygon, square), style);
    const int64_t second = featurizer.SaveMarkup(Sketch(VexaGeometryType_Polygon, square), style);
    std::vector<int64_t> created;
    ASSERT_TRUE(featurizer.FeaturizeMarkup(first, created, L""));
    ASSERT_TRUE(featurizer.FeaturizeMarkup(second, created, L""));
    // FeaturizeMarkup appends to the list and does not clear it: after two calls, created[0]
    // belongs to the first markup and created[1] to the second.
    ASSERT_EQ(created.size(), 2u);

    // The first markup's geometry is edited in the model, then its features
    // follow.
    std::vector<Vec3> moved = square;
    for (Vec3& p : moved)
        p.x += 50;
    {
        zyl::Markup markup(model.db);
        ASSERT_TRUE(markup.queryAndRead(first));
        // The edit bypasses the featurizer: the moved ring is written as VGF bytes straight into
        // the markup's row. The features keep the old square until UpdateMarkupFeatures is called.
        tezora::RS_BufferOutputStream out(256);
        Sketch(VexaGeometryType_Polygon, moved).ToVgf(&out);
        ASSERT_TRUE(markup.setGeometry(out.data(), int(out.length())));
        ASSERT_TRUE(markup.update());
    }
    EXPECT_EQ(featurizer.UpdateMarkupFeatures(first), 1);
    zyl::CityFeature feature(model.db, L"Buildings");
    ASSERT_TRUE(feature.queryAndRead(created[0]));
    ExpectShifted(Read(feature.getGeometry()), moved, 0, 0);
    ASSERT_TRUE(feature.queryAndRead(created[1]));
    ExpectShifted(Read(feature.getGeometry()), square, 0, 0);
}

TEST(MarkupFeaturizer, NothingIsMadeWithoutPointsOrTargetClass)
{
    ObjectModel model;
    SmartCity::MarkupFeaturizer featurizer(model.db, nullptr, nullptr, L"");
    SmartCity::MarkupStyle style;
    style.className = L"NoSuchClass";
    // An empty sketch gives id 0, which stands for nothing saved, as the ids of saved markups are
    // above 0.
    EXPECT_EQ(featurizer.SaveMarkup(zyl::GeometryBuffer(), style), 0);
    // An unknown class does not stop the markup from being saved. It fails only when a feature of
    // that class is to be made.
    const int64_t markupId = featurizer.SaveMarkup(Sketch(VexaGeometryType_Point, {{1, 2, 0}}), style);
    ASSERT_GT(markupId, 0);
    std::vector<int64_t> created;
    EXPECT_FALSE(featurizer.FeaturizeMarkup(markupId, created, L""));
    // An id that no markup has is refused in the same way, and the list stays empty after both
    // failures.
    EXPECT_FALSE(featurizer.FeaturizeMarkup(markupId + 100, created, L""));
    EXPECT_TRUE(created.empty());
    // A featurizer that did not save the markup does not know its class in a
    // model without asset types.
    style.className = L"Trees";
    const int64_t tree = featurizer.SaveMarkup(Sketch(VexaGeometryType_Point, {{1, 2, 0}}), style);
    SmartCity::MarkupFeaturizer other(model.db, nullptr, nullptr, L"");
    EXPECT_FALSE(other.FeaturizeMarkup(tree, created, L""));
    // The featurizer that saved the tree still succeeds after the other one failed, so the failed
    // try did not spoil the markup.
    EXPECT_TRUE(featurizer.FeaturizeMarkup(tree, created, L""));
}
