// Adding data sources to a model: files through a file provider (shapefiles,
// a SpatiaLite file of three classes, a GeoPackage without geometry, two
// files of one name), and a database through the connect dialog; the stored
// data sources are read back by SQLite's own tool. The file dialog, the
// connect dialog, the choice and the message boxes are answered by hooks.
#include "ConnectTestSupport.h"

#include "AppMessageBox.h"
#include "DataSources/ConnectDataSourceDlg.h"
#include "DataSources/DataSourceAdder.h"
#include "DataSources/FileConnectionWidget.h"
#include "DataSources/GenericConnectionWidget.h"
#include "ui_FileConnectionWidget.h"
#include "ui_ConnectDataSourceDlg.h"
#include "ui_GenericConnectionWidget.h"

#include "DataImportConfig.h"
#include "DataProviderRegistry.h"
#include "OgrFileDataProvider.h"
#include "RasterDataProvider.h"
#include "VexaDataImportConfig.h"
#include "VexaFileDataProvider.h"

#include "CoreApplication.h"
#include "Enumerators.h"
#include "LandXMLSamples.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

using zyl::DataSourceAdder;

namespace {

// Gives the tests a scratch folder, a fresh model in it and two standing hooks, one for message
// boxes and one for the choice of sources. The hooks capture `this`: they write what they saw into
// `boxes` and `offered`, and read `acceptChoice` and `skipName` at the moment they are called. A
// test can therefore change the answer between two calls without setting a hook again.
class DataSourceAdderTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, so TearDown has
    // to cope with a null model and with hooks that were not set yet.
    void SetUp() override
    {
        folder = QString::fromStdString(scratch.path());
        model = connecttest::MakeModel(folder, QStringLiteral("adding"));
        ASSERT_TRUE(model);
        // Has to match the name handed to MakeModel above, because the checks open this file
        // directly instead of asking the model.
        modelFile = folder + QStringLiteral("/adding.sqlite");
        // Answers with Ok at once, so no modal box waits for a user. A box is kept as one string,
        // as in "No Data Sources: No data sources found for import."; its details are dropped, and
        // a test that needs them sets its own hook.
        zyl::AppServices::Set<zyl::AppMessageBox::Hook>([this](const zyl::AppMessageBox::Request& request) {
            boxes << request.title + QStringLiteral(": ") + request.text;
            return QMessageBox::Ok;
        });
        // Plays the user in the choice of sources: false stands for a cancelled choice and leaves
        // `chosen` untouched, true stands for OK with the configurations put into `chosen`.
        zyl::AppServices::Set<DataSourceAdder::SelectHook>(
            [this](QWidget*, const DataSourceAdder::SourceMap& sources, DataSourceAdder::ConfigList& chosen) {
                // Recorded before the answer is decided, so a cancelled choice counts as offered
                // too.
                offered.append(sources);
                if (!acceptChoice)
                    return false;
                // Takes the configurations in key order of the map and leaves out those named
                // `skipName`. With "lakes" to skip, an offer of forests, lakes and parks yields
                // forests and parks; with an empty `skipName` nothing is left out.
                for (auto it = sources.cbegin(); it != sources.cend(); ++it)
                    for (const auto& config : it.value())
                        if (!skipName.isEmpty() && QString::fromStdWString(config->m_name) == skipName)
                            continue;
                        else
                            chosen.append(config);
                return true;
            });
    }
    // The hooks live in AppServices, outside the fixture, and capture the fixture or locals of a
    // test by reference. They are cleared here so that none is called after those objects are
    // gone. This covers the file chooser and the connect dialog runner as well, which single tests
    // set and do not clear themselves.
    void TearDown() override
    {
        zyl::AppServices::Set<zyl::AppMessageBox::Hook>(nullptr);
        zyl::AppServices::Set<DataSourceAdder::SelectHook>(nullptr);
        zyl::AppServices::Set<DataSourceAdder::FilesChooser>(nullptr);
        zyl::AppServices::Set<DataSourceAdder::ConnectDialogRunner>(nullptr);
        // The model is let go before the pool closes its free connections, so that a connection
        // the model held until now can be among them. The scratch folder is a member and is still
        // there at this point.
        model.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    // Writes one shapefile into a subfolder of the scratch folder and returns its path. `name` is
    // both the file's base name and the name given to the polygon collection, and the tests later
    // expect it as the name of the data source.
    QString shapefile(const QString& subfolder, const QString& name, double x)
    {
        const QString dir = folder + QLatin1Char('/') + subfolder;
        // Creates missing parent folders and also succeeds when the folder exists, so several
        // shapefiles can go into the same subfolder.
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".shp");
        // An EXPECT, since gtest's ASSERT macros return without a value and do not compile in a
        // function returning a QString. After a failure the path is still returned and the test
        // runs on.
        EXPECT_TRUE(connecttest::Ogr2Ogr(dir, path, connecttest::PolygonCollection(name, x),
                                         {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile")}));
        return path;
    }

    // A provider built by hand, with ".shp" as its one added extension. Its file filter therefore
    // shows "*.shp" alone, while the registered provider of the same name also shows "*.zip". With
    // the null second argument the filter's label comes out as "SHP".
    static std::shared_ptr<zyl::api::IDataProvider> Shp()
    {
        auto provider = std::make_shared<zyl::api::VexaFileDataProvider>(L"Tesmo.SHP", nullptr);
        provider->addExtension(L".shp");
        return provider;
    }
    // Built like the shapefile provider, but for ".sqlite". The tests hand it the files' paths
    // directly, so no file dialog is involved.
    static std::shared_ptr<zyl::api::IDataProvider> Sqlite()
    {
        auto provider = std::make_shared<zyl::api::VexaFileDataProvider>(L"Tesmo.SQLite", nullptr);
        provider->addExtension(L".sqlite");
        return provider;
    }

    // The dialog set to the generic connection of a shapefile.
    static zyl::GenericConnectionWidget* GenericShapefile(zyl::ConnectDataSourceDlg& dialog, const QString& file)
    {
        // The connection type is switched first and the page of that type is filled afterwards, in
        // the order a user would follow.
        dialog.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Generic);
        // The cast is unchecked: it relies on the page at the index Generic being a
        // GenericConnectionWidget.
        auto* generic =
            static_cast<zyl::GenericConnectionWidget*>(dialog.connectionWidget(zyl::ConnectDataSourceDlg::Generic));
        // The provider is found by the item's data, not by the text shown. If it were not offered,
        // findData would give -1 and the box would be left without a selection.
        generic->form().comboProvider->setCurrentIndex(
            generic->form().comboProvider->findData(QStringLiteral("Tesmo.SHP")));
        generic->form().leConnectionString->setText(file);
        return generic;
    }

    // Keeps the order of the list, so a comparison with its result checks the order too. Tests for
    // which the order does not matter sort the names first.
    static QStringList Names(const DataSourceAdder::ConfigList& configs)
    {
        QStringList names;
        for (const auto& config : configs)
            names << QString::fromStdWString(config->m_name);
        return names;
    }

    // Declared before the model because members are destroyed in reverse order: whatever still
    // refers to files in the folder goes before the folder object does.
    plenviatest::ScratchFolder scratch{"plenvia-adding"};
    QString folder;
    QString modelFile;
    std::shared_ptr<zyl::ModelCity> model;
    // Message boxes in the order shown, as "title: text". An empty list is how the tests prove
    // that the user was told nothing.
    QStringList boxes;
    // One map for each time the choice was asked, accepted or not. The keys are the labels of the
    // sources: a file name such as "three.sqlite" for an added file, the typed connection string
    // for a generic connection.
    QList<DataSourceAdder::SourceMap> offered;
    // Set to false, it makes the choice hook cancel from the next call on.
    bool acceptChoice = true;
    QString skipName;
};

// The filter consists of the provider's label, its extensions as patterns in the order they were
// added, and a catch-all entry; ";;" is Qt's separator between filters.
TEST_F(DataSourceAdderTest, TheFilterListsTheProvidersExtensions)
{
    // This provider is only built, not registered, so it has no part in the list of file providers
    // checked below.
    auto provider = std::make_shared<zyl::api::VexaFileDataProvider>(L"Tesmo.Roads", L"Roads");
    provider->addExtension(L".a");
    provider->addExtension(L".b");
    EXPECT_EQ(DataSourceAdder::fileFilter(*provider), QStringLiteral("Roads Files (*.a *.b);;All Files (*.*)"));
    // The "Add File" menu offers the core's file providers.
    QStringList names;
    for (const auto& file : DataSourceAdder::fileProviders())
        names << QString::fromWCharArray(file->getName());
    EXPECT_TRUE(names.contains(QStringLiteral("Tesmo.SHP"))) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Tesmo.SQLite")));
}

// A zipped shapefile as portals hand them out: Add File's dialog, run by the
// program's dialog runner, offers zips beside shapefiles, and the zip chosen
// becomes a data source. Every file provider that reads a zip's source
// offers zips; the others do not.
TEST_F(DataSourceAdderTest, AddFileOffersZipFilesThroughTheProvidersThatReadThem)
{
    // GDAL's shapefile driver writes a zipped shapefile when the name ends in ".shp.zip". The
    // layer name is set with -nln, so the "roads" expected below does not depend on how a name is
    // derived from the double suffix.
    const QString zip = folder + QStringLiteral("/roads.shp.zip");
    ASSERT_TRUE(connecttest::Ogr2Ogr(
        folder, zip, connecttest::PolygonCollection(QStringLiteral("roads"), 7.0),
        {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), QStringLiteral("-nln"), QStringLiteral("roads")}));
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    QStringList filters;
    // No file chooser hook is set in this test, so the adder builds its real QFileDialog and hands
    // it to this runner. A dialog of another class is rejected, which ends in a failed check and
    // not in a hanging test.
    adder.setDialogRunner([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (!files)
            return int(QDialog::Rejected);
        filters = files->nameFilters();
        files->selectFile(zip);
        return int(QDialog::Accepted);
    });
    const DataSourceAdder::ConfigList added =
        adder.addFiles(DataSourceAdder::fileProvider(QStringLiteral("Tesmo.SHP")));
    // QFileDialog has split the one filter string at ";;" into two entries, which is why the
    // expectation is a list here and a single string in the other tests.
    EXPECT_EQ(filters, (QStringList{"SHP Files (*.shp *.zip)", "All Files (*.*)"}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(Names(added), QStringList{"roads"});
    EXPECT_EQ(connecttest::StoredDataSourceNames(modelFile), QStringList{"roads"});
    for (const auto& provider : DataSourceAdder::fileProviders()) {
        const QString name = QString::fromWCharArray(provider->getName());
        // The list of providers expected to read zips. A further provider that offers zips has to
        // be added here, because the comparison below fails both for a missing "*.zip" and for an
        // unexpected one.
        const bool readsZips =
            name == QLatin1String("Tesmo.SHP") || name == QLatin1String("Tesmo.OGR") || name == QLatin1String("Raster");
        EXPECT_EQ(DataSourceAdder::fileFilter(*provider).contains(QLatin1String("*.zip")), readsZips)
            << name.toStdString();
    }
}

// The files are passed as roads, buildings, water and come back as buildings, roads, water: the
// sources pass through a map sorted by key. All three lie in one folder, so the file name decides
// the order.
TEST_F(DataSourceAdderTest, ThreeShapefilesAreStoredWithoutAChoiceInKeyOrder)
{
    const QStringList files = {shapefile(QStringLiteral("in"), QStringLiteral("roads"), 7.0),
                               shapefile(QStringLiteral("in"), QStringLiteral("buildings"), 7.1),
                               shapefile(QStringLiteral("in"), QStringLiteral("water"), 7.2)};
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    QString askedFolder, askedFilter;
    // Takes the place of the file dialog and notes what it was asked with. Caption and filter are
    // joined by "|" so that one comparison covers both.
    zyl::AppServices::Set<DataSourceAdder::FilesChooser>(
        [&](QWidget*, const QString& caption, const QString& start, const QString& filter) {
            askedFolder = start;
            askedFilter = caption + QLatin1Char('|') + filter;
            return files;
        });
    // Read before the call, because adding files moves this folder to where the files came from.
    const QString before = adder.userDataSourceFolder();
    const DataSourceAdder::ConfigList added = adder.addFiles(Shp());
    EXPECT_EQ(askedFolder, before);
    EXPECT_EQ(askedFilter, QStringLiteral("Select Files|SHP Files (*.shp);;All Files (*.*)"));
    // Each file holds a single class, so there is nothing to choose between and the choice hook is
    // not called.
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(Names(added), (QStringList{"buildings", "roads", "water"}));
    for (const auto& config : added)
        EXPECT_GT(config->id(), 0);
    EXPECT_EQ(connecttest::StoredDataSourceNames(modelFile), (QStringList{"buildings", "roads", "water"}));
    // The next dialog opens in the files' folder.
    EXPECT_EQ(adder.userDataSourceFolder(), folder + QStringLiteral("/in"));
}

// Both files are called parks.shp, so the file name cannot serve as the key of the map: the second
// would replace the first. The keys become the full native paths instead, and both sources
// survive.
TEST_F(DataSourceAdderTest, TwoFilesOfOneNameFromDifferentFoldersAreBothKept)
{
    const QString first = shapefile(QStringLiteral("north"), QStringLiteral("parks"), 7.0);
    const QString second = shapefile(QStringLiteral("south"), QStringLiteral("parks"), 7.3);
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    DataSourceAdder::SourceMap sources;
    bool needsSelection = false;
    // Connects only and stores nothing, which lets the keys and the selection flag be checked
    // before addFiles runs the same files through to the model.
    adder.connectFiles(Shp(), {first, second}, &sources, &needsSelection);
    EXPECT_FALSE(needsSelection);
    EXPECT_EQ(sources.keys(), (QStringList{QDir::toNativeSeparators(first), QDir::toNativeSeparators(second)}));
    const DataSourceAdder::ConfigList added = adder.addFiles(Shp(), {first, second});
    // Has to be an ASSERT, since the next line reads the first two elements.
    ASSERT_EQ(added.size(), 2);
    // The names are equal, so the connection string is what tells the two sources apart.
    EXPECT_NE(added[0]->m_connectionString, added[1]->m_connectionString);
    EXPECT_EQ(connecttest::StoredDataSourceNames(modelFile), (QStringList{"parks", "parks"}));
}

// Three classes in one file make the adder ask. Only the chosen ones are stored, and the one left
// out by `skipName` must not reach the model.
TEST_F(DataSourceAdderTest, ASpatiaLiteFileOfThreeClassesOpensTheChoice)
{
    const QString file = folder + QStringLiteral("/three.sqlite");
    // This call creates the file with its SpatiaLite tables and the first layer; the loop below
    // adds two more layers with -update and needs the file to exist.
    ASSERT_TRUE(
        connecttest::Ogr2Ogr(folder, file, connecttest::PolygonCollection(QStringLiteral("p"), 7.0),
                             {QStringLiteral("-f"), QStringLiteral("SQLite"), QStringLiteral("-dsco"),
                              QStringLiteral("SPATIALITE=YES"), QStringLiteral("-nln"), QStringLiteral("parks")}));
    for (const char* layer : {"lakes", "forests"})
        ASSERT_TRUE(
            connecttest::Ogr2Ogr(folder, file, connecttest::PolygonCollection(QStringLiteral("x"), 7.5),
                                 {QStringLiteral("-update"), QStringLiteral("-nln"), QString::fromLatin1(layer)}));
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    skipName = QStringLiteral("lakes");
    const DataSourceAdder::ConfigList added = adder.addFiles(Sqlite(), {file});
    ASSERT_EQ(offered.size(), 1);
    // The key is the bare file name, as no other file of that name was added with it.
    ASSERT_EQ(offered[0].keys(), QStringList{"three.sqlite"});
    QStringList classes = Names(offered[0].value(QStringLiteral("three.sqlite")));
    // The order of the classes within the file is not part of what is tested, so both the offered
    // and the stored names are sorted before comparing.
    classes.sort();
    EXPECT_EQ(classes, (QStringList{"forests", "lakes", "parks"}));
    QStringList stored = connecttest::StoredDataSourceNames(modelFile);
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"forests", "parks"}));
    EXPECT_EQ(added.size(), 2);
    EXPECT_TRUE(boxes.isEmpty());

