/*
 * Builds the input files and the shared model on first use, and gives each test an application
 * with its own copy of that model. A test calls open() first, which fills in the tree model and
 * the recording city that the lookup helpers use without checking. Names, ids and indexes come
 * from the tree model's rows, while stored and storedAll read the records, so a test can compare
 * edits with what was written. RawConnection reaches the same file from outside the application.
 */
#pragma once

// The base layers' tests over a real model made by plenvia-city: a GeoTIFF
// elevation grid (terrain surfaces), a GeoTIFF image (terrain textures),
// a GeoPackage of two roads (transportation) and a GeoPackage of three
// coverages, all written by GDAL in the test and imported through the
// import pipeline, once per test program, then copied for each test. The
// documents are opened by the framework's application, whose city models
// record the regions handed to Generate instead of generating.

#include "VexaGdal.h"
#include "ViewToolRun.h"
#include "DocumentTestSupport.h"
#include "ModalAnswers.h"

#include "Widgets/Visibility/GSVModel.h"

#include "CityDatabase.h"
#include "DataImportConfig.h"
#include "DbPool.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <vector>

namespace gsvtest {

// The coverages in EPSG:32632: A and B overlap in [500050, 500100] x
// [5000050, 5000100]; C lies apart.
struct Cover {
    const char* name;
    double x0, y0, x1, y1;
};
inline const Cover kCovers[] = {
    {"coverA", 500000, 5000000, 500100, 5000100},
    {"coverB", 500050, 5000050, 500150, 5000150},
    {"coverC", 500160, 5000160, 500190, 5000190},
};

// Writes a 20 x 20 GeoTIFF and returns an empty string, or a text saying what failed. One band
// holds elevations, 100 plus the column, so 100 to 119 from west to east. More bands hold bytes
// below 255: cell 40 of band 2 is 40 * 7 * 2 = 560, modulo 255, which is 50.
inline std::string WriteRaster(const std::string& path, int bands)
{
    vexa::RegisterGdalDrivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    if (!driver)
        return "no GeoTIFF driver";
    const int size = 20;
    // Destroying the dataset closes it, so the file is complete only after the return.
    std::unique_ptr<GDALDataset> ds(
        driver->Create(path.c_str(), size, size, bands, bands == 1 ? GDT_Float32 : GDT_Byte, nullptr));
    if (!ds)
        return "cannot create " + path;
    // The upper left corner is (500000, 5000200) and cells measure 10 m, with rows going south: 20
    // cells reach 500200 and 5000000, which takes in the roads and the coverages.
    double transform[6] = {500000, 10, 0, 5000200, 0, -10};
    ds->SetGeoTransform(transform);
    OGRSpatialReference srs;
    srs.importFromEPSG(32632);
    ds->SetSpatialRef(&srs);
    std::vector<float> cells(size * size);
    for (int b = 1; b <= bands; ++b) {
        for (int i = 0; i < size * size; ++i)
            cells[i] = bands == 1 ? static_cast<float>(100 + i % size) : static_cast<float>((i * 7 * b) % 255);
        if (ds->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, size, size, cells.data(), size, size, GDT_Float32, 0, 0) !=
            CE_None)
            return "cannot write " + path;
    }
    return std::string();
}

