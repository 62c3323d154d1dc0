// The dock's configuring, base layers and reconnecting, offscreen, over
// models made by plenvia-city and shapefiles written by ogr2ogr in a
// scratch folder: the configuration dialog's result applied (SQLite reads
// back what was stored), a placing that no view can take, and the "File
// Data Source Reconnection" dialog over files moved to another folder.
#include <gtest/gtest.h>

#include "DataSourceTestSupport.h"

#include "DataImportConfig.h"
#include "VexaDataImportConfig.h"
#include "DataSourceConfigurationDlg.h"
#include "DataSourceExplorer.h"
#include "DataSourceReconnectDlg.h"
#include "DbPool.h"
#include "Tools/ModelPlacementTool.h"
#include "Widgets/Visibility/GSVManager.h"
#include "ZylDocument.h"
#include "ui_DataSourceReconnectDlg.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QTreeWidget>

#include <memory>

using dstest::app;
using zyl::DataSourceConfigurationDlg;
using zyl::DataSourceExplorer;
using zyl::DataSourceReconnectDlg;

namespace {

using ConfigPtr = std::shared_ptr<zyl::api::DataImportConfig>;

QString Quote(const QString& text)
{
    return QString(text).replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Whether an icon shows the picture of a resource.
bool Shows(const QVariant& decoration, const QString& resource)
{
    if (!decoration.canConvert<QIcon>())
        return false;
    const QImage shown = decoration.value<QIcon>().pixmap(16, 16).toImage();
    return !shown.isNull() && shown == QIcon(resource).pixmap(16, 16).toImage();
}

const QString kCheck = QStringLiteral(":/Icons/Import/check.png");
const QString kCancel = QStringLiteral(":/Icons/Common/Cancel_16.png");
const QString kMissing = QStringLiteral(":/Icons/Import/missing.png");

class DataSourceConfigureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dstest::DemoData().isEmpty());
        folder = QString::fromStdString(scratch.path());
        QString out;
        model = dstest::MakeModel(folder, QStringLiteral("Town"), {QStringLiteral("city.gpkg")}, &out);
        ASSERT_FALSE(model.isEmpty()) << out.toStdString();
        document = dstest::OpenDocument(model);
        ASSERT_NE(document, nullptr);
        boxes.install();
        explorer = std::make_unique<DataSourceExplorer>();
        explorer->onDocumentActivated(document);
    }
    void TearDown() override
    {
        zyl::AppServices::Set<DataSourceExplorer::ExecDialog>(nullptr);
        zyl::AppServices::Set<DataSourceConfigurationDlg::ExecHook>(nullptr);
        zyl::AppServices::Set<zyl::FileEdit::OpenFileHook>(nullptr);
        explorer.reset();
        dstest::Boxes::uninstall();
        dstest::CloseAllDocuments();
    }

    int64_t idOf(const QString& name) const
    {
        const QStringList ids =
            dstest::Query(model, QStringLiteral("SELECT FeatId FROM DataSources WHERE Name = '%1'").arg(Quote(name)));
        return ids.size() == 1 ? ids[0].toLongLong() : -1;
    }
    QString storedField(const QString& field, const QString& name) const
    {
        vexa::DbPool::CloseAllFreeConnections();
        const QStringList values = dstest::Query(
            model, QStringLiteral("SELECT %1 FROM DataSources WHERE Name = '%2'").arg(field, Quote(name)));
        return values.value(0);
    }
    // Connects shapefiles written into the folder, stores them and selects
    // them in the dock.
    std::vector<ConfigPtr> connectShapefiles(const QString& into, const QStringList& layers, const QStringList& names)
    {
        std::vector<ConfigPtr> configs;
        std::set<int64_t> ids;
        for (int i = 0; i < layers.size(); ++i) {
            const QString shapefile = dstest::WriteShapefile(into, layers[i], names[i]);
            EXPECT_FALSE(shapefile.isEmpty());
            ConfigPtr config = dstest::ConnectFile(*document, shapefile, names[i]);
            EXPECT_TRUE(config);
            if (!config)
                return {};
            configs.push_back(config);
        }
        EXPECT_TRUE(dstest::ProcessEventsUntil([&] {
            for (const ConfigPtr& c : configs)
                if (!explorer->findConfig(c->id()))
                    return false;
            return true;
        }));
        for (const ConfigPtr& c : configs)
            ids.insert(c->id());
        explorer->selectDataSources(ids);
        // The dock's own objects (the dialogs edit these).
        std::vector<ConfigPtr> mine;
        for (const ConfigPtr& c : configs)
            mine.push_back(explorer->findConfig(c->id()));
        return mine;
    }

    plenviatest::ScratchFolder scratch{"plenvia-ds-configure"};
    QString folder, model;
    zyl::ZylDocument* document = nullptr;
    std::unique_ptr<DataSourceExplorer> explorer;
    dstest::Boxes boxes;
};

} // namespace

