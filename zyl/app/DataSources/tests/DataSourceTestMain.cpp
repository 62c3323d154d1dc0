/*
 * Sets up one application for the whole test process and lets tests build models with
 * plenvia-city, open them, connect files to them and read the stored rows back through SQLite.
 * Control starts in main, which needs the scratch home first, then the application, then the
 * tests. A typical test makes a model file, opens it as a document, connects a source to its city
 * and queries the file by path. The home and demonstration folders are function statics shared by
 * all tests, and the message box hook is process-wide state too.
 */
#include "DataSourceTestSupport.h"
#include "EventWait.h"

#include "CoreApplication.h"
#include "DataImportConfig.h"
#include "DataProviderRegistry.h"
#include "DbPool.h"
#include "Enumerators.h"
#include "IDataProvider.h"
#include "Model/ModelCity.h"
#include "TestPaths.h"
#include "VexaDataImportConfig.h"
#include "ZylDocument.h"

#include "ProcessHome.h"
#include "SuiteShards.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <vector>

namespace dstest {

namespace {

// A document whose closing nobody refuses; it goes when it is closed.
class TestDocument : public zyl::ZylDocument {
public:
    TestDocument() { setAutoClose(false); }
    // Ends the object's life, so a TestDocument must come from new, as in OpenDocument, and no
    // pointer to it may be used after this call.
    void CloseDocument() override
    {
        zyl::ZylDocument::CloseDocument();
        delete this;
    }
};

// Created on the first call, which main makes before the application exists; as a static it
// outlives main's local application object.
plenviatest::ScratchFolder& Home()
{
    static plenviatest::ScratchFolder home("plenvia-datasources-home");
    return home;
}

} // namespace

TestApp* app()
{
    // The unchecked cast holds because main creates the application as a TestApp.
    return static_cast<TestApp*>(zyl::AtelioApp::Instance());
}

bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return plenviatest::ProcessEventsUntil(condition, timeoutMs, 20, 2);
}

int Run(const QString& program, const QStringList& arguments, QString* out)
{
    return viewtest::RunTool(program, QString::fromStdString(Home().path()), arguments, out);
}

// A failed run leaves the folder name empty, so the next call tries again, while a success is kept
// for the rest of the process. The failure is added to the running test without ending it, and the
// caller gets an empty string.
const QString& DemoData()
{
    static QString folder;
    static plenviatest::ScratchFolder data("plenvia-datasources-demo");
    if (folder.isEmpty()) {
        const QString target = QString::fromStdString(data.path()) + QStringLiteral("/demo");
        QString out;
        if (Run(viewtest::Program("plenvia-city"), {QStringLiteral("demo-data"), target}, &out) == 0)
            folder = target;
        else
            ADD_FAILURE() << "plenvia-city demo-data: " << out.toStdString();
    }
    return folder;
}

// Two tool runs: the first creates "<folder>/<name>.sqlite", the second imports all sources in one
// call and is left out when the list is empty. Either failure returns an empty string; a file
// already created is not removed here.
QString MakeModel(const QString& folder, const QString& name, const QStringList& imports, QString* out)
{
    const QString tool = viewtest::Program("plenvia-city");
    const QString model = folder + QLatin1Char('/') + name + QStringLiteral(".sqlite");
    if (Run(tool,
            {QStringLiteral("create"), model, QStringLiteral("--crs"), QStringLiteral("EPSG:32632"),
             QStringLiteral("--name"), name},
            out) != 0)
        return QString();
    if (!imports.isEmpty()) {
        QStringList arguments{QStringLiteral("import"), model};
        for (const QString& source : imports)
            arguments << DemoData() + QLatin1Char('/') + source;
        if (Run(tool, arguments, out) != 0)
            return QString();
    }
    return model;
}

QString WriteShapefile(const QString& folder, const QString& layer, const QString& name)
{
    // The folder may be new, and ogr2ogr has to find it before it can write into it.
    QDir().mkpath(folder);
    const QString shapefile = folder + QLatin1Char('/') + name + QStringLiteral(".shp");
    QString out;
    if (Run(QStringLiteral("ogr2ogr"),
            {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), shapefile,
             DemoData() + QStringLiteral("/city.gpkg"), layer},
            &out) != 0) {
        ADD_FAILURE() << "ogr2ogr: " << out.toStdString();
        return QString();
    }
    return shapefile;
}

zyl::ZylDocument* OpenDocument(const QString& path)
{
    auto* document = new TestDocument();
    if (!document->Open(path, QString())) {
        // Not yet in the application's list, so a document that did not open is deleted here by
        // hand.
        delete document;
        return nullptr;
    }
    app()->addDocument(document);
    return document;
}

