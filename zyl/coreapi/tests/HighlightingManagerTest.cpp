// The highlighting manager: colour combination, the precedence of the
// colour sources, and what it pushes to a recording graphics context.

#include "CoreApiFixture.h"
#include "FeatureModelFixture.h"

#include "HighlightingManager.h"
#include "IHighlightingContext.h"
#include "SelectionSet.h"
#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "Themings.h"
#include "VexaFilter.h"

#include <vector>

using zyl::Color4B;
using zyl::ObjectInfo;
using zyl::api::FeatureSet;
using zyl::api::HighlightingManager;
using zyl::api::SelectionSet;

namespace {

using ColorMap = std::map<ObjectInfo, Color4B>;

// Records what the manager pushes, as the view's graphics context receives it.
class RecordingContext : public zyl::IHighlightingContext {
public:
    // Each push is kept as its own entry, so a test can check how many calls were made as well as
    // what each one carried.
    std::vector<ColorMap> colorPushes;
    std::vector<int64_t> layerPushes;
    std::shared_ptr<zyl::IHighlighting> source;

    void setHighlighting(const std::shared_ptr<zyl::IHighlighting>& s) override { source = s; }
    void updateHighlighting(const ColorMap& colors) override { colorPushes.push_back(colors); }
    void updateHighlighting(int64_t layer) override { layerPushes.push_back(layer); }
    // Clears the two push lists but leaves source set, so a registered manager stays registered
    // between the steps of a test.
    void reset()
    {
        colorPushes.clear();
        layerPushes.clear();
    }
};

const Color4B Red(255, 0, 0, 255), Green(0, 255, 0, 255), Blue(0, 0, 255, 255), White(255, 255, 255, 255),
    Yellow(255, 255, 0, 255), Purple(128, 0, 128, 255);

// The map works in both directions: its keys name the objects asked about, and its values go in as
// start colours and come back as results. The tests expect true once at least one entry has been
// coloured.
bool GetColors(HighlightingManager& m, ColorMap& colors)
{
    return static_cast<zyl::IHighlighting&>(m).getColors(colors);
}

bool IsEmpty(const HighlightingManager& m)
{
    return static_cast<const zyl::IHighlighting&>(m).isEmpty();
}

// Buildings lie on both layers and trees on one, so a change to buildings has to reach two layers
// and a change to trees just one. The member order matters: model must be constructed before
// buildings and trees, whose initialisers call model.classID().
class HighlightingTest : public ::testing::Test {
protected:
    HighlightingTest()
    {
        layer = model.addLayer(L"Buildings");
        other = model.addLayer(L"Trees;Buildings");
        selection = std::make_shared<SelectionSet>(model.db(), nullptr);
    }
    featuremodeltest::FeatureModel model{true, "highlighting"};
    short buildings = model.classID(L"Buildings");
    short trees = model.classID(L"Trees");
    int64_t layer = 0, other = 0;
    std::shared_ptr<SelectionSet> selection;
    RecordingContext context;
};

} // namespace

TEST(CombineColors, OverOperatorAndSaturation)
{
    struct Case {
        Color4B base, overlay, expected;
    };
    // The overlay's channels are added as they are, not multiplied by its alpha first: result =
    // overlay + base * (255 - overlay alpha) / 255. In the last case green is 0 + 255 * 128 / 255
    // = 128 and red is 255 + 128 = 383, which must be capped.
    const std::vector<Case> cases = {
        {Color4B(), Color4B(255, 0, 0, 127), Color4B(255, 0, 0, 127)},
        {Color4B(), Color4B(10, 20, 30, 40), Color4B(10, 20, 30, 40)},
        {Color4B(1, 2, 3, 4), Color4B(200, 100, 50, 255), Color4B(200, 100, 50, 255)},
        {Color4B(100, 100, 100, 255), Color4B(0, 0, 0, 0), Color4B(100, 100, 100, 255)},
        // The overlay's red exceeds its alpha: 383 saturates at 255 (the low
        // 8 bits would give 127).
        {White, Color4B(255, 0, 0, 127), Color4B(255, 127, 127, 255)},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Color4B got = HighlightingManager::CombineColors(cases[i].base, cases[i].overlay);
        const Color4B& want = cases[i].expected;
        // Red is compared exactly because the saturated case must give 255. The other channels may
        // differ by one to allow for rounding, such as a computed green of 128 against the listed
        // 127.
        EXPECT_EQ(got.r, want.r) << i;
        EXPECT_NEAR(got.g, want.g, 1) << i;
        EXPECT_NEAR(got.b, want.b, 1) << i;
        EXPECT_NEAR(got.a, want.a, 1) << i;
    }
}

