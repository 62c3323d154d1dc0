/*
 * Runs the OGR database and table classes against small vector files and compares the results with
 * the values the files were made from. The fixture builds the files anew for each test, so a test
 * may change them freely. Reading tests go through Query and Next and compare geometry as WKB
 * bytes. The insert tests destroy the database first and then reopen the file with GDAL, so that
 * they check what reached the disk and not what the table remembers.
 */
#include "ExprTestUtil.h"
#include "OgrTestUtil.h"

#include "ColumnDef.h"
#include "CoordSys.h"
#include "DatabaseDef.h"
#include "DatabaseOgr.h"
#include "DateTimeText.h"
#include "Row.h"
#include "TableDef.h"
#include "TableOgr.h"
#include "TextConvert.h"
#include "Vgf.h"

#include <VexaFilter.h>
#include <VexaPtr.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

using namespace vexa;

namespace {

using Bytes = std::vector<unsigned char>;

// Geometries are compared byte for byte, so the byte order and WKB variant chosen here have to
// agree with what VgfToWkb writes. With another variant, lines with z would differ in their type
// code alone.
Bytes WkbOf(OGRGeometry const& g)
{
    Bytes b(g.WkbSize());
    g.exportToWkb(wkbNDR, b.data(), wkbVariantOldOgc);
    return b;
}

// Converts in two passes: the call without a buffer returns the size needed, and the second call
// fills a buffer of that size.
Bytes RowWkb(Row const& row)
{
    auto const* vgf = static_cast<unsigned char const*>(row.Geom());
    int need = VgfToWkb(vgf, row.GeomLen(), nullptr, 0);
    Bytes b(static_cast<size_t>(need));
    VgfToWkb(vgf, row.GeomLen(), b.data(), need);
    return b;
}

// Reads one 32-bit field of the geometry blob. For a line string, offset 0 holds the type, 4 the
// dimensionality and 8 the number of positions. memcpy avoids relying on the blob's alignment.
int32_t VgfInt(Row const& row, size_t offset)
{
    int32_t v;
    std::memcpy(&v, static_cast<unsigned char const*>(row.Geom()) + offset, 4);
    return v;
}

// Builds the expected text with the formatter from DateTimeText.h. A negative hour leaves the time
// fields at their defaults, which gives the text of a date alone; 0 is a real hour, as in the road
// opened at midnight.
std::wstring DateText(int y, int mo, int d, int h, int mi, int s)
{
    DateTimeFields f;
    f.year = y, f.month = mo, f.day = d;
    if (h >= 0)
        f.hour = h, f.minute = mi, f.seconds = static_cast<float>(s);
    wchar_t buf[64];
    EXPECT_TRUE(DateTimeFieldsToText(f, buf));
    return buf;
}

// Reads on from the table's present position to the end, so call a Query method first unless the
// test is about what an earlier query left behind.
std::vector<int64_t> Ids(Table& t)
{
    std::vector<int64_t> ids;
    while (Row const* r = t.Next())
        ids.push_back(r->ID());
    return ids;
}

// googletest creates a new fixture object for each test, so rows inserted or deleted by one test
// are not seen by the next.
class OgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ogrtest::MakeParcels(dir.File("parcels.shp"));
        ogrtest::MakeCity(dir.File("city.gpkg"));
        ogrtest::MakePlaces(dir.File("places.geojson"));
    }

    // Uses EXPECT because a function that returns a value cannot use ASSERT. After a failed
    // connect the caller still gets a database object, only without a connection.
    std::unique_ptr<DatabaseOgr> Open(char const* name, bool readOnly = false)
    {
        auto db = std::make_unique<DatabaseOgr>();
        EXPECT_TRUE(db->Connect(dir.WFile(name).c_str(), L"", L"", readOnly, true)) << name;
        return db;
    }

    // Databases opened in a test body are locals and are destroyed before this member, so their
    // files are closed by the time the folder object goes.
    ogrtest::TempDir dir;
};

