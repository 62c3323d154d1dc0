#pragma once

// Shared pieces of the vector import tests and benchmark: sources written
// by GDAL's own ogr2ogr from GeoJSON that the test writes, a model in a
// chosen coordinate system, a vector configuration over a source file, and
// what a model holds (to compare before and after a run).

#include "CoreApiFixture.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "VexaDataImportConfig.h"

#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <locale>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vexaimporttest {

using coreapitest::N;
using coreapitest::W;

// One argument for the shell, in single quotes.
inline std::string Quote(const std::string& arg)
{
    std::string out = "'";
    for (char c : arg) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Runs the program with its arguments; its exit code, standard output in out.
inline int Run(const std::vector<std::string>& args, std::string* out = nullptr, const std::string& input = "")
{
    std::string command;
    for (const std::string& a : args)
        command += Quote(a) + " ";
    std::string inputFile;
    if (!input.empty()) {
        char name[] = "/tmp/plenvia-input-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            return -1;
        close(fd);
        inputFile = name;
        std::ofstream(inputFile) << input;
        command += "< " + Quote(inputFile) + " ";
    }
    command += "2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (!inputFile.empty())
        std::remove(inputFile.c_str());
    if (out)
        *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HasTool(const char* tool)
{
    return Run({"sh", "-c", std::string("command -v ") + tool}) == 0;
}

// A text in JSON quotes.
inline std::string Json(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

inline std::string Number(double v)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s.precision(17);
    s << v;
    return s.str();
}

// One feature of a GeoJSON source: a geometry text in GeoJSON and its
// properties as JSON values.
struct Feature {
    std::string geometry;
    std::vector<std::pair<std::string, std::string>> properties;
};

inline std::string SquareJson(double x, double y, double size)
{
    const std::string x0 = Number(x), y0 = Number(y), x1 = Number(x + size), y1 = Number(y + size);
    return "{\"type\":\"Polygon\",\"coordinates\":[[[" + x0 + "," + y0 + "],[" + x1 + "," + y0 + "],[" + x1 + "," + y1 +
           "],[" + x0 + "," + y1 + "],[" + x0 + "," + y0 + "]]]}";
}

inline void WriteGeoJson(const std::string& path, const std::vector<Feature>& features)
{
    std::ofstream out(path);
    out << "{\"type\":\"FeatureCollection\",\"features\":[\n";
    for (size_t i = 0; i < features.size(); ++i) {
        out << (i ? ",\n" : "") << "{\"type\":\"Feature\",\"properties\":{";
        for (size_t p = 0; p < features[i].properties.size(); ++p)
            out << (p ? "," : "") << Json(features[i].properties[p].first) << ":" << features[i].properties[p].second;
        out << "},\"geometry\":" << features[i].geometry << "}";
    }
    out << "\n]}\n";
}

// ogr2ogr from a GeoJSON file into a file of the format, with the layer
// name and the coordinate system assigned; extra arguments follow.
inline bool Ogr2Ogr(const std::string& target, const std::string& geojson, const std::string& format,
                    const std::string& layer, const std::string& srs, std::vector<std::string> extra = {})
{
    std::vector<std::string> args{"ogr2ogr", "-f", format, target, geojson, "-nln", layer};
    if (!srs.empty()) {
        args.push_back("-a_srs");
        args.push_back(srs);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args) == 0;
}

// n squares of the given size on a grid of 10 columns from (x, y) with the
// attributes code ("B<i>"), height_ft (i + 1), floors (i % 5 as a real)
// and label ("house <i>").
inline std::vector<Feature> Squares(int n, double x, double y, double size, double step)
{
    std::vector<Feature> out;
    for (int i = 0; i < n; ++i) {
        Feature f;
        f.geometry = SquareJson(x + (i % 10) * step, y + (i / 10) * step, size);
        f.properties = {{"code", Json("B" + std::to_string(i))},
                        {"height_ft", Number(i + 1)},
                        {"floors", Number(i % 5 + 0.4)},
                        {"label", Json("house " + std::to_string(i))}};
        out.push_back(f);
    }
    return out;
}

// The connection string of a file source.
inline std::wstring FileConnection(const std::string& path)
{
    return L"File=\"" + W(path) + L"\"";
}

// A vector configuration over one layer of a file read through "Tesmo.OGR".
inline std::shared_ptr<zyl::api::VexaDataImportConfig> MakeConfig(const zyl::api::CoreCityModel* model,
                                                                  const std::string& path, const std::wstring& layer,
                                                                  const std::wstring& srcCS)
{
    auto c = std::make_shared<zyl::api::VexaDataImportConfig>(model);
    c->m_name = L"source " + layer;
    c->m_connectionString = FileConnection(path);
    c->m_srcProviderName = L"Tesmo.OGR";
    c->m_srcFeatureClassName = layer;
    c->m_srcCoordSys = srcCS;
    c->m_targetClassName = L"Buildings";
    return c;
}

// Everything a class of a model holds, one text line per feature in id
// order (every column, geometry bytes in hex).
inline std::vector<std::string> Dump(const std::shared_ptr<zyl::Database>& db, const wchar_t* cls)
{
    std::vector<std::string> lines;
    zyl::CityObject o(db, cls);
    o.querySequential(nullptr, zyl::CityObject::_ID(), true);
    while (o.readNext()) {
        std::string line;
        const vexa::TableDef& def = o.table()->Def();
        for (int c = 0; c < def.ColumnCount(); ++c) {
            const vexa::Value& v = o.row()[c];
            line += N(def[c].Name()) + "=";
            if (!v.IsValid() || v.IsNull()) {
                line += "null";
            } else if ((v.Type() & 7) == vexa::Value::TypeBlob) {
                static const char* hex = "0123456789abcdef";
                for (int b = 0; b < v.BlobLen(); ++b) {
                    line += hex[v.AsBlob()[b] >> 4];
                    line += hex[v.AsBlob()[b] & 15];
                }
            } else {
                line += N(v.AsString() ? v.AsString() : L"");
            }
            line += ";";
        }
        lines.push_back(line);
    }
    o.endQuery();
    return lines;
}

// The git folder of a model's versions.
inline std::string GitFolder(const std::shared_ptr<zyl::Database>& db)
{
    return N(db->FilesPath()) + "git";
}

inline std::string GitHead(const std::shared_ptr<zyl::Database>& db)
{
    std::string out;
    Run({"git", "-C", GitFolder(db), "rev-parse", "HEAD"}, &out);
    return out;
}

inline std::string GitSubjects(const std::shared_ptr<zyl::Database>& db)
{
    std::string out;
    Run({"git", "-C", GitFolder(db), "log", "--format=%s"}, &out);
    return out;
}

inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace vexaimporttest
