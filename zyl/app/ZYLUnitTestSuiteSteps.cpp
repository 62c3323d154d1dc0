// The steps of the regression suite: create, import, generate and display
// the data set's model, the style update scripts, the LandXML checks and
// the developer checks of the Testing menu.
#include "ZYLUnitTestSuite.h"
#include "Utils/DialogRunner.h"

#include "Utils/CursorOverride.h"
#include "ZYLUnitTestSuiteShared.h"

#include "AtelioApp.h"
#include "CoreApplication.h"
#include "DbPool.h"
#include "Engine.h"
#include "File.h"
#include "DataImportConfig.h"
#include "LandXmlDataProvider.h"
#include "NewCityModelConfig.h"
#include "Log.h"
#include "Model/CityDirectory.h"
#include "Model/ModelCity.h"
#include "Utils/FileExtensionRegistry.h"
#include "Utils/SmartCityUIWrapper.h"
#include "Widgets/Dialogs/ScreenShotDialog.h"
#include "City.h"
#include "CityDatabase.h"
#include "StyleRuleProcessor.h"
#include "Utils/Async.h"
#include "YBX/YbxMesh.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"
#include "wexception.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QScriptEngine>
#include <QTextStream>
#include <QtConcurrent>

#include <exception>
#include <memory>
#include <vector>

namespace zyl {

namespace {

const QString EqualsLine = QString(57, QLatin1Char('='));

// The model time lines: the step's label and its wall-clock seconds framed
// by two lines of equals signs above and below.
void LogStepTime(const QString& label, const QElapsedTimer& clock)
{
    // The clock counts whole milliseconds and the text keeps six significant digits: 83456 ms is
    // logged as "83.456 s", 1234567 ms as "1234.57 s".
    const double seconds = double(clock.elapsed()) * 0.001;
    ZYL_LOG_INFO(EqualsLine.toStdWString());
    ZYL_LOG_INFO(EqualsLine.toStdWString());
    ZYL_LOG_INFO((label + QString::number(seconds, 'g', 6) + QStringLiteral(" s")).toStdWString());
    ZYL_LOG_INFO(EqualsLine.toStdWString());
    ZYL_LOG_INFO(EqualsLine.toStdWString());
}

// Used for data sets 0 and 1; Vancouver and Boston carry descriptions of their own.
const QString SalzburgBerlinDescription =
    QStringLiteral("A sample city model made by the regression suite of the program.");

// The regression scripts, in the folder of the regression scripts.
const char GenerateScript[] = "GenerateCity.js";
// Paths relative to the regression script folder. RunStyleUpdateScripts runs them in the order of
// this array.
const char* const StyleUpdateScripts[] = {
    "Stylization/UpdateBarrierStyles.js",  "Stylization/UpdateCoverageStyles.js", "Stylization/UpdatePipelineStyles.js",
    "Stylization/UpdateRailwayStyles.js",  "Stylization/UpdateRoadStyles.js",     "Stylization/UpdateRoofHeights.js",
    "Stylization/UpdateTreeTransforms.js",
};

// The folders of the sample data sets on a share, by data set index.
const char* const DataSetFolders[] = {"/Salzburg", "/Berlin", "/VanCity", "/Boston"};

// Turns a caught exception of unknown type into text for the log. Rethrowing is the way to get the
// type back from an exception_ptr; what() is read in the local 8-bit encoding, and a type not
// derived from std::exception gives the fixed text. The pointer must not be null, so callers pass
// std::current_exception() from inside a catch block.
QString ExceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

// Runs a recipe on the worker thread; an exception that leaves it is
// logged and counts as a failure (it must not reach the waiting slot).
template <typename Recipe>
bool Guarded(const wchar_t* what, Recipe recipe)
{
    // The caller gets the same false for a recipe that reports failure and for one that throws;
    // the line logged here is what tells them apart.
    try {
        return recipe();
    } catch (...) {
        ZYL_LOG_ERROR(what << L": the import recipe failed: "
                           << ExceptionText(std::current_exception()).toStdWString());
        return false;
    }
}

// A new document for the configuration in the user data folder; none when
// the application refuses (the reason logged).
ZylDocument* NewModelDocument(const api::NewCityModelConfig& config)
{
    // A missing application gives null without a log line, an exception gives null with one.
    // Callers must test the pointer either way.
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return nullptr;
    try {
        return app->NewDocument(config, suite::Shared().userDataFolder, QString());
    } catch (...) {
        ZYL_LOG_ERROR(L"The model could not be made: " << ExceptionText(std::current_exception()).toStdWString());
        return nullptr;
    }
}

// Closes any open document of this model file, then opens the file again. Null means that there is
// no application, that a document refused to close, or that opening failed; the first two are not
// logged here.
ZylDocument* OpenModelDocument(const QString& path)
{
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return nullptr;
    // The model may be open already (create leaves it open): its document
    // goes first, so that the model opens afresh.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    // Counts down because closing a document may shorten the list, which would make an upward loop
    // skip entries. canonicalFilePath() is empty for a file that does not exist; without the
    // isEmpty() test, open documents whose files are missing would compare equal to a missing path
    // and be closed.
    for (int i = app->DocumentCount() - 1; i >= 0 && !wanted.isEmpty(); --i) {
        ZylDocument* open = app->DocumentAt(i);
        if (open && QFileInfo(open->Uri()).canonicalFilePath() == wanted && !app->CloseDocument(open))
            return nullptr;
    }
    try {
        return app->OpenDocument(path, QString());
    } catch (...) {
        ZYL_LOG_ERROR(L"The model could not be opened: " << ExceptionText(std::current_exception()).toStdWString());
        return nullptr;
    }
}

// The context is fixed to the suite's class name, so that the free functions in this namespace
// look up their texts in the same context as the class.
QString Translate(const char* text)
{
    return QCoreApplication::translate("ZYLUnitTestSuite", text);
}

// The main window's (or the application's) file chooser.
QString ChooseFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    // A registered chooser is asked first, even when dialogs are switched off, so a run without
    // dialogs can still be given a file. With no such chooser and dialogs off the answer is an
    // empty string, which callers treat as a cancelled dialog.
    if (const ZYLUnitTestSuite::FileChooser::Function choose = AppServices::Get<ZYLUnitTestSuite::FileChooser>())
        return choose(parent, title, folder, filter);
    ZylApplication* app = ZylApplication::Instance();
    if (app && !app->IsUseDialogsEnabled())
        return QString();
    return zyl::DialogRunner::OpenFileName(parent, title, folder, filter);
}

} // namespace

