// The themes of a model: priorities, unique names, precedence in colouring,
// lookups and the feature-change hooks.

#include "CoreApiFixture.h"
#include "FeatureModelFixture.h"

#include "Enumerators.h"
#include "ThemingCache.h"
#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "Themings.h"

#include <vector>

using zyl::Color4B;
using zyl::ObjectInfo;
using zyl::ThemingConfig;
using zyl::ThemingDistributionType;
using zyl::ThemingFactory;
using zyl::Themings;

namespace {

using ThemePtr = std::shared_ptr<zyl::ThemingItem>;

// Builds small two-colour themes over one model and reads a collection back in its own order. Each
// test gets a fresh model whose 20 buildings have their id as height, so a feature id tells
// directly which colour to expect. Tests create themes with theme(), put them into a Themings
// object, which assigns names and priorities, and then check either the order from all() or the
// colours.
class ThemingsTest : public ::testing::Test {
protected:
    featuremodeltest::FeatureModel model{true, "themings"};
    // Initialised from model, so it has to stay declared after it.
    short buildings = model.classID(L"Buildings");

    // An equal-interval theme of the roof heights (1 to 20) with two opaque
    // colours, refreshed.
    ThemePtr theme(const wchar_t* name, Color4B low, Color4B high, uint32_t priority = 0,
                   const wchar_t* subset = nullptr)
    {
        ThemingConfig c;
        c.themeName = name;
        c.className = L"Buildings";
        c.propertyName = L"RoofHeight";
        // Over heights 1 to 20 the bounds are 1, 10.5 and 20: buildings 1 to 10 get the low colour
        // and 11 to 20 the high one.
        c.numBuckets = 2;
        c.colorPalette = {low, high};
        c.distType = ThemingDistributionType::Equal;
        c.enabled = true;
        // 0 means no priority yet; the collection assigns one when the theme is added.
        c.priority = priority;
        if (subset) {
            c.subsetName = L"subset";
            c.subsetVexaExpr = subset;
        }
        ThemePtr t = ThemingFactory::Instance().Create(model.db(), c);
        EXPECT_TRUE(t->refresh());
        return t;
    }

    std::vector<ThemePtr> all(const Themings& themes, int stopAfter = -1)
    {
        std::vector<ThemePtr> out;
        // A local struct cannot use the variables of the enclosing method, so the list and the
        // limit are handed over as members.
        struct Sink : zyl::IEnumerate<ThemePtr> {
            std::vector<ThemePtr>* out;
            int stop;
            bool operator()(const ThemePtr& t) override
            {
                out->push_back(t);
                // Returning false ends the enumeration. The theme is stored before the count is
                // compared, so a limit of 1 delivers exactly one theme, and a negative limit never
                // stops.
                return stop < 0 || static_cast<int>(out->size()) < stop;
            }
        } sink;
        sink.out = &out;
        sink.stop = stopAfter;
        themes.getThemes(sink);
        return out;
    }
};

const Color4B RedColour(255, 0, 0, 255), GreenColour(0, 255, 0, 255), BlueColour(0, 0, 255, 255), Grey(9, 9, 9, 255);

} // namespace

TEST_F(ThemingsTest, PrioritiesAndNames)
{
    Themings themes;
    auto a = theme(L"Height", RedColour, GreenColour), b = theme(L"Height", RedColour, GreenColour),
         c = theme(L"Height", RedColour, GreenColour);
    themes.addTheme(a);
    themes.addTheme(b);
    themes.addTheme(c);
    // Each theme without a priority goes one above the highest held so far. Name and priority are
    // written into the theme itself, so the test's own pointers show them.
    EXPECT_EQ(a->priority(), 1u);
    EXPECT_EQ(b->priority(), 2u);
    EXPECT_EQ(c->priority(), 3u);
    EXPECT_EQ(themes.maxPriority(), 3u);
    EXPECT_EQ(b->name(), L"Height (2)");
    EXPECT_EQ(c->name(), L"Height (3)");
    EXPECT_EQ(themes.getThemeByName(L"Height (2)"), b);
    EXPECT_EQ(themes.getThemeById(c->uniqueID()), c);
    // An unknown id gives an empty pointer.
    EXPECT_FALSE(themes.getThemeById(-5));
    EXPECT_EQ(all(themes, 1).size(), 1u);
}

