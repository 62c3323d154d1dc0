// Framing the selection: the box of the selected features read from the
// model database (footprints raised by their heights, terrain and sketch
// classes left out, the first ten features listed for their drawn shapes),
// and the box once the drawn shapes are known.

#include "DocumentTestSupport.h"

#include "Utils/SelectionSet.h"

#include "Building.h"
#include "Coverage.h"
#include "Markup.h"
#include "ObjectInfo.h"
#include "TerrainSurface.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <cmath>
#include <vector>

using doctest::DocumentTest;

namespace {

// The corners run counterclockwise from (x0, y0) and the first is repeated at the end, since a WKT
// polygon ring must close.
std::wstring Rectangle(double x0, double y0, double x1, double y1)
{
    // std::to_wstring writes six decimals, enough for the whole numbers used here. It takes the
    // decimal sign from the C locale, and a decimal comma would break the polygon text.
    const auto n = [](double v) { return std::to_wstring(v); };
    return L"POLYGON ((" + n(x0) + L" " + n(y0) + L", " + n(x1) + L" " + n(y0) + L", " + n(x1) + L" " + n(y1) + L", " +
           n(x0) + L" " + n(y1) + L", " + n(x0) + L" " + n(y0) + L"))";
}

// A building's values; NaN leaves a column null.
struct BuildingRecord {
    double x0, y0, x1, y1;
    // The boxes expected below run from 0 up to the roof plus the other two values, with a
    // negative elevation taken as 0.
    double roof, elevation, translateZ;
};

// A failed insert is recorded but does not stop SetUp: gtest's ASSERT macros need a void function,
// and this one returns the id.
int64_t Insert(zyl::CityObject& object)
{
    int64_t id = 0;
    EXPECT_TRUE(object.insert(&id));
    return id;
}

// The values go in unsorted, so the lower corner has to come first.
zyl::BBox<3, double> Box3(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return zyl::BBox<3, double>(zyl::Vec<3, double>(x0, y0, z0), zyl::Vec<3, double>(x1, y1, z1));
}

} // namespace

// gtest builds a new fixture for each test, so the id lists start empty and SetUp inserts the same
// features again. The shapes are placed so that a feature wrongly counted in shifts an edge of the
// expected box.
class ZoomToSelectionTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        document = open(makeModel("Framing"));
        // A fatal failure here ends SetUp and gtest skips the test body, so no test runs with a
        // null document.
        ASSERT_NE(document, nullptr);
        db = document->City()->Db();
        const BuildingRecord records[] = {
            // roof 12 on an elevation offset of 3: 15 high
            {10, 20, 14, 23, 12, 3, NAN},
            // a negative offset counts as 0: 5 + 2
            {30, 40, 32, 41, 5, -4, 2},
        };
        // One object serves all the building inserts, hence the clear() before each is filled:
        // columns left unset must not keep the previous building's values.
        zyl::Building building(db);
        for (const BuildingRecord& r : records) {
            building.clear();
            building.setGeometryText(Rectangle(r.x0, r.y0, r.x1, r.y1).c_str());
            // NaN compares unequal even to itself, so only isnan can detect the unset values.
            if (!std::isnan(r.roof))
                building.setRoofHeight(r.roof);
            if (!std::isnan(r.elevation))
                building.setElevationOffset(r.elevation);
            if (!std::isnan(r.translateZ))
                building.setModelTranslateZ(r.translateZ);
            buildingIds.push_back(Insert(building));
        }
        // Eleven small buildings in a row (for the full object list), and
        // one without geometry.
        for (int i = 0; i < 11; ++i) {
            building.clear();
            // Building i spans x from 100 + 10i to 104 + 10i and is 6 + i high. The eleventh is
            // thus both the farthest and the tallest (200 to 204, height 16), while the first ten
            // end at 194 and 15.
            building.setGeometryText(Rectangle(100 + i * 10, 0, 104 + i * 10, 4).c_str());
            building.setRoofHeight(6 + i);
            rowIds.push_back(Insert(building));
        }
        building.clear();
        // Higher than the other buildings, so a box that took in this one would reach 50 instead
        // of 7.
        building.setRoofHeight(50);
        noGeometryId = Insert(building);

        zyl::Coverage coverage(db);
        coverage.clear();
        // No height is set: the expected box is flat, with z from 0 to 0, yet does not count as
        // empty.
        coverage.setGeometryText(Rectangle(-5, -6, 1, 2).c_str());
        coverageId = Insert(coverage);
        zyl::Markup markup(db);
        markup.clear();
        // Far outside the buildings and the coverage, so including it would stretch the combined
        // box to 510.
        markup.setGeometryText(Rectangle(500, 500, 510, 510).c_str());
        markup.setElevationOffset(40);
        markupId = Insert(markup);
        zyl::TerrainSurface terrain(db);
        terrain.clear();
        terrain.setGeometryText(Rectangle(-1000, -1000, 1000, 1000).c_str());
        terrainId = Insert(terrain);
    }

    short classID(const wchar_t* name) const { return static_cast<short>(db->GetClassID(name)); }

    // Adds to the current selection, so calls for several classes accumulate and the caller clears
    // first. Ids 3 and 7 give "FeatId IN (3, 7)"; an empty list would leave the parentheses empty.
    void select(const wchar_t* className, const std::vector<int64_t>& ids)
    {
        std::wstring text = L"FeatId IN (";
        for (size_t i = 0; i < ids.size(); ++i)
            text += (i ? L", " : L"") + std::to_wstring(ids[i]);
        text += L")";
        VexaPtr<VexaFilter> filter(VexaFilter::Parse(text.c_str()));
        document->GetSelectionSet()->combineFilter(zyl::api::FeatureSet::Add, filter.get(), classID(className));
    }

    zyl::ZylDocument* document = nullptr;
    std::shared_ptr<zyl::Database> db;
    std::vector<int64_t> buildingIds, rowIds;
    int64_t noGeometryId = 0, coverageId = 0, markupId = 0, terrainId = 0;
};

