// The script property mapping of vector imports, end to end: a shapefile
// that ogr2ogr writes from the demonstration city's buildings, connected by
// the core's provider for its file, imported into a new model with a
// mapping script; the counts against ogrinfo and the values against the
// model file. Then what Process answers (missing, throwing, undefined, 0,
// false), and the sandbox a stored mapping script runs in.

#include "JsTestSupport.h"

#include "DataProvider.h"
#include "Engine.h"
#include "Model.h"
#include "PropertyMapping.h"
#include "ScriptApi.h"

#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "DataProviderRegistry.h"
#include "IDataProvider.h"
#include "IEnumerate.h"
#include "PropertyMappingRegistry.h"
#include "VexaDataImportConfig.h"

#include "CityDatabase.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "Row.h"
#include "Table.h"

#include "LogCapture.h"
#include "Sanitizers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace jstest {
namespace {

// Runs a program; its standard output, or "<failed>" (and a test failure).
QString Output(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(QLatin1Char(' ')).toStdString()
                      << " failed: " << QString::fromUtf8(p.readAllStandardError()).toStdString();
        return QStringLiteral("<failed>");
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The buildings of the demonstration city as a shapefile (once per test
// process); "" when a step failed.
QString BuildingsShapefile()
{
    static plenviatest::ScratchFolder folder("pvjavascript-shp");
    static const QString file = []() -> QString {
        const QString city = DemoCityModel();
        if (city.isEmpty())
            return QString();
        const QString gpkg = QFileInfo(city).absolutePath() + QStringLiteral("/city.gpkg");
        const QString shp = QString::fromStdString(folder.file("buildings.shp"));
        if (Output(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), shp, gpkg,
                                               QStringLiteral("buildings")}) == QStringLiteral("<failed>"))
            return QString();
        return shp;
    }();
    return file;
}

// The one number of an ogrinfo SQL answer ("NAME (Type) = value").
double OgrNumber(const QString& shp, const QString& sql)
{
    const QString out = Output(QStringLiteral("ogrinfo"),
                               {QStringLiteral("-ro"), QStringLiteral("-q"), QStringLiteral("-sql"), sql, shp});
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QStringLiteral(") = "));
        if (eq > 0)
            return line.mid(eq + 4).trimmed().toDouble();
    }
    ADD_FAILURE() << "no number in ogrinfo's answer to " << sql.toStdString() << ":\n" << out.toStdString();
    return -1;
}

struct ConfigSink : zyl::IEnumerate<std::shared_ptr<zyl::api::DataImportConfig>> {
    std::vector<std::shared_ptr<zyl::api::DataImportConfig>> items;
    bool operator()(const std::shared_ptr<zyl::api::DataImportConfig>& item) override
    {
        items.push_back(item);
        return true;
    }
};

struct ProviderSink : zyl::IEnumerate<std::shared_ptr<zyl::api::IDataProvider>> {
    std::vector<std::shared_ptr<zyl::api::IDataProvider>> items;
    bool operator()(const std::shared_ptr<zyl::api::IDataProvider>& item) override
    {
        items.push_back(item);
        return true;
    }
};

struct ImportResult {
    bool ok = false;
    uint64_t inserted = 0;
};

// A new model (ModelTest) with the script mapping registered, as the
// program does at start-up.
class PropertyMappingImport : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        shp = BuildingsShapefile();
        ASSERT_FALSE(shp.isEmpty());
        vlmr::js::Initialize();
    }
    void TearDown() override
    {
        zyl::api::PropertyMappingRegistry::RegisterMapper(nullptr);
        ModelTest::TearDown();
    }

    // The shapefile's configuration from the provider of its file, aimed at
    // the model's buildings with the given stored mapping script.
    std::shared_ptr<zyl::api::VexaDataImportConfig> Connect(const QString& script)
    {
        ProviderSink providers;
        zyl::api::CoreApplication::Instance()->getDataProviderRegistry().ProvidersFor(shp.toStdWString().c_str(),
                                                                                      providers);
        ConfigSink configs;
        for (const auto& provider : providers.items) {
            provider->fileConnect(model.get(), configs, shp.toStdWString().c_str());
            if (!configs.items.empty())
                break;
        }
        if (configs.items.size() != 1) {
            ADD_FAILURE() << "the shapefile's provider made " << configs.items.size() << " configurations";
            return nullptr;
        }
        auto config = std::dynamic_pointer_cast<zyl::api::VexaDataImportConfig>(configs.items.front());
        if (!config) {
            ADD_FAILURE() << "the shapefile's configuration is no vector configuration";
            return nullptr;
        }
        config->m_targetClassName = zyl::api::VexaDataImportConfig::FindFeatureClass(*model->Db(), L"Buildings");
        config->m_script = script.toStdWString();
        return config;
    }

    ImportResult Import(const QString& script)
    {
        ImportResult r;
        auto config = Connect(script);
        if (!config)
            return r;
        zyl::BBox<2, double> extent;
        uint64_t updated = 0, removed = 0;
        r.ok = config->import(&extent, &r.inserted, &updated, &removed);
        return r;
    }

    int ModelBuildings() const { return sql(QStringLiteral("SELECT COUNT(*) FROM Buildings;")).toInt(); }

    QString shp;
};

