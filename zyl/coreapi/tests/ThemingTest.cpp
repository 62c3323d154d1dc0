// Themes: the six classifications on small models (the bounds of the
// worked examples), the bucket table, the theme settings, the shared value
// cache (per model, sparse ids) and the factory.

#include "CoreApiFixture.h"
#include "FeatureModelFixture.h"

#include "ThemingBuckets.h"
#include "ThemingCache.h"
#include "ThemingConfig.h"
#include "ThemingEqual.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <vector>

using zyl::Color4B;
using zyl::ObjectInfo;
using zyl::ThemingConfig;
using zyl::ThemingDistributionType;
using zyl::ThemingFactory;
using zyl::ThemingItem;

namespace {

// NaN stands for a null height in both directions: tests pass it to addDoubles to store a feature
// without a value, and Reals() gives it back for a bound that is null or invalid. NaN compares
// unequal to everything, itself included, so ExpectBounds cannot check such a bound; use IsNull()
// or IsValid() on the bound instead.
const double Null = std::numeric_limits<double>::quiet_NaN();

// The red channel carries the bucket number, 10 for bucket 0, 20 for bucket 1 and so on, which
// ColorIndex() turns back into an index. Red has to fit an unsigned char, so the coding holds up
// to 25 colours (250); a 26th would wrap from 260 to 4.
std::vector<Color4B> Palette(uint32_t n)
{
    std::vector<Color4B> p;
    for (uint32_t i = 0; i < n; ++i)
        p.emplace_back(static_cast<unsigned char>(10 * (i + 1)), 0, 0, 255);
    return p;
}

// Gives one palette colour per bucket and leaves the priority unset, which the
// validateCurrentConfig() check further down relies on.
ThemingConfig Config(ThemingDistributionType type, uint32_t buckets, const wchar_t* property = L"RoofHeight")
{
    ThemingConfig c;
    c.themeName = L"Height";
    c.className = L"Buildings";
    c.propertyName = property;
    c.numBuckets = buckets;
    c.colorPalette = Palette(buckets);
    c.distType = type;
    c.enabled = true;
    return c;
}

// The theme comes back outdated, so a test must call refresh() before it reads bounds or colours.
// A failed creation is recorded but does not stop the caller, which then holds an empty pointer.
std::shared_ptr<ThemingItem> Theme(const featuremodeltest::FeatureModel& m, ThemingDistributionType type,
                                   uint32_t buckets, const wchar_t* property = L"RoofHeight")
{
    auto t = ThemingFactory::Instance().Create(m.db(), Config(type, buckets, property));
    EXPECT_TRUE(t);
    return t;
}

std::vector<double> Reals(const ThemingItem& t)
{
    std::vector<double> out;
    // A theme with n valid buckets has n + 1 bounds, so the result is one longer than the bucket
    // count. Null and invalid are tested first so that AsReal() is called only on a real value.
    for (const vexa::Value& v : t.buckets().bounds)
        out.push_back(v.IsNull() || !v.IsValid() ? Null : v.AsReal());
    return out;
}

void ExpectBounds(const ThemingItem& t, const std::vector<double>& expected, double tolerance = 1e-9)
{
    const std::vector<double> got = Reals(t);
    // The size check keeps the loop from reading past the shorter list. ASSERT_EQ leaves only this
    // helper, so the calling test goes on after a mismatch.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], tolerance) << "bound " << i;
}

// The bucket a value would take (through the bucket table, as getColor does).
int Bucket(const ThemingItem& t, double v)
{
    // Asks the table directly, so a test can try values that no feature of the model has, such as
    // 75 in the standard deviation test. The result is -1 when no bucket takes the value.
    return t.buckets().bucketIndexOf(vexa::Value(v));
}

// The colour a feature of the model gets from the theme.
int ColorIndex(const ThemingItem& t, short cls, int64_t id)
{
    // Reverses Palette(): red 10 gives 0 and red 30 gives 2, while -1 means that the theme has no
    // colour for the feature. Alpha is ignored, so transparency has to be checked on the colour
    // itself.
    const Color4B c = t.getColor(ObjectInfo(cls, id));
    return c.isNone() ? -1 : c.r / 10 - 1;
}

} // namespace

