#pragma once

// Shared by the connection tests: the application of the test program (its
// settings in a scratch home), city models made by the core's writer,
// fixtures written by ogr2ogr, and waiting on a condition with the event
// loop running.

#include "AtelioApp.h"
#include "DataSources/DataSourceAdder.h"

#include "LogCapture.h"
#include "RunProgram.h"
#include "ScratchFolder.h"
#include "TestPaths.h"

#include "DbPool.h"
#include "Model/ModelCity.h"
#include "NewCityModelConfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace connecttest {

// Every configuration the adder offers is taken; each offer is kept in
// offered.
inline void TakeEveryOffer(QList<zyl::DataSourceAdder::SourceMap>& offered)
{
    zyl::AppServices::Set<zyl::DataSourceAdder::SelectHook>(
        [&offered](QWidget*, const zyl::DataSourceAdder::SourceMap& sources, zyl::DataSourceAdder::ConfigList& chosen) {
            offered << sources;
            chosen = zyl::DataSourceAdder::allConfigs(sources);
            return true;
        });
}

inline zyl::AtelioApp* App()
{
    return zyl::AtelioApp::Instance();
}

inline QSettings& Settings()
{
    return *App()->UserSettings();
}

// Runs the event loop until the condition holds; false after the timeout.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

// A program run to its end: its exit status, its output in output.
inline int Run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return -1;
    process.waitForFinished(300000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Writes a GeoJSON text and converts it with ogr2ogr (format, options).
inline bool Ogr2Ogr(const QString& folder, const QString& out, const QString& geojson, const QStringList& options)
{
    const QString source = folder + QStringLiteral("/source-%1.geojson").arg(qHash(out));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(geojson.toUtf8());
    }
    QString output;
    const int status = Run(QStringLiteral("ogr2ogr"), options + QStringList{out, source}, &output);
    EXPECT_EQ(status, 0) << output.toStdString();
    return status == 0;
}

// A collection of one polygon near 7E 47N with a name.
inline QString PolygonCollection(const QString& name, double x = 7.0)
{
    return QStringLiteral(
               R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"%1"},)"
               R"("geometry":{"type":"Polygon","coordinates":[[[%2,47.0],[%3,47.0],[%3,47.01],[%2,47.01],[%2,47.0]]]}}]})")
        .arg(name)
        .arg(x, 0, 'f', 3)
        .arg(x + 0.01, 0, 'f', 3);
}

// A city model in LL84 made by the core's writer in the folder.
inline std::shared_ptr<zyl::ModelCity> MakeModel(const QString& folder, const QString& name)
{
    zyl::api::NewCityModelConfig config;
    config.m_name = name.toStdWString();
    config.m_description = L"made by the test";
    config.m_coordSys = L"LL84";
    config.m_schemaTemplate =
        QString::fromStdString(plenvia_test::SourceDir() + "/resources/CityModelSchema.pvschema").toStdWString();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".sqlite");
    std::shared_ptr<zyl::ModelCity> model = App()->NewCityModel(config, path, QString());
    EXPECT_TRUE(model) << path.toStdString();
    return model;
}

// The data source names stored in a model, read through SQLite's own
// command-line tool, in row order.
inline QStringList StoredDataSourceNames(const QString& modelFile)
{
    vexa::DbPool::CloseAllFreeConnections();
    QString output;
    Run(QStringLiteral("sqlite3"),
        {QStringLiteral("-readonly"), modelFile, QStringLiteral("SELECT Name FROM DataSources ORDER BY rowid;")},
        &output);
    QStringList names = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return names;
}

// The connection strings stored in a model, in row order.
inline QStringList StoredConnectionStrings(const QString& modelFile)
{
    vexa::DbPool::CloseAllFreeConnections();
    QString output;
    Run(QStringLiteral("sqlite3"),
        {QStringLiteral("-readonly"), modelFile,
         QStringLiteral("SELECT ConnectionString FROM DataSources ORDER BY rowid;")},
        &output);
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace connecttest
