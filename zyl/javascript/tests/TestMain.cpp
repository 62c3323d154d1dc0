/*
 * Sets up what the script tests run on: a process-wide application with its own home, a fresh city
 * model or a shared demonstration city per fixture, and expected values read by outside programs.
 * `main` prepares folders and environment before it creates the application, then registers the
 * import script classes and runs the tests. The demonstration city is built on first use and kept
 * for the process, so its fixtures all open the same file. Teardown drops the script engine first,
 * then the model where there is one, and closes the free database connections last.
 */
#include "JsTestSupport.h"
#include "ProcessHome.h"
#include "SuiteShards.h"

#include "JsDataImportConfig.h"
#include "LandXMLImportConfig.h"
#include "Model.h"
#include "RasterImportConfig.h"
#include "VexaImportConfig.h"
#include "YbxImportConfig.h"
#include "ZylicImportConfig.h"

#include "CoreCityModel.h"
#include "DbPool.h"
#include "ImportKinds.h"
#include "LandXmlDataImportConfig.h"
#include "NewCityModelConfig.h"
#include "RasterDataImportConfig.h"
#include "TestPaths.h"
#include "TileCacheUpdater.h"
#include "VexaDataImportConfig.h"
#include "YbxDataImportConfig.h"
#include "ZylicDataImportConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdlib>

namespace jstest {

// Missing parent folders are created and an existing file is overwritten. If the file cannot be
// opened, the test is marked as failed but goes on, and the path is still returned. The content is
// on disk on return, as `file` closes when it leaves scope.
QString EngineTest::writeFile(const QString& relative, const QString& content) const
{
    const QString path = folder() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content.toUtf8());
    return path;
}

void ModelTest::SetUp()
{
    file = scratch.file("city.sqlite");
    zyl::api::NewCityModelConfig config;
    config.m_name = L"Testville";
    config.m_coordSys = L"UTM84-32N";
    // A square of 1000 by 1000 metres in the projected coordinates of the system named above.
    config.m_extent = zyl::BBox<2, double>(zyl::Vec<2, double>(500000, 5400000), zyl::Vec<2, double>(501000, 5401000));
    // A resource folder with the default schema, as the program installs it.
    const QString resources = folder() + QStringLiteral("/resources");
    for (const char* sub : {"/assets", "/styles", "/skies"})
        QDir().mkpath(resources + QString::fromUtf8(sub));
    // `QFile::copy` does not overwrite, so this also fails if the folder already holds a schema.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(plenvia_test::SourceDir() + "/resources/CityModelSchema.pvschema"),
                            resources + QStringLiteral("/CityModelSchema.pvschema")));
    // Set before the model is created, so that the schema copied above is in place by then.
    ASSERT_TRUE(zyl::ZylApplication::Instance()->setResourceDataFolder(resources.toStdWString().c_str()));
    model = zyl::ZylApplication::Instance()->newCityModel(config, scratch.wfile("city.sqlite").c_str(), L"");
    ASSERT_TRUE(model);
    engine->globalObject().setProperty(QStringLiteral("model"), engine->toScriptValue(new vlmr::js::Model(model)));
    run(QStringLiteral("var path = '%1';").arg(QString::fromStdString(file)));
}

// The engine's globals include the wrapper around the model, so the engine goes before the model.
// Only free connections are closed at the end, so their users must have let go of them by then.
void ModelTest::TearDown()
{
    engine.reset();
    model.reset();
    vexa::DbPool::CloseAllFreeConnections();
}

// Reads the file through a separate sqlite3 process, past the code under test. Rows come back one
// per line without the final line break. A failure returns a marker text, which then shows up in
// the comparison that used it.
QString ModelTest::sql(const QString& statement) const
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QString::fromStdString(file), statement});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<sqlite3 failed>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