TEST_F(OgrTest, SchemaNamesIdAndGeometryColumnsAndMapsFieldTypes)
{
    auto shp = Open("parcels.shp");
    EXPECT_STREQ(shp->ProviderName(), L"ESRI Shapefile");
    EXPECT_STREQ(shp->Def().Name(), L"OGRDefaultSchema");
    ASSERT_EQ(shp->Count(), 1);
    TableDef const& parcels = shp->Def()[0];
    EXPECT_STREQ(parcels.Name(), L"parcels");
    EXPECT_STREQ(parcels.SchemaName(), L"");
    // Seven columns: id, geometry and the five attribute fields that MakeParcels adds.
    ASSERT_EQ(parcels.ColumnCount(), 7);
    EXPECT_STREQ(parcels[0].Name(), L"OGR_FID");
    EXPECT_EQ(parcels[0].Type(), ColumnDef::Int64);
    EXPECT_STREQ(parcels[1].Name(), L"OGR_GEOMETRY");
    EXPECT_EQ(parcels[1].Type(), ColumnDef::Geometry);
    EXPECT_EQ(parcels[1].GeomTypes(), ColumnDef::GeomPoint);
    EXPECT_EQ(parcels.IndexOfID(), 0);
    EXPECT_EQ(parcels.IndexOfGeom(), 1);
    EXPECT_EQ(parcels[L"big"]->Type(), ColumnDef::Int64);
    EXPECT_EQ(parcels[L"name"]->Type(), ColumnDef::String);
    EXPECT_EQ(parcels[L"area"]->Type(), ColumnDef::Double);
    EXPECT_EQ(parcels[L"count"]->Type(), ColumnDef::Int32);
    EXPECT_EQ(parcels[L"born"]->Type(), ColumnDef::DateTime);

    auto gpkg = Open("city.gpkg");
    EXPECT_STREQ(gpkg->ProviderName(), L"GPKG");
    ASSERT_EQ(gpkg->Count(), 5);
    TableDef const& roads = *gpkg->Def()[L"roads"];
    // GeoPackage layers name their id and geometry columns, and those names are used. The
    // shapefile has no such names, hence OGR_FID and OGR_GEOMETRY above.
    EXPECT_STREQ(roads[0].Name(), L"fid");
    EXPECT_STREQ(roads[1].Name(), L"geom");
    EXPECT_EQ(roads[1].GeomTypes(), ColumnDef::GeomCurve);
    EXPECT_EQ(roads[L"photo"]->Type(), ColumnDef::BLOB);
    EXPECT_EQ(roads[L"opened"]->Type(), ColumnDef::DateTime);
    EXPECT_EQ(gpkg->Def()[L"empty"]->operator[](1).GeomTypes(), ColumnDef::GeomSurface);
    // The layer is declared with an unknown geometry type, so no particular type is announced.
    EXPECT_EQ(gpkg->Def()[L"curves"]->operator[](1).GeomTypes(), 0);
    // The table without geometry has no geometry column: id, then fields.
    TableDef const& notes = *gpkg->Def()[L"notes"];
    EXPECT_FALSE(notes.HasGeom());
    EXPECT_STREQ(notes[1].Name(), L"text");

    auto json = Open("places.geojson");
    EXPECT_STREQ(json->ProviderName(), L"GeoJSON");
    // An integer list has no matching column type. The column is still listed, but with its type
    // unset.
    EXPECT_EQ((*json->Def()[L"places"])[L"tags"]->Type(), ColumnDef::Unset);
}

TEST_F(OgrTest, CoordinateSystemCarriesTheLayersWkt)
{
    auto gpkg = Open("city.gpkg");
    ogrtest::DatasetPtr ds = ogrtest::OpenRead(dir.File("city.gpkg"));
    char* wkt = nullptr;
    // The expected text comes from GDAL itself, so the test does not depend on how a GDAL version
    // words the WKT. exportToWkt allocates the string, which is why it is freed with CPLFree.
    ds->GetLayerByName("roads")->GetSpatialRef()->exportToWkt(&wkt);
    std::wstring expected = Utf8ToWideString(wkt);
    CPLFree(wkt);
    CoordSys const* cs = (*gpkg->Def()[L"roads"])[1].SRS();
    ASSERT_TRUE(cs);
    EXPECT_STREQ(cs->Name(), L"roads_srs");
    EXPECT_STREQ(cs->Code(), L"");
    EXPECT_EQ(cs->Wkt(), expected);
    // Makes sure the comparison above was not between two empty or unrelated texts: the layer was
    // made with EPSG code 25832.
    EXPECT_NE(expected.find(L"25832"), std::wstring::npos);

    // A table without geometry has no geometry column and so no coordinate
    // system.
    EXPECT_FALSE(gpkg->Def()[L"notes"]->HasGeom());
}

