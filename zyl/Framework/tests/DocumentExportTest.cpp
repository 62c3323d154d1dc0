// Export and send-to of a document: the targets of a configuration are
// written in turn under one progress report and handed to an available peer;
// the selection goes to the peer as one file; files made for a peer live in
// a private folder that goes at shut-down.

#include "DocumentTestSupport.h"

#include "Database.h"
#include "DbHandle.h"
#include "Enumerators.h"
#include "Table.h"
#include "VexaFilter.h"
#include "Hoplink/HoplinkHandler.h"
#include "IModelProcessor.h"
#include "ModelExportConfig.h"
#include "Progress.h"
#include "ShutdownRegistry.h"
#include "SmartCityGenerator.h"
#include "Utils/SelectionSet.h"
#include "YBXExportConfig.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sys/stat.h>

#include <vector>

namespace {

using doctest::DocumentTest;

// One sendFile call as the link received it. The names are copied into QStrings, so a record does
// not depend on the caller's wide strings after the call.
struct PeerCall {
    QString peer;
    QString file;
    bool first;
};

// The link of the tests: one peer named "Peer".
class TestLink : public zyl::HoplinkHandler {
public:
    // The record is static because the framework owns the handler made by the creator; a test can
    // read the calls without reaching that object. It outlives each test, so SetUp clears it.
    static std::vector<PeerCall>& sent()
    {
        static std::vector<PeerCall> calls;
        return calls;
    }
    static int& asked()
    {
        static int count = 0;
        return count;
    }
    static int& raised()
    {
        static int count = 0;
        return count;
    }
    bool isApplicationAvailable(const wchar_t* name) override
    {
        ++asked();
        // The match is exact, so "Nobody" takes the path of a peer that is not running.
        return QString::fromWCharArray(name) == QStringLiteral("Peer");
    }
    bool sendFile(const wchar_t* name, const wchar_t* file, bool first) override
    {
        // The call is noted and reported as a success. The file is neither opened nor moved, so a
        // test can still look for it where the export left it.
        sent().push_back({QString::fromWCharArray(name), QString::fromWCharArray(file), first});
        return true;
    }
    bool raiseApplication(const wchar_t*) override
    {
        ++raised();
        return true;
    }
    void dispatch() override {}
};

// What the exports did: one entry per exporter made, with the value of the
// export's root report at that moment.
struct ExportLog {
    // Guards the two lists and the check against stopAt, since exporters are made on another
    // thread than the test's. The tests read the lists without it, after the export call has
    // returned.
    QMutex mutex;
    std::vector<std::wstring> files;
    // Runs parallel to files; an entry is -1 when no root report with the export's description was
    // found.
    std::vector<int64_t> rootValues;
    // Compared with the number of files logged so far, which is at least 1 at that point, so 0 and
    // -1 never interrupt anything.
    int stopAt = 0; // interrupt the root report during this export (1-based)
};
ExportLog* g_log = nullptr;

// Writes a small file at the target when the model ends.
struct FileWriter : SmartCity::IModelProcessor {
    // Set by makeExporter after construction and read only in EndModel.
    std::wstring path;
    void BeginModel() override {}
    void BeginObject(const int64_t&) override {}
    void AddMesh(ObjectLOD, const zyl::TriangleMesh*, const zyl::EffectDefinition*) override {}
    void AddInstanceMesh(ObjectLOD, const zyl::Mat<4, double>&, const wchar_t*) override {}
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>&, int) override
    {
        // A null name becomes an empty string, because a std::wstring must not be built from a
        // null pointer.
        return name ? name : L"";
    }
    void EndObject() override {}
    // The target comes into being here and not earlier, so a file on disk shows that the engine
    // ran through to the end of the model. The QFile closes itself when it leaves the scope.
    void EndModel() override
    {
        QFile file(QString::fromStdWString(path));
        if (file.open(QIODevice::WriteOnly))
            file.write("ybx");
    }
};

// A generator engine that only opens and closes the model.
struct EmptyEngine : SmartCity::SmartCityGenerator::Engine {
    // Settings, extent and the other arguments are ignored. The processor gets a model without
    // objects, which is enough for FileWriter to write its file.
    void generate(SmartCity::IModelProcessor& processor, const SmartCity::SmartCityGenerator::Settings&,
                  const zyl::BBox<2, double>&, const wchar_t*, const std::vector<short>&) override
    {
        processor.BeginModel();
        processor.EndModel();
    }
};

