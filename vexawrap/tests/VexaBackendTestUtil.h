#pragma once

// Model databases for the tests of the data access layer's backend: made
// with DatabaseVexa::Create in a temporary folder and given a schema of two
// tables through SetSchema.

#include "ColumnDef.h"
#include "CoordSys.h"
#include "DatabaseDef.h"
#include "DatabaseVexa.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"

#include "VexaByteArray.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vexatest {

class ModelDir {
public:
    ModelDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexawrap-vexa-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ModelDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    ModelDir(ModelDir const&) = delete;
    ModelDir& operator=(ModelDir const&) = delete;

    std::wstring File(char const* name) const { return (m_path / name).wstring(); }

private:
    std::filesystem::path m_path;
};

inline wchar_t const* Wgs84Wkt()
{
    return L"GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
           L"PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
}

// VGF bytes of a geometry text.
inline std::vector<unsigned char> Vgf(wchar_t const* text)
{
    VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
    VexaPtr<VexaIGeometry> g(factory->CreateGeometry(text));
    VexaPtr<VexaByteArray> bytes(factory->GetVgf(g.get()));
    return std::vector<unsigned char>(bytes->GetData(), bytes->GetData() + bytes->GetCount());
}

inline std::wstring Square(double x, double y, double s)
{
    auto n = [](double v) { return std::to_wstring(v); };
    return L"POLYGON ((" + n(x) + L" " + n(y) + L", " + n(x + s) + L" " + n(y) + L", " + n(x + s) + L" " + n(y + s) +
           L", " + n(x) + L" " + n(y + s) + L", " + n(x) + L" " + n(y) + L"))";
}

enum RoadColumn { FeatId, Name, Width, Lanes, Opened, Open, Data, Geometry, RoadColumns };

// Roads: a feature class with tag 7, a 64-bit identity and a geometry in
// the coordinate system "LL84"; Notes: a plain class with a 16-bit
// identity and no tag.
inline void ModelSchema(vexa::DatabaseDef& def, wchar_t const* srsName = L"LL84")
{
    using vexa::ColumnDef;
    vexa::CoordSys const ll84(srsName, L"LL84", Wgs84Wkt());
    ColumnDef roads[RoadColumns];
    roads[FeatId].Initialize(L"FeatId", ColumnDef::Int64, 0, vexa::Value(), nullptr);
    roads[Name].Initialize(L"Name", ColumnDef::String, 0, vexa::Value(L"unnamed"), nullptr);
    roads[Width].Initialize(L"Width", ColumnDef::Double, 0, vexa::Value(), nullptr);
    roads[Lanes].Initialize(L"Lanes", ColumnDef::Int32, 0, vexa::Value(), nullptr);
    roads[Opened].Initialize(L"Opened", ColumnDef::DateTime, 0, vexa::Value(), nullptr);
    roads[Open].Initialize(L"Open", ColumnDef::Boolean, 0, vexa::Value(true), nullptr);
    roads[Data].Initialize(L"Data", ColumnDef::BLOB, 0, vexa::Value(), nullptr);
    roads[Geometry].Initialize(L"Geometry", ColumnDef::Geometry, ColumnDef::GeomSurface, vexa::Value(), &ll84);

    ColumnDef notes[2];
    notes[0].Initialize(L"Id", ColumnDef::Int16, 0, vexa::Value(), nullptr);
    notes[1].Initialize(L"Text", ColumnDef::String, 0, vexa::Value(), nullptr);

    vexa::TableDef* tables = new vexa::TableDef[2];
    tables[0].Initialize(L"Default", L"Roads", roads, RoadColumns, FeatId, Geometry, 7);
    tables[1].Initialize(L"Default", L"Notes", notes, 2, 0, -1, 0);
    def.Initialize(L"Default", tables, 2);
}

struct Road {
    std::wstring name;
    double width;
    int lanes;
    std::wstring geometry; // empty: none
};

// Inserts through the table with store-assigned ids; returns the new id.
inline int64_t InsertRoad(vexa::Table& table, Road const& r)
{
    vexa::Row row(&table.Def());
    row[FeatId].Reset(int64_t(999)); // never written: the store assigns the id
    row[Name].Reset(r.name.c_str(), true);
    row[Width].Reset(r.width);
    row[Lanes].Reset(int64_t(r.lanes));
    std::vector<unsigned char> vgf;
    if (!r.geometry.empty()) {
        vgf = Vgf(r.geometry.c_str());
        row[Geometry].Reset(vgf.data(), static_cast<int>(vgf.size()), true);
    } else {
        row[Geometry].Reset();
    }
    int64_t id = -1;
    EXPECT_TRUE(table.Insert(row, &id, true));
    return id;
}

inline std::vector<Road> const& Roads()
{
    static std::vector<Road> const roads = {
        {L"a", 2.5, 1, Square(0, 0, 1)},
        {L"b", 6.0, 2, Square(10, 10, 2)},
        {L"bb", 8.0, 4, Square(20, 0, 1)},
        {L"c'q", 3.0, 2, L""},
    };
    return roads;
}

// The names of the rows a query left open, in reading order.
inline std::vector<std::wstring> Names(vexa::Table& table)
{
    std::vector<std::wstring> out;
    while (vexa::Row const* row = table.Next()) {
        vexa::Value const& v = (*row)[Name];
        out.push_back(v.IsNull() ? L"<null>" : v.AsString());
    }
    return out;
}

} // namespace vexatest