// --- Configuring: what each way of closing the dialog does.

TEST_F(DataSourceConfigureTest, EachResultOfTheDialogStoresReReadsOrRefreshesAsItSays)
{
    struct Case {
        const char* what;
        int result;
        bool stored;
        bool refreshed;
    };
    const Case cases[] = {
        {"Cancel", DataSourceConfigurationDlg::Cancelled, false, false},
        {"OK", DataSourceConfigurationDlg::Accepted, true, false},
        {"Close && Refresh", DataSourceConfigurationDlg::AcceptedAndRefresh, true, true},
    };
    const int64_t id = idOf(QStringLiteral("buildings"));
    ASSERT_GT(id, 0);
    const int features = dstest::Count(model, QStringLiteral("SELECT COUNT(*) FROM Buildings"));
    ASSERT_GT(features, 0);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = storedField(QStringLiteral("Description"), QStringLiteral("buildings"));
        const QString edited = QStringLiteral("edited in round %1").arg(++round);
        explorer->selectDataSources({id});
        ConfigPtr config = explorer->findConfig(id);
        ASSERT_TRUE(config);
        int runs = 0;
        size_t shown = 0;
        zyl::AppServices::Set<DataSourceConfigurationDlg::ExecHook>([&](DataSourceConfigurationDlg& dialog) {
            ++runs;
            shown =
                dialog.pages().isEmpty() || !dialog.pages()[0]->configs() ? 0 : dialog.pages()[0]->configs()->size();
            // The edit the user makes in the dialog lands in the dock's object.
            config->m_description = edited.toStdWString();
            return c.result;
        });
        const int operationsBefore = explorer->lastOperationResult().counts.size();
        // The dock's "Configure..." action.
        QAction* configure = explorer->findChild<QAction*>(QStringLiteral("CONFIGURE"));
        ASSERT_NE(configure, nullptr);
        EXPECT_TRUE(configure->isEnabled());
        configure->trigger();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(shown, 1u);
        const QString after = storedField(QStringLiteral("Description"), QStringLiteral("buildings"));
        EXPECT_EQ(after, c.stored ? edited : before);
        EXPECT_EQ(QString::fromStdWString(config->m_description), c.stored ? edited : before)
            << "a cancelled edit is dropped from the object too";
        const DataSourceExplorer::OperationResult& result = explorer->lastOperationResult();
        if (c.refreshed) {
            ASSERT_EQ(result.counts.size(), 1);
            // The source is as it was: its features are found unchanged.
            EXPECT_EQ(result.counts[0].unchanged, uint64_t(features));
            EXPECT_EQ(result.counts[0].updated, 0u);
            EXPECT_EQ(result.counts[0].inserted, 0u);
            EXPECT_TRUE(result.failures.isEmpty());
        } else {
            EXPECT_EQ(result.counts.size(), operationsBefore) << "no refresh ran";
        }
        EXPECT_FALSE(explorer->isPlacing());
    }
    EXPECT_TRUE(boxes.asked.isEmpty());
}