TEST_F(ZoomToSelectionTest, TheDatabaseBoxRaisesFootprintsByTheirHeights)
{
    struct Selected {
        const wchar_t* className;
        std::vector<int64_t> ids;
    };
    struct Case {
        const char* name;
        std::vector<Selected> selection;
        bool empty;
        zyl::BBox<3, double> box;
        // How many features are listed, which can be fewer than the box covers.
        size_t objects;
    };
    const std::vector<int64_t> eleven = rowIds;
    const std::vector<Case> cases = {
        {"roof on an elevation offset", {{L"Buildings", {buildingIds[0]}}}, false, Box3(10, 20, 0, 14, 23, 15), 1},
        {"negative offset counts as 0", {{L"Buildings", {buildingIds[1]}}}, false, Box3(30, 40, 0, 32, 41, 7), 1},
        {"two buildings", {{L"Buildings", buildingIds}}, false, Box3(10, 20, 0, 32, 41, 15), 2},
        {"a flat coverage", {{L"Coverages", {coverageId}}}, false, Box3(-5, -6, 0, 1, 2, 0), 1},
        {"a building without geometry is left out",
         {{L"Buildings", {noGeometryId, buildingIds[1]}}},
         false,
         Box3(30, 40, 0, 32, 41, 7),
         1},
        {"sketches are left out", {{L"Markups", {markupId}}}, true, {}, 0},
        {"terrain is left out", {{L"TerrainSurfaces", {terrainId}}}, true, {}, 0},
        {"classes together, sketch and terrain aside",
         {{L"Markups", {markupId}},
          {L"Coverages", {coverageId}},
          {L"Buildings", {buildingIds[0]}},
          {L"TerrainSurfaces", {terrainId}}},
         false,
         Box3(-5, -6, 0, 14, 23, 15),
         2},
        {"eleven buildings list ten", {{L"Buildings", eleven}}, false, Box3(100, 0, 0, 204, 4, 16), 10},
        {"nothing selected", {}, true, {}, 0},
    };
    for (const Case& c : cases) {
        // Without this, features of the previous case would stay selected, because select() only
        // adds.
        document->GetSelectionSet()->clear(-1);
        for (const Selected& s : c.selection)
            select(s.className, s.ids);
        std::vector<zyl::ObjectInfo> objects;
        const zyl::BBox<3, double> box =
            zyl::ZylView::SelectionDatabaseExtent(*document->GetSelectionSet(), *db, objects);
        EXPECT_EQ(box.isEmpty(), c.empty) << c.name;
        EXPECT_EQ(objects.size(), c.objects) << c.name;
        if (c.empty) {
            // Nothing read: the box stays at +infinity .. -infinity.
            EXPECT_TRUE(std::isinf(box.min.x) && box.min.x > 0) << c.name;
            EXPECT_TRUE(std::isinf(box.max.z) && box.max.z < 0) << c.name;
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(box.min[i], c.box.min[i]) << c.name << " axis " << i;
            EXPECT_DOUBLE_EQ(box.max[i], c.box.max[i]) << c.name << " axis " << i;
        }
        // The count alone would not show that the wrong one of two buildings was listed, so the
        // ids are checked too.
        for (const zyl::ObjectInfo& o : objects) {
            EXPECT_GT(o.featureID(), 0) << c.name;
            EXPECT_NE(o.featureID(), noGeometryId) << c.name;
        }
    }
    // The listed objects are the class's features, in reading order.
    document->GetSelectionSet()->clear(-1);
    select(L"Buildings", eleven);
    std::vector<zyl::ObjectInfo> objects;
    zyl::ZylView::SelectionDatabaseExtent(*document->GetSelectionSet(), *db, objects);
    // Fatal on purpose: the loop below indexes the eleven ids by position in this list, and a
    // longer list would run past their end.
    ASSERT_EQ(objects.size(), zyl::ZylView::MaxDrawnObjects);
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i].classID(), classID(L"Buildings"));
        // Holds only if features are read in the order they were inserted, which is how the ids
        // were collected.
        EXPECT_EQ(objects[i].featureID(), eleven[i]);
    }
}

