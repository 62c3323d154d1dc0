// Style rules: the rule file format, the model's rules and applying them to
// the features of a real model made from the project's schema template.
#include <gtest/gtest.h>

#include "CityDatabase.h"
#include "CityFeature.h"
#include "DbPool.h"
#include "LimitedChild.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "StyleRule.h"
#include "StyleRuleIO.h"
#include "StyleRuleLedger.h"
#include "StyleRuleProcessor.h"
#include "TestPaths.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

using zyl::StyleRule;
using zyl::StyleRuleIO;
using Rules = std::vector<std::shared_ptr<StyleRule>>;

// Binary mode writes the line ends exactly as given.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// One input line and what parsing it must give. The pointers are null where no rule results, so
// they may only be compared after the checks for refused and blank lines.
struct LineCase {
    const wchar_t* line;
    bool ok;
    bool blank;
    const wchar_t* targetClass;
    int rank;
    const wchar_t* style;
    const wchar_t* filter;
};

TEST(StyleRuleIOTest, ParsesRuleLines)
{
    // The accepted lines cover trimmed blanks, both ends of the rank range and a filter that
    // contains the separator itself: only the first three bars split, so 'a|b' stays whole. The
    // refused ones have a rank one above the range, a rank that is no number, a missing third bar,
    // an empty class, an empty style and a filter that does not parse.
    const LineCase cases[] = {
        {L"Buildings | 100 | brick_facades:Conan | RuleStyle NULL", true, false, L"Buildings", 100,
         L"brick_facades:Conan", L"RuleStyle NULL"},
        {L"  * |-32768| Colors:Gray60 |  ", true, false, L"*", -32768, L"Colors:Gray60", L""},
        {L"Roads | 32767 | A:B | Name = 'a|b'", true, false, L"Roads", 32767, L"A:B", L"Name = 'a|b'"},
        {L"# a comment | 1 | x | y", true, true, nullptr, 0, nullptr, nullptr},
        {L"   ", true, true, nullptr, 0, nullptr, nullptr},
        {L"Buildings | 32768 | A:B |", false, false, nullptr, 0, nullptr, nullptr},
        {L"Buildings | ten | A:B |", false, false, nullptr, 0, nullptr, nullptr},
        {L"Buildings | 1 | A:B", false, false, nullptr, 0, nullptr, nullptr},
        {L" | 1 | A:B |", false, false, nullptr, 0, nullptr, nullptr},
        {L"Buildings | 1 |  |", false, false, nullptr, 0, nullptr, nullptr},
        {L"Buildings | 1 | A:B | Name = = (", false, false, nullptr, 0, nullptr, nullptr},
    };
    for (const LineCase& c : cases) {
        std::shared_ptr<StyleRule> rule;
        bool blank = false;
        std::wstring error;
        SCOPED_TRACE(zyl::W2A_SLOW(c.line));
        EXPECT_EQ(StyleRuleIO::ParseLine(c.line, rule, blank, &error), c.ok);
        // A refusal must both give a reason and leave no rule behind.
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            EXPECT_FALSE(rule);
            continue;
        }
        EXPECT_EQ(blank, c.blank);
        if (c.blank) {
            EXPECT_FALSE(rule);
            continue;
        }
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->targetClass(), c.targetClass);
        EXPECT_EQ(rule->getRank(), c.rank);
        EXPECT_EQ(rule->styleId(), c.style);
        EXPECT_EQ(rule->filter(), c.filter);
        // A rule's line reads back into the same rule.
        std::shared_ptr<StyleRule> again;
        ASSERT_TRUE(StyleRuleIO::ParseLine(rule->toLine(), again, blank));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->toLine(), rule->toLine());
    }
}

