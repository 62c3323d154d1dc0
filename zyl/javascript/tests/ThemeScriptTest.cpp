// Themes of scripts over the demonstration city: the settings record and
// its validation, a theme made with "Theme" that colours the buildings as
// the core theme of the same settings does, the bucket index checks of the
// colour table, and a collection of themes.

#include "JsTestSupport.h"

#include "JsDatabase.h"
#include "ThemeType.h"
#include "Themes.h"

#include "ObjectInfo.h"
#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "Themings.h"

#include <QStringList>

#include <set>

namespace jstest {
namespace {

using ThemeScript = DemoCityTest;

// A theme of the buildings by roof height in five buckets.
const char* const MakeConfig =
    "var cfg = new vlmr.ThemeConfig(); cfg.ThemeName = 'Heights'; cfg.ClassName = 'Buildings';"
    " cfg.PropertyName = 'RoofHeight'; cfg.NumBuckets = 5; cfg.Enabled = true;"
    " cfg.ColorPalette = [new vlmr.Color(255, 0, 0), new vlmr.Color(255, 128, 0), new vlmr.Color(255, 255, 0),"
    "   new vlmr.Color(0, 255, 0), new vlmr.Color(0, 0, 255)];"
    " cfg.DistType = vlmr.Enums.Equal;";

// Array.join() turns the eight values into one text, so one comparison checks them in the order
// they are listed. A new configuration does not validate: its name is still empty and its palette
// has no colours.
TEST_F(ThemeScript, NewConfigHasTheCoreDefaults)
{
    EXPECT_EQ(eval(QStringLiteral("var c = new vlmr.ThemeConfig(); [c.Enabled, c.ColorPaletteType, c.DistType,"
                                  " c.Priority, c.TransparencyPercent, c.ColorPalette.length, c.ThemeName === '',"
                                  " c.Validate()].join()")),
              QStringLiteral("false,1,0,0,0,0,true,false"));
}

// One step of the validation table. The change is script text placed after MakeConfig, and an
// empty text tests the configuration just as MakeConfig leaves it.
struct ValidationCase {
    const char* change; // applied to a valid configuration "cfg"
    bool valid;
};

// Two tables run in turn. The first changes a valid configuration and asks Validate() for its
// verdict; the second writes enum properties and checks both the error thrown and the value that
// is stored afterwards.
TEST_F(ThemeScript, ConfigValidationAndEnumChecks)
{
    const ValidationCase cases[] = {
        {"", true},
        {"cfg.ThemeName = ''", false},
        {"cfg.ClassName = ''", false},
        {"cfg.PropertyName = ''", false},
        {"cfg.NumBuckets = 0; cfg.ColorPalette = []", false},
        // Four colours for five buckets.
        {"var p = cfg.ColorPalette; p.pop(); cfg.ColorPalette = p", false},
        {"cfg.NumBuckets = 4", false},
        // Null entries are skipped: three colours and a null for three buckets.
        {"cfg.NumBuckets = 3; cfg.ColorPalette = [new vlmr.Color(1, 2, 3), null, new vlmr.Color(4, 5, 6),"
         " new vlmr.Color(7, 8, 9)]",
         true},
        // Neither the subset nor the flags take part.
        {"cfg.Enabled = false; cfg.SubsetName = 'x'; cfg.TransparencyPercent = 250", true},
    };
    // MakeConfig runs again for each case and puts a new object in "cfg", so a change made by one
    // case cannot reach the next.
    for (const ValidationCase& c : cases) {
        recorder.clear();
        // The script's result is its last expression, cfg.Validate(). With the change
        // "cfg.NumBuckets = 4" the palette still holds five colours, the counts differ and the
        // answer is false.
        EXPECT_EQ(eval(QStringLiteral("%1 %2; cfg.Validate()")
                           .arg(QString::fromUtf8(MakeConfig), QString::fromUtf8(c.change))),
                  c.valid ? QStringLiteral("true") : QStringLiteral("false"))
            << c.change;
        // An invalid configuration is answered with false and not with a script error. The
        // recorder is cleared at the head of the loop, so an entry found here belongs to this
        // case.
        EXPECT_TRUE(recorder.errors.isEmpty()) << c.change << ": " << errors().toStdString();
    }

    // The stored value is what the property must read after the write. For a refused write that is
    // the value from before it: 2 for DistType, which MakeConfig sets to Equal, and 1 for
    // ColorPaletteType, which MakeConfig leaves at its default.
    struct EnumCase {
        const char* write;
        const char* read;
        const char* stored;
        const char* error; // "" when accepted
    };
    // Numbers outside the enum and a text such as 'RGB' are refused as wrong argument types, and
    // the message names the setter behind the property. Enum members are accepted: Jenks is then
    // read as 5 and UserPalette as 3.
    const EnumCase enums[] = {
        {"cfg.DistType = 7", "cfg.DistType", "2",
         "TypeError: wrong argument type in call to SetDistType; candidates are\n"
         "SetDistType(zyl.Enums.ThemeDistributionType)\n"},
        {"cfg.DistType = -1", "cfg.DistType", "2",
         "TypeError: wrong argument type in call to SetDistType; candidates are\n"
         "SetDistType(zyl.Enums.ThemeDistributionType)\n"},
        {"cfg.DistType = vlmr.Enums.Jenks", "cfg.DistType", "5", ""},
        {"cfg.ColorPaletteType = 4", "cfg.ColorPaletteType", "1",
         "TypeError: wrong argument type in call to SetColorPaletteType; candidates are\n"
         "SetColorPaletteType(zyl.Enums.ColorPaletteType)\n"},
        {"cfg.ColorPaletteType = 'RGB'", "cfg.ColorPaletteType", "1",
         "TypeError: wrong argument type in call to SetColorPaletteType; candidates are\n"
         "SetColorPaletteType(zyl.Enums.ColorPaletteType)\n"},
        {"cfg.ColorPaletteType = vlmr.Enums.UserPalette", "cfg.ColorPaletteType", "3", ""},
    };
    for (const EnumCase& c : enums) {
        // Each case starts from a new "cfg"; otherwise the 5 stored by the Jenks case would still
        // be there for a later DistType case.
        run(QString::fromUtf8(MakeConfig));
        const QString error = caught(QString::fromUtf8(c.write));
        // An empty error in the table stands for the text "no error", which caught() gives when
        // the script throws nothing.
        EXPECT_EQ(error, *c.error ? QString::fromUtf8(c.error) : QStringLiteral("no error")) << c.write;
        // Number() turns the enum value into a plain number, so that its text can be compared with
        // the table.
        EXPECT_EQ(eval(QStringLiteral("Number(%1)").arg(QString::fromUtf8(c.read))), QString::fromUtf8(c.stored))
            << c.write;
    }
}

// The same settings go two ways, through a script theme and through the core's factory, and the
// colour of each building is compared. The later part checks the bucket ranges: GetRangeAtIndex
// fills the Value of the two objects passed to it, and for index 5, one past the last bucket, both
// values join as empty text.
TEST_F(ThemeScript, ThemeColoursTheBuildingsAsTheCoreThemeDoes)
{
    // The variables stay in the engine between evaluations: "t" and "b" are used by the later
    // scripts of this test. Refresh() has to come before the colours are read, since it builds the
    // bucket table.
    run(QString::fromUtf8(MakeConfig) + QStringLiteral(" var t = new vlmr.Theme(db, cfg); var refreshed = t.Refresh();"
                                                       " var b = db.GetClassID('Buildings');"));
    ASSERT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    EXPECT_EQ(eval(QStringLiteral("[refreshed, t.Outdated, t.NumBuckets, t.DistType, t.ClassID == b, t.ClassName,"
                                  " t.Name, t.Enabled, t.IsSubsetTheme()].join()")),
              QStringLiteral("true,false,5,2,true,Buildings,Heights,true,false"));

    // The same settings through the core's factory.
    vlmr::js::Database* db =
        qscriptvalue_cast<vlmr::js::Database*>(engine->globalObject().property(QStringLiteral("db")));
    // The cast gives null when "db" is not a wrapped Database. The core theme needs the very
    // database the script theme uses, so the test cannot go on without it.
    ASSERT_NE(db, nullptr);
    zyl::ThemingConfig config;
    config.themeName = L"Heights";
    config.className = L"Buildings";
    config.propertyName = L"RoofHeight";
    config.numBuckets = 5;
    config.enabled = true;
    // The order must match the ColorPalette of MakeConfig, as the position of a colour decides its
    // bucket. Alpha is written out as 255 here, the value a script colour made from three numbers
    // has.
    config.colorPalette = {zyl::Color4B(255, 0, 0, 255), zyl::Color4B(255, 128, 0, 255), zyl::Color4B(255, 255, 0, 255),
                           zyl::Color4B(0, 255, 0, 255), zyl::Color4B(0, 0, 255, 255)};
    config.distType = zyl::ThemingDistributionType::Equal;
    const std::shared_ptr<zyl::ThemingItem> core = zyl::ThemingFactory::Instance().Create(db->database(), config);
    // Both checks are assertions because the pointer is used right after them, and colours read
    // from a theme that failed to refresh would make the comparison worthless.
    ASSERT_TRUE(core);
    ASSERT_TRUE(core->refresh());

    const QStringList ids =
        sql(QStringLiteral("SELECT FeatId FROM Buildings ORDER BY FeatId")).split(QLatin1Char('\n'));
    // Splitting an empty result still gives a list with one empty text, so a bare check for a
    // non-empty list would prove nothing. The bound makes sure that a real number of buildings is
    // compared.
    ASSERT_GT(ids.size(), 200);
    const short classID = static_cast<short>(db->database()->GetClassID(L"Buildings"));
    QStringList expected;
    std::set<QString> distinct;
    for (const QString& id : ids) {
        // The core looks a colour up by class and feature id together. A building in the first
        // bucket gives the text "255 0 0 255".
        const zyl::Color4B c = core->getColor(zyl::ObjectInfo(classID, id.toLongLong()));
        expected << QStringLiteral("%1 %2 %3 %4").arg(c.r).arg(c.g).arg(c.b).arg(c.a);
        // The set keeps one copy of each colour text. The five palette colours all differ, so a
        // size of 5 means that no bucket stayed empty; a sixth colour from elsewhere would fail
        // the check as well.
        distinct.insert(expected.back());
    }
    // Every bucket colours some building.
    EXPECT_EQ(distinct.size(), 5u);
    // The ids become a script array literal, and the script writes its colours in the same form
    // and order as the expected list. The two joined texts therefore match only if every building
    // has the same colour on both sides.
    const QString got = eval(QStringLiteral("var out = []; [%1].forEach(function (id) { var c = t.GetColor(b, id);"
                                            " out.push([c.R, c.G, c.B, c.A].join(' ')); }); out.join('|')")
                                 .arg(ids.join(QLatin1Char(','))));
    EXPECT_EQ(got, expected.join(QLatin1Char('|')));
    // Another class gets no colour.
    EXPECT_EQ(eval(QStringLiteral("t.GetColor(db.GetClassID('Transportation'), 1).ToString()")),
              QStringLiteral("<Empty Color>"));

    // The bucket ranges of an equal split cover the heights in order.
    EXPECT_EQ(eval(QStringLiteral("var lo = {}, hi = {}, ok = true, last = -1e9;"
                                  " for (var i = 0; i < t.NumBuckets; ++i) { t.GetRangeAtIndex(lo, hi, i);"
                                  "   ok = ok && lo.Value <= hi.Value && lo.Value >= last; last = hi.Value; }"
                                  " t.GetRangeAtIndex(lo, hi, t.NumBuckets); [ok, lo.Value, hi.Value].join()")),
              QStringLiteral("true,,"));
    // The theme's database is the shared one: it cannot be closed here.
    EXPECT_TRUE(caught(QStringLiteral("t.Db.Close()")).contains(QStringLiteral("belongs to an open model")));
    // The refused Close() was caught inside the script, so it leaves nothing in the recorder.
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// With five buckets the valid indexes are 0 to 4. Reading and writing outside them must throw an
// error that names the method, the index and the size of the table.
TEST_F(ThemeScript, ColourIndexOutsideTheBucketTableIsAScriptError)
{
    run(QString::fromUtf8(MakeConfig) + QStringLiteral(" var t = new vlmr.Theme(db, cfg); t.Refresh();"));
    // 5 is the first index past the end, equal to the number of buckets.
    EXPECT_EQ(caught(QStringLiteral("t.GetColorAtIndex(5)")),
              QStringLiteral("Error: GetColorAtIndex(): The bucket index 5 is outside the bucket table (5 buckets)."));
    // 4000000000 is larger than a signed 32-bit number can hold. The message must repeat it
    // unchanged, which shows that the index did not wrap to a negative or a small one on its way.
    EXPECT_EQ(caught(QStringLiteral("t.SetColorAtIndex(new vlmr.Color(1, 2, 3), 4000000000)")),
              QStringLiteral(
                  "Error: SetColorAtIndex(): The bucket index 4000000000 is outside the bucket table (5 buckets)."));
    // The table is unchanged; inside it the colour is set and read back.
    EXPECT_EQ(
        eval(QStringLiteral("t.ColorTable.map(function (c) { return c.ToString(); }).join(' ')")),
        QStringLiteral("{255, 0, 0, 255} {255, 128, 0, 255} {255, 255, 0, 255} {0, 255, 0, 255} {0, 0, 255, 255}"));
    // 4 is the last valid index. The colour is given without alpha and reads back with 255.
    EXPECT_EQ(caught(QStringLiteral("t.SetColorAtIndex(new vlmr.Color(1, 2, 3), 4)")), QStringLiteral("no error"));
    EXPECT_EQ(eval(QStringLiteral("t.GetColorAtIndex(4).ToString()")), QStringLiteral("{1, 2, 3, 255}"));
    // A null colour does nothing, also outside the table.
    EXPECT_EQ(caught(QStringLiteral("t.SetColorAtIndex(null, 99)")), QStringLiteral("no error"));

    // A theme not yet refreshed has no bucket table.
    run(QStringLiteral("var fresh = new vlmr.Theme(db, cfg);"));
    // The configuration asks for five buckets, but the table is only filled by Refresh(). Until
    // then even index 0 is outside it.
    EXPECT_EQ(caught(QStringLiteral("fresh.GetColorAtIndex(0)")),
              QStringLiteral("Error: GetColorAtIndex(): The bucket index 0 is outside the bucket table (0 buckets)."));
}

// Wrong arguments and a wrong configuration fail in different ways: the first with a TypeError
// that lists the accepted signature, the second with the exception text of the theme's creation.
TEST_F(ThemeScript, ThemeConstructorChecksItsArguments)
{
    run(QString::fromUtf8(MakeConfig));
    const QString typeError = QStringLiteral("TypeError: wrong argument type in call to ThemeType; candidates are\n"
                                             "ThemeType(Database, ThemeConfig)\n");
    // Too few arguments, a null configuration, swapped arguments and one argument too many all end
    // in the same message.
    EXPECT_EQ(caught(QStringLiteral("new vlmr.Theme(db)")), typeError);
    EXPECT_EQ(caught(QStringLiteral("new vlmr.Theme(db, null)")), typeError);
    EXPECT_EQ(caught(QStringLiteral("new vlmr.Theme(cfg, db)")), typeError);
    EXPECT_EQ(caught(QStringLiteral("new vlmr.Theme(db, cfg, 1)")), typeError);
    // The argument types are right here, so the call gets as far as the check of the settings. The
    // line leaves "cfg" invalid, so a case added after it needs a new configuration.
    EXPECT_EQ(caught(QStringLiteral("cfg.ClassName = ''; new vlmr.Theme(db, cfg)")),
              QStringLiteral("exception: Failed to create new theming using an invalid configuration"));
}

// Settings are read from a theme, changed and written back. Name, transparency and palette kind
// are taken over and the theme becomes outdated, but the distribution stays at 2 (Equal) although
// Jenks was written. A transparency of 40 percent gives an alpha factor of 0.6, checked as 60
// after rounding.
TEST_F(ThemeScript, ThemeSettingsRoundTripButKeepTheDistribution)
{
    run(QString::fromUtf8(MakeConfig) + QStringLiteral(" var t = new vlmr.Theme(db, cfg); t.Refresh();"));
    // "c" stays in the engine and is the object that the next script changes and assigns back to
    // the theme.
    EXPECT_EQ(eval(QStringLiteral("var c = t.ThemeConfig; [c.ThemeName, c.ClassName, c.PropertyName, c.NumBuckets,"
                                  " c.DistType, c.Enabled, c.ColorPalette.length, c.Validate()].join()")),
              QStringLiteral("Heights,Buildings,RoofHeight,5,2,true,5,true"));
    // Written back with another distribution, transparency and palette kind.
    EXPECT_EQ(eval(QStringLiteral("c.DistType = vlmr.Enums.Jenks; c.TransparencyPercent = 40; c.ThemeName = 'Tall';"
                                  " c.ColorPaletteType = vlmr.Enums.RGB; t.ThemeConfig = c;"
                                  " [t.DistType, t.Name, t.TransparencyPercent, Math.round(t.AlphaFactor * 100),"
                                  " t.ColorPaletteType, t.Outdated].join()")),
              QStringLiteral("2,Tall,40,60,0,true"));
    // Assigning null is ignored without an error, and the name from the previous write stays.
    EXPECT_EQ(eval(QStringLiteral("t.ThemeConfig = null; t.Name")), QStringLiteral("Tall"));
    EXPECT_EQ(caught(QStringLiteral("t.ColorPaletteType = 9")),
              QStringLiteral("TypeError: wrong argument type in call to SetColorPaletteType; candidates are\n"
                             "SetColorPaletteType(zyl.Enums.ColorPaletteType)\n"));
    // The refused 9 left the palette kind at 0, the value of RGB written before.
    EXPECT_EQ(eval(QStringLiteral("t.ColorPaletteType")), QStringLiteral("0"));
    // Colours read out are copies.
    EXPECT_EQ(eval(QStringLiteral("var tab = t.ColorTable; tab[0].R = 7; t.ColorTable[0].R")), QStringLiteral("255"));
    // A null entry is dropped when the table is set, so two entries give a table of length 1.
    EXPECT_EQ(eval(QStringLiteral("t.ColorTable = [new vlmr.Color(9, 9, 9), null]; t.ColorTable.length")),
              QStringLiteral("1"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// Themes are added to, found in and removed from a collection by script. The collection holds the
// themes themselves, so a change made to one it hands out shows in the script variable too.
TEST_F(ThemeScript, CollectionIsACopySharingItsThemes)
{
    zyl::Themings original;
    engine->globalObject().setProperty(QStringLiteral("themes"), engine->toScriptValue(new vlmr::js::Themes(original)));
    // Both themes come from one configuration and so share the name 'Heights', which the check of
    // unique names below depends on.
    run(QString::fromUtf8(MakeConfig) + QStringLiteral(" var t = new vlmr.Theme(db, cfg);"
                                                       " var u = new vlmr.Theme(db, cfg);"));
    EXPECT_EQ(eval(QStringLiteral("[themes.Themes.length, themes.IsEmpty()].join()")), QStringLiteral("0,true"));
    // The order matters: "t" comes first, gets priority 1 and keeps its name, while "u" gets
    // priority 2 and a longer name that still begins with 'Heights'.
    run(QStringLiteral("themes.AddTheme(t); themes.AddTheme(u);"));
    // No theme is a wrong argument.
    for (const char* call : {"themes.AddTheme(null)", "themes.RemoveTheme(null)"})
        EXPECT_TRUE(eval(QStringLiteral("(function () { try { %1; return ''; } catch (e) { return e.message; } })()")
                             .arg(QString::fromUtf8(call)))
                        .startsWith(QStringLiteral("TypeError: wrong argument type in call to")))
            << call;
    // Priorities given in order, names made unique.
    EXPECT_EQ(eval(QStringLiteral("var all = themes.Themes; [all[0].Priority, all[1].Priority, all[0].Name,"
                                  " all[1].Name != 'Heights' && all[1].Name.indexOf('Heights') == 0].join()")),
              QStringLiteral("1,2,Heights,true"));
    // No theme has the id -5. GetTheme then gives no theme, which join() writes as empty text
    // after the last comma.
    EXPECT_EQ(eval(QStringLiteral("[themes.IsEmpty(), themes.GetTheme(t.UniqueID).Name, themes.GetTheme(-5)].join()")),
              QStringLiteral("false,Heights,"));
    // A change through the collection's theme reaches the script's theme.
    run(QStringLiteral("themes.GetTheme(u.UniqueID).Enabled = false;"));
    // The flag was changed on the object found by id, not on "u" itself, so reading false here
    // shows that both stand for one theme.
    EXPECT_EQ(eval(QStringLiteral("u.Enabled")), QStringLiteral("false"));
    run(QStringLiteral("themes.RemoveTheme(t);"));
    EXPECT_EQ(eval(QStringLiteral("themes.Themes.length")), QStringLiteral("1"));
    // RemoveTheme takes a theme, as above, or its unique id, as here.
    run(QStringLiteral("themes.RemoveTheme(u.UniqueID);"));
    EXPECT_EQ(eval(QStringLiteral("[themes.Themes.length, themes.IsEmpty()].join()")), QStringLiteral("0,true"));
    // The collection the copy was made from never changed.
    std::vector<zyl::Themings::ThemePtr> left;
    // A visitor that getThemes() calls with a theme; it appends what it gets to the vector behind
    // "out". That pointer has no initial value and must be set before the visitor is used.
    struct Sink : zyl::IEnumerate<zyl::Themings::ThemePtr> {
        std::vector<zyl::Themings::ThemePtr>* out;
        bool operator()(const zyl::Themings::ThemePtr& t) override
        {
            out->push_back(t);
            return true;
        }
    } sink;
    sink.out = &left;
    original.getThemes(sink);
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

} // namespace
} // namespace jstest