TEST_F(OgrTest, FieldDefaultsBecomeColumnDefaults)
{
    auto gpkg = Open("city.gpkg");
    TableDef const& roads = *gpkg->Def()[L"roads"];
    // The file stores the default as an SQL literal with its quotes, 'unnamed'; the column default
    // is the bare text.
    EXPECT_STREQ(roads[L"name"]->DefaultValue().AsString(), L"unnamed");
    EXPECT_EQ(roads[L"lanes"]->DefaultValue().Type(), Value::TypeInt);
    EXPECT_EQ(roads[L"lanes"]->DefaultValue().AsInt(), 1);
    EXPECT_EQ(roads[L"width"]->DefaultValue().Type(), Value::TypeDouble);
    EXPECT_EQ(roads[L"width"]->DefaultValue().AsReal(), 3.5);
    // This field was created without a default, which shows as null and not as 0.
    EXPECT_TRUE(roads[L"big"]->DefaultValue().IsNull());
}

TEST_F(OgrTest, ShapefileValuesComeBackExactlyWith64BitIntegers)
{
    auto shp = Open("parcels.shp");
    Table& t = shp->operator[](0);
    t.Query();
    for (size_t i = 0; i < ogrtest::Parcels().size(); ++i) {
        ogrtest::Parcel const& p = ogrtest::Parcels()[i];
        Row const* row = t.Next();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->SourceTable(), nullptr);
        // Shapefile feature ids count from 0 in the order of writing, so the index into Parcels()
        // is also the id.
        EXPECT_EQ(row->ID(), static_cast<int64_t>(i));
        EXPECT_EQ((*row)[L"big"].Type(), Value::TypeInt);
        // The third parcel holds 9007199254740993, which is 2^53 + 1. A double cannot represent
        // it, so a detour through floating point would fail here.
        EXPECT_EQ((*row)[L"big"].AsInt(), p.big);
        EXPECT_STREQ((*row)[L"name"].AsString(), Utf8ToWideString(p.name).c_str());
        EXPECT_EQ((*row)[L"area"].AsReal(), p.area);
        EXPECT_EQ((*row)[L"count"].AsInt(), p.count);
        EXPECT_EQ(std::wstring((*row)[L"born"].AsString()), DateText(p.year, p.month, p.day, -1, 0, 0));
        OGRPoint expected(p.x, p.y);
        EXPECT_EQ(RowWkb(*row), WkbOf(expected));
    }
    EXPECT_EQ(t.Next(), nullptr);
}

TEST_F(OgrTest, GeoPackageValuesAnd64BitFeatureIdsComeBackExactly)
{
    auto gpkg = Open("city.gpkg");
    Table& t = *(*gpkg)[L"roads"];
    for (ogrtest::Road const& r : ogrtest::Roads()) {
        // Looks each road up by id, which makes the order of Roads() irrelevant. Two of the ids
        // exceed 32 bits, so a truncated id would find nothing or the wrong row.
        Row const* row = t.Query(r.fid);
        ASSERT_TRUE(row) << r.fid;
        EXPECT_EQ(row->ID(), r.fid);
        EXPECT_STREQ((*row)[L"name"].AsString(), Utf8ToWideString(r.name).c_str());
        EXPECT_EQ((*row)[L"lanes"].AsInt(), r.lanes);
        EXPECT_EQ((*row)[L"big"].AsInt(), r.big);
        EXPECT_EQ(std::wstring((*row)[L"opened"].AsString()),
                  DateText(r.year, r.month, r.day, r.hour, r.minute, r.second));
        Value const& photo = (*row)[L"photo"];
        // The blob starts with a zero byte, so a length of 4 also shows that it is not treated as
        // zero-terminated text.
        ASSERT_EQ(photo.BlobLen(), 4);
        EXPECT_EQ(photo.AsBlob()[2], 0xfe);
        EXPECT_EQ(photo.AsBlob()[3], r.lanes);
        EXPECT_EQ(RowWkb(*row), WkbOf(*ogrtest::Geometry(r.wkt)));
    }
    // One past the largest id in the file: an unknown id gives null, not the nearest row.
    EXPECT_EQ(t.Query(int64_t{5000000003}), nullptr);
}

