/*
 * These tests write small exchange files, import them into a new city model, and check the surface
 * files, material databases and features that come out. A test fills the table members of the
 * fixture, calls write to store them as a file, asks config for the import configuration of one
 * table, and runs import on it. That order matters, because write stores the tables as they are at
 * that moment and config opens the path that write left in m_path. Helpers above the fixture
 * encode geometries to the bytes that go into the cells. The last test also swaps in its own
 * property mapping to cancel an import halfway.
 */
#include "CoreApiFixture.h"

#include "NativePropertyMapping.h"
#include "PropertyMappingRegistry.h"
#include "ZylicDataImportConfig.h"
#include "ZylicDataImporter.h"
#include "ZylicDataProvider.h"

#include "CityDatabase.h"
#include "CityFeature.h"
#include "GeometryBuffer.h"
#include "ITinSurface.h"
#include "Progress.h"
#include "RS_BufferOutputStream.h"
#include "SRSCoordSys.h"
#include "SurfaceMatDb.h"
#include "TerrainSurface.h"

#include "ColumnDef.h"
#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DatabaseVexa.h"
#include "DbPool.h"
#include "MakeConnectionString.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using coreapitest::CoreFixture;
using coreapitest::N;
using coreapitest::W;
using zyl::api::DataImportConfig;
using zyl::api::ZylicDataImportConfig;
using Vec3 = zyl::Vec<3, double>;

namespace {

// One cell of a row written to an exchange file.
struct Cell {
    // The kind chooses which of the three value members counts; write switches on it. A default
    // cell is Null.
    enum Kind { Null, Int, Text, Bytes } kind = Null;
    int64_t i = 0;
    std::wstring s;
    std::vector<unsigned char> b;
    Cell() = default;
    Cell(int64_t v) : kind(Int), i(v) {}
    // Without this overload a literal 0 in a row would be ambiguous, since it converts equally
    // well to int64_t and to a null pointer.
    Cell(int v) : kind(Int), i(v) {}
    Cell(const wchar_t* v) : kind(Text), s(v) {}
    Cell(std::vector<unsigned char> v) : kind(Bytes), b(std::move(v)) {}
};

// Not to be confused with vexa::Table, which write uses for the table in the open store; this one
// is only the description in memory.
struct Table {
    std::wstring name;
    // Column 0 is the identity "FeatId"; a column named "Geometry" is the
    // geometry column.
    std::vector<std::pair<const wchar_t*, vexa::ColumnDef::DataType>> columns;
    // Cells follow the order of columns. A row may be shorter: write stores nulls for the cells
    // missing at its end.
    std::vector<std::vector<Cell>> rows; // the identity first
};

std::vector<unsigned char> Vgf(const zyl::GeometryBuffer& g)
{
    tezora::RS_BufferOutputStream out(128);
    g.ToVgf(&out);
    // The bytes are copied out because the stream, a local, is gone after the return.
    return std::vector<unsigned char>(out.data(), out.data() + out.length());
}

// A triangle as the exchange format stores it: a closed 3D line of four
// points (108 bytes); as a polygon it is 112 bytes.
std::vector<unsigned char> Triangle(const Vec3& a, const Vec3& b, const Vec3& c, bool asPolygon = false)
{
    zyl::GeometryBuffer g;
    g.MoveTo(a);
    g.LineTo(b);
    g.LineTo(c);
    // Going back to the first corner closes the ring, so three corners make four points.
    g.LineTo(a);
    g.SetGeometryType(asPolygon ? tezora::GeometryType_Polygon : tezora::GeometryType_LineString);
    return Vgf(g);
}

// The lower left corner is (x, y) and the ring runs counterclockwise back to it: Square(10, 0, 10,
// 1) covers x 10 to 20 and y 0 to 10 at z 1.
std::vector<unsigned char> Square(double x, double y, double size, double z)
{
    zyl::GeometryBuffer g;
    g.MoveTo(Vec3(x, y, z));
    g.LineTo(Vec3(x + size, y, z));
    g.LineTo(Vec3(x + size, y + size, z));
    g.LineTo(Vec3(x, y + size, z));
    g.LineTo(Vec3(x, y, z));
    g.SetGeometryType(tezora::GeometryType_Polygon);
    return Vgf(g);
}

// Two triangles filling the square [x, x + size] x [y, y + size] at height z.
void SquareTriangles(Table& triangles, int64_t& id, int64_t region, double x, double y, double size, double z)
{
    // The cut runs from (x + size, y) to (x, y + size). The id is raised before use and kept by
    // the caller, so that further calls go on with fresh identities: starting at 0, the first call
    // makes 1 and 2, the next 3 and 4.
    triangles.rows.push_back({++id, region, Triangle(Vec3(x, y, z), Vec3(x + size, y, z), Vec3(x, y + size, z))});
    triangles.rows.push_back(
        {++id, region, Triangle(Vec3(x + size, y, z), Vec3(x + size, y + size, z), Vec3(x, y + size, z))});
}

// Goes into the DATA cell of a material; the first test compares the texture it reads back with
// these bytes.
const std::vector<unsigned char> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 'J', 'F', 'I', 'F', 0x00, 0xFF, 0xD9};

