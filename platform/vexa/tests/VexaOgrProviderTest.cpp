// The providers served over GDAL/OGR: shape files and GeoPackages made here
// with GDAL are read through "Tesmo.SHP" and "Tesmo.OGR"; server providers
// build their GDAL connection without leaking passwords.

#include "ProviderTestUtil.h"

#include "VexaClassCollection.h"
#include "VexaClassDefinition.h"
#include "VexaComputedIdentifier.h"
#include "VexaCreateCommand.h"
#include "VexaDataPropertyDefinition.h"
#include "VexaDataPropertyDefinitionCollection.h"
#include "VexaExpression.h"
#include "VexaFeatureClass.h"
#include "VexaFeatureSchema.h"
#include "VexaFeatureSchemaCollection.h"
#include "VexaGdal.h"
#include "VexaGeometricPropertyDefinition.h"
#include "VexaICommandCapabilities.h"
#include "VexaIDescribeSchema.h"
#include "VexaIFeatureReader.h"
#include "VexaIGetSpatialContexts.h"
#include "VexaISelect.h"
#include "VexaISelectAggregates.h"
#include "VexaISpatialContextReader.h"
#include "VexaIdentifierCollection.h"
#include "VexaPropertyDefinitionCollection.h"
#include "VexaSpatialUtility.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

using namespace vexatest;

namespace {

// A layer "parcels" (name, area, built, polygon in EPSG:4326) written by GDAL.
void WriteParcels(std::string const& path, char const* driverName)
{
    // GDALGetDriverByName finds only registered drivers, so registration has to come before the
    // lookup.
    vexa::RegisterGdalDrivers();
    GDALDriverH driver = GDALGetDriverByName(driverName);
    // A fatal assertion returns from this function alone. The caller goes on, and its own checks
    // then fail on the file that was not written.
    ASSERT_TRUE(driver);
    // A vector dataset has no raster, hence zero width, height and bands and no pixel type.
    GDALDatasetH ds = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    ASSERT_TRUE(ds);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 4326);
    // EPSG:4326 itself puts latitude first. The traditional order makes the first WKT number the
    // longitude, so "20 0" means x = 20 and y = 0, as the filters in ReadParcels assume.
    OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayerH layer = GDALDatasetCreateLayer(ds, "parcels", srs, wkbPolygon, nullptr);
    // The layer does not depend on this handle any more. Releasing it ahead of the assertion frees
    // it even when no layer was created.
    OSRDestroySpatialReference(srs);
    ASSERT_TRUE(layer);
    OGRFieldDefnH name = OGR_Fld_Create("name", OFTString);
    // TRUE lets the driver adjust the field to what its format can hold instead of refusing it.
    // The layer copies the definition, so it is destroyed right after.
    OGR_L_CreateField(layer, name, TRUE);
    OGR_Fld_Destroy(name);
    OGRFieldDefnH area = OGR_Fld_Create("area", OFTReal);
    OGR_L_CreateField(layer, area, TRUE);
    OGR_Fld_Destroy(area);
    OGRFieldDefnH built = OGR_Fld_Create("built", OFTDate);
    OGR_L_CreateField(layer, built, TRUE);
    OGR_Fld_Destroy(built);
    struct P {
        char const* name;
        double area;
        char const* wkt;
    };
    // ReadParcels relies on these values and on their order. The areas match the squares: 2 x 2 =
    // 4, 1 x 1 = 1 and 3 x 3 = 9.
    for (P const& p :
         {P{"north", 4.0, "POLYGON ((0 10,2 10,2 12,0 12,0 10))"}, P{"south", 1.0, "POLYGON ((0 0,1 0,1 1,0 1,0 0))"},
          P{"east", 9.0, "POLYGON ((20 0,23 0,23 3,20 3,20 0))"}}) {
        OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        // The field numbers 0, 1 and 2 follow the order of the OGR_L_CreateField calls above, so
        // moving one of those calls means renumbering here.
        OGR_F_SetFieldString(f, 0, p.name);
        OGR_F_SetFieldDouble(f, 1, p.area);
        OGR_F_SetFieldDateTime(f, 2, 2011, 5, 4, 0, 0, 0, 0);
        OGRGeometryH g = nullptr;
        // OGR_G_CreateFromWkt moves the pointer it is given past the text it has read. It
        // therefore gets a local pointer, and the one in the table stays as it is.
        char* text = const_cast<char*>(p.wkt);
        OGR_G_CreateFromWkt(&text, nullptr, &g);
        // The feature takes ownership of the geometry, so OGR_F_Destroy frees both and g must not
        // be destroyed separately.
        OGR_F_SetGeometryDirectly(f, g);
        EXPECT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
        OGR_F_Destroy(f);
    }
    // Closing flushes the layer to disk. The provider opens the file by its path afterwards and
    // would otherwise find it incomplete.
    GDALClose(ds);
}