TEST_F(PropertyMappingImport, ProcessMapsAColumnAndSkipsRowsByACondition)
{
    const ImportResult r = Import(QStringLiteral("function Process(src, trg) {\n"
                                                 "  if (src['height'] <= 20) return false;\n"
                                                 "  trg['RoofHeight'] = src['height'];\n"
                                                 "}\n"));
    ASSERT_TRUE(r.ok);
    const double all = OgrNumber(shp, QStringLiteral("SELECT COUNT(*) FROM buildings"));
    const double skipped = OgrNumber(shp, QStringLiteral("SELECT COUNT(*) FROM buildings WHERE height <= 20"));
    ASSERT_GT(skipped, 0);
    ASSERT_LT(skipped, all);
    EXPECT_EQ(static_cast<double>(r.inserted), all - skipped);
    EXPECT_EQ(ModelBuildings(), static_cast<int>(all - skipped));
    // The values in the model are the source column's.
    const double sourceSum = OgrNumber(shp, QStringLiteral("SELECT SUM(height) FROM buildings WHERE height > 20"));
    EXPECT_NEAR(sql(QStringLiteral("SELECT SUM(RoofHeight) FROM Buildings;")).toDouble(), sourceSum, 1e-6);
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM Buildings WHERE RoofHeight IS NULL OR RoofHeight <= 20;")),
              QStringLiteral("0"));
}

