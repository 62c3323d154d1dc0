#pragma once

// Test support of the city object and markup tests: a processor that
// records what it is given (meshes, placements, the open objects of each),
// and a model over a generated elevation grid.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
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
#include "StringConvert.h"
#include "TerrainSurface.h"
#include "TriangleMesh.h"

namespace objecttest {

using Vec2 = zyl::Vec<2, double>;
using Vec3 = zyl::Vec<3, double>;
using Vec3f = zyl::Vec<3, float>;
using Box2 = zyl::BBox<2, double>;
using zyl::A2W_SLOW;
using zyl::W2A_SLOW;

// One AddMesh call: the mesh copied, its material and the open object ids.
struct RecordedMesh {
    std::vector<int64_t> path;
    std::vector<Vec3> positions;
    std::vector<Vec3f> normals;
    std::vector<zyl::Vec<2, double>> uv0;
    std::vector<unsigned int> indices;
    const zyl::EffectDefinition* material = nullptr;
    zyl::EffectDefinition materialCopy;

    size_t triangles() const { return indices.size() / 3; }
    Vec3 corner(size_t t, int k) const { return positions[indices[3 * t + k]]; }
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

    void BeginModel() override { calls.push_back("BeginModel"); }
    void BeginObject(const int64_t& id) override
    {
        calls.push_back("BeginObject " + std::to_string(id));
        open.push_back(id);
    }
    void AddMesh(ObjectLOD, const zyl::TriangleMesh* mesh, const zyl::EffectDefinition* material) override
    {
        calls.push_back("AddMesh");
        RecordedMesh r;
        r.path = open;
        for (uint64_t i = 0; i < mesh->positions.size(); ++i)
            r.positions.push_back(mesh->positions[i]);
        for (uint64_t i = 0; i < mesh->normals.size(); ++i)
            r.normals.push_back(mesh->normals[i]);
        for (uint64_t i = 0; i < mesh->texCoords[0].size(); ++i)
            r.uv0.push_back(mesh->texCoords[0][i]);
        for (uint64_t i = 0; i < mesh->indices.size(); ++i)
            r.indices.push_back(mesh->indices[i]);
        r.material = material;
        r.materialCopy = *material;
        meshes.push_back(r);
    }
    void AddInstanceMesh(ObjectLOD, const zyl::Mat<4, double>& placement, const wchar_t* model) override
    {
        calls.push_back("AddInstanceMesh");
        instances.push_back({open, placement, model});
    }
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>&, int) override
    {
        return name;
    }
    void EndObject() override
    {
        calls.push_back("EndObject");
        open.pop_back();
    }
    void EndModel() override { calls.push_back("EndModel"); }
    int CurrentLevel() const override { return int(open.size()); }

    std::vector<RecordedMesh> meshesOf(int64_t classID) const
    {
        std::vector<RecordedMesh> out;
        for (const RecordedMesh& m : meshes) {
            if (!m.path.empty() && m.path[0] == classID)
                out.push_back(m);
        }
        return out;
    }
};

// A sloped plane: the ground of most tests.
inline double Plane(double x, double y) { return 10.0 + 0.5 * x + 0.25 * y; }

inline std::wstring Number(double v)
{
    std::wstring s = std::to_wstring(v);
    return s;
}

inline std::wstring Polygon(const std::vector<Vec2>& ring)
{
    std::wstring text = L"POLYGON ((";
    for (size_t i = 0; i <= ring.size(); ++i) {
        const Vec2& p = ring[i % ring.size()];
        text += (i ? L", " : L"") + Number(p.x) + L" " + Number(p.y);
    }
    return text + L"))";
}

inline std::wstring Line(const std::vector<Vec2>& points)
{
    std::wstring text = L"LINESTRING (";
    for (size_t i = 0; i < points.size(); ++i)
        text += (i ? L", " : L"") + Number(points[i].x) + L" " + Number(points[i].y);
    return text + L")";
}

inline std::wstring Point(const Vec2& p) { return L"POINT (" + Number(p.x) + L" " + Number(p.y) + L")"; }

// A model in a scratch folder with a 100 x 100 elevation grid of 1 m cells
// over (0, 0) to (100, 100), written as a GeoTIFF and registered as a
// terrain surface, and a resource folder with "assets/".
class ObjectModel {
public:
    // extraColumns: schema lines to add to classes, by class name (the
    // model's template with more columns).
    explicit ObjectModel(const std::function<double(double, double)>& height = Plane,
                         const std::map<std::string, std::string>& extraColumns = {})
        : m_folder("pvsmartcity-objects")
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

        const int side = 100;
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
        EXPECT_TRUE(zyl::GDALRasterData::Save(db->FilesPath() + L"Rasters/Surfaces/dem.tif", image, orientation,
                                              nullptr));
        insert(L"TerrainSurfaces", Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), [](zyl::CityObject& o) {
            o.setValue(zyl::TerrainSurface::_Uri(), L"Rasters/Surfaces/dem.tif");
            o.setValue(zyl::TerrainSurface::_SurfaceType(), L"0");
        });
        std::filesystem::create_directories(m_folder.fsPath() / "resources" / "assets");
    }
    ~ObjectModel()
    {
        db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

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

    std::wstring resources() const { return A2W_SLOW(m_folder.file("resources")); }
    // Puts a file into the resources' "assets" folder.
    void addAsset(const std::string& name) const
    {
        std::ofstream(m_folder.fsPath() / "resources" / "assets" / name) << "model";
    }

private:
    plenviatest::ScratchFolder m_folder;

public:
    std::shared_ptr<zyl::Database> db;
};

} // namespace objecttest