// A placing that finds no view to place in changes nothing of the window,
// tells the user and brings the dialog back over the still edited sources.
TEST_F(DataSourceConfigureTest, APlacingWithoutAViewIsRefusedAndTheDialogComesBack)
{
    const int64_t id = idOf(QStringLiteral("roads"));
    ASSERT_GT(id, 0);
    explorer->selectDataSources({id});
    ConfigPtr config = explorer->findConfig(id);
    ASSERT_TRUE(config);
    QList<int> answers{DataSourceConfigurationDlg::InteractivePlacing, DataSourceConfigurationDlg::Cancelled};
    int runs = 0;
    QStringList descriptions;
    zyl::AppServices::Set<DataSourceConfigurationDlg::ExecHook>([&](DataSourceConfigurationDlg&) {
        ++runs;
        descriptions << QString::fromStdWString(config->m_description);
        if (runs == 1)
            config->m_description = L"before placing";
        return answers.isEmpty() ? int(DataSourceConfigurationDlg::Cancelled) : answers.takeFirst();
    });
    explorer->onConfigureDataSourcesAction();
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(descriptions.size(), 2);
    EXPECT_EQ(descriptions[1], QStringLiteral("before placing")) << "the edits wait in the reopened dialog";
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(boxes.asked[0].title, QStringLiteral("Interactive Placing"));
    EXPECT_FALSE(explorer->isPlacing());
    EXPECT_TRUE(explorer->isEnabled());
    EXPECT_TRUE(explorer->placementTool()->configs().empty()) << "the tool holds nothing after a refusal";
    EXPECT_EQ(explorer->placementTool()->parent(), explorer.get());
    // The closing Cancel dropped the edit.
    EXPECT_TRUE(config->m_description.empty() ||
                QString::fromStdWString(config->m_description) != QStringLiteral("before placing"));
}

TEST_F(DataSourceConfigureTest, BaseLayerManagementOpensTheBaseLayersDialogOnTheDock)
{
    QStringList shown;
    QWidget* parent = nullptr;
    zyl::AppServices::Set<DataSourceExplorer::ExecDialog>([&](QDialog& dialog) {
        shown << QString::fromLatin1(dialog.metaObject()->className());
        parent = dialog.parentWidget();
        return int(QDialog::Rejected);
    });
    explorer->onBaseLayerManagementAction();
    EXPECT_EQ(shown, QStringList{QStringLiteral("zyl::GSVManager")});
    EXPECT_EQ(parent, explorer.get());
    EXPECT_TRUE(explorer->tree()->isEnabled());
}

// --- Reconnecting moved files.