// Installed as the exporter factory, so it runs once for each target that is really exported. It
// logs the target with the progress reached so far, interrupts the run if the test asked for that,
// and gives back a writer for the target.
std::unique_ptr<SmartCity::IModelProcessor> makeExporter(const zyl::ModelExportConfig& config)
{
    int64_t rootValue = -1;
    zyl::Progress* root = nullptr;
    // Tries again every millisecond until the lock is granted. The report found below is read and
    // interrupted only while the lock is held, so every path has to reach UnlockProgressInfo.
    while (!zyl::Progress::LockProgressInfo())
        QThread::msleep(1);
    // The export's report is known by its description alone. If that text changes in the
    // framework, rootValue stays -1 and stopAt has no effect.
    for (zyl::Progress* report : zyl::Progress::GetRootElements())
        if (report->description() == L"Exporting to YBX...")
            root = report;
    if (root)
        rootValue = root->value();
    {
        QMutexLocker lock(&g_log->mutex);
        g_log->files.push_back(config.targetPath);
        g_log->rootValues.push_back(rootValue);
        // The entry is added before the comparison, which makes the count 1-based: with stopAt = 2
        // the second call sees a size of 2 and interrupts. The exporter is still returned, so the
        // run has to learn of the stop from its report.
        if (root && int(g_log->files.size()) == g_log->stopAt)
            root->interrupt();
    }
    zyl::Progress::UnlockProgressInfo();
    auto writer = std::make_unique<FileWriter>();
    writer->path = config.targetPath;
    return writer;
}

// Replaces the peer link, the exporter factory and the generator engine, all of them set through
// static functions, so that a real ExportToYBX or SendToSelection runs without a peer program and
// without real geometry output.
class DocumentExportTest : public DocumentTest {
protected:
    void SetUp() override
    {
        TestLink::sent().clear();
        TestLink::asked() = 0;
        TestLink::raised() = 0;
        // The hooks are set before the base class sets up, so whatever is created there already
        // finds the test's versions.
        zyl::HoplinkHandler::SetCreator([] { return std::unique_ptr<zyl::HoplinkHandler>(new TestLink); });
        // Points at a member of this fixture, so it is valid only until TearDown sets it back to
        // null.
        g_log = &log;
        previousFactory = zyl::ModelExportConfig::SetExporterFactory(makeExporter);
        previousEngine = SmartCity::SmartCityGenerator::SetEngine(std::make_shared<EmptyEngine>());
        DocumentTest::SetUp();
    }
    void TearDown() override
    {
        // The base class goes first, while the hooks and g_log are still in place for anything
        // that its closing sets off.
        DocumentTest::TearDown();
        zyl::ModelExportConfig::SetExporterFactory(previousFactory);
        SmartCity::SmartCityGenerator::SetEngine(previousEngine);
        // The creator is cleared and not restored, as SetUp kept no earlier one.
        zyl::HoplinkHandler::SetCreator(nullptr);
        g_log = nullptr;
    }

    // A projected model with buildings, markups and a layer over both.
    zyl::ZylDocument* openProjected(const QString& name)
    {
        zyl::api::NewCityModelConfig config;
        config.m_name = name.toStdWString();
        // A projected system in metres. 500000 is the easting of the central meridian of a UTM
        // zone, so the coordinates below lie within the zone.
        config.m_coordSys = L"UTM84-32N";
        const QString path = modelPath(name);
        {
            // The inner block lets go of the model and the table objects before the free
            // connections are closed, and only then is the file opened again by its path as a
            // document.
            std::shared_ptr<zyl::ModelCity> model = application->NewCityModel(config, path, QString());
            EXPECT_TRUE(model);
            if (!model)
                return nullptr;
            zyl::Building building(model->Db());
            // The corners lie at eastings 500000, 500010 and 500020. The selection test addresses
            // the first two buildings by the ids 1 and 2, so they must stay the first rows of
            // their table.
            for (int i = 0; i < 3; ++i) {
                building.clear();
                building.setGeometryText(doctest::Square(500000 + i * 10, 5500000).c_str());
                building.insert(nullptr);
            }
            zyl::Markup markup(model->Db());
            markup.clear();
            markup.setGeometryText(L"POINT (500005 5500005)");
            markup.insert(nullptr);
            zyl::Layer layer(model->Db());
            layer.clear();
            layer.setClassNames(L"Buildings");
            layer.setNamePrefix(L"L");
            // The id of the new layer is kept in layerId, which the tests list as the content of a
            // target file.
            EXPECT_TRUE(layer.insert(&layerId));
        }
        vexa::DbPool::CloseAllFreeConnections();
        return open(path);
    }

