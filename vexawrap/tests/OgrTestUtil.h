/*
 * Writes the sample files for the tests with GDAL directly, so that expected values do not pass
 * through the code under test. Each Make function creates a data source, adds layers and fields,
 * then features, and closes the file when its DatasetPtr goes out of scope. Parcels() and Roads()
 * are used both to fill the files and to check them, so a change there reaches both sides, while
 * literal ids, counts and extents in the tests have to be adapted by hand.
 */
#pragma once

// Vector files made with GDAL in a temporary folder for the OGR backend's
// and the pool's tests.

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "ScratchFolder.h"
#include "VexaGdal.h"

namespace ogrtest {

// File gives the path as GDAL takes it, WFile the wide form that DatabaseOgr::Connect takes.
class TempDir : public plenviatest::ScratchFolder {
public:
    TempDir() : ScratchFolder("vexawrap-ogr") {}
    std::string File(std::string const& name) const { return file(name); }
    std::wstring WFile(std::string const& name) const { return std::filesystem::path(file(name)).wstring(); }
};

// GDALClose also writes out pending data, so a new file is complete only once its DatasetPtr is
// gone.
struct DatasetCloser {
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

inline DatasetPtr Create(std::string const& driver, std::string const& path)
{
    // Has to come before the lookup, as the driver manager finds only registered drivers.
    vexa::RegisterGdalDrivers();
    GDALDriver* d = GetGDALDriverManager()->GetDriverByName(driver.c_str());
    if (!d)
        return nullptr;
    // Raster size and band count of zero with an unknown data type is how GDAL creates a data
    // source for vector layers.
    return DatasetPtr(d->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
}

inline DatasetPtr OpenRead(std::string const& path)
{
    // Gives null when the file cannot be opened.
    return DatasetPtr(static_cast<GDALDataset*>(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
}

inline std::unique_ptr<OGRGeometry> Geometry(char const* wkt)
{
    // Stays null if the text cannot be parsed. Otherwise the caller owns the geometry.
    OGRGeometry* g = nullptr;
    OGRGeometryFactory::createFromWkt(wkt, nullptr, &g);
    return std::unique_ptr<OGRGeometry>(g);
}

inline void AddField(OGRLayer* layer, char const* name, OGRFieldType type, int width = 0,
                     char const* defaultValue = nullptr, int precision = 0)
{
    // A width or precision of 0 and a null default leave the driver's own settings. The default is
    // an SQL literal, so text needs quotes inside the string, as in "'unnamed'".
    OGRFieldDefn field(name, type);
    if (width)
        field.SetWidth(width);
    if (precision)
        field.SetPrecision(precision);
    if (defaultValue)
        field.SetDefault(defaultValue);
    // ASSERT works only in functions returning void, and on failure it leaves this function alone;
    // the caller carries on.
    ASSERT_EQ(layer->CreateField(&field), OGRERR_NONE) << name;
}

inline OGRSpatialReference Srs(int epsg)
{
    OGRSpatialReference srs;
    srs.importFromEPSG(epsg);
    // EPSG:4326 is defined with latitude first. The traditional order keeps x as longitude, so
    // that the point (8.5, 47.25) is not swapped.
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

// Values of the shape file "parcels.shp": points with a 64-bit integer
// field (wider than 32 bits both ways), text, real, integer and date.
struct Parcel {
    // 2^40 + 3, -2^35 and 2^53 + 1: two values too wide for 32 bits either way, and one that a
    // double cannot hold.
    int64_t big;
    char const* name;
    double area;
    int count;
    int year, month, day;
    double x, y;
};

inline std::vector<Parcel> const& Parcels()
{
    // The position in the list becomes the feature id, and tests name the ids 0 to 2, so add new
    // parcels at the end.
    static std::vector<Parcel> const parcels = {
        {1099511627779LL, "Alpha", 12.5, 1, 2001, 2, 3, 10.0, 20.0},
        {-34359738368LL, "Beta", 7.25, 2, 1999, 12, 31, -5.5, 4.0},
        {9007199254740993LL, "Bravo", 0.125, 3, 2020, 6, 15, 100.0, -30.0},
    };
    return parcels;
}

inline void MakeParcels(std::string const& path)
{
    DatasetPtr ds = Create("ESRI Shapefile", path);
    ASSERT_TRUE(ds);
    OGRSpatialReference srs = Srs(25832);
    OGRLayer* layer = ds->CreateLayer("parcels", &srs, wkbPoint, nullptr);
    ASSERT_TRUE(layer);
    AddField(layer, "big", OFTInteger64, 18);
    AddField(layer, "name", OFTString, 20);
    // The file stores reals as decimal text with four places. The areas 12.5, 7.25 and 0.125 fit
    // exactly, which lets the test compare without a tolerance.
    AddField(layer, "area", OFTReal, 12, nullptr, 4);
    AddField(layer, "count", OFTInteger, 9);
    AddField(layer, "born", OFTDate);
    for (Parcel const& p : Parcels()) {
        OGRFeatureUniquePtr f(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        f->SetField("big", static_cast<GIntBig>(p.big));
        f->SetField("name", p.name);
        f->SetField("area", p.area);
        f->SetField("count", p.count);
        f->SetField("born", p.year, p.month, p.day);
        // The feature takes ownership of the point.
        f->SetGeometryDirectly(new OGRPoint(p.x, p.y));
        ASSERT_EQ(layer->CreateFeature(f.get()), OGRERR_NONE);
    }
}

// The GeoPackage "city.gpkg": "roads" (lines, 64-bit feature ids, every
// scalar field type, defaults), "notes" (no geometry), "curves" (curves and
// m), "lines3d" (lines with z), "empty" (polygons, no features).
struct Road {
    // Two ids beyond 32 bits and one small one. The small one is listed last but is read first,
    // since rows come back in order of id.
    int64_t fid;
    char const* wkt;
    char const* name;
    // Also determines the last byte of photo and the width, 2.5 per lane.
    int lanes;
    int64_t big;
    int year, month, day, hour, minute, second;
};

inline std::vector<Road> const& Roads()
{
    static std::vector<Road> const roads = {
        {5000000001LL, "LINESTRING (0 0,10 0,10 5)", "Main", 2, 4294967296LL, 2021, 3, 4, 5, 6, 7},
        {5000000002LL, "LINESTRING (1.5 2.25,3.125 -4)", "Side", 1, -2LL, 1990, 1, 1, 0, 0, 0},
        {7, "LINESTRING (-100 50,200 75)", "Ring", 4, 123456789012345LL, 2000, 2, 29, 23, 59, 58},
    };
    return roads;
}

inline void MakeCity(std::string const& path)
{
    DatasetPtr ds = Create("GPKG", path);
    ASSERT_TRUE(ds);
    OGRSpatialReference srs = Srs(25832);
    OGRLayer* roads = ds->CreateLayer("roads", &srs, wkbLineString, nullptr);
    ASSERT_TRUE(roads);
    AddField(roads, "name", OFTString, 0, "'unnamed'");
    AddField(roads, "lanes", OFTInteger, 0, "1");
    AddField(roads, "big", OFTInteger64);
    AddField(roads, "opened", OFTDateTime);
    AddField(roads, "photo", OFTBinary);
    AddField(roads, "width", OFTReal, 0, "3.5");
    for (Road const& r : Roads()) {
        OGRFeatureUniquePtr f(OGRFeature::CreateFeature(roads->GetLayerDefn()));
        // Set before CreateFeature so that the file keeps this id and does not assign one.
        f->SetFID(r.fid);
        f->SetField("name", r.name);
        f->SetField("lanes", r.lanes);
        f->SetField("big", static_cast<GIntBig>(r.big));
        // The final 0 marks the time zone as unknown, so the time is stored as given.
        f->SetField("opened", r.year, r.month, r.day, r.hour, r.minute, static_cast<float>(r.second), 0);
        GByte bytes[4] = {0, 1, 0xfe, static_cast<GByte>(r.lanes)};
        f->SetField(f->GetFieldIndex("photo"), 4, bytes);
        f->SetField("width", 2.5 * r.lanes);
        // release() hands the geometry over to the feature, which frees it from then on.
        f->SetGeometryDirectly(Geometry(r.wkt).release());
        ASSERT_EQ(roads->CreateFeature(f.get()), OGRERR_NONE);
    }

    // wkbNone makes a table with attributes only, and so no coordinate system is passed.
    OGRLayer* notes = ds->CreateLayer("notes", nullptr, wkbNone, nullptr);
    ASSERT_TRUE(notes);
    AddField(notes, "text", OFTString);
    for (char const* text : {"first", "second"}) {
        OGRFeatureUniquePtr f(OGRFeature::CreateFeature(notes->GetLayerDefn()));
        f->SetField("text", text);
        ASSERT_EQ(notes->CreateFeature(f.get()), OGRERR_NONE);
    }

    // An unknown geometry type lets one layer hold arcs, measured lines, polygons and collections
    // together.
    OGRLayer* curves = ds->CreateLayer("curves", &srs, wkbUnknown, nullptr);
    ASSERT_TRUE(curves);
    for (char const* wkt : {"CIRCULARSTRING (0 0,1 1,2 0)", "LINESTRING M (0 0 5,3 4 6)",
                            "CURVEPOLYGON (COMPOUNDCURVE (CIRCULARSTRING (0 0,1 1,2 0),(2 0,0 0)))",
                            "GEOMETRYCOLLECTION (POINT (5 5),LINESTRING (0 1,2 3))"}) {
        OGRFeatureUniquePtr f(OGRFeature::CreateFeature(curves->GetLayerDefn()));
        f->SetGeometryDirectly(Geometry(wkt).release());
        ASSERT_EQ(curves->CreateFeature(f.get()), OGRERR_NONE) << wkt;
    }

    OGRLayer* lines3d = ds->CreateLayer("lines3d", &srs, wkbLineString25D, nullptr);
    ASSERT_TRUE(lines3d);
    OGRFeatureUniquePtr f(OGRFeature::CreateFeature(lines3d->GetLayerDefn()));
    f->SetGeometryDirectly(Geometry("LINESTRING Z (0 0 1.5,10 0 2.75,10 5 -3)").release());
    ASSERT_EQ(lines3d->CreateFeature(f.get()), OGRERR_NONE);

    // Has no features on purpose: it serves the checks for empty extents.
    ASSERT_TRUE(ds->CreateLayer("empty", &srs, wkbPolygon, nullptr));
}

// The GeoJSON file "places.geojson": points with a text, a real and an
// integer list property.
inline void MakePlaces(std::string const& path)
{
    DatasetPtr ds = Create("GeoJSON", path);
    ASSERT_TRUE(ds);
    OGRSpatialReference srs = Srs(4326);
    OGRLayer* layer = ds->CreateLayer("places", &srs, wkbPoint, nullptr);
    ASSERT_TRUE(layer);
    AddField(layer, "name", OFTString);
    AddField(layer, "height", OFTReal);
    AddField(layer, "tags", OFTIntegerList);
    struct Place {
        char const* name;
        double height;
        // Keeps a missing height apart from a height of 0.0.
        bool hasHeight;
        std::vector<int> tags;
        double x, y;
    };
    for (Place const& p :
         {Place{"Harbour", 12.5, true, {1, 2, 3}, 8.5, 47.25}, Place{"Tower", 0.0, false, {4}, -1.0, 2.0}}) {
        OGRFeatureUniquePtr f(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        f->SetField("name", p.name);
        // Tower gets an explicit null, which the reading test expects to find as null and not as
        // an undefined value.
        if (p.hasHeight)
            f->SetField("height", p.height);
        else
            f->SetFieldNull(f->GetFieldIndex("height"));
        f->SetField(f->GetFieldIndex("tags"), static_cast<int>(p.tags.size()), p.tags.data());
        f->SetGeometryDirectly(new OGRPoint(p.x, p.y));
        ASSERT_EQ(layer->CreateFeature(f.get()), OGRERR_NONE);
    }
}

// An empty polygon shape file.
inline void MakeEmptyShapes(std::string const& path)
{
    DatasetPtr ds = Create("ESRI Shapefile", path);
    ASSERT_TRUE(ds);
    // The layer is created without a coordinate system and stays without features.
    OGRLayer* layer = ds->CreateLayer("nothing", nullptr, wkbPolygon, nullptr);
    ASSERT_TRUE(layer);
    AddField(layer, "label", OFTString, 10);
}

} // namespace ogrtest