TEST_F(DataSourceConfigureTest, TwoFilesMovedTogetherAreFoundByFindingOneAndReadFromTheNewFolderAfterOK)
{
    const QString old = folder + QStringLiteral("/old");
    std::vector<ConfigPtr> configs = connectShapefiles(old, {QStringLiteral("buildings"), QStringLiteral("roads")},
                                                       {QStringLiteral("houses"), QStringLiteral("streets")});
    ASSERT_EQ(configs.size(), 2u);
    const QString moved = folder + QStringLiteral("/moved");
    ASSERT_TRUE(QDir().rename(old, moved));
    const QString oldHouses = old + QStringLiteral("/houses.shp"), oldStreets = old + QStringLiteral("/streets.shp");
    const QString newHouses = moved + QStringLiteral("/houses.shp"),
                  newStreets = moved + QStringLiteral("/streets.shp");
    int runs = 0;
    zyl::AppServices::Set<DataSourceExplorer::ExecDialog>([&](QDialog& dialog) {
        ++runs;
        auto* reconnect = qobject_cast<DataSourceReconnectDlg*>(&dialog);
        EXPECT_NE(reconnect, nullptr);
        if (!reconnect)
            return int(QDialog::Rejected);
        EXPECT_EQ(reconnect->windowTitle(), QStringLiteral("File Data Source Reconnection"));
        EXPECT_EQ(reconnect->parentWidget(), explorer.get());
        QAbstractItemModel* table = reconnect->form().fileTree->model();
        EXPECT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->columnCount(), 2);
        EXPECT_EQ(table->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Original"));
        EXPECT_EQ(table->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("New"));
        EXPECT_EQ(table->index(0, 0).data().toString(), oldHouses);
        EXPECT_EQ(table->index(1, 0).data().toString(), oldStreets);
        for (int row = 0; row < 2; ++row) {
            EXPECT_TRUE(table->index(row, 1).data().toString().isEmpty()) << row;
            EXPECT_TRUE(Shows(table->index(row, 0).data(Qt::DecorationRole), kCancel)) << row;
            EXPECT_FALSE(table->index(row, 1).data(Qt::DecorationRole).isValid()) << row;
            EXPECT_FALSE(table->flags(table->index(row, 0)) & Qt::ItemIsEditable);
            EXPECT_TRUE(table->flags(table->index(row, 1)) & Qt::ItemIsEditable);
        }
        // The user browses for the streets; the houses are found beside them.
        QAbstractItemDelegate* delegate = reconnect->form().fileTree->itemDelegateForColumn(1);
        EXPECT_NE(delegate, nullptr);
        EXPECT_EQ(reconnect->form().fileTree->itemDelegateForColumn(0), nullptr);
        std::unique_ptr<QWidget> editor(
            delegate->createEditor(reconnect->form().fileTree, QStyleOptionViewItem(), table->index(1, 1)));
        auto* edit = qobject_cast<zyl::FileEdit*>(editor.get());
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return int(QDialog::Rejected);
        edit->hide();
        EXPECT_EQ(edit->oldPath(), oldStreets);
        QStringList asked;
        zyl::AppServices::Set<zyl::FileEdit::OpenFileHook>(
            [&](const QString& caption, const QString& start, const QString& filter) {
                asked << caption << start << filter;
                return newStreets;
            });
        edit->browseButton()->click();
        EXPECT_EQ(asked,
                  (QStringList{oldStreets, oldStreets, QStringLiteral("Matching Original (*.shp);;All files (*.*)")}));
        EXPECT_EQ(edit->lineEdit()->text(), newStreets);
        delegate->setModelData(editor.get(), table, table->index(1, 1));
        editor.reset();
        EXPECT_EQ(table->index(1, 1).data().toString(), newStreets);
        EXPECT_EQ(table->index(0, 1).data().toString(), newHouses) << "completed from the same old folder";
        EXPECT_TRUE(Shows(table->index(0, 1).data(Qt::DecorationRole), kCheck));
        EXPECT_TRUE(Shows(table->index(1, 1).data(Qt::DecorationRole), kCheck));
        // The form, and its picture.
        EXPECT_EQ(reconnect->objectName(), QStringLiteral("DataSourceReconnectDlg"));
        EXPECT_EQ(reconnect->size(), QSize(518, 397));
        EXPECT_EQ(reconnect->form().fileTree->textElideMode(), Qt::ElideMiddle);
        EXPECT_FALSE(reconnect->form().fileTree->rootIsDecorated());
        reconnect->show();
        QApplication::processEvents();
        const QPixmap picture = reconnect->grab();
        EXPECT_EQ(picture.size(), reconnect->size());
        const QString shots = QString::fromLocal8Bit(qgetenv("PLENVIA_DIALOG_SHOTS"));
        if (!shots.isEmpty())
            picture.save(shots + QStringLiteral("/file-data-source-reconnection.png"));
        // Nothing reaches the configurations before OK.
        EXPECT_TRUE(QString::fromStdWString(configs[0]->m_connectionString).contains(QStringLiteral("/old/")))
            << QString::fromStdWString(configs[0]->m_connectionString).toStdString();
        reconnect->form().buttonBox->button(QDialogButtonBox::Ok)->click();
        return reconnect->result();
    });
    // The dock's "Reconnect..." (its button and its context menu).
    QAction* action = explorer->findChild<QAction*>(QStringLiteral("RECONNECT_ACTION"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled()) << "file sources are selected";
    action->trigger();
    EXPECT_EQ(runs, 1);
    vexa::DbPool::CloseAllFreeConnections();
    EXPECT_TRUE(storedField(QStringLiteral("ConnectionString"), QStringLiteral("houses")).contains(newHouses));
    EXPECT_TRUE(storedField(QStringLiteral("ConnectionString"), QStringLiteral("streets")).contains(newStreets));
    EXPECT_FALSE(storedField(QStringLiteral("ConnectionString"), QStringLiteral("houses")).contains(old + "/"));
    // A refresh reads them from their new place.
    explorer->onRefreshDataSourcesAction();
    const DataSourceExplorer::OperationResult& result = explorer->lastOperationResult();
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.toStdString();
    ASSERT_EQ(result.counts.size(), 2);
    EXPECT_GT(result.counts[0].inserted, 0u);
    EXPECT_GT(result.counts[1].inserted, 0u);
    EXPECT_TRUE(boxes.asked.isEmpty());
}

TEST_F(DataSourceConfigureTest, CancelLeavesTheRecordsUntouched)
{
    const QString old = folder + QStringLiteral("/before");
    std::vector<ConfigPtr> configs = connectShapefiles(old, {QStringLiteral("water")}, {QStringLiteral("lakes")});
    ASSERT_EQ(configs.size(), 1u);
    const QString moved = folder + QStringLiteral("/after");
    ASSERT_TRUE(QDir().rename(old, moved));
    const QStringList before = dstest::Query(model, QStringLiteral("SELECT * FROM DataSources ORDER BY FeatId"));
    const std::wstring inMemory = configs[0]->m_connectionString;
    bool selectionRefreshed = false;
    zyl::AppServices::Set<DataSourceExplorer::ExecDialog>([&](QDialog& dialog) {
        auto* reconnect = qobject_cast<DataSourceReconnectDlg*>(&dialog);
        if (!reconnect)
            return int(QDialog::Rejected);
        QAbstractItemModel* table = reconnect->form().fileTree->model();
        // The user edits the cell in the table and browses: the chosen file
        // is committed to the table and the editor closes.
        reconnect->show();
        QTreeView* tree = reconnect->form().fileTree;
        tree->setCurrentIndex(table->index(0, 1));
        tree->edit(table->index(0, 1));
        zyl::FileEdit* edit = tree->findChild<zyl::FileEdit*>();
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return int(QDialog::Rejected);
        zyl::AppServices::Set<zyl::FileEdit::OpenFileHook>(
            [&](const QString&, const QString&, const QString&) { return moved + QStringLiteral("/lakes.shp"); });
        edit->browseButton()->click();
        EXPECT_TRUE(dstest::ProcessEventsUntil(
            [&] { return table->index(0, 1).data().toString() == moved + QStringLiteral("/lakes.shp"); }));
        EXPECT_TRUE(dstest::ProcessEventsUntil([&] { return !tree->findChild<zyl::FileEdit*>(); }))
            << "the editor closes";
        EXPECT_TRUE(reconnect->isVisible()) << "Return commits the cell; it does not close the dialog";
        EXPECT_TRUE(table->setData(table->index(0, 1), moved + QStringLiteral("/lakes.shp"), Qt::EditRole));
        EXPECT_FALSE(table->setData(table->index(0, 0), moved + QStringLiteral("/lakes.shp"), Qt::EditRole))
            << "the original column is not edited";
        QObject::connect(explorer->tree(), &QTreeWidget::itemSelectionChanged, [&] { selectionRefreshed = true; });
        reconnect->form().buttonBox->button(QDialogButtonBox::Cancel)->click();
        return reconnect->result();
    });
    explorer->onReconnectAction();
    vexa::DbPool::CloseAllFreeConnections();
    EXPECT_EQ(dstest::Query(model, QStringLiteral("SELECT * FROM DataSources ORDER BY FeatId")), before);
    EXPECT_EQ(configs[0]->m_connectionString, inMemory);
    EXPECT_FALSE(selectionRefreshed);
}

// Names with letters beyond ASCII and an upper-case suffix survive the
// round trip through the table and the record; a file that is still where
// it was keeps its own path; clearing a new path keeps the old one.
TEST_F(DataSourceConfigureTest, NonAsciiPathsUpperCaseSuffixesAndUnmovedFilesSurviveTheRoundTrip)
{
    const QString old = folder + QStringLiteral("/Gew\u00e4sser");
    std::vector<ConfigPtr> configs = connectShapefiles(old, {QStringLiteral("roads"), QStringLiteral("buildings")},
                                                       {QStringLiteral("Fl\u00fcsse"), QStringLiteral("Stra\u00dfen")});
    ASSERT_EQ(configs.size(), 2u);
    // The feature types the names do not tell: those of the model's own
    // sources of the same layers.
    configs[0]->m_targetClassName =
        storedField(QStringLiteral("TargetClassName"), QStringLiteral("roads")).toStdWString();
    configs[1]->m_targetClassName =
        storedField(QStringLiteral("TargetClassName"), QStringLiteral("buildings")).toStdWString();
    for (const ConfigPtr& config : configs) {
        config->save();
        ASSERT_TRUE(config->isComplete());
    }
    // The first one moves to a folder of its own with an upper-case suffix;
    // the second stays.
    const QString moved = folder + QStringLiteral("/\u00c4nderung");
    ASSERT_TRUE(QDir().mkpath(moved));
    for (const char* suffix : {".shp", ".shx", ".dbf", ".prj"}) {
        const QString from = old + QStringLiteral("/Fl\u00fcsse") + QLatin1String(suffix);
        if (QFile::exists(from)) {
            ASSERT_TRUE(
                QFile::rename(from, moved + QStringLiteral("/Fl\u00fcsse") + QString::fromLatin1(suffix).toUpper()));
        }
    }
    const QString oldRiver = old + QStringLiteral("/Fl\u00fcsse.shp");
    const QString newRiver = moved + QStringLiteral("/Fl\u00fcsse.SHP");
    const QString streets = old + QStringLiteral("/Stra\u00dfen.shp");
    zyl::AppServices::Set<DataSourceExplorer::ExecDialog>([&](QDialog& dialog) {
        auto* reconnect = qobject_cast<DataSourceReconnectDlg*>(&dialog);
        if (!reconnect)
            return int(QDialog::Rejected);
        QAbstractItemModel* table = reconnect->form().fileTree->model();
        EXPECT_EQ(table->rowCount(), 2);
        int river = -1, street = -1;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->index(row, 0).data().toString() == oldRiver)
                river = row;
            if (table->index(row, 0).data().toString() == streets)
                street = row;
        }
        EXPECT_GE(river, 0);
        EXPECT_GE(street, 0);
        if (river < 0 || street < 0)
            return int(QDialog::Rejected);
        // The file still there is listed with its own path, checked twice.
        EXPECT_EQ(table->index(street, 1).data().toString(), streets);
        EXPECT_TRUE(Shows(table->index(street, 0).data(Qt::DecorationRole), kCheck));
        EXPECT_TRUE(Shows(table->index(street, 1).data(Qt::DecorationRole), kCheck));
        // Another file name than the original's is marked, but taken.
        EXPECT_TRUE(table->setData(table->index(river, 1), newRiver, Qt::EditRole));
        EXPECT_TRUE(Shows(table->index(river, 1).data(Qt::DecorationRole), kMissing));
        EXPECT_EQ(table->index(street, 1).data().toString(), streets) << "a row with a new path is never changed";
        // A path that names nothing shows the cancel icon.
        EXPECT_TRUE(table->setData(table->index(street, 1), moved + QStringLiteral("/nothing.shp"), Qt::EditRole));
        EXPECT_TRUE(Shows(table->index(street, 1).data(Qt::DecorationRole), kCancel));
        // Cleared: no translation, the old path stays.
        EXPECT_TRUE(table->setData(table->index(street, 1), QString(), Qt::EditRole));
        EXPECT_FALSE(table->index(street, 1).data(Qt::DecorationRole).isValid());
        reconnect->form().buttonBox->button(QDialogButtonBox::Ok)->click();
        return reconnect->result();
    });
    explorer->onReconnectAction();
    vexa::DbPool::CloseAllFreeConnections();
    EXPECT_TRUE(storedField(QStringLiteral("ConnectionString"), QStringLiteral("Fl\u00fcsse")).contains(newRiver))
        << storedField(QStringLiteral("ConnectionString"), QStringLiteral("Fl\u00fcsse")).toStdString();
    EXPECT_TRUE(storedField(QStringLiteral("ConnectionString"), QStringLiteral("Stra\u00dfen")).contains(streets));
    // The dock's object (the one the dialog rewrote), read back from its
    // record: the new path is the same text.
    ConfigPtr reread = explorer->findConfig(configs[0]->id());
    ASSERT_TRUE(reread);
    EXPECT_TRUE(QString::fromStdWString(reread->m_connectionString).contains(newRiver));
    reread->read(-1);
    EXPECT_TRUE(QString::fromStdWString(reread->m_connectionString).contains(newRiver));
    explorer->selectDataSources({configs[0]->id()});
    explorer->onRefreshDataSourcesAction();
    EXPECT_TRUE(explorer->lastOperationResult().failures.isEmpty())
        << explorer->lastOperationResult().failures.toStdString();
}

