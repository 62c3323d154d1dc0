#pragma once

// The model the city generator's fuzz targets write their features into,
// and the processor that checks what the generators report.
//
// The model is made once per process (Database::Create from the program's
// schema template, cut to the bookkeeping classes and the classes the
// generators read, with the optional columns a road or water record may
// carry), over a 64 x 64 elevation grid of 1 m cells at (0, 0) to (64, 64).
// Each input replaces the features of the classes it names (one
// transaction per class) and the generator runs on them.
//
// The input's features, one after the other until the bytes run out:
//   header byte: class (by the target's list), geometry kind, 3D, closed;
//   column byte: which optional columns are set (values follow);
//   contours (GeometryBytes.h), or a raw VGF blob of a length byte.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CityDatabase.h"
#include "CityObject.h"
#include "DbPool.h"
#include "EffectDefinition.h"
#include "FuzzLog.h"
#include "FuzzText.h"
#include "GDALRasterData.h"
#include "GeometryBuffer.h"
#include "GeometryBytes.h"
#include "IModelProcessor.h"
#include "ImageUtil.h"
#include "Mat.h"
#include "RS_BufferOutputStream.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TriangleMesh.h"

namespace cityfuzz {

using Box2 = zyl::BBox<2, double>;

// The side of the elevation grid, in 1 m cells.
constexpr int TerrainSide = 64;

// Seed writing: a coordinate as the input's grid byte (0.5 m steps from
// -16 m), and a contour as its point count less one and its grid bytes.
inline char GridByte(double metres)
{
    return char(int(metres * 2.0) + 32);
}
inline std::string Contour(std::initializer_list<std::pair<double, double>> points)
{
    std::string bytes(1, char(points.size() - 1));
    for (const auto& p : points)
        bytes += std::string{GridByte(p.first), GridByte(p.second)};
    return bytes;
}

// A column a feature may set, its kind and the bit of the column byte.
struct OptionalColumn {
    const wchar_t* name;
    enum Kind { Real, Int, Flag, Text } kind;
};

// The classes of the fuzz model: name, the columns the input may set (one
// bit each, in order).
struct FuzzClass {
    const wchar_t* name;
    std::vector<OptionalColumn> columns;
};

inline const std::vector<FuzzClass>& FuzzClasses()
{
    static const std::vector<FuzzClass> classes = {
        {L"WaterCovers", {{L"ElevationOffset", OptionalColumn::Real}, {L"WaterLevel", OptionalColumn::Real}}},
        {L"Coverages", {{L"ElevationOffset", OptionalColumn::Real}, {L"Category", OptionalColumn::Text}}},
        {L"Transportation",
         {{L"ElevationOffset", OptionalColumn::Real},
          {L"ElevationOffsetFrom", OptionalColumn::Real},
          {L"ElevationOffsetTo", OptionalColumn::Real},
          {L"Lanes", OptionalColumn::Int},
          {L"LanesForward", OptionalColumn::Int},
          {L"LanesBackward", OptionalColumn::Int}}},
        {L"Rails",
         {{L"ElevationOffset", OptionalColumn::Real},
          {L"ElevationOffsetFrom", OptionalColumn::Real},
          {L"ElevationOffsetTo", OptionalColumn::Real},
          {L"Lanes", OptionalColumn::Int}}},
        {L"Buildings",
         {{L"ElevationOffset", OptionalColumn::Real},
          {L"RoofHeight", OptionalColumn::Real},
          {L"RoofHeightAbsolute", OptionalColumn::Flag},
          {L"ModelVisible", OptionalColumn::Flag},
          {L"ModelUri", OptionalColumn::Text},
          {L"ModelTranslateZ", OptionalColumn::Real}}},
    };
    return classes;
}

// The program's schema template with its bookkeeping classes and the
// classes above only, and the optional columns that the template lacks.
inline std::string FuzzTemplate(const std::string& text)
{
    static const char* const kept[] = {"City",      "DataSources",    "Layers", "TerrainSurfaces", "WaterCovers",
                                       "Coverages", "Transportation", "Rails",  "Buildings"};
    // The optional columns of a class, each added where the class has none
    // of its name.
    static const std::pair<const char*, const char*> optional[] = {
        {"Transportation", "Lanes Int32"},         {"Transportation", "LanesForward Int32"},
        {"Transportation", "LanesBackward Int32"}, {"Rails", "Lanes Int32"},
        {"WaterCovers", "WaterLevel Double"},
    };
    std::string out, line, current, body;
    bool skipping = false;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        line = text.substr(start, end - start);
        start = end;
        if (line.rfind("class ", 0) == 0) {
            skipping = true;
            body.clear();
            current = line.substr(6, line.find(' ', 6) - 6);
            for (const char* name : kept)
                if (current == name)
                    skipping = false;
        }
        const bool last = line.rfind("end", 0) == 0;
        if (!skipping && last)
            for (const auto& [cls, column] : optional) {
                const std::string name = std::string(column).substr(0, std::string(column).find(' '));
                if (current == cls && body.find("column " + name + " ") == std::string::npos)
                    out += std::string("  column ") + column + "\n";
            }
        if (!skipping)
            out += line;
        body += line;
        if (last) {
            skipping = false;
            current.clear();
        }
    }
    return out;
}