// Many themes added at once (a theme file read) get the names and
// priorities that adding them one by one gives: a taken name is numbered
// from its own number on, past every number taken, and a priority of 0
// goes above the highest so far.
TEST_F(ThemingsTest, ThemesAddedAtOnceAreNamedAndOrderedAsOneByOne)
{
    // Each row gives the name and priority asked for and those expected after adding. The search
    // for a free number goes upwards and fills gaps: with 2, 3 and 5 taken, the fifth row's
    // "Height" becomes "Height (4)", and the second "Height (5)" starts at 5 and becomes 6. The
    // given priority 9 is kept, so the next theme without one gets 10.
    const struct {
        const wchar_t* name;
        uint32_t priority;
        const wchar_t* named;
        uint32_t placed;
    } cases[] = {
        {L"Height", 0, L"Height", 1},         {L"Height", 0, L"Height (2)", 2},  {L"Height (2)", 0, L"Height (3)", 3},
        {L"Height (5)", 0, L"Height (5)", 4}, {L"Height", 9, L"Height (4)", 9},  {L"Height (5)", 0, L"Height (6)", 10},
        {L"Other", 11, L"Other", 11},         {L"Height", 0, L"Height (7)", 12},
    };
    std::vector<ThemePtr> added;
    for (const auto& c : cases)
        added.push_back(theme(c.name, RedColour, GreenColour, c.priority));
    Themings themes;
    themes.addThemes(added);
    for (size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(added[i]->name(), cases[i].named) << i;
        EXPECT_EQ(added[i]->priority(), cases[i].placed) << i;
    }
    // By priority within the class.
    const std::vector<ThemePtr> order = all(themes);
    ASSERT_EQ(order.size(), added.size());
    // Strictly rising, so no two themes share a priority.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1]->priority(), order[i]->priority());
    // Into a collection that holds themes: numbered past its names.
    auto late = theme(L"Height", RedColour, GreenColour, 0);
    themes.addThemes({late});
    EXPECT_EQ(late->name(), L"Height (8)");
    // The highest priority held is 12.
    EXPECT_EQ(late->priority(), 13u);
}

TEST_F(ThemingsTest, PriorityOrderAndSwap)
{
    Themings themes;
    auto p1 = theme(L"one", RedColour, RedColour, 1), p8 = theme(L"eight", GreenColour, GreenColour, 8),
         p5 = theme(L"five", BlueColour, BlueColour, 5);
    // Added as 1, 8, 5, so the enumeration has to sort by priority and not by the order of adding.
    themes.addTheme(p1);
    themes.addTheme(p8);
    themes.addTheme(p5);
    EXPECT_EQ(all(themes), (std::vector<ThemePtr>{p1, p5, p8}));

    std::map<ObjectInfo, Color4B> colors{{ObjectInfo(buildings, 3), Color4B()}};
    EXPECT_TRUE(themes.updateColors(colors));
    // All three themes cover this building, and the lowest priority number wins.
    EXPECT_EQ(colors.begin()->second, RedColour);
    // The two themes trade numbers, so the blue one now has 1 and the red one 5, and both the
    // order and the winning colour change.
    themes.swapPriorities(p1, p5);
    EXPECT_EQ(all(themes), (std::vector<ThemePtr>{p5, p1, p8}));
    // Clears the first answer, so a second call that did nothing would not leave a colour behind.
    colors.begin()->second = Color4B();
    themes.updateColors(colors);
    EXPECT_EQ(colors.begin()->second, BlueColour);

    std::vector<ThemePtr> byIds;
    zyl::EnumerateIntoPushBackContainer<ThemePtr, std::vector<ThemePtr>> sink(byIds);
    // The results follow the order of the ids asked for, with a null in the place of an unknown
    // one, so they can be matched by position.
    themes.getThemesByIds(sink, {p8->uniqueID(), 999999, p1->uniqueID()});
    EXPECT_EQ(byIds, (std::vector<ThemePtr>{p8, nullptr, p1}));
}

