/*
 * Makes a set of source files once per process, opens the one model among them in the
 * application's main window, and turns files into import configurations. Fixture() makes the
 * files, Document() opens the model they include, and Connect() works on the active city that this
 * leaves behind, so the calls depend on each other in that order. DsConfigTest::SetUp runs the
 * first two before each test body and TearDown clears the hooks a test may have set. ReadRecord()
 * looks at the model file directly with SQLite instead of asking the program.
 */
#include "DsConfigTestSupport.h"
#include "SuiteShards.h"

#include "AppMessageBox.h"
#include "AtelioApp.h"
#include "CityDatabase.h"
#include "DataSources/DataSourceConfigurationDlg.h"
#include "DataSources/DsRaster.h"

#include "CoreApplication.h"
#include "DataImportConfig.h"
#include "DataProviderRegistry.h"
#include "DbPool.h"
#include "Enumerators.h"
#include "IDataProvider.h"
#include "Model/ModelCity.h"
#include "SRSCoordSys.h"
#include "VexaDataImportConfig.h"
#include "SchemaInfo.h"
#include "ProcessHome.h"
#include "ScratchFolder.h"
#include "TestPaths.h"
#include "ViewToolRun.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sqlite3.h>

#include <clocale>
#include <cstdio>
#include <vector>

namespace dsconfigtest {

namespace {

// The program's application whose documents get plain views (no graphics
// device offscreen), so that an opened model becomes the active one in the
// program's main window.
class TestApp : public zyl::AtelioApp {
public:
    TestApp(int& argc, char** argv) : zyl::AtelioApp(argc, argv) {}

protected:
    // The view is constructed without a parent and attached afterwards; from then on the parent
    // deletes it, as Qt does with child widgets.
    zyl::ZylView* ViewFactory(QWidget* parent) override
    {
        auto* view = new zyl::ZylView();
        view->setParent(parent);
        return view;
    }
};

// Hands out the holder itself, null at first, so that MakeSources can fill it; the folder then
// stays until the statics are destroyed at process exit.
std::unique_ptr<plenviatest::ScratchFolder>& Folder()
{
    static std::unique_ptr<plenviatest::ScratchFolder> folder;
    return folder;
}

// Runs a tool of the system (GDAL's) with an argument vector; empty when it
// succeeded, else what it said.
QString RunSystemTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The limit is ten minutes. waitForFinished is also false when the program could not be
    // started, and then the text ends after the colon because nothing was written to standard
    // error. The exit status is tested before the exit code, which means something only after a
    // normal exit.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
               QString::fromUtf8(process.readAllStandardError());
    return QString();
}

// Reports failure through s.error and returns at once, so a non-empty error means that paths may
// be unset or name files that do not exist. The model is created without imports: the
// demonstration files serve as sources, not as its content.
Sources MakeSources()
{
    Sources s;
    Folder() = std::make_unique<plenviatest::ScratchFolder>("plenvia-dsconfig");
    s.folder = QString::fromStdString(Folder()->path());
    const QString city = viewtest::Program("plenvia-city");
    const QString data = s.folder + QStringLiteral("/data");
    s.model = s.folder + QStringLiteral("/Town.sqlite");
    QString out;
    // The model is created only if the demonstration data could be made, and the shared output
    // text goes into the error for either run.
    if (viewtest::RunTool(city, s.folder, {QStringLiteral("demo-data"), data}, &out) != 0 ||
        viewtest::RunTool(city, s.folder,
                          {QStringLiteral("create"), s.model, QStringLiteral("--crs"), QStringLiteral("EPSG:32632"),
                           QStringLiteral("--name"), QStringLiteral("Town")},
                          &out) != 0) {
        s.error = QStringLiteral("plenvia-city: ") + out;
        return s;
    }
    s.demoGpkg = data + QStringLiteral("/city.gpkg");
    s.dem = data + QStringLiteral("/dem.tif");
    s.imagery = data + QStringLiteral("/imagery.tif");
    s.roadsShp = s.folder + QStringLiteral("/roads.shp");
    s.buildingsGpkg = s.folder + QStringLiteral("/buildings.gpkg");
    s.fourBands = s.folder + QStringLiteral("/four.tif");
    s.objModel = s.folder + QStringLiteral("/box.obj");
    // All three tools run, in this order, before the loop below looks at a result; the first
    // failure becomes the error. The four-band image takes bands 1, 2, 3 and 1 again, so its alpha
    // band is a copy of the red one with another colour interpretation.
    const QString steps[] = {
        RunSystemTool(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), s.roadsShp,
                                                  s.demoGpkg, QStringLiteral("roads")}),
        RunSystemTool(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("GPKG"), s.buildingsGpkg,
                                                  s.demoGpkg, QStringLiteral("buildings")}),
        RunSystemTool(QStringLiteral("gdal_translate"),
                      {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("1"), QStringLiteral("-b"),
                       QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("3"), QStringLiteral("-b"),
                       QStringLiteral("1"), QStringLiteral("-colorinterp"), QStringLiteral("red,green,blue,alpha"),
                       s.imagery, s.fourBands}),
    };
    for (const QString& step : steps)
        if (!step.isEmpty()) {
            s.error = step;
            return s;
        }
    // A unit box, as a modelling tool writes it.
    QFile obj(s.objModel);
    if (!obj.open(QIODevice::WriteOnly)) {
        s.error = QStringLiteral("cannot write ") + s.objModel;
        return s;
    }
    // OBJ counts vertices from 1. The faces wind counter-clockwise seen from outside: 1 4 3 2 runs
    // (0,0,0), (0,1,0), (1,1,0), (1,0,0), whose normal points down, away from the box.
    obj.write("o box\n"
              "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
              "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
    obj.close();
    return s;
}