// Holds a new model and five empty tables for each test. A test adds rows, then calls write,
// config and import in this order.
class ZylicImportTest : public CoreFixture {
protected:
    void SetUp() override
    {
        // Comes first because the lines below use m_app and modelPath from the base fixture.
        CoreFixture::SetUp();
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Roadtown";
        config.m_coordSys = L"EPSG:25832";
        m_model = m_app->newCityModel(config, modelPath("city.sqlite").c_str(), L"");
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // m_model without a check.
        ASSERT_TRUE(m_model);
        // The same code as the model's, so write gives the geometry columns the coordinate system
        // of the model.
        m_wkt = zyl::SRSCoordSys::Create(L"EPSG:25832")->GetWkt();
        // Corridors and surfaces share one layout, so their rows read: identity, geometry, name,
        // external id.
        const auto feature = [](const wchar_t* name) {
            return Table{name,
                         {{L"FeatId", vexa::ColumnDef::Int64},
                          {L"Geometry", vexa::ColumnDef::Geometry},
                          {L"NAME", vexa::ColumnDef::String},
                          {L"EXTERNAL_ID", vexa::ColumnDef::String}},
                         {}};
        };
        m_corridors = feature(L"CORRIDORS");
        m_surfaces = feature(L"SURFACES");
        // REFERENCE_ID holds the FeatId of the owner. In the rows below REFERENCE_TYPE is 0 where
        // the owner is a corridor and 1 where it is a surface.
        m_regions = {L"RENDER_REGIONS",
                     {{L"FeatId", vexa::ColumnDef::Int64},
                      {L"Geometry", vexa::ColumnDef::Geometry},
                      {L"MATERIAL_ID", vexa::ColumnDef::Int64},
                      {L"REFERENCE_ID", vexa::ColumnDef::Int64},
                      {L"REFERENCE_TYPE", vexa::ColumnDef::Int64}},
                     {}};
        // Here the geometry is the third column, not the second as in the tables above; the size
        // checks in the first test rely on it with index 2.
        m_triangles = {L"TRIANGLES",
                       {{L"FeatId", vexa::ColumnDef::Int64},
                        {L"RENDER_REGION_ID", vexa::ColumnDef::Int64},
                        {L"Geometry", vexa::ColumnDef::Geometry}},
                       {}};
        // The colours are whole numbers with alpha in the top byte, then red, green and blue; the
        // first test shows the split.
        m_materials = {L"MATERIALS",
                       {{L"FeatId", vexa::ColumnDef::Int64},
                        {L"EXT", vexa::ColumnDef::String},
                        {L"DATA", vexa::ColumnDef::BLOB},
                        {L"AMBIENT", vexa::ColumnDef::Int64},
                        {L"DIFFUSE", vexa::ColumnDef::Int64}},
                       {}};
    }
    void TearDown() override
    {
        // The model goes before the base fixture takes down what the model was made from.
        m_model.reset();
        CoreFixture::TearDown();
    }
    const std::shared_ptr<zyl::Database>& db() const { return m_model->Db(); }