inline std::string ReadAll(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// Terrain heights: a slope with ridges, and one corner far up.
inline double TerrainHeight(double x, double y)
{
    return (x > 56 && y > 56 ? 900.0 : 12.0) + 0.4 * x - 0.2 * y + 3.0 * std::sin(x / 5.0) * std::cos(y / 3.0);
}

class FuzzModel {
public:
    FuzzModel() : m_folder("fuzz-city")
    {
        fuzztext::SilenceLog();
        const std::string templatePath = m_folder.file("template.pvschema");
        const std::string cut = FuzzTemplate(ReadAll(zyl::W2A_SLOW(zyl::Database::DefaultTemplatePath())));
        if (FILE* f = std::fopen(templatePath.c_str(), "wb")) {
            std::fwrite(cut.data(), 1, cut.size(), f);
            std::fclose(f);
        }
        db = std::make_shared<zyl::Database>();
        std::wstring error;
        if (!db->Create(zyl::A2W_SLOW(m_folder.file("city.sqlite")), nullptr, zyl::A2W_SLOW(templatePath), &error)) {
            std::fprintf(stderr, "the fuzz model cannot be made: %s\n", zyl::W2A_SLOW(error).c_str());
            std::abort();
        }
        zyl::IImagePtr image = zyl::ImageUtil::CreateImage(TerrainSide, TerrainSide, zyl::IImage::Float32, 1);
        for (int r = 0; r < TerrainSide; ++r) {
            float* line = reinterpret_cast<float*>(image->lineData(uint64_t(r), 0));
            for (int c = 0; c < TerrainSide; ++c)
                line[c] = float(TerrainHeight(c + 0.5, TerrainSide - (r + 0.5)));
        }
        zyl::Mat3d orientation;
        orientation[1][1] = -1.0;
        orientation[2][1] = double(TerrainSide);
        std::filesystem::create_directories(zyl::W2A_SLOW(db->FilesPath()) + "Rasters/Surfaces");
        if (!zyl::GDALRasterData::Save(db->FilesPath() + L"Rasters/Surfaces/dem.tif", image, orientation, nullptr))
            std::abort();
        // A model file that buildings can place (the generator only checks
        // that it is there).
        std::filesystem::create_directories(zyl::W2A_SLOW(db->FilesPath()) + "Resources/x");
        if (FILE* f = std::fopen((zyl::W2A_SLOW(db->FilesPath()) + "Resources/x/house.sff").c_str(), "wb"))
            std::fclose(f);
        zyl::CityObject surface(db, L"TerrainSurfaces");
        surface.clear();
        const std::wstring side = std::to_wstring(TerrainSide);
        surface.setGeometryText(
            (L"POLYGON ((0 0, " + side + L" 0, " + side + L" " + side + L", 0 " + side + L", 0 0))").c_str());
        surface.setValue(L"Uri", L"Rasters/Surfaces/dem.tif");
        surface.setValue(L"SurfaceType", L"0");
        if (!surface.insert(nullptr))
            std::abort();
        for (const FuzzClass& c : FuzzClasses()) {
            m_records.push_back(std::make_unique<zyl::CityObject>(db, c.name));
            if (!m_records.back()->isValid())
                std::abort();
        }
    }
    ~FuzzModel()
    {
        m_records.clear();
        db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    short classID(size_t fuzzClass) const { return short(db->GetClassID(FuzzClasses()[fuzzClass].name)); }
    short surfaceClassID() const { return short(db->GetClassID(L"TerrainSurfaces")); }

    // Replaces the features of the given classes (indices into FuzzClasses)
    // by those the bytes describe (at most maxFeatures, each of at most
    // maxContours contours of at most maxPoints points).
    // Coordinates: grid steps of unit from origin - 32 units. Extends box
    // over the finite plan coordinates written.
    void write(ByteReader& in, const std::vector<size_t>& classes, size_t maxFeatures, size_t maxContours,
               size_t maxPoints, double origin, double unit, Box2& box)
    {
        struct Value {
            const OptionalColumn* column;
            double real = 0.0;
            int64_t integer = 0;
        };
        struct Feature {
            size_t cls;
            std::vector<unsigned char> vgf;
            std::vector<Value> values;
        };
        std::vector<Feature> features;
        while (!in.empty() && features.size() < maxFeatures) {
            const uint8_t header = in.byte();
            Feature f;
            f.cls = classes[header % classes.size()];
            const FuzzClass& cls = FuzzClasses()[f.cls];
            const uint8_t mask = in.byte();
            for (size_t k = 0; k < cls.columns.size() && k < 8; ++k) {
                if (!(mask & (1u << k)))
                    continue;
                Value v{&cls.columns[k]};
                if (v.column->kind == OptionalColumn::Real)
                    v.real = Number(in);
                else if (v.column->kind == OptionalColumn::Int)
                    v.integer = Integer(in);
                else
                    v.integer = in.byte();
                f.values.push_back(v);
            }
            const int kind = (header >> 4) % 6;
            if (kind == 5) {
                f.vgf = in.bytes(in.byte());
                zyl::GeometryBuffer g;
                if (!f.vgf.empty() && g.LoadFromVgf(f.vgf.data(), f.vgf.size())) {
                    for (int i = 0; i < g.point_count(); ++i) {
                        const Vec2 p(g.x_coord(i), g.y_coord(i));
                        if (Finite(p)) {
                            box.min = zyl::vmin(box.min, p);
                            box.max = zyl::vmax(box.max, p);
                        }
                    }
                }
            } else {
                const bool withZ = header & 0x08;
                const bool close = header & 0x04;
                const auto contours = Contours(in, maxContours, maxPoints, withZ, origin, unit);
                zyl::GeometryBuffer g(8, withZ ? VexaDimensionality_Z : VexaDimensionality_XY, false);
                static const int types[] = {tezora::GeometryType_Polygon, tezora::GeometryType_MultiPolygon,
                                            tezora::GeometryType_LineString, tezora::GeometryType_MultiLineString,
                                            tezora::GeometryType_Point};
                for (size_t c = 0; c < contours.size(); ++c) {
                    // A multi-geometry's parts: every other contour starts one.
                    if (c > 0 && (kind == 1 || kind == 3) && c % 2 == 0)
                        g.NewGeometry();
                    for (size_t i = 0; i < contours[c].size(); ++i) {
                        const Vec3& p = contours[c][i];
                        if (i == 0)
                            g.MoveTo(p);
                        else
                            g.LineTo(p);
                        if (std::isfinite(p.x) && std::isfinite(p.y)) {
                            box.min = zyl::vmin(box.min, Vec2(p.x, p.y));
                            box.max = zyl::vmax(box.max, Vec2(p.x, p.y));
                        }
                    }
                    if (close)
                        g.Close();
                }
                g.SetGeometryType(types[kind]);
                tezora::RS_BufferOutputStream out(256);
                g.ToVgf(&out);
                f.vgf.assign(out.data(), out.data() + out.length());
            }
            features.push_back(std::move(f));
        }

        for (size_t c : classes) {
            zyl::CityObject& records = *m_records[c];
            records.beginBulk();
            records.remove(static_cast<VexaFilter*>(nullptr));
            for (const Feature& f : features) {
                if (f.cls != c)
                    continue;
                records.clear();
                records.setGeometry(f.vgf.data(), int(f.vgf.size()));
                for (const Value& v : f.values) {
                    switch (v.column->kind) {
                    case OptionalColumn::Real: records.setValue(v.column->name, v.real); break;
                    case OptionalColumn::Int: records.setValue(v.column->name, v.integer); break;
                    case OptionalColumn::Flag: records.setValue(v.column->name, bool(v.integer & 1)); break;
                    case OptionalColumn::Text: {
                        static const wchar_t* const texts[] = {
                            L"",          L"grass",          L"tree.sff",
                            L"../up.sff", L"/abs/model.sff", L"Resources/x/house.sff",
                            L"model.obj", L"a\\b.sff"};
                        records.setValue(v.column->name, texts[v.integer % 8]);
                        break;
                    }
                    }
                }
                records.insert(nullptr);
            }
            records.endBulk();
        }
    }

    std::shared_ptr<zyl::Database> db;

private:
    plenviatest::ScratchFolder m_folder;
    std::vector<std::unique_ptr<zyl::CityObject>> m_records;
};

// Receives a run's output and checks it as it comes: every mesh's
// vertices and normals finite, indices whole triangles in range, plan
// positions inside the box it is given, a material with every mesh,
// objects opened and closed in pairs. Keeps the output's bits, so that two
// runs can be compared.
class CheckingProcessor : public SmartCity::IModelProcessor {
public:
    explicit CheckingProcessor(const Box2& bounds) : m_bounds(bounds) {}

    std::string bits;
    size_t meshes = 0;

    void BeginModel() override { bits += "M"; }
    void BeginObject(const int64_t& id) override
    {
        ++m_open;
        add("B", &id, sizeof(id));
    }
    void AddMesh(ObjectLOD lod, const zyl::TriangleMesh* mesh, const zyl::EffectDefinition* material) override
    {
        using fuzztext::Check;
        ++meshes;
        Check(mesh != nullptr && material != nullptr, "a mesh comes with its material");
        Check(m_open > 0, "a mesh belongs to an object");
        const uint64_t n = mesh->positions.size();
        Check(mesh->normals.size() == n, "a mesh has a normal per vertex");
        Check(mesh->indices.size() % 3 == 0, "a mesh has whole triangles");
        for (uint64_t i = 0; i < mesh->indices.size(); ++i)
            Check(mesh->indices[i] < n, "mesh indices lie in the vertices");
        for (uint64_t i = 0; i < n; ++i) {
            const zyl::Vec<3, double> p = mesh->positions[i];
            Check(Finite(p), "mesh positions are finite");
            Check(p.x >= m_bounds.min.x && p.x <= m_bounds.max.x && p.y >= m_bounds.min.y && p.y <= m_bounds.max.y,
                  "mesh positions lie in the region (grown by a margin)");
            const zyl::Vec<3, float> q = mesh->normals[i];
            Check(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z), "mesh normals are finite");
            add("p", &p, sizeof(p));
            add("n", &q, sizeof(q));
        }
        for (uint64_t i = 0; i < mesh->indices.size(); ++i) {
            const unsigned int index = mesh->indices[i];
            add("i", &index, sizeof(index));
        }
        const int l = int(lod);
        add("L", &l, sizeof(l));
        bits += zyl::W2A_SLOW(material->effectName);
    }
    void AddInstanceMesh(ObjectLOD, const zyl::Mat<4, double>& placement, const wchar_t* model) override
    {
        for (int k = 0; k < 16; ++k)
            fuzztext::Check(std::isfinite(placement.m[k / 4][k % 4]), "placements are finite");
        add("I", &placement.m[0][0], 16 * sizeof(double));
        bits += zyl::W2A_SLOW(model ? model : L"");
    }
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>&, int) override
    {
        return name ? name : L"";
    }
    void EndObject() override
    {
        fuzztext::Check(m_open > 0, "every object closed was opened");
        --m_open;
        bits += "E";
    }
    void EndModel() override { bits += "m"; }
    int CurrentLevel() const override { return m_open; }

    int open() const { return m_open; }

private:
    void add(const char* tag, const void* data, size_t size)
    {
        bits += tag;
        bits.append(static_cast<const char*>(data), size);
    }

    Box2 m_bounds;
    int m_open = 0;
};

} // namespace cityfuzz
