#pragma once

#include "AppServices.h"
#include "ObjectWrapper.h"

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QWidget;

namespace zyl {

class Database;
class ModelCity;

// The regression suite the program carries inside itself. It exists only
// when the user setting "ShowTestingMenu" is true (AtelioApp makes it), adds
// the "Testing" menu to the main window (CreateTestMenu) and is the script
// global "testsuite", so that command-line scripts run its steps and end the
// program with AppExit.
//
// The suite remembers a sample data set (Salzburg, Berlin, Vancouver,
// Boston) and a data share (five menu entries). Each share index stands for
// a folder here: the user setting "ZYLUnitTestSuite/NetSharePath<i>", or
// the environment variable PLENVIA_TEST_SHARE when it is set, which then
// overrides whichever share is chosen. From that choice it derives the
// values every step works on: the model name and the model path (the
// data set's model in the user data folder), the share folder and the
// regression script folder ("RegressionTestScripts/" beside the program).
//
// Steps are slots that return true on success and report through the
// program log. Only one step runs at a time: a step started while another
// one waits (from the menu, or from a script during a wait) is refused with
// a WARN line and false.
//
// GUI thread only.
class ZYLUnitTestSuite : public vlmr::js::ObjectWrapper<ZYLUnitTestSuite, QObject> {
    Q_OBJECT
public:
    ZYLUnitTestSuite(QObject* parent, const int& netShareIndex, const int& dataSetIndex);
    ~ZYLUnitTestSuite() override;

    // Builds the Testing menu in the window's menu bar; called once by the
    // main window's constructor.
    void CreateTestMenu(QMainWindow* window);

    static QString DataSetName(int index);
    // The share menu texts, by index ("Local (S:\)", "Calgary", ...).
    static QString NetShareName(int index);
    // The user setting that names the folder of a share index.
    static QString NetSharePathKey(int index);

    int NetShareIndex() const { return m_netShareIndex; }
    int DataSetIndex() const { return m_dataSetIndex; }
    QString NetSharePath() const { return QString::fromStdWString(m_netSharePath); }
    QString StyleSheetPath() const { return m_styleSheetPath; }
    QString LocaleString() const { return m_localeString; }

    // The values every step shares (once per process).
    static QString ModelName();
    static QString ModelPath();
    static QString UserDataFolder();
    static QString ResourceDataFolder();
    static QString LandXmlCoordinateSystem();
    // The folder the steps evaluate their scripts from (ends with "/").
    static QString RegressionScriptFolder();
    static void SetRegressionScriptFolder(const QString& folder);
    // The look-at x coordinate RefreshScreen moves.
    static float LookAtX();

    // The coordinate systems of the models the steps make.
    static const QString& VancouverCoordinateSystem();
    static const QString& BerlinCassiniCoordinateSystem();

    // The menu entries, for the main window and for checks.
    QMenu* TestingMenu() const { return m_testingMenu; }
    QAction* EnableStyleSheetAction() const { return m_enableStyleSheet; }
    QAction* RefreshStyleSheetAction() const { return m_refreshStyleSheet; }

    // Where the file dialogs and message boxes go, entries of AppServices
    // that tests set. The chooser gets parent, title, folder and name
    // filter.
    struct FileChooser
        : AppService<QString(QWidget*, const QString& title, const QString& folder, const QString& filter)> {};
    struct MessageSink
        : AppService<void(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text)> {};

    // Used by the steps.
    bool RunLandXMLTest(const QString& path);