// Collects the "name" value of each feature the filter lets through, in the order the reader
// delivers them, so comparing the result with a vector also checks the order. A null filter
// selects all features. Exceptions pass through to the caller, which ReadParcels uses to test an
// unknown class.
std::vector<std::wstring> Names(VexaIConnection* c, wchar_t const* cls, wchar_t const* filter)
{
    VexaPtr<VexaISelect> select = VexaCreateCommand<VexaCommandType_Select>(c);
    select->SetFeatureClassName(cls);
    select->SetFilter(filter);
    VexaPtr<VexaIFeatureReader> r(select->Execute());
    std::vector<std::wstring> out;
    while (r->ReadNext())
        out.push_back(r->GetString(L"name"));
    return out;
}

// A shape file "shapes" of named polygons (no coordinate system).
void WriteShapes(std::string const& path, std::vector<std::pair<char const*, char const*>> const& shapes)
{
    vexa::RegisterGdalDrivers();
    GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
    ASSERT_TRUE(driver);
    GDALDatasetH ds = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    ASSERT_TRUE(ds);
    OGRLayerH layer = GDALDatasetCreateLayer(ds, "shapes", nullptr, wkbPolygon, nullptr);
    ASSERT_TRUE(layer);
    OGRFieldDefnH name = OGR_Fld_Create("name", OFTString);
    OGR_L_CreateField(layer, name, TRUE);
    OGR_Fld_Destroy(name);
    for (auto const& [label, wkt] : shapes) {
        OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        // Field 0 is "name", the sole field of this layer and the one that Names reads back.
        OGR_F_SetFieldString(f, 0, label);
        OGRGeometryH g = nullptr;
        char* text = const_cast<char*>(wkt);
        OGR_G_CreateFromWkt(&text, nullptr, &g);
        OGR_F_SetGeometryDirectly(f, g);
        EXPECT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
        OGR_F_Destroy(f);
    }
    GDALClose(ds);
}

// The parameter is a GDAL driver name. It decides which format is written and, in ReadParcels,
// which provider reads it.
class OgrFiles : public ::testing::TestWithParam<char const*> {};

// Declared ahead of the test because the body follows in a second unnamed namespace block, which
// is the same namespace within one source file.
void ReadParcels(char const* driverName);

} // namespace

TEST_P(OgrFiles, FilesMadeByGdalAreReadThroughTheProvider)
{
    // An exception becomes text here, so a failing run prints the provider's own message. Fatal
    // assertions inside ReadParcels do not throw: they end that function and are reported by
    // themselves.
    std::wstring const failure = ThrownMessage([&] { ReadParcels(GetParam()); });
    EXPECT_TRUE(failure.empty()) << Narrow(failure);
}

namespace {
void ReadParcels(char const* driverName)
{
    // Declared before the connection, commands and readers, so it is destroyed after them and the
    // directory outlives whatever may still hold the file open.
    TempDir dir;
    // Any name other than this one takes the GeoPackage path and the general provider.
    bool const shp = std::string(driverName) == "ESRI Shapefile";
    std::wstring const file = dir.File(shp ? "parcels.shp" : "parcels.gpkg");
    WriteParcels(Narrow(file), driverName);
    VexaPtr<VexaIConnection> c = shp ? NewConnection(L"Tesmo.SHP", L"DefaultFileLocation=\"" + file + L"\";")
                                     : NewConnection(L"Tesmo.OGR", L"DataSource=\"" + file + L"\"");
    ASSERT_EQ(c->Open(), VexaConnectionState_Open);

    VexaPtr<VexaIDescribeSchema> describe(
        dynamic_cast<VexaIDescribeSchema*>(c->CreateCommand(VexaCommandType_DescribeSchema)));
    VexaPtr<VexaFeatureSchemaCollection> schemas(describe->Execute());
    VexaPtr<VexaFeatureSchema> schema(schemas->GetItem(0));
    VexaPtr<VexaClassCollection> classes(schema->GetClasses());
    ASSERT_EQ(classes->GetCount(), 1);
    VexaPtr<VexaClassDefinition> cls(classes->GetItem(0));
    EXPECT_STREQ(cls->GetName(), L"parcels");
    ASSERT_EQ(cls->GetClassType(), VexaClassType_FeatureClass);
    // The static cast is valid only because the class type was asserted just above.
    VexaPtr<VexaGeometricPropertyDefinition> g(static_cast<VexaFeatureClass*>(cls.get())->GetGeometryProperty());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetGeometryTypes(), VexaGeometricType_Surface);
    VexaPtr<VexaDataPropertyDefinitionCollection> ids(cls->GetIdentityProperties());
    // WriteParcels declares no key field, yet the class must still come with exactly one identity
    // property.
    ASSERT_EQ(ids->GetCount(), 1);
    VexaPtr<VexaPropertyDefinitionCollection> props(cls->GetProperties());
    VexaPtr<VexaPropertyDefinition> area(props->FindItem(L"area"));
    ASSERT_TRUE(area);
    EXPECT_EQ(static_cast<VexaDataPropertyDefinition*>(area.get())->GetDataType(), VexaDataType_Double);

