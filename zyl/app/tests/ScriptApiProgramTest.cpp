// What the program adds to the script API (the rows of kind "program ..." of
// zyl/javascript/API.md) against what its engine really offers: the globals
// its engine has beyond the script layer's own engine, seen during a
// command-line run (for "args") after the regression suite published its
// share folder, and the members of the program's own classes behind them.
// A name the page lacks, or a name of the page the program lacks, fails.
#include "SuiteShards.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScriptEngine>
#include <QScriptValue>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "AtelioApp.h"
#include "Engine.h"
#include "ProcessHome.h"
#include "ScratchFolder.h"
#include "ScriptApiReference.h"
#include "TestPaths.h"
#include "ZYLUnitTestSuite.h"

using plenviatest::ApiName;
using zyl::AtelioApp;

namespace {

plenviatest::ScratchFolder* g_home = nullptr;

// The global names an engine lists while a script file runs in it (the
// running script's folder and the command line's "args" exist only then),
// through a native function that the run calls. In the program's engine the
// function first publishes the regression suite's share folder, as the
// suite's steps do during a run.
QSet<QString> g_seen;
zyl::ZYLUnitTestSuite* g_suite = nullptr;

QScriptValue Probe(QScriptContext*, QScriptEngine* engine)
{
    if (g_suite)
        g_suite->PublishNetSharePath();
    g_seen = plenviatest::ListedNames(engine->globalObject());
    return engine->undefinedValue();
}

void InstallProbe(QScriptEngine* engine)
{
    engine->globalObject().setProperty(QStringLiteral("__apiProbe"), engine->newFunction(&Probe));
}

QString WriteProbeScript()
{
    const QString path = QString::fromStdString(g_home->path()) + QStringLiteral("/probe.js");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("__apiProbe();\n");
    return path;
}

// The program's classes behind a global object: the object's class and its
// bases up to the first class of Qt's own (whose members the page does not
// list one by one).
void AddProgramClasses(const QObject* object, std::set<const QMetaObject*>& classes)
{
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass())
        if (QString::fromLatin1(meta->className()).startsWith(QLatin1Char('Q')))
            break;
        else
            classes.insert(meta);
}

class ScriptApiProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        reference = plenviatest::ReadApiReference(QString::fromStdString(plenvia_test::SourceDir()) +
                                                  QStringLiteral("/zyl/javascript/API.md"));
        ASSERT_TRUE(reference.error.isEmpty()) << reference.error.toStdString();
        app = AtelioApp::Instance();
        ASSERT_NE(nullptr, app);
        ASSERT_NE(nullptr, app->ScriptEngine());
        ASSERT_NE(nullptr, app->TestSuite()) << "the settings of the run turn the regression suite on";
    }

    plenviatest::ApiReference reference;
    AtelioApp* app = nullptr;
};

TEST_F(ScriptApiProgram, ListsEveryNameTheProgramAddsAndNoOther)
{
    // A command-line group runs in a fresh engine of the program: the probe
    // goes into it as it is made.
    const QString probe = WriteProbeScript();
    g_suite = static_cast<zyl::ZYLUnitTestSuite*>(app->TestSuite());
    g_seen.clear();
    const QMetaObject::Connection install = QObject::connect(app, &AtelioApp::ScriptEngineInitialized, &InstallProbe);
    EXPECT_TRUE(app->RunCommandLineScripts({{probe, QStringLiteral("one"), QStringLiteral("two")}}));
    QObject::disconnect(install);
    g_suite = nullptr;
    QSet<QString> program = g_seen;
    program.remove(QStringLiteral("__apiProbe"));
    vlmr::js::Engine* engine = app->ScriptEngine();
    ASSERT_NE(nullptr, engine);

    // The script layer's own engine, during a run of the same file.
    vlmr::js::Engine library(false, nullptr, nullptr);
    g_seen.clear();
    InstallProbe(&library);
    library.evaluateFile(QFileInfo(probe).canonicalFilePath());
    QSet<QString> own = g_seen;
    own.remove(QStringLiteral("__apiProbe"));
    ASSERT_TRUE(own.contains(vlmr::js::Engine::CurrentFolderProperty));
    ASSERT_TRUE(program.contains(vlmr::js::Engine::CurrentFolderProperty));

    std::set<ApiName> names;
    std::set<const QMetaObject*> classes;
    for (const QString& name : program - own) {
        names.emplace(QStringLiteral("program global"), name);
        const QScriptValue value = engine->globalObject().property(name);
        if (value.isQObject() && value.toQObject())
            AddProgramClasses(value.toQObject(), classes);
    }
    for (const QMetaObject* meta : classes)
        plenviatest::AddOwnMembers(meta, QStringLiteral("program "), names);

    for (const QString& fault :
         plenviatest::CompareApiNames(names, reference, QStringLiteral("program "), QStringLiteral("API.md")))
        ADD_FAILURE() << fault.toStdString();
    // Each method's row shows its longest form (ExecuteCommand(name,
    // arguments), not only ExecuteCommand(name)).
    for (const QMetaObject* meta : classes)
        for (const QString& fault :
             plenviatest::CompareApiForms(meta, reference, QStringLiteral("program "), QStringLiteral("API.md")))
            ADD_FAILURE() << fault.toStdString();
    // The walk reached what the program registers, so an empty walk
    // cannot pass.
    EXPECT_TRUE(names.count({QStringLiteral("program global"), QStringLiteral("args")}));
    EXPECT_TRUE(names.count({QStringLiteral("program global"), QStringLiteral("NetSharePath")}));
    EXPECT_TRUE(names.count({QStringLiteral("program class"), QStringLiteral("ZYLUnitTestSuite")}));
    EXPECT_TRUE(names.count({QStringLiteral("program method"), QStringLiteral("AtelioApp.openModel")}));
}

TEST_F(ScriptApiProgram, NamesTheBaseOfEveryProgramClass)
{
    std::set<const QMetaObject*> classes;
    AddProgramClasses(app, classes);
    for (const QMetaObject* meta : classes) {
        const QMetaObject* base = meta->superClass();
        if (!classes.count(base))
            continue;
        const auto row = reference.rows.find({QStringLiteral("program class"), plenviatest::ShortClassName(meta)});
        ASSERT_NE(reference.rows.end(), row) << plenviatest::ShortClassName(meta).toStdString();
        EXPECT_TRUE(row->second.keys.contains(plenviatest::ShortClassName(base)))
            << "class " << plenviatest::ShortClassName(meta).toStdString() << " (line " << row->second.line
            << ") does not name its base `" << plenviatest::ShortClassName(base).toStdString() << "`";
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    // Settings of this run only, with the regression suite turned on.
    plenviatest::ScratchFolder home("plenvia-scriptapi");
    g_home = &home;
    plenviatest::UseHome(home.path());
    QDir().mkpath(QString::fromStdString(home.path()) + QStringLiteral("/config/Plenvia"));
    QFile ini(QString::fromStdString(home.path()) + QStringLiteral("/config/Plenvia/Plenvia.ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[General]\nShowTestingMenu=true\n") < 0)
        return 1;
    ini.close();
    AtelioApp application(argc, argv);
    if (!application.LoadSettings() || !application.Initialize()) {
        std::fprintf(stderr, "the application could not be set up\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