// Keeps a reference to the caller's list, which must outlive it, and appends without clearing what
// is already there.
class Collect : public zyl::IEnumerate<ConfigPtr> {
public:
    explicit Collect(ConfigList& list) : m_list(list) {}
    bool operator()(const ConfigPtr& config) override
    {
        m_list.push_back(config);
        return true;
    }

private:
    ConfigList& m_list;
};

} // namespace

// The static initializer runs once even if it fails, so one failure lasts for the whole process
// and makes each DsConfigTest skip.
const Sources& Fixture()
{
    static const Sources sources = MakeSources();
    return sources;
}

// Once opened, the same pointer is returned for the rest of the process, so a test must not close
// this document. A failed opening leaves it null and the next call tries again; with a fixture
// error the application is not touched.
zyl::ZylDocument* Document()
{
    static zyl::ZylDocument* document = nullptr;
    if (document || !Fixture().error.isEmpty())
        return document;
    zyl::AtelioApp* app = zyl::AtelioApp::Instance();
    // The window has to exist before the model is opened, because the model becomes the active one
    // through its view there.
    if (!app->MainWindow())
        app->CreateMainWindow();
    document = app->OpenDocument(Fixture().model, QString());
    return document;
}

// An empty list can mean that no model is active, that no provider took the file, or that the
// provider claiming it found nothing to connect.
ConfigList Connect(const QString& path)
{
    ConfigList configs;
    zyl::api::CoreApplication* core = zyl::api::CoreApplication::Instance();
    const std::shared_ptr<zyl::ModelCity>& model = zyl::ModelCity::GetActiveCity();
    if (!core || !model)
        return configs;
    std::vector<std::shared_ptr<zyl::api::IDataProvider>> providers;
    zyl::EnumerateIntoPushBackContainer<std::shared_ptr<zyl::api::IDataProvider>,
                                        std::vector<std::shared_ptr<zyl::api::IDataProvider>>>
        sink(providers);
    const std::wstring file = QFileInfo(path).absoluteFilePath().toStdWString();
    core->getDataProviderRegistry().ProvidersFor(file.c_str(), sink);
    for (const auto& provider : providers) {
        Collect collect(configs);
        provider->fileConnect(model.get(), collect, file.c_str());
        // A claim ends the search even without a result. If the first provider yields nothing and
        // does not claim the file, the second is asked; if it does claim it, the list stays empty.
        if (!configs.empty() || provider->claimsFile(file.c_str()))
            break;
    }
    return configs;
}