    EXPECT_EQ(Names(c.get(), L"parcels", nullptr), (std::vector<std::wstring>{L"north", L"south", L"east"}));
    // The class name may carry its schema as a prefix. "area > 2" keeps north (4) and east (9),
    // the pattern keeps north and south, so both together leave north.
    EXPECT_EQ(Names(c.get(), L"Default:parcels", L"area > 2 AND name LIKE '%th'"), std::vector<std::wstring>{L"north"});
    // The name comes from the described schema, so the filters below work for either format
    // without assuming what the geometry column is called.
    std::wstring const geometry = g->GetName();
    std::wstring const box =
        geometry + L" ENVELOPEINTERSECTS GeomFromText('POLYGON ((-1 -1, 5 -1, 5 11, -1 11, -1 -1))')";
    // The box spans x -1 to 5 and y -1 to 11. North (y 10 to 12) only overlaps it, which is enough
    // here; south lies inside; east starts at x = 20.
    EXPECT_EQ(Names(c.get(), L"parcels", box.c_str()), (std::vector<std::wstring>{L"north", L"south"}));
    // This box ends at y = 5, so north falls outside, while south (0 to 1 both ways) is wholly
    // contained.
    std::wstring const within = geometry + L" WITHIN GeomFromText('POLYGON ((-1 -1, 5 -1, 5 5, -1 5, -1 -1))')";
    EXPECT_EQ(Names(c.get(), L"parcels", within.c_str()), std::vector<std::wstring>{L"south"});

    VexaPtr<VexaISelect> select = VexaCreateCommand<VexaCommandType_Select>(c.get());
    select->SetFeatureClassName(L"parcels");
    select->SetFilter(L"name = 'east'");
    VexaPtr<VexaIFeatureReader> r(select->Execute());
    ASSERT_TRUE(r->ReadNext());
    int n = 0;
    // The reader must stand on a row before values are fetched. The bytes are used while it stays
    // there, and n receives their length.
    uint8_t const* vgf = r->GetGeometry(geometry.c_str(), &n);
    {
        // Shape files store outer rings clockwise: compare topologically.
        VexaPtr<VexaVgfGeometryFactory> f(VexaVgfGeometryFactory::GetInstance());
        VexaPtr<VexaIGeometry> got(f->CreateGeometryFromVgf(vgf, n));
        VexaPtr<VexaIGeometry> want(f->CreateGeometry(L"POLYGON ((20 0, 23 0, 23 3, 20 3, 20 0))"));
        EXPECT_TRUE(VexaSpatialUtility::Evaluate(got.get(), VexaSpatialOperations_Equals, want.get()))
            << Narrow(got->GetText());
    }
    EXPECT_EQ(r->GetDateTime(L"built").year, 2011);
    EXPECT_EQ(r->GetDateTime(L"built").day, 4);