TEST(ThemingClassification, EqualIntervals)
{
    featuremodeltest::FeatureModel m(false, "theme-equal");
    const auto ids = m.addDoubles(L"Buildings", L"RoofHeight", {0, 25, 50, 100});
    auto t = Theme(m, ThemingDistributionType::Equal, 4);
    ASSERT_TRUE(t->refresh());
    EXPECT_FALSE(t->outdated());
    // Four buckets over 0 to 100 are (100 - 0) / 4 = 25 wide, which takes five bounds.
    ExpectBounds(*t, {0, 25, 50, 75, 100});
    EXPECT_EQ(t->buckets().bounds[4].Type(), vexa::Value::TypeDouble);
    EXPECT_DOUBLE_EQ(static_cast<zyl::ThemingEqual&>(*t).intervalWidth(), 25.0);
    const short b = m.classID(L"Buildings");
    EXPECT_EQ(ColorIndex(*t, b, ids[1]), 1); // 25 on an inner bound: upper bucket
    EXPECT_EQ(ColorIndex(*t, b, ids[3]), 3); // the maximum: last bucket
    EXPECT_EQ(ColorIndex(*t, b, ids[0]), 0);
    // Not outdated: a second refresh has nothing to do.
    EXPECT_FALSE(t->refresh());
}

TEST(ThemingClassification, Quantile)
{
    featuremodeltest::FeatureModel m(false, "theme-quantile");
    // The heights are shuffled, so the expected bounds come out only if the classification orders
    // them itself.
    m.addDoubles(L"Buildings", L"RoofHeight", {7, 3, 10, 1, 5, 2, 9, 4, 8, 6});
    auto t = Theme(m, ThemingDistributionType::Quantile, 5);
    ASSERT_TRUE(t->refresh());
    // Sorted, the ten values fill five buckets with two each: 1-2, 3-4, 5-6, 7-8 and 9-10. Each
    // bucket starts at its first value, and the maximum, 10, closes the last one.
    ExpectBounds(*t, {1, 3, 5, 7, 9, 10});
}

TEST(ThemingClassification, StandardDeviation)
{
    featuremodeltest::FeatureModel m(false, "theme-stddev");
    // Mean 50, sample standard deviation 10.
    const double x = std::sqrt(125.0);
    // The squared deviations are 125, 25, 25 and 125, together 300. Divided by n - 1 = 3 this
    // gives a variance of 100 and a deviation of 10; dividing by n would give about 8.66 and move
    // the bounds.
    m.addDoubles(L"Buildings", L"RoofHeight", {50 - x, 45, 55, 50 + x});
    auto t = Theme(m, ThemingDistributionType::StandardDeviation, 4);
    ASSERT_TRUE(t->refresh());
    // Each bucket is one deviation wide, two on either side of the mean. The bounds follow from
    // mean and deviation, not from the data's own limits, which are about 38.8 and 61.2.
    ExpectBounds(*t, {30, 40, 50, 60, 70}, 1e-9);
    // Values beyond the outer bounds get no bucket, and 50, which lies on an inner bound, goes to
    // the upper one.
    EXPECT_EQ(Bucket(*t, 75), -1);
    EXPECT_EQ(Bucket(*t, 50), 2);
}

TEST(ThemingClassification, LogarithmPositive)
{
    featuremodeltest::FeatureModel m(false, "theme-log");
    m.addDoubles(L"Buildings", L"RoofHeight", {1, 10, 100, 1000});
    auto t = Theme(m, ThemingDistributionType::Logarithm, 3);
    ASSERT_TRUE(t->refresh());
    // The base-10 logarithms run from 0 to 3, so three buckets cover one power of ten each.
    ExpectBounds(*t, {1, 10, 100, 1000}, 1e-9);
}

