// The data sources dock, offscreen, over a model made by plenvia-city on
// its demonstration data (the city's three layers and its terrain imported),
// a shapefile written by ogr2ogr and connected as the program connects
// files, and one configuration left without a feature type. SQLite reads
// back what the operations stored.
#include <gtest/gtest.h>

#include "DataSourceTestSupport.h"
#include "Utils/DialogRunner.h"

#include "CityDatabase.h"
#include "DataImportConfig.h"
#include "DataSource.h"
#include "DataSourceConfigurationDlg.h"
#include "DataSourceExplorer.h"
#include "IDataProvider.h"
#include "LogCapture.h"
#include "LoginDialog.h"
#include "Model/ModelCity.h"
#include "SchemaInfo.h"
#include "SelectDataSourceDlg.h"
#include "Utils/SelectionSet.h"
#include "VexaDataImportConfig.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ui_DataSourceExplorer.h"
#include "ui_LoginDialog.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QThread>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using dstest::app;
using zyl::DataSourceExplorer;

namespace {

using ConfigPtr = std::shared_ptr<zyl::api::DataImportConfig>;

// A database source whose server takes one password only: it stands for
// the sources that need a login. Its key is registered once per process.
struct LoginTestConfig : zyl::api::VexaDataImportConfig {
    // The string used both as the provider GUID written with a record and as the key given to
    // RegisterKind, so a stored record leads back to this type when the explorer loads it.
    static const wchar_t* KEY() { return L"TEST_LOGIN_CFG"; }
    // The blanks at both ends are part of the password. If the login path trimmed what was typed,
    // the comparison below would fail and the login tests would notice.
    static constexpr const wchar_t* kPassword = L"  open sesame ";
    explicit LoginTestConfig(const zyl::api::CoreCityModel* model) : VexaDataImportConfig(model) {}
    const wchar_t* providerGuid() const override { return KEY(); }
    // The user name is accepted as it comes; the password alone decides. On a mismatch the
    // connection string stays as it was and false tells the caller to ask again.
    bool setConnectionCredentials(const std::wstring& user, const std::wstring& password) override
    {
        // Recorded before the password is checked, so refused attempts are listed too. An entry
        // reads user, bar, password, for example "bob|wrong".
        Attempts().push_back(user + L"|" + password);
        if (password != kPassword)
            return false;
        m_connectionString =
            zyl::DataSource::replaceConnectionCredentials(m_connectionString, user.c_str(), password.c_str());
        return true;
    }
    // Shared by all instances, because the explorer works on config objects of its own making
    // rather than on the ones a test saved. It lives as long as the process, so the login fixture
    // clears it before each test.
    static std::vector<std::wstring>& Attempts()
    {
        static std::vector<std::wstring> attempts;
        return attempts;
    }
    // Has the signature RegisterKind takes, so the stored sources of this kind can be created from
    // a model pointer alone.
    static std::shared_ptr<zyl::api::DataImportConfig> Make(const zyl::api::CoreCityModel* model)
    {
        return std::make_shared<LoginTestConfig>(model);
    }
};

// One stored data source as SQLite sees it.
struct Stored {
    // The target is left empty when no feature type is stored. Together with the imported flag it
    // is enough to work out the status the tree has to show.
    QString name, provider, target;
    bool imported = false;
};

// Gives each test a freshly made model "Town" opened as a document, with message boxes
// intercepted. The explorer is not created in SetUp: a test first stores the sources it needs and
// then calls makeExplorer, or makes the explorer first when it wants to watch changes arrive.
class DataSourceExplorerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here or below ends SetUp, and GoogleTest then skips the test body, so
        // the tests may rely on a valid model and document.
        ASSERT_FALSE(dstest::DemoData().isEmpty());
        folder = QString::fromStdString(scratch.path());
        QString out;
        model = dstest::MakeModel(folder, QStringLiteral("Town"),
                                  {QStringLiteral("city.gpkg"), QStringLiteral("dem.tif")}, &out);
        ASSERT_FALSE(model.isEmpty()) << out.toStdString();
        document = dstest::OpenDocument(model);
        ASSERT_NE(document, nullptr);
        // From here on a message box is recorded in boxes.asked and answered from boxes.answers,
        // so a test has to fill in the answers before it starts an operation that asks.
        boxes.install();
    }
    void TearDown() override
    {
        // The hooks are set process-wide and hold lambdas that capture a test's locals or the
        // fixture by reference. They are cleared before anything else so that nothing calls them
        // while the explorer and the documents go away.
        zyl::AppServices::Set<DataSourceExplorer::ExecDialog>(nullptr);
        using Hooks = DataSourceExplorer::Hooks;
        zyl::AppServices::Set<Hooks::AddFile>(nullptr);
        zyl::AppServices::Set<Hooks::ConnectDatabase>(nullptr);
        zyl::AppServices::Set<Hooks::Configure>(nullptr);
        // The explorer was handed the document's pointer, so it goes first, while the document
        // still exists.
        explorer.reset();
        dstest::Boxes::uninstall();
        dstest::CloseAllDocuments();
    }

    // The shapefile "houses" (configured, not imported) and "loose" (no
    // feature type).
    void connectShapefiles()
    {
        // One shapefile serves both sources. They differ in name and in whether a feature type is
        // set, and neither is called "buildings", so a lookup by name cannot confuse them with the
        // imported layer.
        const QString shapefile = dstest::WriteShapefile(folder + QStringLiteral("/shp"), QStringLiteral("buildings"),
                                                         QStringLiteral("buildings"));
        ASSERT_FALSE(shapefile.isEmpty());
        const ConfigPtr houses = dstest::ConnectFile(*document, shapefile, QStringLiteral("houses"));
        ASSERT_TRUE(houses);
        ASSERT_TRUE(houses->isComplete())
            << "a configured source: " << QString::fromStdWString(houses->m_targetClassName).toStdString() << " / "
            << QString::fromStdWString(houses->m_srcCoordSys).toStdString() << " / "
            << QString::fromStdWString(houses->m_connectionString).toStdString();
        ASSERT_FALSE(houses->hasBeenImported());
        const ConfigPtr loose = dstest::ConnectFile(*document, shapefile, QStringLiteral("loose"));
        ASSERT_TRUE(loose);
        // Connecting gave the source a feature type, so it is taken away and the record saved
        // again. Not imported and without a target, "loose" is the one source that shows as "Not
        // Configured".
        loose->m_targetClassName.clear();
        loose->save();
    }

    // Sources saved before this call are there when the document is activated; sources saved after
    // it reach the explorer as change notifications. Calling it again replaces the earlier
    // explorer.
    void makeExplorer()
    {
        explorer = std::make_unique<DataSourceExplorer>();
        explorer->onDocumentActivated(document);
        // A fixed size keeps the layout the same between runs. The context menu test needs free
        // space below the last row, and the pictures are compared with this size.
        explorer->resize(505, 733);
    }

    // Reads the records past the program's own classes, so the tree is compared with what is
    // really in the database. The rows come in FeatId order.
    std::vector<Stored> stored() const
    {
        std::vector<Stored> rows;
        for (const QString& row :
             dstest::Query(model, QStringLiteral("SELECT Name, DataProviderGUID, TargetClassName, DateOfImport IS NOT "
                                                 "NULL FROM DataSources ORDER BY FeatId"))) {
            // A row arrives as one text with its columns joined by bars, so a name containing a
            // bar would shift the columns after it. value() gives an empty string for a missing
            // column instead of failing.
            const QStringList c = row.split(QLatin1Char('|'));
            Stored s;
            s.name = c.value(0);
            s.provider = c.value(1);
            // A NULL column arrives as the text "<null>". It is turned into an empty string so
            // that NULL and an empty feature type count as the same thing.
            s.target = c.value(2) == QLatin1String("<null>") ? QString() : c.value(2);
            s.imported = c.value(3) == QLatin1String("1");
            rows.push_back(s);
        }
        return rows;
    }

    // Collects the sources from both places they can be: inside a group, or at the top level while
    // they wait for the next repopulation. Items hidden by the filter are included, since hiding
    // leaves them in the tree.
    QList<QTreeWidgetItem*> sourceItems() const
    {
        QList<QTreeWidgetItem*> items;
        QTreeWidget* tree = explorer->tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = tree->topLevelItem(i);
            if (top->type() == DataSourceExplorer::SourceItemType)
                items << top;
            for (int j = 0; j < top->childCount(); ++j)
                items << top->child(j);
        }
        return items;
    }

    // Looks among the sources, not the groups, and returns the first one whose first column
    // matches, or null. A new source has no text before the repopulation and has to be looked up
    // by its id with findItem instead.
    QTreeWidgetItem* item(const QString& name) const
    {
        for (QTreeWidgetItem* candidate : sourceItems())
            if (candidate->text(0) == name)
                return candidate;
        return nullptr;
    }

    // Replaces the selection by the named sources. The lookup is by displayed text, so a renamed
    // source is found under its new name once the tree shows it.
    void select(const QStringList& names)
    {
        explorer->tree()->clearSelection();
        for (const QString& name : names) {
            QTreeWidgetItem* found = item(name);
            ASSERT_NE(found, nullptr) << name.toStdString();
            found->setSelected(true);
        }
    }

    // Finds an action by its object name, not by the text the user sees. A wrong name gives null.
    QAction* action(const char* name) const { return explorer->findChild<QAction*>(QLatin1String(name)); }

    // Waits for the pending repopulation.
    bool settled() const
    {
        // The repopulation is started by a timer, and a timer fires only while events are
        // processed. Without this step the tree would still show the old state.
        return dstest::ProcessEventsUntil([this] { return !explorer->refreshTimer().isActive(); });
    }

    // Class ids belong to the model, so they are asked for by name at run time instead of being
    // written into the tests.
    short classId(const wchar_t* className) const
    {
        return static_cast<short>(document->City()->Db()->GetClassID(className));
    }

    // Declared first and therefore destroyed last, after the explorer and the other members that
    // work with files in it.
    plenviatest::ScratchFolder scratch{"plenvia-datasources"};
    QString folder, model;
    // Not owned by the fixture. The pointer is good until CloseAllDocuments runs in TearDown.
    zyl::ZylDocument* document = nullptr;
    std::unique_ptr<DataSourceExplorer> explorer;
    dstest::Boxes boxes;
};

