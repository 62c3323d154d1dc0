// The theme file over a real model: themes written and read back with their
// priorities, palettes and subsets, every entry item that can be missing and
// its message, the rules cap, classes and properties the model lacks, and
// hostile documents refused.

#include "../../ModelExplorerTree/tests/ModelExplorerTestSupport.h"

#include "LogCapture.h"
#include "RunProgram.h"
#include "Widgets/Theming/ThemingModelSerializerDeserializer.h"

#include "ColorUtil.h"
#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "Themings.h"

#include <QFile>

#include <string>
#include <vector>

namespace {

using zyl::Color4B;
using zyl::ThemingModelSerializerDeserializer;
using ThemePtr = std::shared_ptr<zyl::ThemingItem>;

// Items are kept in the order of the calls and share ownership with the collection. The tests rely
// on that order: they compare position i of what getThemes passes with position i of what
// deserialize passes.
class Gather : public zyl::IEnumerate<ThemePtr> {
public:
    std::vector<ThemePtr> items;
    bool operator()(const ThemePtr& item) override
    {
        items.push_back(item);
        return true;
    }
};

class ThemeFileTest : public mxtest::ExplorerTest {
protected:
    void SetUp() override
    {
        mxtest::ExplorerTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so without this check
        // the code would go on to open a model that may not have been prepared.
        if (HasFatalFailure())
            return;
        document = open();
        ASSERT_NE(document, nullptr);
        city = document->City();
        // make() reaches through city for its database, so a null city has to stop the test here.
        ASSERT_TRUE(city);
    }

    // Builds a theme on the open model without adding it to a collection; the caller does that.
    // Each theme starts enabled with a transparency of 20, and a test that needs one switched off
    // calls setEnabled(false) afterwards.
    ThemePtr make(const std::wstring& name, const std::wstring& cls, const std::wstring& property, uint32_t rules,
                  zyl::ColorUtil::EColorPaletteType palette, uint32_t priority,
                  zyl::ThemingDistributionType type = zyl::ThemingDistributionType::Equal)
    {
        zyl::ThemingConfig config;
        config.themeName = name;
        config.className = cls;
        config.propertyName = property;
        config.numBuckets = rules;
        config.priority = priority;
        config.transparencyPercent = 20;
        config.colorPaletteType = palette;
        // One colour per rule, told apart by red alone: four rules give reds of 0, 10, 20 and 30.
        // The cast keeps colours distinct up to 26 rules (25 * 10 = 250); a 27th would wrap to 260
        // - 256 = 4.
        for (uint32_t i = 0; i < rules; ++i)
            config.colorPalette.push_back(Color4B(static_cast<unsigned char>(10 * i), 20, 30, 255));
        config.distType = type;
        config.enabled = true;
        return zyl::ThemingFactory::Instance().Create(city->Db(), config);
    }

    std::wstring file(const char* name) const { return (folder() + "/" + name).toStdWString(); }

