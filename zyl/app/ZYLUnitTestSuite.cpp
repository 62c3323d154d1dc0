// The regression suite object: its settings, the choice of data set and
// share, the values every step shares, the Testing menu, the one-at-a-time
// rule of the steps, run-all and the view animation step. The steps
// themselves are in ZYLUnitTestSuiteSteps.cpp.
#include "ZYLUnitTestSuite.h"

#include "ZYLUnitTestSuiteShared.h"

#include "AtelioApp.h"
#include "File.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "Log.h"
#include "ViewPoint.h"
#include "ZylApplication.h"
#include "ZylView.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScriptEngine>
#include <QSettings>
#include <QTimer>

#include <cmath>

namespace zyl {

namespace suite {

SharedValues& Shared()
{
    // Made on the first call, so code that runs during static initialization can use it too. One
    // set serves the whole process: a second suite object would overwrite the first one's
    // selection.
    static SharedValues values;
    return values;
}

} // namespace suite

namespace {

constexpr char SettingsGroup[] = "ZYLUnitTestSuite";
constexpr char NetShareKey[] = "NetShare";
constexpr char DataSetKey[] = "DataSet";
constexpr char LocaleOverrideKey[] = "UserLocaleOverride";
constexpr char NetSharePathKeyPrefix[] = "NetSharePath";
// A non-empty value of this environment variable replaces the stored path, whichever share is
// selected.
constexpr char ShareOverrideVariable[] = "PLENVIA_TEST_SHARE";

// These counts must match the cases of NetShareName and DataSetName: they bound both the indices
// accepted from the settings and the menu entries made.
constexpr int NetShareCount = 5;
constexpr int DataSetCount = 4;

// The look-at point of RefreshScreen: x grows by one per call for the life
// of the process, y stays 0.
float s_lookAtX = 0.0f;
const float s_lookAtY = 0.0f;

// Null without an application or without its settings; callers test for it and then neither load
// nor store.
QSettings* UserStore()
{
    ZylApplication* app = ZylApplication::Instance();
    return app ? app->UserSettings() : nullptr;
}

} // namespace

// Takes the suite's single running slot for as long as this object lives. The name in
// m_runningStep is the lock, so step must not be empty. A refused run returns without becoming the
// owner, and the caller has to test the object before it starts its work.
ZYLUnitTestSuite::StepRun::StepRun(ZYLUnitTestSuite& suite, const QString& step) : m_suite(suite)
{
    if (!suite.m_runningStep.isEmpty()) {
        ZYL_LOG_WARN(L"The regression step \"" << step.toStdWString() << L"\" was refused: \""
                                               << suite.m_runningStep.toStdWString() << L"\" is running.");
        return;
    }
    suite.m_runningStep = step;
    m_owner = true;
}

ZYLUnitTestSuite::StepRun::~StepRun()
{
    // Only the owner frees the slot. If a refused run cleared the name as well, a third step could
    // start while the first is still working.
    if (m_owner)
        m_suite.m_runningStep.clear();
}

ZYLUnitTestSuite::ZYLUnitTestSuite(QObject* parent, const int& netShareIndex, const int& dataSetIndex)
    : ObjectWrapper(parent)
    , m_dataSetIndex(dataSetIndex)
    , m_netShareIndex(netShareIndex)
{
    setObjectName(QStringLiteral("ZYLUnitTestSuite"));
    // The order matters: the arguments are the starting values, stored indices replace them,
    // ApplySelection derives the folders from the result, and the style sheet's path below needs
    // the resource folder set there.
    LoadSettings();
    ApplySelection();
    ZylApplication* app = ZylApplication::Instance();
    m_localeString = app ? app->GetLocaleStr() : QString();
    // The folder and the file name are joined without a separator, so the folder has to end in
    // one.
    m_styleSheetPath = QFileInfo(suite::Shared().resourceDataFolder + QStringLiteral("default.qss")).absoluteFilePath();
}

ZYLUnitTestSuite::~ZYLUnitTestSuite()
{
    // Stores the last selection without an explicit save. The settings are reached through the
    // application, so the suite has to go before it does for anything to be written.
    SaveSettings();
}

QString ZYLUnitTestSuite::DataSetName(int index)
{
    // The index is what the settings store and what the menu's order stands for, so reordering the
    // cases changes the meaning of a stored choice. The name also forms the model's file name, as
    // in Berlin.sqlite for 1, and index 3 takes its own way through UnitTestRunAll.
    switch (index) {
    case 0: return QStringLiteral("Salzburg");
    case 1: return QStringLiteral("Berlin");
    case 2: return QStringLiteral("Vancouver");
    case 3: return QStringLiteral("Boston");
    default: return QString();
    }
}

QString ZYLUnitTestSuite::NetShareName(int index)
{
    // These are menu labels only; the path of a share is read from the settings under
    // NetSharePathKey.
    switch (index) {
    case 0: return QStringLiteral("Local (S:\\)");
    case 1: return QStringLiteral("Calgary");
    case 2: return QStringLiteral("Potsdam");
    case 3: return QStringLiteral("San Rafael");
    case 4: return QStringLiteral("Shanghai");
    default: return QString();
    }
}

QString ZYLUnitTestSuite::NetSharePathKey(int index)
{
    // Index 2 gives "ZYLUnitTestSuite/NetSharePath2". The group is already part of the key, so it
    // must be read with no settings group open.
    return QStringLiteral("%1/%2%3").arg(QLatin1String(SettingsGroup), QLatin1String(NetSharePathKeyPrefix)).arg(index);
}

QString ZYLUnitTestSuite::ModelName()
{
    // Like the getters below, this reads the values of the process that ApplySelection fills, not
    // a member of one suite.
    return suite::Shared().modelName;
}
QString ZYLUnitTestSuite::ModelPath()
{
    return suite::Shared().modelPath;
}
QString ZYLUnitTestSuite::UserDataFolder()
{
    return suite::Shared().userDataFolder;
}
QString ZYLUnitTestSuite::ResourceDataFolder()
{
    return suite::Shared().resourceDataFolder;
}
QString ZYLUnitTestSuite::LandXmlCoordinateSystem()
{
    return suite::Shared().landXmlCoordSys;
}
float ZYLUnitTestSuite::LookAtX()
{
    // Counts the RefreshScreen calls that found a camera; those that return earlier leave it
    // unchanged.
    return s_lookAtX;
}

QString ZYLUnitTestSuite::RegressionScriptFolder()
{
    // Beside the program, not below the working folder: a program started
    // elsewhere must not run whatever scripts lie there.
    QString& folder = suite::Shared().scriptFolder;
    // Empty stands for "not chosen". The default is worked out on the first request and then kept.
    if (folder.isEmpty())
        folder = QString::fromStdWString(File::ApplicationFolder()) + QStringLiteral("/RegressionTestScripts/");
    return folder;
}

void ZYLUnitTestSuite::SetRegressionScriptFolder(const QString& folder)
{
    QString text = folder;
    // The folder is kept with a closing slash: "scripts" becomes "scripts/". An empty text stays
    // empty, which makes RegressionScriptFolder return to its default at the next request.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    suite::Shared().scriptFolder = text;
}

// --- Settings and selection.

void ZYLUnitTestSuite::LoadSettings()
{
    QSettings* settings = UserStore();
    if (!settings)
        return;
    settings->beginGroup(QLatin1String(SettingsGroup));
    bool ok = false;
    // A missing key yields the current index, text that is no number clears ok, and a number
    // outside the range, such as 7, fails the test below. In the last two cases the index from the
    // constructor stays.
    const int share = settings->value(QLatin1String(NetShareKey), m_netShareIndex).toInt(&ok);
    if (ok && share >= 0 && share < NetShareCount)
        m_netShareIndex = share;
    const int dataSet = settings->value(QLatin1String(DataSetKey), m_dataSetIndex).toInt(&ok);
    if (ok && dataSet >= 0 && dataSet < DataSetCount)
        m_dataSetIndex = dataSet;
    // A group left open on the settings object would be put in front of later keys, and the path
    // of share 0 would be looked for under "ZYLUnitTestSuite/ZYLUnitTestSuite/NetSharePath0".
    settings->endGroup();
}

void ZYLUnitTestSuite::SaveSettings()
{
    QSettings* settings = UserStore();
    if (!settings)
        return;
    settings->beginGroup(QLatin1String(SettingsGroup));
    settings->setValue(QLatin1String(NetShareKey), m_netShareIndex);
    settings->setValue(QLatin1String(DataSetKey), m_dataSetIndex);
    settings->endGroup();
    // Written after endGroup, so that this key stands at the top level and not in the suite's
    // group.
    settings->setValue(QLatin1String(LocaleOverrideKey), m_localeString);
    // Writes to storage now: this also runs from the destructor, when there may be no event loop
    // left to do it later.
    settings->sync();
}

// Derives the shared values from the two indices, so it has to follow a change of either one. The
// model's path needs the user data folder and the model's name, which are therefore set first.
void ZYLUnitTestSuite::ApplySelection()
{
    suite::SharedValues& shared = suite::Shared();
    ZylApplication* app = ZylApplication::Instance();
    shared.resourceDataFolder = app ? app->GetResourceDataPath() : QString();
    shared.userDataFolder = app ? app->GetUserDataPath() : QString();
    shared.modelName = DataSetName(m_dataSetIndex);
    // Data set 0 gives the user data folder followed by "Salzburg.sqlite"; the folder has to bring
    // its own separator.
    shared.modelPath = shared.userDataFolder + QStringLiteral("%1.%2").arg(shared.modelName, QStringLiteral("sqlite"));
    // A coordinate system left from the previous selection must not be applied to the new one.
    shared.landXmlCoordSys.clear();
    UpdateNetSharePath();
}

void ZYLUnitTestSuite::UpdateNetSharePath()
{
    // An unknown index leaves the previous path in place.
    if (m_netShareIndex < 0 || m_netShareIndex >= NetShareCount) {
        ZYL_LOG_WARN(L"Unknown net share");
        return;
    }
    QString path;
    if (QSettings* settings = UserStore())
        path = settings->value(NetSharePathKey(m_netShareIndex)).toString();
    // Read after the settings so that it wins over them; unset and empty count the same.
    const QString override = qEnvironmentVariable(ShareOverrideVariable);
    if (!override.isEmpty())
        path = override;
    // The steps append paths that begin with "/".
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    // By now "/data//" has become "/data". A lone "/" is kept by the size test, and the path is
    // empty when neither source names one.
    m_netSharePath = path.toStdWString();
}

void ZYLUnitTestSuite::SetNetShareIndex(int index)
{
    // The index is taken as given. Outside 0 to 4, UpdateNetSharePath logs a warning and keeps the
    // old path, and LoadSettings passes over the stored number at the next start.
    m_netShareIndex = index;
    ApplySelection();
}

void ZYLUnitTestSuite::NetShareChanged()
{
    if (!m_netShareGroup)
        return;
    // A group returns its actions in the order they were added, so the place of the checked entry
    // is the share's index. With none checked the selection stays as it is.
    const QList<QAction*> actions = m_netShareGroup->actions();
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i]->isChecked()) {
            m_netShareIndex = i;
            ApplySelection();
            return;
        }
}

