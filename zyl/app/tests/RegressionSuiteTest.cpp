// The regression suite of the program (ZYLUnitTestSuite) inside the
// program's application with its main window: the Testing menu and its
// exclusive groups, the slot table, the settings across a restart of the
// suite, the share folders, the model steps with their timing lines, run-all
// and its failure lines, the view animation, the LandXML checks on files the
// tests write, the style sheets, the languages, the model-to-SFF entry on a
// model written by pvybx and the one-step-at-a-time rule. Models are made in
// the user data folder of a scratch home; SQLite reads back what they hold.
#include "SuiteShards.h"
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QProcess>
#include <QScriptEngine>
#include <QSettings>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AtelioApp.h"
#include "AtelioMainWindow.h"
#include "Engine.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "LandXMLSamples.h"
#include "LogCapture.h"
#include "ProcessHome.h"
#include "ScratchFolder.h"
#include "ScriptApi.h"
#include "TestPaths.h"
#include "Utils/SmartCityUIWrapper.h"
#include "ViewPoint.h"
#include "YbxSceneWriter.h"
#include "ZYLUnitTestSuite.h"
#include "Model/ModelCity.h"
#include "ZylDocument.h"
#include "ZylView.h"

using zyl::AtelioApp;
using zyl::ZYLUnitTestSuite;

namespace {

// Points at the scratch folder that main keeps on its stack, so it is null until main sets it and
// must not be used once main has returned.
plenviatest::ScratchFolder* g_home = nullptr;

// The instance is constructed in main after InitGoogleTest and before RUN_ALL_TESTS. Use this from
// fixtures and test bodies, not from static initialisers, which run before there is an
// application.
AtelioApp* app()
{
    return AtelioApp::Instance();
}

// Dereferences the pointer without a check, so it relies on the setup in main having succeeded.
// The store belongs to the application and outlives each case, which is why SetUp removes the
// suite's keys from it.
QSettings& settings()
{
    return *app()->UserSettings();
}

// What the suite showed instead of message boxes and what its file
// dialogs were answered with.
struct Dialogs {
    // Texts of the message boxes only, in the order they were shown; file dialogs add nothing
    // here.
    QStringList messages;
    // Titles of message boxes and of file dialogs in one list, so it can be longer than messages.
    // An empty list shows that neither kind was opened.
    QStringList titles;
    // The path that the next file dialogs return. It stays in force until changed, and while it is
    // empty the suite sees a cancelled dialog.
    QString answer;
    // Both lambdas capture this, so the object has to stay where it was built and be alive
    // whenever the suite shows a box or asks for a file. The services are global to the
    // application, so use one Dialogs at a time.
    Dialogs()
    {
        zyl::AppServices::Set<ZYLUnitTestSuite::MessageSink>(
            [this](QMessageBox::Icon, QWidget*, const QString& title, const QString& text) {
                titles << title;
                messages << text;
            });
        zyl::AppServices::Set<ZYLUnitTestSuite::FileChooser>(
            [this](QWidget*, const QString& title, const QString&, const QString&) {
                titles << title;
                return answer;
            });
    }
    // The fixture's suite outlives a Dialogs made in a test body, because TearDown destroys the
    // suite later. Clearing both services here keeps that suite from calling lambdas whose
    // captured object is gone.
    ~Dialogs()
    {
        zyl::AppServices::Set<ZYLUnitTestSuite::MessageSink>(nullptr);
        zyl::AppServices::Set<ZYLUnitTestSuite::FileChooser>(nullptr);
    }
};

// Qt's debug output while alive.
struct DebugCapture {
    // qInstallMessageHandler takes a plain function pointer, so its lambda can capture nothing and
    // reaches the live capture through this static pointer. That allows one capture at a time.
    static QStringList* lines;
    QStringList captured;
    // The handler that was active before, put back by the destructor.
    QtMessageHandler previous;
    // The list is set before the handler is installed, so the first message already has a place to
    // go. The handler does not forward to the previous one: debug text is stored, and other
    // message types are dropped while the capture lives.
    DebugCapture()
    {
        lines = &captured;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtDebugMsg && lines)
                *lines << text;
        });
    }
    // The old handler goes back first and only then is the pointer cleared, so messages sent
    // afterwards no longer touch the list that is about to be destroyed.
    ~DebugCapture()
    {
        qInstallMessageHandler(previous);
        lines = nullptr;
    }
    // Counts by prefix, adding each comparison as 0 or 1. Asking once for a general prefix and
    // once for a full line, both giving 1, proves that the one general match is that very line.
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : captured)
            n += line.startsWith(prefix);
        return n;
    }
};
QStringList* DebugCapture::lines = nullptr;

// Gives the first column of the first row as text. An empty string stands for a database that
// cannot be opened, an SQL error, no row, a NULL or an empty text alike, so tests that count
// compare with "0" and thereby also prove that the query ran.
std::string SqlText(const QString& database, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string out;
    // Read-only mode makes a missing file an error; the default open would create an empty
    // database and hide that the suite wrote none.
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The statement is still null when preparing failed, and SQLite accepts null here, so no
        // separate branch is needed.
        sqlite3_finalize(statement);
    }
    // Runs even when the open failed, since SQLite normally hands out a handle in that case too
    // and it has to be released.
    sqlite3_close(db);
    return out;
}

// Must return void, because ASSERT_TRUE leaves the function with a plain return. If the file
// cannot be opened the failure is recorded, but the caller goes on. Missing parent folders are
// made first, and the QFile destructor flushes and closes, so the file is complete on return.
void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A small LandXML 1.2 file with one surface "Ground" of two triangles,
// inside the Berlin Cassini system's area (northing, easting, elevation).
QByteArray SurfaceFile()
{
    // The four points are the corners of a square of side 100. The faces 1 2 3 and 1 3 4 share the
    // diagonal from point 1 to point 3, so together they cover it without overlap.
    return QByteArray::fromStdString(
        lxsamples::Header() +
        "<Surfaces><Surface name=\"Ground\"><Definition surfType=\"TIN\"><Pnts>"
        "<P id=\"1\">10000 40000 30</P><P id=\"2\">10000 40100 31</P><P id=\"3\">10100 40100 32</P>"
        "<P id=\"4\">10100 40000 33</P></Pnts><Faces><F>1 2 3</F><F>1 3 4</F></Faces></Definition>"
        "</Surface></Surfaces>\n" +
        lxsamples::Footer());
}

// Closes every document; the documents and views that go later (no event
// loop runs the tests) go now, and so do the models they held.
void CloseAllDocuments()
{
    // Takes index 0 each time because closing shortens the list. The loop ends only because
    // CloseDocument lowers DocumentCount.
    while (app()->DocumentCount() > 0)
        app()->CloseDocument(app()->DocumentAt(0));
    // A null receiver means every object, while the event type leaves other posted events waiting
    // in the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// GoogleTest makes a new fixture for each case, but the application, its settings, the environment
// and the suite's static state are shared by the whole process. SetUp and TearDown therefore bring
// these shared parts back to a known state on both sides of a case.
class RegressionSuiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseAllDocuments();
        // Removing a group name removes every key below it, so the stored share, the data set and
        // the share folders of earlier cases go in one call.
        settings().remove(QStringLiteral("ZYLUnitTestSuite"));
        // Destroying a suite leaves this key written even when no language was chosen, so the
        // previous case has normally left one behind.
        settings().remove(QStringLiteral("UserLocaleOverride"));
        // The variable wins over the folders in the settings, so a leftover value would redirect
        // each share of the next case.
        qunsetenv("PLENVIA_TEST_SHARE");
        share = std::make_unique<plenviatest::ScratchFolder>("plenvia-suite-share");
        ZYLUnitTestSuite::SetRegressionScriptFolder(QString());
        // Each case makes its models in a folder of its own.
        models = std::make_unique<plenviatest::ScratchFolder>("plenvia-suite-models");
        // The trailing slash matters: the tests append file names straight to the user data path,
        // as in path + "Boston.sqlite".
        app()->SetUserDataPath(QString::fromStdString(models->path()) + QLatin1Char('/'));
        ASSERT_TRUE(app()->GetUserDataPath().endsWith(QLatin1Char('/')));
    }
    // The suite goes while the window that carries its menu still exists, and the documents are
    // closed while their folder is still on disk. The scratch folders are members, so they are
    // removed after this function, with the fixture itself.
    void TearDown() override
    {
        suite.reset();
        window.reset();
        CloseAllDocuments();
        qunsetenv("PLENVIA_TEST_SHARE");
        // The style sheet belongs to the application and would otherwise carry over into the next
        // case.
        qApp->setStyleSheet(QString());
        ZYLUnitTestSuite::SetRegressionScriptFolder(QString());
    }
    // A suite with its menu in a window of its own.
    ZYLUnitTestSuite& Make(int share = 0, int dataSet = 0)
    {
        // The new suite is constructed before the old one is deleted by the assignment. A test
        // that wants the new suite to read what the old one saved has to reset the pointer first,
        // as the settings test does. The two numbers are only start values; a valid stored setting
        // takes precedence over them.
        suite = std::make_unique<ZYLUnitTestSuite>(nullptr, share, dataSet);
        window = std::make_unique<QMainWindow>();
        // An existing menu lets the tests see that the Testing menu is added behind what is
        // already in the bar.
        window->menuBar()->addMenu(QStringLiteral("File"));
        suite->CreateTestMenu(window.get());
        return *suite;
    }
    // Searches the window by object name, so Make has to come first. An unknown name gives null,
    // and callers use the result without a check.
    QAction* Entry(const char* name) const { return window->findChild<QAction*>(QLatin1String(name)); }
    QString ShareFolder() const { return QString::fromStdString(share->path()); }

    // Members are destroyed in reverse order, so both folders outlast the window and the suite
    // declared below them.
    std::unique_ptr<plenviatest::ScratchFolder> share;
    std::unique_ptr<plenviatest::ScratchFolder> models;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<ZYLUnitTestSuite> suite;
};

