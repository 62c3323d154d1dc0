// Feature sets over a 20-building model: the set-operation table, queries
// from memory and from the database, filters, boxes and the logged faults.

#include "CoreApiFixture.h"
#include "FeatureModelFixture.h"

#include "Enumerators.h"
#include "FeatureSet.h"
#include "GeometryBuffer.h"
#include "Row.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "VexaUnaryLogicalOperator.h"

#include <set>
#include <vector>

using zyl::api::FeatureSet;

namespace {

using IdSet = std::set<int64_t>;

// The ids of the 20 buildings without those in except; ids outside 1 to 20 in except have no
// effect.
IdSet AllBut(const IdSet& except)
{
    IdSet all;
    for (int64_t i = 1; i <= 20; ++i)
        if (except.count(i) == 0)
            all.insert(i);
    return all;
}

// Collects the delivered ids in a set, which hides their order and any duplicates; tests that care
// about the number also check queryCount(). A limit of -1 means no limit.
IdSet Ids(const FeatureSet& fs, int64_t limit = -1)
{
    IdSet ids;
    zyl::EnumerateIntoInsertContainer<int64_t, IdSet> sink(ids);
    fs.queryFeatureIDs(sink, limit);
    return ids;
}

void Combine(FeatureSet& fs, FeatureSet::OperationType op, const std::vector<int64_t>& ids)
{
    zyl::FeedFromContainer<int64_t, std::vector<int64_t>> feed(ids);
    fs.combineFeatures(op, feed);
}

VexaFilter* Parse(const wchar_t* text)
{
    return VexaFilter::Parse(text);
}

class FeatureSetTest : public ::testing::Test {
protected:
    // Must stay declared before buildings, whose initializer asks the model for the class id.
    featuremodeltest::FeatureModel model;
    short buildings = model.classID(L"Buildings");

    // Gives one set for each way content can be held: 0 an id list, 1 a negation that stores the
    // excluded ids, 2 a filter. Any other kind gives an empty set.
    std::unique_ptr<FeatureSet> make(int kind)
    {
        auto fs = std::make_unique<FeatureSet>(model.db(), buildings, nullptr);
        if (kind == 0) {
            Combine(*fs, FeatureSet::Set, {1, 2, 3});
        } else if (kind == 1) {
            fs->addAllFeatures();
            Combine(*fs, FeatureSet::Remove, {6, 7});
        } else if (kind == 2) {
            VexaPtr<VexaFilter> f(Parse(L"RoofHeight < 5.5"));
            fs->combineFilter(FeatureSet::Set, f.get());
        }
        return fs;
    }
};

} // namespace

TEST_F(FeatureSetTest, SetOperationTable)
{
    struct Case {
        int initial; // 0 explicit {1,2,3}, 1 every feature except {6,7}, 2 filter RoofHeight < 5.5
        FeatureSet::OperationType op;
        std::vector<int64_t> operand;
        IdSet expected;
        // Checked when true, where the result must have no filter; false makes no statement about
        // how the result is held.
        bool explicitAfter;
    };
    const std::vector<Case> cases = {
        {0, FeatureSet::Set, {5, 6}, {5, 6}, true},
        {0, FeatureSet::Add, {3, 4}, {1, 2, 3, 4}, true},
        {0, FeatureSet::Remove, {2, 9}, {1, 3}, true},
        {0, FeatureSet::Intersect, {2, 3, 9}, {2, 3}, true},
        {1, FeatureSet::Set, {5}, {5}, true},
        {1, FeatureSet::Add, {6}, AllBut({7}), true},
        {1, FeatureSet::Remove, {1}, AllBut({1, 6, 7}), true},
        {1, FeatureSet::Intersect, {5, 6}, {5}, true},
        {2, FeatureSet::Set, {8}, {8}, false},
        {2, FeatureSet::Add, {10}, {1, 2, 3, 4, 5, 10}, false},
        {2, FeatureSet::Remove, {2}, {1, 3, 4, 5}, false},
        {2, FeatureSet::Intersect, {3, 4, 9}, {3, 4}, false},
        {2, FeatureSet::Remove, {}, {1, 2, 3, 4, 5}, false},
        {2, FeatureSet::Intersect, {}, {}, false},
        {2, FeatureSet::Add, {}, {1, 2, 3, 4, 5}, false},
    };
    // Every case starts from a new set, so no result depends on the one before. As an example,
    // adding 6 to "all except {6,7}" takes 6 off the exclusions and leaves all but 7, while
    // intersecting the same set with {5,6} leaves 5, because 6 was excluded.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        auto fs = make(c.initial);
        Combine(*fs, c.op, c.operand);
        EXPECT_EQ(Ids(*fs), c.expected) << "case " << i;
        EXPECT_EQ(fs->queryCount(-1), static_cast<int64_t>(c.expected.size())) << "case " << i;
        if (c.explicitAfter)
            EXPECT_TRUE(fs->filterNode() == nullptr) << "case " << i;
    }
}

