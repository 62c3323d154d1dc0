// libFuzzer entry for the reader of feature files and of git diff lines of
// them (JsonFeatureReader), over a table with a column of every kind. The
// input is read as a whole feature file and, line by line, as diff lines
// (a "+" line laid out by another version's table). Properties: a row comes
// in its table's layout, a geometry value is one complete VGF geometry, and
// a row read from a file reads back the same after the project's writer
// wrote it (the versions of a model go through exactly that).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ColumnDef.h"
#include "FeatureFiles.h"
#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "GeometryToJson.h"
#include "IDiffFeatureCallback.h"
#include "JsonFeatureReader.h"
#include "JsonFeatureWriter.h"
#include "Row.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaByteArray.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"
#include "Vgf.h"
#include "VgfError.h"

namespace {

vexa::TableDef Table(const wchar_t* name, const std::vector<std::pair<const wchar_t*, vexa::ColumnDef::DataType>>& cols)
{
    std::vector<vexa::ColumnDef> columns(cols.size());
    int geometry = -1;
    for (size_t i = 0; i < cols.size(); ++i) {
        const bool isGeometry = cols[i].second == vexa::ColumnDef::Geometry;
        if (isGeometry && geometry < 0)
            geometry = static_cast<int>(i);
        columns[i].Initialize(cols[i].first, cols[i].second, isGeometry ? vexa::ColumnDef::GeomAll : 0, vexa::Value(),
                              nullptr);
    }
    vexa::TableDef def;
    def.Initialize(L"Default", name, columns.data(), static_cast<int>(columns.size()), 0, geometry, 0);
    return def;
}

using C = vexa::ColumnDef;

// A class with a column of every kind the writer writes.
const vexa::TableDef& Features()
{
    static const vexa::TableDef def = Table(L"Features", {{L"FeatId", C::Int64},
                                                          {L"Name", C::String},
                                                          {L"Height", C::Double},
                                                          {L"Width", C::Single},
                                                          {L"Count", C::Int32},
                                                          {L"Open", C::Boolean},
                                                          {L"Data", C::BLOB},
                                                          {L"Built", C::DateTime},
                                                          {L"Geometry", C::Geometry},
                                                          {L"Price", C::Decimal}});
    return def;
}

// Another version of the class: columns dropped and moved.
const vexa::TableDef& OtherVersion()
{
    static const vexa::TableDef def =
        Table(L"Features", {{L"FeatId", C::Int64}, {L"Geometry", C::Geometry}, {L"Height", C::Double}});
    return def;
}

void CheckGeometry(const vexa::Value& v)
{
    if ((v.Type() & 7) != vexa::Value::TypeBlob || v.BlobLen() == 0)
        return;
    const unsigned char* pos = v.AsBlob();
    try {
        vexa::VgfSkip(pos, v.AsBlob() + v.BlobLen());
    } catch (const vexa::VgfError&) {
        fuzztext::Check(false, "a geometry value is complete VGF");
    }
    fuzztext::Check(pos == v.AsBlob() + v.BlobLen(), "a geometry value is exactly one geometry");
}

bool IsRealColumn(int type)
{
    return type == C::Double || type == C::Single || type == C::Decimal;
}

// Equal values; undefined (a column the feature did not reach) is written
// as null. NaN and the infinities have no JSON number: the writer spells
// them as strings, which read back as reals in real columns only (in any
// other column such a string is a text), so there they come back as texts.
bool SameValue(const vexa::Value& a, const vexa::Value& b, int columnType)
{
    if ((a.Type() & 7) == vexa::Value::TypeDouble && !std::isfinite(a.AsReal()) && !IsRealColumn(columnType))
        return (b.Type() & 7) == vexa::Value::TypeString;
    const int ka = a.IsValid() ? a.Type() & 7 : vexa::Value::TypeNull;
    const int kb = b.IsValid() ? b.Type() & 7 : vexa::Value::TypeNull;
    if (ka != kb)
        return false;
    switch (ka) {
    case vexa::Value::TypeBool: return a.AsBool() == b.AsBool();
    case vexa::Value::TypeInt: return a.AsInt() == b.AsInt();
    case vexa::Value::TypeDouble: {
        const double x = a.AsReal(), y = b.AsReal();
        return std::isnan(x) ? std::isnan(y) : std::memcmp(&x, &y, sizeof x) == 0;
    }
    case vexa::Value::TypeString: return std::wcscmp(a.AsString(), b.AsString()) == 0;
    case vexa::Value::TypeBlob:
        return a.BlobLen() == b.BlobLen() &&
               (a.BlobLen() == 0 || std::memcmp(a.AsBlob(), b.AsBlob(), a.BlobLen()) == 0);
    default: return true;
    }
}

class Rows : public zyl::IDiffFeatureCallback {
public:
    void OnFeature(int kind, const vexa::Row& row) override
    {
        fuzztext::Check(kind == zyl::RowAdded || kind == zyl::RowRemoved, "a row is added or removed");
        fuzztext::Check(&row.Def() == &Features() || &row.Def() == &OtherVersion(), "a row has its table's layout");
        for (int c = 0; c < row.Def().ColumnCount(); ++c)
            if (row.Def()[c].Type() == C::Geometry)
                CheckGeometry(row.Get(c));
        if (keep)
            rows.emplace_back(row);
    }
    bool keep = false;
    std::vector<vexa::Row> rows;
};

FILE* Stream(const uint8_t* data, size_t size)
{
    static char none = 0;
    FILE* f = fmemopen(size ? const_cast<uint8_t*>(data) : reinterpret_cast<uint8_t*>(&none), size ? size : 1, "rb");
    if (f && size == 0)
        std::fgetc(f);
    return f;
}

// The file the writer makes of the rows, in the scratch folder.
std::string WriteRows(const std::vector<vexa::Row>& rows, const std::string& folder)
{
    zyl::JsonFeatureWriter writer(zyl::A2W_SLOW(folder), 0, 1 << 30);
    writer.BeginDocument();
    for (const vexa::Row& row : rows) {
        writer.BeginFeature(0);
        zyl::SerializeRowValues(row, &writer);
        writer.EndFeature();
    }
    writer.EndDocument();
    fuzztext::Check(writer.Close(), "the writer writes the file");
    return folder + "/0";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    static plenviatest::ScratchFolder folder("fuzz-features");
    if (size > (1u << 20))
        return 0;

    Rows read;
    read.keep = true;
    {
        zyl::JsonFeatureReader reader(Features(), &read, nullptr, nullptr);
        FILE* f = Stream(data, size);
        if (!f)
            return 0;
        reader.ParseFile(f);
        std::fclose(f);
    }
    if (!read.rows.empty()) {
        Rows again;
        again.keep = true;
        zyl::JsonFeatureReader reader(Features(), &again, nullptr, nullptr);
        FILE* f = std::fopen(WriteRows(read.rows, folder.path()).c_str(), "rb");
        fuzztext::Check(f && reader.ParseFile(f), "a written file reads");
        std::fclose(f);
        fuzztext::Check(again.rows.size() == read.rows.size(), "a written file gives its rows");
        for (size_t r = 0; r < read.rows.size(); ++r)
            for (int c = 0; c < Features().ColumnCount(); ++c)
                fuzztext::Check(SameValue(read.rows[r].Get(c), again.rows[r].Get(c), Features()[c].Type()),
                                "a written row reads back the same");
    }

    Rows diff;
    zyl::JsonFeatureReader lines(Features(), &diff, nullptr, &OtherVersion());
    const std::string text = fuzztext::Narrow(data, size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.ParseDiffLine(text.substr(start, end - start).c_str());
        start = end + 1;
    }
    return 0;
}

// Seeds: a feature file that the writer made of rows with values of every
// kind (reals that need 17 digits, NaN and the infinities, escapes, blobs,
// geometry of several kinds, null), and its lines as diff lines.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    VexaVgfGeometryFactory* factory = VexaVgfGeometryFactory::GetInstance();
    auto vgf = [&](const wchar_t* wkt) {
        std::vector<unsigned char> bytes;
        try {
            VexaPtr<VexaIGeometry> g(factory->CreateGeometry(wkt));
            VexaPtr<VexaByteArray> b(factory->GetVgf(g.get()));
            bytes.assign(b->GetData(), b->GetData() + b->GetCount());
        } catch (VexaException* e) {
            e->Release();
        }
        return bytes;
    };
    const wchar_t* const shapes[] = {L"POINT (8.5 47.4)", L"LINESTRING Z (0 0 5, 1 1 5.25)",
                                     L"POLYGON ((0 0, 4 0, 4 4, 0 0), (1 1, 2 1, 2 2, 1 1))",
                                     L"MULTIPOINT ((1 2), (3 4))"};
    const double reals[] = {0.1, 12.0, -0.0, 1e300, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e-7};
    std::vector<vexa::Row> rows;
    for (int i = 0; i < 8; ++i) {
        vexa::Row row(&Features());
        row.Invalidate();
        row[0].Reset(static_cast<int64_t>(i == 7 ? INT64_MAX : i + 1));
        row[1].Reset(i % 2 ? L"a \"quoted\" \\ name\t\u00e4" : L"plain", true);
        row[2].Reset(reals[i]);
        row[3].Reset(static_cast<double>(i) / 4);
        row[4].Reset(static_cast<int64_t>(-i));
        row[5].Reset(i % 3 == 0);
        const unsigned char blob[] = {0x00, 0xff, static_cast<unsigned char>(i)};
        if (i != 2)
            row[6].Reset(blob, i % 4, true);
        row[7].Reset(L"2024-02-29T12:30:00", true);
        const std::vector<unsigned char> g = vgf(shapes[i % 4]);
        if (i != 5 && !g.empty())
            row[8].Reset(g.data(), static_cast<int>(g.size()), true);
        if (i == 6)
            row[9].Reset();
        else
            row[9].Reset(2.5 * i);
        rows.push_back(row);
    }
    const std::string file = seeds.Scratch("features");
    std::filesystem::create_directories(file);
    seeds.AddFile(WriteRows(rows, file));
    std::FILE* f = std::fopen((file + "/0").c_str(), "rb");
    std::string text;
    for (int c; f && (c = std::fgetc(f)) != EOF;)
        text += static_cast<char>(c);
    if (f)
        std::fclose(f);
    std::string diff;
    size_t start = 0, n = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        diff += (n++ % 2 ? "+" : "-") + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    seeds.Add(diff);
}