// --- The tree.

TEST_F(DataSourceExplorerTest, TreeShowsEveryStoredSourceInItsGroupWithTextsAndStatusPerGroupingAndFilter)
{
    // With these two the six sources cover all three states: buildings, roads, water and dem.tif
    // are imported, houses is configured, loose is not configured.
    connectShapefiles();
    makeExplorer();
    const std::vector<Stored> rows = stored();
    ASSERT_EQ(rows.size(), 6u) << "three layers, the terrain, two shapefile sources";
    // The records hold class names while the tree shows display names, so the expected texts are
    // translated through the schema.
    const zyl::SchemaInfo& schema = document->City()->Db()->GetSchemaInfo();
    // Looked up with at(), which throws for a provider that is not listed, so a new kind of source
    // makes the test fail instead of comparing with an empty text.
    const std::map<QString, QString> kinds{{QStringLiteral("ZYL_VEXA_CFG"), QStringLiteral("Vector")},
                                           {QStringLiteral("ZYL_RASTER_CFG"), QStringLiteral("Raster")}};
    // The states each filter shows: 0 imported, 1 configured, 2 not configured.
    const std::map<int, std::set<int>> shows{{0, {0, 1, 2}}, {1, {0, 1}}, {2, {2}}, {3, {0}}, {4, {1, 2}}};
    // Indexed by the state number, so the order has to match the numbering of the states above.
    const QStringList statusTexts{QStringLiteral("Imported"), QStringLiteral("Configured"),
                                  QStringLiteral("Not Configured")};
    Ui_DataSourceExplorer& ui = explorer->form();
    // Two groupings times five filters give ten combinations. They run on one explorer, so each
    // step also checks that nothing is left over from the combination before it.
    for (int groupBy = 0; groupBy < 2; ++groupBy) {
        for (int filter = 0; filter < 5; ++filter) {
            SCOPED_TRACE(testing::Message() << "group by " << groupBy << ", filter " << filter);
            ui.comboGroupBy->setCurrentIndex(groupBy);
            ui.comboShowStatus->setCurrentIndex(filter);
            EXPECT_EQ(explorer->groupBy(), groupBy);
            EXPECT_EQ(explorer->statusFilter(), filter);
            EXPECT_EQ(explorer->tree()->headerItem()->text(1),
                      groupBy == 1 ? QStringLiteral("Feature Type") : QStringLiteral("Source Type"));
            std::map<QString, int> shownPerGroup;
            std::set<QString> groups;
            for (const Stored& row : rows) {
                SCOPED_TRACE(row.name.toStdString());
                // The import date decides first and the feature type after it. For houses there is
                // no date but a target, which gives 1, "Configured"; for loose there is neither,
                // which gives 2, "Not Configured".
                const int state = row.imported ? 0 : !row.target.isEmpty() ? 1 : 2;
                const QString featureType =
                    row.target.isEmpty() ? QStringLiteral("<No Feature Type>")
                                         : QString::fromStdWString(schema.displayName(row.target.toStdWString()));
                const QString sourceType = kinds.at(row.provider);
                // The group and the second column trade places. With grouping 0 a road layer sits
                // under its feature type and shows "Vector" in the column; with grouping 1 it sits
                // under "Vector" and shows the feature type.
                const QString group = groupBy == 1 ? sourceType : featureType;
                QTreeWidgetItem* found = item(row.name);
                ASSERT_NE(found, nullptr);
                ASSERT_NE(found->parent(), nullptr);
                EXPECT_EQ(found->parent()->type(), int(DataSourceExplorer::GroupItemType));
                EXPECT_EQ(found->parent()->text(0), group);
                EXPECT_EQ(found->text(1), groupBy == 1 ? featureType : sourceType);
                EXPECT_EQ(found->text(2), statusTexts[state]);
                // The date column is filled exactly for the imported sources.
                EXPECT_EQ(found->text(3).isEmpty(), !row.imported);
                const bool shown = shows.at(filter).count(state) > 0;
                EXPECT_EQ(found->isHidden(), !shown);
                groups.insert(group);
                // Adding 0 still creates the entry, so a group whose sources are all filtered out
                // is known with a count of 0. With grouping 1 and filter 2, Vector counts 1 for
                // loose and Raster counts 0, so Raster has to be hidden.
                shownPerGroup[group] += shown ? 1 : 0;
            }
            QTreeWidget* tree = explorer->tree();
            // The set holds the groups of hidden sources as well. A group without visible sources
            // therefore stays in the tree as a hidden item, and is not removed.
            EXPECT_EQ(tree->topLevelItemCount(), int(groups.size())) << "one group per text, none empty";
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QTreeWidgetItem* top = tree->topLevelItem(i);
                EXPECT_EQ(top->type(), int(DataSourceExplorer::GroupItemType));
                EXPECT_EQ(top->isHidden(), shownPerGroup[top->text(0)] == 0) << top->text(0).toStdString();
                // A rename arrives as an edited item text, and a group has no record to store it
                // in.
                EXPECT_FALSE(top->flags() & Qt::ItemIsEditable);
            }
        }
    }
}

TEST_F(DataSourceExplorerTest, SwitchingTheGroupingMovesTheSameItemsAndKeepsTheSelection)
{
    makeExplorer();
    // The pointer is kept across the regrouping and compared afterwards, which shows that the item
    // itself changed its parent.
    QTreeWidgetItem* buildings = item(QStringLiteral("buildings"));
    ASSERT_NE(buildings, nullptr);
    select({QStringLiteral("buildings")});
    // Taking an item out of a QTreeWidget drops its selection, and a new group starts collapsed.
    // Both have to be put right by the explorer after the move, which is what the last checks look
    // at.
    explorer->form().comboGroupBy->setCurrentIndex(1);
    EXPECT_EQ(item(QStringLiteral("buildings")), buildings) << "moved, not made again";
    EXPECT_TRUE(buildings->isSelected());
    EXPECT_EQ(buildings->parent()->text(0), QStringLiteral("Vector"));
    EXPECT_TRUE(buildings->parent()->isExpanded());
}