    // Writes the exchange file through the data access layer's own writer.
    void write(const std::string& name)
    {
        m_path = W(m_folder.file(name));
        // The ASSERT macros need a function that returns void. They leave only this function on
        // failure, not the test that called it.
        ASSERT_TRUE(vexa::DatabaseVexa::Create(m_path.c_str(), L"Tesmo.SQLite"));
        // The tables are copied here, so rows added to the members after this call do not reach
        // the file.
        std::vector<Table> tables = {Table{L"PVX_VERSION",
                                           {{L"FeatId", vexa::ColumnDef::Int64}, {L"VERSION", vexa::ColumnDef::String}},
                                           {{1, L"1.1"}}},
                                     m_corridors,
                                     m_surfaces,
                                     m_regions,
                                     m_triangles,
                                     m_materials};
        const vexa::CoordSys cs(L"cs", L"cs", m_wkt.c_str());
        vexa::TableDef* defs = new vexa::TableDef[tables.size()];
        for (size_t t = 0; t < tables.size(); ++t) {
            std::vector<vexa::ColumnDef> columns;
            // Stays -1 for a table without geometry, such as MATERIALS. Otherwise it is the
            // column's index, taken before the push below: 1 for CORRIDORS, 2 for TRIANGLES.
            int geometry = -1;
            for (const auto& [column, type] : tables[t].columns) {
                vexa::ColumnDef c;
                const bool isGeometry = type == vexa::ColumnDef::Geometry;
                if (isGeometry)
                    geometry = static_cast<int>(columns.size());
                // Only the geometry column gets the geometry flags and the coordinate system; the
                // others pass 0 and null.
                c.Initialize(column, type, isGeometry ? vexa::ColumnDef::GeomAll : 0, vexa::Value(),
                             isGeometry ? &cs : nullptr);
                columns.push_back(c);
            }
            defs[t].Initialize(L"Default", tables[t].name.c_str(), columns.data(), static_cast<int>(columns.size()), 0,
                               geometry, 0);
        }
        vexa::DatabaseDef def;
        def.Initialize(L"Default", defs, static_cast<int>(tables.size()));
        const std::wstring connection = vexa::MakeConnectionString(L"Tesmo.SQLite", m_path.c_str());
        vexa::Database* store = vexa::DbPool::CreateConnection(connection.c_str(), L"Tesmo.SQLite", nullptr, true);
        ASSERT_NE(nullptr, store);
        // The schema has to be set before the loop below can find the tables by name.
        ASSERT_TRUE(store->SetSchema(def));
        for (const Table& t : tables) {
            vexa::Table* table = (*store)[t.name.c_str()];
            ASSERT_NE(nullptr, table);
            for (const std::vector<Cell>& cells : t.rows) {
                vexa::Row row(&table->Def());
                row.Invalidate();
                for (size_t c = 0; c < t.columns.size(); ++c) {
                    // Pads a short row with Null cells, so each column of the row is set
                    // explicitly.
                    const Cell cell = c < cells.size() ? cells[c] : Cell();
                    switch (cell.kind) {
                    case Cell::Null: row[static_cast<int>(c)].Reset(); break;
                    case Cell::Int: row[static_cast<int>(c)].Reset(cell.i); break;
                    case Cell::Text: row[static_cast<int>(c)].Reset(cell.s.c_str(), true); break;
                    case Cell::Bytes:
                        row[static_cast<int>(c)].Reset(cell.b.data(), static_cast<int>(cell.b.size()), true);
                        break;
                    }
                }
                ASSERT_TRUE(table->Insert(row, nullptr, false)) << N(t.name);
            }
        }
        // Closes the writer's connection before config opens the same file through the provider.
        vexa::DbPool::DestroyConnection(store);
    }