TEST_F(OgrTest, GeoJsonListFieldStaysUndefinedAndNullStaysNull)
{
    auto json = Open("places.geojson");
    Table& t = json->operator[](0);
    t.Query();
    Row const* row = t.Next();
    ASSERT_TRUE(row);
    EXPECT_STREQ((*row)[L"name"].AsString(), L"Harbour");
    EXPECT_EQ((*row)[L"height"].AsReal(), 12.5);
    // Undefined and null are different states. The file does hold a list here, but the column type
    // is unset, so the value is not valid; a null height below is a known absence.
    EXPECT_FALSE((*row)[L"tags"].IsValid());
    row = t.Next();
    ASSERT_TRUE(row);
    EXPECT_TRUE((*row)[L"height"].IsNull());
    OGRPoint expected(-1.0, 2.0);
    EXPECT_EQ(RowWkb(*row), WkbOf(expected));
}

TEST_F(OgrTest, ThreeDimensionalLinesKeepTheirZ)
{
    auto gpkg = Open("city.gpkg");
    Table& t = *(*gpkg)[L"lines3d"];
    EXPECT_EQ(t.Def()[1].GeomTypes(), ColumnDef::GeomCurve);
    t.Query();
    Row const* row = t.Next();
    ASSERT_TRUE(row);
    EXPECT_EQ(VgfInt(*row, 0), 2); // line string
    EXPECT_EQ(VgfInt(*row, 4), 1); // with z
    // The byte comparison also covers the z values 1.5, 2.75 and -3, which the two header fields
    // above do not show.
    EXPECT_EQ(RowWkb(*row), WkbOf(*ogrtest::Geometry("LINESTRING Z (0 0 1.5,10 0 2.75,10 5 -3)")));
}

TEST_F(OgrTest, CurvesAreLinearisedMeasuresKeptCollectionsKept)
{
    auto gpkg = Open("city.gpkg");
    Table& t = *(*gpkg)[L"curves"];
    t.Query();

    // The rows are taken in the order in which MakeCity writes them: arc, measured line, curve
    // polygon, collection. Adding a shape in between there shifts all the checks after it.
    Row const* arc = t.Next();
    ASSERT_TRUE(arc);
    EXPECT_EQ(VgfInt(*arc, 0), 2);
    EXPECT_EQ(VgfInt(*arc, 4), 0);
    // The number of points depends on the step used for the arc, so the test asks only for more
    // than the three control points.
    int n = VgfInt(*arc, 8);
    EXPECT_GT(n, 3);
    // Skips the 12-byte header of type, dimensionality and count. Each position then takes 16
    // bytes, two doubles.
    auto const* xy = static_cast<unsigned char const*>(arc->Geom()) + 12;
    for (int i = 0; i < n; ++i) {
        double p[2];
        std::memcpy(p, xy + 16 * i, 16);
        // The arc runs from (0,0) through (1,1) to (2,0), a half circle with centre (1,0) and
        // radius 1. Each vertex therefore has to lie at distance 1 from that centre.
        EXPECT_NEAR(std::hypot(p[0] - 1.0, p[1]), 1.0, 1e-9) << i; // on the circle
    }

    // m is kept: VGF line string (2), dimensionality XYM (2), 2 positions
    // of x, y, m.
    Row const* measured = t.Next();
    ASSERT_TRUE(measured);
    EXPECT_EQ(VgfInt(*measured, 0), 2);
    EXPECT_EQ(VgfInt(*measured, 4), 2);
    EXPECT_EQ(VgfInt(*measured, 8), 2);
    // 12 bytes of header plus two positions of three doubles make 60 bytes.
    ASSERT_EQ(measured->GeomLen(), 12 + 2 * 24);
    double m[6];
    std::memcpy(m, static_cast<unsigned char const*>(measured->Geom()) + 12, sizeof m);
    // The array holds x, y, m twice: 0, 0, 5 and 3, 4, 6.
    EXPECT_EQ(m[0], 0.0);
    EXPECT_EQ(m[2], 5.0);
    EXPECT_EQ(m[3], 3.0);
    EXPECT_EQ(m[4], 4.0);
    EXPECT_EQ(m[5], 6.0);

    Row const* curvePolygon = t.Next();
    ASSERT_TRUE(curvePolygon);
    // 3 is a polygon: the ring made of an arc and a straight piece has become an ordinary ring.
    EXPECT_EQ(VgfInt(*curvePolygon, 0), 3);

    Row const* collection = t.Next();
    ASSERT_TRUE(collection);
    EXPECT_EQ(VgfInt(*collection, 0), 7);
    // In a collection the second integer is the number of members, here a point and a line, and
    // not a dimensionality as in a line string.
    EXPECT_EQ(VgfInt(*collection, 4), 2);
    double box[4];
    collection->GeomBBOX(box, -1);
    // The point (5,5) sets the maximum and the line from (0,1) to (2,3) the minimum.
    EXPECT_EQ(box[0], 0.0);
    EXPECT_EQ(box[1], 1.0);
    EXPECT_EQ(box[2], 5.0);
    EXPECT_EQ(box[3], 5.0);
}