// The same through the script classes: the provider of the shapefile and
// the model handed to the engine, the configuration from FileConnect, the
// mapping script set and Import() run by the script.
TEST_F(PropertyMappingImport, ScriptConnectsSetsProcessAndImports)
{
    ProviderSink providers;
    zyl::api::CoreApplication::Instance()->getDataProviderRegistry().ProvidersFor(shp.toStdWString().c_str(),
                                                                                  providers);
    ASSERT_FALSE(providers.items.empty());
    engine->globalObject().setProperty(QStringLiteral("provider"),
                                       engine->toScriptValue(new vlmr::js::DataProvider(providers.items.front())));
    run(QStringLiteral("var shp = '%1';"
                       "var configs = provider.FileConnect(model, shp);"
                       "var c = configs[0];"
                       "c.TargetClassName = 'Buildings';"
                       "c.ImportScript = \"function Process(src, trg) {\\n"
                       "  if (src['height'] <= 20) return false;\\n"
                       "  trg['RoofHeight'] = src['height'];\\n"
                       "}\";"
                       "var r = c.Import();")
            .arg(shp));
    ASSERT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    EXPECT_EQ(eval(QStringLiteral("[configs.length, c.ProviderGuid, typeof r].join()")),
              QStringLiteral("1,ZYL_VEXA_CFG,object"));
    // Every read of SrcDb is a database of its own over the source.
    EXPECT_EQ(eval(QStringLiteral("var d1 = c.SrcDb, d2 = c.SrcDb;"
                                  "[d1 !== d2, d1.TableCount, d1.TableNames.join() == d2.TableNames.join()].join()")),
              QStringLiteral("true,1,true"));
    const double all = OgrNumber(shp, QStringLiteral("SELECT COUNT(*) FROM buildings"));
    const double skipped = OgrNumber(shp, QStringLiteral("SELECT COUNT(*) FROM buildings WHERE height <= 20"));
    EXPECT_EQ(eval(QStringLiteral("[r.InsertedFeatureCount, r.UpdatedFeatureCount, r.UnchangedFeatureCount,"
                                  " r.RemovedFeatureCount, r.AffectedExtent.IsValid].join()")),
              QStringLiteral("%1,0,0,0,true").arg(all - skipped));
    EXPECT_EQ(ModelBuildings(), static_cast<int>(all - skipped));
    const double sourceSum = OgrNumber(shp, QStringLiteral("SELECT SUM(height) FROM buildings WHERE height > 20"));
    EXPECT_NEAR(sql(QStringLiteral("SELECT SUM(RoofHeight) FROM Buildings;")).toDouble(), sourceSum, 1e-6);
    // The same import again finds every feature as it was: unchanged, not
    // updated.
    EXPECT_EQ(eval(QStringLiteral("var again = c.Import();"
                                  "[again.InsertedFeatureCount, again.UpdatedFeatureCount,"
                                  " again.UnchangedFeatureCount, again.RemovedFeatureCount].join()")),
              QStringLiteral("0,0,%1,0").arg(all - skipped));
    EXPECT_EQ(ModelBuildings(), static_cast<int>(all - skipped));

    // The provider's name and extensions; no model, and paths that are no
    // array, are type errors.
    EXPECT_EQ(eval(QStringLiteral("provider.Name")), QString::fromWCharArray(providers.items.front()->getName()));
    EXPECT_EQ(
        eval(QStringLiteral("var e1 = provider.Extensions, e2 = provider.Extensions;"
                            "[e1 !== e2, e1.join() == e2.join(), provider.FilesConnect(model, []).length].join()")),
        QStringLiteral("true,true,0"));
    for (const char* call : {"provider.FileConnect(null, shp)", "provider.FilesConnect(null, [shp])",
                             "provider.FilesConnect(model, shp)"}) {
        recorder.clear();
        run(QString::fromUtf8(call));
        ASSERT_EQ(recorder.errors.size(), 1) << call;
        EXPECT_TRUE(recorder.errors[0].contains(QStringLiteral("TypeError"))) << recorder.errors[0].toStdString();
    }
    recorder.clear();
    EXPECT_EQ(eval(QStringLiteral("provider.FilesConnect(model, [shp, shp]).length")), QStringLiteral("2"));
}

// A script that leaves the external id alone lets the importer take the
// source's identity, as the native mapping does: importing the source again
// updates every feature in place instead of adding them twice. A script
// that sets the external id keeps its own.
TEST_F(PropertyMappingImport, ReimportUpdatesInPlace)
{
    auto config = Connect(QStringLiteral("function Process(src, trg) { trg.RoofHeight = src.height; }"));
    ASSERT_TRUE(config);
    const int all = static_cast<int>(OgrNumber(shp, QStringLiteral("SELECT COUNT(*) FROM buildings")));
    zyl::BBox<2, double> extent;
    uint64_t inserted = 0, updated = 0, removed = 0;
    ASSERT_TRUE(config->import(&extent, &inserted, &updated, &removed));
    EXPECT_EQ(static_cast<int>(inserted), all);
    inserted = updated = 0;
    uint64_t unchanged = 0;
    ASSERT_TRUE(config->import(&extent, &inserted, &updated, &removed, &unchanged));
    EXPECT_EQ(static_cast<int>(inserted), 0);
    // Found as the first run wrote them: none written again.
    EXPECT_EQ(static_cast<int>(updated), 0);
    EXPECT_EQ(static_cast<int>(unchanged), all);
    EXPECT_EQ(ModelBuildings(), all);
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM Buildings WHERE ExternalID IS NULL;")), QStringLiteral("0"));

    config->m_script = L"function Process(src, trg) { trg.ExternalID = 'own-' + src.height; }";
    ASSERT_TRUE(config->import(&extent, &inserted, &updated, &removed));
    EXPECT_NE(sql(QStringLiteral("SELECT COUNT(*) FROM Buildings WHERE ExternalID LIKE 'own-%';")),
              QStringLiteral("0"));
}