    // The configuration the exchange-file provider makes for the table.
    std::shared_ptr<ZylicDataImportConfig> config(const wchar_t* table)
    {
        // Gathers what the provider offers. The cast gives null for a configuration of another
        // type, which is why the search below tests c first.
        struct Collect : zyl::IEnumerate<std::shared_ptr<DataImportConfig>> {
            bool operator()(const std::shared_ptr<DataImportConfig>& c) override
            {
                all.push_back(std::dynamic_pointer_cast<ZylicDataImportConfig>(c));
                return true;
            }
            std::vector<std::shared_ptr<ZylicDataImportConfig>> all;
        } sink;
        zyl::api::ZylicDataProvider provider;
        // Reads m_path, so write must have run before.
        provider.fileConnect(m_model.get(), sink, m_path.c_str());
        for (const auto& c : sink.all) {
            if (c && c->m_srcFeatureClassName == table)
                return c;
        }
        // ASSERT cannot be used in a function that returns a value. The failure is recorded and
        // null returned, and the callers stop on it with ASSERT_TRUE(c).
        ADD_FAILURE() << "no configuration for " << N(table);
        return nullptr;
    }

    // Corridors 1, 2, ... with these external ids, each one region (material
    // 5) over the square [0, 10] x [0, 10] filled by two triangles.
    void squareCorridors(const std::vector<const wchar_t*>& externalIds)
    {
        m_materials.rows = {{5, L"png", kJpeg, 0, 0}};
        // Two counters: corridor numbers both the corridor and its one region, while id runs on
        // over all triangles. Corridor 2 thus has region 2 with triangles 3 and 4.
        int64_t id = 0, corridor = 0;
        for (const wchar_t* external : externalIds) {
            ++corridor;
            // The corridors differ in identity and external id alone, so differences in the
            // results come from these.
            m_corridors.rows.push_back({corridor, Square(0, 0, 10, 0), L"corridor", external});
            m_regions.rows.push_back({corridor, Square(0, 0, 10, 0), 5, corridor, 0});
            SquareTriangles(m_triangles, id, corridor, 0, 0, 10, 0);
        }
    }

    std::wstring resource(const std::shared_ptr<ZylicDataImportConfig>& c, const std::wstring& name) const
    {
        // The name is appended directly, so the path from the configuration has to end with a
        // separator.
        return std::wstring(c->getAbsResourcePath()) + name;
    }

    std::shared_ptr<zyl::api::CoreCityModel> m_model;
    std::wstring m_wkt;
    std::wstring m_path;
    // write stores these in the order given here, after the version table.
    Table m_corridors, m_surfaces, m_regions, m_triangles, m_materials;
};

} // namespace