// Works like NetShareChanged. Through ApplySelection the new index also changes the model's name
// and path that the steps use.
void ZYLUnitTestSuite::DataSetChanged()
{
    if (!m_dataSetGroup)
        return;
    const QList<QAction*> actions = m_dataSetGroup->actions();
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i]->isChecked()) {
            m_dataSetIndex = i;
            ApplySelection();
            return;
        }
}

void ZYLUnitTestSuite::AppExit(int milliseconds)
{
    ZylApplication* app = ZylApplication::Instance();
    // Returns at once and leaves from the event loop later. A negative delay counts as 0, the
    // loop's next turn. With app as the context object, the call is dropped if the application is
    // destroyed first.
    if (app)
        QTimer::singleShot(std::max(0, milliseconds), app, &ZylApplication::AppExit);
}

// --- The menu.

void ZYLUnitTestSuite::CreateTestMenu(QMainWindow* window)
{
    // m_testingMenu doubles as the mark that the menu is made, so a second call adds nothing.
    if (!window || m_testingMenu)
        return;
    m_mainWindow = window;
    // The window is the parent and deletes these actions. The object names let findChild reach an
    // entry whatever its text.
    auto action = [this](const QString& text, const char* name) {
        auto* made = new QAction(text, m_mainWindow);
        made->setObjectName(QLatin1String(name));
        return made;
    };
    m_runAll = action(QStringLiteral("Run All"), "actionTesting_RunAll");
    m_createModel = action(QStringLiteral("1. Create Model"), "actionTesting_CreateModel");
    m_importData = action(QStringLiteral("2. Import Data"), "actionTesting_ImportData");
    m_generate = action(QStringLiteral("3. Generate"), "actionTesting_Generate");
    m_displayModel = action(QStringLiteral("4. Display Model"), "actionTesting_DisplayModel");
    m_preprocess = action(QStringLiteral("Preprocess Application Resources"), "actionTesting_PreprocessResources");
    m_translateToSff =
        action(QStringLiteral("Translate 3D Model (YBX, OBJ, DAE) to SFF ..."), "actionTesting_TranslateToSff");
    m_landXmlPick = action(QStringLiteral("Import LandXML data..."), "actionTesting_LandXmlPick");
    m_landXmlCorridor = action(QStringLiteral("Import LandXML\\Corridor-5c.xml"), "actionTesting_LandXmlCorridor5c");
    m_landXmlOlympus =
        action(QStringLiteral("Import LandXML\\Olympus Subdivision Road.xml"), "actionTesting_LandXmlOlympusRoad");
    m_landXmlParcel = action(QStringLiteral("Import LandXML\\Parcel-3a.xml"), "actionTesting_LandXmlParcel3A");
    m_landXmlBentley =
        action(QStringLiteral("Import LandXML\\Bentley\\BentleyMX.xml"), "actionTesting_LandXmlBentleyMX");
    m_landXmlWigan = action(QStringLiteral("Import LandXML\\M6 Wigan Link - Existing Groung.xml"),
                            "actionTesting_LandXmlM6WiganLink");

    QMenuBar* bar = window->menuBar();
    m_testingMenu = new QMenu(QStringLiteral("Testing"), bar);
    m_testingMenu->setObjectName(QStringLiteral("menuTesting"));

    m_netShareGroup = new QActionGroup(m_testingMenu);
    m_netShareGroup->setExclusive(true);
    for (int i = 0; i < NetShareCount; ++i) {
        QAction* share = m_netShareGroup->addAction(NetShareName(i));
        share->setObjectName(QStringLiteral("actionTesting_NetShare%1").arg(i));
        share->setCheckable(true);
        share->setChecked(i == m_netShareIndex);
        // Listens to triggered, which setChecked does not emit, so the check marks set in this
        // loop do not call NetShareChanged while the group is half filled.
        connect(share, &QAction::triggered, this, &ZYLUnitTestSuite::NetShareChanged);
    }
    // Applies the checked entry once by hand, since no triggered signal came from filling the
    // group.
    NetShareChanged();

    m_dataSetGroup = new QActionGroup(m_testingMenu);
    m_dataSetGroup->setExclusive(true);
    for (int i = 0; i < DataSetCount; ++i) {
        QAction* dataSet = m_dataSetGroup->addAction(DataSetName(i));
        dataSet->setObjectName(QStringLiteral("actionTesting_DataSet%1").arg(i));
        dataSet->setCheckable(true);
        dataSet->setChecked(i == m_dataSetIndex);
        connect(dataSet, &QAction::triggered, this, &ZYLUnitTestSuite::DataSetChanged);
    }
    DataSetChanged();

    bar->addMenu(m_testingMenu);
    m_defaultTestsMenu = m_testingMenu->addMenu(QStringLiteral("Default Unit Tests"));
    m_defaultTestsMenu->setObjectName(QStringLiteral("menuTesting_DefaultUnitTests"));
    m_netSharesMenu = m_defaultTestsMenu->addMenu(QStringLiteral("Net Shares"));
    m_netSharesMenu->setObjectName(QStringLiteral("menuTesting_NetShares"));
    // The menu only shows these actions; they belong to the group, whose exclusive rule keeps one
    // of them checked.
    m_netSharesMenu->addActions(m_netShareGroup->actions());
    m_dataSetsMenu = m_defaultTestsMenu->addMenu(QStringLiteral("Data Sets"));
    m_dataSetsMenu->setObjectName(QStringLiteral("menuTesting_DataSets"));
    m_dataSetsMenu->addActions(m_dataSetGroup->actions());
    m_defaultTestsMenu->addSeparator();
    m_defaultTestsMenu->addAction(m_runAll);
    m_defaultTestsMenu->addSeparator();
    m_defaultTestsMenu->addActions({m_createModel, m_importData, m_generate, m_displayModel});
    m_defaultTestsMenu->addSeparator();

    m_landXmlMenu = m_testingMenu->addMenu(QStringLiteral("LandXML Import Tests"));
    m_landXmlMenu->setObjectName(QStringLiteral("menuTesting_LandXml"));
    m_landXmlMenu->addActions(
        {m_landXmlPick, m_landXmlCorridor, m_landXmlOlympus, m_landXmlParcel, m_landXmlBentley, m_landXmlWigan});
    m_testingMenu->addSeparator();
    m_testingMenu->addAction(m_preprocess);
    m_testingMenu->addSeparator();
    m_testingMenu->addAction(m_translateToSff);
    m_testingMenu->addSeparator();
    m_loadStyleSheet = m_testingMenu->addAction(QStringLiteral("Load new QStyleSheet ..."));
    m_loadStyleSheet->setObjectName(QStringLiteral("actionTesting_LoadStyleSheet"));
    m_refreshStyleSheet = m_testingMenu->addAction(QStringLiteral("Refresh currently used QStyleSheet"));
    m_refreshStyleSheet->setObjectName(QStringLiteral("actionTesting_RefreshStyleSheet"));
    m_refreshStyleSheet->setShortcut(QKeySequence(QStringLiteral("F2")));
    m_enableStyleSheet = m_testingMenu->addAction(QStringLiteral("Enable QStyleSheet"));
    m_enableStyleSheet->setObjectName(QStringLiteral("actionTesting_EnableStyleSheet"));
    m_enableStyleSheet->setCheckable(true);
    m_enableStyleSheet->setChecked(false);
    m_testingMenu->addSeparator();
    m_throwException = m_testingMenu->addAction(QStringLiteral("Throw Exception"));
    m_throwException->setObjectName(QStringLiteral("actionTesting_ThrowException"));
    m_testingMenu->addSeparator();
    m_screenShot = m_testingMenu->addAction(QStringLiteral("Screenshot"));
    m_screenShot->setObjectName(QStringLiteral("actionTesting_Screenshot"));
    m_testingMenu->addSeparator();
    m_localizationMenu = m_testingMenu->addMenu(QStringLiteral("Localization"));
    m_localizationMenu->setObjectName(QStringLiteral("menuTesting_Localization"));

    // The languages: the default, the test translation, and those whose
    // folder lies beside the program.
    m_languageGroup = new QActionGroup(m_localizationMenu);
    m_languageGroup->setExclusive(true);
    // The group reports for all its entries, so one connection is enough. It can be made before
    // the entries exist: checking them below emits no triggered, and LanguageChanged waits for a
    // real choice.
    connect(m_languageGroup, &QActionGroup::triggered, this, &ZYLUnitTestSuite::LanguageChanged);
    // The entry's data is the locale text that is compared with m_localeString further down;
    // "Default" carries none, which reads as an empty string.
    auto language = [this](const QString& text, const QVariant& data) {
        QAction* entry = m_languageGroup->addAction(text);
        entry->setCheckable(true);
        entry->setData(data);
        m_localizationMenu->addAction(entry);
        return entry;
    };
    // Checked first as the fallback. The loop below moves the mark to the entry of the current
    // locale, the group being exclusive; a locale without an entry, such as "fr-FR", leaves it
    // here.
    language(QStringLiteral("Default"), QVariant())->setChecked(true);
    language(QStringLiteral("Test i18n"), QStringLiteral("TEST_I18N_i18n_"));
    const QStringList folders =
        QDir(QString::fromStdWString(File::ApplicationFolder())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The folder's name must match in case too: "zh-tw" would not bring up the entry.
    if (folders.contains(QStringLiteral("zh-TW"), Qt::CaseSensitive))
        language(QStringLiteral("Chinese"), QStringLiteral("zh-TW"));
    if (folders.contains(QStringLiteral("de-DE"), Qt::CaseSensitive))
        language(QStringLiteral("German"), QStringLiteral("de-DE"));
    for (QAction* entry : m_languageGroup->actions())
        if (entry->data().toString() == m_localeString)
            entry->setChecked(true);

    // The suite is the receiver of these connections, so Qt ends them with the suite, while the
    // actions stay with the window.
    connect(m_runAll, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestRunAll);
    connect(m_createModel, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestCreateCityModel);
    connect(m_importData, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestImportData);
    connect(m_generate, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestGenerate);
    connect(m_displayModel, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestDisplayCityModel);
    connect(m_landXmlPick, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestLoadLandXMLDataWithDBConnection);
    connect(m_landXmlCorridor, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestLoadLandXMLCorridor5c);
    connect(m_landXmlOlympus, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestLoadLandXMLOlympusRoad);
    connect(m_landXmlParcel, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestLoadLandXMLParcel3A);
    connect(m_landXmlBentley, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestLoadLandXMLBentleyMX);
    connect(m_landXmlWigan, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestLoadLandXMLM6WiganLink);
    connect(m_preprocess, &QAction::triggered, this, &ZYLUnitTestSuite::PreprocessAppResources);
    connect(m_translateToSff, &QAction::triggered, this, &ZYLUnitTestSuite::TestTranslateYbxToSff);
    connect(m_loadStyleSheet, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestLoadStyleSheet);
    connect(m_refreshStyleSheet, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestRefreshStyleSheet);
    connect(m_enableStyleSheet, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestActivateStyleSheet);
    connect(m_throwException, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestThrowException);
    connect(m_screenShot, &QAction::triggered, this, &ZYLUnitTestSuite::UnitTestScreenShot);
    connect(m_testingMenu, &QMenu::aboutToShow, this, &ZYLUnitTestSuite::OnAboutToShowTestMenu);
}

// --- Reporting.

void ZYLUnitTestSuite::Message(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) const
{
    // A registered sink takes the message in place of the box, so a run without a user is not held
    // up by a dialog.
    if (const MessageSink::Function sink = AppServices::Get<MessageSink>())
        sink(icon, parent, title, text);
    else
        zyl::AtelioApp::Message(icon, parent, title, text);
}

void ZYLUnitTestSuite::Report(const QString& text)
{
    // The program keeps Qt's debug output to itself: the log hears it too.
    qDebug().noquote() << text;
    // Logged as a warning whatever the text says, progress as well as failure.
    ZYL_LOG_WARN(text.toStdWString());
}

// --- Run all and the view animation.

bool ZYLUnitTestSuite::UnitTestRunAll()
{
    // Holds the slot for the whole sequence. The steps are therefore called through their working
    // functions: another StepRun made while this one lives would be refused.
    StepRun run(*this, QStringLiteral("Run All"));
    if (!run)
        return false;
    // Boston has one function for its whole run. Its result is returned as it is, with no failure
    // text reported here.
    if (m_dataSetIndex == 3)
        return CreateBoston();
    struct Step {
        bool (ZYLUnitTestSuite::*work)();
        const char* failure;
    };
    // The table's order is the order of work, the same as the numbered menu entries, and pairs
    // each function with its failure text.
    const Step steps[] = {
        {&ZYLUnitTestSuite::CreateCityModel, "FAILED : Unit Test : Create Model"},
        {&ZYLUnitTestSuite::ImportData, "FAILED : Unit Test : Import Data"},
        {&ZYLUnitTestSuite::Generate, "FAILED : Unit Test : Generate Model"},
        {&ZYLUnitTestSuite::DisplayCityModel, "FAILED : Unit Test : Display Model"},
    };
    for (const Step& step : steps)
        if (!(this->*step.work)()) {
            // The first failure ends the run: when ImportData returns false its text is reported,
            // and Generate and DisplayCityModel are not called.
            Report(QLatin1String(step.failure));
            return false;
        }
    return true;
}

// One step of the view animation: the eye stays fixed while the point it looks at moves one unit
// along x, so repeated calls turn the view slowly.
void ZYLUnitTestSuite::RefreshScreen()
{
    ZylApplication* app = ZylApplication::Instance();
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    if (!view) {
        Report(QStringLiteral("ZylApplication::ActiveDocumentView() should not return NULL."));
        return;
    }
    GrafoGraphicsContext* gc = view->GetGC();
    ICamera* camera = gc ? gc->Camera() : nullptr;
    if (!camera) {
        Report(QStringLiteral("The active view has no camera to move."));
        return;
    }
    // Raised only once a camera is found, and before its use: the first picture looks at x = 1.
    s_lookAtX += 1.0f;
    using Vec3 = ViewPoint<float>::Vec3;
    const Vec3 eye(631.12f, 343.76f, -43.78f);
    const Vec3 target(s_lookAtX, s_lookAtY, 1.0f);
    // Up is negative z here, so the eye at z = -43.78 lies above the target at z = 1.
    const Vec3 up(0.0f, 0.0f, -1.0f);
    // A direction along the up vector has no camera: never with this eye
    // (its y differs from the look-at y), checked all the same.
    const Vec3 side = ViewPoint<float>::Cross(target - eye, up);
    // The cross product is zero when the line of sight runs along up. On the first call the
    // direction is (-630.12, -343.76, 44.78) and the product (343.76, -630.12, 0); its x part does
    // not depend on the moving point.
    if (side.x * side.x + side.y * side.y + side.z * side.z == 0.0f) {
        Report(QStringLiteral("ViewPoint: argument out of range"));
        return;
    }
    const ViewPoint<float> viewPoint(eye, target, up);
    camera->SetViewPoint(viewPoint);
    // In Qt, repaint draws before it returns, where update would only queue the drawing and merge
    // several calls into one.
    view->repaint();
}

} // namespace zyl