TEST(StyleRuleIOTest, ReadsFolderInFileOrderAndRefusesBadFiles)
{
    plenviatest::ScratchFolder folder("pvstylization");
    // Written before a.pvrules, so the order expected below comes from the file names and not from
    // the order of creation.
    WriteText(folder.file("b.pvrules"), "Roads | 2 | R:Two |\n");
    WriteText(folder.file("a.pvrules"), "# first\nBuildings | 1 | B:One | RuleStyle NULL\n\nTrees | 3 | T:Three |\n");
    // Its line is no valid rule either, so reading this file by mistake would fail the whole call
    // and not just add an entry.
    WriteText(folder.file("ignored.txt"), "not | a | rule\n");
    Rules rules;
    ASSERT_TRUE(StyleRuleIO::ReadStyleRules(zyl::A2W_SLOW(folder.path()), rules));
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0]->styleId(), L"B:One");
    EXPECT_EQ(rules[1]->styleId(), L"T:Three");
    EXPECT_EQ(rules[2]->styleId(), L"R:Two");

    // Sorts after the two good files, so their rules can already be parsed when this one fails;
    // the caller's list must still come back unchanged.
    WriteText(folder.file("c.pvrules"), "Roads | x | R:Bad |\n");
    Rules unchanged = rules;
    EXPECT_FALSE(StyleRuleIO::ReadStyleRules(zyl::A2W_SLOW(folder.path()), unchanged));
    EXPECT_EQ(unchanged.size(), rules.size());
    EXPECT_FALSE(StyleRuleIO::ReadStyleRules(zyl::A2W_SLOW(folder.file("missing")), unchanged));
}

// The model's rule file comes with the model: one that is no regular file
// is refused at once with its reason (a FIFO hung the read for ever; the
// read runs in a child process with a time and a memory limit).
TEST(StyleRuleIOTest, ARuleFileThatIsNoRegularFileIsRefusedAtOnce)
{
    plenviatest::ScratchFolder folder("pvstylization-kinds");
    // Opening a FIFO for reading normally waits until someone opens it for writing, which nobody
    // does here.
    ASSERT_EQ(::mkfifo(folder.file("fifo.pvrules").c_str(), 0600), 0);
    // Reading /dev/zero never reaches an end. The expected reason names the device, so the check
    // has to look at the link's target and not at the link.
    std::filesystem::create_symlink("/dev/zero", folder.file("zero.pvrules"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"fifo.pvrules", "fifo.pvrules: it is a FIFO, not a regular file"},
        {"zero.pvrules", "zero.pvrules: it is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = zyl::A2W_SLOW(folder.file(c.name));
        // The child's exit code tells the failures apart: 1 when the file was read after all, 2
        // when the reason is wrong or rules were left in the list.
        const plenviatest::ChildEnd end = plenviatest::RunLimited(
            [&] {
                Rules rules;
                std::wstring error;
                if (StyleRuleIO::ReadStyleRuleFile(path, rules, &error))
                    return 1;
                return error.find(zyl::A2W_SLOW(c.reason)) != std::wstring::npos && rules.empty() ? 0 : 2;
            },
            10.0, size_t(1) << 30);
        EXPECT_TRUE(end.ok()) << end.describe();
        // Tighter than the child's own limit of 10 seconds, because the refusal must not depend on
        // running into it.
        EXPECT_LT(end.seconds, 5.0);
    }
}

// Reading is all or nothing, so one malformed line in any rule file of the resources makes this
// fail.
TEST(StyleRuleIOTest, TheResourceRulesRead)
{
    Rules rules;
    ASSERT_TRUE(
        StyleRuleIO::ReadStyleRules(zyl::A2W_SLOW(plenvia_test::SourceDir() + "/resources/styles/rules"), rules));
    EXPECT_FALSE(rules.empty());
}

TEST(StyleRuleTest, RankIsClampedToSixteenBits)
{
    StyleRule rule(L"Buildings", L"", L"A:B", 0);
    // The values outside the range must stop at its ends. Cut down to 16 bits instead, 40000 would
    // turn into -25536 and the strongest rule would become one of the weakest.
    const std::pair<int, int> cases[] = {{32767, 32767}, {40000, 32767}, {-40000, -32768}, {-5, -5}};
    for (const auto& c : cases) {
        rule.setRank(c.first);
        EXPECT_EQ(rule.getRank(), c.second) << c.first;
    }
}

// Gives each test a model of its own, created from the schema template in a scratch folder. Add
// and StyleOf go straight to the feature table, so the tests check what is stored and not what the
// processor reports.
class StyleModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = std::make_shared<zyl::Database>();
        std::wstring error;
        const std::wstring templatePath =
            zyl::A2W_SLOW(plenvia_test::SourceDir() + "/resources/CityModelSchema.pvschema");
        ASSERT_TRUE(m_db->Create(zyl::A2W_SLOW(m_folder.file("city.sqlite")), nullptr, templatePath, &error))
            << zyl::W2A_SLOW(error);
    }
    void TearDown() override
    {
        // The model is let go first, so that its connections can be free when the pool is told to
        // close the free ones; the scratch folder is removed only after that, with the fixture.
        m_db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }
    // Leaves RuleStyle unset, so a new feature starts without an own style. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value; a failed insert shows as a
    // failure here.
    int64_t Add(const std::wstring& className, const std::wstring& wkt, const wchar_t* name)
    {
        zyl::CityFeature feature(m_db, className);
        feature.clear();
        EXPECT_TRUE(feature.setGeometryText(wkt.c_str()));
        EXPECT_TRUE(feature.setName(name));
        int64_t id = 0;
        EXPECT_TRUE(feature.insert(&id));
        return id;
    }
    std::wstring StyleOf(const std::wstring& className, int64_t id)
    {
        zyl::CityFeature feature(m_db, className);
        EXPECT_TRUE(feature.queryAndRead(id));
        // The marker keeps a null style apart from an empty one in the comparisons.
        return feature.isRuleStyleNull() ? L"<null>" : feature.getRuleStyle();
    }

    plenviatest::ScratchFolder m_folder{"pvstylization-model"};
    std::shared_ptr<zyl::Database> m_db;
};