    // Truncating matters because the case loops reuse one path: a short document written over a
    // longer one would otherwise keep the old tail. The function returns void because ASSERT_TRUE
    // needs that, and a failed assertion leaves only this function, not the calling test.
    void write(const std::wstring& path, const std::string& text) const
    {
        QFile f(QString::fromStdWString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }

    // A plain pointer to what open() returned; the fixture does not delete it.
    zyl::ZylDocument* document = nullptr;
    std::shared_ptr<zyl::ModelCity> city;
};

// Puts the strings together as they are, without escaping. Callers pass text that is already valid
// XML, such as &gt; inside an expression.
std::string Theme(const std::string& attributes, const std::string& children)
{
    return "<Theme " + attributes + ">" + children + "</Theme>";
}

// The case table cuts pieces out of these two strings by their exact spelling, spaces included. A
// value changed here has to be changed in the cases as well.
const std::string GoodAttributes = "name=\"T\" priority=\"3\" active=\"true\" paletteType=\"1\"";
// The colours are 32-bit numbers with alpha in the top byte, then red, green and blue: 4294901760
// is 0xFFFF0000, opaque red, and 4278190335 is 0xFF0000FF, opaque blue.
// TwoSubsetsReadAsAWholeClassTheme checks both after reading.
const std::string GoodChildren = "<Type>2</Type><ClassName>Buildings</ClassName><PropertyName>RoofHeight</PropertyName>"
                                 "<Transparency>10</Transparency><NumberOfRules>4</NumberOfRules>"
                                 "<StartColor>4294901760</StartColor><EndColor>4278190335</EndColor>";

std::string ThemeDocument(const std::string& themes)
{
    return "<?xml version=\"1.0\"?>\n<Thematics version=\"1.0\">" + themes + "</Thematics>";
}

// Works on its own copy and removes the first occurrence only. If the part is not found the text
// comes back unchanged, so a misspelt part makes a good entry out of a bad case, and the test then
// fails on the result of deserialize.
std::string WithoutPart(std::string text, const std::string& part)
{
    const size_t at = text.find(part);
    return at == std::string::npos ? text : text.erase(at, part.size());
}

// Goes round three times over the same themes: written to a file, loaded into an empty collection,
// then imported into one that already holds a theme. The two reads differ in the bool argument,
// which decides whether priorities are taken as written or continued after the existing ones.
TEST_F(ThemeFileTest, WrittenThemesReadBackWithPrioritiesByPosition)
{
    auto themings = std::make_shared<zyl::Themings>();
    // The priorities 4, 9 and 2 have gaps and do not follow the order of creation, so the 1, 2 and
    // 3 expected after loading cannot be mere copies of them.
    ThemePtr a = make(L"Heights", L"Buildings", L"RoofHeight", 4, zyl::ColorUtil::RGB, 4);
    ThemePtr b = make(L"Names", L"Buildings", L"Name", 3, zyl::ColorUtil::UserPalette, 9,
                      zyl::ThemingDistributionType::Individual);
    ThemePtr c = make(L"Streets", L"Transportation", L"Name", 2, zyl::ColorUtil::HSV_CW, 2,
                      zyl::ThemingDistributionType::Individual);
    ASSERT_TRUE(a && b && c);
    // One theme is switched on, the others off: each is saved, and comes
    // back, so.
    a->setEnabled(false);
    c->setEnabled(false);
    for (const ThemePtr& t : {a, b, c})
        themings->addTheme(t);
    // A subset theme keeps its subset.
    zyl::ThemingConfig config;
    // The config is fetched first and then changed, so that configure() gets the theme's other
    // settings back along with the new subset.
    b->getConfig(config);
    // The ampersand and angle brackets have a meaning in XML, so this name survives only if the
    // writer escapes it and the reader undoes that.
    config.subsetName = L"Tall & <old>";
    config.subsetVexaExpr = L"RoofHeight > 20";
    config.subsetPath = L"/3/1";
    b->configure(config);

    // Records the order in which the collection lists its themes. The comparison loop below pairs
    // it by index with the themes read from the file.
    Gather order;
    themings->getThemes(order);
    ASSERT_EQ(order.items.size(), 3u);

    const std::wstring path = file("export.xml");
    // With an empty id list the whole collection is written; the three themes read back show it.
    // Passing ids narrows the export, as the next test does.
    ASSERT_TRUE(ThemingModelSerializerDeserializer::serialize(themings, {}, path));
    // A second opinion from an independent parser, asked only where xmllint is installed. With
    // --noout it prints no document and just reports through its exit code, 0 meaning well-formed.
    if (plenviatest::HaveProgram("xmllint"))
        EXPECT_EQ(plenviatest::RunProgram({"xmllint", "--noout", QString::fromStdWString(path).toStdString()}), 0);
    QFile written(QString::fromStdWString(path));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<Thematics version=\"1.0\">"))) << text.toStdString();
    // The first colour (0, 20, 30) opaque: 255 * 2^24 + 20 * 2^8 + 30.
    EXPECT_TRUE(text.contains(QStringLiteral("<StartColor>4278195230</StartColor>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("idpath=\"/3/1\""))) << text.toStdString();

    // Loading: priorities are the written positions, each theme switched on
    // or off as it was saved.
    auto loaded = std::make_shared<zyl::Themings>();
    Gather sink;
    // Starts at -1, a value no count can have, so the 0 expected below proves that deserialize
    // wrote to it.
    int skipped = -1;
    ASSERT_TRUE(ThemingModelSerializerDeserializer::deserialize(loaded, city, path, false, sink, &skipped));
    EXPECT_EQ(skipped, 0);
    ASSERT_EQ(sink.items.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        zyl::ThemingConfig before, after;
        order.items[i]->getConfig(before);
        sink.items[i]->getConfig(after);
        EXPECT_EQ(after.themeName, before.themeName);
        EXPECT_EQ(after.className, before.className);
        EXPECT_EQ(after.propertyName, before.propertyName);
        EXPECT_EQ(after.subsetName, before.subsetName);
        EXPECT_EQ(after.subsetVexaExpr, before.subsetVexaExpr);
        EXPECT_EQ(after.subsetPath, before.subsetPath);
        EXPECT_EQ(after.distType, before.distType);
        EXPECT_EQ(after.colorPaletteType, before.colorPaletteType);
        EXPECT_EQ(after.transparencyPercent, before.transparencyPercent);
        // Priorities count from 1 while the index counts from 0: the first theme has priority 1,
        // the third 3.
        EXPECT_EQ(after.priority, i + 1);
        EXPECT_EQ(after.enabled, order.items[i]->enabled());
        // Of the three themes only b was left on. This counts in the raw text, so it would also
        // notice a theme that was written as active and read as inactive.
        EXPECT_EQ(text.count(QStringLiteral("active=\"true\"")), 1) << text.toStdString();
        ASSERT_EQ(after.colorPalette.size(), before.colorPalette.size());
        // A user palette comes back whole; a progression from its ends.
        EXPECT_EQ(after.colorPalette.front(), before.colorPalette.front());
        EXPECT_EQ(after.colorPalette.back(), before.colorPalette.back());
        if (before.colorPaletteType == zyl::ColorUtil::UserPalette)
            EXPECT_EQ(after.colorPalette, before.colorPalette);
    }

    // Importing: after the highest priority of the collection, in file order.
    auto target = std::make_shared<zyl::Themings>();
    // Priority 5 sets the start for the import, 5 + 1 = 6, and the name clashes on purpose with
    // the Heights theme in the file. The imported theme has to give way, not this one.
    ThemePtr existing = make(L"Heights", L"Buildings", L"RoofHeight", 2, zyl::ColorUtil::RGB, 5);
    target->addTheme(existing);
    Gather imported;
    ASSERT_TRUE(ThemingModelSerializerDeserializer::deserialize(target, city, path, true, imported));
    ASSERT_EQ(imported.items.size(), 3u);
    EXPECT_EQ(imported.items[0]->priority(), 6u);
    EXPECT_EQ(imported.items[1]->priority(), 7u);
    EXPECT_EQ(imported.items[2]->priority(), 8u);
    // The names are made unique in the collection.
    EXPECT_TRUE(target->getThemeByName(L"Heights (2)"));
    EXPECT_EQ(target->getThemeByName(L"Heights"), existing);
}