// One layer per entry: polygons (boxes) or lines (the box's diagonal).
inline std::string WritePackage(const std::string& path, const std::vector<Cover>& layers, bool lines)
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
    for (const Cover& c : layers) {
        OGRLayer* layer = ds->CreateLayer(c.name, &srs, lines ? wkbLineString : wkbPolygon, nullptr);
        if (!layer)
            return std::string("cannot create the layer ") + c.name;
        // A line runs from (x0, y0) to (x1, y1), so y0 may be the larger: roadB falls from 5000200
        // to 5000000 and crosses roadA at (500100, 5000100). A polygon repeats its first corner to
        // close the ring.
        const std::string wkt = lines ? "LINESTRING (" + std::to_string(c.x0) + " " + std::to_string(c.y0) + ", " +
                                            std::to_string(c.x1) + " " + std::to_string(c.y1) + ")"
                                      : "POLYGON ((" + std::to_string(c.x0) + " " + std::to_string(c.y0) + ", " +
                                            std::to_string(c.x1) + " " + std::to_string(c.y0) + ", " +
                                            std::to_string(c.x1) + " " + std::to_string(c.y1) + ", " +
                                            std::to_string(c.x0) + " " + std::to_string(c.y1) + ", " +
                                            std::to_string(c.x0) + " " + std::to_string(c.y0) + "))";
        OGRFeature feature(layer->GetLayerDefn());
        OGRGeometry* geometry = nullptr;
        if (OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &geometry) != OGRERR_NONE)
            return "bad geometry " + wkt;
        // Hands the geometry over to the feature, which frees it; it must not be deleted here.
        feature.SetGeometryDirectly(geometry);
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            return std::string("cannot write ") + c.name;
    }
    return std::string();
}

using viewtest::RunCity;

// "<folder>/city.sqlite" with "city.files/", made once; empty on failure.
inline QString BaseModel()
{
    static plenviatest::ScratchFolder folder("base-layer-city");
    // The initializer runs once, on the first call. A failure is kept as well: later calls return
    // the empty string without another attempt. The folder is static too, so the files last as
    // long as the program.
    static const QString made = [] {
        const QString home = QString::fromStdString(folder.path());
        const QString model = home + "/city.sqlite";
        const std::string h = home.toStdString();
        if (!WriteRaster(h + "/dem.tif", 1).empty() || !WriteRaster(h + "/imagery.tif", 3).empty() ||
            !WritePackage(h + "/roads.gpkg",
                          {{"roadA", 500000, 5000000, 500200, 5000200}, {"roadB", 500000, 5000200, 500200, 5000000}},
                          true)
                 .empty() ||
            !WritePackage(h + "/covers.gpkg", {std::begin(kCovers), std::end(kCovers)}, false).empty())
            return QString();
        // The model has to exist before the imports, and the first step that fails skips the rest.
        const bool ok = RunCity(home, {"create", model, "--crs", "EPSG:32632", "--name", "Base Layer City"}) == 0 &&
                        RunCity(home, {"import", model, home + "/dem.tif", home + "/imagery.tif"}) == 0 &&
                        RunCity(home, {"import", model, home + "/roads.gpkg", "--class", "Transportation"}) == 0 &&
                        RunCity(home, {"import", model, home + "/covers.gpkg", "--class", "Coverages"}) == 0;
        return ok ? model : QString();
    }();
    return made;
}

// A city model that records the regions handed to Generate.
class RecordingCity : public zyl::ModelCity {
public:
    std::vector<RegionMap> generated;
    // Adds one entry per call, so the size of generated counts the requests. A null pointer is
    // recorded as an empty map, which a test cannot tell from a map without regions.
    void Generate(const RegionMap* regions, bool, bool) override
    {
        generated.push_back(regions ? *regions : RegionMap());
    }
};

class BaseLayerApp : public doctest::DocApp {
public:
    using doctest::DocApp::DocApp;

protected:
    // open() depends on this: its cast of the document's city succeeds because the application
    // makes a RecordingCity.
    zyl::ModelCity* createCityModelInstance() const override { return new RecordingCity(); }
};

// The stored state of a data source, read afresh from its record.
struct Stored {
    int64_t priority = 0;
    bool visible = false;
    bool operator==(const Stored& o) const { return priority == o.priority && visible == o.visible; }
};
inline void PrintTo(const Stored& s, std::ostream* os)
{
    *os << "{priority " << s.priority << ", visible " << s.visible << "}";
}