namespace {

// Runs a program with its arguments; false (and a test failure naming the
// step and its output) when it fails.
bool RunStep(const QString& program, const QStringList& args)
{
    QProcess p;
    // Error output joins the normal output, so the failure message below contains both.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A step has ten minutes. The exit status is checked before the exit code, because after a
    // crash the code means nothing.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(QLatin1Char(' ')).toStdString() << " failed:\n"
                      << QString::fromUtf8(p.readAll()).toStdString();
        return false;
    }
    return true;
}

} // namespace

// Returns the path of the city, building it on the first call. Tests in the process share the
// file, so a change one of them saves is seen by those after it. If building fails, the empty path
// is kept as well and later calls do not try again.
QString DemoCityModel()
{
    // Static like the path below, so the folder and the file in it last beyond the single test.
    static plenviatest::ScratchFolder folder("pvjavascript-city");
    static const QString model = [] {
        const QString dir = QString::fromStdString(folder.path());
        const QString program = QString::fromStdString(PLENVIA_CITY_PROGRAM);
        const QString file = dir + QStringLiteral("/city.sqlite");
        // The steps depend on each other and run from left to right; the first failure skips the
        // rest.
        if (!RunStep(program, {QStringLiteral("demo-data"), dir}) ||
            !RunStep(program,
                     {QStringLiteral("create"), file, QStringLiteral("--crs"), QStringLiteral("EPSG:32632")}) ||
            !RunStep(program, {QStringLiteral("import"), file, dir + QStringLiteral("/city.gpkg")}))
            return QString();
        return file;
    }();
    return model;
}

// Opens the file read-only, so a statement cannot change it. Failure gives the same marker text as
// `ModelTest::sql`.
QString SqlOn(const QString& file, const QString& statement)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, statement});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<sqlite3 failed>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Returns the ids in ascending order. A failed run adds a test failure and returns an empty list,
// which alone would look like a box without features.
QList<qint64> OgrIdsInBox(const QString& file, const QString& className, double minX, double minY, double maxX,
                          double maxY)
{
    QProcess p;
    const QStringList args = {QStringLiteral("-ro"),
                              QStringLiteral("-q"),
                              QStringLiteral("-spat"),
                              QString::number(minX, 'f', 6),
                              QString::number(minY, 'f', 6),
                              QString::number(maxX, 'f', 6),
                              QString::number(maxY, 'f', 6),
                              QStringLiteral("-geom=NO"),
                              file,
                              className};
    p.start(QStringLiteral("ogrinfo"), args);
    QList<qint64> ids;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "ogrinfo failed: " << QString::fromUtf8(p.readAllStandardError()).toStdString();
        return ids;
    }
    // One "OGRFeature(<layer>):<fid>" line per feature; the fid is the
    // class's identity column.
    const QString marker = QStringLiteral("OGRFeature(%1):").arg(className);
    // Other output lines are skipped. "OGRFeature(Buildings):57" gives 57.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(marker))
            ids << line.mid(marker.size()).trimmed().toLongLong();
    // Callers compare the joined list as text and take its first element as the lowest id, so the
    // order must not depend on the layer.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void DemoCityTest::SetUp()
{
    path = DemoCityModel();
    ASSERT_FALSE(path.isEmpty());
    run(QStringLiteral("var path = '%1'; var db = new vlmr.Db(); db.Open(path, false);").arg(path));
    ASSERT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// The script's `db` object lives in the engine, so the engine goes before the free connections are
// closed.
void DemoCityTest::TearDown()
{
    engine.reset();
    vexa::DbPool::CloseAllFreeConnections();
}

void DemoCityModelTest::SetUp()
{
    DemoCityTest::SetUp();
    // A failed ASSERT in the base `SetUp` returns only from that function. The path is therefore
    // checked again before it is used here.
    ASSERT_FALSE(path.isEmpty());
    const QString resources = folder() + QStringLiteral("/resources");
    for (const char* sub : {"/assets", "/styles", "/skies"})
        QDir().mkpath(resources + QString::fromUtf8(sub));
    ASSERT_TRUE(zyl::ZylApplication::Instance()->setResourceDataFolder(resources.toStdWString().c_str()));
    model = zyl::ZylApplication::Instance()->openCityModel(path.toStdWString().c_str(), L"");
    ASSERT_TRUE(model);
    engine->globalObject().setProperty(QStringLiteral("model"), engine->toScriptValue(new vlmr::js::Model(model)));
    run(QStringLiteral("var b = db.GetClassID('Buildings'), r = db.GetClassID('Transportation');"));
}

// The updater is shut down while the model still exists. The base teardown resets the engine a
// second time, which does nothing on an empty pointer, and then closes the free connections.
void DemoCityModelTest::TearDown()
{
    zyl::TileCacheUpdater::ShutDown();
    engine.reset();
    model.reset();
    DemoCityTest::TearDown();
}

// Runs the statement in a function of its own, so a `var` in it stays local while changes to
// existing globals such as `calls` remain visible. The statement's value is dropped: the result is
// the error's message or "no error".
QString DemoCityTest::caught(const QString& statement)
{
    return eval(QStringLiteral("(function () { try { %1; return 'no error'; } catch (e) { return e.message; } })()")
                    .arg(statement));
}

// Turns one-column rows into a comma-separated list, so rows 4, 5, 6 become "4,5,6". No rows give
// an empty string.
QString DemoCityTest::sqlIds(const QString& statement) const
{
    return sql(statement).split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(','));
}

