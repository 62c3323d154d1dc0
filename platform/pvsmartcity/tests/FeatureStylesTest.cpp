// A feature's style (its ManualStyle, else its RuleStyle) is how the
// generator draws it: for every class that takes styles, one feature is
// generated without a style and again after its ManualStyle names a style
// of the model's catalogues; what is drawn changes as the style says
// (colours, materials and their textures, widths, heights, sections,
// placed models). A style the class cannot take, or that no catalogue
// holds, changes nothing; the record's own values come before the style's.
// The styles are the model's own catalogues: those the catalogue manager
// holds for the model (with their edits), else its "styles/" folder, read
// again when a catalogue file changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "APIStyles.h"
#include "BuiltInStyles.h"
#include "CatalogueFile.h"
#include "CatalogueManager.h"
#include "CityEngine.h"
#include "CityFeature.h"
#include "CityObjectGenerator.h"
#include "DefaultStyles.h"
#include "FeatureStyles.h"
#include "ObjectTestModel.h"

using namespace SmartCity;
using namespace SmartCity::APIStyles;
using namespace objecttest;

namespace {

// The plan area passed to every run; the features of all tests are placed inside it.
const Box2 Whole(Vec2(0, 0), Vec2(100, 100));

zyl::Color4B Rgb(int r, int g, int b)
{
    return zyl::Color4B(uint8_t(r), uint8_t(g), uint8_t(b), 255);
}

template <class T>
T& Add(StyleCatalog<T>& catalogue, const std::wstring& id)
{
    // The raw pointer is taken before add, which takes the style over. The returned reference is
    // good for as long as the catalogue keeps the style, which lets fill() set the fields after
    // adding.
    auto style = std::make_unique<T>();
    style->id = id;
    style->name = id;
    T* raw = style.get();
    EXPECT_TRUE(catalogue.add(style));
    return *raw;
}

// The test catalogues, one of each type the generator reads, written into
// the model's "styles/" folder (no collection file: every catalogue file
// of the folder is read).
class TestCatalogues {
public:
    // The catalogues are members with initializers, so they exist before the body runs. fill() has
    // to come before the writes, as each write saves what its catalogue holds at that moment. Two
    // of the files the styles name are added to the model, but "none.sff" is not, which makes the
    // style "Missing" what it is.
    explicit TestCatalogues(const ObjectModel& model) : m_folder(model.db->FilesPath() + L"styles/")
    {
        fill();
        std::filesystem::create_directories(W2A_SLOW(m_folder));
        model.addAsset("brick.png");
        model.addAsset("oak.sff");
        write(materials);
        write(facades);
        write(themes);
        write(streets);
        write(railways);
        write(waters);
        write(models);
        write(barriers);
        write(pipelines);
        write(connectors);
    }

    template <class T>
    void write(const StyleCatalog<T>& catalogue) const
    {
        // The file is named after the catalogue's id, so writing a changed catalogue again
        // replaces its earlier file. The last model test uses this to change the folder between
        // two runs.
        std::wstring error;
        EXPECT_TRUE(CatalogueFile::Write(catalogue, m_folder + catalogue.id + L".xml", error)) << W2A_SLOW(error);
    }

    // The first argument is the id that comes before the colon in style references, as in
    // "TestMaterial:Brick".
    StyleCatalog<Material> materials{L"TestMaterial", L"Materials"};
    StyleCatalog<FacadeStyle> facades{L"TestFacade", L"Facades"};
    StyleCatalog<FacadeTheme> themes{L"TestTheme", L"Themes"};
    StyleCatalog<StreetStyle> streets{L"TestStreet", L"Streets"};
    StyleCatalog<RailwayStyle> railways{L"TestRailway", L"Railways"};
    StyleCatalog<WaterAreaStyle> waters{L"TestWater", L"Waters"};
    StyleCatalog<InstancedModelStyle> models{L"TestModel", L"Models"};
    StyleCatalog<BarrierStyle> barriers{L"TestBarrier", L"Barriers"};
    StyleCatalog<PipelineStyle> pipelines{L"TestPipeline", L"Pipelines"};
    StyleCatalog<PipeConnectorStyle> connectors{L"TestConnector", L"Connectors"};

private:
    std::wstring m_folder;