TEST_F(StyleModel, GetSomeClassNamesTheClassOfAType)
{
    EXPECT_EQ(m_db->GetSomeClass(208), L"Buildings");
    EXPECT_EQ(m_db->GetSomeClass(201), L"WaterCovers");
    EXPECT_EQ(m_db->GetClassType(m_db->GetSomeClass(205)), 205);
    // A type that no class has gives an empty name.
    EXPECT_EQ(m_db->GetSomeClass(999), L"");
}

TEST_F(StyleModel, ApplyingRulesStylesMatchingFeaturesAndReturnsTheirExtent)
{
    const int64_t low = Add(L"Buildings", L"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", L"low");
    const int64_t tall = Add(L"Buildings", L"POLYGON ((100 200, 110 200, 110 230, 100 230, 100 200))", L"tall");
    const int64_t road = Add(L"Transportation", L"LINESTRING (-50 -60, 5 5)", L"road");

    // No rules yet: nothing styled.
    EXPECT_TRUE(zyl::StyleRuleProcessor::ApplyRules(m_db, -1).isEmpty());

    ASSERT_TRUE(StyleRule(L"Buildings", L"Name = 'tall'", L"S:Tall", 5).write(m_db));
    ASSERT_TRUE(StyleRule(L"Buildings", L"", L"S:Any", 1).write(m_db));
    // Written again with another rank: replaced, not added.
    ASSERT_TRUE(StyleRule(L"Buildings", L"", L"S:Any", 0).write(m_db));
    Rules stored;
    ASSERT_TRUE(StyleRuleIO::ReadModelRules(*m_db, stored));
    // Three writes but two rules: S:Any was written twice with the same class and filter, and the
    // second write changed its rank from 1 to 0 in place.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1]->getRank(), 0);

    // Only the buildings' class: the road keeps no style.
    const zyl::BBox<2, double> box = zyl::StyleRuleProcessor::ApplyRules(m_db, m_db->GetClassID(L"Buildings"));
    ASSERT_FALSE(box.isEmpty());
    // The union of both buildings, 0 to 10 and 100 to 110 across, 0 to 10 and 200 to 230 up. The
    // road begins at -50 -60 and would pull the minimum below zero if it were counted.
    EXPECT_DOUBLE_EQ(box.min.x, 0);
    EXPECT_DOUBLE_EQ(box.min.y, 0);
    EXPECT_DOUBLE_EQ(box.max.x, 110);
    EXPECT_DOUBLE_EQ(box.max.y, 230);
    // The higher rank is written last.
    EXPECT_EQ(StyleOf(L"Buildings", tall), L"S:Tall");
    EXPECT_EQ(StyleOf(L"Buildings", low), L"S:Any");
    EXPECT_EQ(StyleOf(L"Transportation", road), L"<null>");

    // A rule for every class, with a filter on the unstyled: only the road.
    ASSERT_TRUE(StyleRule(L"*", L"RuleStyle NULL", L"S:Default", 9).write(m_db));
    // Rank 9 runs last, when both buildings already carry a style from the lower ranks, so
    // "RuleStyle NULL" is left to match the road alone. The road now counts in the extent and
    // moves the minimum to -50 -60.
    const zyl::BBox<2, double> all = zyl::StyleRuleProcessor::ApplyRules(m_db, -1);
    EXPECT_EQ(StyleOf(L"Transportation", road), L"S:Default");
    EXPECT_EQ(StyleOf(L"Buildings", tall), L"S:Tall");
    ASSERT_FALSE(all.isEmpty());
    EXPECT_DOUBLE_EQ(all.min.x, -50);
    EXPECT_DOUBLE_EQ(all.min.y, -60);
}

