// The selection set over a model with buildings and trees: selectable
// classes, the order of notifications, the shared limit of queries and the
// set operations between selections.

#include "CoreApiFixture.h"
#include "FeatureModelFixture.h"

#include "Enumerators.h"
#include "SelectionSet.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <set>
#include <string>
#include <vector>

using zyl::api::FeatureSet;
using zyl::api::SelectionSet;

namespace {

// Writes the three notifications into one list, so that a test can compare their order across
// kinds. The number in brackets is the class id the call was given, with -1 standing for all
// classes at once.
class RecordingSelection : public SelectionSet {
public:
    using SelectionSet::SelectionSet;
    std::vector<std::string> events;

protected:
    void signalSelectionWillChange(short c) override { events.push_back("will(" + std::to_string(c) + ")"); }
    void signalSelectionHasChanged(short c) override { events.push_back("has(" + std::to_string(c) + ")"); }
    void signalSelectableClassIDsHaveChanged() override { events.push_back("selectable"); }
};

using Events = std::vector<std::string>;

// Collects the ids into a std::set, so the order in which the selection reports its classes plays
// no part in the comparisons.
std::set<short> Used(const SelectionSet& s)
{
    std::set<short> used;
    zyl::EnumerateIntoInsertContainer<short, std::set<short>> sink(used);
    s.getUsedClassIDs(sink);
    return used;
}

// Selects by explicit ids. The limit test depends on this, since such ids are counted differently
// from a filter or a whole class.
void Select(SelectionSet& s, FeatureSet::OperationType op, short c, const std::vector<int64_t>& ids)
{
    zyl::FeedFromContainer<int64_t, std::vector<int64_t>> feed(ids);
    s.combineFeatures(op, c, feed);
}

class SelectionSetTest : public ::testing::Test {
protected:
    // The body runs after all members are initialised, so it can use the model and fill trees,
    // although trees is declared last. It adds 20 trees.
    SelectionSetTest() { trees = model.addDoubles(L"Trees", L"ElevationOffset", std::vector<double>(20, 1.0), 0); }
    // Must stay ahead of the class ids: members are initialised in the order of declaration, and
    // each id below is read from the model.
    featuremodeltest::FeatureModel model;
    short buildings = model.classID(L"Buildings");
    short treesClass = model.classID(L"Trees");
    short markups = model.classID(L"Markups");
    short terrain = model.classID(L"TerrainSurfaces");
    std::vector<int64_t> trees;
};

} // namespace

TEST_F(SelectionSetTest, SelectableClassesFollowTheTypeCodes)
{
    SelectionSet s(model.db(), nullptr);
    EXPECT_TRUE(s.isSelectableClassID(buildings));
    EXPECT_TRUE(s.isSelectableClassID(treesClass));
    EXPECT_TRUE(s.isSelectableClassID(markups));
    EXPECT_FALSE(s.isSelectableClassID(terrain));
    EXPECT_FALSE(s.isSelectableClassID(model.classID(L"TerrainTextures")));
    EXPECT_FALSE(s.isSelectableClassID(model.classID(L"Layers")));
}

TEST_F(SelectionSetTest, NotificationOrderOfSet)
{
    RecordingSelection s(model.db(), nullptr);
    // Gives Set something to clear; the events of this step are dropped so that only those of Set
    // remain.
    Select(s, FeatureSet::Add, treesClass, {3});
    s.events.clear();
    Select(s, FeatureSet::Set, buildings, {1, 2});
    const std::string b = std::to_string(buildings);
    // Set works in two steps, each with its own pair: first everything is cleared under -1, then
    // the new class is filled.
    EXPECT_EQ(s.events, (Events{"will(-1)", "has(-1)", "will(" + b + ")", "has(" + b + ")"}));
    EXPECT_EQ(Used(s), (std::set<short>{buildings}));
    EXPECT_EQ(s.queryCount(-1, -1), 2);

    // Set on a class that cannot be selected clears everything, selects nothing.
    s.events.clear();
    Select(s, FeatureSet::Set, terrain, {1});
    // The old selection is gone even though nothing replaces it, so only the clearing pair is
    // sent.
    EXPECT_EQ(s.events, (Events{"will(-1)", "has(-1)"}));
    EXPECT_TRUE(Used(s).empty());

    // Set on an empty selection: no clearing pair.
    s.events.clear();
    Select(s, FeatureSet::Set, buildings, {4});
    EXPECT_EQ(s.events, (Events{"will(" + b + ")", "has(" + b + ")"}));
}

