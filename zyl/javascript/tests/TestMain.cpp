#include "JsTestSupport.h"

#include "Model.h"

#include "CoreCityModel.h"
#include "DbPool.h"
#include "NewCityModelConfig.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdlib>

namespace jstest {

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
    config.m_extent =
        zyl::BBox<2, double>(zyl::Vec<2, double>(500000, 5400000), zyl::Vec<2, double>(501000, 5401000));
    // A resource folder with the default schema, as the program installs it.
    const QString resources = folder() + QStringLiteral("/resources");
    for (const char* sub : {"/assets", "/styles", "/skies"})
        QDir().mkpath(resources + QString::fromUtf8(sub));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(plenvia_test::SourceDir() + "/resources/CityModelSchema.pvschema"),
                            resources + QStringLiteral("/CityModelSchema.pvschema")));
    ASSERT_TRUE(zyl::ZylApplication::Instance()->setResourceDataFolder(resources.toStdWString().c_str()));
    model = zyl::ZylApplication::Instance()->newCityModel(config, scratch.wfile("city.sqlite").c_str(), L"");
    ASSERT_TRUE(model);
    engine->globalObject().setProperty(QStringLiteral("model"), engine->toScriptValue(new vlmr::js::Model(model)));
    run(QStringLiteral("var path = '%1';").arg(QString::fromStdString(file)));
}

void ModelTest::TearDown()
{
    engine.reset();
    model.reset();
    vexa::DbPool::CloseAllFreeConnections();
}

QString ModelTest::sql(const QString& statement) const
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QString::fromStdString(file), statement});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<sqlite3 failed>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace jstest

// The test program's own main: one application object for the whole process
// (scripts see it as "app"), a home of its own, no screen.
int main(int argc, char** argv)
{
    static plenviatest::ScratchFolder home("pvjavascript-home");
    const std::string base = home.path();
    for (const char* sub : {"/config", "/data", "/machine"})
        QDir().mkpath(QString::fromStdString(base + sub));
    setenv("HOME", base.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv(zyl::ZylApplication::MachineSettingsDirVariable, (base + "/machine").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    jstest::TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