// Follows one corridor through the whole import: clipping at the region boundaries, offset and
// scaling, the shared material database, and the feature's link to the surface file.
TEST_F(ZylicImportTest, CorridorOfTwoRegionsOfOneMaterialGivesOneDatabaseAndAClippedSurface)
{
    // The regions below point to this corridor by its identity 7, while the result files are named
    // by its external id C1.
    m_corridors.rows = {{7, Square(0, 0, 20, 0), L"Main road", L"C1"}};
    // The casts are needed because these hex literals are unsigned int, which fits the int and
    // int64_t constructors equally well. 0x80FF0000 splits into alpha 0x80 = 128, red 255, green 0
    // and blue 0.
    m_materials.rows = {{12, L"jpg", kJpeg, int64_t(0x80FF0000), int64_t(0xFF102030)}};
    // Two regions of material 12 side by side, boundaries at z 1.
    m_regions.rows = {{1, Square(0, 0, 10, 1), 12, 7, 0}, {2, Square(10, 0, 10, 1), 12, 7, 0}};
    int64_t id = 0;
    SquareTriangles(m_triangles, id, 1, 0, 0, 10, 1);
    SquareTriangles(m_triangles, id, 2, 10, 0, 10, 1);
    // Outside both boundaries: removed. As a polygon (112 bytes): ignored.
    m_triangles.rows.push_back({++id, 2, Triangle(Vec3(50, 50, 1), Vec3(51, 50, 1), Vec3(50, 51, 1))});
    // This one lies inside the boundary of region 1, so its position cannot be what keeps it out
    // of the result.
    m_triangles.rows.push_back({++id, 1, Triangle(Vec3(1, 1, 1), Vec3(2, 1, 1), Vec3(1, 2, 1), true)});
    // Checks that the helper really produces the two sizes, since the case of the ignored polygon
    // depends on them.
    ASSERT_EQ(108u, m_triangles.rows[0][2].b.size());
    ASSERT_EQ(112u, m_triangles.rows.back()[2].b.size());
    write("c.pvx");

    auto c = config(L"CORRIDORS");
    ASSERT_TRUE(c);
    // The offset is applied before the scaling: z 1 becomes 3 * (1 + 2) = 9. In the other order it
    // would be 3 * 1 + 2 = 5.
    c->m_offset[2] = 2.0;
    c->m_scaling[2] = 3.0;
    uint64_t inserted = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, nullptr, nullptr));
    EXPECT_EQ(1u, inserted);

    // One material database: two entries, the texture in the first only.
    zyl::SurfaceMatDb materials(resource(c, L"C1.sqlite"), false, nullptr);
    ASSERT_TRUE(materials.valid());
    std::vector<zyl::SurfaceMatDb::Entry> entries;
    ASSERT_TRUE(materials.entries(entries));
    // There is one entry for each region, even though both regions use material 12.
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(kJpeg, entries[0].texture);
    EXPECT_TRUE(entries[1].texture.empty());
    for (const auto& e : entries) {
        // The identity of the material, a dot and its EXT value.
        EXPECT_EQ(L"12.jpg", e.material);
        EXPECT_EQ(zyl::Color4B(255, 0, 0, 128).packed(), e.ambient.packed());
        EXPECT_EQ(zyl::Color4B(0x10, 0x20, 0x30, 255).packed(), e.diffuse.packed());
        EXPECT_EQ(9.0, e.boundary.z_coord(0)); // 3 * (1 + 2)
    }

    // The surface: the four triangles inside, corners at z 9.
    auto tin = zyl::ITinSurface::Open(resource(c, L"C1.ovix"));
    ASSERT_TRUE(tin);
    // Six triangles were written; the one at x 50 and the polygon are gone.
    EXPECT_EQ(4, tin->GetNumberOfTriangles());
    for (int64_t t = 0; t < 4; ++t) {
        Vec3 corners[3];
        ASSERT_TRUE(tin->GetTriangle(t, corners));
        for (const Vec3& p : corners)
            EXPECT_EQ(9.0, p.z);
    }
    // The triangle outside would have stretched the extent to x 51.
    EXPECT_LE(tin->GetExtent().max.x, 20.0);

    zyl::CityFeature f(db(), c->m_targetClassName);
    f.querySequential(nullptr, nullptr, true);
    ASSERT_TRUE(f.readNext());
    EXPECT_EQ(L"C1", f.getExternalID());
    // The feature stores the path built on getResourcePath, while the test opens the files through
    // the absolute one.
    EXPECT_EQ(std::wstring(c->getResourcePath()) + L"C1.ovix", f.getModelUri());
    EXPECT_TRUE(f.getModelVisible());
    f.endQuery();
}