TEST_F(DataSourceExplorerTest, ConnectionStringsShowEveryPasswordMasked)
{
    // The key counts when it is the whole trimmed name, Password or PWD in either case, so
    // "PasswordHint" is left alone. The stars match the trimmed length: "secret" gives 6 and "
    // abc  " gives 3. An empty password still gets one star. A part that starts with "=" has an
    // empty key and stays as it is.
    const struct {
        const char* connection;
        const char* shown;
    } rows[] = {
        {"Host=db;Password=secret;Port=5432", "Host=db;Password=******;Port=5432"},
        {"Host=db;password=  abc  ", "Host=db;password=***"},
        {"Host=db; Password =x", "Host=db; Password =*"},
        {"DSN=city;UID=ann;PWD=hunter2", "DSN=city;UID=ann;PWD=*******"},
        {"DSN=city;pwd=ab", "DSN=city;pwd=**"},
        {"Host=db;Password=", "Host=db;Password=*"},
        {"Host=db;Password=;;", "Host=db;Password=*;;"},
        {"=Password=x;Host", "=Password=x;Host"},
        {"File=\"/data/a.shp\"", "File=\"/data/a.shp\""},
        {"PasswordHint=abc", "PasswordHint=abc"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DataSourceExplorer::maskPassword(QString::fromUtf8(row.connection)), QString::fromUtf8(row.shown))
            << row.connection;
}

TEST_F(DataSourceExplorerTest, DetailsShowTheCommonValuesOfTheSelectionAndMaskThePassword)
{
    // Saved without a name on purpose, so the tree has to fall back on the connection string,
    // which is where a password could become visible.
    const ConfigPtr secured = std::make_shared<zyl::api::VexaDataImportConfig>(document->City().get());
    secured->m_connectionString = L"Host=db.example;User=ann;Password=letmein";
    secured->m_targetClassName = L"Transportation";
    secured->save();
    makeExplorer();
    Ui_DataSourceExplorer& ui = explorer->form();
    // Two layers of the same GeoPackage: source type, connection string, coordinate system and
    // load date agree and are shown, while the names differ and give way to the placeholder.
    select({QStringLiteral("buildings"), QStringLiteral("roads")});
    EXPECT_EQ(ui.editName->text(), QString());
    EXPECT_EQ(ui.editName->placeholderText(), QStringLiteral("<Multiple Values>"));
    EXPECT_EQ(ui.editSourceType->text(), QStringLiteral("Vector"));
    EXPECT_TRUE(ui.editConnectionString->text().endsWith(QLatin1String("city.gpkg")));
    EXPECT_TRUE(ui.editCoordSys->text().startsWith(QLatin1String("UTM84-32N (")));
    EXPECT_FALSE(ui.editDateLoaded->text().isEmpty());
    // The nameless source is listed by its masked connection string.
    QTreeWidgetItem* nameless = explorer->findItem(secured->id());
    // The id was assigned by save(), and it is the way to find a source that has no name of its
    // own.
    ASSERT_NE(nameless, nullptr);
    const QString masked = nameless->text(0);
    // The prefix asks for one star at least and leaves the number open. What counts is that the
    // password text does not appear.
    EXPECT_TRUE(masked.startsWith(QLatin1String("Host=db.example;User=ann;Password=*"))) << masked.toStdString();
    EXPECT_FALSE(masked.contains(QLatin1String("letmein")));
    explorer->tree()->clearSelection();
    nameless->setSelected(true);
    EXPECT_EQ(ui.editConnectionString->text(), masked);
    EXPECT_TRUE(ui.editConnectionString->text().contains(QLatin1String("Password=*")));
    // One source without a name reads "<Empty>", while several sources with different names read
    // "<Multiple Values>", so the user can tell the two blanks apart.
    EXPECT_EQ(ui.editName->placeholderText(), QStringLiteral("<Empty>"));
    explorer->tree()->clearSelection();
    // With nothing selected the fields must be emptied, or they would go on showing the values of
    // the source selected before.
    for (zyl::ExtendedLineEdit* edit : {ui.editName, ui.editDescription, ui.editSourceType, ui.editConnectionString,
                                        ui.editCoordSys, ui.editDateLoaded}) {
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(edit->text(), QString());
    }
}

TEST_F(DataSourceExplorerTest, ActionsFollowTheSelection)
{
    connectShapefiles();
    // The order matches the seven columns of the enabled table below; an action added here needs
    // its column there.
    const char* names[] = {"CONFIGURE",       "REMOVE",          "RENAME",          "REFRESH",
                           "DELETE_FEATURES", "SELECT_FEATURES", "RECONNECT_ACTION"};
    // A complete source on a database server: no file to reconnect.
    const auto remote = std::make_shared<zyl::api::VexaDataImportConfig>(document->City().get());
    // Everything is filled in, feature type and coordinate system included, so that the missing
    // file is the one thing that sets this source apart from houses.
    remote->m_name = L"remote";
    remote->m_connectionString = L"Username=ann; Password=x; Service=db.example:3306; DataStore=gis";
    remote->m_srcProviderName = L"Tesmo.MySQL";
    remote->m_srcFeatureClassName = L"gis:pts";
    remote->m_srcCoordSys = L"UTM84-32N";
    remote->m_targetClassName = L"Buildings";
    remote->save();
    makeExplorer();
    // The layers of the GeoPackage (read through GDAL's own formats) and the
    // shapefile sources are file sources; the server's is none.
    ASSERT_TRUE(explorer->configOf(item(QStringLiteral("buildings")))->isFileBased());
    ASSERT_TRUE(explorer->configOf(item(QStringLiteral("houses")))->isFileBased());
    ASSERT_FALSE(explorer->configOf(item(QStringLiteral("remote")))->isFileBased());
    // How to read the rows: an empty selection turns off all seven; RENAME needs exactly one
    // source; REFRESH, DELETE_FEATURES and SELECT_FEATURES go off as soon as loose, which has no
    // feature type, is among the selected; RECONNECT_ACTION goes off as soon as remote is, since
    // it has no file. Not being imported yet, as with houses, disables nothing.
    const struct {
        QStringList selection;
        bool enabled[7];
    } rows[] = {
        {{}, {false, false, false, false, false, false, false}},
        {{QStringLiteral("buildings")}, {true, true, true, true, true, true, true}},
        {{QStringLiteral("houses")}, {true, true, true, true, true, true, true}},
        {{QStringLiteral("buildings"), QStringLiteral("dem.tif")}, {true, true, false, true, true, true, true}},
        {{QStringLiteral("houses"), QStringLiteral("remote")}, {true, true, false, true, true, true, false}},
        {{QStringLiteral("houses"), QStringLiteral("loose")}, {true, true, false, false, false, false, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.selection.join(QLatin1Char(',')).toStdString());
        select(row.selection);
        for (int i = 0; i < 7; ++i) {
            QAction* found = action(names[i]);
            ASSERT_NE(found, nullptr) << names[i];
            EXPECT_EQ(found->isEnabled(), row.enabled[i]) << names[i];
        }
        // These act on the tree or the model as a whole, so they stay available even for the empty
        // selection of the first row.
        for (const char* always : {"BASE_LAYER_MANAGMENT", "EXPAND_ALL", "COLLAPSE_ALL"})
            EXPECT_TRUE(action(always)->isEnabled()) << always;
    }
    // A selected group stands for all of its sources.
    QTreeWidgetItem* group = item(QStringLiteral("houses"))->parent();
    explorer->tree()->clearSelection();
    group->setSelected(true);
    // The group counts as its children and not as an item of its own, hence equality with
    // childCount rather than one more.
    EXPECT_EQ(explorer->selectedDataSourceItems().size(), group->childCount());
    EXPECT_GE(group->childCount(), 2) << "the imported and the connected buildings";
    // Both menus also offer the choice of data sources to configure.
    EXPECT_EQ(explorer->dataSourceMenu()->actions().size(), 12);
    // QMenu lists separators among its actions, so this number and the one above change with an
    // added entry and with an added separator.
    EXPECT_EQ(explorer->emptySpaceMenu()->actions().size(), 4);
}

TEST_F(DataSourceExplorerTest, MenusDoubleClickAndTheDetailsSwitch)
{
    makeExplorer();
    // The dock has to be on screen: isVisible() is false for the parts of a window that was not
    // shown, and the item rectangles used below need a finished layout.
    explorer->show();
    QTreeWidget* tree = explorer->tree();
    ASSERT_TRUE(dstest::ProcessEventsUntil([&] { return tree->viewport()->isVisible(); }));
    // Empty space: expand and collapse only.
    const QPoint empty(tree->viewport()->width() / 2, tree->viewport()->height() - 2);
    // Guards the point chosen above. If more rows or a smaller dock put an item there, the test
    // stops here instead of checking the wrong menu.
    ASSERT_EQ(tree->itemAt(empty), nullptr);
    // The handler returns with the menu still open, which the next lines depend on. A menu run
    // with exec() would block here until somebody closed it.
    explorer->onContextMenuRequested(empty);
    EXPECT_TRUE(explorer->emptySpaceMenu()->isVisible());
    EXPECT_FALSE(explorer->dataSourceMenu()->isVisible());
    // Closed by hand, because a menu left open would be taken for the answer to the next request.
    explorer->emptySpaceMenu()->hide();
    // An item with nothing selected: no menu.
    tree->clearSelection();
    // Given in viewport coordinates, the same as the empty point, since that is what the handler
    // uses to find the item.
    const QPoint onItem = tree->visualItemRect(item(QStringLiteral("roads"))).center();
    explorer->onContextMenuRequested(onItem);
    EXPECT_FALSE(explorer->emptySpaceMenu()->isVisible());
    EXPECT_FALSE(explorer->dataSourceMenu()->isVisible());
    select({QStringLiteral("roads")});
    explorer->onContextMenuRequested(onItem);
    EXPECT_TRUE(explorer->dataSourceMenu()->isVisible());
    explorer->dataSourceMenu()->hide();

    // A double click configures the one source clicked.
    QList<int> configured;
    // Stands in for the configuration dialog and notes how many sources were selected when it was
    // called.
    zyl::AppServices::Set<DataSourceExplorer::Hooks::Configure>(
        [&](DataSourceExplorer& dock) { configured << dock.selectedConfigs().size(); });
    // Two other sources are selected first. The double click has to replace them with the clicked
    // source before the hook runs, otherwise it would note 2 instead of 1.
    select({QStringLiteral("roads"), QStringLiteral("water")});
    explorer->onItemDoubleClicked(item(QStringLiteral("buildings")));
    explorer->onItemDoubleClicked(item(QStringLiteral("buildings"))->parent());
    zyl::AppServices::Set<DataSourceExplorer::Hooks::Configure>(nullptr);
    // One entry for two double clicks: the one on the group adds nothing.
    EXPECT_EQ(configured, QList<int>{1});
    EXPECT_EQ(explorer->selectedDataSourceItems(), QList<QTreeWidgetItem*>{item(QStringLiteral("buildings"))});

    Ui_DataSourceExplorer& ui = explorer->form();
    // The visibility checks that follow are meaningful because the dock itself is shown; in a
    // hidden dock the details would count as invisible both times.
    ui.btnShowHideDetails->click();
    EXPECT_FALSE(ui.groupDataSourceDetails->isVisible());
    EXPECT_EQ(ui.btnShowHideDetails->text(), QStringLiteral("Show Details"));
    ui.btnShowHideDetails->click();
    EXPECT_TRUE(ui.groupDataSourceDetails->isVisible());
    EXPECT_EQ(ui.btnShowHideDetails->text(), QStringLiteral("Hide Details"));
}

// --- Changes of the model.

TEST_F(DataSourceExplorerTest, ThreeSavesWithinTheIntervalCauseOneRepopulationOfTheSameSelectedItems)
{
    makeExplorer();
    QTreeWidgetItem* buildings = item(QStringLiteral("buildings"));
    QTreeWidgetItem* roads = item(QStringLiteral("roads"));
    ASSERT_TRUE(buildings && roads);
    // Two sources are selected so that the test can also tell whether the repopulation keeps a
    // multiple selection.
    select({QStringLiteral("buildings"), QStringLiteral("roads")});
    // The counter has already moved when the model was opened, so the test compares with this
    // value and not with zero.
    const int before = explorer->repopulationCount();
    const QStringList names{QStringLiteral("buildings"), QStringLiteral("roads"), QStringLiteral("water")};
    for (const QString& name : names) {
        // The lookup by name goes on working between the saves, because the texts stay untouched
        // until the repopulation has run.
        const ConfigPtr config = explorer->configOf(item(name));
        ASSERT_TRUE(config);
        config->m_description = L"checked " + name.toStdWString();
        config->save();
    }
    // The saves started the timer but no events have been processed since, so the repopulation
    // cannot have happened yet.
    EXPECT_TRUE(explorer->refreshTimer().isActive());
    EXPECT_EQ(explorer->repopulationCount(), before) << "merged later, not at once";
    ASSERT_TRUE(settled());
    // Three notifications, one repopulation. One per save would give a count higher by three.
    EXPECT_EQ(explorer->repopulationCount(), before + 1);
    EXPECT_EQ(item(QStringLiteral("buildings")), buildings);
    EXPECT_EQ(item(QStringLiteral("roads")), roads);
    EXPECT_TRUE(buildings->isSelected());
    EXPECT_TRUE(roads->isSelected());
    EXPECT_EQ(explorer->configOf(buildings)->m_description, L"checked buildings") << "the stored record";
}

TEST_F(DataSourceExplorerTest, NewSourcesWaitAtTheTopUntilTheRepopulationAndSelectingByIdRunsItFirst)
{
    makeExplorer();
    // Written and connected after the explorer was made, so the new source reaches it through the
    // change notification and not through the first filling of the tree.
    const QString shapefile =
        dstest::WriteShapefile(folder + QStringLiteral("/new"), QStringLiteral("roads"), QStringLiteral("roads"));
    const ConfigPtr streets = dstest::ConnectFile(*document, shapefile, QStringLiteral("streets"));
    ASSERT_TRUE(streets);
    // Found by id, since the item has no text that a lookup by name could match.
    QTreeWidgetItem* fresh = explorer->findItem(streets->id());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->parent(), nullptr) << "at the top level";
    EXPECT_EQ(fresh->text(0), QString()) << "without texts";
    // A fresh item has no group and no texts, so the call completes the pending repopulation at
    // once before it selects. No events are processed in between, and yet the timer has stopped.
    explorer->selectDataSources({streets->id()});
    EXPECT_FALSE(explorer->refreshTimer().isActive());
    EXPECT_EQ(explorer->findItem(streets->id()), fresh);
    // The same item now hangs below a group and shows its name; a second item for the same record
    // would have failed the comparison above.
    ASSERT_NE(fresh->parent(), nullptr);
    EXPECT_EQ(fresh->text(0), QStringLiteral("streets"));
    EXPECT_EQ(explorer->selectedDataSourceItems(), QList<QTreeWidgetItem*>{fresh});
}

TEST_F(DataSourceExplorerTest, AChangeOfAnUnknownTypeIsLoggedAndIgnored)
{
    makeExplorer();
    const int before = sourceItems().size();
    // Capturing has to begin before the call, or the message would go by unseen.
    zyltest::LogCapture log(zyl::LogLevel::Error);
    // The second argument is the kind of change, and 3 is none that the explorer knows. The first
    // is a source id, so the refusal rests on the kind.
    explorer->onDataSourceChanged(1, 3);
    // Searched for as a part of the message, so that a prefix added by the logger does not matter.
    bool logged = false;
    for (const std::string& message : log.messages())
        logged = logged ||
                 message.find("DataSourceExplorer::onDataSourceChanged(): Invalid change type.") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_FALSE(explorer->refreshTimer().isActive());
    EXPECT_EQ(sourceItems().size(), before);
}

TEST_F(DataSourceExplorerTest, SwitchingFromAToBAndBackDeliversEachNotificationOnce)
{
    QString out;
    // A second model beside the first one, with sources of its own, so that a mix-up between the
    // two documents would show.
    const QString otherModel = dstest::MakeModel(folder, QStringLiteral("Other"), {QStringLiteral("city.gpkg")}, &out);
    ASSERT_FALSE(otherModel.isEmpty()) << out.toStdString();
    zyl::ZylDocument* other = dstest::OpenDocument(otherModel);
    ASSERT_NE(other, nullptr);
    makeExplorer();
    // The first document is thus activated, left and activated again. Connections that were not
    // cut on leaving would show below as the id arriving twice at the first document or once at
    // the other.
    explorer->onDocumentActivated(other);
    explorer->onDocumentActivated(document);
    EXPECT_EQ(explorer->activeDocument(), document);
    QList<int> toA, toB;
    QObject::connect(document, &zyl::ZylDocument::FeaturesChanged, [&](int id) { toA << id; });
    QObject::connect(other, &zyl::ZylDocument::FeaturesChanged, [&](int id) { toB << id; });
    // Sent from the explorer by hand. It has to be passed on to the active document and to no
    // other.
    emit explorer->featureClassesChanged(7);
    EXPECT_EQ(toA, QList<int>{7});
    EXPECT_TRUE(toB.isEmpty());
    // The other model's changes no longer reach the tree.
    const int shown = sourceItems().size();
    // A source is added to the inactive model while the explorer shows the first one. A connection
    // left behind would start the timer and put a new item at the top of the tree, so both are
    // checked.
    const QString shapefile =
        dstest::WriteShapefile(folder + QStringLiteral("/b"), QStringLiteral("water"), QStringLiteral("water"));
    ASSERT_TRUE(dstest::ConnectFile(*other, shapefile, QStringLiteral("lake")));
    EXPECT_FALSE(explorer->refreshTimer().isActive());
    EXPECT_EQ(sourceItems().size(), shown);
    // The same document again changes nothing; no document empties the tree.
    explorer->onDocumentActivated(document);
    EXPECT_EQ(sourceItems().size(), shown);
    explorer->onDocumentActivated(nullptr);
    EXPECT_EQ(explorer->tree()->topLevelItemCount(), 0);
    // Without a document the actions on sources are off, while the base layer entry does not
    // depend on an open model.
    EXPECT_FALSE(action("REFRESH")->isEnabled());
    EXPECT_TRUE(action("BASE_LAYER_MANAGMENT")->isEnabled());
}

// --- Operations.

TEST_F(DataSourceExplorerTest, RefreshImportsAgainReportsItsCountsAndTheChangedClassOnce)
{
    makeExplorer();
    // The first list takes what the explorer announces, the second what reaches the document, so
    // both ends of the forwarding are checked.
    QList<int> changed, toDocument;
    QObject::connect(explorer.get(), &DataSourceExplorer::featureClassesChanged, [&](int id) { changed << id; });
    QObject::connect(document, &zyl::ZylDocument::FeaturesChanged, [&](int id) { toDocument << id; });
    QList<bool> generatedOnGuiThread;
    // Replaces the two generation calls. Each notes whether it ran on the GUI thread and does no
    // work, so the test needs no real graphics.
    zyl::ModelCity::SetGeneratorCalls({[&](const std::shared_ptr<zyl::GenerationContext>&, bool) {
                                           generatedOnGuiThread << (QThread::currentThread() == qApp->thread());
                                           return true;
                                       },
                                       [&](int, zyl::GrafoGraphicsContext*, const zyl::ModelCity::RegionMap*) {
                                           generatedOnGuiThread << (QThread::currentThread() == qApp->thread());
                                       }});
    // In this test the class is filled by the layer from city.gpkg alone, so the number of its
    // rows is also the number of features the refresh has to find again.
    const int features = dstest::Count(model, QStringLiteral("SELECT COUNT(*) FROM Buildings"));
    ASSERT_GT(features, 0);
    select({QStringLiteral("buildings")});
    explorer->onRefreshDataSourcesAction();
    const DataSourceExplorer::OperationResult& result = explorer->lastOperationResult();
    ASSERT_EQ(result.counts.size(), 1);
    EXPECT_EQ(result.counts[0].inserted, 0u);
    // Found as they were; their class is regenerated all the same.
    EXPECT_EQ(result.counts[0].updated, 0u);
    // The file did not change since the import, so each feature is recognised: none inserted, none
    // updated, none removed.
    EXPECT_EQ(result.counts[0].unchanged, uint64_t(features));
    EXPECT_EQ(result.counts[0].removed, 0u);
    EXPECT_TRUE(result.failures.isEmpty());
    const short buildings = classId(L"Buildings");
    EXPECT_EQ(changed, QList<int>{buildings});
    // The document's notification is waited for with events being processed, whereas the
    // explorer's own has already arrived when the operation returns.
    ASSERT_TRUE(dstest::ProcessEventsUntil([&] { return !toDocument.isEmpty(); }));
    EXPECT_EQ(toDocument, QList<int>{buildings});
    ASSERT_EQ(result.extents.count(buildings), 1u);
    EXPECT_FALSE(result.extents.at(buildings).isEmpty());
    // Both replaced calls write into this list, so a second generation of either sort, or one on a
    // worker thread, would make it differ from a single true.
    EXPECT_EQ(generatedOnGuiThread, QList<bool>{true}) << "one generation, on the GUI thread";
    // A refresh that succeeds is silent.
    EXPECT_TRUE(boxes.asked.isEmpty());
    // The earlier calls refer to a local list that ends with this test, and the setting outlives
    // it. Calls that do nothing take their place.
    zyl::ModelCity::SetGeneratorCalls({[](const std::shared_ptr<zyl::GenerationContext>&, bool) { return true; },
                                       [](int, zyl::GrafoGraphicsContext*, const zyl::ModelCity::RegionMap*) {}});
}

TEST_F(DataSourceExplorerTest, RefreshOfThreeWhoseSecondFailsWarnsOnceNamingItAndImportsTheOthers)
{
    const QString shp = folder + QStringLiteral("/three");
    const QStringList layers{QStringLiteral("buildings"), QStringLiteral("water"), QStringLiteral("roads")};
    const QStringList names{QStringLiteral("houses"), QStringLiteral("lake"), QStringLiteral("streets")};
    for (int i = 0; i < 3; ++i) {
        // A folder for each layer, so that the files of one source can be deleted without touching
        // the others.
        const QString file = dstest::WriteShapefile(shp + QLatin1Char('/') + layers[i], layers[i], layers[i]);
        ASSERT_TRUE(dstest::ConnectFile(*document, file, names[i])) << names[i].toStdString();
    }
    makeExplorer();
    // The lake's files go.
    ASSERT_TRUE(QDir(shp + QStringLiteral("/water")).removeRecursively());
    // The failing source stands between two good ones, which shows that the run goes on after a
    // failure and does not end with it.
    select(names);
    explorer->onRefreshDataSourcesAction();
    // The failure is collected and told once after the run, not in a box for each source.
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(boxes.asked[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.asked[0].title, QStringLiteral("Data Source Failure"));
    // The name, then why: the service's message naming the file.
    EXPECT_EQ(boxes.asked[0].details, QStringLiteral("Refresh failed for: lake\n    no such file: ") + shp +
                                          QStringLiteral("/water/water.shp\n"));
    // None of the three had been imported before, so a date can come from this refresh alone. It
    // is there for houses and streets and missing for lake.
    EXPECT_EQ(dstest::Query(model, QStringLiteral("SELECT Name FROM DataSources WHERE DateOfImport IS NOT NULL AND "
                                                  "Name IN ('houses','lake','streets') ORDER BY Name")),
              (QStringList{QStringLiteral("houses"), QStringLiteral("streets")}));
    // The failed source has its entry as well, so the counts stay in step with the sources that
    // were tried.
    EXPECT_EQ(explorer->lastOperationResult().counts.size(), 3);
}

TEST_F(DataSourceExplorerTest, RemoveAsksThenDeletesTheFeaturesAndTheRecord)
{
    makeExplorer();
    const QString waterRow = QStringLiteral("SELECT COUNT(*) FROM DataSources WHERE Name = 'water'");
    ASSERT_EQ(dstest::Count(model, waterRow), 1);
    // Makes sure there is something to delete, otherwise the zero expected at the end would prove
    // nothing.
    ASSERT_GT(dstest::Count(model, QStringLiteral("SELECT COUNT(*) FROM WaterCovers")), 0);
    select({QStringLiteral("water")});
    // The question is asked and answered inside the call, so the answer has to be ready
    // beforehand. Declining must leave both the record and the features alone.
    boxes.answers = {QMessageBox::No};
    explorer->onRemoveDataSourcesAction();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(boxes.asked[0].title, QStringLiteral("Remove Data Source"));
    EXPECT_EQ(dstest::Count(model, waterRow), 1) << "declined";
    boxes.answers = {QMessageBox::Yes};
    explorer->onRemoveDataSourcesAction();
    EXPECT_EQ(dstest::Count(model, waterRow), 0);
    // Water is the one source that fills this class, so removing its features empties the table.
    EXPECT_EQ(dstest::Count(model, QStringLiteral("SELECT COUNT(*) FROM WaterCovers")), 0);
    // The database is changed when the call returns; the tree is looked at after the pending
    // repopulation has run.
    ASSERT_TRUE(settled());
    EXPECT_EQ(item(QStringLiteral("water")), nullptr);
    EXPECT_NE(item(QStringLiteral("buildings")), nullptr);
    // The other sources and their features must survive the removal.
    EXPECT_GT(dstest::Count(model, QStringLiteral("SELECT COUNT(*) FROM Buildings")), 0);
}

TEST_F(DataSourceExplorerTest, DeleteFeaturesKeepsTheSourceAsNotImported)
{
    makeExplorer();
    select({QStringLiteral("roads")});
    boxes.answers = {QMessageBox::Yes};
    explorer->onDeleteFeaturesAction();
    // The roads layer alone fills this class here, so zero rows means that its features are gone.
    EXPECT_EQ(dstest::Count(model, QStringLiteral("SELECT COUNT(*) FROM Transportation")), 0);
    EXPECT_EQ(dstest::Query(model, QStringLiteral("SELECT DateOfImport IS NULL FROM DataSources WHERE Name = 'roads'")),
              QStringList{QStringLiteral("1")});
    ASSERT_TRUE(settled());
    ASSERT_NE(item(QStringLiteral("roads")), nullptr);
    // The feature type is still stored while the import date is cleared, so the status falls back
    // from "Imported" to "Configured" and not to "Not Configured".
    EXPECT_EQ(item(QStringLiteral("roads"))->text(2), QStringLiteral("Configured"));
}

TEST_F(DataSourceExplorerTest, RenameInPlaceIsStoredOnceAndOnlyForOneSelectedSource)
{
    makeExplorer();
    QTreeWidgetItem* buildings = item(QStringLiteral("buildings"));
    ASSERT_NE(buildings, nullptr);
    // Taken before the rename, because afterwards the record can no longer be found by its old
    // name.
    const qint64 id = explorer->configOf(buildings)->id();
    int updates = 0;
    // Counts the saves of this one record. Notifications about other sources or of another kind
    // are left out, so they cannot disturb the expected number.
    QObject::connect(document->City().get(), &zyl::ModelCity::DataSourceChanged, [&](qint64 changed, int kind) {
        if (changed == id && kind == zyl::api::CoreCityModel::DataSourceChanged)
            ++updates;
    });
    select({QStringLiteral("buildings"), QStringLiteral("roads")});
    EXPECT_FALSE(action("RENAME")->isEnabled());
    // Called directly although the action is disabled: the handler has to refuse two selected
    // sources by itself.
    explorer->onRenameDataSourcesAction();
    // Editing in place puts a QLineEdit into the tree's viewport, so finding none shows that no
    // editor was opened.
    EXPECT_EQ(explorer->tree()->viewport()->findChild<QLineEdit*>(), nullptr) << "two selected: no editor";
    // Setting the text raises the same itemChanged signal that the end of an edit does, so this
    // takes the path of a rename without typing.
    buildings->setText(0, QStringLiteral("Old town"));
    ASSERT_TRUE(settled());
    // The repopulation writes the item's texts itself. If that were taken for another rename, the
    // record would be saved again and the count would go past one.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(dstest::Query(model, QStringLiteral("SELECT Name FROM DataSources WHERE FeatId = %1").arg(id)),
              QStringList{QStringLiteral("Old town")});
    EXPECT_EQ(buildings->text(0), QStringLiteral("Old town"));
}

TEST_F(DataSourceExplorerTest, SelectFeaturesReplacesTheDocumentsSelection)
{
    makeExplorer();
    const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet();
    ASSERT_TRUE(selection);
    const short roads = classId(L"Transportation"), buildings = classId(L"Buildings");
    // Something else is selected beforehand, so that replacing the selection can be told from
    // adding to it.
    selection->addAllFeatures(roads);
    ASSERT_GT(selection->queryCount(roads, -1), 0);
    select({QStringLiteral("buildings")});
    explorer->onSelectFeaturesAction();
    EXPECT_EQ(selection->queryCount(roads, -1), 0);
    // The selection has to hold as many features as the table has rows, since the layer is the one
    // source of this class here.
    EXPECT_EQ(selection->queryCount(buildings, -1),
              dstest::Count(model, QStringLiteral("SELECT COUNT(*) FROM Buildings")));
    explorer->onUnselectFeaturesAction();
    EXPECT_EQ(selection->queryCount(buildings, -1), 0);
}

// --- Logins.

class DataSourceLoginTest : public DataSourceExplorerTest {
protected:
    void SetUp() override
    {
        DataSourceExplorerTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure in the base SetUp
        // has to be asked for here. Going on would use a document that may be null.
        if (::testing::Test::HasFatalFailure())
            return;
        // A function-local static runs its initialiser once, so later tests reuse the result
        // instead of registering the key again. It has to come before makeExplorer, which loads
        // records of this kind.
        static const bool registered =
            zyl::api::DataImportConfig::RegisterKind(LoginTestConfig::KEY(), &LoginTestConfig::Make);
        ASSERT_TRUE(registered);
        // The list is static and still holds the attempts of the test before.
        LoginTestConfig::Attempts().clear();
        // Both go to the class that the roads layer fills, so the three of them share one group,
        // which the group test counts on.
        for (const wchar_t* name : {L"Secured roads", L"Secured parcels"}) {
            auto config = std::make_shared<LoginTestConfig>(document->City().get());
            config->m_name = name;
            // The sentinel stands where the password would be. The tests expect a login for these
            // two sources and none for buildings, which has no such entry.
            config->m_connectionString =
                std::wstring(L"Host=db.example;User=ann;Password=") + zyl::DataSource::CONNECTION_PASSWORD_SENTINEL;
            config->m_targetClassName = L"Transportation";
            config->save();
        }
        makeExplorer();
        // Takes the place of running a dialog modally: it returns the result code that exec()
        // would give, after letting the test's answer fill in the form.
        zyl::AppServices::Set<DataSourceExplorer::ExecDialog>([this](QDialog& dialog) {
            auto* login = qobject_cast<zyl::LoginDialog*>(&dialog);
            // A dialog of another type, or a login for which no answer was prepared, counts as
            // cancelled. An unexpected question thus ends in a failed check and does not block the
            // run.
            if (!login || answers.empty())
                return int(QDialog::Rejected);
            // Counted by the source named in the dialog, and only when an answer is given, so the
            // test can tell how often the user was asked about which source.
            ++runs[login->form().labelDataSource->text()];
            auto answer = answers.front();
            answers.pop_front();
            return answer(*login);
        });
    }

    // One entry for each expected run of a login, taken from the front in the order the dialogs
    // appear.
    std::deque<std::function<int(zyl::LoginDialog&)>> answers;
    std::map<QString, int> runs;
};

TEST_F(DataSourceLoginTest, AWrongPasswordIsToldAndAskedAgainUntilTheRightOne)
{
    // One source that needs a login and one that does not; the second must pass without a dialog.
    select({QStringLiteral("Secured roads"), QStringLiteral("buildings")});
    QString userShown, passwordKept;
    answers.push_back([&](zyl::LoginDialog& dialog) {
        userShown = dialog.form().leUserName->text();
        // The blanks are there to be trimmed: the attempt is recorded as "bob". The password, in
        // contrast, has to arrive with its blanks, or it would not be accepted.
        dialog.form().leUserName->setText(QStringLiteral(" bob "));
        dialog.form().lePassword->setText(QStringLiteral("wrong"));
        return int(QDialog::Accepted);
    });
    answers.push_back([&](zyl::LoginDialog& dialog) {
        // Reads what the first run left in the field. The user name is not entered again, so the
        // second attempt can carry "bob" only if the dialog kept it.
        passwordKept = dialog.form().lePassword->text();
        dialog.form().lePassword->setText(QString::fromWCharArray(LoginTestConfig::kPassword));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(explorer->ensureCredentials());
    EXPECT_EQ(userShown, QStringLiteral("ann")) << "the source's own user";
    EXPECT_EQ(passwordKept, QStringLiteral("wrong")) << "the same dialog again";
    EXPECT_EQ(LoginTestConfig::Attempts(),
              (std::vector<std::wstring>{L"bob|wrong", std::wstring(L"bob|") + LoginTestConfig::kPassword}));
    // One box for the wrong password and none for the right one.
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(boxes.asked[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.asked[0].title, QStringLiteral("Connection Failed"));
    EXPECT_EQ(boxes.asked[0].text, QStringLiteral("Could not connect to Secured roads with given credentials."));
    EXPECT_EQ(runs[QStringLiteral("Secured roads")], 2);
    // A login that was corrected in the end keeps its source in the selection.
    EXPECT_EQ(explorer->selectedDataSourceItems().size(), 2);
    // Stored, with the password never in the record.
    const QStringList stored =
        dstest::Query(model, QStringLiteral("SELECT ConnectionString FROM DataSources WHERE Name = 'Secured roads'"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored[0].contains(QLatin1String("open sesame")));
    // The user changed from ann to bob in the record, which shows that the new credentials were
    // saved and not just used.
    EXPECT_TRUE(stored[0].contains(QLatin1String("bob")));
}

TEST_F(DataSourceLoginTest, CancelTakesTheSourceOutAndCancellingAllStopsTheRefresh)
{
    select({QStringLiteral("Secured roads"), QStringLiteral("Secured parcels"), QStringLiteral("buildings")});
    // The answers are given in the order the sources were saved: the roads are cancelled, the
    // parcels get the right password.
    answers.push_back([](zyl::LoginDialog&) { return int(QDialog::Rejected); });
    answers.push_back([](zyl::LoginDialog& dialog) {
        dialog.form().lePassword->setText(QString::fromWCharArray(LoginTestConfig::kPassword));
        return int(QDialog::Accepted);
    });
    // Still true, because sources are left to work on after one was cancelled.
    EXPECT_TRUE(explorer->ensureCredentials());
    QStringList left;
    for (QTreeWidgetItem* selected : explorer->selectedDataSourceItems())
        left << selected->text(0);
    // Sorting compares character codes, so capitals come before small letters and "Secured
    // parcels" stands before "buildings".
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("Secured parcels"), QStringLiteral("buildings")}));
    // The cancelled login must not reach setConnectionCredentials, so the single attempt belongs
    // to the parcels.
    EXPECT_EQ(LoginTestConfig::Attempts().size(), 1u);

    // Every login cancelled: nothing is refreshed and nothing is shown.
    select({QStringLiteral("Secured roads")});
    // The roads were cancelled before, not logged in, so they are asked about again.
    answers.push_back([](zyl::LoginDialog&) { return int(QDialog::Rejected); });
    explorer->onRefreshDataSourcesAction();
    EXPECT_TRUE(explorer->selectedDataSourceItems().isEmpty());
    EXPECT_TRUE(explorer->lastOperationResult().counts.isEmpty());
    // Cancelling is the user's choice and not a failure, so no warning follows.
    EXPECT_TRUE(boxes.asked.isEmpty());
}

TEST_F(DataSourceLoginTest, CancellingOneSourceOfASelectedGroupLeavesTheGroupsOtherSources)
{
    // Here the group is selected and not its sources. Taking one source out means that the
    // selection has to change from the group to the children that remain.
    QTreeWidgetItem* secured = item(QStringLiteral("Secured roads"));
    ASSERT_NE(secured, nullptr);
    QTreeWidgetItem* group = secured->parent();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->childCount(), 3) << "the roads and the two secured sources";
    explorer->tree()->clearSelection();
    group->setSelected(true);
    // The parcels' login is cancelled, the roads' given.
    const auto answer = [](zyl::LoginDialog& dialog) {
        // Decides by the name shown and not by position, so the outcome is the same whichever
        // login comes first. That is why the same answer can be queued twice.
        if (dialog.form().labelDataSource->text() != QLatin1String("Secured roads"))
            return int(QDialog::Rejected);
        dialog.form().lePassword->setText(QString::fromWCharArray(LoginTestConfig::kPassword));
        return int(QDialog::Accepted);
    };
    answers = {answer, answer};
    EXPECT_TRUE(explorer->ensureCredentials());
    // Two different names were asked about; the imported roads layer in the same group needed no
    // login.
    EXPECT_EQ(runs.size(), 2u);
    QStringList left;
    for (QTreeWidgetItem* selected : explorer->selectedDataSourceItems())
        left << selected->text(0);
    left.sort();
    // The parcels are gone while the imported roads stay, although they were selected through the
    // group alone.
    EXPECT_EQ(left, (QStringList{QStringLiteral("Secured roads"), QStringLiteral("roads")}));
}

TEST(DataSourceTreeConfigItemTest, TheDateColumnSortsByDateAndTheOthersByText)
{
    QTreeWidget tree;
    tree.setColumnCount(4);
    // Made without a parent; addTopLevelItems hands both to the tree, which deletes them.
    auto* march = new DataSourceExplorer::DataSourceTreeConfigItem();
    auto* december = new DataSourceExplorer::DataSourceTreeConfigItem();
    // Added in the wrong order, so sorting by date has to move something.
    tree.addTopLevelItems({december, march});
    // As texts these begin with "Tue Mar" and "Mon Dec". Comparing letters would put December
    // first, while by date March comes first.
    const QDate first(2025, 3, 4), second(2025, 12, 1);
    march->setText(3, first.toString(Qt::TextDate));
    december->setText(3, second.toString(Qt::TextDate));
    // The names run against the dates, so the two columns have to give opposite orders.
    march->setText(0, QStringLiteral("b"));
    december->setText(0, QStringLiteral("a"));
    ASSERT_GT(march->text(3), december->text(3)) << "the texts alone would sort the other way";
    tree.sortByColumn(3, Qt::AscendingOrder);
    EXPECT_EQ(tree.topLevelItem(0), march);
    tree.sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(tree.topLevelItem(0), december);
    // The comparison follows the column the tree is sorted by, which is 0 by now, where "a" is
    // less than "b". By date the result would be false.
    EXPECT_TRUE(*december < *march);
}

// --- The program's dock and the pictures.

TEST_F(DataSourceExplorerTest, TheDockDraws)
{
    connectShapefiles();
    makeExplorer();
    select({QStringLiteral("buildings")});
    explorer->show();
    // Lets the layout and the first painting happen before the picture is taken.
    QApplication::processEvents();
    const QPixmap picture = explorer->grab();
    ASSERT_FALSE(picture.isNull());
    // grab() gives device pixels, so the two sizes are equal at a device pixel ratio of 1.
    EXPECT_EQ(picture.size(), explorer->size());
    const QString shots = QString::fromLocal8Bit(qgetenv("PLENVIA_DIALOG_SHOTS"));
    // Without the variable no picture is written and the further dialogs are not built; the checks
    // before and after run either way.
    if (!shots.isEmpty()) {
        picture.save(shots + QStringLiteral("/data-sources.png"));
        // Shown without exec(), so it can be painted and grabbed without waiting for an answer.
        zyl::LoginDialog login(nullptr, QStringLiteral("Secured roads"), QStringLiteral("ann"));
        login.show();
        QApplication::processEvents();
        login.grab().save(shots + QStringLiteral("/login.png"));
        // The choice dialog takes its sources by file, so one entry with two sources and one with
        // a single source show both cases in the picture.
        QMap<QString, QList<ConfigPtr>> sources;
        sources[QStringLiteral("buildings.shp")] = {explorer->configOf(item(QStringLiteral("houses"))),
                                                    explorer->configOf(item(QStringLiteral("loose")))};
        sources[QStringLiteral("city.gpkg")] = {explorer->configOf(item(QStringLiteral("roads")))};
        zyl::SelectDataSourceDlg choice(sources);
        choice.show();
        QApplication::processEvents();
        choice.grab().save(shots + QStringLiteral("/choose-data-sources.png"));
    }
    EXPECT_FALSE(explorer->addFileMenu()->actions().isEmpty()) << "the file providers";
    // One entry for each file provider, the disabled ones included.
    EXPECT_EQ(explorer->addFileMenu()->actions().size(), explorer->addFileProviders().size());
}

TEST_F(DataSourceExplorerTest, AddFileRepeatsTheLastEntryAndBothAddButtonsNeedAModel)
{
    // Made here and not by makeExplorer, because the test has to begin without a document.
    explorer = std::make_unique<DataSourceExplorer>();
    explorer->onDocumentActivated(nullptr);
    Ui_DataSourceExplorer& ui = explorer->form();
    const QString closed = QStringLiteral("Open a model to add data sources to it");
    // Without a model neither can work: disabled, saying why.
    EXPECT_FALSE(ui.btnAddFileDataSource->isEnabled());
    EXPECT_FALSE(ui.btnAddDbDataSource->isEnabled());
    EXPECT_EQ(ui.btnAddFileDataSource->toolTip(), closed);
    EXPECT_EQ(ui.btnAddDbDataSource->toolTip(), closed);
    // The same explorer gets its model now, so the buttons must change state in place.
    explorer->onDocumentActivated(document);
    EXPECT_TRUE(ui.btnAddFileDataSource->isEnabled());
    EXPECT_TRUE(ui.btnAddDbDataSource->isEnabled());
    EXPECT_EQ(ui.btnAddDbDataSource->toolTip(), QStringLiteral("Add database data source"));
    // The kinds no reader exists for here keep their entries, disabled,
    // saying why.
    const std::vector<std::pair<const char*, const char*>> unavailable = {
        {"AddFile.Tesmo_SDF", "No reader for SDF files exists on this system."},
        {"AddFile.Velmora_DesignService", "No reader for Draftora DWG files exists on this system."}};
    for (const auto& [name, why] : unavailable) {
        // An entry's object name is "AddFile." followed by the provider's name with an underscore
        // for the dot: Tesmo.SHP is found as "AddFile.Tesmo_SHP".
        QAction* entry = explorer->addFileMenu()->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_FALSE(entry->isEnabled()) << name;
        EXPECT_EQ(entry->toolTip(), QLatin1String(why));
    }

    QStringList chosen;
    // Takes the place of choosing a file and notes the provider that the entry stands for. A null
    // provider would show up as "(none)" and fail the comparison.
    zyl::AppServices::Set<DataSourceExplorer::Hooks::AddFile>(
        [&](DataSourceExplorer&, QAction*, const DataSourceExplorer::ProviderPtr& p) {
            chosen << (p ? QString::fromWCharArray(p->getName()) : QStringLiteral("(none)"));
        });
    // Every vector format GDAL reads as files has its entry.
    QAction* vector = explorer->addFileMenu()->findChild<QAction*>(QStringLiteral("AddFile.Tesmo_OGR"));
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->text(), QStringLiteral("Vector Files"));
    QAction* shp = explorer->addFileMenu()->findChild<QAction*>(QStringLiteral("AddFile.Tesmo_SHP"));
    ASSERT_NE(shp, nullptr);
    // Choosing an entry does two things: it runs the hook and it makes the entry the button's
    // default action.
    shp->trigger();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("Tesmo.SHP")});
    EXPECT_EQ(ui.btnAddFileDataSource->defaultAction(), shp);
    // A plain click repeats it; another entry becomes the next default.
    ui.btnAddFileDataSource->click();
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("Tesmo.SHP"), QStringLiteral("Tesmo.SHP")}));
    vector->trigger();
    ui.btnAddFileDataSource->click();
    // The first two entries belong to the shapefile, so mid(2) leaves the two of the vector entry:
    // one from the menu, one from the click.
    EXPECT_EQ(chosen.mid(2), (QStringList{QStringLiteral("Tesmo.OGR"), QStringLiteral("Tesmo.OGR")}));
    EXPECT_EQ(ui.btnAddFileDataSource->toolTip(), QStringLiteral("Add file data source (Vector Files)"));
    // The model goes: disabled again, the last entry kept for later.
    explorer->onDocumentActivated(nullptr);
    EXPECT_FALSE(ui.btnAddFileDataSource->isEnabled());
    EXPECT_EQ(ui.btnAddFileDataSource->toolTip(), closed);
    // QAbstractButton ignores click() while disabled, so the list stays at its four entries even
    // though the last action is still remembered.
    ui.btnAddFileDataSource->click();
    EXPECT_EQ(chosen.size(), 4) << "a disabled button adds nothing";
}

