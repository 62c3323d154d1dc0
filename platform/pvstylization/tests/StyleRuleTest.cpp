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

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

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
    WriteText(folder.file("b.pvrules"), "Roads | 2 | R:Two |\n");
    WriteText(folder.file("a.pvrules"), "# first\nBuildings | 1 | B:One | RuleStyle NULL\n\nTrees | 3 | T:Three |\n");
    WriteText(folder.file("ignored.txt"), "not | a | rule\n");
    Rules rules;
    ASSERT_TRUE(StyleRuleIO::ReadStyleRules(zyl::A2W_SLOW(folder.path()), rules));
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0]->styleId(), L"B:One");
    EXPECT_EQ(rules[1]->styleId(), L"T:Three");
    EXPECT_EQ(rules[2]->styleId(), L"R:Two");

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
    ASSERT_EQ(::mkfifo(folder.file("fifo.pvrules").c_str(), 0600), 0);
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
        EXPECT_LT(end.seconds, 5.0);
    }
}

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
    const std::pair<int, int> cases[] = {{32767, 32767}, {40000, 32767}, {-40000, -32768}, {-5, -5}};
    for (const auto& c : cases) {
        rule.setRank(c.first);
        EXPECT_EQ(rule.getRank(), c.second) << c.first;
    }
}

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
        m_db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }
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
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1]->getRank(), 0);

    // Only the buildings' class: the road keeps no style.
    const zyl::BBox<2, double> box = zyl::StyleRuleProcessor::ApplyRules(m_db, m_db->GetClassID(L"Buildings"));
    ASSERT_FALSE(box.isEmpty());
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
    WriteText(zyl::W2A_SLOW(StyleRuleIO::ModelRuleFile(*m_db)), "Buildings | many | S:Any |\n");
    EXPECT_TRUE(zyl::StyleRuleProcessor::ApplyRules(m_db, -1).isEmpty());
    EXPECT_FALSE(StyleRule(L"Buildings", L"", L"S:Other", 1).write(m_db));
}

} // namespace