TEST_F(ThemingsTest, SubsetThemeLetsTheNextThemeDecide)
{
    Themings themes;
    auto subset = theme(L"low", RedColour, RedColour, 1, L"RoofHeight < 5.5");
    auto whole = theme(L"all", GreenColour, BlueColour, 2);
    // The theme with the higher number is added first, so precedence cannot come from the order of
    // adding.
    themes.addTheme(whole);
    themes.addTheme(subset);
    // Height 2 meets the subset expression and turns red. Heights 8 and 18 do not, so the second
    // theme decides: 8 is in its lower half and 18 in its upper half. The last entry belongs to a
    // class without a theme and must keep its colour.
    std::map<ObjectInfo, Color4B> colors{{ObjectInfo(buildings, 2), Color4B()},
                                         {ObjectInfo(buildings, 8), Color4B()},
                                         {ObjectInfo(buildings, 18), Color4B()},
                                         {ObjectInfo(static_cast<short>(buildings + 1), 2), Grey}};
    EXPECT_TRUE(themes.updateColors(colors));
    EXPECT_EQ(colors[ObjectInfo(buildings, 2)], RedColour);
    EXPECT_EQ(colors[ObjectInfo(buildings, 8)], GreenColour);
    EXPECT_EQ(colors[ObjectInfo(buildings, 18)], BlueColour);
    EXPECT_EQ(colors[ObjectInfo(static_cast<short>(buildings + 1), 2)], Grey);
}

TEST_F(ThemingsTest, RemovalEnablingAndCopies)
{
    Themings themes;
    auto t = theme(L"Height", RedColour, GreenColour);
    themes.addTheme(t);
    EXPECT_FALSE(themes.isEmpty());
    // The copy has its own list but shares the theme objects, so disabling a theme through one
    // collection disables it in the other.
    Themings copy(themes);
    copy.getThemeById(t->uniqueID())->setEnabled(false);
    EXPECT_FALSE(t->enabled());
    // The theme is still held; isEmpty() disregards disabled themes, and updateColors() then
    // reports that it coloured nothing.
    EXPECT_TRUE(themes.isEmpty());
    std::map<ObjectInfo, Color4B> colors{{ObjectInfo(buildings, 2), Color4B()}};
    EXPECT_FALSE(themes.updateColors(colors));

    themes.removeThemeByName(L"Height");
    EXPECT_TRUE(all(themes).empty());
    // Removal affects only the collection it is called on, because the lists are separate.
    EXPECT_EQ(all(copy).size(), 1u);
    copy.removeThemeByID(t->uniqueID());
    EXPECT_TRUE(all(copy).empty());
    EXPECT_EQ(copy.maxPriority(), 0u);
}

TEST_F(ThemingsTest, FeatureChangesReloadTheCachedValues)
{
    Themings themes;
    auto t = theme(L"Height", RedColour, GreenColour);
    themes.addTheme(t);
    const ObjectInfo object(buildings, 3);
    EXPECT_EQ(t->getColor(object), RedColour);
    model.setDouble(L"Buildings", 3, L"RoofHeight", 19);
    // Themes colour from cached values, so the collection has to be told after the model has been
    // written. Height 19 lies in the upper half and turns the building green; the theme is not
    // refreshed for this.
    themes.onFeatureChanged(buildings, 3);
    EXPECT_EQ(t->getColor(object), GreenColour);
    model.setDouble(L"Buildings", 3, L"RoofHeight", 2);
    model.setDouble(L"Buildings", 4, L"RoofHeight", 20);
    // With -1 in place of a class id, one call picks up both changed buildings without naming
    // them.
    themes.onFeaturesChanged(-1);
    EXPECT_EQ(t->getColor(object), RedColour);
    EXPECT_EQ(t->getColor(ObjectInfo(buildings, 4)), GreenColour);
}