TEST_F(OgrTest, TableWithoutGeometryReadsFieldsAndHasEmptyExtent)
{
    auto gpkg = Open("city.gpkg");
    Table& t = *(*gpkg)[L"notes"];
    t.Query();
    // A set, because the test is about the texts and not about the order of the rows.
    std::set<std::wstring> texts;
    while (Row const* row = t.Next()) {
        EXPECT_EQ(row->Geom(), nullptr);
        texts.insert((*row)[L"text"].AsString());
    }
    EXPECT_EQ(texts, (std::set<std::wstring>{L"first", L"second"}));
    // Starts at zeros so that a call which leaves the box untouched fails the checks below.
    double box[4] = {0, 0, 0, 0};
    t.GetExtent(box, nullptr);
    // An empty extent has its minimum at DBL_MAX and its maximum at -DBL_MAX, so widening it by a
    // first point yields exactly that point.
    EXPECT_EQ(box[0], DBL_MAX);
    EXPECT_EQ(box[2], -DBL_MAX);
}

TEST_F(OgrTest, ExtentIsMinXMinYMaxXMaxYAndEmptyForEmptyLayers)
{
    auto gpkg = Open("city.gpkg");
    double box[4];
    (*gpkg)[L"roads"]->GetExtent(box, nullptr);
    // Ring supplies -100, 200 and 75; the lower y of -4 comes from Side.
    EXPECT_EQ(box[0], -100.0);
    EXPECT_EQ(box[1], -4.0);
    EXPECT_EQ(box[2], 200.0);
    EXPECT_EQ(box[3], 75.0);

    // A filter goes through the rows (the base's way).
    auto side = exprtest::Filter(L"name = 'Side'");
    (*gpkg)[L"roads"]->GetExtent(box, side.get());
    EXPECT_EQ(box[0], 1.5);
    EXPECT_EQ(box[1], -4.0);
    EXPECT_EQ(box[2], 3.125);
    EXPECT_EQ(box[3], 2.25);

    (*gpkg)[L"empty"]->GetExtent(box, nullptr);
    EXPECT_EQ(box[0], DBL_MAX);
    EXPECT_EQ(box[1], DBL_MAX);
    EXPECT_EQ(box[2], -DBL_MAX);
    EXPECT_EQ(box[3], -DBL_MAX);

    // A shapefile without features has to give the same empty extent as the empty GeoPackage
    // layer.
    ogrtest::MakeEmptyShapes(dir.File("nothing.shp"));
    auto shp = Open("nothing.shp");
    shp->operator[](0).GetExtent(box, nullptr);
    EXPECT_EQ(box[0], DBL_MAX);
    EXPECT_EQ(box[3], -DBL_MAX);
}