TEST_F(DataSourceConfigureTest, ASelectionWithoutFilesGivesAnEmptyTableAndSharedFilesAreListedOnce)
{
    // A source on a database server is no file source of the dock: nothing
    // to reconnect, and OK saves nothing.
    const auto remote = std::make_shared<zyl::api::VexaDataImportConfig>(document->City().get());
    remote->m_name = L"remote";
    remote->m_connectionString = L"Username=ann; Password=x; Service=db.example:3306; DataStore=gis";
    remote->m_srcProviderName = L"Tesmo.MySQL";
    remote->m_srcFeatureClassName = L"gis:pts";
    remote->save();
    const DataSourceReconnectDlg::ConfigList ownList{remote};
    const QStringList before = dstest::Query(model, QStringLiteral("SELECT * FROM DataSources ORDER BY FeatId"));
    {
        DataSourceReconnectDlg dialog(ownList, explorer.get());
        EXPECT_EQ(dialog.form().fileTree->model()->rowCount(), 0);
        dialog.form().buttonBox->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    vexa::DbPool::CloseAllFreeConnections();
    EXPECT_EQ(dstest::Query(model, QStringLiteral("SELECT * FROM DataSources ORDER BY FeatId")), before);
    // The model's own sources, two layers of one GeoPackage read through
    // GDAL's formats: one row for the file they share.
    std::set<int64_t> ids;
    for (const QString& row :
         dstest::Query(model, QStringLiteral("SELECT FeatId FROM DataSources WHERE ConnectionString LIKE '%.gpkg'")))
        ids.insert(row.toLongLong());
    ASSERT_GE(ids.size(), 2u);
    explorer->selectDataSources(ids);
    const DataSourceExplorer::ConfigList own = explorer->selectedConfigs();
    const DataSourceReconnectDlg::ConfigList layers(own.begin(), own.end());
    {
        DataSourceReconnectDlg dialog(layers, explorer.get());
        ASSERT_EQ(dialog.form().fileTree->model()->rowCount(), 1);
        EXPECT_TRUE(dialog.form().fileTree->model()->index(0, 0).data().toString().endsWith(QLatin1String(".gpkg")));
    }
    // Two sources of one file: one row, with the file's own path as new.
    const QString shapefile =
        dstest::WriteShapefile(folder + QStringLiteral("/one"), QStringLiteral("roads"), QStringLiteral("roads"));
    ASSERT_FALSE(shapefile.isEmpty());
    const DataSourceReconnectDlg::ConfigList twice{dstest::ConnectFile(*document, shapefile, QStringLiteral("a")),
                                                   dstest::ConnectFile(*document, shapefile, QStringLiteral("b"))};
    ASSERT_TRUE(twice[0] && twice[1]);
    DataSourceReconnectDlg dialog(twice, explorer.get());
    QAbstractItemModel* table = dialog.form().fileTree->model();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->index(0, 0).data().toString(), shapefile);
    EXPECT_EQ(table->index(0, 1).data().toString(), shapefile);
    EXPECT_FALSE(table->index(0, 2).isValid());
    EXPECT_FALSE(table->parent(table->index(0, 1)).isValid());
    EXPECT_EQ(table->rowCount(table->index(0, 0)), 0);
}