TEST_F(DataSourceExplorerTest, ConfigureDataSourcesPicksAmongAllAndConfiguresThePickedOnes)
{
    connectShapefiles();
    makeExplorer();
    QAction* pick = action("CONFIGURE_DATA_SOURCES");
    ASSERT_NE(pick, nullptr);
    EXPECT_TRUE(explorer->dataSourceMenu()->actions().contains(pick));
    EXPECT_TRUE(explorer->emptySpaceMenu()->actions().contains(pick));
    EXPECT_TRUE(pick->isEnabled()) << "the model has data sources";
    QStringList offered;
    // Takes the place of the modal list: it gets the sources on offer and returns the ones picked,
    // here houses alone.
    zyl::AppServices::Set<zyl::DataSourceConfigurationDlg::PickHook>(
        [&](const zyl::DataSourceConfigurationDlg::ConfigList& all, QWidget*) {
            zyl::DataSourceConfigurationDlg::ConfigList houses;
            for (const auto& config : all) {
                offered << QString::fromStdWString(config->m_name);
                if (config->m_name == L"houses")
                    houses.push_back(config);
            }
            return houses;
        });
    QStringList configured;
    // Reads the selection at the moment of the call, so the picked sources must already be
    // selected when the configuration starts.
    zyl::AppServices::Set<DataSourceExplorer::Hooks::Configure>([&](DataSourceExplorer& dock) {
        for (const auto& config : dock.selectedConfigs())
            configured << QString::fromStdWString(config->m_name);
    });
    // Another source is selected beforehand. If the pick did not replace the selection, loose
    // would be configured instead of houses.
    select({QStringLiteral("loose")});
    pick->trigger();
    // TearDown does not clear this hook, and it refers to a local list, so it is taken back here.
    zyl::AppServices::Set<zyl::DataSourceConfigurationDlg::PickHook>(nullptr);
    offered.sort();
    QStringList all;
    for (QTreeWidgetItem* source : sourceItems())
        all << source->text(0);
    all.sort();
    // Compared with the tree's sources, after sorting both, because the order in which they are
    // offered is not part of the rule.
    EXPECT_EQ(offered, all) << "every data source of the model is offered";
    EXPECT_EQ(configured, QStringList{QStringLiteral("houses")}) << "the picked one is configured, as the selection";
}