TEST_F(OgrTest, FiltersSelectRowsAndCount)
{
    auto shp = Open("parcels.shp");
    Table& t = shp->operator[](0);
    struct Case {
        wchar_t const* filter;
        std::vector<int64_t> ids;
    };
    // Beta and Bravo both start with B, but only Bravo has an area below 1 (0.125 against 7.25).
    // In the IN case Beta, whose big is negative, gets in through its count of 2. In the last case
    // the doubled quotes belong to one long literal that no name equals; if the quoting were lost
    // on the way to OGR, the condition would hold for all rows.
    for (Case const& c : {Case{L"count >= 2", {1, 2}}, Case{L"name LIKE 'B%' AND area < 1.0", {2}},
                          Case{L"big = 1099511627779", {0}}, Case{L"big > 4294967296 OR count IN (2)", {0, 1, 2}},
                          Case{L"NOT (name = 'Alpha')", {1, 2}}, Case{L"name = 'x'' OR ''1''=''1'", {}}}) {
        auto f = exprtest::Filter(c.filter);
        t.Query(f.get(), nullptr, true);
        EXPECT_EQ(Ids(t), c.ids) << f->ToString();
        // Counting and the empty test take the filter themselves and have to agree with the rows
        // just read.
        EXPECT_EQ(t.GetRowCount(f.get(), true), static_cast<int64_t>(c.ids.size()));
        EXPECT_EQ(t.IsEmpty(f.get()), c.ids.empty());
    }
    EXPECT_EQ(t.GetRowCount(nullptr, true), 3);
}

TEST_F(OgrTest, FiltersOgrCannotTakeSelectNothingInsteadOfEverything)
{
    auto gpkg = Open("city.gpkg");
    Table& t = *(*gpkg)[L"roads"];
    // A function call, a parameter without a value, a spatial predicate and an unknown column.
    for (wchar_t const* text : {L"upper(name) = 'MAIN'", L"lanes = :n", L"geom INTERSECTS GeomFromText('POINT (0 0)')",
                                L"nosuchcolumn = 1"}) {
        auto f = exprtest::Filter(text);
        t.Query(f.get(), nullptr, true);
        EXPECT_EQ(t.Next(), nullptr) << text;
        // -1 keeps a refused filter apart from one that matches nothing, which counts 0.
        EXPECT_EQ(t.GetRowCount(f.get(), true), -1) << text;
    }
    // A plain Query lifts the refusal, and all three roads are readable again.
    t.Query();
    EXPECT_EQ(Ids(t).size(), 3u);
}

TEST_F(OgrTest, BoxStaysThroughAFilterQueryUntilQueryClearsBoth)
{
    auto gpkg = Open("city.gpkg");
    Table& t = *(*gpkg)[L"roads"];
    // Main lies inside the box and Side starts inside it at (1.5, 2.25). Ring runs at y 50 to 75,
    // far above the upper edge of 6.
    double box[4] = {-1, -1, 11, 6};
    t.Query(box, nullptr);
    EXPECT_EQ(Ids(t), (std::vector<int64_t>{5000000001LL, 5000000002LL}));
    // All three roads satisfy this filter, so getting only two rows shows that the box is still at
    // work.
    auto f = exprtest::Filter(L"lanes >= 1");
    t.Query(f.get(), nullptr, true);
    EXPECT_EQ(Ids(t), (std::vector<int64_t>{5000000001LL, 5000000002LL}));
    // Counting does not see the box, and leaves it in place.
    EXPECT_EQ(t.GetRowCount(f.get(), true), 3);
    t.EndQuery();
    // After EndQuery, reading starts again from the first row, with filter and box still in force.
    EXPECT_EQ(Ids(t).size(), 2u);
    t.Query();
    EXPECT_EQ(Ids(t).size(), 3u);
    // The upper bound is exclusive: 5000000002 exists but is not returned.
    t.QueryRange(7, 5000000002LL);
    EXPECT_EQ(Ids(t), (std::vector<int64_t>{7, 5000000001LL}));
}

TEST_F(OgrTest, GeometryBlobIsTheTablesBufferUntilTheNextRead)
{
    auto gpkg = Open("city.gpkg");
    Table& t = *(*gpkg)[L"roads"];
    t.Query();
    Row const* row = t.Next();
    ASSERT_TRUE(row);
    // Copy the row, and convert its geometry, before the next call of Next; afterwards the
    // pointer's old contents can no longer be relied on.
    Row kept(*row);
    Bytes first = RowWkb(*row);
    row = t.Next();
    ASSERT_TRUE(row);
    EXPECT_NE(RowWkb(*row), first);
    EXPECT_EQ(RowWkb(kept), first); // the copy owns its bytes
}