TEST(ThemingClassification, LogarithmBothSides)
{
    featuremodeltest::FeatureModel m(false, "theme-log2");
    m.addDoubles(L"Buildings", L"RoofHeight", {-100, -10, -1, 1, 10, 100});
    auto t = Theme(m, ThemingDistributionType::Logarithm, 4);
    ASSERT_TRUE(t->refresh());
    // Each sign gets two of the four buckets, split by the logarithm of the absolute value: 1 to
    // 10 and 10 to 100. The smallest positive value, 1, is not a bound of its own, so the first
    // positive bucket starts at -1 and also covers the gap around zero.
    ExpectBounds(*t, {-100, -10, -1, 10, 100}, 1e-9);
    EXPECT_EQ(Bucket(*t, -1), 2);
    EXPECT_EQ(Bucket(*t, 5), 2);
}

TEST(ThemingClassification, IndividualValues)
{
    featuremodeltest::FeatureModel m(false, "theme-individual");
    const auto ids = m.addTexts(L"Buildings", L"RoofMaterial", {L"b", nullptr, L"a", L"a"});
    auto t = Theme(m, ThemingDistributionType::Individual, 3, L"RoofMaterial");
    ASSERT_TRUE(t->refresh());
    // The two "a" rows count once and the null counts as a value, which makes three buckets.
    ASSERT_EQ(t->getNumValidBuckets(), 3u);
    // In this mode bound i is the value of bucket i itself, with the null first and the texts in
    // order after it. The table still has one bound more than buckets, and that last one stays
    // invalid.
    EXPECT_TRUE(t->buckets().bounds[0].IsNull());
    EXPECT_EQ(std::wstring(t->buckets().bounds[1].AsString()), L"a");
    EXPECT_EQ(std::wstring(t->buckets().bounds[2].AsString()), L"b");
    EXPECT_FALSE(t->buckets().bounds[3].IsValid());
    const short b = m.classID(L"Buildings");
    EXPECT_EQ(ColorIndex(*t, b, ids[0]), 2);
    EXPECT_EQ(ColorIndex(*t, b, ids[1]), 0);
    EXPECT_EQ(ColorIndex(*t, b, ids[3]), 1);
    vexa::Value lo, hi;
    // A bucket of a single value reports it as both ends of its range. Index 3 lies past the last
    // bucket, and there both ends come back invalid.
    t->getRangeAtIndex(lo, hi, 1);
    EXPECT_EQ(std::wstring(lo.AsString()), L"a");
    EXPECT_EQ(std::wstring(hi.AsString()), L"a");
    t->getRangeAtIndex(lo, hi, 3);
    EXPECT_FALSE(lo.IsValid());
    EXPECT_FALSE(hi.IsValid());

    // Two buckets for three values: the update fails, the theme stays
    // outdated, and its reset table colours only the nulls.
    auto two = Theme(m, ThemingDistributionType::Individual, 2, L"RoofMaterial");
    EXPECT_FALSE(two->refresh());
    EXPECT_TRUE(two->outdated());
    EXPECT_EQ(ColorIndex(*two, b, ids[1]), 0);
    EXPECT_EQ(ColorIndex(*two, b, ids[0]), -1);
}

TEST(ThemingClassification, JenksExample)
{
    featuremodeltest::FeatureModel m(false, "theme-jenks");
    const auto ids = m.addDoubles(L"Buildings", L"RoofHeight", {12, 1, 10, 2, 11, 3, 3});
    auto t = Theme(m, ThemingDistributionType::Jenks, 2);
    ASSERT_TRUE(t->refresh());
    // Sorted, the heights are 1, 2, 3, 3, 10, 11, 12, and the natural break lies between 3 and 10.
    // The bound stored for it is the highest value of the lower group, 3.
    ExpectBounds(*t, {1, 3, 12});
    // A height of 3 lies on the inner bound and so takes the upper bucket, while 2 stays in the
    // lower one.
    EXPECT_EQ(ColorIndex(*t, m.classID(L"Buildings"), ids[5]), 1);
    EXPECT_EQ(ColorIndex(*t, m.classID(L"Buildings"), ids[3]), 0);
}