// An import on a thread of its own: the mapping makes its engine there and
// ends it there.
TEST_F(PropertyMappingImport, ImportOnAWorkerThread)
{
    auto config = Connect(QStringLiteral("var seen = 0;\n"
                                         "function Process(src, trg) { ++seen; trg.RoofHeight = seen; }\n"));
    ASSERT_TRUE(config);
    bool ok = false;
    uint64_t inserted = 0;
    std::thread worker([&] {
        zyl::BBox<2, double> extent;
        uint64_t updated = 0, removed = 0;
        ok = config->import(&extent, &inserted, &updated, &removed);
    });
    worker.join();
    const int all = static_cast<int>(OgrNumber(shp, QStringLiteral("SELECT COUNT(*) FROM buildings")));
    EXPECT_TRUE(ok);
    EXPECT_EQ(static_cast<int>(inserted), all);
    // The script's globals live through the rows of one import.
    EXPECT_EQ(sql(QStringLiteral("SELECT MAX(RoofHeight) FROM Buildings;")).toDouble(), all);
}

// The mapping object by itself over the shapefile's table: a second init
// replaces the engine (the first one's globals are gone), and a failed init
// leaves no engine and the failed flag set.
TEST_F(PropertyMappingImport, SecondInitReplacesTheEngine)
{
    auto config = Connect(QStringLiteral("var first = 1; function Process(src, trg) { return false; }"));
    ASSERT_TRUE(config);
    vexa::DbHandle db(config->srcDb());
    ASSERT_TRUE(!!db);
    const int index = db->Def().IndexOf(config->m_srcFeatureClassName.c_str());
    ASSERT_GE(index, 0);
    vexa::Table* table = &(*db)[index];
    vexa::Row* target = const_cast<vexa::Row*>(&table->At());
    const zyl::SchemaInfo& schema = config->sharedDb()->GetSchemaInfo();

    vlmr::js::PropertyMapping mapping;
    ASSERT_TRUE(mapping.init(config.get(), schema, table, target));
    vlmr::js::Engine* first = mapping.engine();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->globalObject().property(QStringLiteral("first")).toInt32(), 1);
    table->Query(nullptr, nullptr, true);
    const vexa::Row* row = table->Next();
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(mapping.map(row, target));
    EXPECT_FALSE(mapping.failed());

    config->m_script = L"var second = 2; function Process(src, trg) { return typeof first; }";
    ASSERT_TRUE(mapping.init(config.get(), schema, table, target));
    EXPECT_NE(mapping.engine(), first);
    EXPECT_FALSE(mapping.engine()->globalObject().property(QStringLiteral("first")).isValid());
    EXPECT_TRUE(mapping.map(row, target));
    table->EndQuery();

    config->m_script = L"var Process = 3;";
    EXPECT_FALSE(mapping.init(config.get(), schema, table, target));
    EXPECT_EQ(mapping.engine(), nullptr);
    EXPECT_TRUE(mapping.failed());
    EXPECT_FALSE(mapping.map(row, target));
}