// The texts of a menu, "-" for a separator, a submenu followed by its
// entries in brackets.
QStringList Tree(const QMenu* menu)
{
    // Works recursively, so nested menus become nested brackets. A submenu "Data Sets" with the
    // entries Salzburg and Berlin yields the single string "Data Sets [Salzburg|Berlin]".
    QStringList out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            out << QStringLiteral("-");
        } else if (action->menu()) {
            out << action->text() + QStringLiteral(" [") + Tree(action->menu()).join(QLatin1Char('|')) +
                       QStringLiteral("]");
        } else {
            out << action->text();
        }
    }
    return out;
}

} // namespace

// --- The suite object and its menu.

TEST_F(RegressionSuiteTest, TheTestingMenuComesLastWithItsTree)
{
    Make();
    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_EQ(2, bar.size());
    EXPECT_EQ(QStringLiteral("File"), bar[0]->text());
    EXPECT_EQ(QStringLiteral("Testing"), bar[1]->text());

    // The language entries depend on folders beside the test executable. With both zh-TW and de-DE
    // present the expected submenu is "Default|Test i18n|Chinese|German"; with neither it is just
    // the first two.
    QStringList languages = {QStringLiteral("Default"), QStringLiteral("Test i18n")};
    const QStringList folders = QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Dirs);
    if (folders.contains(QStringLiteral("zh-TW")))
        languages << QStringLiteral("Chinese");
    if (folders.contains(QStringLiteral("de-DE")))
        languages << QStringLiteral("German");
    // Neighbouring literals without a comma between them join into one string, so the two big
    // submenus are one list element each. A comma lost or added when editing changes the number of
    // expected entries.
    const QStringList expected = {
        "Default Unit Tests [Net Shares [Local (S:\\)|Calgary|Potsdam|San Rafael|Shanghai]|"
        "Data Sets [Salzburg|Berlin|Vancouver|Boston]|-|Run All|-|1. Create Model|2. Import Data|3. Generate|"
        "4. Display Model|-]",
        "LandXML Import Tests [Import LandXML data...|Import LandXML\\Corridor-5c.xml|"
        "Import LandXML\\Olympus Subdivision Road.xml|Import LandXML\\Parcel-3a.xml|"
        "Import LandXML\\Bentley\\BentleyMX.xml|Import LandXML\\M6 Wigan Link - Existing Groung.xml]",
        "-",
        "Preprocess Application Resources",
        "-",
        "Translate 3D Model (YBX, OBJ, DAE) to SFF ...",
        "-",
        "Load new QStyleSheet ...",
        "Refresh currently used QStyleSheet",
        "Enable QStyleSheet",
        "-",
        "Throw Exception",
        "-",
        "Screenshot",
        "-",
        "Localization [" + languages.join(QLatin1Char('|')) + "]",
    };
    EXPECT_EQ(expected, Tree(suite->TestingMenu()));
    EXPECT_EQ(QKeySequence(QStringLiteral("F2")), suite->RefreshStyleSheetAction()->shortcut());
    EXPECT_TRUE(suite->EnableStyleSheetAction()->isCheckable());
    EXPECT_FALSE(suite->EnableStyleSheetAction()->isChecked());
}

TEST_F(RegressionSuiteTest, EachGroupChecksExactlyOneEntryAndTheChoiceIsTaken)
{
    // SetUp has cleared the stored choices, so these start values are taken as given: share 2 and
    // data set 1.
    Make(2, 1);
    struct Case {
        const char* entry;
        int share;
        int dataSet;
        const char* modelFile;
    };
    // The rows build on each other, because each trigger changes only its own group. The third row
    // picks share 4 and still expects data set 3, which the second row chose; the first row
    // triggers nothing and checks the start values.
    const Case cases[] = {
        {nullptr, 2, 1, "Berlin.sqlite"},
        {"actionTesting_DataSet3", 2, 3, "Boston.sqlite"},
        {"actionTesting_NetShare4", 4, 3, "Boston.sqlite"},
        {"actionTesting_DataSet0", 4, 0, "Salzburg.sqlite"},
        {"actionTesting_NetShare0", 0, 0, "Salzburg.sqlite"},
    };
    for (const Case& c : cases) {
        if (c.entry)
            Entry(c.entry)->trigger();
        SCOPED_TRACE(c.entry ? c.entry : "start");
        EXPECT_EQ(c.share, suite->NetShareIndex());
        EXPECT_EQ(c.dataSet, suite->DataSetIndex());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(i == c.share, Entry(QStringLiteral("actionTesting_NetShare%1").arg(i).toLatin1())->isChecked());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(i == c.dataSet, Entry(QStringLiteral("actionTesting_DataSet%1").arg(i).toLatin1())->isChecked());
        // ModelPath is static and follows the data set chosen last: with data set 3 it is the user
        // data path followed by Boston.sqlite.
        EXPECT_EQ(app()->GetUserDataPath() + QLatin1String(c.modelFile), ZYLUnitTestSuite::ModelPath());
    }
    // A locale string that names no entry leaves "Default" checked.
    QList<QAction*> languages;
    // The submenu is found by its title, and findChildren looks at all depths below the Testing
    // menu. If it were missing, the list would stay empty and the size check below would end the
    // test before any element is read.
    for (QMenu* menu : suite->TestingMenu()->findChildren<QMenu*>())
        if (menu->title() == QLatin1String("Localization"))
            languages = menu->actions();
    ASSERT_GE(languages.size(), 2);
    EXPECT_EQ(QStringLiteral("Default"), languages[0]->text());
    const QStringList named = {QStringLiteral("TEST_I18N_i18n_"), QStringLiteral("zh-TW"), QStringLiteral("de-DE")};
    // "Default" is expected to be checked exactly when the application's locale is none of the
    // three named ones. For zh-TW, contains is true, so the entry has to be unchecked.
    EXPECT_EQ(!named.contains(app()->GetLocaleStr()), languages[0]->isChecked());
}

TEST_F(RegressionSuiteTest, TheMetaObjectHasTheTwentySixSlotsInOrder)
{
    const QMetaObject& meta = ZYLUnitTestSuite::staticMetaObject;
    const QStringList expected = {"UnitTestRunAll()",
                                  "UnitTestCreateCityModel()",
                                  "UnitTestImportData()",
                                  "UnitTestGenerate()",
                                  "UnitTestDisplayCityModel()",
                                  "SetNetShareIndex(int)",
                                  "AppExit(int)",
                                  "UnitTestLoadLandXMLDataWithDBConnection()",
                                  "UnitTestLoadLandXMLCorridor5c()",
                                  "UnitTestLoadLandXMLOlympusRoad()",
                                  "UnitTestLoadLandXMLParcel3A()",
                                  "UnitTestLoadLandXMLBentleyMX()",
                                  "UnitTestLoadLandXMLM6WiganLink()",
                                  "PreprocessAppResources()",
                                  "UnitTestCreateBoston()",
                                  "UnitTestLoadStyleSheet()",
                                  "UnitTestRefreshStyleSheet()",
                                  "UnitTestActivateStyleSheet(bool)",
                                  "UnitTestThrowException()",
                                  "UnitTestScreenShot()",
                                  "OnAboutToShowTestMenu()",
                                  "RefreshScreen()",
                                  "DataSetChanged()",
                                  "NetShareChanged()",
                                  "TestTranslateYbxToSff()",
                                  "LanguageChanged(QAction*)"};
    QStringList names;
    QList<QMetaMethod::Access> access;
    // Starting at methodOffset skips what the class inherits from its base, so index 0 is the
    // first method that the suite itself declares.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        EXPECT_EQ(QMetaMethod::Slot, method.methodType()) << method.methodSignature().constData();
        names << QString::fromLatin1(method.methodSignature());
        access << method.access();
    }
    EXPECT_EQ(expected, names);
    // An assertion that stops the test, because the loop below indexes both lists up to 25.
    ASSERT_EQ(26, access.size());
    for (int i = 0; i < 26; ++i) {
        // The private slots of the menu; RefreshScreen is public for scripts.
        const bool isPrivate = i == 20 || i >= 22;
        EXPECT_EQ(isPrivate ? QMetaMethod::Private : QMetaMethod::Public, access[i]) << names[i].toStdString();
    }
    // Equal values mean that the class adds no properties of its own to the inherited ones.
    EXPECT_EQ(meta.propertyOffset(), meta.propertyCount());
}