TEST(ThemingClassification, JenksWithMoreBucketsThanValues)
{
    featuremodeltest::FeatureModel m(false, "theme-jenks-few");
    // Three distinct values counting the null, two that can be classified.
    m.addDoubles(L"Buildings", L"RoofHeight", {1, 2, Null});
    auto t = Theme(m, ThemingDistributionType::Jenks, 3);
    ASSERT_TRUE(t->refresh());
    EXPECT_EQ(t->getNumValidBuckets(), 2u);
    // The count drops from three to two and the bounds shrink with it. Each bound after the first
    // is the top of its group, {1} and then {2}, so 1 appears twice.
    ExpectBounds(*t, {1, 1, 2});

    featuremodeltest::FeatureModel nulls(false, "theme-jenks-null");
    nulls.addDoubles(L"Buildings", L"RoofHeight", {Null, Null});
    auto n = Theme(nulls, ThemingDistributionType::Jenks, 1);
    // With nothing but nulls the refresh still succeeds, so a true result does not mean that the
    // theme has buckets.
    EXPECT_TRUE(n->refresh());
    EXPECT_EQ(n->getNumValidBuckets(), 0u);
}

TEST(ThemingFactoryTest, UnsupportedTypeGivesNoTheme)
{
    featuremodeltest::FeatureModel m(false, "theme-factory");
    coreapitest::LogCapture log;
    // The loop below accepts 0 to 5, so 6 is the first value past the supported types. It yields
    // an empty pointer and a log entry, which the capture has to be in place to catch.
    EXPECT_FALSE(ThemingFactory::Instance().Create(m.db(), static_cast<ThemingDistributionType>(6)));
    EXPECT_TRUE(log.contains("Unsupported theming"));
    for (int type = 0; type <= 5; ++type) {
        auto t = ThemingFactory::Instance().Create(m.db(), static_cast<ThemingDistributionType>(type));
        ASSERT_TRUE(t);
        EXPECT_EQ(static_cast<int>(t->type()), type);
        EXPECT_TRUE(t->outdated());
    }
    EXPECT_EQ(&ThemingFactory::Instance(), &ThemingFactory::Instance());
}

TEST(ThemingItemTest, TransparencyRoundTripAndAlpha)
{
    featuremodeltest::FeatureModel m(true, "theme-alpha");
    // Every whole percent is tried, because rounding on the way in or out could shift some values
    // and leave others intact.
    for (uint16_t p = 0; p <= 100; ++p) {
        ThemingConfig c = Config(ThemingDistributionType::Equal, 4);
        c.transparencyPercent = p;
        auto t = ThemingFactory::Instance().Create(m.db(), c);
        ThemingConfig back;
        t->getConfig(back);
        EXPECT_EQ(back.transparencyPercent, p);
        EXPECT_EQ(back.distType, ThemingDistributionType::Equal);
    }
    ThemingConfig c = Config(ThemingDistributionType::Equal, 4);
    c.transparencyPercent = 50;
    auto t = ThemingFactory::Instance().Create(m.db(), c);
    ASSERT_TRUE(t->refresh());
    const Color4B color = t->getColor(ObjectInfo(m.classID(L"Buildings"), 1));
    // Half of 255 is 127.5, and the expected alpha is rounded up to 128. Feature 1 has the lowest
    // height, so its red is that of the first colour, 10.
    EXPECT_EQ(color.a, 128);
    EXPECT_EQ(color.r, 10);
    // More than 100 % counts as fully transparent.
    c.transparencyPercent = 250;
    auto clear = ThemingFactory::Instance().Create(m.db(), c);
    ASSERT_TRUE(clear->refresh());
    EXPECT_EQ(clear->transparencyInPercent(), 100);
    EXPECT_EQ(clear->getColor(ObjectInfo(m.classID(L"Buildings"), 1)).a, 0);
    // Disabled, or another class: no colour.
    EXPECT_TRUE(t->getColor(ObjectInfo(m.classID(L"Trees"), 1)).isNone());
    t->setEnabled(false);
    EXPECT_TRUE(t->getColor(ObjectInfo(m.classID(L"Buildings"), 1)).isNone());
    // A copy keeps the unique id.
    auto copy = std::make_shared<zyl::ThemingEqual>(static_cast<zyl::ThemingEqual&>(*t));
    EXPECT_EQ(copy->uniqueID(), t->uniqueID());
    // A priority of 0 counts as not set. The theme is still disabled at this point, so the later
    // success shows that being enabled is not a condition.
    EXPECT_FALSE(t->validateCurrentConfig()); // no priority yet
    t->setPriority(1);
    EXPECT_TRUE(t->validateCurrentConfig());
}