// Null when nothing connects. The configuration is set up but not saved, so it has no record until
// a test stores it.
ConfigPtr ConnectOne(const QString& path)
{
    const ConfigList configs = Connect(path);
    if (configs.empty())
        return nullptr;
    const ConfigPtr& config = configs.front();
    // As the front ends set a source up: a vector layer by its names, the
    // others by their kind's defaults.
    if (auto vector = std::dynamic_pointer_cast<zyl::api::VexaDataImportConfig>(config))
        vector->mapByNames();
    else
        config->setupDefaults();
    return config;
}

// Needs an active model, as there is after SetUp.
QString DisplayName(const std::wstring& className)
{
    return QString::fromStdWString(zyl::ModelCity::GetActiveCityDb()->GetSchemaInfo().displayName(className));
}

QString ReadRecord(int64_t id, const QString& column)
{
    vexa::DbPool::CloseAllFreeConnections();
    sqlite3* db = nullptr;
    QString value = QStringLiteral("<none>");
    if (sqlite3_open_v2(Fixture().model.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The column is put into the text because SQL cannot bind identifiers; the id is bound as
        // a parameter.
        const QByteArray sql =
            QStringLiteral("SELECT \"%1\" FROM \"DataSources\" WHERE \"FeatId\" = ?").arg(column).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(statement, 1, id);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_type(statement, 0) == SQLITE_NULL
                            ? QString()
                            : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

std::wstring Wkt(const std::wstring& code)
{
    const std::shared_ptr<zyl::SRSCoordSys> cs = zyl::SRSCoordSys::Create(code);
    return cs ? cs->GetWkt() : std::wstring();
}

// The condition is tested first, so one that already holds returns without processing events, and
// once more at the end, so a change in the last round still counts. It is therefore called again
// after it became true and must not have side effects.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return condition();
}

void DsConfigTest::SetUp()
{
    // The fixture is checked before the document, so missing tools skip the test instead of
    // failing it. After a skip or a failed assertion here the test body does not run.
    if (!Fixture().error.isEmpty())
        GTEST_SKIP() << Fixture().error.toStdString();
    ASSERT_NE(Document(), nullptr) << "the model opens";
    ASSERT_TRUE(zyl::ModelCity::GetActiveCity()) << "the model is the active one";
    zyl::AppServices::Set<zyl::AppMessageBox::Hook>(
        [](const zyl::AppMessageBox::Request& request) { return request.defaultButton; });
}

void DsConfigTest::TearDown()
{
    // These hooks may refer to locals of the test that has just ended, so none may stay for the
    // next one. GoogleTest calls this after a skipped SetUp as well, where clearing them does no
    // harm.
    zyl::AppServices::Set<zyl::DataSourceConfigurationDlg::ExecHook>(nullptr);
    zyl::AppServices::Set<zyl::DataSourceConfigurationDlg::PickHook>(nullptr);
    zyl::AppServices::Set<zyl::DsRaster::ColorPicker>(nullptr);
    zyl::AppServices::Set<zyl::AppMessageBox::Hook>(nullptr);
    vexa::DbPool::CloseAllFreeConnections();
}

} // namespace dsconfigtest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    // Declared before the application, so it is destroyed after it.
    plenviatest::ScratchFolder home("plenvia-dsconfig-home");
    plenviatest::UseHome(home.path());
    // A screen would make the start-up ask for the usage-data consent.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform name while the application is constructed, hence the variable is set
    // above; a value given from outside is kept.
    dsconfigtest::TestApp application(argc, argv);
    // Has to follow the constructor, since Qt takes over the user's locale there on Unix. With a
    // decimal comma, C functions would read "0.5" as 0.
    std::setlocale(LC_NUMERIC, "C");
    if (!application.LoadSettings() || !application.Initialize()) {
        std::fprintf(stderr, "the application could not be set up\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    application.CloseAllDocuments();
    vexa::DbPool::CloseAllFreeConnections();
    return result;
}