TEST_F(SelectionSetTest, ChangesWithoutEffectSendNothing)
{
    RecordingSelection s(model.db(), nullptr);
    // Three changes to an empty selection: removing an id that is not in it, clearing a single
    // class, and clearing all.
    Select(s, FeatureSet::Remove, buildings, {1});
    s.clear(7);
    s.clear(-1);
    EXPECT_TRUE(s.events.empty());
    EXPECT_TRUE(Used(s).empty());
}

TEST_F(SelectionSetTest, DeselectableClassDropsItsSelection)
{
    RecordingSelection s(model.db(), nullptr);
    Select(s, FeatureSet::Add, buildings, {1});
    s.events.clear();
    s.setSelectableClassID(buildings, false);
    const std::string b = std::to_string(buildings);
    // The features are dropped before the change of selectable classes is announced, so a listener
    // to the last event already finds the selection without them.
    EXPECT_EQ(s.events, (Events{"will(" + b + ")", "has(" + b + ")", "selectable"}));
    EXPECT_TRUE(Used(s).empty());
    s.events.clear();
    s.setSelectableClassID(buildings, true);
    // Making the class selectable again does not bring the dropped features back, so no pair for
    // the selection is sent.
    EXPECT_EQ(s.events, (Events{"selectable"}));
}

TEST_F(SelectionSetTest, SharedLimitAcrossClasses)
{
    // Trees come before buildings in the schema, so they are counted first.
    ASSERT_LT(treesClass, buildings);
    SelectionSet s(model.db(), nullptr);
    // Feature ids start at 1, so this filter matches the trees 1 to 4.
    VexaPtr<VexaFilter> first4(VexaFilter::Parse(L"FeatId < 5"));
    s.combineFilter(FeatureSet::Add, first4.get(), treesClass);
    s.addAllFeatures(buildings);
    ASSERT_EQ(s.queryCount(treesClass, -1), 4);
    // The limit is shared: the trees use 4 of the 10, which leaves 6 for the 20 buildings.
    EXPECT_EQ(s.queryCount(-1, 10), 10);
    EXPECT_EQ(s.queryCount(-1, -1), 24);

    // Explicit ids of the second class count whole: 4 + 20.
    s.clear(buildings);
    Select(s, FeatureSet::Add, buildings, model.ids);
    // The result may therefore exceed the limit: the trees leave room for 6, but the 20 explicit
    // building ids are all counted.
    EXPECT_EQ(s.queryCount(-1, 10), 24);

    std::vector<std::pair<short, int64_t>> ids;
    zyl::EnumerateIntoPushBackContainer<std::pair<short, int64_t>, decltype(ids)> sink(ids);
    // Listing the ids, unlike counting them, keeps to the limit even for explicit ids: 4 trees and
    // then 2 buildings make 6. Index 3 is thus the last tree and index 4 the first building.
    EXPECT_EQ(s.queryClassFeatureIDs(sink, -1, 6), 6);
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids[3], std::make_pair(treesClass, int64_t(4)));
    EXPECT_EQ(ids[4], std::make_pair(buildings, int64_t(1)));
}

TEST_F(SelectionSetTest, ContainsOnlyLooksAtEveryClass)
{
    SelectionSet s(model.db(), nullptr);
    Select(s, FeatureSet::Add, buildings, {5});
    EXPECT_TRUE(s.queryContainsOnly(buildings, 5));
    Select(s, FeatureSet::Add, treesClass, {trees[0]});
    // Building 5 is still selected, but one tree in another class is enough to make the answer
    // false.
    EXPECT_FALSE(s.queryContainsOnly(buildings, 5));
    // Here -1 is not a wildcard: an id means nothing without its class, so the answer is false
    // although building 5 is selected.
    EXPECT_FALSE(s.queryContains(-1, 5));
    EXPECT_TRUE(s.queryContains(buildings, 5));
}