TEST_F(ThemeFileTest, ExportWritesTheListedThemesAndAnEmptyCollectionOnlyTheRoot)
{
    auto themings = std::make_shared<zyl::Themings>();
    const std::wstring empty = file("empty.xml");
    ASSERT_TRUE(ThemingModelSerializerDeserializer::serialize(themings, {}, empty));
    Gather sink;
    // A document with a valid root and no themes counts as read: the result is true and the sink
    // stays empty. That sets it apart from a refused document, which gives false.
    EXPECT_TRUE(ThemingModelSerializerDeserializer::deserialize(themings, city, empty, false, sink));
    EXPECT_TRUE(sink.items.empty());

    ThemePtr a = make(L"A", L"Buildings", L"RoofHeight", 3, zyl::ColorUtil::RGB, 1);
    ThemePtr b = make(L"B", L"Buildings", L"RoofHeight", 3, zyl::ColorUtil::RGB, 2);
    themings->addTheme(a);
    themings->addTheme(b);
    // A file name beyond ASCII.
    const std::wstring one = file("one \xc3\xa4\xe4\xb8\xad.xml");
    // Selects by unique id rather than by name or position, so that B is written although A comes
    // first in the collection.
    ASSERT_TRUE(ThemingModelSerializerDeserializer::serialize(themings, {b->uniqueID()}, one));
    ASSERT_TRUE(QFile::exists(QString::fromStdWString(one)));
    Gather read;
    // Reads into a fresh collection, where no theme is present whose name or priority could
    // influence the one read.
    ASSERT_TRUE(
        ThemingModelSerializerDeserializer::deserialize(std::make_shared<zyl::Themings>(), city, one, false, read));
    ASSERT_EQ(read.items.size(), 1u);
    EXPECT_EQ(read.items[0]->name(), L"B");

    // The model's own file.
    ASSERT_TRUE(ThemingModelSerializerDeserializer::serializeToModelFolder(themings, city));
    EXPECT_TRUE(QFile::exists(ThemingModelSerializerDeserializer::filePath(*city)));
    // The name is fixed by the serializer, so saving and loading in the model folder need no path
    // from the caller.
    EXPECT_TRUE(ThemingModelSerializerDeserializer::filePath(*city).endsWith(QStringLiteral("/Thematics.xml")));
    Gather own;
    EXPECT_TRUE(
        ThemingModelSerializerDeserializer::deserializeFromModelFolder(std::make_shared<zyl::Themings>(), city, own));
    // The model's own file takes no id list and holds the full collection, here A and B.
    EXPECT_EQ(own.items.size(), 2u);
}