TEST(ThemingItemTest, BucketCountFollowsTheDistinctValues)
{
    featuremodeltest::FeatureModel m(false, "theme-reduce");
    m.addDoubles(L"Buildings", L"RoofHeight", {1, 2, Null, 2});
    auto t = Theme(m, ThemingDistributionType::Equal, 5);
    uint32_t requested = 0;
    // The distinct values are 1, 2 and null, three against five requested. The call reports the
    // shortfall and hands back the requested number, while bucketCount() gives the reduced one.
    EXPECT_TRUE(t->bucketNumInvalid(requested));
    EXPECT_EQ(requested, 5u);
    EXPECT_EQ(t->bucketCount(), 3u);
    m.addDoubles(L"Buildings", L"RoofHeight", {3});
    EXPECT_TRUE(t->bucketNumInvalid(requested));
    EXPECT_EQ(t->bucketCount(), 4u);
    // There are now seven distinct values, and the count stops at the five requested. No refresh()
    // was needed for it to follow the data.
    m.addDoubles(L"Buildings", L"RoofHeight", {4, 5, 6});
    EXPECT_FALSE(t->bucketNumInvalid(requested));
    EXPECT_EQ(t->bucketCount(), 5u);
}

TEST(ThemingItemTest, SubsetThemeColoursOnlyItsFeatures)
{
    featuremodeltest::FeatureModel m(true, "theme-subset");
    ThemingConfig c = Config(ThemingDistributionType::Equal, 2);
    c.subsetName = L"low";
    c.subsetVexaExpr = L"RoofHeight < 10.5";
    auto t = ThemingFactory::Instance().Create(m.db(), c);
    ASSERT_TRUE(t->isSubsetTheme());
    ASSERT_TRUE(t->refresh());
    // Only heights 1 to 10 pass the expression, so the width is (10 - 1) / 2 = 4.5. The whole
    // class would give 1, 10.5 and 20.
    ExpectBounds(*t, {1, 5.5, 10});
    const short b = m.classID(L"Buildings");
    EXPECT_EQ(ColorIndex(*t, b, 3), 0);
    EXPECT_EQ(ColorIndex(*t, b, 10), 1);
    EXPECT_EQ(ColorIndex(*t, b, 11), -1);
}