TEST_F(OgrTest, InsertAssignsOrKeepsIdsAndWritesValuesAndNulls)
{
    auto gpkg = Open("city.gpkg");
    Table& t = *(*gpkg)[L"roads"];
    Row row(&t.Def());
    row[0].Reset(int64_t{6000000000LL});
    Bytes vgf(256);
    Bytes wkb = WkbOf(*ogrtest::Geometry("LINESTRING Z (1 2 3,4 5 6)"));
    // The buffer starts with ample room and is then cut to the length WkbToVgf returns, so that no
    // stale bytes end up in the geometry.
    vgf.resize(static_cast<size_t>(
        WkbToVgf(wkb.data(), static_cast<int>(wkb.size()), vgf.data(), static_cast<int>(vgf.size()))));
    row[L"geom"].Reset(vgf.data(), static_cast<int>(vgf.size()), false);
    row[L"name"].Reset(); // null
    row[L"width"].Reset();
    // -(2^53 + 1), again a value that a double would round.
    row[L"big"].Reset(int64_t{-9007199254740993LL});
    row[L"opened"].Reset(L"2022-07-08T09:10:11", true);

    int64_t id = 0;
    // With false as last argument the id in the row is kept; with true, below, the same row is
    // stored again under a new id.
    ASSERT_TRUE(t.Insert(row, &id, false));
    EXPECT_EQ(id, 6000000000LL);
    ASSERT_TRUE(t.Insert(row, &id, true));
    // Which id is assigned is left to the format, so the test asks only for one above the highest
    // in use.
    EXPECT_GT(id, 6000000000LL);
    int64_t assigned = id;

    // Destroying the database closes the file before GDAL reads it. Table t belongs to it and must
    // not be used from here on.
    gpkg.reset();
    ogrtest::DatasetPtr ds = ogrtest::OpenRead(dir.File("city.gpkg"));
    OGRLayer* layer = ds->GetLayerByName("roads");
    for (int64_t fid : {int64_t{6000000000LL}, assigned}) {
        OGRFeatureUniquePtr f(layer->GetFeature(fid));
        ASSERT_TRUE(f) << fid;
        EXPECT_TRUE(f->IsFieldNull(f->GetFieldIndex("name")));
        EXPECT_TRUE(f->IsFieldNull(f->GetFieldIndex("width")));
        EXPECT_EQ(f->GetFieldAsInteger64("big"), -9007199254740993LL);
        int y, mo, d, h, mi, s, tz;
        f->GetFieldAsDateTime(f->GetFieldIndex("opened"), &y, &mo, &d, &h, &mi, &s, &tz);
        EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({2022, 7, 8, 9, 10, 11}));
        // The geometry went from WKB to VGF, into the file and back to WKB, and has to come out
        // byte for byte the same.
        EXPECT_EQ(WkbOf(*f->GetGeometryRef()), wkb);
    }
}

TEST_F(OgrTest, Int64FieldsAreWrittenToShapefilesExactly)
{
    auto shp = Open("parcels.shp");
    Table& t = shp->operator[](0);
    Row row(&t.Def());
    // Fifteen digits and a sign fit the field's width of 18.
    row[L"big"].Reset(int64_t{-999999999999999LL});
    row[L"count"].Reset(int64_t{7});
    row[L"name"].Reset(L"Gamma", true);
    int64_t id = -1;
    ASSERT_TRUE(t.Insert(row, &id, true));
    // The file already holds the ids 0 to 2, so the new record gets 3.
    EXPECT_EQ(id, 3);
    shp.reset();
    ogrtest::DatasetPtr ds = ogrtest::OpenRead(dir.File("parcels.shp"));
    OGRFeatureUniquePtr f(ds->GetLayer(0)->GetFeature(3));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetFieldAsInteger64("big"), -999999999999999LL);
    EXPECT_EQ(f->GetFieldAsInteger("count"), 7);
    EXPECT_STREQ(f->GetFieldAsString("name"), "Gamma");
}