TEST_F(HighlightingTest, SourcesInPrecedenceOrder)
{
    // Theme: roof heights 1-10 red, 11-20 green (both opaque).
    zyl::ThemingConfig c;
    c.themeName = L"Height";
    c.className = L"Buildings";
    c.propertyName = L"RoofHeight";
    c.numBuckets = 2;
    c.colorPalette = {Red, Green};
    c.distType = zyl::ThemingDistributionType::Equal;
    c.enabled = true;
    auto theme = zyl::ThemingFactory::Instance().Create(model.db(), c);
    ASSERT_TRUE(theme->refresh());
    auto themes = std::make_shared<zyl::Themings>();
    themes->addTheme(theme);

    HighlightingManager m(&context, nullptr, selection, Purple, themes);
    // The class-wide entry and the entry for object 3 exist together; the second call must not
    // replace the first.
    m.addMxHighlighting(buildings, Blue);
    m.addMxHighlighting(buildings, std::vector<int64_t>{3}, Yellow);
    selection->combineFeature(FeatureSet::Add, buildings, 4);
    // Object 4 is only selected while object 5 is selected and also under the mouse, so the two
    // together separate the selection colour from the mouse-over colour.
    selection->combineFeature(FeatureSet::Add, buildings, 5);
    m.setMouseOver(ObjectInfo(buildings, 5), White);

    ColorMap colors;
    for (int64_t id : {1, 3, 4, 5, 15})
        colors[ObjectInfo(buildings, id)] = Color4B();
    // No source covers the tree, so its start value must come back unchanged even though the call
    // as a whole returns true.
    colors[ObjectInfo(trees, 1)] = Color4B();
    EXPECT_TRUE(GetColors(m, colors));
    EXPECT_EQ(colors[ObjectInfo(buildings, 1)], Blue);   // fixed class colour over the theme
    EXPECT_EQ(colors[ObjectInfo(buildings, 3)], Yellow); // fixed object colour over the class's
    EXPECT_EQ(colors[ObjectInfo(buildings, 4)], Purple); // selection over fixed colours
    EXPECT_EQ(colors[ObjectInfo(buildings, 5)], White);  // mouse-over over selection
    EXPECT_EQ(colors[ObjectInfo(buildings, 15)], Blue);
    EXPECT_EQ(colors[ObjectInfo(trees, 1)], Color4B());

    // With the fixed colours gone, the theme is the one source left for buildings 1 and 15, which
    // are neither selected nor under the mouse. Their roof heights equal their ids, so they fall
    // into the red and the green bucket.
    m.removeMxHighlighting(buildings);
    m.clearMxHighlighting();
    ColorMap themed{{ObjectInfo(buildings, 1), Color4B()}, {ObjectInfo(buildings, 15), Color4B()}};
    EXPECT_TRUE(GetColors(m, themed));
    EXPECT_EQ(themed[ObjectInfo(buildings, 1)], Red);
    EXPECT_EQ(themed[ObjectInfo(buildings, 15)], Green);
}