TEST_F(FeatureSetTest, IntersectOfNegatedContentGivesPlainIds)
{
    auto fs = make(1);
    Combine(*fs, FeatureSet::Intersect, {5, 6});
    // The ids mean the opposite under negation: {5} with the flag still set would stand for the 19
    // other buildings.
    EXPECT_FALSE(fs->isNegated());
    EXPECT_EQ(fs->explicitIDs(), (IdSet{5}));
}

TEST_F(FeatureSetTest, EmptySetAnswersWithoutRows)
{
    FeatureSet fs(model.db(), buildings, nullptr);
    EXPECT_EQ(fs.queryCount(-1), 0);
    EXPECT_TRUE(fs.queryIsEmpty());
    EXPECT_TRUE(fs.queryExtent().isEmpty());
    EXPECT_TRUE(Ids(fs).empty());
    VexaPtr<VexaFilter> f(fs.getFilter(false));
    ASSERT_TRUE(f);
    // An empty set still has to give a filter, one that matches nothing, so that a caller applying
    // it does not get every row.
    EXPECT_NE(f->ToString().find(L"NULL"), std::wstring::npos) << zyl::W2A_SLOW(f->ToString());
    EXPECT_FALSE(fs.queryContains(1));
}

TEST_F(FeatureSetTest, AllFeaturesCountsTheTableAndPrintsOptimized)
{
    FeatureSet fs(model.db(), buildings, nullptr);
    fs.addAllFeatures();
    EXPECT_EQ(fs.queryCount(-1), 20);
    // The limit caps the count itself: 7 of the 20 rows.
    EXPECT_EQ(fs.queryCount(7), 7);
    EXPECT_NE(fs.prettyPrint().find(L" [optimized] "), std::wstring::npos);
    EXPECT_TRUE(fs.queryContains(13));
    EXPECT_FALSE(fs.queryContainsOnly(13));

    // The base filter restricts every query of the set.
    FeatureSet based(model.db(), buildings, Parse(L"RoofHeight > 15.5"));
    based.addAllFeatures();
    // Heights 16 to 20 lie above 15.5, so "all features" means five here.
    EXPECT_EQ(based.queryCount(-1), 5);
    EXPECT_EQ(Ids(based), (IdSet{16, 17, 18, 19, 20}));
}

TEST_F(FeatureSetTest, ExplicitIdsAreNeverLookedUp)
{
    FeatureSet fs(model.db(), buildings, nullptr);
    // No building has id 999. Counting and containment work on the id list and include it, while
    // queryFeatures() reads rows and finds two.
    Combine(fs, FeatureSet::Set, {1, 2, 999});
    EXPECT_EQ(fs.queryCount(-1), 3);
    EXPECT_TRUE(fs.queryContains(999));
    int64_t rows = 0;
    zyl::EnumerateCounterImpl<std::pair<short, const vexa::Row*>, int64_t> counter(rows);
    EXPECT_EQ(fs.queryFeatures(counter, -1), 2);
    EXPECT_EQ(rows, 2);
    // A limit of 0 asks for nothing, unlike -1, which lifts the limit.
    EXPECT_EQ(Ids(fs, 0), IdSet{});
    EXPECT_EQ(Ids(fs, 2), (IdSet{1, 2}));
}

