#pragma once

// Test support shared by the generator tests: a processor that records what
// it is given (meshes, placements, the open objects of each) and can print it
// exactly, and a model in a scratch folder over a generated elevation grid.
// BuildingTestModel.h and ObjectTestModel.h add what their tests insert.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CityDatabase.h"
#include "CityObject.h"
#include "DbPool.h"
#include "EffectDefinition.h"
#include "GDALRasterData.h"
#include "IModelProcessor.h"
#include "ImageUtil.h"
#include "Mat.h"
#include "ScratchFolder.h"
#include "SmartCityGenerator.h"
#include "StringConvert.h"
#include "TerrainSurface.h"
#include "TriangleMesh.h"
#include "TestPaths.h"

namespace smartcitytest {

using Vec2 = zyl::Vec<2, double>;
using Vec3 = zyl::Vec<3, double>;
using Vec3f = zyl::Vec<3, float>;
using Box2 = zyl::BBox<2, double>;
using zyl::A2W_SLOW;
using zyl::W2A_SLOW;

// Grounds of the generator tests: a sloped plane and rolling hills; Region
// is the part of the 64 m grid that most tests generate.
inline double Plane(double x, double y)
{
    return 10.0 + 0.5 * x + 0.25 * y;
}
inline double Hills(double x, double y)
{
    return 20.0 + 3.0 * std::sin(x / 7.0) * std::cos(y / 5.0);
}
inline const Box2 Region(Vec2(16, 16), Vec2(48, 48));

// One AddMesh call: the mesh copied, its material and the open object ids
// (path [class, feature, ...]).
struct RecordedMesh {
    std::vector<int64_t> path;
    std::vector<Vec3> positions;
    std::vector<Vec3f> normals;
    std::vector<Vec2> uv0;
    std::vector<unsigned int> indices;
    int lod = -1;
    const zyl::EffectDefinition* material = nullptr;
    zyl::EffectDefinition materialCopy;

    size_t triangles() const { return indices.size() / 3; }
    Vec3 corner(size_t t, int k) const { return positions[indices[3 * t + k]]; }
    // Signed plan area of triangle t (counter-clockwise positive).
    double planArea(size_t t) const
    {
        const Vec3 a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
        return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    // Signed plan area of the whole mesh.
    double area() const
    {
        double sum = 0.0;
        for (size_t t = 0; t < triangles(); ++t)
            sum += planArea(t);
        return sum;
    }
    // The triangle's normal by its winding, unit length.
    Vec3 faceNormal(size_t t) const
    {
        const Vec3 a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
        const Vec3 u = b - a, v = c - a;
        Vec3 n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        const double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        return l > 0.0 ? n * (1.0 / l) : n;
    }
    double faceArea(size_t t) const
    {
        const Vec3 a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
        const Vec3 u = b - a, v = c - a;
        const Vec3 n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        return 0.5 * std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    }
    Box2 planBox() const
    {
        Box2 box;
        for (const Vec3& p : positions)
            box.grow(Vec2(p.x, p.y));
        return box;
    }
};

// One AddInstanceMesh call.
struct RecordedInstance {
    std::vector<int64_t> path;
    zyl::Mat<4, double> placement;
    std::wstring model;
};

class RecordingProcessor : public SmartCity::IModelProcessor {
public:
    std::vector<std::string> calls;
    std::vector<RecordedMesh> meshes;
    std::vector<RecordedInstance> instances;
    std::vector<int64_t> open;
    // Every call in order with every number, exactly: equal texts mean
    // equal output.
    std::string text;

