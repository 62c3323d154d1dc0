#pragma once

// The proposals panel's tests over a real model: a GeoPackage of buildings
// (with heights) and roads written by GDAL, imported by plenvia-city into a
// model made by plenvia-city (with its git repository and its default style
// catalogues), once per test program, and copied for each test. The
// documents are opened by the framework's application; the panel runs on
// them as in the program, and its dialogs are answered by zero-delay timers.

#include "VexaGdal.h"
#include "ViewToolRun.h"
#include "DocumentTestSupport.h"
#include "EventWait.h"
#include "ModalAnswers.h"

#include "Proposals/ProposalDialog.h"
#include "Utils/SelectionSet.h"

#include "Building.h"
#include "CatalogueManager.h"
#include "CityDatabase.h"
#include "DbVersions.h"
#include "SmartCityGenerator.h"
#include "TestPaths.h"
#include "TransportationBase.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <set>

namespace proptest {

// The features of the fixture, in EPSG:32632 (metres).
inline const char* const kBuildings[] = {
    "POLYGON ((500000 5000000, 500020 5000000, 500020 5000015, 500000 5000015, 500000 5000000))",
    "POLYGON ((500040 5000000, 500055.5 5000000, 500055.5 5000012.25, 500040 5000012.25, 500040 5000000))",
    "POLYGON ((500080 5000000, 500090 5000000, 500090 5000010, 500080 5000010, 500080 5000000))",
};
inline const double kBuildingHeights[] = {12.5, 20.0, 7.0};
inline const char* const kRoads[] = {
    "LINESTRING (499990 4999990, 500100 4999990)",
    "LINESTRING (499990 4999990, 499990 5000050)",
};

inline std::string WritePackage(const std::string& path)
{
    vexa::RegisterGdalDrivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    if (!driver)
        return "no GeoPackage driver";
    std::unique_ptr<GDALDataset> ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds)
        return "cannot create " + path;
    OGRSpatialReference srs;
    srs.importFromEPSG(32632);
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayer* buildings = ds->CreateLayer("buildings", &srs, wkbPolygon, nullptr);
    OGRLayer* roads = ds->CreateLayer("roads", &srs, wkbLineString, nullptr);
    if (!buildings || !roads)
        return "cannot create the layers";
    OGRFieldDefn height("height", OFTReal);
    buildings->CreateField(&height);
    auto add = [](OGRLayer* layer, const char* wkt, const double* h) {
        OGRFeature feature(layer->GetLayerDefn());
        OGRGeometry* geometry = nullptr;
        if (OGRGeometryFactory::createFromWkt(wkt, nullptr, &geometry) != OGRERR_NONE)
            return false;
        feature.SetGeometryDirectly(geometry);
        if (h)
            feature.SetField("height", *h);
        return layer->CreateFeature(&feature) == OGRERR_NONE;
    };
    for (size_t i = 0; i < std::size(kBuildings); ++i)
        if (!add(buildings, kBuildings[i], &kBuildingHeights[i]))
            return "cannot write a building";
    for (const char* road : kRoads)
        if (!add(roads, road, nullptr))
            return "cannot write a road";
    return std::string();
}

using viewtest::RunCity;

// "<folder>/city.sqlite" with "city.files/", made once; empty on failure.
inline QString BaseModel()
{
    static plenviatest::ScratchFolder folder("proposal-city");
    static const QString made = [] {
        const QString home = QString::fromStdString(folder.path());
        const QString model = home + "/city.sqlite";
        const QString package = home + "/source.gpkg";
        if (!WritePackage(package.toStdString()).empty())
            return QString();
        const bool ok = RunCity(home, {"create", model, "--crs", "EPSG:32632", "--name", "Proposal City"}) == 0 &&
                        RunCity(home, {"import", model, package}) == 0;
        return ok ? model : QString();
    }();
    return made;
}