TEST_F(SelectionSetTest, ExtentAddUsesOnlyTheClassesItFindsFeaturesIn)
{
    RecordingSelection s(model.db(), nullptr);
    const zyl::BBox<2, double> box(zyl::Vec<2, double>(-1, -1), zyl::Vec<2, double>(12, 6));
    s.combineExtent(FeatureSet::Add, box, VexaSpatialOperations_EnvelopeIntersects);
    // One pair under -1 covers the whole operation, although two classes receive features.
    EXPECT_EQ(s.events, (Events{"will(-1)", "has(-1)"}));
    EXPECT_EQ(Used(s), (std::set<short>{buildings, treesClass}));
    EXPECT_EQ(s.queryCount(buildings, -1), 2);
    EXPECT_EQ(s.queryCount(treesClass, -1), 2);
    // The search covers every selectable class, but one without a hit must not be left behind as
    // an empty entry.
    EXPECT_TRUE(s.queryIsEmpty(markups));
}

// Whatever the change, a class whose set ends empty takes no part: the
// selection names the classes of the selected features.
TEST_F(SelectionSetTest, AClassTakesPartOnlyWhileItHoldsSelectedFeatures)
{
    // Adds a single tree with this name; the other 20 were added without it, so the filter below
    // finds exactly one feature.
    const std::vector<int64_t> named = model.addTexts(L"Trees", L"Name", {L"Oak 7"});
    SelectionSet s(model.db(), nullptr);
    // A search over every class: only the class with a match.
    const VexaPtr<VexaFilter> oak(VexaFilter::Parse(L"Name = 'Oak 7'"));
    s.combineFilter(FeatureSet::Set, oak.get(), -1);
    EXPECT_EQ(Used(s), (std::set<short>{treesClass}));
    EXPECT_EQ(s.queryCount(-1, -1), 1);
    // Added to: the buildings join; removed again: they leave.
    Select(s, FeatureSet::Add, buildings, {1, 2});
    EXPECT_EQ(Used(s), (std::set<short>{buildings, treesClass}));
    Select(s, FeatureSet::Remove, buildings, {1, 2});
    EXPECT_EQ(Used(s), (std::set<short>{treesClass}));
    // An intersection that keeps nothing, a filter matching nothing.
    const VexaPtr<VexaFilter> none(VexaFilter::Parse(L"Name = 'nowhere'"));
    // An intersection can empty a class as well as a removal can, and the class must then leave
    // the selection.
    s.combineFilter(FeatureSet::Intersect, none.get(), -1);
    EXPECT_TRUE(Used(s).empty());
    s.combineFilter(FeatureSet::Add, none.get(), -1);
    EXPECT_TRUE(Used(s).empty());
    // Inverted twice: every feature of the class, then none.
    s.invert(buildings);
    // Inverting a class with nothing selected selects all its features; inverting it again leaves
    // none, and the class drops out.
    EXPECT_EQ(Used(s), (std::set<short>{buildings}));
    s.invert(buildings);
    EXPECT_TRUE(Used(s).empty());
    // All of a class without features: it takes no part.
    s.addAllFeatures(markups);
    EXPECT_TRUE(Used(s).empty());
    EXPECT_EQ(named.size(), 1u);
}

TEST_F(SelectionSetTest, CombineSetOperations)
{
    SelectionSet a(model.db(), nullptr), b(model.db(), nullptr);
    // The two sets share buildings 2 and 3. Building 1 and the tree are only in a, building 4 only
    // in b.
    Select(a, FeatureSet::Add, buildings, {1, 2, 3});
    Select(a, FeatureSet::Add, treesClass, {trees[0]});
    Select(b, FeatureSet::Add, buildings, {2, 3, 4});

    SelectionSet i(model.db(), nullptr);
    // Adding to an empty selection copies a, so a itself stays as it was for the next case.
    i.combineSet(FeatureSet::Add, a);
    i.combineSet(FeatureSet::Intersect, b);
    // The trees drop out because b holds none, and the buildings shrink to 2 and 3.
    EXPECT_EQ(Used(i), (std::set<short>{buildings}));
    EXPECT_EQ(i.queryCount(-1, -1), 2);

    SelectionSet r(model.db(), nullptr);
    r.combineSet(FeatureSet::Set, a);
    r.combineSet(FeatureSet::Remove, b);
    // Taking away 2, 3 and 4 leaves building 1. Building 4 was not in the set and changes nothing,
    // and the tree stays.
    EXPECT_EQ(r.queryCount(buildings, -1), 1);
    EXPECT_TRUE(r.queryContains(buildings, 1));

    // With itself: unchanged.
    r.combineSet(FeatureSet::Set, r);
    // Building 1 and the tree. Were the target cleared before its argument is read, setting a
    // selection to itself would leave nothing.
    EXPECT_EQ(r.queryCount(-1, -1), 2);

    coreapitest::LogCapture log;
    RecordingSelection n(model.db(), nullptr);
    // The value 9 is not a valid operation. It is reported in the log, and the pair of
    // notifications is sent all the same.
    n.combineSet(static_cast<FeatureSet::OperationType>(9), a);
    EXPECT_TRUE(log.contains("invalid set operation used: 9"));
    EXPECT_EQ(n.events, (Events{"will(-1)", "has(-1)"}));
}