TEST_F(FeatureSetTest, FiltersThatDoNotFitTheClassAreDropped)
{
    FeatureSet fs(model.db(), buildings, nullptr);
    Combine(fs, FeatureSet::Set, {1, 2});
    VexaPtr<VexaFilter> bad(Parse(L"NoSuchColumn = 3"));
    // An unusable filter adds nothing to the set, but with Set the old content is still given up,
    // so the set ends empty.
    fs.combineFilter(FeatureSet::Add, bad.get());
    EXPECT_EQ(Ids(fs), (IdSet{1, 2}));
    fs.combineFilter(FeatureSet::Set, bad.get());
    EXPECT_TRUE(fs.queryIsEmpty());
}

TEST_F(FeatureSetTest, InvalidBoxesAndBoxSelection)
{
    // The minimum x of 10 lies above the maximum of 5. Such a box acts as an operand that selects
    // nothing: Add and Remove keep the content, Set and Intersect empty it.
    const zyl::BBox<2, double> inverted(zyl::Vec<2, double>(10, 0), zyl::Vec<2, double>(5, 10));
    for (FeatureSet::OperationType op : {FeatureSet::Add, FeatureSet::Remove}) {
        auto fs = make(0);
        fs->combineExtent(op, inverted, VexaSpatialOperations_EnvelopeIntersects);
        EXPECT_EQ(Ids(*fs), (IdSet{1, 2, 3}));
    }
    for (FeatureSet::OperationType op : {FeatureSet::Set, FeatureSet::Intersect}) {
        auto fs = make(0);
        fs->combineExtent(op, inverted, VexaSpatialOperations_EnvelopeIntersects);
        EXPECT_TRUE(fs->queryIsEmpty());
    }
    FeatureSet fs(model.db(), buildings, nullptr);
    // The buildings start at x = 0, 10, 20 and 30, so a box ending at 22 meets the first three.
    // The extent below reaches 25, as whole buildings count and not just the parts inside the box.
    const zyl::BBox<2, double> box(zyl::Vec<2, double>(-1, -1), zyl::Vec<2, double>(22, 6));
    fs.combineExtent(FeatureSet::Set, box, VexaSpatialOperations_EnvelopeIntersects);
    EXPECT_EQ(Ids(fs), (IdSet{1, 2, 3}));
    const zyl::BBox<2, double> extent = fs.queryExtent();
    EXPECT_DOUBLE_EQ(extent.min.x, 0);
    EXPECT_DOUBLE_EQ(extent.max.x, 25);
    EXPECT_DOUBLE_EQ(extent.max.y, 5);
}

TEST_F(FeatureSetTest, InvertTwiceGivesTheSameFilterObject)
{
    auto fs = make(2);
    VexaFilter* before = fs->filterNode();
    fs->invert();
    EXPECT_NE(fs->filterNode(), before);
    EXPECT_EQ(Ids(*fs), AllBut({1, 2, 3, 4, 5}));
    fs->invert();
    // Compared by address: the second inversion must bring back the original filter object, not
    // wrap it in a second negation.
    EXPECT_EQ(fs->filterNode(), before);

    FeatureSet empty(model.db(), buildings, nullptr);
    // Inverting an empty set gives every feature of the class.
    empty.invert();
    EXPECT_EQ(empty.queryCount(-1), 20);
}

TEST_F(FeatureSetTest, CombineSetPaths)
{
    FeatureSet all(model.db(), buildings, nullptr);
    all.addAllFeatures();
    FeatureSet fs(model.db(), buildings, nullptr);
    fs.combineSet(FeatureSet::Set, all);
    ASSERT_TRUE(fs.filterNode() != nullptr);
    // "All features" is taken over as a negated condition and not as a list of 20 ids.
    EXPECT_NE(fs.filterNode()->ToString().find(L"NOT"), std::wstring::npos);
    EXPECT_EQ(fs.queryCount(-1), 20);

    auto explicitSet = make(0);
    auto filtered = make(2);
    filtered->combineSet(FeatureSet::Intersect, *explicitSet);
    EXPECT_EQ(Ids(*filtered), (IdSet{1, 2, 3}));

    FeatureSet emptyOther(model.db(), buildings, nullptr);
    auto f2 = make(2);
    f2->combineSet(FeatureSet::Add, emptyOther);
    EXPECT_EQ(Ids(*f2), (IdSet{1, 2, 3, 4, 5}));
    f2->combineSet(FeatureSet::Intersect, emptyOther);
    EXPECT_TRUE(f2->queryIsEmpty());

    // A set combined with itself keeps its content.
    auto self = make(0);
    // Source and target are the same object, so clearing the target before reading the source
    // would lose the ids.
    self->combineSet(FeatureSet::Set, *self);
    EXPECT_EQ(Ids(*self), (IdSet{1, 2, 3}));
}