// UTM zone 10 north in metres, as the Vancouver extent in CreateCityModel needs it. With the false
// easting of 500000 on the meridian 123 degrees west, that extent's western edge at 487985 lies
// 12015 grid metres west of the meridian. The string is built on the first call, and the reference
// stays valid from then on.
const QString& ZYLUnitTestSuite::VancouverCoordinateSystem()
{
    static const QString wkt = QStringLiteral(
        "PROJCS[\"NAD_1983_UTM_Zone_10N\",GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\","
        "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],"
        "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
        "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
        "PARAMETER[\"Central_Meridian\",-123.0],PARAMETER[\"Scale_Factor\",0.9996],"
        "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]");
    return wkt;
}

const QString& ZYLUnitTestSuite::BerlinCassiniCoordinateSystem()
{
    // "DHDN.Berlin/Cassini": Cassini-Soldner on the Bessel ellipsoid of the
    // DHDN datum, origin 52.41864827777778 N 13.62720366666667 E, false
    // easting 40000 and northing 10000, metres. The coordinate system
    // dictionary knows it by its EPSG code (DHDN / Soldner Berlin); a model
    // needs a system the dictionary names, or it gets no spatial context.
    static const QString code = QStringLiteral("EPSG:3068");
    return code;
}

// --- Model steps.

bool ZYLUnitTestSuite::UnitTestCreateCityModel()
{
    // The named variable holds the suite until the return value has been computed; a temporary
    // would release it before the work starts. The functions with the UnitTest prefix take the
    // step and the plain ones do not, so plain ones can be chained under one StepRun, while a
    // nested UnitTest call would be refused and read as false.
    StepRun run(*this, QStringLiteral("Create Model"));
    return run && CreateCityModel();
}