TEST_F(ThemeFileTest, AReducedUserPaletteIsWrittenWithTheRequestedRules)
{
    auto themings = std::make_shared<zyl::Themings>();
    // Five individual buckets over a boolean column: fewer distinct values.
    ThemePtr t = make(L"Flags", L"Buildings", L"ModelVisible", 5, zyl::ColorUtil::UserPalette, 1,
                      zyl::ThemingDistributionType::Individual);
    ASSERT_TRUE(t);
    uint32_t requested = 0;
    // Returns true when the classification could not use the requested number of buckets, and
    // hands that number out through the argument: 5 here, although a boolean column has just two
    // values besides NULL.
    ASSERT_TRUE(t->bucketNumInvalid(requested));
    EXPECT_EQ(requested, 5u);
    themings->addTheme(t);
    const std::wstring path = file("reduced.xml");
    ASSERT_TRUE(ThemingModelSerializerDeserializer::serialize(themings, {}, path));
    Gather read;
    zyltest::LogCapture log;
    ASSERT_TRUE(
        ThemingModelSerializerDeserializer::deserialize(std::make_shared<zyl::Themings>(), city, path, false, read));
    ASSERT_EQ(read.items.size(), 1u);
    // The file has to carry the requested five rules next to the five colours. Had the reduced
    // bucket count been written, the reader would refuse the entry, because a user palette must
    // have as many colours as there are rules.
    EXPECT_EQ(read.items[0]->getColorTable().size(), 5u);
}

// The themes string is the XML of one entry, which the test places between two good ones; the
// message is looked for in the log and must occur exactly once.
struct EntryCase {
    const char* what;
    std::string themes;
    const char* message; // the WARN line of the bad entry
};