TEST_F(RegressionSuiteTest, SettingsPersistAcrossARestartAndValuesOutOfRangeAreIgnored)
{
    struct Case {
        QVariant share;
        QVariant dataSet;
        int expectedShare;
        int expectedDataSet;
    };
    // Valid shares are 0 to 4 and valid data sets 0 to 3, and each value is judged on its own. The
    // row with 5 and 7 falls back to 0 and 0, while the row with "x" and "2" rejects the share but
    // takes the data set 2, since a number stored as text is accepted.
    const Case cases[] = {
        {QVariant(), QVariant(), 0, 0}, {3, 2, 3, 2}, {5, 7, 0, 0}, {-1, 4, 0, 0}, {"x", "2", 0, 2}, {4, 3, 4, 3},
    };
    for (const Case& c : cases) {
        settings().remove(QStringLiteral("ZYLUnitTestSuite"));
        if (c.share.isValid())
            settings().setValue(QStringLiteral("ZYLUnitTestSuite/NetShare"), c.share);
        if (c.dataSet.isValid())
            settings().setValue(QStringLiteral("ZYLUnitTestSuite/DataSet"), c.dataSet);
        // The arguments 0, 0 are the fallback, so an expected 0 means that the stored value was
        // not taken. This suite has no menu; reading the settings needs none.
        ZYLUnitTestSuite made(nullptr, 0, 0);
        EXPECT_EQ(c.expectedShare, made.NetShareIndex()) << c.share.toString().toStdString();
        EXPECT_EQ(c.expectedDataSet, made.DataSetIndex()) << c.dataSet.toString().toStdString();
    }

    // Chosen from the menu, kept by the next suite.
    settings().remove(QStringLiteral("ZYLUnitTestSuite"));
    Make();
    Entry("actionTesting_DataSet2")->trigger();
    Entry("actionTesting_NetShare3")->trigger();
    // The suite has to be gone before the stored values are compared and before the next one is
    // made, since the destructor is part of what this case checks.
    suite.reset();
    EXPECT_EQ(2, settings().value(QStringLiteral("ZYLUnitTestSuite/DataSet")).toInt());
    EXPECT_EQ(3, settings().value(QStringLiteral("ZYLUnitTestSuite/NetShare")).toInt());
    // No language entry was triggered here, so this shows that the current locale is stored even
    // without a choice.
    EXPECT_EQ(app()->GetLocaleStr(), settings().value(QStringLiteral("UserLocaleOverride")).toString());
    Make();
    EXPECT_EQ(2, suite->DataSetIndex());
    EXPECT_EQ(3, suite->NetShareIndex());
    EXPECT_TRUE(Entry("actionTesting_DataSet2")->isChecked());
    EXPECT_TRUE(Entry("actionTesting_NetShare3")->isChecked());
}

TEST_F(RegressionSuiteTest, EachShareIndexMapsToItsSettingAndTheVariableOverridesIt)
{
    // The stored folders end in a slash and the paths expected below do not, so the suite has to
    // drop it: ".../share2/" becomes ".../share2". Paths such as "/LandXML/..." can then be
    // appended directly.
    for (int i = 0; i < 5; ++i)
        settings().setValue(ZYLUnitTestSuite::NetSharePathKey(i), ShareFolder() + QStringLiteral("/share%1/").arg(i));
    ZYLUnitTestSuite& s = Make();
    for (int i = 0; i < 5; ++i) {
        s.SetNetShareIndex(i);
        EXPECT_EQ(ShareFolder() + QStringLiteral("/share%1").arg(i), s.NetSharePath());
    }
    {
        zyltest::LogCapture log;
        // The loop has left the suite at share 4. The unknown index 7 is logged and kept as the
        // index, but the path stays at ".../share4".
        s.SetNetShareIndex(7);
        EXPECT_EQ(1, log.count("Unknown net share"));
        EXPECT_EQ(7, s.NetShareIndex());
        EXPECT_EQ(ShareFolder() + QStringLiteral("/share4"), s.NetSharePath());
    }
    qputenv("PLENVIA_TEST_SHARE", (ShareFolder() + QStringLiteral("/test")).toUtf8());
    // Index 1 has ".../share1" in the settings, so getting the test folder shows that the variable
    // takes precedence.
    s.SetNetShareIndex(1);
    EXPECT_EQ(ShareFolder() + QStringLiteral("/test"), s.NetSharePath());
    // The menu texts stay the product's.
    EXPECT_EQ(QStringLiteral("Calgary"), Entry("actionTesting_NetShare1")->text());
    EXPECT_EQ(QStringLiteral("ZYLUnitTestSuite/NetSharePath1"), ZYLUnitTestSuite::NetSharePathKey(1));
}

// --- The model steps.

TEST_F(RegressionSuiteTest, CreateWritesFiveFramedTimeLinesAndTheDataSetsModel)
{
    struct Case {
        const char* entry;
        const char* name;
        const char* system;
    };
    // Two data sets with different coordinate systems, so a creation that used one fixed system
    // would fail in one of the rows.
    const Case cases[] = {{"actionTesting_DataSet0", "Salzburg", "WGS 84"},
                          {"actionTesting_DataSet2", "Vancouver", "NAD_1983_UTM_Zone_10N"}};
    Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entry(c.entry)->trigger();
        // Starts after the menu entry was triggered, so only the lines of the creation are
        // collected.
        zyltest::LogCapture log;
        ASSERT_TRUE(suite->UnitTestCreateCityModel());
        const QString path = app()->GetUserDataPath() + QLatin1String(c.name) + QStringLiteral(".sqlite");
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_NE(std::string::npos, SqlText(path, "select CoordSysWkt from City").find(c.system));
        EXPECT_EQ(c.name, SqlText(path, "select Name from City"));
        // Other log lines may come between, so only the frame lines and the time line are kept
        // before their number and order are checked.
        std::vector<std::string> lines;
        for (const std::string& m : log.messages())
            if (m.find("=====") != std::string::npos || m.find("time:") != std::string::npos)
                lines.push_back(m);
        const std::string equals(57, '=');
        ASSERT_EQ(5u, lines.size());
        // The expected layout is two frame lines of 57 equals signs, the time line at index 2, and
        // two more frame lines.
        for (int i : {0, 1, 3, 4})
            EXPECT_EQ(equals, lines[size_t(i)]);
        EXPECT_EQ(0u, lines[2].find("       Create Model time: "));
        EXPECT_EQ(" s", lines[2].substr(lines[2].size() - 2));
        CloseAllDocuments();
    }
}

TEST_F(RegressionSuiteTest, AnOpenModelIsNeverDeletedAndBostonHasNoCreateRecipe)
{
    Make();
    // The document stays open after a successful creation, which is what makes the second attempt
    // below fail.
    ASSERT_TRUE(suite->UnitTestCreateCityModel());
    const QString path = ZYLUnitTestSuite::ModelPath();
    {
        zyltest::LogCapture log;
        EXPECT_FALSE(suite->UnitTestCreateCityModel());
        EXPECT_EQ(
            1,
            log.count(("Could not remove old model data: " + app()->GetUserDataPath() + "Salzburg.*").toStdString()));
        // No time line means that the step gave up before the timed part, and the existing model
        // file is left in place.
        EXPECT_EQ(0, log.count("Create Model time"));
    }
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(1, app()->DocumentCount());
    CloseAllDocuments();

    // Boston: an old model's files go, no new model comes.
    Entry("actionTesting_DataSet3")->trigger();
    const QString boston = ZYLUnitTestSuite::ModelPath();
    // The text is no database at all; the old file is expected to go because of its name, whatever
    // it holds.
    WriteText(boston, "old");
    QDir().mkpath(app()->GetUserDataPath() + QStringLiteral("Boston.files"));
    // The result is false although the old files were removed: for this data set the step has
    // nothing to build, so it cannot report a model.
    EXPECT_FALSE(suite->UnitTestCreateCityModel());
    EXPECT_FALSE(QFileInfo::exists(boston));
    EXPECT_FALSE(QFileInfo::exists(app()->GetUserDataPath() + QStringLiteral("Boston.files")));
    EXPECT_EQ(0, app()->DocumentCount());
}

TEST_F(RegressionSuiteTest, GenerateRunsItsScriptClosesOnlyItsDocumentAndTellsAFailure)
{
    plenviatest::ScratchFolder scripts("plenvia-suite-scripts");
    // The folder is static state of the suite class. TearDown sets it back, since the scratch
    // folder itself goes at the end of this test body.
    ZYLUnitTestSuite::SetRegressionScriptFolder(QString::fromStdString(scripts.path()));
    Make();
    ASSERT_TRUE(suite->UnitTestCreateCityModel());
    // Generate opens the model file itself and closes it again, so the document left by the
    // creation is closed first. That makes the document count of 0 below meaningful.
    CloseAllDocuments();

    struct Case {
        const char* script; // null: no GenerateCity.js
        bool result;
    };
    const Case cases[] = {{"print('generated ' + app.ActiveDocument().Name);", true},
                          {"throw new Error('the generation script fails');", false},
                          {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script ? c.script : "missing");
        // Removes the script of the previous row, so that the row with a null script really finds
        // no file.
        QFile::remove(QString::fromStdString(scripts.file("GenerateCity.js")));
        if (c.script)
            WriteText(QString::fromStdString(scripts.file("GenerateCity.js")), c.script);
        zyltest::LogCapture log;
        EXPECT_EQ(c.result, suite->UnitTestGenerate());
        // The time line is expected in all three rows: a script that throws or is missing fails
        // the step but does not skip the timing or the closing of the document.
        EXPECT_EQ(1, log.count("       SmartCity Generate time: "));
        EXPECT_EQ(0, app()->DocumentCount());
        if (c.result)
            EXPECT_EQ(1, log.count("generated Salzburg"));
        else if (c.script)
            EXPECT_EQ(1, log.count("GenerateCity.js:1: Error: the generation script fails"));
        else
            EXPECT_EQ(1, log.count("GenerateCity.js"));
    }

    // A model that does not open: false, nothing closed.
    ASSERT_TRUE(suite->UnitTestDisplayCityModel());
    EXPECT_EQ(1, app()->DocumentCount());
    // Data set 1 has no model file in this case's folder. The Salzburg document opened just before
    // must survive the failed step, so the count stays at 1.
    Entry("actionTesting_DataSet1")->trigger();
    zyltest::LogCapture log;
    EXPECT_FALSE(suite->UnitTestGenerate());
    EXPECT_EQ(1, app()->DocumentCount());
    EXPECT_EQ(1, log.count("could not be opened"));
    // The failed display is reported through Qt's debug output and not through the log, hence the
    // second kind of capture.
    DebugCapture debug;
    EXPECT_FALSE(suite->UnitTestDisplayCityModel());
    EXPECT_EQ(1, debug.count(QStringLiteral("Unable to open document.")));
}