TEST(FileEditTest, TheBrowseFilterOffersTheCompleteSuffixFirst)
{
    const struct {
        const char* path;
        const char* filter;
    } cases[] = {
        {"/data/roads.tar.gz", "Matching Original (*.tar.gz);;All files (*.*)"},
        {"/data/Fl\xc3\xbc"
         "sse.SHP",
         "Matching Original (*.SHP);;All files (*.*)"},
        {"/data/plain.shp", "Matching Original (*.shp);;All files (*.*)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zyl::FileEdit::FileFilter(QString::fromUtf8(c.path)), QString::fromUtf8(c.filter)) << c.path;
    zyl::FileEdit edit(QStringLiteral("/data/roads.tar.gz"));
    EXPECT_EQ(edit.focusProxy(), edit.lineEdit());
    EXPECT_EQ(edit.browseButton()->text(), QStringLiteral("..."));
    EXPECT_LE(edit.browseButton()->maximumWidth(), 16);
    // Without the stand-in, the file dialog runs through the main window:
    // with dialogs off it is not shown and chooses nothing.
    ASSERT_FALSE(app()->IsUseDialogsEnabled());
    edit.lineEdit()->setText(QStringLiteral("/before.tar.gz"));
    edit.browseButton()->click();
    EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("/before.tar.gz"));
    // Nothing chosen: the text stays.
    edit.lineEdit()->setText(QStringLiteral("/kept.tar.gz"));
    zyl::AppServices::Set<zyl::FileEdit::OpenFileHook>(
        [](const QString&, const QString&, const QString&) { return QString(); });
    edit.browseButton()->click();
    zyl::AppServices::Set<zyl::FileEdit::OpenFileHook>(nullptr);
    EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("/kept.tar.gz"));
}