    // The vector-file import of the recipes: connects the share's file
    // (share path + relativePath) with the provider and imports every
    // configuration it gives with the script and target class; a null
    // sourceCS, name, description or filter keeps the provider's value.
    // False for a missing file (WARN), a configuration of another kind or a
    // failed import (the ones before it stay imported); true for a file
    // that gives no configuration. Runs on a worker thread.
    bool ImportVectorFile(const std::shared_ptr<ModelCity>& model, const std::wstring& providerName,
                          const std::wstring& relativePath, const std::wstring& script, const std::wstring& targetClass,
                          const wchar_t* sourceCS = nullptr, const wchar_t* name = nullptr,
                          const wchar_t* description = nullptr, const wchar_t* filter = nullptr);
    // The recipes of the data sets, on the model the step captured on the
    // GUI thread (never the active model, which may change meanwhile).
    bool ImportSalzburg(std::shared_ptr<ModelCity> model);
    bool ImportBerlin(std::shared_ptr<ModelCity> model);
    bool ImportVancouver(std::shared_ptr<ModelCity> model);
    bool ImportBoston(std::shared_ptr<ModelCity>& model);
    // Hands the resource folder's style rules ("styles/rules/") to the
    // model with the highest rank; false when they cannot be read.
    static bool ApplyResourceStyleRules(const std::shared_ptr<Database>& database);
    bool RunStyleUpdateScripts();
    void PublishNetSharePath();

public slots:
    bool UnitTestRunAll();
    bool UnitTestCreateCityModel();
    bool UnitTestImportData();
    bool UnitTestGenerate();
    bool UnitTestDisplayCityModel();
    void SetNetShareIndex(int index);
    void AppExit(int milliseconds);
    bool UnitTestLoadLandXMLDataWithDBConnection();
    bool UnitTestLoadLandXMLCorridor5c();
    bool UnitTestLoadLandXMLOlympusRoad();
    bool UnitTestLoadLandXMLParcel3A();
    bool UnitTestLoadLandXMLBentleyMX();
    bool UnitTestLoadLandXMLM6WiganLink();
    void PreprocessAppResources();
    bool UnitTestCreateBoston();
    bool UnitTestLoadStyleSheet();
    void UnitTestRefreshStyleSheet();
    void UnitTestActivateStyleSheet(bool on);
    void UnitTestThrowException();
    void UnitTestScreenShot();

private slots:
    void OnAboutToShowTestMenu();

public slots:
    // Scripts call it (nothing in the program connects it).
    void RefreshScreen();

private slots:
    void DataSetChanged();
    void NetShareChanged();
    void TestTranslateYbxToSff();
    void LanguageChanged(QAction* action);

private:
    class StepRun;

    void LoadSettings();
    void SaveSettings();
    void ApplySelection();
    void UpdateNetSharePath();

    // The steps without the one-at-a-time rule (run-all chains them).
    bool CreateCityModel();
    bool ImportData();
    bool Generate();
    bool DisplayCityModel();
    bool CreateBoston();
    bool LoadSampleLandXml(const QString& relativePath);
    // The sample data set's folder on the share, or an empty text (and an
    // ERROR line naming the folder) when it is not there.
    QString SampleDataFolder(const QString& step, const QString& relativeFolder) const;
    // Evaluates a regression script; false when it is missing or fails.
    bool EvaluateRegressionScript(const QString& name);
    // Reads and applies the style sheet file; false when it cannot be read.
    bool ApplyStyleSheetFile(const QString& path);
    void Message(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) const;
    // Where a failing step is told: Qt's debug output and the program log.
    static void Report(const QString& text);

    int m_dataSetIndex = 0;
    int m_netShareIndex = 0;
    QString m_styleSheetPath;
    QString m_localeString;
    std::wstring m_netSharePath;
    QMainWindow* m_mainWindow = nullptr;

    QMenu* m_testingMenu = nullptr;
    QMenu* m_defaultTestsMenu = nullptr;
    QMenu* m_netSharesMenu = nullptr;
    QMenu* m_dataSetsMenu = nullptr;
    QMenu* m_landXmlMenu = nullptr;
    QMenu* m_localizationMenu = nullptr;
    QActionGroup* m_netShareGroup = nullptr;
    QActionGroup* m_dataSetGroup = nullptr;
    QActionGroup* m_languageGroup = nullptr;

    QAction* m_runAll = nullptr;
    QAction* m_createModel = nullptr;
    QAction* m_importData = nullptr;
    QAction* m_generate = nullptr;
    QAction* m_displayModel = nullptr;
    QAction* m_preprocess = nullptr;
    QAction* m_translateToSff = nullptr;
    QAction* m_landXmlPick = nullptr;
    QAction* m_landXmlCorridor = nullptr;
    QAction* m_landXmlOlympus = nullptr;
    QAction* m_landXmlParcel = nullptr;
    QAction* m_landXmlBentley = nullptr;
    QAction* m_landXmlWigan = nullptr;
    QAction* m_loadStyleSheet = nullptr;
    QAction* m_refreshStyleSheet = nullptr;
    QAction* m_enableStyleSheet = nullptr;
    QAction* m_throwException = nullptr;
    QAction* m_screenShot = nullptr;

    // The step running now (empty: none).
    QString m_runningStep;
};

} // namespace zyl
