/*
 * Checks how a locale string becomes a locale, a numeric id, a core language and loaded
 * translations, and how length units and folder settings are stored and read back. The tests with
 * settings write them before makeApp, because start-up reads them; InitI18N then repeats the
 * choice of locale on a running application. Installed translators and the default QLocale belong
 * to the whole process, so some checks look there and not at the application object. The first two
 * tests need no application: they try the translator and the id table alone.
 */
#include "FrameworkTestApp.h"

#include "FrameworkConstants.h"
#include "Utils/BabelFish.h"
#include "Utils/LocaleIds.h"

#include "LocaleSettings.h"
#include "LogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

using fwtest::AppTest;

namespace {

// Asks the translators installed in the process, so the answer shows which of them is active. When
// none has the text, Qt returns the source text itself.
QString Translate(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

std::wstring AppLang()
{
    return zyl::LocaleSettings::AppLang();
}

} // namespace

TEST(BabelFish, PrefixesEverySourceText)
{
    // Even with an empty prefix isEmpty must be false: Qt announces no language change for a
    // translator that calls itself empty.
    zyl::BabelFish plain{QString()};
    zyl::BabelFish marked{QStringLiteral("##")};
    EXPECT_FALSE(plain.isEmpty());
    EXPECT_EQ(plain.translate("Any", "Open"), QStringLiteral("Open"));
    EXPECT_EQ(marked.translate("Any", "Open"), QStringLiteral("##Open"));
    EXPECT_EQ(marked.translate("Any", "Größe"), QStringLiteral("##Größe"));
}

TEST(LocaleIds, TableLookup)
{
    // "en-gb" must give 2057, the id the application reports for "en-GB" further down, so letter
    // case does not matter.
    struct Case {
        const char* text;
        bool known;
        int id;
    } cases[] = {{"en-US", true, 1033}, {"en-gb", true, 2057}, {"de-DE", true, 1031}, {"ja-JP", true, 1041},
                 {"zh-CN", true, 2052}, {"pt-BR", true, 1046}, {"xx-YY", false, 77},  {"", false, 77}};
    for (const Case& c : cases) {
        // Starts from a number that is no expected id, so that a failed lookup can be seen to
        // leave the output alone: "xx-YY" returns false and id is still 77.
        int id = 77;
        EXPECT_EQ(zyl::LocaleIds::Lookup(QString::fromLatin1(c.text), id), c.known) << c.text;
        EXPECT_EQ(id, c.id) << c.text;
    }
}

TEST_F(AppTest, TestTranslatorWithAndWithoutPrefix)
{
    // Nothing follows TEST_I18N here, so the prefix is empty and "Color" comes back bare, while
    // the locale string and id are those of en-US.
    setMachineValue(zyl::SettingsKeys::LangLong, "TEST_I18N");
    auto application = makeApp();
    EXPECT_EQ(Translate("FrameworkTest", "Color"), QStringLiteral("Color"));
    EXPECT_EQ(application->GetLocaleStr(), QStringLiteral("en-US"));
    EXPECT_EQ(application->GetLocaleID(), 1033);
    EXPECT_EQ(AppLang(), L"en");
    // In test mode the Qt locale is the system's, whatever the locale string says.
    EXPECT_EQ(application->GetLocale(), QLocale::system());

    // Moves the id away from 1033 first; otherwise the later check could not tell a kept id from
    // one set back to en-US.
    application->InitI18N("de-DE");
    EXPECT_EQ(application->GetLocaleID(), 1031);
    // What follows TEST_I18N is the prefix, brackets included. The context plays no part: "Other"
    // is prefixed just like "FrameworkTest".
    application->InitI18N("TEST_I18N[x]");
    EXPECT_EQ(Translate("FrameworkTest", "Color"), QStringLiteral("[x]Color"));
    EXPECT_EQ(Translate("Other", "Open"), QStringLiteral("[x]Open"));
    // The id keeps its value in test mode.
    EXPECT_EQ(application->GetLocaleID(), 1031);
    EXPECT_EQ(application->GetLocaleStr(), QStringLiteral("en-US"));
    // Choosing a real locale removes the test translator again.
    application->InitI18N("en-US");
    EXPECT_EQ(Translate("Other", "Open"), QStringLiteral("Open"));
}

// "en_GB" becomes "en-GB": its folder's translations load, the core speaks
// "en", and the id is the table's.
TEST_F(AppTest, UnderscoreLocaleMapsToHyphenAndLoadsItsFiles)
{
    // The folder carries the hyphen although the setting has the underscore, and it is filled
    // before makeApp because the files are loaded during start-up.
    const QString localeFolder = folder() + QStringLiteral("/en-GB");
    ASSERT_TRUE(QDir().mkpath(localeFolder));
    const QString made = fwtest::TestTranslationsFolder() + QStringLiteral("/en-GB/framework_en-GB.qm");
    ASSERT_TRUE(QFile::copy(made, localeFolder + QStringLiteral("/framework_en-GB.qm"))) << made.toStdString();
    // A damaged file is left out; the good one still loads.
    QFile broken(localeFolder + QStringLiteral("/broken.qm"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a translation");
    broken.close();

    setMachineValue(zyl::SettingsKeys::LangLong, "en_GB");
    // The capture has to exist before makeApp, since the expected messages are logged while the
    // application starts.
    zyltest::LogCapture log;
    auto application = makeApp();
    EXPECT_EQ(application->GetLocaleStr(), QStringLiteral("en-GB"));
    EXPECT_TRUE(log.contains("mapped application locale string to 'en-GB'"));
    EXPECT_TRUE(log.contains("Failed to load translation file: '" + localeFolder.toStdString() + "/broken.qm'"));
    EXPECT_EQ(AppLang(), L"en");
    EXPECT_EQ(application->GetLocaleID(), 2057);
    EXPECT_EQ(application->GetLocale().name(), QStringLiteral("en_GB"));
    // QLocale() is the default of the whole process, so this shows that the default changed too,
    // not just the application's own locale.
    EXPECT_EQ(QLocale().name(), QStringLiteral("en_GB"));
    // "Colour" can only come from the copied file; without it the lookup would give back "Color".
    EXPECT_EQ(Translate("FrameworkTest", "Color"), QStringLiteral("Colour"));
    EXPECT_EQ(application->GetWikiPageUrl(), QUrl("https://plenvia.example/en-gb/wiki"));
    // No translation: the key itself.
    EXPECT_EQ(application->GetProductPageUrl(), QUrl("ID_STR_PRODUCT_PAGE"));
}

TEST_F(AppTest, UserOverrideWinsUnlessEmpty)
{
    // Both settings are there at start-up. The user's de-DE decides the string, the id and the
    // core language; nothing of fr-FR remains.
    setMachineValue(zyl::SettingsKeys::LangLong, "fr-FR");
    setUserValue(zyl::SettingsKeys::UserLocaleOverride, "de-DE");
    zyltest::LogCapture log;
    auto application = makeApp();
    EXPECT_EQ(application->GetLocaleStr(), QStringLiteral("de-DE"));
    EXPECT_EQ(application->GetLocaleID(), 1031);
    EXPECT_EQ(AppLang(), L"de");
    EXPECT_TRUE(
        log.contains("No translation files (.qm) found in the locale dir '" + folder().toStdString() + "/de-DE'"));

    // An empty override counts as none, so InitI18N now follows its argument.
    application->UserSettings()->setValue(zyl::SettingsKeys::UserLocaleOverride, QString());
    application->InitI18N("fr-FR");
    EXPECT_EQ(application->GetLocaleStr(), QStringLiteral("fr-FR"));
    EXPECT_EQ(application->GetLocaleID(), 1036);
}

TEST_F(AppTest, UnknownLocaleFallsBackAndKeepsTheId)
{
    auto application = makeApp();
    // Gives an id other than 1033, so that the 1033 after "xx-YY" must come from the fallback to
    // en-US.
    application->InitI18N("de-AT");
    EXPECT_EQ(application->GetLocaleID(), 3079);
    zyltest::LogCapture log;
    application->InitI18N("xx-YY");
    EXPECT_EQ(application->GetLocaleStr(), QStringLiteral("en-US"));
    EXPECT_TRUE(log.contains("mapped application locale string to 'en-US'"));
    EXPECT_EQ(application->GetLocaleID(), 1033);
    // A locale Qt knows but the table does not keeps the previous id.
    application->InitI18N("de-DE");
    // The string moves on while the id stays at the 1031 of de-DE, so from here the two name
    // different locales.
    application->InitI18N("kl-GL");
    EXPECT_EQ(application->GetLocaleStr(), QStringLiteral("kl-GL"));
    EXPECT_EQ(application->GetLocaleID(), 1031);
}

TEST_F(AppTest, LengthUnitAndSpeedUnit)
{
    auto application = makeApp();
    int changes = 0;
    // Counts the signals to show that setting the unit already in force stays silent: Meters again
    // leaves 0, Feet makes 1, Feet again leaves 1.
    QObject::connect(application.get(), &zyl::ZylApplication::LengthUnitChanged, [&changes] { ++changes; });
    EXPECT_EQ(application->GetLengthUnit(), zyl::Meters);
    EXPECT_EQ(application->GetSpeedUnit(), zyl::KilometersPerHour);
    application->SetLengthUnit(zyl::Meters);
    EXPECT_EQ(changes, 0);
    application->SetLengthUnit(zyl::Feet);
    EXPECT_EQ(changes, 1);
    application->SetLengthUnit(zyl::Feet);
    EXPECT_EQ(changes, 1);
    // The speed unit is never set by itself; it follows from the length unit.
    EXPECT_EQ(application->GetSpeedUnit(), zyl::MilesPerHour);
    // Stored as given, read back as metres.
    application->SetLengthUnit(zyl::MilesPerHour);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(application->UserSettings()->value(zyl::SettingsKeys::DefaultLengthUnit).toInt(), 11);
    EXPECT_EQ(application->GetLengthUnit(), zyl::Meters);

    // These values go straight into the settings, past the setter, so the getter has to check
    // them. 0 and 9 are still accepted, -1 and 10 read as Meters. "feet" is not a number: a bare
    // toInt would make it 0, which is Millimeters, so the failed conversion must be noticed.
    struct Case {
        QVariant stored;
        zyl::Unit length;
        zyl::Unit speed;
    } cases[] = {
        {QVariant(0), zyl::Millimeters, zyl::KilometersPerHour}, {QVariant(3), zyl::Kilometers, zyl::KilometersPerHour},
        {QVariant(4), zyl::Inches, zyl::MilesPerHour},           {QVariant(9), zyl::USSurveyFeet, zyl::MilesPerHour},
        {QVariant(-1), zyl::Meters, zyl::KilometersPerHour},     {QVariant(10), zyl::Meters, zyl::KilometersPerHour},
        {QVariant("feet"), zyl::Meters, zyl::KilometersPerHour},
    };
    for (const Case& c : cases) {
        application->UserSettings()->setValue(zyl::SettingsKeys::DefaultLengthUnit, c.stored);
        EXPECT_EQ(application->GetLengthUnit(), c.length) << c.stored.toString().toStdString();
        EXPECT_EQ(application->GetSpeedUnit(), c.speed) << c.stored.toString().toStdString();
    }
}

TEST_F(AppTest, FolderSetters)
{
    auto application = makeApp(true, true);
    const QString saveAs = folder() + QStringLiteral("/exports/new");
    application->SetUserSaveAsPath(saveAs);
    EXPECT_EQ(application->GetUserSaveAsPath(), saveAs);
    EXPECT_TRUE(QFileInfo(saveAs).isDir());

    // A folder that cannot be made is not stored.
    QFile file(folder() + QStringLiteral("/plain"));
    // A plain file stands where a parent folder would be needed, so making "plain/sources" fails
    // without any need for special permissions.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    application->SetUserDataSourcePath(folder() + QStringLiteral("/plain/sources"));
    EXPECT_EQ(application->GetUserDataSourcePath(), fwtest::HomeFolder() + QStringLiteral("/Documents"));
    EXPECT_FALSE(application->CreatePathAndSetValueUserSettings("UserSaveAsPath", folder() + "/plain/x"));
    EXPECT_EQ(application->GetUserSaveAsPath(), saveAs);

    // A relative user data folder is made absolute.
    const QString saved = QDir::currentPath();
    // The working directory is shared by the whole process. It is moved just for this call, so
    // that "models" resolves against folder(), and put back at once so that later code does not
    // inherit it.
    ASSERT_TRUE(QDir::setCurrent(folder()));
    application->SetUserDataPath(QStringLiteral("models"));
    QDir::setCurrent(saved);
    // This getter ends the path with a slash, unlike the ones for the save-as and data source
    // folders.
    EXPECT_EQ(application->GetUserDataPath(), folder() + QStringLiteral("/models/"));
    EXPECT_EQ(application->property("userDataPath").toString(), folder() + QStringLiteral("/models/"));

    // A missing resource folder leaves the one in use.
    const QString before = application->GetResourceDataPath();
    application->SetResourceDataPath(folder() + QStringLiteral("/none"));
    EXPECT_EQ(application->GetResourceDataPath(), before);
}

// Stored folders are taken at start-up while they exist; a folder that is
// gone gives way to the default in the documents folder.
TEST_F(AppTest, StoredFoldersWhileTheyExist)
{
    const QString models = folder() + QStringLiteral("/my models");
    const QString sources = folder() + QStringLiteral("/my sources");
    ASSERT_TRUE(QDir().mkpath(models));
    ASSERT_TRUE(QDir().mkpath(sources));
    setUserValue(zyl::SettingsKeys::UserResourcePath, models);
    setUserValue(zyl::SettingsKeys::UserDataSourcePath, sources);
    {
        // The block ends the first application before the folders are removed, so the second one
        // starts afresh from the same stored settings.
        auto application = makeApp(true, true);
        EXPECT_EQ(application->GetUserDataPath(), models + "/");
        EXPECT_EQ(application->GetUserDataSourcePath(), sources);
    }
    ASSERT_TRUE(QDir(models).removeRecursively());
    ASSERT_TRUE(QDir(sources).removeRecursively());
    auto application = makeApp(true, true);
    const QString documents = fwtest::HomeFolder() + QStringLiteral("/Documents");
    EXPECT_EQ(application->GetUserDataPath(), documents + QStringLiteral("/Plenvia Models/"));
    EXPECT_EQ(application->GetUserDataSourcePath(), documents);
    // The default also replaces the lost folder in the settings, there without the final slash
    // that GetUserDataPath shows.
    EXPECT_EQ(application->UserSettings()->value(zyl::SettingsKeys::UserResourcePath).toString(),
              documents + QStringLiteral("/Plenvia Models"));
}