    VexaPtr<VexaISelectAggregates> agg(
        dynamic_cast<VexaISelectAggregates*>(c->CreateCommand(VexaCommandType_SelectAggregates)));
    agg->SetFeatureClassName(L"parcels");
    // Keeps north (4) and south (1) and drops east (9), hence the count of 2 below.
    agg->SetFilter(L"area < 5");
    // This is the command's own list: the computed columns added to it are what Execute evaluates,
    // and their names are the keys for reading the result.
    VexaPtr<VexaIdentifierCollection> list(agg->GetPropertyNames());
    for (auto [name, text] :
         {std::pair<wchar_t const*, std::wstring>{L"TheCount", L"Count()"},
          std::pair<wchar_t const*, std::wstring>{L"Extents", L"SpatialExtents(" + geometry + L")"}}) {
        VexaPtr<VexaExpression> e(VexaExpression::Parse(text.c_str()));
        VexaPtr<VexaComputedIdentifier> ci(VexaComputedIdentifier::Create(name, e.get()));
        list->Add(ci.get());
    }
    VexaPtr<VexaIDataReader> a(agg->Execute());
    ASSERT_TRUE(a->ReadNext());
    EXPECT_EQ(a->GetInt64(L"TheCount"), 2);
    uint8_t const* ext = a->GetGeometry(L"Extents", &n);
    // The length is asserted first because the reads below use fixed offsets. North covers x 0 to
    // 2 and y 10 to 12, south 0 to 1 both ways, so the joint extent runs from (0, 0), read at 16
    // and 24, to (2, 12), read at 48 and 56.
    ASSERT_EQ(n, 96);
    EXPECT_EQ(DoubleAt(ext, 16), 0.0);
    EXPECT_EQ(DoubleAt(ext, 24), 0.0);
    EXPECT_EQ(DoubleAt(ext, 48), 2.0);
    EXPECT_EQ(DoubleAt(ext, 56), 12.0);

    // Without a filter the driver counts (no feature is read): the same
    // number as reading them, for each of several Count() columns.
    VexaPtr<VexaISelectAggregates> all(
        dynamic_cast<VexaISelectAggregates*>(c->CreateCommand(VexaCommandType_SelectAggregates)));
    all->SetFeatureClassName(L"parcels");
    VexaPtr<VexaIdentifierCollection> counts(all->GetPropertyNames());
    for (wchar_t const* name : {L"First", L"Second"}) {
        VexaPtr<VexaExpression> e(VexaExpression::Parse(L"Count()"));
        VexaPtr<VexaComputedIdentifier> ci(VexaComputedIdentifier::Create(name, e.get()));
        counts->Add(ci.get());
    }
    VexaPtr<VexaIDataReader> counted(all->Execute());
    ASSERT_TRUE(counted->ReadNext());
    EXPECT_EQ(counted->GetInt64(L"First"), 3);
    EXPECT_EQ(counted->GetInt64(L"Second"), 3);
    // An aggregate without grouping gives a single row, however many features were counted.
    EXPECT_FALSE(counted->ReadNext());
    // The same command is pointed at a class that does not exist. Even without a filter the name
    // must be looked up, and the error has to mention it.
    EXPECT_NE(ThrownMessage([&] {
                  all->SetFeatureClassName(L"nothere");
                  VexaPtr<VexaIDataReader>(all->Execute());
              }).find(L"nothere"),
              std::wstring::npos);

    VexaPtr<VexaIGetSpatialContexts> sc(
        dynamic_cast<VexaIGetSpatialContexts*>(c->CreateCommand(VexaCommandType_GetSpatialContexts)));
    VexaPtr<VexaISpatialContextReader> scr(sc->Execute());
    ASSERT_TRUE(scr->ReadNext());
    EXPECT_STREQ(scr->GetCoordinateSystem(), L"EPSG:4326");
    // Only the name is searched for, as the full WKT text may differ between the two formats.
    EXPECT_NE(std::wstring(scr->GetCoordinateSystemWkt()).find(L"WGS 84"), std::wstring::npos);

    // Reading only: no write commands, no transactions.
    VexaPtr<VexaICommandCapabilities> caps(c->GetCommandCapabilities());
    EXPECT_FALSE(caps->SupportsCommand(1));
    // The refusal is expected from CreateCommand itself, before anything is executed. The
    // temporary pointer would release the command if one came back.
    EXPECT_FALSE(ThrownMessage([&] { VexaPtr<VexaICommand>(c->CreateCommand(VexaCommandType_Insert)); }).empty());
    EXPECT_NE(ThrownMessage([&] { Names(c.get(), L"nothere", nullptr); }).find(L"nothere"), std::wstring::npos);
}
} // namespace

// These strings go unchanged to GDALGetDriverByName, so they must be GDAL's exact short names.
INSTANTIATE_TEST_SUITE_P(Drivers, OgrFiles, ::testing::Values("ESRI Shapefile", "GPKG"));

TEST(OgrProviders, AShapeProviderDoesNotOpenOtherFormats)
{
    TempDir dir;
    std::wstring const file = dir.File("parcels.gpkg");
    WriteParcels(Narrow(file), "GPKG");
    // The file is a valid GeoPackage that GDAL can read, so the refusal has to come from the
    // provider's limit to its own format. Creating the connection succeeds; the error belongs to
    // Open.
    VexaPtr<VexaIConnection> c = NewConnection(L"Tesmo.SHP", L"DefaultFileLocation=\"" + file + L"\"");
    EXPECT_NE(ThrownMessage([&] { c->Open(); }).find(L"Cannot open"), std::wstring::npos);
}