TEST_F(RegressionSuiteTest, TheGeneratedModelHasTilesAndDisplayLeavesItOpen)
{
    Make();
    Entry("actionTesting_DataSet2")->trigger();
    ASSERT_TRUE(suite->UnitTestCreateCityModel());
    ASSERT_TRUE(suite->UnitTestGenerate());
    EXPECT_EQ(0, app()->DocumentCount());
    // Tiles are kept beside the database, in a folder named after the model: Vancouver.sqlite goes
    // with Vancouver.files.
    const QDir tiles(app()->GetUserDataPath() + QStringLiteral("Vancouver.files/TileCache"));
    EXPECT_FALSE(tiles.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    ASSERT_TRUE(suite->UnitTestDisplayCityModel());
    ASSERT_EQ(1, app()->DocumentCount());
    EXPECT_EQ(QStringLiteral("Vancouver"), app()->DocumentAt(0)->Name());
}

TEST_F(RegressionSuiteTest, StyleUpdateScriptsRunAllSevenAndBerlinRunsNone)
{
    plenviatest::ScratchFolder scripts("plenvia-suite-scripts");
    ZYLUnitTestSuite::SetRegressionScriptFolder(QString::fromStdString(scripts.path()));
    const char* names[] = {"UpdateBarrierStyles", "UpdateCoverageStyles", "UpdatePipelineStyles", "UpdateRailwayStyles",
                           "UpdateRoadStyles",    "UpdateRoofHeights",    "UpdateTreeTransforms"};
    // Each script prints before anything else, so even the one that throws leaves its "ran" line.
    // UpdatePipelineStyles is the third of seven, and the four after it show whether a failure
    // stops the sequence.
    for (const char* name : names)
        WriteText(QString::fromStdString(scripts.file(std::string("Stylization/") + name + ".js")),
                  QByteArray("print('ran ") + name + "');" +
                      (std::string(name) == "UpdatePipelineStyles" ? " throw new Error('pipes');" : ""));
    Make(0, 1);
    {
        zyltest::LogCapture log;
        // With data set 1, running nothing counts as success.
        EXPECT_TRUE(suite->RunStyleUpdateScripts());
        EXPECT_EQ(0, log.count("ran "));
    }
    Entry("actionTesting_DataSet0")->trigger();
    zyltest::LogCapture log;
    // One failing script makes the whole result false, yet the loop below expects a line from each
    // of the seven.
    EXPECT_FALSE(suite->RunStyleUpdateScripts());
    for (const char* name : names)
        EXPECT_EQ(1, log.count(std::string("ran ") + name)) << name;
}

TEST_F(RegressionSuiteTest, TheProgramsStyleUpdateScriptsSucceedOnAnOpenModel)
{
    Make();
    ASSERT_TRUE(suite->UnitTestCreateCityModel());
    zyltest::LogCapture log;
    EXPECT_TRUE(suite->RunStyleUpdateScripts()) << ::testing::PrintToString(log.messages());
    EXPECT_EQ(7, log.count("JavaScript output: Update"));
}

TEST_F(RegressionSuiteTest, TheSharePathIsPublishedToScripts)
{
    settings().setValue(ZYLUnitTestSuite::NetSharePathKey(2), ShareFolder());
    Make(2, 0);
    // The global is set on the application's script engine, which outlives the suite; the fixture
    // does not remove it afterwards.
    suite->PublishNetSharePath();
    EXPECT_EQ(ShareFolder(), app()->ScriptEngine()->globalObject().property(QStringLiteral("NetSharePath")).toString());
}

// --- Run all.

TEST_F(RegressionSuiteTest, RunAllNamesTheFirstFailingStepOnly)
{
    // The share exists but is empty, so each block below gets as far as its first need for sample
    // data.
    qputenv("PLENVIA_TEST_SHARE", ShareFolder().toUtf8());
    Make();
    {
        // The model is open: create fails, nothing else runs.
        zyltest::LogCapture made;
        ASSERT_TRUE(suite->UnitTestCreateCityModel()) << ::testing::PrintToString(made.messages());
        DebugCapture debug;
        zyltest::LogCapture log;
        EXPECT_FALSE(suite->UnitTestRunAll());
        // The two checks belong together: one line with the general prefix and one with the step's
        // name mean that this step is the only one reported as failed.
        EXPECT_EQ(1, debug.count(QStringLiteral("FAILED : Unit Test : ")));
        EXPECT_EQ(1, debug.count(QStringLiteral("FAILED : Unit Test : Create Model")));
        EXPECT_EQ(1, log.count("FAILED : Unit Test : Create Model"));
        EXPECT_EQ(0, log.count("the sample data folder"));
        // Frees the model, so that in the next block the creation succeeds and the run gets as far
        // as the import.
        CloseAllDocuments();
    }
    {
        // No sample data on the share: the import fails and says which folder.
        DebugCapture debug;
        zyltest::LogCapture log;
        EXPECT_FALSE(suite->UnitTestRunAll());
        EXPECT_EQ(1, debug.count(QStringLiteral("FAILED : Unit Test : ")));
        EXPECT_EQ(1, debug.count(QStringLiteral("FAILED : Unit Test : Import Data")));
        EXPECT_EQ(1, log.count(("the sample data folder " + ShareFolder() + "/Salzburg does not exist").toStdString()));
        // The missing time line shows that the run stopped at the failed import and did not go on
        // to generate.
        EXPECT_EQ(0, log.count("SmartCity Generate time"));
        CloseAllDocuments();
    }
    {
        // Boston: only its own run, and no failure line.
        Entry("actionTesting_DataSet3")->trigger();
        DebugCapture debug;
        zyltest::LogCapture log;
        EXPECT_FALSE(suite->UnitTestRunAll());
        EXPECT_EQ(0, debug.count(QStringLiteral("FAILED")));
        EXPECT_EQ(1, log.count(("the sample data folder " + ShareFolder() + "/Boston does not exist").toStdString()));
        // For Boston the run takes its own path, so the ordinary creation step is not entered at
        // all.
        EXPECT_EQ(0, log.count("Create Model time"));
    }
}

TEST_F(RegressionSuiteTest, AStepStartedWhileAnotherRunsIsRefused)
{
    plenviatest::ScratchFolder scripts("plenvia-suite-scripts");
    ZYLUnitTestSuite::SetRegressionScriptFolder(QString::fromStdString(scripts.path()));
    // The script runs inside Generate and calls back into the same suite, which gives a nested
    // step without threads. The returned false becomes part of the printed text.
    WriteText(QString::fromStdString(scripts.file("GenerateCity.js")),
              "print('inner create ' + testsuite.UnitTestCreateCityModel());"
              "print('inner display ' + testsuite.UnitTestDisplayCityModel());");
    Make();
    ASSERT_TRUE(suite->UnitTestCreateCityModel());
    QScriptEngine* engine = app()->ScriptEngine();
    // newQObject leaves ownership with the test by default, so the engine does not delete the
    // suite. It exposes the public slots, which is how the script can call the steps by name.
    engine->globalObject().setProperty(QStringLiteral("testsuite"), engine->newQObject(suite.get()));
    zyltest::LogCapture log;
    // Refusing the inner steps does not harm the outer one, which still succeeds.
    EXPECT_TRUE(suite->UnitTestGenerate());
    EXPECT_EQ(1, log.count("inner create false"));
    EXPECT_EQ(1, log.count("inner display false"));
    EXPECT_EQ(1, log.count("The regression step \"Create Model\" was refused: \"Generate\" is running."));
    EXPECT_EQ(1, log.count("The regression step \"Display Model\" was refused: \"Generate\" is running."));
    // Once the step has ended the next one runs.
    EXPECT_TRUE(suite->UnitTestDisplayCityModel());
}

// --- The view animation.

TEST_F(RegressionSuiteTest, RefreshScreenWithoutAViewChangesNothing)
{
    Make();
    // The position is static and keeps what earlier cases moved it to, so it is compared with its
    // own earlier value and not with a fixed number.
    const float before = ZYLUnitTestSuite::LookAtX();
    DebugCapture debug;
    suite->RefreshScreen();
    EXPECT_EQ(1, debug.count(QStringLiteral("ZylApplication::ActiveDocumentView() should not return NULL.")));
    EXPECT_EQ(before, ZYLUnitTestSuite::LookAtX());
}

TEST_F(RegressionSuiteTest, RefreshScreenMovesTheLookAtPointOneStepACall)
{
    Make();
    zyltest::LogCapture made;
    ASSERT_TRUE(suite->UnitTestCreateCityModel()) << ::testing::PrintToString(made.messages());
    zyl::ZylView* view = app()->ActiveDocumentView();
    zyl::GrafoGraphicsContext* gc = view ? view->GetGC() : nullptr;
    // Without a view, a graphics context or a camera there is nothing to move, so the case is
    // skipped instead of failing on machines without 3D.
    if (!gc || !gc->Camera())
        GTEST_SKIP() << "no 3D view on this platform";
    const float start = ZYLUnitTestSuite::LookAtX();
    for (int n = 1; n <= 3; ++n) {
        suite->RefreshScreen();
        const zyl::ViewPoint<float>* point = gc->Camera()->GetViewPoint();
        ASSERT_NE(nullptr, point);
        // Only the x of the target moves, by 1 for each call: from a start of 0 the three rounds
        // give 1, 2 and 3. The y and z of the target and the whole eye point stay fixed.
        EXPECT_FLOAT_EQ(start + float(n), point->target.x);
        EXPECT_FLOAT_EQ(0.0f, point->target.y);
        EXPECT_FLOAT_EQ(1.0f, point->target.z);
        EXPECT_FLOAT_EQ(631.12f, point->eye.x);
        EXPECT_FLOAT_EQ(343.76f, point->eye.y);
        EXPECT_FLOAT_EQ(-43.78f, point->eye.z);
    }
}

// --- LandXML checks.

TEST_F(RegressionSuiteTest, ASampleLandXmlFileBecomesItsOwnModelWithTheBerlinSystem)
{
    // The file is placed where the Parcel slot looks below the share, under the name it expects;
    // the content is the small surface and not a real parcel file.
    WriteText(ShareFolder() + QStringLiteral("/LandXML/Civil/Parcel-3A_all.xml"), SurfaceFile());
    settings().setValue(ZYLUnitTestSuite::NetSharePathKey(1), ShareFolder());
    Make(1, 0);
    zyltest::LogCapture log;
    EXPECT_TRUE(suite->UnitTestLoadLandXMLParcel3A()) << ::testing::PrintToString(log.messages());
    // The model is named "LandXML_Test_" plus the file name without its extension, so it stays
    // apart from the data set models.
    const QString path = app()->GetUserDataPath() + QStringLiteral("LandXML_Test_Parcel-3A_all.sqlite");
    EXPECT_EQ(path, ZYLUnitTestSuite::ModelPath());
    EXPECT_EQ(QStringLiteral("LandXML_Test_Parcel-3A_all"), ZYLUnitTestSuite::ModelName());
    EXPECT_EQ(ZYLUnitTestSuite::BerlinCassiniCoordinateSystem(), ZYLUnitTestSuite::LandXmlCoordinateSystem());
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ("LandXML test", SqlText(path, "select Description from City"));
    const std::string system = SqlText(path, "select CoordSysWkt from City");
    EXPECT_NE(std::string::npos, system.find("Cassini_Soldner")) << system;
    EXPECT_NE(std::string::npos, system.find("Soldner Berlin")) << system;
    EXPECT_EQ("1", SqlText(path, "select count(*) from TerrainSurfaces"));
    EXPECT_EQ("Ground", SqlText(path, "select Name from TerrainSurfaces"));
    ASSERT_GE(app()->DocumentCount(), 1);

    // Choosing a data set restores its model path.
    Entry("actionTesting_DataSet2")->trigger();
    EXPECT_EQ(app()->GetUserDataPath() + QStringLiteral("Vancouver.sqlite"), ZYLUnitTestSuite::ModelPath());
    EXPECT_TRUE(ZYLUnitTestSuite::LandXmlCoordinateSystem().isEmpty());
}

TEST_F(RegressionSuiteTest, ASampleFileTheShareLacksMakesNoModel)
{
    struct Case {
        // A pointer to a member function, so that one loop can run the five slots that differ only
        // in the file they look for.
        bool (ZYLUnitTestSuite::*slot)();
        const char* relative;
    };
    const Case cases[] = {
        {&ZYLUnitTestSuite::UnitTestLoadLandXMLCorridor5c, "/LandXML/Corridor-5c.xml"},
        {&ZYLUnitTestSuite::UnitTestLoadLandXMLOlympusRoad, "/LandXML/Olympus Subdivision Road.xml"},
        {&ZYLUnitTestSuite::UnitTestLoadLandXMLParcel3A, "/LandXML/Civil/Parcel-3A_all.xml"},
        {&ZYLUnitTestSuite::UnitTestLoadLandXMLBentleyMX,
         "/LandXML/Bentley/Bentley MX 2004 Edition Demo landxml data.xml"},
        {&ZYLUnitTestSuite::UnitTestLoadLandXMLM6WiganLink, "/LandXML/M6 Wigan Link - Existing Ground.xml"},
    };
    // The order matters, because the setting made in the second round stays. First no folder is
    // configured at all; then the folder exists but lacks the file. The "No folder" line belongs
    // to the first round only, while the "Could not access" line comes in both.
    for (bool withShare : {false, true}) {
        if (withShare)
            settings().setValue(ZYLUnitTestSuite::NetSharePathKey(0), ShareFolder());
        Make();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.relative);
            zyltest::LogCapture log;
            EXPECT_FALSE((suite.get()->*c.slot)());
            EXPECT_EQ(1, log.count(std::string("Could not access \"") + c.relative + "\" file."));
            EXPECT_EQ(withShare ? 0 : 1, log.count("No folder is set for the net share Local (S:\\)"));
            // The name is still the data set's, so a missing file is noticed before the static
            // model name is switched.
            EXPECT_EQ(QStringLiteral("Salzburg"), ZYLUnitTestSuite::ModelName());
            EXPECT_EQ(0, app()->DocumentCount());
        }
    }
}