    // A cancelled choice adds nothing and says so.
    acceptChoice = false;
    // For files, a cancelled choice ends in the same message as an empty result. A cancelled
    // choice after the connect dialog stays silent, as the database test shows.
    EXPECT_TRUE(adder.addFiles(Sqlite(), {file}).isEmpty());
    EXPECT_EQ(boxes, QStringList{"No Data Sources: No data sources found for import."});
    EXPECT_EQ(connecttest::StoredDataSourceNames(modelFile).size(), 2);
}

// With "-nlt NONE" the layer is a plain attribute table. Such a class is dropped with a warning in
// the log, and as nothing remains the user gets a box but no choice.
TEST_F(DataSourceAdderTest, AGeoPackageWithoutGeometryGivesTheWarningAndNothing)
{
    const QString file = folder + QStringLiteral("/plain.gpkg");
    ASSERT_TRUE(connecttest::Ogr2Ogr(folder, file, connecttest::PolygonCollection(QStringLiteral("p")),
                                     {QStringLiteral("-f"), QStringLiteral("GPKG"), QStringLiteral("-nlt"),
                                      QStringLiteral("NONE"), QStringLiteral("-nln"), QStringLiteral("table_only")}));
    const auto provider = std::make_shared<zyl::api::OgrFileDataProvider>();
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    // Has to exist before the call whose messages it is to catch.
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    EXPECT_TRUE(adder.addFiles(provider, {file}).isEmpty());
    EXPECT_TRUE(log.contains("No geometry found for feature class table_only"));
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(boxes, QStringList{"No Data Sources: No data sources found for import."});
    EXPECT_TRUE(connecttest::StoredDataSourceNames(modelFile).isEmpty());
}