// The surface and material files are still made here, but the surface is empty and the feature's
// model reference stays null.
TEST_F(ZylicImportTest, CorridorWithEveryTriangleOutsideGetsNoModel)
{
    m_corridors.rows = {{7, Square(0, 0, 20, 0), L"Off road", L"C2"}};
    // Null cells for EXT and DATA: a material with neither a file extension nor a texture.
    m_materials.rows = {{3, Cell(), Cell(), 0, 0}};
    m_regions.rows = {{1, Square(0, 0, 10, 1), 3, 7, 0}};
    int64_t id = 0;
    // The triangles start at (100, 100), while the boundary of the region ends at (10, 10).
    SquareTriangles(m_triangles, id, 1, 100, 100, 10, 1);
    write("c.pvx");
    auto c = config(L"CORRIDORS");
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    zyl::CityFeature f(db(), c->m_targetClassName);
    f.querySequential(nullptr, nullptr, true);
    ASSERT_TRUE(f.readNext());
    EXPECT_TRUE(f.isModelUriNull());
    f.endQuery();
    auto tin = zyl::ITinSurface::Open(resource(c, L"C2.ovix"));
    ASSERT_TRUE(tin);
    EXPECT_EQ(0, tin->GetNumberOfTriangles());
    // A material without "EXT" is named by its identity alone.
    zyl::SurfaceMatDb materials(resource(c, L"C2.sqlite"), false, nullptr);
    std::vector<zyl::SurfaceMatDb::Entry> entries;
    ASSERT_TRUE(materials.entries(entries));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(L"3", entries[0].material);
}

// Regions are matched to the surface by REFERENCE_ID, and their triangles are added up without
// clipping.
TEST_F(ZylicImportTest, SurfaceCountsTheTrianglesOfAllItsRegionsWithHeightsUnchanged)
{
    m_surfaces.rows = {{4, Square(0, 0, 30, 0), L"Ground", L"S1"}};
    // Regions 1 to 3 belong to surface 4, and region 2 stays without triangles. Region 4 belongs
    // to surface 9. The boundaries are null, so there is nothing to clip against.
    m_regions.rows = {{1, Cell(), 0, 4, 1}, {2, Cell(), 0, 4, 1}, {3, Cell(), 0, 4, 1}, {4, Cell(), 0, 9, 1}};
    int64_t id = 0;
    // Five squares reach x 50, beyond the surface's own outline that ends at 30, and still count
    // in full.
    for (int i = 0; i < 5; ++i)
        SquareTriangles(m_triangles, id, 1, i * 10.0, 0, 10, 1); // 10
    for (int i = 0; i < 2; ++i)
        SquareTriangles(m_triangles, id, 3, i * 10.0, 20, 10, 1);
    m_triangles.rows.push_back({++id, 3, Triangle(Vec3(0, 40, 1), Vec3(1, 40, 1), Vec3(0, 41, 1))}); // 5
    SquareTriangles(m_triangles, id, 4, 0, 0, 10, 1); // another surface's region
    write("s.pvx");
    auto c = config(L"SURFACES");
    ASSERT_TRUE(c);
    ASSERT_EQ(std::wstring(zyl::TerrainSurface::ClassName()), c->m_targetClassName);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));

    zyl::TerrainSurface s(db());
    s.querySequential(nullptr, nullptr, true);
    ASSERT_TRUE(s.readNext());
    // Region 1 gives 5 * 2 = 10, region 2 none and region 3 gives 2 * 2 + 1 = 5. With the two
    // triangles of region 4 it would be 17.
    EXPECT_EQ(15, s.getNumberOfTriangles());
    EXPECT_EQ(L"1", s.getSurfaceType());
    EXPECT_EQ(std::wstring(c->getResourcePath()) + L"S1.ovix", s.getUri());
    // Looks only for the number, so the test does not depend on how the rest of the code is
    // spelled.
    EXPECT_NE(std::wstring::npos, s.getCSCode().find(L"25832"));
    s.endQuery();
    auto tin = zyl::ITinSurface::Open(resource(c, L"S1.ovix"));
    ASSERT_TRUE(tin);
    EXPECT_EQ(15, tin->GetNumberOfTriangles());
    EXPECT_EQ(1.0, tin->GetExtent().min.z); // offset 0 and scale 1: no change
    EXPECT_EQ(1.0, tin->GetExtent().max.z);
}