TEST_F(SelectionSetTest, InvertAndToggle)
{
    SelectionSet s(model.db(), nullptr);
    // With nothing selected, inverting all classes selects every feature of the selectable ones,
    // here 20 buildings and 20 trees.
    s.invert(-1);
    EXPECT_EQ(s.queryCount(buildings, -1), 20);
    EXPECT_EQ(s.queryCount(treesClass, -1), 20);
    // The first toggle takes the building out and the second puts it back, so the selection ends
    // as it began.
    s.toggleFeature(buildings, 3);
    EXPECT_FALSE(s.queryContains(buildings, 3));
    s.toggleFeature(buildings, 3);
    EXPECT_TRUE(s.queryContains(buildings, 3));
    EXPECT_NE(s.prettyPrint().find(L"Selection set:\n\tclass ID #"), std::wstring::npos);
}

TEST_F(SelectionSetTest, AReceiverThatStopsEndsTheWalkOverTheClasses)
{
    SelectionSet s(model.db(), nullptr);
    // The trees are held as explicit ids and the buildings as a whole class, so the walk meets
    // both forms. The trees are read first.
    Select(s, FeatureSet::Add, treesClass, {1, 2, 3});
    s.addAllFeatures(buildings);

    // Stops at the first feature: the second class is never read.
    for (int stopAt : {1, 3}) {
        // Stopping at 3 falls on the last selected tree. The walk must remember the refusal at the
        // end of a class and not go on to the buildings.
        struct StopAt : zyl::IEnumerate<std::pair<short, int64_t>> {
            int stopAt = 0;
            std::vector<std::pair<short, int64_t>> seen;
            bool operator()(const std::pair<short, int64_t>& item) override
            {
                seen.push_back(item);
                // Returning false ends the walk. The feature that was refused has already been
                // delivered and is counted, so the result equals stopAt.
                return static_cast<int>(seen.size()) < stopAt;
            }
        } ids;
        ids.stopAt = stopAt;
        EXPECT_EQ(s.queryClassFeatureIDs(ids, -1, -1), stopAt);
        ASSERT_EQ(ids.seen.size(), static_cast<size_t>(stopAt));
        EXPECT_EQ(ids.seen.back().first, treesClass);

        // The same check for whole rows. Only the class id is kept, and the row pointer is not
        // used after the call.
        struct RowsStopAt : zyl::IEnumerate<std::pair<short, const vexa::Row*>> {
            int stopAt = 0;
            std::vector<short> classes;
            bool operator()(const std::pair<short, const vexa::Row*>& item) override
            {
                classes.push_back(item.first);
                return static_cast<int>(classes.size()) < stopAt;
            }
        } rows;
        rows.stopAt = stopAt;
        EXPECT_EQ(s.queryFeatures(rows, -1, -1), stopAt);
        EXPECT_EQ(rows.classes, std::vector<short>(static_cast<size_t>(stopAt), treesClass));
    }
    // A receiver that never stops sees both classes.
    std::vector<std::pair<short, int64_t>> all;
    zyl::EnumerateIntoPushBackContainer<std::pair<short, int64_t>, decltype(all)> sink(all);
    // 3 trees and 20 buildings; the limit of -1 means no limit.
    EXPECT_EQ(s.queryClassFeatureIDs(sink, -1, -1), 23);
    EXPECT_EQ(all.size(), 23u);
}