// A file the dialog offers with an upper-case suffix is the same kind of
// file as its lower-case twin: a SpatiaLite file through the provider the
// user chose, a LandXML file through the provider the registry names for its
// suffix.
TEST_F(DataSourceAdderTest, UpperCaseSuffixesAreAddedLikeLowerCaseOnes)
{
    const QString meuse = folder + QStringLiteral("/MEUSE.SQLITE");
    ASSERT_TRUE(
        connecttest::Ogr2Ogr(folder, meuse, connecttest::PolygonCollection(QStringLiteral("p"), 7.0),
                             {QStringLiteral("-f"), QStringLiteral("SQLite"), QStringLiteral("-dsco"),
                              QStringLiteral("SPATIALITE=YES"), QStringLiteral("-nln"), QStringLiteral("parks")}));
    const QString path = folder + QStringLiteral("/PATH.XML");
    {
        // The braces end the life of the QFile, which flushes and closes it before the adder reads
        // the file.
        QFile xml(path);
        ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
        xml.write(lxsamples::AllKinds().c_str());
    }
    // `suffix` is what the registry is asked for, in upper case too; `provider` is the name
    // expected among those it answers with.
    struct Case {
        QString file;
        const wchar_t* suffix;
        const wchar_t* provider;
    } cases[] = {
        {meuse, L".SQLITE", L"Tesmo.SQLite"},
        {path, L".XML", L"LandXML"},
    };
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        std::vector<std::shared_ptr<zyl::api::IDataProvider>> providers;
        zyl::EnumerateIntoPushBackContainer<std::shared_ptr<zyl::api::IDataProvider>,
                                            std::vector<std::shared_ptr<zyl::api::IDataProvider>>>
            sink(providers);
        // The sink appends the providers answering for the suffix to the vector. There can be
        // several, so the loop below picks one by name, and the ASSERT after it reports when none
        // fits.
        zyl::api::CoreApplication::Instance()->getDataProviderRegistry().Enumerate(c.suffix, sink);
        std::shared_ptr<zyl::api::IDataProvider> provider;
        for (const auto& p : providers)
            if (std::wstring(p->getName()) == c.provider)
                provider = p;
        ASSERT_TRUE(provider) << "no provider for the suffix";
        // Emptied for each case, so a message caused by the first file is not counted against the
        // second.
        boxes.clear();
        const DataSourceAdder::ConfigList added = adder.addFiles(provider, {c.file});
        EXPECT_FALSE(added.isEmpty());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    }
    const QStringList stored = connecttest::StoredDataSourceNames(modelFile);
    EXPECT_TRUE(stored.contains(QStringLiteral("parks"))) << stored.join(',').toStdString();
    // A lower bound: one record comes from the SQLite file, and the LandXML file may add more than
    // one.
    EXPECT_GE(stored.size(), 2);
}