// Deletes the old model of the shared name, then makes a new one for the selected data set and
// leaves its document open. It fails, with the old files untouched, when that model is still open.
bool ZYLUnitTestSuite::CreateCityModel()
{
    BusyCursor busy;
    // Lets pending events through, such as the repaint after a menu closes, before this thread is
    // blocked for a while. Slots may run inside this call; the StepRun of the caller keeps a
    // second step out.
    QCoreApplication::processEvents();
    const suite::SharedValues& shared = suite::Shared();
    // Serves the warning text alone; deleteCity gets the folder and the name. The folder is joined
    // without a separator, so userDataFolder must end with one.
    const QString leftover = shared.userDataFolder + shared.modelName + QStringLiteral(".*");
    // An open model keeps its files (as the files of an open database are
    // kept on other systems): it is never deleted under its document.
    // Models and connections that only script objects still hold are let
    // go first: the new model must not be made over a connection to the
    // old file.
    if (zyl::AtelioApp* program = zyl::AtelioApp::Instance())
        if (QScriptEngine* engine = program->ScriptEngine())
            engine->collectGarbage();
    // Has to follow the garbage collection: a connection held by a dead script object can be
    // closed here only once that object has let it go.
    vexa::DbPool::CloseAllFreeConnections();
    api::CoreApplication* core = api::CoreApplication::Instance();
    const bool open = core && core->isOpenCityModel(shared.modelPath.toStdWString().c_str());
    // The order of the test matters: when the model is open, deleteCity is not called at all. A
    // missing core application counts as not open.
    if (open || !CityDirectory(shared.userDataFolder).deleteCity(shared.modelName)) {
        ZYL_LOG_WARN(L"Could not remove old model data: " << leftover.toStdWString());
        return false;
    }
    // Started after the old files are gone, so the logged time covers the making of the new model
    // and not the deletion.
    QElapsedTimer clock;
    clock.start();
    api::NewCityModelConfig config;
    // The extent must be in the units of the model's coordinate system. Cases 0 and 1 set no
    // system and give degrees, longitude first (13.02 east, 47.81 north for Salzburg); case 2
    // names a UTM system and gives metres. An extent in the wrong units would put the model in the
    // wrong place.
    switch (m_dataSetIndex) {
    case 0:
        config.m_name = L"Salzburg";
        config.m_description = SalzburgBerlinDescription.toStdWString();
        config.m_extent = BBox<2, double>(Vec<2, double>(13.0233009463217, 47.8069988936905),
                                          Vec<2, double>(13.0523192303002, 47.8265439938751));
        break;
    case 1:
        config.m_name = L"Berlin";
        config.m_description = SalzburgBerlinDescription.toStdWString();
        config.m_extent =
            BBox<2, double>(Vec<2, double>(13.085494, 52.3352563), Vec<2, double>(13.7657826, 52.6775022));
        break;
    case 2:
        config.m_name = L"Vancouver";
        config.m_description = L"City of Vancouver, British Columbia.";
        config.m_coordSys = VancouverCoordinateSystem().toStdWString();
        config.m_extent = BBox<2, double>(Vec<2, double>(487985, 5456730), Vec<2, double>(493223, 5462722));
        break;
    default:
        ZYL_LOG_WARN(L"Create Model: the data set " << DataSetName(m_dataSetIndex).toStdWString()
                                                    << L" has no model of its own here.");
        return false;
    }
    // A connection to the deleted file that came back to the pool since
    // must not serve the new file of the same name.
    vexa::DbPool::CloseAllFreeConnections();
    if (!NewModelDocument(config))
        return false;
    LogStepTime(QStringLiteral("       Create Model time: "), clock);
    return true;
}

// Joins the net share and a folder that starts with a slash: a share "D:/samples" and "/Berlin"
// give "D:/samples/Berlin". An empty result means failure, and the cause has then been logged, so
// callers just return. The step name serves as the prefix of the log line.
QString ZYLUnitTestSuite::SampleDataFolder(const QString& step, const QString& relativeFolder) const
{
    const QString share = NetSharePath();
    const QString folder = share + relativeFolder;
    // Tested apart from the folder's existence: with an empty share the joined path would be
    // "/Berlin", an absolute path that could exist on the machine and be taken for sample data.
    if (share.isEmpty()) {
        ZYL_LOG_ERROR(step.toStdWString()
                      << L": no folder is set for the net share " << NetShareName(m_netShareIndex).toStdWString()
                      << L" (the setting " << NetSharePathKey(m_netShareIndex).toStdWString()
                      << L" or PLENVIA_TEST_SHARE); the sample data folder " << relativeFolder.toStdWString()
                      << L" is missing.");
        return QString();
    }
    if (!QFileInfo(folder).isDir()) {
        ZYL_LOG_ERROR(step.toStdWString()
                      << L": the sample data folder " << folder.toStdWString() << L" does not exist.");
        return QString();
    }
    return folder;
}

bool ZYLUnitTestSuite::UnitTestImportData()
{
    StepRun run(*this, QStringLiteral("Import Data"));
    return run && ImportData();
}

