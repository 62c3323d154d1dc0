// Export and send-to of a document: YBX 3D model files of the visible
// layers of a region, or of the selected features, written by the core
// model's export and handed to a peer application through the link.

#include "ZylDocument.h"
#include "Utils/DialogRunner.h"

#include "CityDatabase.h"
#include "Database.h"
#include "DbHandle.h"
#include "Enumerators.h"
#include "File.h"
#include "Hoplink/HoplinkHandler.h"
#include "Layer.h"
#include "Markup.h"
#include "Model/ModelCity.h"
#include "Progress.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "ShutdownRegistry.h"
#include "Table.h"
#include "Utils/Async.h"
#include "Utils/SelectionSet.h"
#include "Widgets/ProgressDialogEx.h"
#include "YBXExportConfig.h"
#include "ZylApplication.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "GrafoGraphicsContext.h"

#include <QDir>
#include <QMessageBox>
#include <QMutex>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <map>
#include <vector>

namespace zyl {

namespace {

// ExportToYBX reads the last export folder under this key and writes it back once the dialog has
// been accepted, so both sides must use the same key.
const QString RecentExportDirKey = QStringLiteral("RecentlyUsedYbxExportDir");

// The source system is the model's user system; the target is the same when
// it is projected, else the UTM zone (WGS 84) of the region's centre.
void chooseCoordinateSystems(const ModelCity& model, YBXExportConfig& config)
{
    // A model without a user system leaves config.targetCS as it was, and only userCS is set, to
    // null.
    std::shared_ptr<SRSCoordSys> user = model.getUserCS();
    config.userCS = user;
    if (!user)
        return;
    // The zone lookup reads config.extent, so the caller has to fill in the extent before it calls
    // this function.
    if (!user->IsGeographic() && !user->IsArbitrary())
        config.targetCS = user;
    else
        config.targetCS = user->GetBestFittingUTM84Projection(config.extent);
}

// A configuration for the region the user picks, with its systems; false
// when there is no model or picker, or the user picked nothing.
bool pickRegion(const std::shared_ptr<ModelCity>& model, YBXExportConfig& config)
{
    const ZylDocument::RegionPicker::Function pick = AppServices::Get<ZylDocument::RegionPicker>();
    if (!model || !pick)
        return false;
    BBox<2, double> region;
    if (!pick(region))
        return false;
    // The extent goes in first because chooseCoordinateSystems may pick its zone from it. Swapping
    // these two lines would choose the zone from an extent that was never picked.
    config.extent = region;
    chooseCoordinateSystems(*model, config);
    return true;
}

// Equal bounds pass, so a box of no area such as min (3, 3), max (3, 3) is valid. A box with max
// below min on either axis is not, and neither is one with a NaN bound, since such a comparison is
// false.
bool isValidRegion(const BBox<2, double>& box)
{
    return box.max[0] >= box.min[0] && box.max[1] >= box.min[1];
}

// Keeps a document's export count raised for a scope.
struct ExportGuard {
    // This is a reference to the document's own counter, so the guard must not outlive the
    // document. A count rather than a flag lets overlapping exports each hold their share.
    int& count;
    explicit ExportGuard(int& c) : count(c) { ++count; }
    ~ExportGuard() { --count; }
};

} // namespace

// Creates one folder on first use and returns the same path to every later caller in the process.
// An empty string means the folder could not be made; the next call then tries again, and callers
// pass null to TempFileName instead.
QString ZylDocument::PeerExportFolder()
{
    static QMutex mutex;
    static std::unique_ptr<QTemporaryDir> folder;
    QMutexLocker lock(&mutex);
    if (!folder) {
        // QTemporaryDir makes the folder with mode 0700 and a unique name.
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/PV_peer_XXXXXX"));
        if (!folder->isValid()) {
            folder.reset();
            return QString();
        }
        // Registered only in the call that created the folder. The handler takes the same
        // non-recursive mutex that is held here, so it must run later and not from within
        // Register. Resetting the QTemporaryDir removes the folder with its files, which therefore
        // stay available to a peer until shutdown.
        ShutdownRegistry::Register([] {
            QMutexLocker inner(&mutex);
            folder.reset();
        });
    }
    return folder->path();
}

void ZylDocument::ExportToYBX()
{
    YBXExportConfig config;
    if (!pickRegion(m_city, config))
        return;
    ZylApplication* app = ZylApplication::Instance();
    // The data source path is only the fallback: a remembered folder replaces it when the settings
    // hold one.
    QString folder = app ? app->GetUserDataSourcePath() : QString();
    if (app && app->UserSettings())
        folder = app->UserSettings()->value(RecentExportDirKey, folder).toString();
    // Passing a file name is what makes the common overload open its dialog, and the empty peer
    // keeps it from sending. A folder /data gives /data/PV_Export.ybx as the suggestion.
    const QString file = QDir::toNativeSeparators(QDir(folder).absoluteFilePath(QStringLiteral("PV_Export.ybx")));
    ExportToYBX(config, file, QString());
}

// Exports the picked region to a temporary file for the peer. The empty file name passed at the
// end skips the dialog and makes the common overload generate a name.
void ZylDocument::SendToRegion(const QString& peer)
{
    YBXExportConfig config;
    if (!pickRegion(m_city, config))
        return;
    const BBox<2, double>& region = config.extent;
    if (isValidRegion(region)) {
        // The offset is the middle of the region on the ground plane: min (100, 200) and max (300,
        // 600) give (200, 400, 0). An invalid region keeps the configuration's own offset.
        double centre[3] = {(region.min[0] + region.max[0]) / 2, (region.min[1] + region.max[1]) / 2, 0.0};
        // The centre is converted in place from the database's system to the target system. With
        // no database or no transform it is used unconverted.
        if (m_city->Db()) {
            if (std::shared_ptr<SRSTransform> transform =
                    SRSTransform::Create(m_city->Db()->GetCoordinateSystem(), config.targetCS))
                transform->Transform(centre[0], centre[1]);
        }
        config.offset = Vec<3, double>(centre[0], centre[1], 0.0);
    }
    ExportToYBX(config, QString(), peer);
}

// Both region exports end here. The object behind constConfig must not itself be const, because it
// is written to through the cast; the callers above pass plain local variables.
void ZylDocument::ExportToYBX(const YBXExportConfig& constConfig, const QString& file, const QString& peer)
{
    // The configuration is completed in place (targets, the dialog's
    // choices), as its callers expect.
    YBXExportConfig& config = const_cast<YBXExportConfig&>(constConfig);
    // The model stays held, and the document open, while the export runs.
    const std::shared_ptr<ModelCity> model = m_city;
    if (!model || !model->Db())
        return;
    // Taken before the first dialog and released on every return below, so the count covers the
    // dialogs and the wait for the worker as well as the writing.
    ExportGuard guard(m_exports);
    ZylApplication* app = ZylApplication::Instance();
    QWidget* mainWindow = app ? app->MainWindow() : nullptr;

    // 1. The shown, non-markup layers of which a class holds a feature.
    const std::shared_ptr<Database>& db = model->Db();
    const ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    const GrafoGraphicsContext* gc = view ? view->GetGC() : nullptr;
    std::vector<uint64_t> layerIds;
    {
        // The block confines the connection and the layer query to collecting ids, so neither is
        // in use during the dialog or the export.
        vexa::DbHandle connection(db->GetPooledConnection());
        Layer layer(db);
        layer.querySequential(nullptr, nullptr, true);
        while (layer.readNext()) {
            const QString classNames = QString::fromStdWString(layer.getClassNames());
            // The whole class list is compared, so a layer is skipped only when markup is its sole
            // class.
            if (classNames == QString::fromWCharArray(Markup::ClassName()))
                continue;
            // A view without a graphics context shows every layer.
            if (gc && !gc->isLayerVisible(layer.getID()))
                continue;
            bool holdsFeature = false;
            // The list is separated by semicolons, and one class with a row is enough: for "A;B"
            // with A empty and B filled, the layer is kept. Without a connection no table is found
            // and the layer counts as empty.
            for (const QString& name : classNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                vexa::Table* table =
                    connection ? (*static_cast<vexa::Database*>(connection))[name.toStdWString().c_str()] : nullptr;
                if (table && !table->IsEmpty(nullptr)) {
                    holdsFeature = true;
                    break;
                }
            }
            if (holdsFeature)
                layerIds.push_back(uint64_t(layer.getID()));
        }
        layer.endQuery();
    }
    if (layerIds.empty()) {
        zyl::DialogRunner::Warning(mainWindow, tr("Export to Ybx"),
                                   tr("The selected extent is empty.<br>Nothing will be exported."), QMessageBox::Ok,
                                   QMessageBox::NoButton);
        return;
    }
    // 3. An entry of the same name stays as it was.
    config.targetFiles.emplace(file.toStdWString(), layerIds);

    // 4. The dialog, for a named file.
    const ExportDialog::Function runDialog = AppServices::Get<ExportDialog>();
    if (!file.isEmpty() && runDialog) {
        QString recent;
        if (!runDialog(config, mainWindow, recent))
            return;
        if (app && app->UserSettings())
            app->UserSettings()->setValue(RecentExportDirKey, recent);
    }

    // 5. The receiving peer.
    HoplinkHandler* link = app ? app->getHoplinkHandler() : nullptr;
    // If there is no link, no peer name or the peer is not available, sending is switched off but
    // the export still runs.
    const bool send = link && !peer.isEmpty() && link->isApplicationAvailable(peer.toStdWString().c_str());

    // 6. and 7.
    ProgressDialogEx window(tr("Exporting scene extent to YBX..."), nullptr, true);
    // Counted after the dialog, which receives the configuration and may change the list of
    // targets.
    const int count = int(config.targetFiles.size());
    // With one target the export reports straight to this progress. With three, this one counts
    // files from 0 to 3 and each file gets a child progress of its own.
    Progress main(L"Exporting to YBX...", count >= 2 ? count : 0, Progress::InterruptStop);
    int handled = 0;
    for (const auto& target : config.targetFiles) {
        QString name = QString::fromStdWString(target.first);
        if (name.isEmpty()) {
            const QString folder = send ? PeerExportFolder() : QString();
            name = QString::fromStdWString(
                File::TempFileName(folder.isEmpty() ? nullptr : folder.toStdWString().c_str(), L"PV_", L"ybx"));
        }
        std::unique_ptr<Progress> child;
        if (count == 1) {
            main.updateDescription(tr("Exporting scene content to \"%1\" ...").arg(name).toStdWString());
        } else {
            child = std::make_unique<Progress>(L"", 0, Progress::InterruptStop);
            child->updateDescription(tr("Exporting scene content to\n\"%1\" ...").arg(name).toStdWString());
        }
        // The worker gets copies, so it never reads the configuration. The exception is
        // parentReport, a raw pointer: the progress behind it must live until WatchFuture has
        // returned, which is why the child is reset only afterwards.
        const std::vector<uint64_t> ids = target.second;
        const BBox<2, double> extent = config.extent;
        const std::shared_ptr<SRSCoordSys> targetSystem = config.targetCS;
        const Vec<3, double> offset = config.offset;
        const bool materials = !config.excludeMaterials;
        const std::wstring path = name.toStdWString();
        Progress* parentReport = child ? child.get() : &main;
        QFuture<bool> future =
            QtConcurrent::run([model, ids, extent, targetSystem, offset, materials, path, parentReport] {
                Progress::ThreadContext context(*parentReport);
                FeedFromContainer<uint64_t, std::vector<uint64_t>> feed(ids);
                return model->exportModel(path.c_str(), feed, extent, targetSystem, offset, materials);
            });
        const bool written = Async::WatchFuture(future, Async::AllEvents);
        // The loop looks only at the main progress, so an interruption of the child has to be
        // passed on before the child is destroyed.
        if (child) {
            if (child->isInterrupted())
                main.interrupt();
            child.reset();
        }
        // Checked before sending, so a file whose export was interrupted never reaches the peer.
        if (main.isInterrupted())
            break;
        if (send && written) {
            link->raiseApplication(peer.toStdWString().c_str());
            // The main value is raised only after this call. With three files it reads 0, 1 and 2
            // here, so the last argument is true for the first file alone.
            link->sendFile(peer.toStdWString().c_str(), name.toStdWString().c_str(), main.value() == 0);
        }
        ++handled;
        if (!main.updateValue(handled))
            break;
    }
}

// Exports on the calling thread, without a dialog or region, and sends the file only if the export
// succeeds.
void ZylDocument::SendToSelection(const QString& peer)
{
    const std::shared_ptr<ModelCity> model = m_city;
    const std::shared_ptr<SelectionSet> selection = GetSelectionSet();
    if (!model || !selection)
        return;
    ZylApplication* app = ZylApplication::Instance();
    HoplinkHandler* link = app ? app->getHoplinkHandler() : nullptr;
    // Nothing is written for a peer that cannot receive it.
    if (!link || !link->isApplicationAvailable(peer.toStdWString().c_str()))
        return;
    std::vector<std::pair<short, int64_t>> pairs;
    EnumerateIntoPushBackContainer<std::pair<short, int64_t>, std::vector<std::pair<short, int64_t>>> sink(pairs);
    selection->queryClassFeatureIDs(sink, -1, -1);
    if (pairs.empty())
        return;
    // Groups the ids by class, as exportModel takes them: (5, 10), (7, 3), (5, 11) become 5 with
    // 10 and 11, and 7 with 3.
    std::map<short, std::vector<int64_t>> features;
    for (const auto& pair : pairs)
        features[pair.first].push_back(pair.second);
    const BBox<2, double> extent = selection->queryExtent(-1);
    const QString folder = PeerExportFolder();
    const std::wstring file =
        File::TempFileName(folder.isEmpty() ? nullptr : folder.toStdWString().c_str(), L"PV_", L"ybx");
    if (file.empty())
        return;
    ExportGuard guard(m_exports);
    if (model->exportModel(file.c_str(), features, extent, true)) {
        link->raiseApplication(peer.toStdWString().c_str());
        link->sendFile(peer.toStdWString().c_str(), file.c_str(), true);
    }
}

} // namespace zyl