// Runs git with an argument vector in a folder; its exit code.
inline int Git(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Ids of a class's rows, ascending.
inline std::set<int64_t> Ids(const std::shared_ptr<zyl::Database>& db, const wchar_t* className)
{
    std::set<int64_t> ids;
    zyl::CityFeature feature(db, className);
    feature.querySequential(nullptr, nullptr, true);
    while (feature.readNext())
        ids.insert(feature.getID());
    feature.endQuery();
    return ids;
}

class ProposalTest : public fwtest::AppTest {
protected:
    void SetUp() override
    {
        const QString base = BaseModel();
        ASSERT_FALSE(base.isEmpty()) << "plenvia-city could not make the model";
        installResources();
        modelPath = copyModel(base);

        application = makeApplication();
        ASSERT_TRUE(application->LoadSettings());
        ASSERT_TRUE(application->Initialize());
        window = application->CreateMainWindow();
        ASSERT_NE(window, nullptr);
        generator.install();
        beforeOpen();
        document = application->OpenDocument(modelPath, QString());
        ASSERT_NE(document, nullptr);
        db = document->City()->Db();
        ASSERT_TRUE(db);
        versions = db->Versions();
        ASSERT_TRUE(versions);
        // The street widths come from the model's own catalogues.
        SmartCity::SmartCityGenerator::Settings settings;
        settings.setCityPath(db->FilesPath());
        ASSERT_TRUE(SmartCity::CatalogueManager::GetInstance().load(settings, true));
        panel = std::make_unique<zyl::ProposalDialog>(nullptr);
        ASSERT_EQ(panel->document(), document);
    }
    void TearDown() override
    {
        panel.reset();
        versions.reset();
        db.reset();
        if (application) {
            application->CloseAllDocuments();
            application.reset();
        }
        doctest::GeneratorLog::uninstall();
        SmartCity::CatalogueManager::GetInstance().clearCatalogs();
        vexa::DbPool::CloseAllFreeConnections();
    }

    // Set-up of a fixture's own before the document opens.
    virtual void beforeOpen() {}
    virtual std::unique_ptr<doctest::DocApp> makeApplication() { return std::make_unique<doctest::DocApp>(folder()); }

    template <class T>
    T* child(const char* name) const
    {
        return panel->findChild<T*>(QLatin1String(name));
    }
    QComboBox* combo() const { return child<QComboBox>("proposalsComboBox"); }
    QTreeWidget* tree() const { return child<QTreeWidget>("treeWidget"); }
    QString workingTree() const { return QString::fromStdWString(versions->WorkingTree()); }
    QString current() const
    {
        std::vector<std::wstring> names;
        std::wstring name;
        versions->ListVersions(names, name);
        return QString::fromStdWString(name);
    }
    QStringList comboItems() const
    {
        QStringList items;
        for (int i = 0; i < combo()->count(); ++i)
            items << combo()->itemText(i);
        return items;
    }

    // Adds a proposal through the panel's add button and its dialog.
    void addProposal(const QString& name)
    {
        fwtest::ModalAnswers answers({[name](QWidget* modal) {
            auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(name);
            static_cast<QDialog*>(modal)->accept();
        }});
        child<QToolButton>("addProposalButton")->click();
        EXPECT_TRUE(answers.done());
    }
    // Picks an entry of the combo box as the user does.
    void choose(const QString& name)
    {
        const int index = combo()->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << name.toStdString();
        combo()->setCurrentIndex(index);
        emit combo()->textActivated(name);
    }
    // A change the panel hears of, and the statistics it then shows.
    void recompute()
    {
        QMetaObject::invokeMethod(panel.get(), "OnDocumentModified", Qt::DirectConnection);
        waitForStatistics();
    }
    // Until the panel shows the statistics of the latest change.
    void waitForStatistics()
    {
        EXPECT_TRUE(plenviatest::ProcessEventsUntil([this] { return !panel->StatisticsPending(); }, 60000));
    }

    // The class item of a class type with one class: its top-level item.
    QTreeWidgetItem* typeItem(const QString& text) const
    {
        const auto found = tree()->findItems(text, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.front();
    }

    int64_t insertBuilding(const std::wstring& wkt, double roofHeight)
    {
        zyl::Building building(db);
        building.clear();
        building.setGeometryText(wkt.c_str());
        building.setRoofHeight(roofHeight);
        building.setDataSourceID(L"-1");
        int64_t id = 0;
        EXPECT_TRUE(building.insert(&id));
        return id;
    }
    int64_t insertRoad(const std::wstring& wkt, const std::wstring& manualStyle)
    {
        zyl::TransportationBase road(db);
        road.clear();
        road.setGeometryText(wkt.c_str());
        road.setValue(zyl::CityFeature::_ManualStyle(), manualStyle);
        road.setDataSourceID(L"-1");
        int64_t id = 0;
        EXPECT_TRUE(road.insert(&id));
        return id;
    }

    std::unique_ptr<doctest::DocApp> application;
    zyl::ZylMainWindow* window = nullptr;
    doctest::GeneratorLog generator;
    zyl::ZylDocument* document = nullptr;
    std::shared_ptr<zyl::Database> db;
    std::shared_ptr<zyl::DbVersions> versions;
    std::unique_ptr<zyl::ProposalDialog> panel;
    QString modelPath;
};

} // namespace proptest