    void fill()
    {
        Material& brick = Add(materials, L"Brick");
        brick.color = Rgb(180, 40, 30);
        brick.texture = L"brick.png";
        brick.effect = zyl::BuiltInStyles::LitTexturedID();
        Add(materials, L"Grass").color = Rgb(20, 200, 20);
        FacadeStyle& red = Add(facades, L"Red");
        red.wallColor = Rgb(200, 0, 0);
        red.roofColor = Rgb(0, 0, 200);
        FacadeStyle& green = Add(facades, L"Green");
        green.wallColor = Rgb(0, 150, 0);
        green.roofColor = Rgb(0, 90, 0);
        FacadeStyle& bricks = Add(facades, L"Bricks");
        // No wall colour is set here, so a wall in the brick's colour can only have come through
        // the material reference.
        bricks.wallMaterial = L"TestMaterial:Brick";
        bricks.roofColor = Rgb(10, 10, 10);
        // Both facades differ in wall and roof colour, so the colours drawn show which one a
        // building was given.
        Add(themes, L"Mixed").facades = {L"TestFacade:Red", L"TestFacade:Green"};
        StreetStyle& wide = Add(streets, L"Wide");
        // Four lanes of 5 m make a road 20 m wide, well apart from the 7 m of a road without a
        // style.
        wide.lanes = 4;
        wide.laneWidth = 5.0;
        wide.color = Rgb(250, 250, 0);
        RailwayStyle& quad = Add(railways, L"Quad");
        // Four tracks of 2.5 m make 10 m, against 3 m without a style.
        quad.tracks = 4;
        quad.trackWidth = 2.5;
        quad.color = Rgb(0, 250, 250);
        WaterAreaStyle& pond = Add(waters, L"Pond");
        pond.color = Rgb(10, 200, 150);
        // Differs from the effect water has by default, so the test can see that the style's
        // effect replaces it.
        pond.effect = zyl::BuiltInStyles::LitUntexturedID();
        InstancedModelStyle& tall = Add(models, L"Tall");
        tall.modelFile = zyl::BuiltInStyles::InstanceModelID();
        // With a built-in model the height becomes the scale of the placement: 12 m gives a factor
        // of 12.
        tall.height = 12.0;
        // Sets no height, so the model from the file is placed at scale 1.
        Add(models, L"Oak").modelFile = L"oak.sff";
        Add(models, L"Missing").modelFile = L"none.sff";
        BarrierStyle& high = Add(barriers, L"High");
        high.height = 5.0;
        high.thickness = 1.0;
        high.color = Rgb(255, 0, 255);
        // Sets only the material, so the barrier must take the colour of Grass.
        Add(barriers, L"Stone").material = L"TestMaterial:Grass";
        PipelineStyle& big = Add(pipelines, L"Big");
        // With four sides the section is a square of 2 m, which also needs fewer triangles than
        // the pipe drawn without a style.
        big.sizeX = big.sizeY = 2.0;
        big.sides = 4;
        big.color = Rgb(30, 30, 200);
        PipeConnectorStyle& cube = Add(connectors, L"Cube");
        cube.sizeX = cube.sizeY = 3.0;
        cube.height = 4.0;
        cube.color = Rgb(200, 200, 30);
    }
};

// Generates a single class, so everything recorded belongs to the features under test. Each call
// uses a new CityEngine, so nothing kept in an engine can carry over from the run before.
RecordingProcessor Generate(const ObjectModel& model, const std::wstring& className)
{
    SmartCityGenerator::Settings settings = model.settings(1);
    settings.setResourcePath(model.resources());
    RecordingProcessor p;
    CityEngine().generate(p, settings, Whole, L"", model.classIDs({className}));
    return p;
}

// Everything a processor was given, materials included: equal texts mean
// an equal look.
std::string Look(const RecordingProcessor& p)
{
    // The recorded text alone would miss a change of colour, effect or texture, so these are
    // appended for each mesh in the order drawn.
    std::string text = p.text;
    for (const RecordedMesh& m : p.meshes) {
        text += std::to_string(m.materialCopy.diffuseColor.packed()) + " " + W2A_SLOW(m.materialCopy.effectName);
        for (const auto& t : m.materialCopy.textures)
            text += " " + W2A_SLOW(t.fileName);
        text += "\n";
    }
    return text;
}

// As a set, this ignores how many meshes share a colour. Comparing it for equality also proves
// that no further colour was drawn, which HasColour does not.
std::set<uint32_t> Colours(const RecordingProcessor& p)
{
    std::set<uint32_t> colours;
    for (const RecordedMesh& m : p.meshes)
        colours.insert(m.materialCopy.diffuseColor.packed());
    return colours;
}

bool HasColour(const RecordingProcessor& p, const zyl::Color4B& c)
{
    return Colours(p).count(c.packed()) > 0;
}

// The extent in plan. The test lines run along x at y = 50, so the box's size in y is the width of
// what was drawn.
Box2 PlanBox(const RecordingProcessor& p)
{
    Box2 box;
    for (const RecordedMesh& m : p.meshes)
        box.grow(m.planBox());
    return box;
}

double Top(const RecordingProcessor& p)
{
    // Starts far below any real height, so a run that drew no mesh fails a height check instead of
    // passing as 0. The ground in these tests lies at 0, which makes the highest z the object's
    // height.
    double top = -1e300;
    for (const RecordedMesh& m : p.meshes)
        for (const Vec3& v : m.positions)
            top = std::max(top, v.z);
    return top;
}

// The ASSERT macros need a function returning void, and they leave only this function: after a
// failure here the caller carries on, with the test already marked as failed.
void SetStyle(const ObjectModel& model, const std::wstring& className, int64_t id, const wchar_t* column,
              const std::wstring& style)
{
    // The row is read before it is written back, with one column changed in between.
    zyl::CityFeature record(model.db, className);
    ASSERT_TRUE(record.queryAndRead(id));
    ASSERT_TRUE(record.setValue(column, style));
    ASSERT_TRUE(record.update());
}

struct Drawn {
    RecordingProcessor plain;
    RecordingProcessor styled;
};

// One feature of the class, generated without a style and then with
// ManualStyle = style.
Drawn DrawBoth(const std::wstring& className, const std::wstring& wkt, const std::wstring& style,
               const std::function<void(zyl::CityObject&)>& set = {})
{
    // Flat ground at height 0 keeps the expected heights and boxes simple. The catalogues are
    // written before the first run, so the only difference between the two runs is the ManualStyle
    // value.
    ObjectModel model([](double, double) { return 0.0; });
    const TestCatalogues catalogues(model);
    const int64_t id = model.insert(className, wkt, set);
    Drawn drawn;
    drawn.plain = Generate(model, className);
    SetStyle(model, className, id, zyl::CityFeature::_ManualStyle(), style);
    drawn.styled = Generate(model, className);
    return drawn;
}

class FeatureStylesTest : public ::testing::Test {
protected:
    // The manager holds no model's catalogues: the folder's are read.
    void SetUp() override { CatalogueManager::GetInstance().clearCatalogs(); }
    // The manager is one instance for the whole process, so catalogues loaded by one test would
    // otherwise be used in place of the next test's folder.
    void TearDown() override { CatalogueManager::GetInstance().clearCatalogs(); }
};

} // namespace