TEST_F(HighlightingTest, SelectionColour)
{
    // No selection colour is passed, so the half-transparent red expected below is the manager's
    // default.
    HighlightingManager m(&context, nullptr, selection);
    selection->combineFeature(FeatureSet::Add, buildings, 7);
    ColorMap one{{ObjectInfo(buildings, 7), Color4B()}};
    EXPECT_TRUE(GetColors(m, one));
    EXPECT_EQ(one.begin()->second, Color4B(255, 0, 0, 127));

    // A part of a selected feature is coloured too.
    ObjectInfo part(buildings, 7);
    // The selection holds feature 7 itself and no entry for this part, so the lookup has to go
    // from the part to its feature.
    part.setBuildingPart(static_cast<ObjectInfo::BuildingPart>(2), 1);
    ColorMap parts{{part, Color4B()}, {ObjectInfo(buildings, 8), Color4B()}};
    EXPECT_TRUE(GetColors(m, parts));
    EXPECT_EQ(parts[part], Color4B(255, 0, 0, 127));
    EXPECT_EQ(parts[ObjectInfo(buildings, 8)], Color4B());

    // Selection through a filter (answered by the database).
    selection->clear(-1);
    // Roof height equals the id here, so 18 misses the limit of 18.5 and 19 passes it.
    VexaPtr<VexaFilter> f(VexaFilter::Parse(L"RoofHeight > 18.5"));
    selection->combineFilter(FeatureSet::Add, f.get(), buildings);
    ColorMap viaFilter{{ObjectInfo(buildings, 18), Color4B()}, {ObjectInfo(buildings, 19), Color4B()}};
    EXPECT_TRUE(GetColors(m, viaFilter));
    EXPECT_EQ(viaFilter[ObjectInfo(buildings, 18)], Color4B());
    EXPECT_EQ(viaFilter[ObjectInfo(buildings, 19)], Color4B(255, 0, 0, 127));

    // Alpha 0 switches selection colouring off.
    m.setSelectionColor(Color4B(255, 0, 0, 0));
    // Building 19 is still selected through the filter. The green start value shows that the entry
    // is left alone, not reset to the empty colour.
    ColorMap off{{ObjectInfo(buildings, 19), Green}};
    EXPECT_FALSE(GetColors(m, off));
    EXPECT_EQ(off.begin()->second, Green);
}

TEST_F(HighlightingTest, EmptyMapIsLogged)
{
    coreapitest::LogCapture log;
    HighlightingManager m;
    ColorMap none;
    EXPECT_FALSE(GetColors(m, none));
    EXPECT_TRUE(log.contains("don't call HighlightingManager::getColors() with an empty color map"));
}