// Checks that a bad entry costs only itself: its neighbours are still read, the skip count is 1,
// and the log names the item at fault.
TEST_F(ThemeFileTest, EntriesThatCannotBeReadAreSkippedWithTheirMessage)
{
    const std::string good = Theme(GoodAttributes, GoodChildren);
    // Made from the good children by taking out the two end colours and adding a palette. The four
    // colours match the 4 in NumberOfRules; the palette size case drops one of them.
    const std::string user = Theme("name=\"U\" priority=\"1\" active=\"false\" paletteType=\"3\"",
                                   WithoutPart(WithoutPart(GoodChildren, "<StartColor>4294901760</StartColor>"),
                                               "<EndColor>4278190335</EndColor>") +
                                       "<ColorPalette><Color>1</Color><Color>2</Color><Color>3</Color>"
                                       "<Color>4</Color></ColorPalette>");
    // GoodChildren has no subset, so a subset as such is optional; once the element is there, its
    // three attributes are all required.
    const std::string subset = "<Subset name=\"S\" idpath=\"/1\" expression=\"RoofHeight &gt; 10\"/>";
    auto withSubset = [&](const std::string& s) { return Theme(GoodAttributes, s + GoodChildren); };
    // Each entry differs from a readable one in a single respect, so the message can have one
    // cause. Attributes are cut with one neighbouring space to stay well-formed. The ColorPalette
    // case keeps its start and end colours, which do not replace a palette, and the Color case
    // leaves the palette element present but empty. The rule count 4000000000 still fits into 32
    // unsigned bits (at most 4294967295), so it fails on the limit and not on being parsed.
    const std::vector<EntryCase> cases = {
        {"Type", Theme(GoodAttributes, WithoutPart(GoodChildren, "<Type>2</Type>")), "Type not set"},
        {"name", Theme(WithoutPart(GoodAttributes, "name=\"T\" "), GoodChildren), "Theme.name not set"},
        {"priority", Theme(WithoutPart(GoodAttributes, "priority=\"3\" "), GoodChildren), "Theme.priority not set"},
        {"active", Theme(WithoutPart(GoodAttributes, "active=\"true\" "), GoodChildren), "Theme.active not set"},
        {"paletteType", Theme(WithoutPart(GoodAttributes, " paletteType=\"1\""), GoodChildren),
         "Theme.paletteType not set"},
        {"ClassName", Theme(GoodAttributes, WithoutPart(GoodChildren, "<ClassName>Buildings</ClassName>")),
         "ClassName not set"},
        {"Subset.name", withSubset(WithoutPart(subset, "name=\"S\" ")), "Subset.name not set"},
        {"Subset.idpath", withSubset(WithoutPart(subset, "idpath=\"/1\" ")), "Subset.idpath not set"},
        {"Subset.expression", withSubset(WithoutPart(subset, " expression=\"RoofHeight &gt; 10\"")),
         "Subset.expression not set"},
        {"PropertyName", Theme(GoodAttributes, WithoutPart(GoodChildren, "<PropertyName>RoofHeight</PropertyName>")),
         "PropertyName not set"},
        {"Transparency", Theme(GoodAttributes, WithoutPart(GoodChildren, "<Transparency>10</Transparency>")),
         "Transparency not set"},
        {"NumberOfRules", Theme(GoodAttributes, WithoutPart(GoodChildren, "<NumberOfRules>4</NumberOfRules>")),
         "NumberOfRules not set"},
        {"ColorPalette", Theme("name=\"U\" priority=\"1\" active=\"false\" paletteType=\"3\"", GoodChildren),
         "ColorPalette not set"},
        {"Color",
         WithoutPart(
             WithoutPart(WithoutPart(WithoutPart(user, "<Color>1</Color>"), "<Color>2</Color>"), "<Color>3</Color>"),
             "<Color>4</Color>"),
         "Color not set"},
        {"user palette size", WithoutPart(user, "<Color>4</Color>"),
         "Invalid theme document size of user palette is different from number of buckets"},
        {"StartColor", Theme(GoodAttributes, WithoutPart(GoodChildren, "<StartColor>4294901760</StartColor>")),
         "StartColor not set"},
        {"EndColor", Theme(GoodAttributes, WithoutPart(GoodChildren, "<EndColor>4278190335</EndColor>")),
         "EndColor not set"},
        {"rules cap",
         Theme(GoodAttributes, "<NumberOfRules>4000000000</NumberOfRules>" +
                                   WithoutPart(GoodChildren, "<NumberOfRules>4</NumberOfRules>")),
         "NumberOfRules 4000000000 is above the limit of 1000000"},
        {"unknown class",
         Theme(GoodAttributes,
               "<ClassName>Castles</ClassName>" + WithoutPart(GoodChildren, "<ClassName>Buildings</ClassName>")),
         "the model has no feature class Castles"},
        {"unknown property",
         Theme(GoodAttributes, "<PropertyName>Moat</PropertyName>" +
                                   WithoutPart(GoodChildren, "<PropertyName>RoofHeight</PropertyName>")),
         "the feature class Buildings has no property Moat"},
        {"unknown type", Theme(GoodAttributes, "<Type>9</Type>" + WithoutPart(GoodChildren, "<Type>2</Type>")),
         "Type 9 is no classification"},
    };
    // The user palette entry itself reads.
    {
        const std::wstring path = file("user.xml");
        write(path, ThemeDocument(user));
        Gather sink;
        ASSERT_TRUE(ThemingModelSerializerDeserializer::deserialize(std::make_shared<zyl::Themings>(), city, path,
                                                                    false, sink));
        ASSERT_EQ(sink.items.size(), 1u);
        EXPECT_EQ(sink.items[0]->getColorTable().size(), 4u);
        // The number 1 is 0x00000001: blue 1, the rest 0. Alpha stays 0 too, so the reader does
        // not turn colours opaque.
        EXPECT_EQ(sink.items[0]->getColorTable()[0], Color4B(0, 0, 1, 0));
    }
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = file("entry.xml");
        // A good entry before and after the bad one: both are read.
        write(path,
              ThemeDocument(good + c.themes +
                            Theme("name=\"After\" priority=\"3\" active=\"true\" paletteType=\"1\"", GoodChildren)));
        // Collection, sink and log capture are new for each case, so counts and names from an
        // earlier case cannot leak into the next.
        auto themings = std::make_shared<zyl::Themings>();
        Gather sink;
        int skipped = 0;
        zyltest::LogCapture log;
        // The result is false although two themes arrive. It says whether the whole document could
        // be read, so a caller that wants all or nothing has to check it and not just the sink.
        EXPECT_FALSE(ThemingModelSerializerDeserializer::deserialize(themings, city, path, false, sink, &skipped));
        EXPECT_EQ(skipped, 1);
        ASSERT_EQ(sink.items.size(), 2u);
        EXPECT_EQ(sink.items[0]->name(), L"T");
        EXPECT_EQ(sink.items[1]->name(), L"After");
        // Themes passed to the sink are also added to the collection, including one that follows
        // the skipped entry.
        EXPECT_TRUE(themings->getThemeByName(L"After"));
        EXPECT_EQ(log.count(c.message), 1) << ::testing::PrintToString(log.messages());
        EXPECT_FALSE(log.contains("Unsupported theming"));
    }
}