// Opens the model, imports the data on a worker thread, applies the style rules, runs the style
// scripts and closes the document again. Once the model is open, a failing stage is noted and the
// later ones still run; the step succeeds if all four results are true.
bool ZYLUnitTestSuite::ImportData()
{
    // The range test guards the index into the four entries of DataSetFolders; an index outside
    // gives an empty folder and ends the step. Index 3 passes here but has no recipe in the switch
    // below.
    const QString folder =
        m_dataSetIndex >= 0 && m_dataSetIndex <= 3
            ? SampleDataFolder(QStringLiteral("Import Data"), QLatin1String(DataSetFolders[m_dataSetIndex]))
            : QString();
    if (folder.isEmpty())
        return false;
    BusyCursor busy;
    QCoreApplication::processEvents();
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return false;
    OpenModelDocument(ModelPath());
    ZylDocument* document = app->ActiveDocument();
    // The model the recipe works on, captured here: the worker never reads
    // the active document, which the user or a script may change meanwhile.
    std::shared_ptr<ModelCity> model = document ? document->City() : std::shared_ptr<ModelCity>();
    if (!model) {
        ZYL_LOG_ERROR(L"Import Data: the model " << ModelPath().toStdWString() << L" could not be opened.");
        return false;
    }
    const std::shared_ptr<Database> db = model->Db();
    QElapsedTimer clock;
    clock.start();
    // Comes before the style update scripts, so that a script reading the global NetSharePath sees
    // the share selected now.
    PublishNetSharePath();
    const bool c = ApplyResourceStyleRules(db);
    if (!c)
        ZYL_LOG_WARN(L"Import Data: the resource style rules could not be read.");
    // Stays an empty future when no recipe matches; the started flag then keeps it from being
    // waited on.
    QFuture<bool> future;
    bool started = true;
    switch (m_dataSetIndex) {
    case 0:
        // The outer lambda takes its own copy of the shared pointer, which keeps the model alive
        // for as long as the worker needs it. The inner lambda may capture by reference because it
        // runs and ends inside the outer one.
        future =
            QtConcurrent::run([this, model] { return Guarded(L"Salzburg", [&] { return ImportSalzburg(model); }); });
        break;
    case 1:
        future = QtConcurrent::run([this, model] { return Guarded(L"Berlin", [&] { return ImportBerlin(model); }); });
        break;
    case 2:
        future =
            QtConcurrent::run([this, model] { return Guarded(L"Vancouver", [&] { return ImportVancouver(model); }); });
        break;
    default:
        started = false;
        ZYL_LOG_WARN(L"Import Data: the data set " << DataSetName(m_dataSetIndex).toStdWString()
                                                   << L" has no import recipe (it has its own model run).");
        break;
    }
    // Has to come before the styling: the rules and scripts below work on what the recipe has
    // written to the database.
    const bool b = started && Async::WatchFuture<bool>(future, 16, true, Translate("Importing..."));
    // The returned box tells whether anything was styled. A box whose maximum lies below its
    // minimum on either axis counts as nothing; a single point, with both equal, counts as styled.
    const BBox<2, double> styled = StyleRuleProcessor::ApplyRules(db, -1);
    const bool flag = styled.max.x >= styled.min.x && styled.max.y >= styled.min.y;
    if (!flag)
        ZYL_LOG_WARN(L"Import Data: the style rules styled nothing.");
    const bool a = RunStyleUpdateScripts();
    LogStepTime(QStringLiteral("       Import Data time: "), clock);
    // The scripts may have closed the document, so the pointer is compared with the open documents
    // and not dereferenced. If it is no longer listed, there is nothing left to close.
    for (int i = 0; i < app->DocumentCount(); ++i)
        if (app->DocumentAt(i) == document) {
            app->CloseDocument(document);
            break;
        }
    model.reset();
    return c && b && flag && a;
}

bool ZYLUnitTestSuite::UnitTestCreateBoston()
{
    StepRun run(*this, QStringLiteral("Create Boston"));
    return run && CreateBoston();
}