TEST_F(HighlightingTest, PushesToTheGraphicsContext)
{
    HighlightingManager m(&context, model.db());
    // Layers are looked up by class, and a class can be on several: buildings map to both layers
    // of the fixture.
    ASSERT_EQ(m.classLayers().at(buildings), (std::set<int64_t>{layer, other}));

    const ObjectInfo a(buildings, 1), b(buildings, 2);
    m.setMouseOver(a, White);
    ASSERT_EQ(context.colorPushes.size(), 1u);
    EXPECT_EQ(context.colorPushes[0], (ColorMap{{a, White}}));
    // The same object in the same colour changes nothing, so no second push may follow.
    m.setMouseOver(a, White);
    EXPECT_EQ(context.colorPushes.size(), 1u);
    // Moving the mouse gives one push with both objects. The old one must be included with its
    // remaining colour, here none, or it would stay white in the view.
    m.setMouseOver(b, White);
    ASSERT_EQ(context.colorPushes.size(), 2u);
    EXPECT_EQ(context.colorPushes[1], (ColorMap{{a, Color4B()}, {b, White}}));
    m.clearMouseOver();
    EXPECT_EQ(context.colorPushes.back(), (ColorMap{{b, Color4B()}}));

    context.reset();
    // A change for a whole class is pushed as layer ids, one for each layer holding the class, and
    // not as a colour map.
    m.addMxHighlighting(buildings, Blue);
    EXPECT_EQ(context.layerPushes, (std::vector<int64_t>{layer, other}));
    m.addMxHighlighting(buildings, Blue);
    EXPECT_EQ(context.layerPushes.size(), 2u);
    m.addMxHighlighting(trees, Blue);
    EXPECT_EQ(context.layerPushes.back(), other);

    context.reset();
    m.removeMxHighlighting(model.classID(L"Markups"));
    EXPECT_TRUE(context.layerPushes.empty());
    m.featuresChanged(model.classID(L"Markups"));
    EXPECT_TRUE(context.layerPushes.empty());
    m.removeMxHighlighting(model.classID(L"Markups"), std::vector<int64_t>{1});
    EXPECT_TRUE(context.layerPushes.empty()); // no layer holds markups
    // Object 1 has no fixed colour of its own, yet the layers holding its class are still pushed.
    m.removeMxHighlighting(buildings, std::vector<int64_t>{1});
    EXPECT_EQ(context.layerPushes, (std::vector<int64_t>{layer, other}));

    context.reset();
    // A change to one feature pushes its freshly combined colour. The class entry for buildings is
    // still in place, so that is blue.
    m.featureChanged(buildings, 9);
    ASSERT_EQ(context.colorPushes.size(), 1u);
    EXPECT_EQ(context.colorPushes[0], (ColorMap{{ObjectInfo(buildings, 9), Blue}}));
    // Class -1 stands for all classes and is passed on as the single layer id -1, not as a list of
    // layers.
    m.featuresChanged(-1);
    EXPECT_EQ(context.layerPushes, (std::vector<int64_t>{-1}));

    context.reset();
    m.setThemings(std::make_shared<zyl::Themings>());
    m.setSelectionSet(selection);
    // Five calls give four pushes, because setting green a second time changes nothing.
    m.setSelectionColor(Green);
    m.setSelectionColor(Green);
    m.clearMxHighlighting();
    EXPECT_EQ(context.layerPushes, (std::vector<int64_t>{-1, -1, -1, -1}));

    // A new layer is seen after generationLayersChanged.
    const int64_t third = model.addLayer(L"Markups");
    m.generationLayersChanged();
    // Drops whatever the layer refresh itself pushed, so the next check sees only the result of
    // featuresChanged.
    context.reset();
    m.featuresChanged(model.classID(L"Markups"));
    EXPECT_EQ(context.layerPushes, (std::vector<int64_t>{third}));

    // Without a context nothing is pushed.
    m.setGraphicsContext(nullptr);
    context.reset();
    m.featuresChanged(-1);
    m.setMouseOver(a, Red);
    EXPECT_TRUE(context.layerPushes.empty());
    EXPECT_TRUE(context.colorPushes.empty());
}

TEST_F(HighlightingTest, IsEmpty)
{
    // A selection colour, an empty selection and a theme collection without themes do not make the
    // manager non-empty; only actual content does. Each step below adds one source and takes it
    // away again.
    HighlightingManager m(&context, nullptr, selection, Color4B(255, 0, 0, 127), std::make_shared<zyl::Themings>());
    EXPECT_TRUE(IsEmpty(m));
    selection->combineFeature(FeatureSet::Add, buildings, 1);
    EXPECT_FALSE(IsEmpty(m));
    selection->clear(-1);
    m.setMouseOver(ObjectInfo(buildings, 1), White);
    EXPECT_FALSE(IsEmpty(m));
    m.clearMouseOver();
    m.addMxHighlighting(buildings, Blue);
    EXPECT_FALSE(IsEmpty(m));
    m.clearMxHighlighting();
    EXPECT_TRUE(IsEmpty(m));

    // Registered with a context, the context can ask the manager.
    auto shared = std::make_shared<HighlightingManager>(&context);
    // The context shares ownership, so the manager outlives the local pointer until the context
    // lets go of it.
    context.setHighlighting(shared);
    EXPECT_TRUE(context.source->isEmpty());
}