    void BeginModel() override
    {
        calls.push_back("BeginModel");
        text += "BeginModel\n";
    }
    void BeginObject(const int64_t& id) override
    {
        calls.push_back("BeginObject " + std::to_string(id));
        open.push_back(id);
        text += calls.back() + "\n";
    }
    void AddMesh(ObjectLOD lod, const zyl::TriangleMesh* mesh, const zyl::EffectDefinition* material) override
    {
        calls.push_back("AddMesh");
        RecordedMesh r;
        r.path = open;
        r.lod = int(lod);
        text += "AddMesh " + std::to_string(int(lod)) + "\n";
        for (uint64_t i = 0; i < mesh->positions.size(); ++i) {
            r.positions.push_back(mesh->positions[i]);
            numbers({r.positions.back().x, r.positions.back().y, r.positions.back().z});
        }
        for (uint64_t i = 0; i < mesh->normals.size(); ++i) {
            r.normals.push_back(mesh->normals[i]);
            numbers({r.normals.back().x, r.normals.back().y, r.normals.back().z});
        }
        for (uint64_t i = 0; i < mesh->texCoords[0].size(); ++i) {
            r.uv0.push_back(mesh->texCoords[0][i]);
            numbers({r.uv0.back().x, r.uv0.back().y});
        }
        for (uint64_t i = 0; i < mesh->indices.size(); ++i) {
            r.indices.push_back(mesh->indices[i]);
            text += std::to_string(r.indices.back());
            text += ' ';
        }
        r.material = material;
        r.materialCopy = *material;
        text += "\n";
        meshes.push_back(r);
    }
    void AddInstanceMesh(ObjectLOD lod, const zyl::Mat<4, double>& placement, const wchar_t* model) override
    {
        calls.push_back("AddInstanceMesh");
        instances.push_back({open, placement, model ? model : L""});
        text += "AddInstanceMesh " + std::to_string(int(lod)) + " " + W2A_SLOW(instances.back().model);
        for (int k = 0; k < 16; ++k)
            numbers({placement.m[k / 4][k % 4]});
        text += "\n";
    }
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>&, int) override { return name; }
    void EndObject() override
    {
        calls.push_back("EndObject");
        open.pop_back();
        text += "EndObject\n";
    }
    void EndModel() override
    {
        calls.push_back("EndModel");
        text += "EndModel\n";
    }
    int CurrentLevel() const override { return int(open.size()); }

    // The feature ids of the meshes and placements (-1 for those outside a
    // feature).
    std::set<int64_t> features() const
    {
        std::set<int64_t> ids;
        for (const RecordedMesh& m : meshes)
            ids.insert(m.path.size() > 1 ? m.path[1] : -1);
        for (const RecordedInstance& i : instances)
            ids.insert(i.path.size() > 1 ? i.path[1] : -1);
        return ids;
    }
    std::vector<const RecordedMesh*> meshesOfFeature(int64_t feature) const
    {
        std::vector<const RecordedMesh*> out;
        for (const RecordedMesh& m : meshes) {
            if (m.path.size() > 1 && m.path[1] == feature)
                out.push_back(&m);
        }
        return out;
    }
    std::vector<RecordedMesh> meshesOfClass(int64_t classID) const
    {
        std::vector<RecordedMesh> out;
        for (const RecordedMesh& m : meshes) {
            if (!m.path.empty() && m.path[0] == classID)
                out.push_back(m);
        }
        return out;
    }
    size_t triangles() const
    {
        size_t n = 0;
        for (const RecordedMesh& m : meshes)
            n += m.triangles();
        return n;
    }

private:
    // Each as the shortest text that reads back as the same double.
    void numbers(std::initializer_list<double> values)
    {
        for (const double v : values) {
            char buffer[32];
            const auto end = std::to_chars(buffer, buffer + sizeof(buffer), v).ptr;
            text.append(buffer, end);
            text += ' ';
        }
    }
};

// A model in a scratch folder named after `prefix`, made from the model's
// schema template, with a side x side elevation grid of 1 m cells over
// (0, 0) to (side, side) written as a GeoTIFF by the raster writer and
// registered as a terrain surface (surfaceID).
class GridModel {
public:
    // extraColumns: schema lines to add to classes, by class name (the
    // template with more columns).
    GridModel(const std::string& prefix, const std::function<double(double, double)>& height, int side,
              const std::map<std::string, std::string>& extraColumns = {})
        : m_folder(prefix)
    {
        db = std::make_shared<zyl::Database>();
        std::wstring error;
        std::wstring templatePath = A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema");
        if (!extraColumns.empty()) {
            std::ifstream in(W2A_SLOW(templatePath));
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const auto& extra : extraColumns) {
                const size_t at = text.find("class " + extra.first + " ");
                EXPECT_NE(std::string::npos, at) << extra.first;
                // Before the class's "end" line.
                const size_t end = text.find("\nend", at) + 1;
                text.insert(end, extra.second);
            }
            std::ofstream(m_folder.file("schema.pvschema")) << text;
            templatePath = A2W_SLOW(m_folder.file("schema.pvschema"));
        }
        EXPECT_TRUE(db->Create(A2W_SLOW(m_folder.file("city.sqlite")), nullptr, templatePath, &error))
            << W2A_SLOW(error);