    // The extent is 200 by 200 metres around the point (500000, 5500000) and takes in the features
    // of openProjected. No target files are set, so a test adds its own or relies on the path
    // given to ExportToYBX.
    zyl::YBXExportConfig regionConfig(const zyl::ZylDocument* document) const
    {
        zyl::YBXExportConfig config;
        config.extent =
            zyl::BBox<2, double>(zyl::Vec<2, double>(499900, 5499900), zyl::Vec<2, double>(500100, 5500100));
        config.targetCS = document->City()->getUserCS();
        return config;
    }

    ExportLog log;
    int64_t layerId = 0;
    zyl::ModelExportConfig::ExporterFactory previousFactory;
    std::shared_ptr<SmartCity::SmartCityGenerator::Engine> previousEngine;
};

// Two targets come from the configuration and the third from the path argument; all three go
// through one run.
TEST_F(DocumentExportTest, ThreeTargetsAreCountedAndOnlyTheFirstIsSentAsFirst)
{
    zyl::ZylDocument* document = openProjected(QStringLiteral("Three"));
    ASSERT_NE(document, nullptr);
    ASSERT_NE(application->getHoplinkHandler(), nullptr);
    QTemporaryDir dir;
    zyl::YBXExportConfig config = regionConfig(document);
    const std::wstring a = dir.filePath(QStringLiteral("a.ybx")).toStdWString();
    const std::wstring b = dir.filePath(QStringLiteral("b.ybx")).toStdWString();
    config.targetFiles[a] = {uint64_t(layerId)};
    config.targetFiles[b] = {uint64_t(layerId)};
    document->ExportToYBX(config, dir.filePath(QStringLiteral("c.ybx")), QStringLiteral("Peer"));
    ASSERT_EQ(log.files.size(), 3u);
    // The report moves on by one per finished target: it stands at 0 when the first exporter is
    // made, at 1 for the second and at 2 for the third.
    EXPECT_EQ(log.rootValues, (std::vector<int64_t>{0, 1, 2}));
    ASSERT_EQ(TestLink::sent().size(), 3u);
    EXPECT_TRUE(TestLink::sent()[0].first);
    EXPECT_FALSE(TestLink::sent()[1].first);
    EXPECT_FALSE(TestLink::sent()[2].first);
    EXPECT_EQ(TestLink::sent()[0].file, QString::fromStdWString(a));
    // The peer is raised once per file sent, not once per run.
    EXPECT_EQ(TestLink::raised(), 3);
    for (const PeerCall& call : TestLink::sent())
        EXPECT_TRUE(QFile::exists(call.file)) << call.file.toStdString();
    EXPECT_FALSE(document->isExporting());
}

// There are again three targets, but the report is interrupted while the second exporter is made.
// The third exporter is then never asked for.
TEST_F(DocumentExportTest, AStoppedProgressEndsTheRun)
{
    zyl::ZylDocument* document = openProjected(QStringLiteral("Stopped"));
    ASSERT_NE(document, nullptr);
    QTemporaryDir dir;
    zyl::YBXExportConfig config = regionConfig(document);
    config.targetFiles[dir.filePath(QStringLiteral("a.ybx")).toStdWString()] = {uint64_t(layerId)};
    config.targetFiles[dir.filePath(QStringLiteral("b.ybx")).toStdWString()] = {uint64_t(layerId)};
    log.stopAt = 2;
    document->ExportToYBX(config, dir.filePath(QStringLiteral("c.ybx")), QStringLiteral("Peer"));
    EXPECT_EQ(log.files.size(), 2u);
    // Only the first target reaches the peer. The second was logged, but the run was stopped
    // before its file could be sent.
    ASSERT_EQ(TestLink::sent().size(), 1u);
    EXPECT_TRUE(TestLink::sent()[0].first);
}

// With no target files in the configuration, the path argument is the single target.
TEST_F(DocumentExportTest, AnUnavailablePeerGetsNothingButTheFilesAreWritten)
{
    zyl::ZylDocument* document = openProjected(QStringLiteral("Unheard"));
    ASSERT_NE(document, nullptr);
    QTemporaryDir dir;
    zyl::YBXExportConfig config = regionConfig(document);
    document->ExportToYBX(config, dir.filePath(QStringLiteral("only.ybx")), QStringLiteral("Nobody"));
    EXPECT_EQ(log.files.size(), 1u);
    EXPECT_TRUE(TestLink::sent().empty());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("only.ybx"))));
}