TEST_F(FeatureStylesTest, EachClassIsDrawnAsItsStyleSays)
{
    // Sides of 20 m, so the walls run 80 m around; the texture check below relies on that length.
    const std::wstring square = Polygon({{40, 40}, {60, 40}, {60, 60}, {40, 60}});
    const std::wstring road = Line({{10, 50}, {90, 50}});
    // Each row gives a class, a geometry and a style, with a check on the pair of results. The
    // checks return void, so they may use ASSERT; a failed one ends that check only, and the loop
    // goes on to the next row.
    const struct Case {
        const char* what;
        std::wstring className;
        std::wstring wkt;
        std::wstring style;
        std::function<void(const Drawn&)> check;
    } cases[] = {
        {"a building with a facade", L"Buildings", square, L"TestFacade:Red",
         [](const Drawn& d) {
             EXPECT_FALSE(HasColour(d.plain, Rgb(200, 0, 0)));
             // Equality, not mere presence: the walls take the first colour, the roof the second,
             // and nothing of the default look is left.
             EXPECT_EQ(Colours(d.styled), (std::set<uint32_t>{Rgb(200, 0, 0).packed(), Rgb(0, 0, 200).packed()}));
         }},
        {"a building whose facade names a textured material", L"Buildings", square, L"TestFacade:Bricks",
         [](const Drawn& d) {
             // Stays false if no mesh has the brick's colour, so the check after the loop also
             // catches walls that never took the material.
             bool textured = false;
             for (const RecordedMesh& m : d.styled.meshes) {
                 if (m.materialCopy.diffuseColor.packed() != Rgb(180, 40, 30).packed())
                     continue;
                 textured = m.materialCopy.textures.size() == 1 &&
                            m.materialCopy.textures[0].fileName == L"brick.png" &&
                            m.materialCopy.effectName == zyl::BuiltInStyles::LitTexturedID() &&
                            m.uv0.size() == m.positions.size();
                 // Along the 20 m walls, four metres a repeat; 10 m high.
                 double uMax = 0, vMax = 0;
                 // The largest coordinates tell how often the texture repeats: 80 m of wall at 4 m
                 // a repeat give 20, and 10 m of height give 2.5. A u of 20 also shows that the
                 // texture runs on around the corners; starting again on each 20 m wall would give
                 // 5.
                 for (const Vec2& uv : m.uv0) {
                     uMax = std::max(uMax, uv.x);
                     vMax = std::max(vMax, uv.y);
                 }
                 EXPECT_NEAR(80.0 / 4.0, uMax, 1e-9);
                 EXPECT_NEAR(10.0 / 4.0, vMax, 1e-9);
             }
             EXPECT_TRUE(textured);
             EXPECT_TRUE(HasColour(d.styled, Rgb(10, 10, 10)));
             for (const RecordedMesh& m : d.plain.meshes)
                 EXPECT_TRUE(m.uv0.empty() && m.materialCopy.textures.empty());
         }},
        {"a road with a street style", L"Transportation", road, L"TestStreet:Wide",
         [](const Drawn& d) {
             EXPECT_NEAR(7.0, PlanBox(d.plain).max.y - PlanBox(d.plain).min.y, 1e-9);
             EXPECT_NEAR(20.0, PlanBox(d.styled).max.y - PlanBox(d.styled).min.y, 1e-9);
             EXPECT_EQ(Colours(d.styled), std::set<uint32_t>{Rgb(250, 250, 0).packed()});
         }},
        {"a road that stands for a model", L"Transportation", Line({{20, 20}, {80, 80}}), L"TestModel:Tall",
         [](const Drawn& d) {
             EXPECT_FALSE(d.plain.meshes.empty());
             // The placed model replaces the road surface; it is not drawn on top of it.
             EXPECT_TRUE(d.styled.meshes.empty());
             ASSERT_EQ(1u, d.styled.instances.size());
             const RecordedInstance& i = d.styled.instances[0];
             EXPECT_EQ(zyl::BuiltInStyles::InstanceModelID(), i.model);
             // Twelve metres tall, at the line's middle, turned along it.
             EXPECT_NEAR(12.0, i.placement[2][2], 1e-9);
             // The line runs at 45 degrees, where cosine and sine are both the root of one half,
             // so the first row of the placement holds 12 * 0.7071 = 8.485 twice. The last row
             // holds the position, here the middle between (20, 20) and (80, 80).
             EXPECT_NEAR(12.0 * std::sqrt(0.5), i.placement[0][0], 1e-9);
             EXPECT_NEAR(12.0 * std::sqrt(0.5), i.placement[0][1], 1e-9);
             EXPECT_NEAR(50.0, i.placement[3][0], 1e-9);
             EXPECT_NEAR(50.0, i.placement[3][1], 1e-9);
             // Compares the path's first entry with itself, so what is tested is that the path has
             // exactly two entries and that the second is 1.
             EXPECT_EQ((std::vector<int64_t>{i.path.at(0), 1}), i.path);
         }},
        {"a railway with a railway style", L"Rails", road, L"TestRailway:Quad",
         [](const Drawn& d) {
             EXPECT_NEAR(3.0, PlanBox(d.plain).max.y - PlanBox(d.plain).min.y, 1e-9);
             EXPECT_NEAR(10.0, PlanBox(d.styled).max.y - PlanBox(d.styled).min.y, 1e-9);
             EXPECT_EQ(Colours(d.styled), std::set<uint32_t>{Rgb(0, 250, 250).packed()});
         }},
        {"water with a water style", L"WaterCovers", square, L"TestWater:Pond",
         [](const Drawn& d) {
             ASSERT_FALSE(d.styled.meshes.empty());
             // Makes sure the plain run used the water effect; otherwise the style's effect below
             // could not be told from the default.
             EXPECT_EQ(zyl::BuiltInStyles::WaterEffectID(), d.plain.meshes.at(0).materialCopy.effectName);
             EXPECT_EQ(Rgb(10, 200, 150).packed(), d.styled.meshes[0].materialCopy.diffuseColor.packed());
             EXPECT_EQ(zyl::BuiltInStyles::LitUntexturedID(), d.styled.meshes[0].materialCopy.effectName);
         }},
        {"a coverage with a material", L"Coverages", square, L"TestMaterial:Brick",
         [](const Drawn& d) {
             ASSERT_EQ(1u, d.styled.meshes.size());
             const RecordedMesh& m = d.styled.meshes[0];
             EXPECT_EQ(Rgb(180, 40, 30).packed(), m.materialCopy.diffuseColor.packed());
             ASSERT_EQ(1u, m.materialCopy.textures.size());
             EXPECT_EQ(L"brick.png", m.materialCopy.textures[0].fileName);
             // Ten metres a repeat, from the absolute multiples of ten.
             ASSERT_EQ(m.positions.size(), m.uv0.size());
             // Because the coordinates come from the absolute position, the corner at x = 40 has u
             // = 4 and not 0. Neighbouring coverages therefore continue the same pattern across
             // their common edge.
             for (size_t i = 0; i < m.positions.size(); ++i) {
                 EXPECT_NEAR(m.positions[i].x / 10.0, m.uv0[i].x, 1e-9);
                 EXPECT_NEAR(m.positions[i].y / 10.0, m.uv0[i].y, 1e-9);
             }
         }},
        {"a tree with a built-in model style", L"Trees", Point({50, 50}), L"TestModel:Tall",
         [](const Drawn& d) {
             ASSERT_EQ(1u, d.plain.instances.size());
             ASSERT_EQ(1u, d.styled.instances.size());
             // The third diagonal entry of the placement is the vertical scale, so it equals the
             // tree's height in metres for the built-in model.
             EXPECT_EQ(CityObjectGenerator::TreeHeight, d.plain.instances[0].placement[2][2]);
             EXPECT_EQ(12.0, d.styled.instances[0].placement[2][2]);
         }},
        {"a tree with a model file style", L"Trees", Point({50, 50}), L"TestModel:Oak",
         [](const Drawn& d) {
             ASSERT_EQ(1u, d.styled.instances.size());
             EXPECT_EQ(L"oak.sff", d.styled.instances[0].model);
             EXPECT_EQ(1.0, d.styled.instances[0].placement[2][2]);
         }},
        {"a bench whose style's model file is missing", L"CityFurniture", Point({50, 50}), L"TestModel:Missing",
         [](const Drawn& d) { EXPECT_EQ(Look(d.plain), Look(d.styled)); }},
        {"a barrier with a barrier style", L"Barriers", road, L"TestBarrier:High",
         [](const Drawn& d) {
             // Checks the default height first, so that the 5 m of the styled barrier are known to
             // come from its style.
             EXPECT_NEAR(CityObjectGenerator::BarrierHeight, Top(d.plain), 1e-9);
             EXPECT_NEAR(5.0, Top(d.styled), 1e-9);
             EXPECT_NEAR(1.0, PlanBox(d.styled).max.y - PlanBox(d.styled).min.y, 1e-9);
             EXPECT_EQ(Colours(d.styled), std::set<uint32_t>{Rgb(255, 0, 255).packed()});
         }},
        {"a barrier whose style names a material", L"Barriers", road, L"TestBarrier:Stone",
         [](const Drawn& d) { EXPECT_EQ(Colours(d.styled), std::set<uint32_t>{Rgb(20, 200, 20).packed()}); }},
        {"a pipeline with a pipeline style", L"Pipelines", road, L"TestPipeline:Big",
         [](const Drawn& d) {
             EXPECT_NEAR(CityObjectGenerator::PipeSize, PlanBox(d.plain).max.y - PlanBox(d.plain).min.y, 1e-9);
             // Four sides: the square section's corners lie 1 m off the line.
             EXPECT_NEAR(2.0, PlanBox(d.styled).max.y - PlanBox(d.styled).min.y, 1e-9);
             // A section with fewer sides has fewer triangles, which shows that the style's number
             // of sides was used and not only its size.
             EXPECT_LT(d.styled.triangles(), d.plain.triangles());
             EXPECT_EQ(Colours(d.styled), std::set<uint32_t>{Rgb(30, 30, 200).packed()});
         }},
        {"a connector with a connector style", L"PipeConnectors", Point({50, 50}), L"TestConnector:Cube",
         [](const Drawn& d) {
             EXPECT_NEAR(1.0, PlanBox(d.plain).max.x - PlanBox(d.plain).min.x, 1e-9);
             EXPECT_NEAR(3.0, PlanBox(d.styled).max.x - PlanBox(d.styled).min.x, 1e-9);
             // The cube's height is its own value, apart from the 3 m it measures in plan.
             EXPECT_NEAR(4.0, Top(d.styled), 1e-9);
             EXPECT_EQ(Colours(d.styled), std::set<uint32_t>{Rgb(200, 200, 30).packed()});
         }},
        {"a style with more after its reference id", L"Buildings", square, L"TestFacade:Red;kept",
         [](const Drawn& d) { EXPECT_TRUE(HasColour(d.styled, Rgb(200, 0, 0))); }},
        // What changes nothing.
        {"a building with a street style", L"Buildings", square, L"TestStreet:Wide",
         [](const Drawn& d) { EXPECT_EQ(Look(d.plain), Look(d.styled)); }},
        {"a building with a style no catalogue holds", L"Buildings", square, L"TestFacade:NoSuchStyle",
         [](const Drawn& d) { EXPECT_EQ(Look(d.plain), Look(d.styled)); }},
        {"a tree with a facade", L"Trees", Point({50, 50}), L"TestFacade:Red",
         [](const Drawn& d) { EXPECT_EQ(Look(d.plain), Look(d.styled)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets a new model, catalogues and feature, so no row can affect a later one.
        const Drawn drawn = DrawBoth(c.className, c.wkt, c.style);
        // Several rows expect the two runs to look the same, and two empty runs would pass that,
        // so something must have been drawn without a style.
        ASSERT_FALSE(drawn.plain.meshes.empty() && drawn.plain.instances.empty()) << "nothing drawn";
        c.check(drawn);
    }
}

TEST_F(FeatureStylesTest, TheRecordsOwnValuesComeBeforeTheStyles)
{
    // The style says 5 m high and 1 m thick, and the record gives only a height. The result must
    // mix both: 3 m from the record and 1 m from the style, so values are chosen one by one and
    // not as a whole set.
    const Drawn barrier = DrawBoth(L"Barriers", Line({{10, 50}, {90, 50}}), L"TestBarrier:High",
                                   [](zyl::CityObject& o) { o.setValue(L"Height", 3.0); });
    EXPECT_NEAR(3.0, Top(barrier.styled), 1e-9);
    EXPECT_NEAR(1.0, PlanBox(barrier.styled).max.y - PlanBox(barrier.styled).min.y, 1e-9) << "the style's thickness";
    // The style has 4 lanes of 5 m. With one lane from the record the width is 1 * 5 = 5 m,
    // neither the style's 20 m nor the default 7 m.
    const Drawn road = DrawBoth(L"Transportation", Line({{10, 50}, {90, 50}}), L"TestStreet:Wide",
                                [](zyl::CityObject& o) { o.setValue(L"LanesForward", int64_t(1)); });
    EXPECT_NEAR(5.0, PlanBox(road.styled).max.y - PlanBox(road.styled).min.y, 1e-9) << "one lane of the style's width";
}

TEST_F(FeatureStylesTest, TheRuleStyleCountsWhereTheManualStyleGivesNone)
{
    ObjectModel model([](double, double) { return 0.0; });
    const TestCatalogues catalogues(model);
    const int64_t id = model.insert(L"Buildings", Polygon({{40, 40}, {60, 40}, {60, 60}, {40, 60}}));
    // The rule style stays set through all three steps and only the manual style changes: first
    // none, then one that fits, then one that buildings cannot take.
    SetStyle(model, L"Buildings", id, zyl::CityFeature::_RuleStyle(), L"TestFacade:Red");
    EXPECT_TRUE(HasColour(Generate(model, L"Buildings"), Rgb(200, 0, 0)));
    SetStyle(model, L"Buildings", id, zyl::CityFeature::_ManualStyle(), L"TestFacade:Green");
    EXPECT_TRUE(HasColour(Generate(model, L"Buildings"), Rgb(0, 150, 0))) << "the manual style first";
    // A street style on a building counts as no style, so the search goes on to the rule style
    // instead of ending at the default look.
    SetStyle(model, L"Buildings", id, zyl::CityFeature::_ManualStyle(), L"TestStreet:Wide");
    EXPECT_TRUE(HasColour(Generate(model, L"Buildings"), Rgb(200, 0, 0))) << "a manual style the class cannot take";
}

TEST_F(FeatureStylesTest, AFacadeThemeGivesEachBuildingOneOfItsFacades)
{
    ObjectModel model([](double, double) { return 0.0; });
    const TestCatalogues catalogues(model);
    const auto set = [](zyl::CityObject& o) { o.setValue(zyl::CityFeature::_ManualStyle(), L"TestTheme:Mixed"); };
    // The facade depends on the id, and the id on the order of insertion, so putting another
    // building in front of these two can change which facade each one gets.
    const int64_t one = model.insert(L"Buildings", Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}}), set);
    const int64_t two = model.insert(L"Buildings", Polygon({{60, 60}, {70, 60}, {70, 70}, {60, 70}}), set);
    const RecordingProcessor p = Generate(model, L"Buildings");
    // Collects the roof's colour as well as the walls', which is why each expected set has two
    // entries.
    const auto wallOf = [&](int64_t id) {
        std::set<uint32_t> colours;
        for (const RecordedMesh* m : p.meshesOfFeature(id))
            colours.insert(m->materialCopy.diffuseColor.packed());
        return colours;
    };
    // By the building's id, so each keeps its facade from run to run.
    EXPECT_EQ(wallOf(one), (std::set<uint32_t>{Rgb(0, 150, 0).packed(), Rgb(0, 90, 0).packed()}));
    EXPECT_EQ(wallOf(two), (std::set<uint32_t>{Rgb(200, 0, 0).packed(), Rgb(0, 0, 200).packed()}));
}