// A complete run in one step: it makes the model, imports and generates, under a fixed name
// instead of the shared model name. The document stays open at the end.
bool ZYLUnitTestSuite::CreateBoston()
{
    ApplySelection();
    // Without the sample data nothing is deleted or made.
    if (SampleDataFolder(QStringLiteral("Boston"), QLatin1String(DataSetFolders[3])).isEmpty())
        return false;
    BusyCursor busy;
    QCoreApplication::processEvents();
    const QString userData = suite::Shared().userDataFolder;
    const QString name = QStringLiteral("Boston");
    if (zyl::AtelioApp* program = zyl::AtelioApp::Instance())
        if (QScriptEngine* engine = program->ScriptEngine())
            engine->collectGarbage();
    vexa::DbPool::CloseAllFreeConnections();
    api::CoreApplication* core = api::CoreApplication::Instance();
    const QString path = userData + name + QStringLiteral(".sqlite");
    // The same order as in CreateCityModel: scripts release their objects, free connections are
    // closed, and the files are deleted only if the model is not open.
    const bool open = core && core->isOpenCityModel(path.toStdWString().c_str());
    if (open || !CityDirectory(userData).deleteCity(name)) {
        ZYL_LOG_WARN(L"Could not remove old db files: " << (userData + name + QStringLiteral(".*")).toStdWString());
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    api::NewCityModelConfig config;
    config.m_name = name.toStdWString();
    config.m_coordSys = L"UTM83-19";
    config.m_description = L"A Boston model made by the regression suite from the sample share.";
    // In the units of the coordinate system named above: 17750 wide (339500 - 321750) and 18000
    // high (4699750 - 4681750).
    config.m_extent = BBox<2, double>(Vec<2, double>(321750, 4681750), Vec<2, double>(339500, 4699750));
    vexa::DbPool::CloseAllFreeConnections();
    ZylDocument* document = NewModelDocument(config);
    if (!document)
        return false;
    ZYL_LOG_INFO((QStringLiteral("       Create Model time: ") +
                  QString::number(double(clock.elapsed()) * 0.001, 'g', 6) + QStringLiteral(" s"))
                     .toStdWString());
    std::shared_ptr<ModelCity> model = document->City();
    if (!model)
        return false;
    // The model item as stored (row 1, with the extent and system the
    // creation wrote) gets the maximum tile size.
    {
        // read() comes first so that update() writes back the stored extent and system together
        // with the new tile size, not the defaults of a fresh item. The enclosing braces end the
        // item before the import starts on the same database. A failure is logged and the run goes
        // on.
        City item(model->Db());
        if (!item.read() || !item.setMaxTileSize(125) || !item.update())
            ZYL_LOG_WARN(L"Boston: the maximum tile size could not be stored.");
    }
    // Unlike ImportData, the worker uses this function's own pointer by reference. The variable
    // must therefore neither be reset nor go out of scope before the future has finished, so the
    // reset() below has to stay after the wait.
    QFuture<bool> future =
        QtConcurrent::run([this, &model] { return Guarded(L"Boston", [&] { return ImportBoston(model); }); });
    const bool imported = Async::WatchFuture<bool>(future, 16, true, Translate("Importing..."));
    if (!imported)
        ZYL_LOG_WARN(L"Boston: the import recipe failed.");
    QElapsedTimer generate;
    generate.start();
    // Runs even if the import failed, so one run shows the problems of both stages; the return
    // value still needs both to succeed.
    const bool generated = EvaluateRegressionScript(QLatin1String(GenerateScript));
    ZYL_LOG_INFO((QStringLiteral("       Boston Generate time: ") +
                  QString::number(double(generate.elapsed()) * 0.001, 'g', 6) + QStringLiteral(" s"))
                     .toStdWString());
    model.reset();
    return imported && generated;
}

// Runs one script and gathers three signs of failure: the ScriptError signal, an exception, and an
// error object as the result. Any of them makes the result false. A missing application or file
// returns false before anything is connected.
bool ZYLUnitTestSuite::EvaluateRegressionScript(const QString& name)
{
    zyl::AtelioApp* app = zyl::AtelioApp::Instance();
    // Joined without a separator, so the script folder must end with one.
    const QString path = RegressionScriptFolder() + name;
    if (!app)
        return false;
    if (!QFileInfo(path).isFile()) {
        ZYL_LOG_ERROR(L"The regression script " << path.toStdWString() << L" is missing.");
        return false;
    }
    bool failed = false;
    // The slot writes to a local variable through a reference, so the connection must not outlive
    // this function.
    const QMetaObject::Connection watch =
        connect(app, &zyl::AtelioApp::ScriptError, this, [&failed](const QString&) { failed = true; });
    QScriptValue result;
    try {
        // Exceptions are caught here so that the disconnect below is reached on this path too. In
        // that case the result stays a default QScriptValue, for which isError() is false; the
        // flag set in the handler is what records the failure.
        result = app->EvaluateScriptFile(path);
    } catch (...) {
        failed = true;
        ZYL_LOG_ERROR(L"The regression script " << path.toStdWString() << L" failed: "
                                                << ExceptionText(std::current_exception()).toStdWString());
    }
    disconnect(watch);
    if (result.isError())
        failed = true;
    if (failed)
        ZYL_LOG_ERROR(L"The regression script " << path.toStdWString() << L" failed.");
    return !failed;
}

bool ZYLUnitTestSuite::UnitTestGenerate()
{
    StepRun run(*this, QStringLiteral("Generate"));
    return run && Generate();
}

// Opens the model afresh, runs the generate script and closes the document again. The opening is
// not part of the logged time, since the clock starts after it.
bool ZYLUnitTestSuite::Generate()
{
    BusyCursor busy;
    QCoreApplication::processEvents();
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = OpenModelDocument(ModelPath());
    if (!document || !app) {
        ZYL_LOG_ERROR(L"Generate: the model " << ModelPath().toStdWString() << L" could not be opened.");
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const bool generated = EvaluateRegressionScript(QLatin1String(GenerateScript));
    LogStepTime(QStringLiteral("       SmartCity Generate time: "), clock);
    // Only the document this step opened is closed (a script may have
    // closed it or opened another meanwhile).
    for (int i = 0; i < app->DocumentCount(); ++i)
        if (app->DocumentAt(i) == document) {
            app->CloseDocument(document);
            break;
        }
    return generated;
}

bool ZYLUnitTestSuite::UnitTestDisplayCityModel()
{
    StepRun run(*this, QStringLiteral("Display Model"));
    return run && DisplayCityModel();
}

// Leaves the document open on success, since showing the model is the purpose of the step;
// Generate and ImportData close theirs.
bool ZYLUnitTestSuite::DisplayCityModel()
{
    QCoreApplication::processEvents();
    if (OpenModelDocument(ModelPath()))
        return true;
    Report(QStringLiteral("Unable to open document."));
    return false;
}

bool ZYLUnitTestSuite::RunStyleUpdateScripts()
{
    // Data set 1, Berlin, runs none of these scripts, which counts as success so that ImportData
    // can still succeed.
    if (m_dataSetIndex == 1)
        return true;
    bool ok = true;
    // The call stands before "&& ok" so that the remaining scripts run after a failure. The other
    // way round, the first false would stop the evaluation of all later scripts.
    for (const char* script : StyleUpdateScripts)
        ok = EvaluateRegressionScript(QLatin1String(script)) && ok;
    return ok;
}

// Puts the current share path into the script engine as the global NetSharePath. Without an
// application it does nothing.
void ZYLUnitTestSuite::PublishNetSharePath()
{
    zyl::AtelioApp* app = zyl::AtelioApp::Instance();
    if (!app)
        return;
    QScriptEngine* engine = app->ScriptEngine();
    QScriptValue global = engine->globalObject();
    const QString name = QStringLiteral("NetSharePath");
    // The property's present flags are passed back with the new value, so that publishing again
    // changes the value and not its attributes.
    global.setProperty(name, QScriptValue(engine, NetSharePath()), global.propertyFlags(name));
}

// --- LandXML checks.

bool ZYLUnitTestSuite::RunLandXMLTest(const QString& path)
{
    // The model name, path and check system are overwritten for the whole process. Until they are
    // set again, CreateCityModel would delete and make the model of this check.
    suite::SharedValues& shared = suite::Shared();
    const QString fileName = QFileInfo(path).fileName();
    // Takes the text before the first dot: "Corridor-5c.xml" gives "LandXML_Test_Corridor-5c", and
    // "a.b.xml" gives "LandXML_Test_a". Two files that differ only after the first dot therefore
    // share one model name.
    shared.modelName = QStringLiteral("LandXML_Test_") + fileName.section(QLatin1Char('.'), 0, 0);
    // The two-argument arg() replaces both markers in one pass, so a "%2" inside a file name stays
    // as it is.
    shared.modelPath = shared.userDataFolder + QStringLiteral("%1.%2").arg(shared.modelName, QStringLiteral("sqlite"));
    shared.landXmlCoordSys = BerlinCassiniCoordinateSystem();

    api::NewCityModelConfig config;
    config.m_name = shared.modelName.toStdWString();
    config.m_description = L"LandXML test";
    config.m_coordSys = shared.landXmlCoordSys.toStdWString();
    ZylDocument* document = NewModelDocument(config);
    if (!document) {
        ZYL_LOG_ERROR(L"There was a problem creating the model.");
        return false;
    }
    // The file goes into the new model through the LandXML provider.
    const std::shared_ptr<ModelCity> city = document->City();
    if (!city) {
        ZYL_LOG_ERROR(L"There was a problem creating the model.");
        return false;
    }
    std::vector<std::shared_ptr<api::DataImportConfig>> configs;
    // Receives the configurations the provider finds. Null entries are dropped here, so the import
    // loop can use each pointer without a test.
    struct Collect : IEnumerate<std::shared_ptr<api::DataImportConfig>> {
        std::vector<std::shared_ptr<api::DataImportConfig>>* into;
        bool operator()(const std::shared_ptr<api::DataImportConfig>& config) override
        {
            if (config)
                into->push_back(config);
            return true;
        }
    } collect;
    // Must be set before fileConnect, because the struct gives the pointer no initial value and
    // the callback writes through it.
    collect.into = &configs;
    bool ok = true;
    try {
        api::LandXmlDataProvider().fileConnect(city.get(), collect, path.toStdWString().c_str());
        if (configs.empty()) {
            ZYL_LOG_ERROR(L"The LandXML file " << path.toStdWString() << L" gives nothing to import.");
            ok = false;
        }
        BBox<2, double> affected;
        // Goes on after a failed configuration, so the others are still imported; one failure is
        // enough to make the check fail.
        for (const auto& imported : configs)
            if (!imported->import(&affected, nullptr, nullptr, nullptr)) {
                ZYL_LOG_ERROR(L"The LandXML import of " << path.toStdWString() << L" failed.");
                ok = false;
            }
        // The check's model has no extent of its own: it takes the extent of
        // what was imported, so that it can be generated and shown.
        const BBox<2, double> current = city->getExtent(true);
        // Two conditions: the import touched a real area, with minimum not above maximum on both
        // axes, and the model has no valid extent yet. An extent that is already there is left
        // alone.
        if (affected.min.x <= affected.max.x && affected.min.y <= affected.max.y &&
            !(current.min.x <= current.max.x && current.min.y <= current.max.y))
            city->setExtent(affected);
    } catch (...) {
        ZYL_LOG_ERROR(L"The LandXML import of " << path.toStdWString() << L" failed: "
                                                << ExceptionText(std::current_exception()).toStdWString());
        ok = false;
    }
    if (ok)
        ZYL_LOG_INFO(L"LandXML check: " << path.toStdWString() << L" imported into "
                                        << shared.modelPath.toStdWString());
    return ok;
}

// The step is taken before the chooser opens, so that no other step can start from the dialog's
// event loop. Cancelling reads as false.
bool ZYLUnitTestSuite::UnitTestLoadLandXMLDataWithDBConnection()
{
    StepRun run(*this, QStringLiteral("Import LandXML data"));
    if (!run)
        return false;
    const QString file = ChooseFile(nullptr, Translate("Select LandXML file..."), QDir::currentPath(), QString());
    if (file.isEmpty())
        return false;
    return RunLandXMLTest(file);
}

// Imports one file of the net share, given by a path that starts with a slash. The step's label is
// joined without a space, so it reads "Import LandXML/LandXML/Corridor-5c.xml".
bool ZYLUnitTestSuite::LoadSampleLandXml(const QString& relativePath)
{
    StepRun run(*this, QStringLiteral("Import LandXML") + relativePath);
    if (!run)
        return false;
    const QString path = NetSharePath() + relativePath;
    // The share is tested first because an empty one would leave "/LandXML/...", an absolute path
    // outside any share.
    if (!NetSharePath().isEmpty() && File::Exists(path.toStdWString()))
        return RunLandXMLTest(path);
    ZYL_LOG_WARN(L"Could not access \"" << relativePath.toStdWString() << L"\" file.");
    if (NetSharePath().isEmpty())
        ZYL_LOG_WARN(L"No folder is set for the net share "
                     << NetShareName(m_netShareIndex).toStdWString() << L" (the setting "
                     << NetSharePathKey(m_netShareIndex).toStdWString() << L" or PLENVIA_TEST_SHARE).");
    return false;
}

// This check and the four after it give just the file's path below the share. LoadSampleLandXml
// takes the StepRun; taking one here as well would make the inner one be refused and the check
// return false.
bool ZYLUnitTestSuite::UnitTestLoadLandXMLCorridor5c()
{
    return LoadSampleLandXml(QStringLiteral("/LandXML/Corridor-5c.xml"));
}

bool ZYLUnitTestSuite::UnitTestLoadLandXMLOlympusRoad()
{
    return LoadSampleLandXml(QStringLiteral("/LandXML/Olympus Subdivision Road.xml"));
}

bool ZYLUnitTestSuite::UnitTestLoadLandXMLParcel3A()
{
    return LoadSampleLandXml(QStringLiteral("/LandXML/Civil/Parcel-3A_all.xml"));
}

bool ZYLUnitTestSuite::UnitTestLoadLandXMLBentleyMX()
{
    return LoadSampleLandXml(QStringLiteral("/LandXML/Bentley/Bentley MX 2004 Edition Demo landxml data.xml"));
}

bool ZYLUnitTestSuite::UnitTestLoadLandXMLM6WiganLink()
{
    return LoadSampleLandXml(QStringLiteral("/LandXML/M6 Wigan Link - Existing Ground.xml"));
}

// --- Developer checks.

bool ZYLUnitTestSuite::ApplyStyleSheetFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    // Set explicitly because the stream would otherwise decode with the codec of the system's
    // locale, and the same file could read differently on two machines.
    stream.setCodec("UTF-8");
    QStringList lines;
    while (!stream.atEnd())
        lines << stream.readLine();
    // Line breaks between the lines: a rule split over two lines must not
    // run its words together.
    qApp->setStyleSheet(lines.join(QLatin1Char('\n')));
    return true;
}

bool ZYLUnitTestSuite::UnitTestLoadStyleSheet()
{
    ZylApplication* app = ZylApplication::Instance();
    QWidget* parent = app ? app->MainWindow() : nullptr;
    // The last path is the chooser's starting point and is then overwritten by the answer.
    // Cancelling thus clears it: the step reports success, the applied sheet stays, and
    // OnAboutToShowTestMenu disables the related actions.
    m_styleSheetPath = ChooseFile(parent, Translate("Apply new StyleSheet"), m_styleSheetPath, QString());
    if (m_styleSheetPath.isEmpty())
        return true;
    if (!ApplyStyleSheetFile(m_styleSheetPath)) {
        Message(QMessageBox::Critical, nullptr, QString(), QStringLiteral("Can't read given file!"));
        return false;
    }
    if (m_enableStyleSheet)
        m_enableStyleSheet->setChecked(true);
    return true;
}

// Reads the file from disk again, so edits made since the last load take effect.
void ZYLUnitTestSuite::UnitTestRefreshStyleSheet()
{
    if (!ApplyStyleSheetFile(m_styleSheetPath))
        Message(QMessageBox::Critical, nullptr, QString(), QStringLiteral("Can't read given file!"));
}

// Switching off clears the application's sheet but keeps the path, so that switching on again
// reloads the same file.
void ZYLUnitTestSuite::UnitTestActivateStyleSheet(bool on)
{
    if (on)
        UnitTestRefreshStyleSheet();
    else
        qApp->setStyleSheet(QString());
}

// Worked out each time the menu is about to show, because the chosen file may have been moved or
// deleted since. Refreshing also needs the sheet to be switched on.
void ZYLUnitTestSuite::OnAboutToShowTestMenu()
{
    const bool exists = !m_styleSheetPath.isEmpty() && File::Exists(m_styleSheetPath.toStdWString());
    if (m_enableStyleSheet)
        m_enableStyleSheet->setEnabled(exists);
    if (m_refreshStyleSheet)
        m_refreshStyleSheet->setEnabled(exists && m_enableStyleSheet && m_enableStyleSheet->isChecked());
}

void ZYLUnitTestSuite::LanguageChanged(QAction* action)
{
    if (!action)
        return;
    const QString locale = action->data().toString();
    // Choosing the language already recorded shows no message. Otherwise the new locale is stored
    // first, and nothing is retranslated in the running program.
    if (locale == m_localeString)
        return;
    m_localeString = locale;
    Message(QMessageBox::Information, m_mainWindow, Translate("Testing"),
            Translate("You have to restart the application to make the language change take effect."));
}

void ZYLUnitTestSuite::TestTranslateYbxToSff()
{
    StepRun run(*this, QStringLiteral("Translate to SFF"));
    if (!run)
        return;
    ZylApplication* app = ZylApplication::Instance();
    const QString folder = app ? app->GetUserDataSourcePath() : QString();
    const QString file = ChooseFile(m_mainWindow, Translate("Select a 3D Model File to translate to SFF"), folder,
                                    FileExtensionRegistry::ModelFilesFilter());
    if (file.isEmpty())
        return;
    QString text;
    try {
        YbxMesh mesh(file.toStdWString());
        // The ending is appended, not exchanged: "house.obj" becomes "house.obj.sff" beside the
        // source, so sources that differ only in their extension do not overwrite each other's
        // result.
        const bool written = mesh.createSffFile((file + QStringLiteral(".sff")).toStdWString(), true, false);
        // A false return and an exception both end as text, so the log line and the message box
        // below are reached in either case.
        text = Translate("translation %1").arg(written ? Translate("done") : Translate("failed"));
    } catch (const std::exception& e) {
        text = Translate("translation failed:\r\n") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = Translate("translation failed:\r\n") + Translate("unknown exception");
    }
    ZYL_LOG_INFO(L"3D model to SFF: " << file.toStdWString() << L": " << text.toStdWString());
    Message(QMessageBox::Information, m_mainWindow, Translate("result"), text);
}

void ZYLUnitTestSuite::PreprocessAppResources()
{
    StepRun run(*this, QStringLiteral("Preprocess Application Resources"));
    if (!run)
        return;
    SmartCityUIWrapper* wrapper = SmartCityUIWrapper::Instance();
    bool ok = false;
    try {
        // A missing wrapper, a false result and an exception all lead to the same single log line
        // below.
        ok = wrapper && wrapper->preprocessAppResources(ResourceDataFolder());
    } catch (...) {
        ok = false;
    }
    if (!ok)
        ZYL_LOG_ERROR(L"preprocessing of application resources failed");
}

namespace {

// Leaves by an exception that nothing catches: the exception is thrown
// and, instead of unwinding through Qt or the script engine, ends the
// process through std::terminate while it is current (the terminate
// handler names it), whose abort the crash layer reports.
[[noreturn]] void RaiseUncaught(const std::wstring& message)
{
    try {
        throw wexception(message);
    } catch (...) {
        std::terminate();
    }
}

} // namespace

void ZYLUnitTestSuite::UnitTestThrowException()
{
    // Logged before the exception is raised, since nothing after the next call runs.
    ZYL_LOG_ERROR(L"Somebody fired an exception from the test menu.");
    RaiseUncaught(L"This exception was triggered by the 'Testing' menu entry 'Throw Exception'.");
}

// Needs an application, a main window and an active document view; if one of them is missing,
// nothing happens.
void ZYLUnitTestSuite::UnitTestScreenShot()
{
    ZylApplication* app = ZylApplication::Instance();
    ZylMainWindow* window = app ? app->MainWindow() : nullptr;
    ZylView* view = window ? window->ActiveDocumentView() : nullptr;
    if (view)
        ScreenShotDialog::SaveScreenShot(view);
}

} // namespace zyl