// The adder gets no model here, although the fixture has made one. Both ways of adding must stop
// before any dialog opens, and each logs one error, hence the count of two.
TEST_F(DataSourceAdderTest, WithoutAModelNothingIsConnectedOrAsked)
{
    const QString file = shapefile(QStringLiteral("none"), QStringLiteral("lone"), 7.0);
    DataSourceAdder adder(nullptr);
    int dialogs = 0;
    zyl::AppServices::Set<DataSourceAdder::ConnectDialogRunner>([&](zyl::ConnectDataSourceDlg&) {
        ++dialogs;
        return int(QDialog::Accepted);
    });
    zyltest::LogCapture log(zyl::LogLevel::Error);
    EXPECT_TRUE(adder.addFiles(Shp(), {file}).isEmpty());
    EXPECT_TRUE(adder.addDatabase().isEmpty());
    // Shows that the missing model is noticed before the connect dialog is run, not after the user
    // has filled it in.
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(log.count("none is open"), 2);
    EXPECT_TRUE(connecttest::StoredDataSourceNames(modelFile).isEmpty());
}

// An empty list from the chooser stands for a cancelled dialog. It must not be treated as "no data
// sources found", which would show a box, and the remembered folder must stay as it was.
TEST_F(DataSourceAdderTest, ACancelledFileDialogAddsNothingAndSaysNothing)
{
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    const QString before = adder.userDataSourceFolder();
    zyl::AppServices::Set<DataSourceAdder::FilesChooser>(
        [](QWidget*, const QString&, const QString&, const QString&) { return QStringList(); });
    EXPECT_TRUE(adder.addFiles(Shp()).isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(adder.userDataSourceFolder(), before);
}

TEST_F(DataSourceAdderTest, ADatabaseSourceIsAlwaysOfferedForChoice)
{
    const QString file = shapefile(QStringLiteral("db"), QStringLiteral("canals"), 7.0);
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    int runs = 0;
    // Fills the real dialog instead of a user. Accepted is returned only if the OK button is
    // enabled, so the runner cannot confirm what a user could not.
    zyl::AppServices::Set<DataSourceAdder::ConnectDialogRunner>([&](zyl::ConnectDataSourceDlg& dialog) {
        ++runs;
        GenericShapefile(dialog, file);
        EXPECT_TRUE(dialog.form().pbOk->isEnabled());
        return dialog.form().pbOk->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    const DataSourceAdder::ConfigList added = adder.addDatabase();
    EXPECT_EQ(runs, 1);
    // The shapefile has one class and the choice is asked all the same, unlike for added files,
    // where a single class is taken directly.
    ASSERT_EQ(offered.size(), 1);
    // The key is the connection string exactly as typed, here the whole path and not the file
    // name.
    EXPECT_EQ(offered[0].keys(), QStringList{file});
    EXPECT_EQ(Names(offered[0].value(file)), QStringList{"canals"});
    EXPECT_EQ(Names(added), QStringList{"canals"});
    EXPECT_EQ(connecttest::StoredDataSourceNames(modelFile), QStringList{"canals"});

    // Cancelling the choice adds nothing and shows nothing; so does a
    // rejected dialog.
    acceptChoice = false;
    EXPECT_TRUE(adder.addDatabase().isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    zyl::AppServices::Set<DataSourceAdder::ConnectDialogRunner>(
        [](zyl::ConnectDataSourceDlg&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(adder.addDatabase().isEmpty());
    // Two offers so far: the accepted one and the cancelled one. The rejected dialog never got as
    // far as the choice.
    EXPECT_EQ(offered.size(), 2);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(connecttest::StoredDataSourceNames(modelFile), QStringList{"canals"});

    // A connection that gives nothing says so.
    zyl::AppServices::Set<DataSourceAdder::ConnectDialogRunner>([&](zyl::ConnectDataSourceDlg& dialog) {
        dialog.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Generic);
        auto* generic =
            static_cast<zyl::GenericConnectionWidget*>(dialog.connectionWidget(zyl::ConnectDataSourceDlg::Generic));
        generic->form().leConnectionString->setText(folder + QStringLiteral("/missing.shp"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(adder.addDatabase().isEmpty());
    EXPECT_EQ(boxes, QStringList{"No Data Sources: No data sources found for import."});
    // Leaves the connection type at Oracle when the test ends, so that a type kept from one dialog
    // to the next would not carry this test's setting into another test.
    zyl::ConnectDataSourceDlg reset(nullptr, nullptr);
    reset.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Oracle);
}

// A configuration string typed with a password in the connect dialog: the
// model keeps it without the password (SQLite's own tool reads the stored
// record, and the file holds the password nowhere); this process keeps the
// whole string for the import.
TEST_F(DataSourceAdderTest, APasswordInTheConfigurationStringIsNotStoredInTheModel)
{
    const QString file = shapefile(QStringLiteral("cfg"), QStringLiteral("locks"), 7.0);
    const QString configuration = QStringLiteral("Service=harbour;User=ann;Password=typed-s3cret");
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    // The configuration string goes into its own field, beside the connection string that
    // GenericShapefile has filled in.
    zyl::AppServices::Set<DataSourceAdder::ConnectDialogRunner>([&](zyl::ConnectDataSourceDlg& dialog) {
        GenericShapefile(dialog, file)->form().leConfigurationString->setText(configuration);
        return int(QDialog::Accepted);
    });
    const DataSourceAdder::ConfigList added = adder.addDatabase();
    ASSERT_EQ(Names(added), QStringList{"locks"});
    // The configuration string is a member of the vector configuration, not of the base class that
    // addDatabase returns, hence the cast.
    const auto vector = std::dynamic_pointer_cast<zyl::api::VexaDataImportConfig>(added.front());
    ASSERT_TRUE(vector);
    EXPECT_EQ(QString::fromStdWString(vector->m_srcConfigString), configuration);

    // Free connections are closed before the file is read from outside the program, so that no
    // idle connection stays open on it during the checks.
    vexa::DbPool::CloseAllFreeConnections();
    QString stored;
    // Opened with -readonly, so looking at the record cannot change the model file.
    connecttest::Run(QStringLiteral("sqlite3"),
                     {QStringLiteral("-readonly"), modelFile, QStringLiteral("SELECT Config FROM DataSources;")},
                     &stored);
    // Proves that the string was stored at all. Without this check an empty column would pass the
    // next one.
    EXPECT_TRUE(stored.contains(QStringLiteral("Service=harbour"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("typed-s3cret"))) << stored.toStdString();
    // The raw bytes are searched as well, because a query shows only current records while pages
    // of the file can still hold earlier text. Recent pages may be in the "-wal" file; it need not
    // exist, and is skipped if it cannot be opened.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        QFile bytes(modelFile + suffix);
        if (bytes.open(QIODevice::ReadOnly))
            EXPECT_FALSE(bytes.readAll().contains("typed-s3cret")) << suffix.toStdString();
    }
}

TEST_F(DataSourceAdderTest, TheConnectDialogsFileTypeConnectsOneVectorFile)
{
    const QString file = folder + QStringLiteral("/two.gpkg");
    ASSERT_TRUE(connecttest::Ogr2Ogr(
        folder, file, connecttest::PolygonCollection(QStringLiteral("a"), 7.0),
        {QStringLiteral("-f"), QStringLiteral("GPKG"), QStringLiteral("-nln"), QStringLiteral("meadows")}));
    ASSERT_TRUE(connecttest::Ogr2Ogr(folder, file, connecttest::PolygonCollection(QStringLiteral("b"), 7.2),
                                     {QStringLiteral("-update"), QStringLiteral("-nln"), QStringLiteral("ponds")}));
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    zyl::AppServices::Set<DataSourceAdder::ConnectDialogRunner>([&](zyl::ConnectDataSourceDlg& dialog) {
        dialog.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::File);
        auto* widget =
            static_cast<zyl::FileConnectionWidget*>(dialog.connectionWidget(zyl::ConnectDataSourceDlg::File));
        // OK is withheld while the path is empty. Setting the text is enough to enable it; no
        // further signal has to be sent.
        EXPECT_FALSE(dialog.form().pbOk->isEnabled());
        widget->form().leFilePath->setText(file);
        EXPECT_TRUE(dialog.form().pbOk->isEnabled());
        return int(QDialog::Accepted);
    });
    const DataSourceAdder::ConfigList added = adder.addDatabase();
    ASSERT_EQ(offered.size(), 1);
    // A file taken through the dialog's File type is labelled by its file name, as with Add File,
    // and not by the full path as for the generic connection.
    EXPECT_EQ(offered[0].keys(), QStringList{"two.gpkg"});
    QStringList names = Names(added);
    names.sort();
    EXPECT_EQ(names, (QStringList{"meadows", "ponds"}));
    QStringList stored = connecttest::StoredDataSourceNames(modelFile);
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"meadows", "ponds"}));
    zyl::ConnectDataSourceDlg reset(nullptr, nullptr);
    reset.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Oracle);
}

TEST_F(DataSourceAdderTest, TheConnectDialogsFileTypeTakesAnyFileAndSaysWhyOneGivesNothing)
{
    // Without a provider of its own the File type lists every file kind.
    const QString filter = zyl::FileConnectionWidget::anyFileFilter();
    for (const char* pattern : {"*.gpkg", "*.geojson", "*.shp", "*.tif", "*.xml", "*.obj", "*.pvx"})
        EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern << " in " << filter.toStdString();
    // One band of Float32 filled with the value 120. Below, such a raster is expected to be taken
    // as elevation and aimed at "TerrainSurfaces".
    const QString raster = folder + QStringLiteral("/heights.tif");
    ASSERT_EQ(connecttest::Run(QStringLiteral("gdal_create"),
                               {"-of", "GTiff", "-outsize", "10", "10", "-bands", "1", "-ot", "Float32", "-burn", "120",
                                "-a_srs", "EPSG:4326", "-a_ullr", "7.0", "47.1", "7.1", "47.0", raster}),
              0);
    const QString notes = folder + QStringLiteral("/notes.unknown");
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no data\n");
    // Closed explicitly so that the text is on disk before the adder looks at the file; the QFile
    // itself lives until the end of the test.
    text.close();
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    // Captured by reference, so the one runner below serves both files: the test only changes
    // `path` between the calls.
    QString path;
    zyl::AppServices::Set<DataSourceAdder::ConnectDialogRunner>([&](zyl::ConnectDataSourceDlg& dialog) {
        dialog.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::File);
        auto* widget =
            static_cast<zyl::FileConnectionWidget*>(dialog.connectionWidget(zyl::ConnectDataSourceDlg::File));
        widget->form().leFilePath->setText(path);
        return int(QDialog::Accepted);
    });
    path = raster;
    const DataSourceAdder::ConfigList added = adder.addDatabase();
    ASSERT_EQ(added.size(), 1);
    // The configuration is a raster one although the dialog was told just "File": the kind follows
    // from the file itself.
    EXPECT_EQ(QString::fromWCharArray(added[0]->providerGuid()), QStringLiteral("ZYL_RASTER_CFG"));
    EXPECT_EQ(QString::fromStdWString(added[0]->m_targetClassName), QStringLiteral("TerrainSurfaces"));
    std::vector<zyl::AppMessageBox::Request> asked;
    // Replaces the fixture's hook because `boxes` does not keep the details, which carry the
    // reason. From here on the boxes go to `asked`.
    zyl::AppServices::Set<zyl::AppMessageBox::Hook>([&](const zyl::AppMessageBox::Request& request) {
        asked.push_back(request);
        return QMessageBox::Ok;
    });
    path = notes;
    EXPECT_TRUE(adder.addDatabase().isEmpty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("No data sources found for import."));
    // Only the beginning is compared, since more may follow the path in the details.
    EXPECT_TRUE(asked[0].details.startsWith(QStringLiteral("nothing to import from ") + notes))
        << asked[0].details.toStdString();
    zyl::ConnectDataSourceDlg reset(nullptr, nullptr);
    reset.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Oracle);
}

TEST_F(DataSourceAdderTest, RastersAreConnectedTogetherAndListedByConfiguration)
{
    // Four elevation tiles side by side and one colour image.
    QStringList files;
    // The tiles share their edges: tile 0 runs from 7.0 to 7.1 degrees east and tile 3 from 7.3 to
    // 7.4. Their heights are the constants 100 to 103.
    for (int i = 0; i < 4; ++i) {
        const QString tile = folder + QStringLiteral("/dem%1.tif").arg(i);
        ASSERT_EQ(
            connecttest::Run(QStringLiteral("gdal_create"),
                             {"-of", "GTiff", "-outsize", "20", "20", "-bands", "1", "-ot", "Float32", "-burn",
                              QString::number(100 + i), "-a_srs", "EPSG:4326", "-a_ullr", QStringLiteral("7.%1").arg(i),
                              "47.1", QStringLiteral("7.%1").arg(i + 1), "47.0", tile}),
            0);
        files << tile;
    }
    const QString photo = folder + QStringLiteral("/photo.tif");
    ASSERT_EQ(connecttest::Run(QStringLiteral("gdal_create"),
                               {"-of", "GTiff", "-outsize", "20", "20", "-bands", "3", "-ot", "Byte", "-burn", "200",
                                "-a_srs", "EPSG:4326", "-a_ullr", "7.0", "47.1", "7.1", "47.0", photo}),
              0);
    files << photo;
    auto raster = std::make_shared<zyl::api::RasterDataProvider>();
    DataSourceAdder adder(nullptr);
    adder.setModel(model);
    DataSourceAdder::SourceMap sources;
    bool needsSelection = false;
    // The files go in with one call, so the provider can put several of them into one
    // configuration.
    adder.connectFiles(raster, files, &sources, &needsSelection);
    int configs = 0;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        ASSERT_EQ(it.value().size(), 1);
        // Rasters are listed under the name of their configuration, because one entry may stand
        // for several files.
        EXPECT_EQ(it.key(), QString::fromStdWString(it.value()[0]->m_name));
        ++configs;
    }
    // The tiles and the image do not share one configuration.
    EXPECT_GE(configs, 2);
    // Five files went in. At least two entries mean the image is apart from the tiles; fewer than
    // five mean that some files were joined. The exact grouping is left open.
    EXPECT_LT(configs, 5);
    // The choice is needed once there is more than one configuration, even though every entry
    // holds just one.
    EXPECT_EQ(needsSelection, configs > 1);

    // Adding them offers the same entries for choice.
    const DataSourceAdder::ConfigList added = adder.addFiles(raster, files);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].keys(), sources.keys());
    EXPECT_EQ(added.size(), configs);
    EXPECT_EQ(connecttest::StoredDataSourceNames(modelFile).size(), configs);
}

} // namespace