// External ids become file names, so ids with path parts, a leading dash or a duplicate must still
// give distinct names within the resource folder.
TEST_F(ZylicImportTest, OutsideNamesMakeSafeFileNamesThatNeverReplaceEachOther)
{
    // In the first id the slashes and the first dot of each pair become underscores, giving
    // _.__._evil. The leading dash of the last is replaced too, and the second C1 becomes C1_2.
    squareCorridors({L"../../evil", L"C1", L"C1", L"-rf"});
    write("c.pvx");
    auto c = config(L"CORRIDORS");
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));

    // A directory is listed in no fixed order; the set makes the comparison independent of it.
    // Four corridors with two files each give eight names.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(N(c->getAbsResourcePath())))
        names.insert(e.path().filename().string());
    EXPECT_EQ((std::set<std::string>{"_.__._evil.ovix", "_.__._evil.sqlite", "C1.ovix", "C1.sqlite", "C1_2.ovix",
                                     "C1_2.sqlite", "_rf.ovix", "_rf.sqlite"}),
              names);
    // Nothing was written beside the resource folder.
    const std::filesystem::path folder = N(c->getAbsResourcePath());
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path().parent_path() / "evil.ovix"));
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "evil.ovix"));
    // Each corridor refers to its own surface.
    std::set<std::wstring> uris;
    zyl::CityFeature f(db(), c->m_targetClassName);
    f.querySequential(nullptr, nullptr, true);
    while (f.readNext())
        uris.insert(f.getModelUri());
    f.endQuery();
    // The set drops equal entries, so a size of 4 proves that no two corridors share a surface
    // file.
    EXPECT_EQ(4u, uris.size());
}

namespace {

// The user cancels the import's report while the first corridor is
// written (its surface files are made by then).
zyl::Progress* g_importRoot = nullptr;

// Interrupts the progress reports under g_importRoot when a row is mapped, which puts the cancel
// in the middle of the import.
class CancellingMapping : public zyl::api::NativePropertyMapping {
public:
    bool map(const vexa::Row* source, vexa::Row* target) override
    {
        // The list of children is walked under the progress lock. If the lock is not obtained,
        // this row is mapped without a cancel.
        if (g_importRoot && zyl::Progress::LockProgressInfo()) {
            for (zyl::Progress* child : g_importRoot->children())
                child->interrupt();
            zyl::Progress::UnlockProgressInfo();
        }
        // The row is still mapped as usual, so the import can learn of the cancel only through its
        // progress.
        return NativePropertyMapping::map(source, target);
    }
};

// A plain function, because the registry is given its address; each call makes a new mapping.
std::shared_ptr<zyl::api::IPropertyMapping> MakeCancelling()
{
    return std::make_shared<CancellingMapping>();
}

} // namespace

TEST_F(ZylicImportTest, ACancelledImportLeavesNoSurfaceFilesAndNoFeature)
{
    squareCorridors({L"C1", L"C2"});
    write("c.pvx");
    auto c = config(L"CORRIDORS");
    ASSERT_TRUE(c);
    zyl::api::PropertyMappingRegistry::RegisterMapper(&MakeCancelling);
    // Starts as true, so the check below passes only if import itself returned false.
    bool imported = true;
    {
        // The import's own report becomes a child of this root, where the mapping finds it. The
        // pointer is cleared before root goes out of scope, so it never dangles.
        zyl::Progress root(L"test", 0);
        g_importRoot = &root;
        imported = c->import(nullptr, nullptr, nullptr, nullptr);
        g_importRoot = nullptr;
    }
    // The registration is global. It is undone before the checks, so that tests running later in
    // the process get the normal mapping.
    zyl::api::PropertyMappingRegistry::RegisterMapper(nullptr);
    EXPECT_FALSE(imported);
    zyl::CityFeature f(db(), c->m_targetClassName);
    // Two corridors were in the file, so 0 also shows that the one being written at the cancel was
    // not kept.
    EXPECT_EQ(0, f.queryCount(nullptr));
    const std::string folder = N(c->getAbsResourcePath());
    // A missing folder is as good as an empty one. It is tested first because is_empty throws on a
    // path that does not exist.
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder)) << folder;
}