// The pictures of what the dock offers for adding and configuring: the dock
// without a model, the Add File menu and the Configure Data Sources list.
// Saved to PLENVIA_DIALOG_SHOTS when set.
TEST_F(DataSourceExplorerTest, TheAddingAndChoosingPartsDraw)
{
    const QString shots = QString::fromLocal8Bit(qgetenv("PLENVIA_DIALOG_SHOTS"));
    // Checks the picture in each run and writes it only when a folder is set, so the test is
    // useful without the variable as well.
    auto save = [&](const QPixmap& picture, const char* name) {
        EXPECT_FALSE(picture.isNull()) << name;
        if (!shots.isEmpty())
            picture.save(shots + QLatin1Char('/') + QLatin1String(name));
    };
    explorer = std::make_unique<DataSourceExplorer>();
    explorer->onDocumentActivated(nullptr);
    explorer->resize(505, 420);
    explorer->show();
    QApplication::processEvents();
    save(explorer->grab(), "data-sources-no-model.png");
    EXPECT_FALSE(explorer->form().btnAddFileDataSource->isEnabled());

    connectShapefiles();
    // Replaces the explorer without a model; this one opens with the shapefile sources already
    // stored.
    makeExplorer();
    explorer->show();
    QMenu* menu = explorer->addFileMenu();
    // popup() returns at once, while exec() would wait for a choice. The events processed after it
    // get the menu painted.
    menu->popup(explorer->mapToGlobal(QPoint(20, 60)));
    QApplication::processEvents();
    save(menu->grab(), "add-file-menu.png");
    QStringList entries;
    for (QAction* entry : menu->actions())
        entries << entry->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("Vector Files"))) << entries.join(',').toStdString();
    // An open popup menu would take the input and be in the way of the modal list that follows.
    menu->hide();

    // The real list of "Configure Data Sources...", pictured and cancelled.
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    ASSERT_NE(app, nullptr);
    // The setting belongs to the whole application, so the old value is kept and put back after
    // the list has closed.
    const bool dialogs = app->IsUseDialogsEnabled();
    app->SetUseDialogsEnabled(true);
    // The test answers the list in its own time.
    const zyl::DialogRunner::Answerer user;
    bool pictured = false;
    // Set up before the action is triggered, because trigger() does not return while the modal
    // list is open. The timer fires inside the list's own event loop.
    QTimer::singleShot(300, [&] {
        QWidget* list = QApplication::activeModalWidget();
        // Without a modal window there is nothing to picture. The flag stays false and the last
        // check reports it.
        if (!list)
            return;
        save(list->grab(), "configure-data-sources.png");
        // The object name makes sure that the window closed here is the list and not some other
        // dialog.
        pictured = list->objectName() == QStringLiteral("DataSourcePickDialog");
        // Closing counts as cancelling. It ends the modal loop, and trigger() below can return.
        list->close();
    });
    action("CONFIGURE_DATA_SOURCES")->trigger();
    app->SetUseDialogsEnabled(dialogs);
    EXPECT_TRUE(pictured);
}

} // namespace