// The script classes of the kinds of import, as the program gives them to
// the kinds' registrations at start-up.
void GiveKindsTheirScriptClasses(zyl::api::ImportKinds& kinds)
{
    using vlmr::js::ImportKindScript;
    namespace api = zyl::api;
    // The provider GUID selects the kind, so it must come from the same config class that is
    // paired with the script class in the template arguments.
    kinds.SetPart(api::VexaDataImportConfig::PROVIDER_GUID(),
                  ImportKindScript::Of<vlmr::js::VexaImportConfig, api::VexaDataImportConfig>("VexaImportConfig"));
    kinds.SetPart(api::YbxDataImportConfig::PROVIDER_GUID(),
                  ImportKindScript::Of<vlmr::js::YbxImportConfig, api::YbxDataImportConfig>("YbxImportConfig"));
    kinds.SetPart(
        api::RasterDataImportConfig::PROVIDER_GUID(),
        ImportKindScript::Of<vlmr::js::RasterImportConfig, api::RasterDataImportConfig>("RasterImportConfig"));
    kinds.SetPart(
        api::LandXmlDataImportConfig::PROVIDER_GUID(),
        ImportKindScript::Of<vlmr::js::LandXMLImportConfig, api::LandXmlDataImportConfig>("LandXMLImportConfig"));
    kinds.SetPart(api::ZylicDataImportConfig::PROVIDER_GUID(),
                  ImportKindScript::Of<vlmr::js::ZylicImportConfig, api::ZylicDataImportConfig>("ZylicImportConfig"));
}

} // namespace jstest

// The test program's own main: one application object for the whole process
// (scripts see it as "app"), a home of its own, no screen.
int main(int argc, char** argv)
{
    // Static, so the folder outlasts the application object created further down in `main`.
    static plenviatest::ScratchFolder home("pvjavascript-home");
    const std::string base = home.path();
    for (const char* sub : {"/config", "/data", "/machine"})
        QDir().mkpath(QString::fromStdString(base + sub));
    plenviatest::UseHome(base);
    setenv(zyl::ZylApplication::MachineSettingsDirVariable, (base + "/machine").c_str(), 1);
    // Must be set before the application object exists, because Qt reads it while that object is
    // constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    jstest::TestApplication app(argc, argv);
    jstest::GiveKindsTheirScriptClasses(app.importKinds());
    return RUN_ALL_TESTS();
}
