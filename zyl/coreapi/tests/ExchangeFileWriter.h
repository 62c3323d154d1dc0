/*
 * Builds a small SQLite exchange store from a plain description and reports a failed step as text.
 * A caller fills an ExchangeFileSpec and calls writeFile(), which creates the store, gathers the
 * table definitions into one schema, applies it over a connection from the data access layer and
 * lets writeRows() insert the rows. That connection is destroyed before a plain SQLite handle
 * changes the journal mode. The first step that fails decides the returned reason, and a partly
 * written file stays where it is.
 */
#pragma once

// Writes exchange files (".pvx") with the project's own writer: a
// "Tesmo.SQLite" store made through the data access layer, its tables from
// definitions, its rows through the table interface. Used by the tests
// (ExchangeFileBuilder.h) and by the exchange-file fuzz target's seeds.

#include <sqlite3.h>

#include <string>
#include <vector>

#include "ColumnDef.h"
#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DatabaseVexa.h"
#include "DbPool.h"
#include "MakeConnectionString.h"
#include "Row.h"
#include "StringConvert.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaByteArray.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"

namespace coreapitest {

struct ExchangeTable {
    std::wstring name;
    std::wstring csWkt; // empty: no coordinate system
    // Without it the table gets no Geometry column, so NAME directly follows FeatId.
    bool geometry = true;
    int rows = 1;
};

struct ExchangeFileSpec {
    std::wstring path;
    // The version row: its value as text, or as a real; none at all when
    // versionTable is false; stored under this id.
    bool versionTable = true;
    std::wstring version = L"1.1";
    // When set, version must begin with a number, because writeRows() passes it to std::stod,
    // which throws otherwise; L"1.1" is then stored as the double 1.1.
    bool versionAsReal = false;
    int64_t versionId = 1;
    std::vector<ExchangeTable> tables;

    // Writes the file; the reason when it could not, empty when written.
    std::string writeFile() const
    {
        if (!vexa::DatabaseVexa::Create(path.c_str(), L"Tesmo.SQLite"))
            return "the store cannot be made";
        // Sized once and not grown afterwards, because geometry columns are given the addresses of
        // its elements; a reallocation while the tables are described would leave those pointers
        // dangling.
        std::vector<vexa::CoordSys> systems(tables.size());
        auto column = [](const wchar_t* name, vexa::ColumnDef::DataType type, const vexa::CoordSys* cs = nullptr) {
            vexa::ColumnDef c;
            c.Initialize(name, type, type == vexa::ColumnDef::Geometry ? vexa::ColumnDef::GeomAll : 0, vexa::Value(),
                         cs);
            return c;
        };
        // Must equal the number of definitions filled through t++ below: four tables and the
        // version table give 5.
        const int n = static_cast<int>(tables.size()) + (versionTable ? 1 : 0);
        vexa::TableDef* all = new vexa::TableDef[n];
        int t = 0;
        if (versionTable) {
            std::vector<vexa::ColumnDef> cols = {
                column(L"FeatId", vexa::ColumnDef::Int64),
                column(L"VERSION", versionAsReal ? vexa::ColumnDef::Double : vexa::ColumnDef::String)};
            all[t++].Initialize(L"Default", L"PVX_VERSION", cols.data(), 2, 0, -1, 0);
        }
        for (size_t i = 0; i < tables.size(); ++i) {
            const ExchangeTable& table = tables[i];
            if (!table.csWkt.empty())
                systems[i] = vexa::CoordSys(L"cs", L"cs", table.csWkt.c_str());
            // FeatId comes first and Geometry, where there is one, second. writeRows() depends on
            // this order when it puts the geometry into row[1], so the two have to change
            // together.
            std::vector<vexa::ColumnDef> cols = {column(L"FeatId", vexa::ColumnDef::Int64)};
            if (table.geometry)
                cols.push_back(
                    column(L"Geometry", vexa::ColumnDef::Geometry, table.csWkt.empty() ? nullptr : &systems[i]));
            for (const wchar_t* name : {L"NAME", L"DESCRIPTION", L"EXTERNAL_ID"})
                cols.push_back(column(name, vexa::ColumnDef::String));
            for (const wchar_t* name : {L"DIAMETER_OR_WIDTH", L"LENGTH", L"HEIGHT", L"ROTATION"})
                cols.push_back(column(name, vexa::ColumnDef::Double));
            // The 1 is the index of Geometry after FeatId; -1 stands for no geometry column, as in
            // the version table.
            all[t++].Initialize(L"Default", table.name.c_str(), cols.data(), static_cast<int>(cols.size()), 0,
                                table.geometry ? 1 : -1, 0);
        }
        vexa::DatabaseDef def;
        def.Initialize(L"Default", all, n);

        const std::wstring connection = vexa::MakeConnectionString(L"Tesmo.SQLite", path.c_str());
        vexa::Database* db = vexa::DbPool::CreateConnection(connection.c_str(), L"Tesmo.SQLite", nullptr, true);
        if (!db)
            return "the store cannot be connected";
        std::string failure;
        if (!db->SetSchema(def))
            failure = "the schema cannot be applied";
        if (failure.empty())
            failure = writeRows(*db);
        vexa::DbPool::DestroyConnection(db);
        if (!failure.empty())
            return failure;
        // Files from other tools are in rollback-journal mode; the layer
        // makes its stores in WAL mode.
        sqlite3* raw = nullptr;
        const bool opened = sqlite3_open(zyl::W2A_SLOW(path).c_str(), &raw) == SQLITE_OK;
        const bool journal =
            opened && sqlite3_exec(raw, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
        // Called even when opening failed, since sqlite3_open normally hands out a handle then
        // too, and closing a null handle does nothing.
        sqlite3_close(raw);
        return journal ? std::string() : "the journal mode cannot be set";
    }

private:
    // Fills the tables that writeFile() has just declared, finding each by name. It returns at the
    // first failure with the reason and does not take back rows inserted before it.
    std::string writeRows(vexa::Database& db) const
    {
        if (versionTable) {
            vexa::Table* table = db[L"PVX_VERSION"];
            if (!table)
                return "no table PVX_VERSION";
            vexa::Row row(&table->Def());
            row.Invalidate();
            row[0].Reset(versionId);
            // The type written must fit the VERSION column, which writeFile() declared as Double
            // or String from the same flag.
            if (versionAsReal)
                row[1].Reset(std::stod(version));
            else
                row[1].Reset(version.c_str(), true);
            if (!table->Insert(row, nullptr, false))
                return "the version row cannot be written";
        }
        for (const ExchangeTable& t : tables) {
            vexa::Table* table = db[t.name.c_str()];
            if (!table)
                return "no table " + zyl::W2A_SLOW(t.name);
            for (int r = 0; r < t.rows; ++r) {
                vexa::Row row(&table->Def());
                row.Invalidate();
                if (t.geometry) {
                    VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
                    VexaPtr<VexaIGeometry> g(factory->CreateGeometry(L"POINT (8.5 47.4)"));
                    VexaPtr<VexaByteArray> bytes(factory->GetVgf(g.get()));
                    row[1].Reset(bytes->GetData(), bytes->GetCount(), true);
                }
                // Looked up by name because the index varies: 2 in a table with geometry, 1 in one
                // without.
                const int nameIndex = table->Def().IndexOf(L"NAME");
                row[nameIndex].Reset(L"item", true);
                if (!table->Insert(row, nullptr, true))
                    return "a row of " + zyl::W2A_SLOW(t.name) + " cannot be written";
            }
        }
        return std::string();
    }
};

} // namespace coreapitest