// Each test works on a copy of the shared model, so its commits do not reach other tests. The
// service is registered before a document is opened, because open() asks the document for it.
class BaseLayerTest : public fwtest::AppTest {
protected:
    void SetUp() override
    {
        const QString base = BaseModel();
        ASSERT_FALSE(base.isEmpty()) << "plenvia-city could not make the model";
        installResources();
        modelPath = copyModel(base);

        application = std::make_unique<BaseLayerApp>(folder());
        zyl::DocumentServices::Register<zyl::IGSVModel, zyl::GSVModel>();
        ASSERT_TRUE(application->LoadSettings());
        ASSERT_TRUE(application->Initialize());
        window = application->CreateMainWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // The test's share in the tree model goes first, then the documents, then the application.
        // The pool is emptied last, when the documents no longer hold connections. SetUp may have
        // stopped early, so application can be null.
        model.reset();
        if (application) {
            application->CloseAllDocuments();
            application.reset();
        }
        vexa::DbPool::CloseAllFreeConnections();
    }

    zyl::ZylDocument* open()
    {
        zyl::ZylDocument* document = application->OpenDocument(modelPath, QString());
        if (document) {
            model = std::dynamic_pointer_cast<zyl::GSVModel>(document->Service<zyl::IGSVModel>());
            // A plain pointer into the document's city, to be used only while the document is
            // open.
            city = dynamic_cast<RecordingCity*>(document->City().get());
            // Opening a model never generated asks for the whole city; the
            // tests look at what the base layers ask for afterwards.
            if (city)
                city->generated.clear();
        }
        return document;
    }

    // The names of a group's rows, top to bottom.
    QStringList names(zyl::GSVModel::BaseLayerGroup group) const
    {
        QStringList out;
        // The group has to be listed: under an invalid index the loop would run over the group
        // rows and return their titles.
        const QModelIndex g = model->groupIndex(group);
        for (int r = 0; r < model->rowCount(g); ++r)
            out << model->index(r, 0, g).data().toString();
        return out;
    }
    qint64 idOf(const QString& name) const
    {
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            for (int r = 0; r < model->rowCount(group); ++r)
                if (model->index(r, 0, group).data().toString() == name)
                    return model->index(r, 0, group).data(zyl::GSVModel::BaseLayerIdRole).toLongLong();
        }
        return 0;
    }
    // Finds the first data source of that name; column 1 gives its eye. The index holds only until
    // rows move or are loaded again, so look it up anew after such a step.
    QModelIndex rowOf(const QString& name, int column = 0) const
    {
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            for (int r = 0; r < model->rowCount(group); ++r)
                if (model->index(r, 0, group).data().toString() == name)
                    return model->index(r, column, group);
        }
        return QModelIndex();
    }

    // A fresh configuration read from the record.
    Stored stored(qint64 id) const
    {
        const std::shared_ptr<zyl::api::DataImportConfig> config = city->getDataImportConfig(id);
        Stored s;
        if (config) {
            s.priority = config->m_renderPriority;
            s.visible = config->m_visible;
        }
        return s;
    }
    // Takes the ids from the rows and the values from the records. Keyed by id, two results
    // compare equal whatever the order of the rows, and edits not committed do not show.
    std::map<qint64, Stored> storedAll() const
    {
        std::map<qint64, Stored> all;
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            for (int r = 0; r < model->rowCount(group); ++r) {
                const qint64 id = model->index(r, 0, group).data(zyl::GSVModel::BaseLayerIdRole).toLongLong();
                all[id] = stored(id);
            }
        }
        return all;
    }

    std::unique_ptr<BaseLayerApp> application;
    zyl::ZylMainWindow* window = nullptr;
    QString modelPath;
    std::shared_ptr<zyl::GSVModel> model;
    RecordingCity* city = nullptr;
};

// A second connection of the test's own on a model file (SQLite directly).
class RawConnection {
public:
    explicit RawConnection(const QString& path)
    {
        // Without the create flag a missing file is an error and no empty database appears. SQLite
        // may hand out a handle even when opening fails, so it is closed here; the null pointer
        // then makes exec return false.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~RawConnection()
    {
        if (m_db)
            sqlite3_close(m_db);
    }
    // Statements share the connection, so a transaction lasts across calls: "BEGIN IMMEDIATE"
    // takes the write lock that makes a commit elsewhere fail, and "ROLLBACK" releases it.
    bool exec(const std::string& sql)
    {
        return m_db && sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace gsvtest