TEST_F(StyleModel, AnUnreadableModelRuleFileStylesNothing)
{
    Add(L"Buildings", L"POLYGON ((0 0, 1 0, 1 1, 0 1, 0 0))", L"a");
    ASSERT_TRUE(StyleRule(L"Buildings", L"", L"S:Any", 1).write(m_db));
    // Replaces the good file with one whose rank is no number.
    WriteText(zyl::W2A_SLOW(StyleRuleIO::ModelRuleFile(*m_db)), "Buildings | many | S:Any |\n");
    EXPECT_TRUE(zyl::StyleRuleProcessor::ApplyRules(m_db, -1).isEmpty());
    // Adding a rule must fail as well while the stored rules cannot be read.
    EXPECT_FALSE(StyleRule(L"Buildings", L"", L"S:Other", 1).write(m_db));
}

} // namespace

namespace {

// Adds two buildings and a road, all without a style, and the means to change the rules as a whole
// between applications. Each Apply loads the ledger from its file again, so these tests also cover
// what is stored between two runs.
class StyleTakeBack : public StyleModel {
protected:
    void SetUp() override
    {
        StyleModel::SetUp();
        m_low = Add(L"Buildings", L"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", L"low");
        m_tall = Add(L"Buildings", L"POLYGON ((100 200, 110 200, 110 230, 100 230, 100 200))", L"tall");
        m_road = Add(L"Transportation", L"LINESTRING (-50 -60, 5 5)", L"road");
    }
    // The model's rules become exactly these.
    void SetRules(const Rules& rules)
    {
        // Replaces the whole file, whereas StyleRule::write changes a single rule. An empty list
        // therefore leaves the model with no rules at all.
        ASSERT_TRUE(StyleRuleIO::WriteStyleRuleFile(StyleRuleIO::ModelRuleFile(*m_db), rules));
    }
    static std::shared_ptr<StyleRule> R(const wchar_t* cls, const wchar_t* filter, const wchar_t* style, int rank)
    {
        return std::make_shared<StyleRule>(cls, filter, style, rank);
    }
    // A value written by someone else than the rules (an import).
    void SetStyle(const std::wstring& className, int64_t id, const wchar_t* style)
    {
        // Goes around the processor, so the ledger learns nothing of this value until the next
        // application.
        zyl::CityFeature feature(m_db, className);
        ASSERT_TRUE(feature.queryAndRead(id));
        ASSERT_TRUE(style ? feature.setRuleStyle(style) : feature.setNull(zyl::CityFeature::_RuleStyle()));
        ASSERT_TRUE(feature.update());
    }
    zyl::StyleRuleProcessor::Result Apply()
    {
        const zyl::StyleRuleProcessor::Result result = zyl::StyleRuleProcessor::Apply(m_db, -1);
        EXPECT_TRUE(result.ok) << zyl::W2A_SLOW(result.error);
        return result;
    }
    int64_t m_low = 0, m_tall = 0, m_road = 0;
};

TEST_F(StyleTakeBack, AFeatureNoRuleMatchesAnyMoreLosesItsStyleAlsoWhenNoRuleIsLeft)
{
    SetRules({R(L"Buildings", L"Name = 'tall'", L"S:Tall", 0)});
    EXPECT_EQ(Apply().changed.size(), 1u);
    EXPECT_EQ(StyleOf(L"Buildings", m_tall), L"S:Tall");
    EXPECT_EQ(StyleOf(L"Buildings", m_low), L"<null>");

    // The rule edited: the tall one is taken back, the low one styled.
    SetRules({R(L"Buildings", L"Name = 'low'", L"S:Tall", 0)});
    const auto edited = Apply();
    // Both buildings change: the tall one from S:Tall back to null, the low one from null to
    // S:Tall.
    EXPECT_EQ(edited.changed.size(), 2u);
    EXPECT_EQ(StyleOf(L"Buildings", m_tall), L"<null>");
    EXPECT_EQ(StyleOf(L"Buildings", m_low), L"S:Tall");
    EXPECT_DOUBLE_EQ(edited.styled.max.x, 10) << "the extent of what the rules style now";

    // Applied again: nothing to write.
    EXPECT_TRUE(Apply().changed.empty());

    // No rule left: every style the rules gave goes.
    SetRules({});
    const auto none = Apply();
    // Only the low building still held a rule's style, so it alone is written.
    ASSERT_EQ(none.changed.size(), 1u);
    EXPECT_EQ(none.changed[0], std::make_pair(short(m_db->GetClassID(L"Buildings")), m_low));
    EXPECT_EQ(StyleOf(L"Buildings", m_low), L"<null>");
    EXPECT_TRUE(none.styled.isEmpty());
}

TEST_F(StyleTakeBack, AFeaturesOwnValueIsWhatTheRulesReadAndComesBackWhenTheyGo)
{
    // The road's import gave it a style; the default rule styles only the
    // features without one.
    SetStyle(L"Transportation", m_road, L"Imported:Lane");
    SetRules({R(L"*", L"RuleStyle NULL", L"S:Default", 0)});
    Apply();
    EXPECT_EQ(StyleOf(L"Transportation", m_road), L"Imported:Lane");
    EXPECT_EQ(StyleOf(L"Buildings", m_low), L"S:Default");

    // A rule over every road overwrites it; taken back, the import's value
    // returns.
    SetRules({R(L"Transportation", L"", L"S:Road", 0)});
    Apply();
    EXPECT_EQ(StyleOf(L"Transportation", m_road), L"S:Road");
    // The default rule is gone, so the building loses S:Default in the same run that restyles the
    // road.
    EXPECT_EQ(StyleOf(L"Buildings", m_low), L"<null>");
    SetRules({});
    Apply();
    EXPECT_EQ(StyleOf(L"Transportation", m_road), L"Imported:Lane");

    // A new import value replaces the own one the rules keep.
    SetRules({R(L"Transportation", L"", L"S:Road", 0)});
    Apply();
    SetStyle(L"Transportation", m_road, L"Imported:Other");
    SetRules({});
    // Imported:Other is not among the values the rules wrote, so it counts as the road's own. With
    // no rule left it is also the result, and nothing needs writing.
    EXPECT_TRUE(Apply().changed.empty());
    EXPECT_EQ(StyleOf(L"Transportation", m_road), L"Imported:Other");
}

TEST_F(StyleTakeBack, AFilterOnRuleStyleSeesWhatTheLowerRanksLeft)
{
    // The rank 5 rule is listed first on purpose: only sorting by rank makes S:Tall arrive before
    // the filter on RuleStyle is tested.
    SetRules({R(L"Buildings", L"RuleStyle NULL", L"S:Default", 5), R(L"Buildings", L"Name = 'tall'", L"S:Tall", 0)});
    Apply();
    EXPECT_EQ(StyleOf(L"Buildings", m_tall), L"S:Tall");
    EXPECT_EQ(StyleOf(L"Buildings", m_low), L"S:Default");
    // The low building holds S:Default, yet its own value is still null. The filter matches it
    // again and gives the value already stored.
    EXPECT_TRUE(Apply().changed.empty()) << "the rules' own values are not read as the features' own";

    SetRules({R(L"Buildings", L"RuleStyle NULL", L"S:Default", 5), R(L"Buildings", L"Name = 'low'", L"S:Tall", 0)});
    // Both buildings swap styles. The tall one starts from null again, not from its stored S:Tall,
    // and so the default rule can match it.
    EXPECT_EQ(Apply().changed.size(), 2u);
    EXPECT_EQ(StyleOf(L"Buildings", m_tall), L"S:Default");
    EXPECT_EQ(StyleOf(L"Buildings", m_low), L"S:Tall");
}

TEST_F(StyleTakeBack, AStyleOfAnEarlierApplicationIsStillTheRulesAfterAnUndo)
{
    SetRules({R(L"Buildings", L"", L"S:First", 0)});
    Apply();
    SetRules({R(L"Buildings", L"", L"S:Second", 0)});
    Apply();
    // Undone (as Edit > Undo puts the rows back): the first rules' values.
    SetStyle(L"Buildings", m_low, L"S:First");
    // The ledger now lists S:First and S:Second for each building. The low one holds the first and
    // the tall one the second, and both are recognised and taken back to null.
    SetRules({});
    Apply();
    EXPECT_EQ(StyleOf(L"Buildings", m_low), L"<null>");
    EXPECT_EQ(StyleOf(L"Buildings", m_tall), L"<null>");
}

TEST_F(StyleTakeBack, EachFeatureIsAnnouncedOnceBeforeItIsWritten)
{
    SetRules({R(L"*", L"", L"S:All", 0)});
    std::vector<std::pair<short, int64_t>> announced;
    std::vector<std::wstring> before;
    const auto result = zyl::StyleRuleProcessor::Apply(m_db, -1, [&](short classId, int64_t id) {
        announced.emplace_back(classId, id);
        // Reads the stored value during the call; it must still be the old one.
        before.push_back(StyleOf(m_db->GetDBClassName(classId), id));
    });
    ASSERT_TRUE(result.ok);
    // Compares the order as well as the members: the result lists the features just as they were
    // announced.
    EXPECT_EQ(announced, result.changed);
    EXPECT_EQ(announced.size(), 3u);
    EXPECT_EQ(before, std::vector<std::wstring>(3, L"<null>"));
}

TEST_F(StyleTakeBack, TheRecordOfAppliedStylesKeepsAnyTextAndABrokenOneStopsTheRules)
{
    // Holds a tab, a backslash and a line feed, which would break the ledger's line if they were
    // stored as they are. The second Apply below reads the text back from the file, so it has to
    // survive the round trip.
    SetStyle(L"Transportation", m_road, L"Own\twith\\odd\ntext");
    SetRules({R(L"Transportation", L"", L"S:Road", 0)});
    Apply();
    SetRules({});
    Apply();
    EXPECT_EQ(StyleOf(L"Transportation", m_road), L"Own\twith\\odd\ntext");

    SetRules({R(L"Buildings", L"", L"S:Any", 0)});
    // The id field is no number, so the ledger refuses its first line.
    WriteText(zyl::W2A_SLOW(zyl::StyleRuleLedger::File(*m_db)), "Buildings\tnot a number\t\\N\tS:Any\n");
    const auto refused = zyl::StyleRuleProcessor::Apply(m_db, -1);
    EXPECT_FALSE(refused.ok);
    // The reason carries the line number after the path.
    EXPECT_NE(refused.error.find(L":1:"), std::wstring::npos) << zyl::W2A_SLOW(refused.error);
    EXPECT_EQ(StyleOf(L"Buildings", m_low), L"<null>") << "nothing written";
}

} // namespace