TEST(OgrProviders, AFailedServerLoginNeverShowsThePassword)
{
    // Nothing is expected to listen on port 1, so the login fails without a real server. The
    // password holds a semicolon and an apostrophe to strain the parsing. The check below looks
    // for "s3cr", the part before the semicolon, so a password cut off there would be noticed too.
    VexaPtr<VexaIConnection> c = NewConnection(
        L"Tesmo.PostGIS", L"Service=\"127.0.0.1:1\";DataStore=\"city\";Username=\"me\";Password=\"s3cr;et'pw\"");
    std::wstring const msg = ThrownMessage([&] { c->Open(); });
    EXPECT_FALSE(msg.empty());
    EXPECT_EQ(msg.find(L"s3cr"), std::wstring::npos) << Narrow(msg);
    // Absence alone could mean that the connection text was left out altogether. The mask shows
    // that it is reported with the password replaced.
    EXPECT_NE(msg.find(L"*****"), std::wstring::npos) << Narrow(msg);
    EXPECT_EQ(std::wstring(c->GetProviderName()), L"Tesmo.PostGIS");

    // A host cannot hold GDAL's separators; a password, a user and a
    // database name can: they go between quotes.
    VexaPtr<VexaIConnection> mysql =
        NewConnection(L"Tesmo.MySQL", L"Service=\"local,host\";DataStore=\"a\";Username=\"me\";Password=\"x\"");
    EXPECT_NE(ThrownMessage([&] { mysql->Open(); }).find(L"cannot pass on"), std::wstring::npos);
    // The database name holds a comma, the user an equals sign, and the password a comma, a
    // doubled quote and blanks at both ends.
    VexaPtr<VexaIConnection> quoted = NewConnection(
        L"Tesmo.MySQL", L"Service=\"127.0.0.1:1\";DataStore=\"a,b\";Username=\"m=e\";Password=\" s3cr,et\"\"x \"");
    const std::wstring refused = ThrownMessage([&] { quoted->Open(); });
    // Refused by the server (no server listens there), not by the text.
    EXPECT_NE(refused.find(L"Cannot open the data source of Tesmo.MySQL"), std::wstring::npos) << Narrow(refused);
    EXPECT_EQ(refused.find(L"cannot pass on"), std::wstring::npos) << Narrow(refused);
    EXPECT_EQ(refused.find(L"s3cr"), std::wstring::npos) << Narrow(refused);
}

// Envelope intersection selects a feature whose envelope alone meets the
// box; intersection does not. The triangle's envelope covers the box's
// corner, the triangle itself stays below the diagonal.
TEST(OgrShapeFilters, EnvelopeIntersectsMeansTheEnvelope)
{
    TempDir dir;
    std::wstring const file = dir.File("shapes.shp");
    WriteShapes(Narrow(file), {{"triangle", "POLYGON ((0 0,10 0,0 10,0 0))"},
                               {"inside", "POLYGON ((9 9,11 9,11 11,9 11,9 9))"},
                               {"far", "POLYGON ((50 50,51 50,51 51,50 51,50 50))"}});
    VexaPtr<VexaIConnection> c = NewConnection(L"Tesmo.SHP", L"DefaultFileLocation=\"" + file + L"\";");
    ASSERT_EQ(c->Open(), VexaConnectionState_Open);
    // The triangle is bounded by x + y = 10, and the nearest corner of this box, (8, 8), already
    // adds up to 16. The triangle's envelope reaches (10, 10) and so overlaps the box. "inside" (9
    // to 11) meets it either way, "far" in neither case.
    std::wstring const polygon = L"GeomFromText('POLYGON ((8 8, 12 8, 12 12, 8 12, 8 8))')";
    struct Case {
        wchar_t const* operation;
        std::vector<std::wstring> names;
    };
    for (Case const& test :
         {Case{L" ENVELOPEINTERSECTS ", {L"triangle", L"inside"}}, Case{L" INTERSECTS ", {L"inside"}}}) {
        // The blanks around the operator are part of the table entries. Without them the three
        // pieces would run together into one word.
        std::wstring const filter = L"Geometry" + std::wstring(test.operation) + polygon;
        EXPECT_EQ(Names(c.get(), L"shapes", filter.c_str()), test.names) << Narrow(filter);
    }
}
