#pragma once

// What the script layer's tests share: the process's application object (an
// application of the framework, so "app" has one), an engine with its
// signals recorded, and script files in a scratch folder.

#include "Engine.h"
#include "ZylApplication.h"

#include "ScratchFolder.h"

#include <QList>
#include <QScriptValue>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// Texts in the failure messages of the tests.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zyl {
namespace api {
class CoreCityModel;
}
} // namespace zyl

namespace jstest {

class TestApplication : public zyl::ZylApplication {
public:
    TestApplication(int& argc, char** argv) : zyl::ZylApplication(argc, argv) {}
    QString GetName() const override { return QStringLiteral("Plenvia Script Test"); }
    QString GetVersion() const override { return QStringLiteral("0.9"); }
    int GetVersionYear() const override { return 2026; }
    int GetBuildNumber() const override { return 1; }
    int GetBuildBits() const override { return 64; }
    QString GetOrganizationName() const override { return QStringLiteral("Plenvia Test Makers"); }
    QString GetOrganizationDomain() const override { return QStringLiteral("test.plenvia.example"); }
    void ShuttingDown() override {}

protected:
    zyl::ZylMainWindow* MainWindowFactory() override { return nullptr; }
};

// The signals of one engine, recorded in order.
struct Recorder {
    QStringList printed;
    QStringList errors;
    QList<bool> running;

    void attach(vlmr::js::Engine& engine)
    {
        QObject::connect(&engine, &vlmr::js::Engine::PrintOutput, [this](const QString& t) { printed << t; });
        QObject::connect(&engine, &vlmr::js::Engine::ScriptError, [this](const QString& t) { errors << t; });
        QObject::connect(&engine, &vlmr::js::Engine::ScriptIsRunning, [this](bool r) { running << r; });
    }
    void clear()
    {
        printed.clear();
        errors.clear();
        running.clear();
    }
};

// A test with an engine (abort agent, no debugger) and a scratch folder.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(new vlmr::js::Engine(true, nullptr, nullptr)) { recorder.attach(*engine); }

    QScriptValue run(const QString& script, const QString& folder = QString())
    {
        return engine->evaluateScript(script, folder);
    }
    // Writes a file below the scratch folder (making its folders); returns
    // its path.
    QString writeFile(const QString& relative, const QString& content) const;
    QString folder() const { return QString::fromStdString(scratch.path()); }

    plenviatest::ScratchFolder scratch{"pvjavascript"};
    std::unique_ptr<vlmr::js::Engine> engine;
    Recorder recorder;
};

// A test with a new model "city.sqlite" in the scratch folder, made by the
// application (UTM zone 32N, extent 500000 5400000 - 501000 5401000, name
// "Testville"), as the script global "model"; its path is the script
// global "path".
class ModelTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    QString eval(const QString& script) { return run(script).toString(); }
    QString errors() const { return recorder.errors.join(QLatin1Char('\n')); }
    // The sqlite3 shell's answer to one statement on the model file.
    QString sql(const QString& statement) const;

    std::string file;
    std::shared_ptr<zyl::api::CoreCityModel> model;
};

// The demonstration city of plenvia-city (a few hundred buildings, roads
// and the river), imported into a model "city.sqlite" by the program
// itself: demo-data, create, import. Made once per test process in a
// folder of its own; the path of the model file, or "" (and a test
// failure) when a step failed.
QString DemoCityModel();

// The sqlite3 shell's answer to one statement on a database file, lines
// joined by "\n"; "<sqlite3 failed>" when the shell failed.
QString SqlOn(const QString& file, const QString& statement);

// The feature ids of a class whose geometry meets the box (GDAL/OGR's own
// spatial filter, read with ogrinfo), ascending.
QList<qint64> OgrIdsInBox(const QString& file, const QString& className, double minX, double minY, double maxX,
                          double maxY);

// A test over the demonstration city: the script global "db" is a vlmr.Db
// opened on it, "path" its path; eval gives a script value's text and
// caught gives the message of the error a statement throws ("no error").
class DemoCityTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    QString eval(const QString& script) { return run(script).toString(); }
    QString caught(const QString& statement);
    QString errors() const { return recorder.errors.join(QLatin1Char('\n')); }
    QString sql(const QString& statement) const { return SqlOn(path, statement); }
    // The ids a statement of sqlite3 lists, joined by ",".
    QString sqlIds(const QString& statement) const;

    QString path;
};

// The demonstration city also open as a model, with a resource folder as
// the program installs it: the script global "model", and "b" and "r" the
// class ids of Buildings and Transportation.
class DemoCityModelTest : public DemoCityTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<zyl::api::CoreCityModel> model;
};

} // namespace jstest