TEST_F(RegressionSuiteTest, APickedFileNamesItsModelByThePartBeforeTheFirstPoint)
{
    Dialogs dialogs;
    Make();
    // The answer is still empty, which acts as a cancelled dialog: the slot returns false and
    // makes no model.
    EXPECT_FALSE(suite->UnitTestLoadLandXMLDataWithDBConnection());
    EXPECT_EQ(QStringList{QStringLiteral("Select LandXML file...")}, dialogs.titles);
    EXPECT_EQ(0, app()->DocumentCount());

    // The name has several points to show where it is cut: "site.v2.landxml.xml" gives "site" and
    // not "site.v2.landxml".
    dialogs.answer = ShareFolder() + QStringLiteral("/site.v2.landxml.xml");
    WriteText(dialogs.answer, SurfaceFile());
    EXPECT_TRUE(suite->UnitTestLoadLandXMLDataWithDBConnection());
    EXPECT_EQ(QStringLiteral("LandXML_Test_site"), ZYLUnitTestSuite::ModelName());
    EXPECT_TRUE(QFileInfo(app()->GetUserDataPath() + QStringLiteral("LandXML_Test_site.sqlite")).isFile());

    // A file with nothing to import: the model is made, the check fails.
    CloseAllDocuments();
    dialogs.answer = ShareFolder() + QStringLiteral("/empty.xml");
    // A header followed directly by the footer is a proper document without any surface, so the
    // failure comes from the lack of content and not from a parse error.
    WriteText(dialogs.answer, QByteArray::fromStdString(lxsamples::Header() + lxsamples::Footer()));
    zyltest::LogCapture log;
    EXPECT_FALSE(suite->UnitTestLoadLandXMLDataWithDBConnection());
    EXPECT_EQ(1, log.count("gives nothing to import"));
}

// --- Developer checks.

TEST_F(RegressionSuiteTest, StyleSheetsLoadRefreshAndSwitch)
{
    Dialogs dialogs;
    Make();
    // The default style sheet path: "default.qss" in the resource folder.
    EXPECT_EQ(QFileInfo(app()->GetResourceDataPath() + QStringLiteral("default.qss")).absoluteFilePath(),
              suite->StyleSheetPath());

    const QString sheet = ShareFolder() + QStringLiteral("/look.qss");
    // The text ends in a line break that the comparison below lacks, while the inner break is
    // expected to stay. The sheet is therefore trimmed at its end but not reformatted.
    WriteText(sheet, "QPushButton\n{ color: red; }\n");
    dialogs.answer = sheet;
    EXPECT_TRUE(suite->UnitTestLoadStyleSheet());
    EXPECT_EQ(QStringLiteral("QPushButton\n{ color: red; }"), qApp->styleSheet());
    EXPECT_TRUE(suite->EnableStyleSheetAction()->isChecked());
    // The menu is never opened here, so the signal is sent by hand to let the suite update which
    // entries are enabled.
    emit suite->TestingMenu()->aboutToShow();
    EXPECT_TRUE(suite->EnableStyleSheetAction()->isEnabled());
    EXPECT_TRUE(suite->RefreshStyleSheetAction()->isEnabled());

    // Switched off: the program's own style; on: the file read again.
    suite->EnableStyleSheetAction()->trigger();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    // The file changes while the sheet is switched off. Finding the new text after switching on
    // proves that it is read from disk again and not taken from memory.
    WriteText(sheet, "QLabel { color: blue; }\n");
    suite->EnableStyleSheetAction()->trigger();
    EXPECT_EQ(QStringLiteral("QLabel { color: blue; }"), qApp->styleSheet());

    // An unreadable file: the box, the style sheet stays.
    dialogs.answer = ShareFolder() + QStringLiteral("/missing.qss");
    EXPECT_FALSE(suite->UnitTestLoadStyleSheet());
    EXPECT_EQ(QStringList{QStringLiteral("Can't read given file!")}, dialogs.messages);
    EXPECT_EQ(QStringLiteral("QLabel { color: blue; }"), qApp->styleSheet());
    // The failed load has already replaced the path, so refreshing tries the missing file again
    // and gives the second box.
    suite->UnitTestRefreshStyleSheet();
    EXPECT_EQ(2, dialogs.messages.size());

    // Cancelled: true, the path emptied, the entries disabled next time.
    dialogs.answer.clear();
    // Cancelling counts as success here, unlike in the LandXML file dialog, where it returns
    // false.
    EXPECT_TRUE(suite->UnitTestLoadStyleSheet());
    EXPECT_TRUE(suite->StyleSheetPath().isEmpty());
    emit suite->TestingMenu()->aboutToShow();
    EXPECT_FALSE(suite->EnableStyleSheetAction()->isEnabled());
    EXPECT_FALSE(suite->RefreshStyleSheetAction()->isEnabled());
}