        zyl::IImagePtr image = zyl::ImageUtil::CreateImage(side, side, zyl::IImage::Float32, 1);
        for (int r = 0; r < side; ++r) {
            float* line = reinterpret_cast<float*>(image->lineData(uint64_t(r), 0));
            for (int c = 0; c < side; ++c)
                line[c] = float(height(c + 0.5, side - (r + 0.5)));
        }
        zyl::Mat3d orientation;
        orientation[1][1] = -1.0;
        orientation[2][1] = double(side);
        std::filesystem::create_directories(W2A_SLOW(db->FilesPath()) + "Rasters/Surfaces");
        EXPECT_TRUE(
            zyl::GDALRasterData::Save(db->FilesPath() + L"Rasters/Surfaces/dem.tif", image, orientation, nullptr));
        const std::wstring s = std::to_wstring(side);
        const std::wstring square = L"POLYGON ((0 0, " + s + L" 0, " + s + L" " + s + L", 0 " + s + L", 0 0))";
        surfaceID = insert(L"TerrainSurfaces", square, [](zyl::CityObject& o) {
            o.setValue(zyl::TerrainSurface::_Uri(), L"Rasters/Surfaces/dem.tif");
            o.setValue(zyl::TerrainSurface::_SurfaceType(), L"0");
        });
    }
    ~GridModel()
    {
        db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }
    GridModel(const GridModel&) = delete;
    GridModel& operator=(const GridModel&) = delete;

    // Inserts a feature of the class; `set` fills its other columns.
    int64_t insert(const std::wstring& className, const std::wstring& wkt,
                   const std::function<void(zyl::CityObject&)>& set = {})
    {
        zyl::CityObject object(db, className);
        EXPECT_TRUE(object.isValid()) << W2A_SLOW(className);
        object.clear();
        EXPECT_TRUE(object.setGeometryText(wkt.c_str())) << W2A_SLOW(wkt);
        if (set)
            set(object);
        int64_t id = 0;
        EXPECT_TRUE(object.insert(&id));
        return id;
    }

    short classID(const std::wstring& name) const { return short(db->GetClassID(name)); }
    std::vector<short> classIDs(const std::vector<std::wstring>& names) const
    {
        std::vector<short> ids;
        for (const std::wstring& name : names)
            ids.push_back(classID(name));
        return ids;
    }
    std::string folder() const { return m_folder.path(); }

    // The settings of a run over the model at that level of detail, for
    // leaves of 125 m.
    SmartCity::SmartCityGenerator::Settings settings(int lod = 1) const
    {
        SmartCity::SmartCityGenerator::Settings s;
        s.featureDb = db;
        s.lod = lod;
        s.sizeHint = 125.0;
        return s;
    }

protected:
    plenviatest::ScratchFolder m_folder;

public:
    std::shared_ptr<zyl::Database> db;
    int64_t surfaceID = 0;
};

} // namespace smartcitytest