// The facades a new model ships with: each draws a building with walls and
// roofs that stand apart from those of every other one, so that a style
// dropped on a building or set by a rule shows; their names differ, and a
// theme spreads them over a town.
TEST_F(FeatureStylesTest, TheShippedFacadesDrawBuildingsThatLookApart)
{
    ObjectModel model([](double, double) { return 0.0; });
    const std::wstring folder = model.db->FilesPath() + L"styles/";
    std::filesystem::create_directories(W2A_SLOW(folder));
    std::wstring error;
    ASSERT_TRUE(DefaultStyles::Write(folder, error)) << W2A_SLOW(error);
    // Made a second time in memory, to know which colours to expect; the generator itself reads
    // the files written above.
    const auto facades = DefaultStyles::Make<FacadeStyle>();
    ASSERT_GE(facades->styles.size(), 4u);
    // Hides the outer Drawn within this test: here it holds the expected colours of one facade,
    // not two runs.
    struct Drawn {
        std::wstring name;
        zyl::Color4B wall, roof;
    };
    std::vector<Drawn> drawn;
    std::vector<int64_t> ids;
    std::set<std::wstring> names;
    double x = 5;
    for (const auto& entry : facades->styles) {
        // insert reports false in its second value when the name is already in the set, which is
        // how a repeated name is found.
        EXPECT_TRUE(names.insert(entry.second->name).second) << "two facades named " << W2A_SLOW(entry.second->name);
        // The map's key serves directly as the reference stored in ManualStyle.
        const std::wstring style = entry.first;
        ids.push_back(model.insert(L"Buildings", Polygon({{x, 40}, {x + 10, 40}, {x + 10, 50}, {x, 50}}),
                                   [&](zyl::CityObject& o) { o.setValue(zyl::CityFeature::_ManualStyle(), style); }));
        // Buildings 10 m wide with 5 m between them, starting at x = 5, 20, 35 and so on.
        x += 15;
        // The colours it is drawn with: the facade's, its materials' where
        // it names them.
        const auto materials = DefaultStyles::Make<Material>();
        // A material that is named and found decides the colour; without a name, or with one the
        // shipped materials do not hold, the facade's own colour counts.
        const auto colourOf = [&](const std::wstring& material, const zyl::Color4B& own) {
            const Material* named = material.empty() ? nullptr : materials->find(material);
            return named ? named->color : own;
        };
        drawn.push_back({entry.second->name, colourOf(entry.second->wallMaterial, entry.second->wallColor),
                         colourOf(entry.second->roofMaterial, entry.second->roofColor)});
    }
    // Keeps the row inside the generated area. After n facades x is 5 + 15 * n, so six give 95 and
    // pass, while a seventh gives 110 and fails here. Shipping more facades means placing the
    // buildings differently.
    ASSERT_LE(x, 100.0);
    const RecordingProcessor p = Generate(model, L"Buildings");
    for (size_t i = 0; i < ids.size(); ++i) {
        std::set<uint32_t> colours;
        for (const RecordedMesh* m : p.meshesOfFeature(ids[i]))
            colours.insert(m->materialCopy.diffuseColor.packed());
        EXPECT_EQ(colours, (std::set<uint32_t>{drawn[i].wall.packed(), drawn[i].roof.packed()}))
            << W2A_SLOW(drawn[i].name);
    }
    // Adds up the differences of red, green and blue and asks for at least 60. For example (200,
    // 0, 0) and (180, 40, 30) differ by 20 + 40 + 30 = 90 and count as apart; alpha is not looked
    // at.
    const auto apart = [](const zyl::Color4B& a, const zyl::Color4B& b) {
        return std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) + std::abs(int(a.b) - int(b.b)) >= 60;
    };
    // Starting at i + 1 compares each pair once and never a facade with itself.
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            EXPECT_TRUE(apart(drawn[i].wall, drawn[j].wall))
                << W2A_SLOW(drawn[i].name) << " and " << W2A_SLOW(drawn[j].name) << " have walls alike";
            EXPECT_TRUE(apart(drawn[i].wall, drawn[j].wall) || apart(drawn[i].roof, drawn[j].roof));
        }
    const auto themes = DefaultStyles::Make<FacadeTheme>();
    size_t widest = 0;
    for (const auto& entry : themes->styles) {
        // Facades and themes can both be given to a building, so a shared name would leave the
        // user unable to tell them apart.
        EXPECT_FALSE(names.count(entry.second->name)) << "a theme named as a facade: " << W2A_SLOW(entry.second->name);
        widest = std::max(widest, entry.second->facades.size());
    }
    // Compares sizes: the largest theme must list as many facades as are shipped, so a newly added
    // facade has to be added to that theme too.
    EXPECT_EQ(widest, facades->styles.size()) << "a theme spreads every shipped facade";
}