TEST_F(RegressionSuiteTest, ALanguageChoiceIsToldOnceAndKeptForTheNextStart)
{
    Dialogs dialogs;
    Make();
    QAction* test = nullptr;
    for (QMenu* menu : suite->TestingMenu()->findChildren<QMenu*>())
        if (menu->title() == QLatin1String("Localization"))
            for (QAction* entry : menu->actions())
                if (entry->text() == QLatin1String("Test i18n"))
                    test = entry;
    ASSERT_NE(nullptr, test);
    // The first choice changes the locale and shows the restart notice; triggering the same entry
    // again below changes nothing, so the number of boxes stays at 1.
    test->trigger();
    EXPECT_EQ(QStringLiteral("TEST_I18N_i18n_"), suite->LocaleString());
    EXPECT_EQ(QStringList{QStringLiteral("You have to restart the application to make the language change take "
                                         "effect.")},
              dialogs.messages);
    test->trigger();
    EXPECT_EQ(1, dialogs.messages.size());
    suite.reset();
    EXPECT_EQ(QStringLiteral("TEST_I18N_i18n_"), settings().value(QStringLiteral("UserLocaleOverride")).toString());
}

TEST_F(RegressionSuiteTest, AModelFileBecomesAnSffFileBesideItAndADamagedOneFails)
{
    Dialogs dialogs;
    Make();
    // One box, written by pvybx.
    ybx::Scene scene;
    ybx::Mesh box;
    // Eight corners of a unit cube as x, y, z triples. Numbers 0 to 3 lie at z = 0 and 4 to 7
    // above them at z = 1.
    box.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    // Twelve triangles, two for each side of the cube. The sizes add up to 36, which has to match
    // the number of entries in corners.
    box.faceSizes = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    box.corners = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                   1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    scene.meshes.push_back(box);
    ybx::Node node;
    node.name = "box";
    // Refers to the mesh by its index in scene.meshes, so 0 is the box added above.
    node.meshes = {0};
    scene.nodes.push_back(node);
    const QString model = ShareFolder() + QStringLiteral("/house.ybx");
    std::wstring error;
    ASSERT_TRUE(ybx::SceneWriter::Write(scene, model.toStdWString(), ybx::SceneWriter::Format::Ybx, error));

    dialogs.answer = model;
    // The slot is private, so it is called by name through the meta-object, as a signal connection
    // would do.
    suite->metaObject()->invokeMethod(suite.get(), "TestTranslateYbxToSff");
    ASSERT_EQ(1, dialogs.messages.size());
    EXPECT_EQ(QStringLiteral("translation done"), dialogs.messages[0]);
    // The extension is appended and does not replace the old one: house.ybx becomes house.ybx.sff.
    QFile sff(model + QStringLiteral(".sff"));
    ASSERT_TRUE(sff.open(QIODevice::ReadOnly));
    const QByteArray magic = sff.read(4);
    EXPECT_TRUE(magic == "SFF0" || magic == "SFZ0") << magic.constData();

    const QString damaged = ShareFolder() + QStringLiteral("/broken.obj");
    // The vertex has one coordinate instead of three, and the face names a second vertex that does
    // not exist.
    WriteText(damaged, "v 1\nf 1 2\n");
    dialogs.answer = damaged;
    suite->metaObject()->invokeMethod(suite.get(), "TestTranslateYbxToSff");
    ASSERT_EQ(2, dialogs.messages.size());
    EXPECT_TRUE(dialogs.messages[1].startsWith(QStringLiteral("translation failed")))
        << dialogs.messages[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(damaged + QStringLiteral(".sff")));

    // Cancelled: nothing shown.
    dialogs.answer.clear();
    suite->metaObject()->invokeMethod(suite.get(), "TestTranslateYbxToSff");
    EXPECT_EQ(2, dialogs.messages.size());
}

