/*
 * Sets up a scratch database through the vexa API, writes rows into it and reads its state back in
 * forms a test can compare. The Model constructor applies ModelSchema, installs the journals and
 * gives its connection back; a test then gets one from Open and passes the database to InsertRoad,
 * UpdateRoad or InsertPipe, which turn geometry text into bytes with Vgf. The column enums tie the
 * schema to these writers, since both index by them. Dump, JournalIds and ReadText show the
 * outcome as rows, journal entries and files, while SendersGit acts on the working tree without
 * going through the program. Connections must be given back before their Model ends.
 */
#pragma once

// A temporary "Tesmo.SQLite" model for the versioning tests: a database
// file with two feature classes (one named with a blank and a non-ASCII
// letter), their change journals, and a git base folder beside it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ColumnDef.h"
#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DatabaseVexa.h"
#include "DbJournal.h"
#include "DbPool.h"
#include "Row.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaByteArray.h"
#include "VexaIConnection.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaSql.h"
#include "VexaVgfGeometryFactory.h"

namespace pvgittest {

using zyl::A2W_SLOW;
using zyl::W2A_SLOW;

// The bytes are copied out because the array object is held only by a local pointer, which lets go
// of it on return.
inline std::vector<unsigned char> Vgf(const std::wstring& text)
{
    VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
    VexaPtr<VexaIGeometry> g(factory->CreateGeometry(text.c_str()));
    VexaPtr<VexaByteArray> bytes(factory->GetVgf(g.get()));
    return std::vector<unsigned char>(bytes->GetData(), bytes->GetData() + bytes->GetCount());
}

// The order is the column order of the table, and the last enumerator is the column count:
// RoadColumns is 7, which is also the index of the optional extra column.
enum RoadColumn { RoadId, RoadName, RoadWidth, RoadLanes, RoadOpen, RoadData, RoadGeometry, RoadColumns };
enum PipeColumn { PipeId, PipeLabel, PipeDepth, PipeGeometry, PipeColumns };

inline const wchar_t* RoadsName()
{
    return L"Roads";
}
inline const wchar_t* PipesName()
{
    // The escape keeps the letter independent of the source file's encoding.
    return L"Pipe Networks \u00e4";
}

// Roads: 64-bit id, text, real, 32-bit integer, boolean, blob, geometry.
// "Pipe Networks ä": 64-bit id, text, real, geometry (3D lines).
inline void ModelSchema(vexa::DatabaseDef& def, bool withPipes = true, bool withExtraColumn = false)
{
    using vexa::ColumnDef;
    vexa::CoordSys ll84(L"LL84", L"LL84",
                        L"GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS "
                        L"84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]");
    std::vector<ColumnDef> roads(RoadColumns + (withExtraColumn ? 1 : 0));
    roads[RoadId].Initialize(L"FeatId", ColumnDef::Int64, 0, vexa::Value(), nullptr);
    roads[RoadName].Initialize(L"Name", ColumnDef::String, 0, vexa::Value(), nullptr);
    roads[RoadWidth].Initialize(L"Width", ColumnDef::Double, 0, vexa::Value(), nullptr);
    roads[RoadLanes].Initialize(L"Lanes", ColumnDef::Int32, 0, vexa::Value(), nullptr);
    roads[RoadOpen].Initialize(L"Open", ColumnDef::Boolean, 0, vexa::Value(), nullptr);
    roads[RoadData].Initialize(L"Data", ColumnDef::BLOB, 0, vexa::Value(), nullptr);
    roads[RoadGeometry].Initialize(L"Geometry", ColumnDef::Geometry, ColumnDef::GeomAll, vexa::Value(), &ll84);
    // The extra column goes in at index 7, behind the geometry, so the indexes of the other
    // columns hold with or without it. FillRoad does not set it.
    if (withExtraColumn)
        roads[RoadColumns].Initialize(L"Surface", ColumnDef::String, 0, vexa::Value(L"asphalt"), nullptr);
    ColumnDef pipes[PipeColumns];
    pipes[PipeId].Initialize(L"Id", ColumnDef::Int64, 0, vexa::Value(), nullptr);
    pipes[PipeLabel].Initialize(L"Label", ColumnDef::String, 0, vexa::Value(), nullptr);
    pipes[PipeDepth].Initialize(L"Depth", ColumnDef::Double, 0, vexa::Value(), nullptr);
    pipes[PipeGeometry].Initialize(L"Geometry", ColumnDef::Geometry, ColumnDef::GeomAll, vexa::Value(), &ll84);
    // Without pipes the array has one element, so tables[1] may be touched only under the same
    // condition.
    int n = withPipes ? 2 : 1;
    vexa::TableDef* tables = new vexa::TableDef[n];
    tables[0].Initialize(L"Default", RoadsName(), roads.data(), static_cast<int>(roads.size()), RoadId, RoadGeometry,
                         7);
    if (withPipes)
        tables[1].Initialize(L"Default", PipesName(), pipes, PipeColumns, PipeId, PipeGeometry, 9);
    def.Initialize(L"Default", tables, n);
}

// Tests fill this by position, as in Road{id, name, 2.0, id, true, {}, ...}, so moving or
// inserting a field changes what their values mean.
struct Road {
    int64_t id;
    std::wstring name;
    double width;
    int64_t lanes;
    bool open;
    std::vector<unsigned char> data;
    std::wstring geometry; // empty: none
};

// Sets all seven standard columns, for inserts and updates alike. An update therefore rewrites the
// whole road: to change only the name, a caller must pass the other values again.
inline void FillRoad(vexa::Row& row, const Road& r)
{
    row.Invalidate();
    row[RoadId].Reset(r.id);
    row[RoadName].Reset(r.name.c_str(), true);
    row[RoadWidth].Reset(r.width);
    row[RoadLanes].Reset(r.lanes);
    row[RoadOpen].Reset(r.open);
    // data() of an empty vector may be null, so an empty blob is passed as length 0 with the
    // address of a real byte.
    static const unsigned char none = 0;
    row[RoadData].Reset(r.data.empty() ? &none : r.data.data(), static_cast<int>(r.data.size()), true);
    if (!r.geometry.empty()) {
        std::vector<unsigned char> vgf = Vgf(r.geometry);
        row[RoadGeometry].Reset(vgf.data(), static_cast<int>(vgf.size()), true);
    } else {
        // Empty text must not reach Vgf, which would try to parse it as a geometry.
        row[RoadGeometry].Reset();
    }
}

inline bool InsertRoad(vexa::Database& db, const Road& r)
{
    vexa::Table* table = db[RoadsName()];
    vexa::Row row(&table->Def());
    FillRoad(row, r);
    return table->Insert(row, nullptr, false);
}

// r.id serves twice: it selects the row to change and is written as its id, so this cannot
// renumber a road.
inline bool UpdateRoad(vexa::Database& db, const Road& r)
{
    vexa::Table* table = db[RoadsName()];
    vexa::Row row(&table->Def());
    FillRoad(row, r);
    return table->Update(row, r.id);
}

// Unlike a road, a pipe needs a geometry: the text goes to Vgf without a check for empty.
inline bool InsertPipe(vexa::Database& db, int64_t id, const std::wstring& label, double depth,
                       const std::wstring& geometry)
{
    vexa::Table* table = db[PipesName()];
    vexa::Row row(&table->Def());
    row[PipeId].Reset(id);
    row[PipeLabel].Reset(label.c_str(), true);
    row[PipeDepth].Reset(depth);
    std::vector<unsigned char> vgf = Vgf(geometry);
    row[PipeGeometry].Reset(vgf.data(), static_cast<int>(vgf.size()), true);
    return table->Insert(row, nullptr, false);
}

// (x, y) is the lower left corner for a positive side s. Square(1, 0, 1) gives "POLYGON ((1 0, 2
// 0, 2 1, 1 1, 1 0))"; the first point is repeated because a polygon's ring has to be closed.
inline std::wstring Square(double x, double y, double s)
{
    auto n = [](double v) {
        char b[64];
        // 17 significant digits bring a double back unchanged when the text is parsed; 1 still
        // prints as "1".
        std::snprintf(b, sizeof b, "%.17g", v);
        return A2W_SLOW(b);
    };
    return L"POLYGON ((" + n(x) + L" " + n(y) + L", " + n(x + s) + L" " + n(y) + L", " + n(x + s) + L" " + n(y + s) +
           L", " + n(x) + L" " + n(y + s) + L", " + n(x) + L" " + n(y) + L"))";
}

// Every row of every feature table, in id order, with each value's kind and
// exact content (reals by their bits, blobs and geometry byte by byte).
inline std::string Dump(vexa::Database& db)
{
    std::ostringstream out;
    const vexa::DatabaseDef& schema = db.Def();
    for (int t = 0; t < schema.Count(); ++t) {
        const vexa::TableDef& def = schema[t];
        // Journals record edits rather than features, so two databases with equal features compare
        // equal whatever their journals hold.
        if (zyl::DbJournal::IsJournalTable(def.Name()))
            continue;
        out << "table " << W2A_SLOW(def.Name()) << "\n";
        vexa::Table& table = db[t];
        // Sorting by id makes the text independent of the order in which rows were stored. A table
        // without an id column is read in whatever order the query yields.
        table.Query(nullptr, def.HasID() ? def.ID().Name() : nullptr, true);
        while (const vexa::Row* row = table.Next()) {
            for (int c = 0; c < def.ColumnCount(); ++c) {
                const vexa::Value& v = row->Get(c);
                // Only the low three bits choose the case; higher bits of the type do not show in
                // the dump.
                switch (v.Type() & 7) {
                case vexa::Value::TypeNull: out << "null"; break;
                case vexa::Value::TypeBool: out << (v.AsBool() ? "true" : "false"); break;
                case vexa::Value::TypeInt: out << "i" << v.AsInt(); break;
                case vexa::Value::TypeDouble: {
                    double d = v.AsReal();
                    uint64_t bits;
                    std::memcpy(&bits, &d, 8);
                    // 1.0 comes out as r3ff0000000000000, and 0.0 differs from -0.0. The stream
                    // must return to decimal, or later integers would print in hex.
                    out << "r" << std::hex << bits << std::dec;
                    break;
                }
                case vexa::Value::TypeString: out << "s'" << W2A_SLOW(v.AsString()) << "'"; break;
                case vexa::Value::TypeBlob: {
                    out << "b";
                    // Two hex digits and the terminating zero.
                    char h[3];
                    for (int i = 0; i < v.BlobLen(); ++i) {
                        std::snprintf(h, sizeof h, "%02x", v.AsBlob()[i]);
                        out << h;
                    }
                    break;
                }
                default: out << "undef"; break;
                }
                out << "|";
            }
            out << "\n";
        }
        table.EndQuery();
    }
    return out.str();
}

// Plain git as the sender of a model ran it, in the working tree (its
// hooks off); its exit code.
inline int SendersGit(const std::filesystem::path& tree, const std::vector<std::string>& args)
{
    // Git takes -c only ahead of the subcommand, so the caller's arguments are appended after it.
    std::vector<std::string> argv = {"git", "-c", "core.hooksPath=/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto child = zyl::ChildProcess::Start(argv, tree.string());
    if (!child)
        return -1;
    char buffer[4096];
    // The output is read to its end and dropped, as a child that fills the pipe would block and
    // never exit.
    while (std::fread(buffer, 1, sizeof buffer, child->output) > 0) {}
    return zyl::ChildProcess::Finish(std::move(child));
}

inline std::vector<int64_t> JournalIds(vexa::Database* db, const wchar_t* table)
{
    const VexaPtr<VexaIConnection> c = zyl::VexaSql::ConnectionOf(db);
    std::vector<int64_t> ids;
    // The quotes are needed for a name with blanks. For Roads the query is SELECT id FROM
    // "__journal_Roads" ORDER BY id.
    zyl::VexaSql::QueryInts(c.get(), L"SELECT id FROM " + std::wstring(L"\"__journal_") + table + L"\" ORDER BY id",
                            ids);
    return ids;
}

// Reads in binary and appends by count, so zero bytes and line ends survive. A file that cannot be
// opened yields "<missing>", which keeps it apart from an empty one.
inline std::string ReadText(const std::filesystem::path& file)
{
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return "<missing>";
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

// The model: a database file with schema and journals, and its git base
// folder "<scratch>/model.files/git".
class Model {
public:
    explicit Model(bool withPipes = true) : m_folder("pvgit-model")
    {
        m_file = A2W_SLOW(m_folder.file("model.sqlite"));
        m_base = A2W_SLOW(m_folder.file("model.files/git"));
        // EXPECT is used here because gtest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(vexa::DatabaseVexa::Create(m_file.c_str(), nullptr));
        vexa::Database* db = vexa::DbPool::CreateConnection(m_file.c_str(), nullptr, nullptr, true);
        EXPECT_TRUE(db);
        vexa::DatabaseDef def;
        ModelSchema(def, withPipes);
        EXPECT_TRUE(db->SetSchema(def));
        // The journals are installed from the same def, so this follows SetSchema, which creates
        // the tables they belong to.
        zyl::DbJournal::InstallJournal(db, def);
        vexa::DbPool::ReleaseConnection(db, false);
    }
    // This body runs before m_folder is destroyed, so pooled connections to the file are closed
    // first. It closes free connections only, and those of other models too; one still in use has
    // to be released earlier, as the Merge tests do by resetting their versions in TearDown.
    ~Model() { vexa::DbPool::CloseAllFreeConnections(); }

    // A pooled connection of the calling thread (one use; give it back).
    vexa::Database* Open() { return vexa::DbPool::GetConnection(m_file.c_str(), nullptr, nullptr, true); }
    const std::wstring& File() const { return m_file; }
    const std::wstring& Base() const { return m_base; }
    std::filesystem::path Exploded() const { return std::filesystem::path(m_folder.file("model.files/git/exploded")); }
    const plenviatest::ScratchFolder& Folder() const { return m_folder; }

private:
    plenviatest::ScratchFolder m_folder;
    std::wstring m_file;
    std::wstring m_base;
};

} // namespace pvgittest