void CloseAllDocuments()
{
    // Documents go first: the call after this one covers free connections, and an open document
    // may still hold some.
    app()->CloseAllDocuments();
    vexa::DbPool::CloseAllFreeConnections();
}

// Providers are asked in the registry's order, and one that yields nothing is passed over. Of the
// first non-empty result just the front configuration is set up, named and saved; the pointer is
// empty when no provider yields any.
std::shared_ptr<zyl::api::DataImportConfig> ConnectFile(zyl::ZylDocument& document, const QString& path,
                                                        const QString& name)
{
    using ProviderPtr = std::shared_ptr<zyl::api::IDataProvider>;
    using ConfigPtr = std::shared_ptr<zyl::api::DataImportConfig>;
    std::vector<ProviderPtr> providers;
    zyl::EnumerateIntoPushBackContainer<ProviderPtr, std::vector<ProviderPtr>> sink(providers);
    const std::wstring file = path.toStdWString();
    zyl::api::CoreApplication::Instance()->getDataProviderRegistry().ProvidersFor(file.c_str(), sink);
    for (const ProviderPtr& provider : providers) {
        std::vector<ConfigPtr> configs;
        zyl::EnumerateIntoPushBackContainer<ConfigPtr, std::vector<ConfigPtr>> into(configs);
        provider->fileConnect(document.City().get(), into, file.c_str());
        if (configs.empty())
            continue;
        // Set up by its names, as every front end does.
        if (auto* vector = dynamic_cast<zyl::api::VexaDataImportConfig*>(configs.front().get()))
            vector->mapByNames();
        // The name has to be set before save() for the stored record to carry it.
        configs.front()->m_name = name.toStdWString();
        configs.front()->save();
        return configs.front();
    }
    return ConfigPtr();
}

// Each row becomes one string with its columns joined by '|': 7, NULL and x give "7|<null>|x". A
// statement that cannot be prepared gives a single "<error: ...>" row, so the reason shows up in a
// failed comparison. A model that cannot be opened gives an empty list.
QStringList Query(const QString& model, const QString& sql)
{
    vexa::DbPool::CloseAllFreeConnections();
    QStringList rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(model.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                QStringList columns;
                for (int i = 0; i < sqlite3_column_count(statement); ++i)
                    columns << (sqlite3_column_type(statement, i) == SQLITE_NULL
                                    ? QStringLiteral("<null>")
                                    : QString::fromUtf8(
                                          reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
                rows << columns.join(QLatin1Char('|'));
            }
        } else {
            rows << QStringLiteral("<error: %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        }
        // Finalizing comes before closing, since SQLite refuses to close a connection with live
        // statements; a null statement is accepted.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Expects one row holding one integer: "12" gives 12, while no row, several rows, "<null>" or an
// error text give -1.
int Count(const QString& model, const QString& sql)
{
    const QStringList rows = Query(model, sql);
    bool ok = false;
    const int count = rows.size() == 1 ? rows.first().toInt(&ok) : -1;
    return ok ? count : -1;
}

void Boxes::install()
{
    // The hook keeps a pointer to this object, so uninstall() must run before the object goes.
    // With answers {Yes} and two boxes, the first gets Yes and the second its own default button.
    zyl::AppServices::Set<zyl::AppMessageBox::Hook>([this](const zyl::AppMessageBox::Request& request) {
        asked << request;
        if (!answers.isEmpty())
            return answers.takeFirst();
        return request.defaultButton;
    });
}

void Boxes::uninstall()
{
    zyl::AppServices::Set<zyl::AppMessageBox::Hook>(nullptr);
}

} // namespace dstest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    const std::string home = dstest::Home().path();
    // Done before the application is constructed, so that its start-up already runs with the
    // scratch home.
    plenviatest::UseHome(home);
    dstest::TestApp application(argc, argv);
    application.SetUseDialogsEnabled(false);
    // Initialize() runs only after the settings have loaded; if either fails, the process ends
    // with 1 and no test runs.
    if (!application.LoadSettings() || !application.Initialize()) {
        std::fprintf(stderr, "the application could not be set up\n");
        return 1;
    }
    Q_INIT_RESOURCE(plenvia_icons);
    // No tiles are made here: the generator's calls are recorded by the
    // tests that look at them and answered at once.
    zyl::ModelCity::SetGeneratorCalls({[](const std::shared_ptr<zyl::GenerationContext>&, bool) { return true; },
                                       [](int, zyl::GrafoGraphicsContext*, const zyl::ModelCity::RegionMap*) {}});
    // The status is kept while the documents are closed, which has to happen before the
    // application object is destroyed.
    const int status = RUN_ALL_TESTS();
    dstest::CloseAllDocuments();
    return status;
}