TEST_F(RegressionSuiteTest, PreprocessingRebuildsTheStylePreviewsOrSaysItFailed)
{
    Make();
    zyl::SmartCityUIWrapper* wrapper = zyl::SmartCityUIWrapper::Instance();
    ASSERT_NE(nullptr, wrapper);
    // A copy of the program's resources, so that the build's stay as they are.
    plenviatest::ScratchFolder resources("plenvia-suite-resources");
    const QString folder = QString::fromStdString(resources.path()) + QLatin1Char('/');
    QDir source(app()->GetResourceDataPath() + QStringLiteral("styles"));
    ASSERT_TRUE(source.exists());
    QDir().mkpath(folder + QStringLiteral("styles"));
    int catalogues = 0;
    // QFile::copy returns a bool, so the sum counts the files that were really copied, and the
    // assertion below catches a source folder without any.
    for (const QString& name : source.entryList({QStringLiteral("*.xml")}, QDir::Files))
        catalogues += QFile::copy(source.filePath(name), folder + QStringLiteral("styles/") + name);
    ASSERT_GT(catalogues, 0);
    ASSERT_TRUE(wrapper->preprocessAppResources(folder));
    QStringList previews;
    QDir previewRoot(folder + QStringLiteral("styles/previews"));
    // The pictures lie one level down, in a subfolder of previews, so each subfolder is listed in
    // turn.
    for (const QString& sub : previewRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        previews << QDir(previewRoot.filePath(sub)).entryList({QStringLiteral("*.png")}, QDir::Files);
    EXPECT_FALSE(previews.isEmpty());

    // The slot on a resource folder without catalogues: the ERROR line.
    const QString saved = app()->GetResourceDataPath();
    plenviatest::ScratchFolder empty("plenvia-suite-empty");
    app()->SetResourceDataPath(QString::fromStdString(empty.path()) + QLatin1Char('/'));
    suite->SetNetShareIndex(0);
    zyltest::LogCapture log;
    suite->PreprocessAppResources();
    app()->SetResourceDataPath(saved);
    suite->SetNetShareIndex(0);
    EXPECT_EQ(1, log.count("preprocessing of application resources failed"));
}

TEST_F(RegressionSuiteTest, ScreenshotWithoutAModelDoesNothing)
{
    Dialogs dialogs;
    Make();
    suite->UnitTestScreenShot();
    // Titles are recorded for both boxes and file dialogs, so an empty list also shows that no
    // file name was asked for.
    EXPECT_TRUE(dialogs.titles.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Pictures of the Testing menu and its submenus for a developer to look at
// (not run by default): --gtest_also_run_disabled_tests with
// PLENVIA_SUITE_PICTURES naming a folder.
TEST_F(RegressionSuiteTest, DISABLED_SaveMenuPictures)
{
    const QString folder = qEnvironmentVariable("PLENVIA_SUITE_PICTURES");
    if (folder.isEmpty())
        GTEST_SKIP() << "PLENVIA_SUITE_PICTURES names no folder";
    Make();
    window->resize(900, 600);
    window->show();
    int n = 0;
    // A std::function, because the lambda has to call itself for submenus; it does so through the
    // reference captured by [&]. The counter n is shared by all levels and gives each menu its own
    // file name and a popup position 40 pixels further right.
    const std::function<void(QMenu*)> picture = [&](QMenu* menu) {
        menu->popup(window->mapToGlobal(QPoint(20 + 40 * n, 30)));
        // No event loop runs here, so the popup's pending events are handled before the picture is
        // taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(menu->grab().save(QStringLiteral("%1/menu%2.png").arg(folder).arg(n++)));
        for (QAction* action : menu->actions())
            if (action->menu())
                picture(action->menu());
        // Hidden only after its submenus were pictured, so a parent menu is still up while its
        // children are shown.
        menu->hide();
    };
    picture(suite->TestingMenu());
}

// --- The program with the setting: the menu, the script global, the
// exception that nothing catches.

// --- The sample data recipes.

namespace {

// Runs a tool of this machine; false, with its output as a test failure,
// when it fails.
bool RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Joins error output to normal output, so that the failure text below also holds what the tool
    // wrote to stderr.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished is also false when the program could not be started or took longer than two
    // minutes. The exit status is looked at before the exit code, because the code means nothing
    // after a crash.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString() << ": "
                      << process.readAll().toStdString();
        return false;
    }
    return true;
}

// A shape file of polygons (GeoJSON features, via ogr2ogr) in a system.
bool WriteShape(const QString& path, const QString& features, const QString& srs)
{
    const QString json = path + QStringLiteral(".geojson");
    // Writing the temporary file also makes the target folder, which ogr2ogr then writes the shape
    // file into.
    WriteText(
        json,
        (QStringLiteral("{\"type\":\"FeatureCollection\",\"features\":[") + features + QStringLiteral("]}")).toUtf8());
    // The option -a_srs only labels the output with the system and converts nothing, so the
    // coordinates in the features must already be in that system.
    const bool ok = RunTool(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"),
                                                        QStringLiteral("-a_srs"), srs, path, json});
    // The temporary file goes whether or not the tool succeeded, which is why the result is kept
    // in a variable first.
    QFile::remove(json);
    return ok;
}

// One square GeoJSON feature of side 20 m with its lower left corner at x, y.
QString Square(double x, double y, const QString& properties)
{
    // The ring has five points because GeoJSON wants the last to repeat the first. Square(236100,
    // 900100, ...) runs from 236100.0, 900100.0 to 236120.0, 900120.0. The properties are filled
    // in first, so they must not contain a percent sign followed by a digit.
    return QStringLiteral("{\"type\":\"Feature\",\"properties\":{%1},\"geometry\":{\"type\":\"Polygon\","
                          "\"coordinates\":[[[%2,%3],[%4,%3],[%4,%5],[%2,%5],[%2,%3]]]}}")
        .arg(properties)
        .arg(x, 0, 'f', 1)
        .arg(y, 0, 'f', 1)
        .arg(x + 20, 0, 'f', 1)
        .arg(y + 20, 0, 'f', 1);
}

// The Boston terrain: a flat 1 km grid in UTM zone 19 at the model's centre.
bool WriteBostonTerrain(const QString& share)
{
    const QString path = share + QStringLiteral("/Boston/Terrain/terrain-utm.tif");
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The corners are given as upper left and lower right: 330125 to 331125 across and 4691250
    // down to 4690250. With 20 by 20 cells each cell is 50 m wide, and every one holds the height
    // 12.
    return RunTool(QStringLiteral("gdal_create"),
                   {QStringLiteral("-of"), QStringLiteral("GTiff"), QStringLiteral("-outsize"), QStringLiteral("20"),
                    QStringLiteral("20"), QStringLiteral("-bands"), QStringLiteral("1"), QStringLiteral("-ot"),
                    QStringLiteral("Float32"), QStringLiteral("-burn"), QStringLiteral("12"), QStringLiteral("-a_srs"),
                    QStringLiteral("EPSG:26919"), QStringLiteral("-a_ullr"), QStringLiteral("330125"),
                    QStringLiteral("4691250"), QStringLiteral("331125"), QStringLiteral("4690250"), path});
}

QStringList SqlColumn(const QString& database, const std::string& sql)
{
    // The query has to name its column v. The values are joined with a bar and split again, so a
    // value must not contain a bar, and empty ones are lost. The order of the result relies on
    // group_concat taking the rows as the inner query sorts them.
    return QString::fromStdString(SqlText(database, "select group_concat(v, '|') from (" + sql + ")"))
        .split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

} // namespace

TEST_F(RegressionSuiteTest, BostonKeepsTheModelItemMapsTheSourcesAndRecreatesItsModel)
{
    const QString data = ShareFolder();
    ASSERT_TRUE(WriteBostonTerrain(data));
    // Two buildings in Massachusetts State Plane: roof 25 m over 300 m2, and
    // 10 m over 50 m2 (the small one gets the red roof).
    ASSERT_TRUE(WriteShape(data + QStringLiteral("/Boston/Buildings/boston_bldg.shp"),
                           Square(236100, 900100, QStringLiteral("\"ROOF\":30.0,\"GND\":5.0,\"AREA\":400.0")) +
                               QLatin1Char(',') +
                               Square(236200, 900100, QStringLiteral("\"ROOF\":12.0,\"GND\":2.0,\"AREA\":50.0")),
                           QStringLiteral("EPSG:26986")));
    // Land use: code 20 is water, 99 is outside the table, 7 grass; the
    // fourth lies outside the filter box.
    ASSERT_TRUE(WriteShape(data + QStringLiteral("/Boston/LandUse/LANDUSE2005_POLY.shp"),
                           Square(236000, 900000, QStringLiteral("\"LUCODE\":20")) + QLatin1Char(',') +
                               Square(236300, 900000, QStringLiteral("\"LUCODE\":99")) + QLatin1Char(',') +
                               Square(236400, 900000, QStringLiteral("\"LUCODE\":7")) + QLatin1Char(',') +
                               Square(250000, 920000, QStringLiteral("\"LUCODE\":1")),
                           QStringLiteral("EPSG:26986")));
    // Set before the suite is made, so that the share folder is already the scratch one when the
    // recipe runs.
    qputenv("PLENVIA_TEST_SHARE", data.toUtf8());
    Make(0, 3);
    const QString model = app()->GetUserDataPath() + QStringLiteral("Boston.sqlite");
    {
        zyltest::LogCapture log;
        EXPECT_TRUE(suite->UnitTestCreateBoston()) << ::testing::PrintToString(log.messages());
        // Files the share lacks are named, and the recipe goes on.
        EXPECT_EQ(1, log.count("/Boston/WaterAreas/HYDRO25K_POLY.shp does not exist"));
        EXPECT_EQ(1, log.count("/Boston/Roads/EOTROADS_ARC.shp does not exist"));
        EXPECT_EQ(1, log.count("Import land use..."));
        EXPECT_EQ(1, log.count("       Create Model time: "));
        EXPECT_EQ(1, log.count("       Boston Generate time: "));
    }
    // The model item keeps its extent and system and gets the tile size.
    EXPECT_EQ("1", SqlText(model, "select count(*) from City"));
    // Cast to an integer, so that the text compared is "125" however the column stores the number.
    EXPECT_EQ("125", SqlText(model, "select cast(MaxTileSize as integer) from City where FeatId = 1"));
    EXPECT_FALSE(SqlText(model, "select CoordSysWkt from City where FeatId = 1").empty());
    EXPECT_EQ("Boston", SqlText(model, "select Name from City where FeatId = 1"));
    // The height is the roof level less the ground level: 30.0 - 5.0 gives 25.0 and 12.0 - 2.0
    // gives 10.0, sorted ascending here.
    EXPECT_EQ(QStringList({QStringLiteral("10.0"), QStringLiteral("25.0")}),
              SqlColumn(model, "select printf('%.1f', RoofHeight) as v from Buildings order by RoofHeight"));
    // Sorted the other way round from the heights above, so the first material belongs to the 25 m
    // building and the second to the 10 m one.
    EXPECT_EQ(QStringList({QStringLiteral("Mat_Cat_1:Mat_Asphalt3"), QStringLiteral("Mat_Cat_1:Red")}),
              SqlColumn(model, "select RoofMaterial as v from Buildings order by RoofHeight desc"));
    // The land use code table; the feature outside the box is filtered out.
    const std::pair<const char*, const char*> styles[] = {
        {"20", "Water:BUILTIN_WATER_SHADER"}, {"99", "Colors:Gray60"}, {"7", "Land_Cover:Mat_Grass_01"}};
    for (const auto& [code, style] : styles)
        EXPECT_EQ(style, SqlText(model, std::string("select RuleStyle from Coverages where Category = '") + code + "'"))
            << code;
    // Four features were written and one lies outside the box, which leaves three.
    EXPECT_EQ("3", SqlText(model, "select count(*) from Coverages"));
    EXPECT_EQ(QStringList({QStringLiteral("terrain-utm.tif"), QStringLiteral("Buildings"), QStringLiteral("Land Use")}),
              SqlColumn(model, "select Name as v from DataSources order by FeatId"));
    // The document stays open; once it is closed a second run makes the
    // model anew.
    EXPECT_EQ(1, app()->DocumentCount());
    // The second run has to remove the old model files first, which fails as long as the document
    // is open.
    CloseAllDocuments();
    {
        zyltest::LogCapture log;
        EXPECT_TRUE(suite->UnitTestCreateBoston());
        EXPECT_EQ(0, log.count("Could not remove old"));
    }
    // Still two buildings and not four: the second run started from a new model and did not add to
    // the old one.
    EXPECT_EQ("2", SqlText(model, "select count(*) from Buildings"));
    EXPECT_EQ("3", SqlText(model, "select count(*) from DataSources"));
}

TEST_F(RegressionSuiteTest, BostonStopsAfterTheBuildingsWhenNothingIsStyled)
{
    const QString data = ShareFolder();
    ASSERT_TRUE(WriteBostonTerrain(data));
    // The land use file is there but the buildings file is not. That shows below that the recipe
    // stops on its own and not for want of the later data.
    ASSERT_TRUE(WriteShape(data + QStringLiteral("/Boston/LandUse/LANDUSE2005_POLY.shp"),
                           Square(236000, 900000, QStringLiteral("\"LUCODE\":20")), QStringLiteral("EPSG:26986")));
    qputenv("PLENVIA_TEST_SHARE", data.toUtf8());
    Make(0, 3);
    zyltest::LogCapture log;
    // The recipe failed: the run says so (the script still ran).
    EXPECT_FALSE(suite->UnitTestCreateBoston());
    EXPECT_EQ(1, log.count("Import buildings..."));
    EXPECT_EQ(0, log.count("Import regular roads..."));
    EXPECT_EQ(0, log.count("Import land use..."));
    EXPECT_EQ(1, log.count("       Boston Generate time: "));
    const QString model = app()->GetUserDataPath() + QStringLiteral("Boston.sqlite");
    // The text "0" proves that the table exists and is empty; a failed query would give an empty
    // string.
    EXPECT_EQ("0", SqlText(model, "select count(*) from Coverages"));
    EXPECT_EQ("1", SqlText(model, "select count(*) from DataSources"));
}

TEST_F(RegressionSuiteTest, AVectorFileTheShareLacksIsAFailureAndAPresentOneIsImported)
{
    const QString data = ShareFolder();
    ASSERT_TRUE(WriteShape(data + QStringLiteral("/Salzburg/houses.shp"),
                           Square(-22000, 297500, QStringLiteral("\"GDO_GID\":41")) + QLatin1Char(',') +
                               Square(-21900, 297500, QStringLiteral("\"GDO_GID\":42")),
                           QStringLiteral("EPSG:31255")));
    qputenv("PLENVIA_TEST_SHARE", data.toUtf8());
    Make(0, 0);
    // The document stays open afterwards, which gives the test a live city to import into without
    // running the whole recipe.
    ASSERT_TRUE(suite->UnitTestCreateCityModel());
    ASSERT_TRUE(app()->ActiveDocument());
    std::shared_ptr<zyl::ModelCity> city = app()->ActiveDocument()->City();
    ASSERT_TRUE(city);
    // Called for each source feature, it copies values into the new building: a GDO_GID of 41
    // becomes the ExternalID "h41". The fixed height 7.5 can only come from this script, so
    // finding it proves that the mapping ran.
    const std::wstring script = L"function Process(SOURCE, BUILDINGS) { BUILDINGS.ExternalID = 'h' + SOURCE.GDO_GID; "
                                L"BUILDINGS.RoofHeight = 7.5; return true; }";
    {
        zyltest::LogCapture log;
        // The path is given relative to the share folder. A missing file is a failure that is
        // logged by name, and the city remains usable for the import that follows.
        EXPECT_FALSE(suite->ImportVectorFile(city, L"Tesmo.SHP", L"/Salzburg/none.shp", script, L"Buildings"));
        EXPECT_EQ(1, log.count("/Salzburg/none.shp does not exist"));
    }
    EXPECT_TRUE(suite->ImportVectorFile(city, L"Tesmo.SHP", L"/Salzburg/houses.shp", script, L"Buildings", nullptr,
                                        L"Houses", L"Two houses"));
    const QString model = ZYLUnitTestSuite::ModelPath();
    EXPECT_EQ("Houses|Two houses", SqlText(model, "select Name || '|' || Description from DataSources"));
    EXPECT_EQ(QStringList({QStringLiteral("h41"), QStringLiteral("h42")}),
              SqlColumn(model, "select ExternalID as v from Buildings order by ExternalID"));
    EXPECT_EQ("7.5", SqlText(model, "select printf('%.1f', max(RoofHeight)) from Buildings"));
    // Gives up this reference to the model before TearDown closes the document that holds it.
    city.reset();
}

TEST_F(RegressionSuiteTest, SalzburgImportsEveryFileItCanAndFailsForTheOneItCannot)
{
    const QString data = ShareFolder();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess maker;
    // Tells the script which program to use for making the data, so it takes the one that belongs
    // to these tests.
    environment.insert(QStringLiteral("PLENVIA_CITY"), QString::fromStdString(plenvia_test::Program("plenvia-city")));
    maker.setProcessEnvironment(environment);
    maker.setProcessChannelMode(QProcess::MergedChannels);
    maker.start(QString::fromStdString(plenvia_test::SourceDir() + "/scripts/make-sample-share.sh"),
                {data, QStringLiteral("Salzburg")});
    ASSERT_TRUE(maker.waitForFinished(300000) && maker.exitCode() == 0) << maker.readAll().toStdString();
    // One of the seven vector files goes: the recipe fails, the six others
    // and the rasters are imported all the same.
    const QString pipes = data + QStringLiteral("/Salzburg/Vector Geospatial/HALTUNG");
    // A shape file consists of several files with the same base name, so its companions are
    // removed along with the .shp.
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
        QFile::remove(pipes + QLatin1String(extension));
    qputenv("PLENVIA_TEST_SHARE", data.toUtf8());
    Make(0, 0);
    ASSERT_TRUE(suite->UnitTestCreateCityModel());
    // The import step opens the model itself and closes it at its end, so it starts here from a
    // closed one.
    CloseAllDocuments();
    zyltest::LogCapture log;
    EXPECT_FALSE(suite->UnitTestImportData());
    EXPECT_EQ(1, log.count("HALTUNG.shp does not exist"));
    EXPECT_EQ(1, log.count("       Import Data time: "));
    // The step closed its model.
    EXPECT_EQ(0, app()->DocumentCount());
    const QString model = ZYLUnitTestSuite::ModelPath();
    EXPECT_EQ("0", SqlText(model, "select count(*) from Pipelines"));
    EXPECT_EQ(QStringList({QStringLiteral("KAT_GEBAEUDE_FL"), QStringLiteral("SIC_STRASSE_AKT_LI"),
                           QStringLiteral("BIOTOP"), QStringLiteral("Hochwasser 30jaehrige"), QStringLiteral("BAUM"),
                           QStringLiteral("VERKEHRSZEICHEN")}),
              SqlColumn(model,
                        "select Name as v from DataSources where TargetClassName not like 'Terrain%' order by FeatId"));
    EXPECT_EQ("1", SqlText(model, "select count(*) from DataSources where TargetClassName = 'TerrainSurfaces'"));
    EXPECT_NE("0", SqlText(model, "select count(*) from DataSources where TargetClassName = 'TerrainTextures'"));
    // Every building got a facade of the brick list and a roof in [5, 25).
    EXPECT_EQ("0", SqlText(model, "select count(*) from Buildings where ManualStyle not like 'brick_facades:%' or "
                                  "RoofHeight < 5 or RoofHeight >= 25"));
    EXPECT_NE("0", SqlText(model, "select count(*) from Buildings"));
    // The resource rules styled what the scripts left unstyled.
    EXPECT_EQ("0", SqlText(model, "select count(*) from Coverages where RuleStyle is null"));
}

// A plain TEST without the fixture, because the whole program runs as a separate process with its
// own settings and none of this process's state is involved.
TEST(RegressionSuiteProgram, TheSettingGivesTheMenuAndTheScriptGlobal)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/plenvia");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "no program beside the tests";
    for (bool on : {false, true}) {
        // A new home for each round keeps the settings and the log of the run without the menu
        // apart from those of the run with it.
        plenviatest::ScratchFolder home("plenvia-suite-program");
        const QString root = QString::fromStdString(home.path());
        QDir().mkpath(root + QStringLiteral("/config/Plenvia"));
        WriteText(root + QStringLiteral("/config/Plenvia/Plenvia.ini"),
                  on ? "[General]\nShowTestingMenu=true\n" : "[General]\nShowTestingMenu=false\n");
        // With the setting off, typeof gives "undefined" instead of raising an error, so the same
        // script serves both rounds. The final Exit is needed to end the program, or the wait
        // below would run out.
        WriteText(root + QStringLiteral("/t.js"),
                  "print('suite ' + typeof testsuite);"
                  "print('menu ' + (application.mainWindow().findChild('menuTesting') != null));"
                  "app.Exit();");
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        run.setProcessEnvironment(env);
        run.start(program, {QStringLiteral("-script"), root + QStringLiteral("/t.js")});
        ASSERT_TRUE(run.waitForFinished(240000));
        EXPECT_EQ(0, run.exitCode()) << run.readAllStandardError().constData();
        QString log;
        // Searches all levels below the data folder, so the test does not depend on where exactly
        // the program puts its log. If there is none, the text stays empty and both checks below
        // fail.
        QDirIterator it(root + QStringLiteral("/data"), {QStringLiteral("plenvia.log")}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                log = QString::fromUtf8(file.readAll());
        }
        EXPECT_TRUE(log.contains(on ? QStringLiteral("suite object") : QStringLiteral("suite undefined"))) << on;
        EXPECT_TRUE(log.contains(on ? QStringLiteral("menu true") : QStringLiteral("menu false"))) << on;
    }
}

