#pragma once

// The shared parts of the configuration dialog's tests: the program's
// application (offscreen), one model made by plenvia-city with its
// demonstration data, sources written from that data by GDAL's tools
// (ogr2ogr, gdal_translate) and a small OBJ model, all in one scratch
// folder made once per test process; the model open as the active
// document; configurations connected through the program's data providers,
// as a drop on the main window connects them; and reading a data source's
// record back with SQLite.

#include "DataSources/DsCfgWidget.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace zyl {
class ZylDocument;
namespace api {
struct DataImportConfig;
}
} // namespace zyl

namespace dsconfigtest {

using ConfigPtr = std::shared_ptr<zyl::api::DataImportConfig>;
using ConfigList = zyl::DsCfgWidget::ConfigList;

// The fixture's files; made on first use. Empty `error` when all were made.
struct Sources {
    QString folder;
    QString model;
    QString demoGpkg;      // plenvia-city's city.gpkg (buildings, water, roads)
    QString roadsShp;      // ogr2ogr: the roads as a shapefile
    QString buildingsGpkg; // ogr2ogr: the buildings in a GeoPackage of their own
    QString dem;           // dem.tif: one band of heights
    QString imagery;       // imagery.tif: red, green, blue
    QString fourBands;     // gdal_translate: red, green, blue, alpha
    QString objModel;      // a box as an OBJ file
    QString error;
};
const Sources& Fixture();

// The model as the active document (opened once).
zyl::ZylDocument* Document();

// The configurations the program's providers make for a file, in the
// providers' order (the first provider that connects it). Not stored.
ConfigList Connect(const QString& path);
// The first configuration of a file, set up as the program's front ends
// set it up: a vector layer's target class and mappings by its names, the
// others' target class by their kind's defaults.
ConfigPtr ConnectOne(const QString& path);

// One column of a data source's record, read by SQLite; "<none>" when the
// record or the column cannot be read.
QString ReadRecord(int64_t id, const QString& column);

// The well-known text of a system given by its code ("EPSG:32632", "XY-M").
std::wstring Wkt(const std::wstring& code);

// The name the active model's schema shows for a class.
QString DisplayName(const std::wstring& className);

// A number left unset.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Processes events until the condition holds or 20 s passed.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

// A fixture that skips with the reason when the sources could not be made.
class DsConfigTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace dsconfigtest