TEST_F(FeatureStylesTest, TheManagersCataloguesOfTheModelGoFirstAndAChangedFolderIsReadAgain)
{
    ObjectModel model([](double, double) { return 0.0; });
    // Not const, unlike in the other tests, because a style in it is changed and written again
    // below.
    TestCatalogues catalogues(model);
    model.insert(L"Buildings", Polygon({{40, 40}, {60, 40}, {60, 60}, {40, 60}}),
                 [](zyl::CityObject& o) { o.setValue(zyl::CityFeature::_ManualStyle(), L"TestFacade:Red"); });
    EXPECT_TRUE(HasColour(Generate(model, L"Buildings"), Rgb(200, 0, 0)));

    // The folder changes: the next run reads it again.
    catalogues.facades.find(L"TestFacade:Red")->wallColor = Rgb(1, 2, 3);
    // Rewrites the same file in the same process, so a reader that kept the first result without
    // looking at the file again would still draw the old red.
    catalogues.write(catalogues.facades);
    EXPECT_TRUE(HasColour(Generate(model, L"Buildings"), Rgb(1, 2, 3)));

    // The manager holds the model's catalogues: an edit there shows before
    // it reaches the file.
    SmartCityGenerator::Settings settings = model.settings(1);
    // Points the settings at the model's own folder, which ties the catalogues the manager loads
    // to the model generated below.
    settings.setCityPath(model.db->FilesPath());
    CatalogueManager& manager = CatalogueManager::GetInstance();
    ASSERT_TRUE(manager.load(settings, true));
    // The edit is made on a copy and handed over through updateStyle. Nothing is written to the
    // folder, where the wall is still (1, 2, 3), so drawing (4, 5, 6) proves that the manager's
    // catalogues come first.
    FacadeStyle edited(*manager.resolveFacadeStyleID(L"TestFacade:Red"));
    edited.wallColor = Rgb(4, 5, 6);
    manager.updateStyle(L"TestFacade:Red", &edited);
    EXPECT_TRUE(HasColour(Generate(model, L"Buildings"), Rgb(4, 5, 6)));
}

// Needs no fixture, as it asks only for the list of types and reads no catalogue.
TEST(FeatureStyles, TheClassesTakeTheStylesOfTheirKind)
{
    // Vectors compare element by element, so the order of the types is tested along with the types
    // themselves.
    EXPECT_EQ((std::vector<CatalogueType>{FacadeCatalogue, FacadeThemeCatalogue}),
              FeatureStyles::CatalogueTypes(zyl::ClassTypeBuildings));
    EXPECT_EQ((std::vector<CatalogueType>{StreetCatalogue, InstancedModelCatalogue}),
              FeatureStyles::CatalogueTypes(zyl::ClassTypeRoads));
    EXPECT_EQ((std::vector<CatalogueType>{CoverageCatalogue, MaterialCatalogue}),
              FeatureStyles::CatalogueTypes(zyl::ClassTypeCoverages));
    // An empty list means the class takes no style at all.
    EXPECT_TRUE(FeatureStyles::CatalogueTypes(zyl::ClassTypeMarkups).empty());
    EXPECT_TRUE(FeatureStyles::CatalogueTypes(zyl::ClassTypeTerrainSurfaces).empty());
}