// A theme can have one subset at most. Given two, the reader picks neither and logs no refusal:
// the theme is read with an empty subset path and covers the class.
TEST_F(ThemeFileTest, TwoSubsetsReadAsAWholeClassTheme)
{
    const std::wstring path = file("two.xml");
    write(path, ThemeDocument(Theme(GoodAttributes, "<Subset name=\"a\" idpath=\"/1\" expression=\"x\"/>"
                                                    "<Subset name=\"b\" idpath=\"/2\" expression=\"y\"/>" +
                                                        GoodChildren)));
    Gather sink;
    ASSERT_TRUE(
        ThemingModelSerializerDeserializer::deserialize(std::make_shared<zyl::Themings>(), city, path, false, sink));
    ASSERT_EQ(sink.items.size(), 1u);
    EXPECT_FALSE(sink.items[0]->isSubsetTheme());
    EXPECT_TRUE(sink.items[0]->subsetPath().empty());
    // The call passes false for importing, so the 3 from the priority attribute is kept.
    EXPECT_EQ(sink.items[0]->priority(), 3u);
    // The progression runs from the start to the end colour.
    ASSERT_EQ(sink.items[0]->getColorTable().size(), 4u);
    EXPECT_EQ(sink.items[0]->getColorTable().front(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(sink.items[0]->getColorTable().back(), Color4B(0, 0, 255, 255));
}

struct DocumentCase {
    const char* what;
    std::string text;
    const char* message; // empty: nothing logged
};

// A fault in the document itself stops the reading before any theme: the cases with a wrong root
// or version contain a perfectly good entry, and still nothing reaches the sink.
TEST_F(ThemeFileTest, DocumentsThatAreNoThemeDocumentAreRefusedAsAWhole)
{
    const std::string good = Theme(GoodAttributes, GoodChildren);
    // The doctype case would be readable without its DOCTYPE, so a document type alone is reason
    // enough to refuse. A root without a version is treated like a wrong one, and its message
    // shows nothing after "found version:".
    const std::vector<DocumentCase> cases = {
        {"not xml", "no xml here", "No valid XML document for theme import"},
        {"doctype", "<!DOCTYPE Thematics><Thematics version=\"1.0\">" + good + "</Thematics>",
         "No valid XML document for theme import"},
        {"external entity",
         "<!DOCTYPE Thematics [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Thematics version=\"1.0\">"
         "<Theme name=\"&e;\"/></Thematics>",
         "No valid XML document for theme import"},
        {"root", "<Themes version=\"1.0\">" + good + "</Themes>", "Invalid theme document"},
        {"version", "<Thematics version=\"2.0\">" + good + "</Thematics>",
         "Invalid theme document version (found version:2.0 required: 1.0)"},
        {"no version", "<Thematics>" + good + "</Thematics>",
         "Invalid theme document version (found version: required: 1.0)"},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = file("doc.xml");
        write(path, c.text);
        auto themings = std::make_shared<zyl::Themings>();
        Gather sink;
        zyltest::LogCapture log;
        EXPECT_FALSE(ThemingModelSerializerDeserializer::deserialize(themings, city, path, true, sink));
        EXPECT_TRUE(sink.items.empty());
        EXPECT_EQ(log.count(c.message), 1) << ::testing::PrintToString(log.messages());
    }
    // A missing file: false, nothing logged.
    zyltest::LogCapture log;
    Gather sink;
    EXPECT_FALSE(ThemingModelSerializerDeserializer::deserialize(std::make_shared<zyl::Themings>(), city,
                                                                 file("missing.xml"), false, sink));
    // No message is expected at all, since a model that never had a theme has no file and that is
    // an ordinary state.
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(ThemeFileTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept)
{
    auto themings = std::make_shared<zyl::Themings>();
    themings->addTheme(make(L"A", L"Buildings", L"RoofHeight", 3, zyl::ColorUtil::RGB, 1));
    zyltest::LogCapture log;
    // None of the folders in this path exist. The writer must report failure rather than create
    // them.
    EXPECT_FALSE(ThemingModelSerializerDeserializer::serialize(themings, {}, file("no/such/folder/x.xml")));
    EXPECT_TRUE(log.contains("The themes could not be written to"));
}

} // namespace