TEST_F(DocumentExportTest, SelectionOfTwoClassesIsOneFileSentOnceAndGoneAtShutDown)
{
    zyl::ZylDocument* document = openProjected(QStringLiteral("Selected"));
    ASSERT_NE(document, nullptr);
    const std::shared_ptr<zyl::Database>& db = document->City()->Db();
    const short buildings = short(db->GetClassID(L"Buildings"));
    const short markups = short(db->GetClassID(L"Markups"));
    // Pairs of class id and feature id. Two classes are used to show that the selection is not
    // split into one file per class.
    std::vector<std::pair<short, int64_t>> pairs = {{buildings, 1}, {buildings, 2}, {markups, 1}};
    zyl::FeedFromContainer<std::pair<short, int64_t>, std::vector<std::pair<short, int64_t>>> feed(pairs);
    document->GetSelectionSet()->combineFeatures(zyl::api::FeatureSet::Set, feed);

    // An unavailable peer: nothing is written.
    document->SendToSelection(QStringLiteral("Nobody"));
    // The unavailable peer is tried first, while the log is still empty, so this shows that the
    // peer is asked before anything is written.
    EXPECT_TRUE(log.files.empty());

    document->SendToSelection(QStringLiteral("Peer"));
    ASSERT_EQ(log.files.size(), 1u);
    ASSERT_EQ(TestLink::sent().size(), 1u);
    EXPECT_TRUE(TestLink::sent()[0].first);
    const QFileInfo file(TestLink::sent()[0].file);
    EXPECT_TRUE(file.exists());
    const QString folder = zyl::ZylDocument::PeerExportFolder();
    EXPECT_EQ(file.absolutePath(), QDir(folder).absolutePath());
    struct stat info {};
    ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: the folder is open to its
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Runs the registered shut-down actions in the middle of the test; they have to remove the
    // folder along with the file in it.
    zyl::ShutdownRegistry::CallActions();
    EXPECT_FALSE(QFileInfo::exists(file.absoluteFilePath()));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(DocumentExportTest, HiddenOrEmptyLayersExportNothing)
{
    zyl::ZylDocument* document = openProjected(QStringLiteral("Empty"));
    ASSERT_NE(document, nullptr);
    {
        // This layer names only markups. With the buildings deleted below, neither layer has
        // anything to export.
        zyl::Layer layer(document->City()->Db());
        layer.clear();
        layer.setClassNames(L"Markups");
        layer.setNamePrefix(L"M");
        layer.insert(nullptr);
    }
    // Delete the buildings: the only non-markup layer holds no feature.
    {
        // The block gives the pooled connection back before the export starts.
        vexa::DbHandle connection(document->City()->Db()->GetPooledConnection());
        (*static_cast<vexa::Database*>(connection))[L"Buildings"]->Delete(static_cast<VexaFilter*>(nullptr));
    }
    // A message box would hold ExportToYBX in its own event loop. The timer fires inside that loop
    // and closes the box, so the call can return.
    QTimer::singleShot(50, qApp, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTemporaryDir dir;
    zyl::YBXExportConfig config = regionConfig(document);
    document->ExportToYBX(config, dir.filePath(QStringLiteral("none.ybx")), QString());
    EXPECT_TRUE(log.files.empty());
    EXPECT_TRUE(config.targetFiles.empty());
}

// Tries to close the document from within its own export, at the moment the exporter is made.
TEST_F(DocumentExportTest, ADocumentIsNotClosedWhileItExports)
{
    zyl::ZylDocument* document = openProjected(QStringLiteral("Held"));
    ASSERT_NE(document, nullptr);
    bool refused = false;
    log.stopAt = -1;
    // Takes the place of makeExporter for this test. The returned factory can be dropped, because
    // TearDown restores the one saved in SetUp.
    zyl::ModelExportConfig::SetExporterFactory([&](const zyl::ModelExportConfig& config) {
        // The close has to run on the application's thread, and the worker waits for its answer.
        // This relies on the export handling events while it runs, and it would deadlock if the
        // factory were called on the application's own thread.
        QMetaObject::invokeMethod(
            qApp, [&] { refused = !application->CloseDocument(document); }, Qt::BlockingQueuedConnection);
        return makeExporter(config);
    });
    QTemporaryDir dir;
    zyl::YBXExportConfig config = regionConfig(document);
    document->ExportToYBX(config, dir.filePath(QStringLiteral("held.ybx")), QString());
    EXPECT_TRUE(refused);
    EXPECT_EQ(application->DocumentCount(), 1);
    EXPECT_FALSE(document->isExporting());
}

} // namespace