TEST(ThemingBucketsTest, RangeModeBoundRules)
{
    zyl::ThemingBuckets t;
    // Sizes the table for two buckets and their three bounds, so it has to come before the bounds
    // are assigned.
    t.reset(2);
    t.bounds[0] = vexa::Value(0.0);
    t.bounds[1] = vexa::Value(10.0);
    t.bounds[2] = vexa::Value(20.0);
    t.paletteIndex = {0, 1};
    // A bucket includes its lower bound and leaves its upper bound to the next one, so 10 goes to
    // bucket 1. The last bucket also includes its upper bound, so 20 stays in it, while 25 and -1
    // fall outside.
    const std::vector<std::pair<double, int>> cases = {{10, 1}, {0, 0}, {20, 1}, {25, -1}, {-1, -1}, {9.5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(t.bucketIndexOf(vexa::Value(c.first)), c.second) << c.first;
    // A table that was never reset has no buckets and answers -1 for a value.
    zyl::ThemingBuckets none;
    EXPECT_EQ(none.bucketIndexOf(vexa::Value(1.0)), -1);
}

TEST(ThemingCacheTest, ColumnZeroIsTheIdAndModelsStayApart)
{
    featuremodeltest::FeatureModel a(true, "theme-cache-a");
    featuremodeltest::FeatureModel b(false, "theme-cache-b");
    std::vector<double> other;
    for (int i = 1; i <= 20; ++i)
        other.push_back(100 + i);
    b.addDoubles(L"Buildings", L"RoofHeight", other);
    const short cls = a.classID(L"Buildings");
    // Equal class ids, with feature ids 1 to 20 in both models, leave the database as the only
    // thing that tells the cached values apart. Without this the test would prove little.
    ASSERT_EQ(cls, b.classID(L"Buildings"));

    auto ta = Theme(a, ThemingDistributionType::Equal, 2);
    auto tb = Theme(b, ThemingDistributionType::Equal, 2);
    ASSERT_TRUE(ta->refresh());
    ASSERT_TRUE(tb->refresh());
    auto cache = ThemingFactory::Instance().GetCache();
    const int column = a.db()->Schema()[cls].IndexOf(L"RoofHeight");
    vexa::Value va, vb, id;
    cache->getValue(va, a.db().get(), cls, column, 7);
    cache->getValue(vb, b.db().get(), cls, column, 7);
    EXPECT_DOUBLE_EQ(va.AsReal(), 7);
    EXPECT_DOUBLE_EQ(vb.AsReal(), 107);
    // No building has this id: column 0 returns the id it was asked for without needing a stored
    // value.
    cache->getValue(id, a.db().get(), cls, 0, 12345);
    EXPECT_EQ(id.AsInt(), 12345);
    // Each model colours with its own values: 7 is in the lower half of
    // 1..20, 107 in the lower half of 101..120.
    EXPECT_EQ(ColorIndex(*ta, cls, 15), 1);
    // The bounds of this theme are 101, 110.5 and 120, and feature 15 has height 115. Had the
    // other model's 15 been used, it would lie below all of them and give -1.
    EXPECT_EQ(ColorIndex(*tb, cls, 15), 1);
    EXPECT_EQ(ColorIndex(*ta, cls, 3), 0);

    // A changed feature is reloaded through refreshFeature.
    a.setDouble(L"Buildings", 7, L"RoofHeight", 19);
    cache->refreshFeature(a.db(), cls, 7);
    vexa::Value changed;
    cache->getValue(changed, a.db().get(), cls, column, 7);
    EXPECT_DOUBLE_EQ(changed.AsReal(), 19);
    // The other model's feature with the same class and id must keep its value when this one is
    // reloaded.
    cache->getValue(vb, b.db().get(), cls, column, 7);
    EXPECT_DOUBLE_EQ(vb.AsReal(), 107);
}

TEST(ThemingCacheTest, SparseIdsCostOnlyTheFeaturesPresent)
{
    featuremodeltest::FeatureModel m(true, "theme-cache-sparse");
    const int64_t huge = 1000000000000LL;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(zyl::W2A_SLOW(m.db()->Path()).c_str(), &db), SQLITE_OK);
        // Only the id of the last building changes, its height stays 20. The edit goes through a
        // separate connection, which is closed before the cache reads the table.
        const std::string sql = "UPDATE Buildings SET FeatId = " + std::to_string(huge) + " WHERE FeatId = 20";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const short cls = m.classID(L"Buildings");
    const int column = m.db()->Schema()[cls].IndexOf(L"RoofHeight");
    // A cache of its own, apart from the one the factory shares, so the count covers only what
    // this prefetch loads.
    auto cache = std::make_shared<zyl::ThemingCache>();
    cache->prefetch(m.db(), cls, {column}, nullptr, false);
    // The count follows the 20 features and not the highest id, which is now a million million.
    EXPECT_EQ(cache->valueCount(m.db().get(), cls, column), 20u);
    vexa::Value v;
    cache->getValue(v, m.db().get(), cls, column, huge);
    EXPECT_DOUBLE_EQ(v.AsReal(), 20);
    // The value is preset because getValue() leaves its output untouched for an id that is absent,
    // as 20 now is. Code that reuses one variable over several lookups would otherwise keep the
    // previous result.
    vexa::Value absent(-1.0);
    cache->getValue(absent, m.db().get(), cls, column, 20);
    EXPECT_DOUBLE_EQ(absent.AsReal(), -1.0);
}