TEST_F(FeatureSetTest, ContainsOnlyOnFilters)
{
    FeatureSet one(model.db(), buildings, nullptr);
    // Heights are unique, so this filter matches building 7 alone; once height 8 is added, 7 is no
    // longer the only match.
    VexaPtr<VexaFilter> f7(Parse(L"RoofHeight = 7"));
    one.combineFilter(FeatureSet::Set, f7.get());
    EXPECT_TRUE(one.queryContainsOnly(7));
    EXPECT_TRUE(one.queryContains(7));
    EXPECT_FALSE(one.queryContains(8));
    VexaPtr<VexaFilter> f8(Parse(L"RoofHeight = 8"));
    one.combineFilter(FeatureSet::Add, f8.get());
    EXPECT_FALSE(one.queryContainsOnly(7));
}

TEST_F(FeatureSetTest, SpatialFilterWithGeometry)
{
    zyl::GeometryBuffer g;
    // A rectangle from x = 9 to 21 and y = 1 to 4, closed by repeating its first point. It cuts
    // building 2 (10 to 15) and building 3 (20 to 25), and misses building 1, which ends at 5, and
    // building 4, which starts at 30.
    g.AddPoint(true, 9, 1, 0);
    g.AddPoint(false, 21, 1, 0);
    g.AddPoint(false, 21, 4, 0);
    g.AddPoint(false, 9, 4, 0);
    g.AddPoint(false, 9, 1, 0);
    FeatureSet fs(model.db(), buildings, nullptr);
    fs.combineSpatialFilter(FeatureSet::Add, g, VexaSpatialOperations_Intersects);
    EXPECT_EQ(Ids(fs), (IdSet{2, 3}));
    // Geometry without points behaves like an empty operand: Add changes nothing, Intersect leaves
    // nothing.
    zyl::GeometryBuffer none;
    fs.combineSpatialFilter(FeatureSet::Add, none, VexaSpatialOperations_Intersects);
    EXPECT_EQ(Ids(fs), (IdSet{2, 3}));
    fs.combineSpatialFilter(FeatureSet::Intersect, none, VexaSpatialOperations_Intersects);
    EXPECT_TRUE(fs.queryIsEmpty());
}

TEST_F(FeatureSetTest, UnknownOperationsAreLogged)
{
    coreapitest::LogCapture log;
    auto fs = make(0);
    // 7 is outside the known operations. The single call logs a message for the ids and one for
    // the filter, and the content stays as it was.
    Combine(*fs, static_cast<FeatureSet::OperationType>(7), {4});
    EXPECT_TRUE(log.contains("invalid operation used: 7"));
    EXPECT_TRUE(log.contains("unknown filter operation used: 7"));
    EXPECT_EQ(Ids(*fs), (IdSet{1, 2, 3}));
    FeatureSet other(model.db(), buildings, nullptr);
    Combine(other, FeatureSet::Set, {9});
    fs->combineSet(static_cast<FeatureSet::OperationType>(-1), other);
    EXPECT_TRUE(log.contains("invalid set operation used: -1"));
}

TEST_F(FeatureSetTest, CountOfAStoppedQueryIncludesTheIdItStoppedAt)
{
    // Explicit ids, a negation read from the table and a filter: each
    // delivers two ids to a receiver that stops at the second, and counts
    // both.
    for (int kind : {0, 1, 2}) {
        const std::unique_ptr<FeatureSet> fs = make(kind);
        // Returns true for the first id and false for the second. The three sets hold 3, 18 and 5
        // ids, so it is the receiver that ends each query and not a lack of ids.
        struct StopAtSecond : zyl::IEnumerate<int64_t> {
            int calls = 0;
            bool operator()(const int64_t&) override { return ++calls < 2; }
        } sink;
        EXPECT_EQ(fs->queryFeatureIDs(sink, -1), 2) << kind;
        EXPECT_EQ(sink.calls, 2) << kind;
    }
}