TEST(RegressionSuiteProgram, TheExceptionEntryEndsTheProgramThroughTheCrashLayer)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/plenvia");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "no program beside the tests";
    plenviatest::ScratchFolder home("plenvia-suite-crash");
    const QString root = QString::fromStdString(home.path());
    WriteText(root + QStringLiteral("/config/Plenvia/Plenvia.ini"), "[General]\nShowTestingMenu=true\n");
    // The second statement is a probe: its text must be missing from the log, which shows that the
    // exception was not turned into a script error.
    WriteText(root + QStringLiteral("/t.js"), "testsuite.UnitTestThrowException(); print('after the exception');");
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The sanitizers would report the abort as their own finding.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_abort=0:detect_leaks=0"));
    run.setProcessEnvironment(env);
    run.start(program, {QStringLiteral("-script"), root + QStringLiteral("/t.js")});
    ASSERT_TRUE(run.waitForFinished(240000));
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    // Ending by abort counts as a crash exit for QProcess, in contrast to an exit code other than
    // 0.
    EXPECT_EQ(QProcess::CrashExit, run.exitStatus()) << errors.toStdString();
    // This is the wording of the GNU C++ runtime for an exception that nobody caught.
    EXPECT_TRUE(errors.contains(QStringLiteral("terminate called after throwing"))) << errors.toStdString();
    QString log;
    // The log has to hold the exception's text although the process died, so it must have been
    // written before the abort.
    QDirIterator it(root + QStringLiteral("/data"), {QStringLiteral("plenvia.log")}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            log = QString::fromUtf8(file.readAll());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Somebody fired an exception from the test menu.")));
    EXPECT_FALSE(log.contains(QStringLiteral("after the exception")));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    // Declared before the application, so it is destroyed after it and the folder still exists
    // while the application shuts down.
    plenviatest::ScratchFolder home("plenvia-suite-home");
    g_home = &home;
    // The home is switched before the application object exists, so that its settings and data do
    // not touch the real user's folders.
    plenviatest::UseHome(home.path());
    // Qt picks its platform plugin when the application object is constructed, so the variable has
    // to be set before that. With a display present the normal platform is used.
    if (qgetenv("DISPLAY").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AtelioApp application(argc, argv);
    // Nobody is there to answer a modal dialog, and one left open would block the run.
    application.SetUseDialogsEnabled(false);
    // The steps run in this order and stop at the first failure, since || does not evaluate what
    // follows. No test runs on a half set up application.
    if (!application.LoadSettings() || !application.Initialize() || !application.CreateMainWindow()) {
        std::fprintf(stderr, "the application could not be set up\n");
        return 1;
    }
    // Makes the application's first user data folder; SetUp later points each case at a folder of
    // its own.
    QDir().mkpath(application.GetUserDataPath());
    // The mapping scripts of the imports run in the script engine's sandbox,
    // as in the program.
    vlmr::js::Initialize();
    const int status = RUN_ALL_TESTS();
    // Documents and their views go first, then the main window, and last the application object
    // when main returns, so each part is still there while the ones that depend on it are taken
    // down.
    CloseAllDocuments();
    delete application.MainWindow();
    return status;
}