TEST_F(OgrTest, UpdateByFilterWritesExactlyTheSelectedRowsAndCountsThem)
{
    auto gpkg = Open("city.gpkg");
    Table& t = *(*gpkg)[L"roads"];
    Row change(&t.Def());
    change[L"lanes"].Reset(int64_t{9});
    change[L"name"].Reset(); // null; the other columns stay undefined: unchanged

    auto wide = exprtest::Filter(L"lanes >= 2");
    // Selects Main with 2 lanes and Ring with 4. The result is the number of rows written.
    EXPECT_EQ(t.Update(change, wide.get()), 2);
    auto refused = exprtest::Filter(L"upper(name) = 'SIDE'");
    // A refused filter gives -1 and must not change any row. The loop below confirms that Side,
    // which it names, is untouched.
    EXPECT_EQ(t.Update(change, refused.get()), -1);
    auto none = exprtest::Filter(L"lanes = 100");
    EXPECT_EQ(t.Update(change, none.get()), 0);

    // Copies of the rows are kept, since a row from Next is good only until the next read.
    std::map<int64_t, Row> rows;
    t.Query();
    while (Row const* r = t.Next())
        rows.emplace(r->ID(), Row(*r));
    ASSERT_EQ(rows.size(), 3u);
    for (ogrtest::Road const& r : ogrtest::Roads()) {
        Row const& got = rows.at(r.fid);
        // Taken from the original lanes, since the stored ones are already 9 in the selected rows.
        bool selected = r.lanes >= 2;
        EXPECT_EQ(got[L"lanes"].AsInt(), selected ? 9 : r.lanes) << r.fid;
        EXPECT_EQ(got[L"name"].IsNull(), selected) << r.fid;
        EXPECT_EQ(got[L"big"].AsInt(), r.big) << r.fid;
        EXPECT_EQ(RowWkb(got), WkbOf(*ogrtest::Geometry(r.wkt))) << r.fid;
    }

    change[L"lanes"].Reset(int64_t{5});
    EXPECT_TRUE(t.Update(change, int64_t{5000000002LL}));
    EXPECT_FALSE(t.Update(change, int64_t{42}));
    EXPECT_EQ(t.Query(int64_t{5000000002LL})->operator[](L"lanes").AsInt(), 5);
    // No filter means the whole table, so all three rows are written.
    EXPECT_EQ(t.Update(change, nullptr), 3);
}

TEST_F(OgrTest, DeleteByFilterAndById)
{
    auto gpkg = Open("city.gpkg");
    Table& t = *(*gpkg)[L"roads"];
    auto f = exprtest::Filter(L"lanes < 2");
    // Only Side has fewer than 2 lanes.
    EXPECT_EQ(t.Delete(f.get()), 1);
    EXPECT_TRUE(t.Delete(int64_t{7}));
    // The second attempt finds nothing to delete and reports false.
    EXPECT_FALSE(t.Delete(int64_t{7}));
    t.Query();
    EXPECT_EQ(Ids(t), (std::vector<int64_t>{5000000001LL}));
}

TEST_F(OgrTest, RowOfAnotherSchemaIsNotWritten)
{
    auto gpkg = Open("city.gpkg");
    Row notes(&(*gpkg)[L"notes"]->Def());
    notes[1].Reset(L"x", true);
    // Starts at 1 to show that a refused insert sets the id to 0 and does not leave it alone.
    int64_t id = 1;
    EXPECT_FALSE((*gpkg)[L"roads"]->Insert(notes, &id, true));
    EXPECT_EQ(id, 0);
    EXPECT_EQ((*gpkg)[L"roads"]->GetRowCount(nullptr, true), 3);
}

TEST_F(OgrTest, UnsupportedOperationsAndBadSources)
{
    auto gpkg = Open("city.gpkg");
    // This backend offers neither operation and says so through its result: false here, null for
    // the copy of a table.
    EXPECT_FALSE(gpkg->SetSchema(gpkg->Def()));
    EXPECT_EQ(gpkg->DuplicateTable((*gpkg)[L"roads"]), nullptr);

    DatabaseOgr db;
    EXPECT_FALSE(db.Connect(dir.WFile("missing.gpkg").c_str(), L"", L"", true, true));
    // After a failed connect the object can still be asked: it has no tables, and a lookup by name
    // gives null.
    EXPECT_EQ(db.Count(), 0);
    EXPECT_EQ(db[L"roads"], nullptr);

    // Read-only data sources refuse writes.
    auto ro = Open("city.gpkg", true);
    Row row(&(*ro)[L"notes"]->Def());
    row[1].Reset(L"x", true);
    EXPECT_FALSE((*ro)[L"notes"]->Insert(row, nullptr, true));
}

} // namespace