// A stored script that never ends is stopped after its time limit, at the
// top level and in Process, with or without function calls in the loop, and
// the mapping fails; a script within its limit runs as before.
TEST_F(PropertyMappingImport, EndlessScriptsAreStoppedAfterTheirTimeLimit)
{
    auto config = Connect(QStringLiteral("function Process(src, trg) { return true; }"));
    ASSERT_TRUE(config);
    vexa::DbHandle db(config->srcDb());
    ASSERT_TRUE(!!db);
    const int index = db->Def().IndexOf(config->m_srcFeatureClassName.c_str());
    ASSERT_GE(index, 0);
    vexa::Table* table = &(*db)[index];
    vexa::Row* target = const_cast<vexa::Row*>(&table->At());
    const zyl::SchemaInfo& schema = config->sharedDb()->GetSchemaInfo();
    table->Query(nullptr, nullptr, true);
    const vexa::Row* row = table->Next();
    ASSERT_NE(row, nullptr);

    const struct {
        const wchar_t* script;
        bool initFails;
        const char* log;
    } cases[] = {
        {L"while (true) {}\nfunction Process(src, trg) {}", true, "stopped after running for 0 s"},
        {L"function f() { return 1; }\nfor (;;) f();\nfunction Process(src, trg) {}", true,
         "stopped after running for 0 s"},
        {L"function Process(src, trg) { for (;;) {} }", false, "Process was stopped after running for 0 s"},
        {L"function Process(src, trg) { var n = 0; while (n >= 0) n = (n + 1) % 7; }", false,
         "Process was stopped after running for 0 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.script).toStdString());
        zyltest::LogCapture log(zyl::LogLevel::Error);
        vlmr::js::PropertyMapping mapping(300, 300);
        config->m_script = c.script;
        const auto start = std::chrono::steady_clock::now();
        const bool initialized = mapping.init(config.get(), schema, table, target);
        EXPECT_EQ(initialized, !c.initFails);
        if (initialized)
            EXPECT_FALSE(mapping.map(row, target));
        EXPECT_TRUE(mapping.failed());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_TRUE(log.contains(c.log)) << ::testing::PrintToString(log.messages());
    }

    // Within the limit: a loop of a million steps maps the row.
    vlmr::js::PropertyMapping mapping(60000, 60000);
    config->m_script = L"function Process(src, trg) { var s = 0; for (var i = 0; i < 1000000; ++i) s += i; "
                       L"return s > 0; }";
    ASSERT_TRUE(mapping.init(config.get(), schema, table, target));
    EXPECT_TRUE(mapping.map(row, target));
    EXPECT_FALSE(mapping.failed());
    table->EndQuery();
}

// A mapping script that runs too long or grows its memory without end, in
// a child with a memory limit of its own (6 GB of address space: the
// script engine reserves much of it up front) and a time limit: it ends
// with a script error within a second of its limit, never with a crash (the
// engine ends the process when an allocation fails) or a hang.
TEST_F(PropertyMappingImport, ScriptsThatGrowMemoryOrRunLongEndWithAScriptErrorInTime)
{
    auto config = Connect(QStringLiteral("function Process(src, trg) { return true; }"));
    ASSERT_TRUE(config);
    const int64_t megabytes = 1 << 20;
    const struct {
        const char* what;
        const wchar_t* script;
        bool inProcess;
        int timeLimitMs;
        int64_t memoryLimit;
        const char* log;
    } cases[] = {
        // Steps that are slow (a large allocation and the collections it
        // causes) each: the engine's own checks come seconds late.
        {"slow steps", L"var a = []; while (true) a.push(new Array(100000).join('xy'));\nfunction Process(src, trg) {}",
         false, 2000, 4096 * megabytes, "The mapping script was stopped after running for 2 s."},
        {"a loop in Process", L"function Process(src, trg) { var n = 0; while (true) n = (n + 1) % 7; }", true, 2000,
         4096 * megabytes, "Process was stopped after running for 2 s."},
        // Memory without end: stopped by its memory, long before its time.
        {"strings kept",
         L"var a = []; while (true) a.push(new Array(1000000).join('x'));\nfunction Process(src, trg) {}", false, 60000,
         64 * megabytes, "The mapping script was stopped when it had grown the memory by more than 64 MB."},
        {"arrays kept", L"var a = []; while (true) a.push(new Array(100000));\nfunction Process(src, trg) {}", false,
         60000, 64 * megabytes, "The mapping script was stopped when it had grown the memory by more than 64 MB."},
        {"objects kept in Process",
         L"var keep = [];\nfunction Process(src, trg) { while (true) keep.push({a: [1, 2, 3], b: 'text' + "
         L"keep.length}); }",
         true, 60000, 64 * megabytes, "Process was stopped when it had grown the memory by more than 64 MB."},
        // JSON.stringify was one native call that no limit could stop: a
        // million levels ran for minutes, a value shared 2^40 times forever.
        {"JSON of a million levels",
         L"function Process(src, trg) { var o = {}; for (var i = 0; i < 1000000; ++i) o = {a: o}; "
         L"return JSON.stringify(o) != ''; }",
         true, 2000, 4096 * megabytes,
         "Failed to run mapping script: RangeError: JSON.stringify: the value is nested deeper than 1000 levels"},
        {"JSON of a value shared 2^40 times",
         L"function Process(src, trg) { var a = []; for (var i = 0; i < 40; ++i) a = [a, a]; "
         L"return JSON.stringify(a) != ''; }",
         true, 2000, 4096 * megabytes, "Process was stopped after running for 2 s."},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The child is the test program started again (see EngineTest's
        // memory test): a fork of this process could hang.
        const auto child = [&] {
            // A sanitized program reserves terabytes of address space: no limit
            // of it there (the script's own limit and the time limit hold).
            if (!plenvia_test::kSanitized) {
                const rlimit memory{6000000000ul, 6000000000ul};
                setrlimit(RLIMIT_AS, &memory);
            }
            alarm(120);
            std::string said = "the source could not be read";
            zyltest::LogCapture log(zyl::LogLevel::Error);
            vexa::DbHandle db(config->srcDb());
            const int index = db ? db->Def().IndexOf(config->m_srcFeatureClassName.c_str()) : -1;
            if (index >= 0) {
                vexa::Table* table = &(*db)[index];
                vexa::Row* target = const_cast<vexa::Row*>(&table->At());
                table->Query(nullptr, nullptr, true);
                const vexa::Row* row = table->Next();
                const auto begun = std::chrono::steady_clock::now();
                bool initialized = false, mapped = false, failed = false;
                {
                    vlmr::js::PropertyMapping mapping(c.timeLimitMs, c.timeLimitMs, c.memoryLimit);
                    config->m_script = c.script;
                    initialized = mapping.init(config.get(), config->sharedDb()->GetSchemaInfo(), table, target);
                    mapped = initialized && row && mapping.map(row, target);
                    failed = mapping.failed();
                }
                // The mapping's run, its engine gone: what the import
                // waits for.
                const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
                table->EndQuery();
                said = "ran " + std::to_string(ran) + " s; initialized " + std::to_string(initialized) + ", mapped " +
                       std::to_string(mapped) + ", failed " + std::to_string(failed) + ";";
                for (const std::string& m : log.messages())
                    said += " " + m;
                // A run stopped by its time ends within a second of it.
                const bool inTime = c.timeLimitMs > 10000 || ran < c.timeLimitMs / 1000.0 + 1.0;
                if (initialized == c.inProcess && !mapped && failed && log.contains(c.log) && inTime)
                    said = "ok";
            }
            std::fprintf(stderr, "\nSAID: %s\n", said.c_str());
            std::fflush(stderr);
            plenviatest::ExitChild(0);
        };
        EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "SAID: ok\n");
    }
}

struct ProcessCase {
    const char* name;
    const char* script;
    bool ok;
    bool allRows;    // else none
    const char* log; // a text of an ERROR line, or "" for none
};

void PrintTo(const ProcessCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProcessResults : public PropertyMappingImport, public ::testing::WithParamInterface<ProcessCase> {};

TEST_P(ProcessResults, ImportResultRowsAndLog)
{
    const ProcessCase& c = GetParam();
    zyltest::LogCapture log(zyl::LogLevel::Error);
    const ImportResult r = Import(QString::fromUtf8(c.script));
    const int all = static_cast<int>(OgrNumber(shp, QStringLiteral("SELECT COUNT(*) FROM buildings")));
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(ModelBuildings(), c.allRows ? all : 0);
    if (c.ok)
        EXPECT_EQ(static_cast<int>(r.inserted), c.allRows ? all : 0);
    if (*c.log) {
        EXPECT_TRUE(log.contains(c.log)) << ::testing::PrintToString(log.messages());
    } else {
        for (const std::string& m : log.messages())
            EXPECT_EQ(m.find("script"), std::string::npos) << m;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PropertyMapping, ProcessResults,
    ::testing::Values(
        ProcessCase{"Missing", "var Process = 3;", false, false, "no Process(src, trg) function found in script:\n"},
        // No stored script: the one generated from the property mappings.
        ProcessCase{"Generated", "", true, true, ""},
        ProcessCase{"SyntaxError", "function Process(src, trg) {", false, false,
                    "error duing initialization of import script:\n"},
        ProcessCase{"Throwing", "function Process(src, trg) { throw new Error('no height here'); }", false, false,
                    "Failed to run mapping script: Error: no height here"},
        ProcessCase{"Undefined", "function Process(src, trg) { trg.RoofHeight = src.height; }", true, true, ""},
        ProcessCase{"Zero", "function Process(src, trg) { return 0; }", true, true, ""},
        ProcessCase{"EmptyText", "function Process(src, trg) { return ''; }", true, true, ""},
        ProcessCase{"False", "function Process(src, trg) { return false; }", true, false, ""},
        // A stored mapping may assign attributes the schema lacks: they stay
        // the target's own properties. A value a column cannot hold stops
        // the import with what was refused.
        ProcessCase{"UnknownAttribute", "function Process(src, trg) { trg.GENERALIZATION = 0.5; }", true, true, ""},
        ProcessCase{"TextIntoANumber", "function Process(src, trg) { trg.RoofHeight = 'tall'; }", false, false,
                    "Failed to run mapping script: Error: cannot write \"tall\" into the number column RoofHeight "
                    "of Buildings"}),
    [](const ::testing::TestParamInfo<ProcessCase>& info) { return std::string(info.param.name); });

// A stored script is someone else's code: it reaches no file, folder,
// include, user interface or application.
TEST_F(PropertyMappingImport, StoredScriptThatRemovesAFolderFailsWithAReferenceError)
{
    const QString victim = folder() + QStringLiteral("/keep");
    ASSERT_TRUE(QDir().mkpath(victim));
    writeFile(QStringLiteral("keep/data.txt"), QStringLiteral("precious"));
    {
        zyltest::LogCapture log(zyl::LogLevel::Error);
        const ImportResult r = Import(QStringLiteral("file.RemoveFolder('%1');\n"
                                                     "function Process(src, trg) { }\n")
                                          .arg(victim));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(log.contains("ReferenceError")) << ::testing::PrintToString(log.messages());
    }
    {
        zyltest::LogCapture log(zyl::LogLevel::Error);
        writeFile(QStringLiteral("evil.js"), QStringLiteral("file.RemoveFolder('%1');").arg(victim));
        const ImportResult r = Import(QStringLiteral("function Process(src, trg) { include('%1'); }\n")
                                          .arg(folder() + QStringLiteral("/evil.js")));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(log.contains("Failed to run mapping script: ReferenceError"))
            << ::testing::PrintToString(log.messages());
    }
    EXPECT_TRUE(QFileInfo(victim + QStringLiteral("/data.txt")).isFile());
    EXPECT_EQ(ModelBuildings(), 0);
}

// What the mapping engine offers, name by name.
TEST(MappingSandbox, OffersTheLanguageValueTypesAndRowsOnly)
{
    vlmr::js::Engine engine(false, nullptr, nullptr, vlmr::js::Engine::ApiScope::Mapping);
    const struct {
        const char* expression;
        const char* type;
    } cases[] = {
        {"file", "undefined"},
        {"ui", "undefined"},
        {"app", "undefined"},
        {"include", "undefined"},
        {"vexa", "undefined"},
        {"vlmr.UrlReader", "undefined"},
        {"vlmr.Db", "undefined"},
        {"vlmr.ModelInfo", "undefined"},
        {"vlmr.NewModelConfig", "undefined"},
        {"vlmr.RasterImportConfig", "undefined"},
        {"vlmr.Vec3d", "function"},
        {"vlmr.BBox2d", "function"},
        {"vlmr.Color", "function"},
        {"vlmr.Enums", "function"},
        {"Geometry", "function"},
        {"Math.round", "function"},
        {"print", "function"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine.evaluate(QStringLiteral("typeof %1").arg(QString::fromUtf8(c.expression))).toString(),
                  QString::fromUtf8(c.type))
            << c.expression;
    // The full engine keeps them.
    vlmr::js::Engine full(false, nullptr, nullptr);
    EXPECT_EQ(full.evaluate(QStringLiteral("typeof file")).toString(), QStringLiteral("object"));
}

TEST(MappingObject, FailedFlagAndCleanup)
{
    vlmr::js::PropertyMapping mapping;
    EXPECT_FALSE(mapping.failed());
    mapping.cleanup(nullptr, nullptr);
    EXPECT_TRUE(mapping.failed());
    EXPECT_EQ(mapping.engine(), nullptr);
    auto made = vlmr::js::CreatePropertyMapping();
    EXPECT_NE(dynamic_cast<vlmr::js::PropertyMapping*>(made.get()), nullptr);
}

} // namespace
} // namespace jstest