// Calls only the static function with made-up boxes; the fixture's model plays no part.
TEST_F(ZoomToSelectionTest, DrawnShapesGiveTheHeightsOrTheWholeBox)
{
    using B = zyl::BBox<3, float>;
    using V = zyl::Vec<3, float>;
    const B flat(V(0, 0, 2), V(10, 10, 2));
    const B tall(V(0, 0, 0), V(10, 10, 30));
    // Narrower than the scene boxes in x and y but reaching beyond them in z, so each side of a
    // result shows which box it came from.
    const B drawn(V(1, 2, -3), V(9, 8, 44));
    struct Case {
        const char* name;
        B scene, drawn;
        size_t listed;
        B expected;
    };
    // The listed counts 9 and 10 lie on either side of the limit. At 10 the drawn box may lack
    // some selected features, so x and y stay 0 to 10 from the scene and only z, -3 to 44, comes
    // from the drawing.
    const Case cases[] = {
        {"nothing drawn, flat: raised by 5", flat, B(), 1, B(V(0, 0, 2), V(10, 10, 7))},
        {"nothing drawn, not flat: kept", tall, B(), 1, tall},
        {"nothing drawn, full list, flat: raised by 5", flat, B(), 10, B(V(0, 0, 2), V(10, 10, 7))},
        {"full list: footprints with drawn heights", tall, drawn, 10, B(V(0, 0, -3), V(10, 10, 44))},
        {"short list: the drawn box", tall, drawn, 9, drawn},
        {"one object: the drawn box", flat, drawn, 1, drawn},
    };
    for (const Case& c : cases) {
        const B box = zyl::ZylView::FitDrawnShapes(c.scene, c.drawn, c.listed);
        // Exact comparison works because these small whole numbers have exact float values.
        EXPECT_EQ(box, c.expected) << c.name;
    }
}

TEST_F(ZoomToSelectionTest, AViewWithoutGraphicsLeavesEverythingAsItWas)
{
    select(L"Buildings", buildingIds);
    zyl::ZylView* view = document->ViewAt(0);
    ASSERT_NE(view, nullptr);
    // The offscreen platform has no graphics context: the selection is
    // read, nothing is moved, nothing fails.
    view->ZoomToSelection();
    // Both buildings must still be selected after the call.
    EXPECT_EQ(document->GetSelectionSet()->queryCount(classID(L"Buildings"), -1), 2);
}
