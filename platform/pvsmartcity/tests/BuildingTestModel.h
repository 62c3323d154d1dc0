#pragma once

// Test support of the building tests and benchmark: a processor that
// records what it is given (meshes, placements, the open objects of each)
// and can print it exactly, and a model over a generated elevation grid
// with buildings inserted by the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Building.h"
#include "CityDatabase.h"
#include "CityEngine.h"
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

namespace buildingtest {

using Vec2 = zyl::Vec<2, double>;
using Vec3 = zyl::Vec<3, double>;
using Vec3f = zyl::Vec<3, float>;
using Box2 = zyl::BBox<2, double>;
using Ring = std::vector<Vec2>;
using zyl::A2W_SLOW;
using zyl::W2A_SLOW;

struct RecordedMesh {
    std::vector<int64_t> path;
    std::vector<Vec3> positions;
    std::vector<Vec3f> normals;
    std::vector<unsigned int> indices;
    int lod = -1;
    const zyl::EffectDefinition* material = nullptr;
    std::wstring effectName;
    zyl::Color4B diffuse;

    size_t triangles() const { return indices.size() / 3; }
    Vec3 corner(size_t t, int k) const { return positions[indices[3 * t + k]]; }
    // Signed plan area of triangle t (counter-clockwise positive).
    double planArea(size_t t) const
    {
        const Vec3 a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
        return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
};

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
        calls.push_back("BeginObject");
        open.push_back(id);
        text += "BeginObject " + std::to_string(id) + "\n";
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
            text += Number(r.positions.back().x) + Number(r.positions.back().y) + Number(r.positions.back().z);
        }
        for (uint64_t i = 0; i < mesh->normals.size(); ++i) {
            r.normals.push_back(mesh->normals[i]);
            text += Number(r.normals.back().x) + Number(r.normals.back().y) + Number(r.normals.back().z);
        }
        for (uint64_t i = 0; i < mesh->indices.size(); ++i) {
            r.indices.push_back(mesh->indices[i]);
            text += std::to_string(r.indices.back()) + " ";
        }
        r.material = material;
        r.effectName = material->effectName;
        r.diffuse = material->diffuseColor;
        text += "\n";
        meshes.push_back(r);
    }
    void AddInstanceMesh(ObjectLOD lod, const zyl::Mat<4, double>& placement, const wchar_t* model) override
    {
        calls.push_back("AddInstanceMesh");
        instances.push_back({open, placement, model ? model : L""});
        text += "AddInstanceMesh " + std::to_string(int(lod)) + " " + W2A_SLOW(instances.back().model);
        for (int k = 0; k < 16; ++k)
            text += Number(placement.m[k / 4][k % 4]);
        text += "\n";
    }
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>&, int) override
    {
        return name;
    }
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

    // The feature ids of the meshes and placements (path [class, feature]).
    std::set<int64_t> features() const
    {
        std::set<int64_t> ids;
        for (const RecordedMesh& m : meshes)
            ids.insert(m.path.size() > 1 ? m.path[1] : -1);
        for (const RecordedInstance& i : instances)
            ids.insert(i.path.size() > 1 ? i.path[1] : -1);
        return ids;
    }
    std::vector<const RecordedMesh*> meshesOf(int64_t feature) const
    {
        std::vector<const RecordedMesh*> out;
        for (const RecordedMesh& m : meshes) {
            if (m.path.size() > 1 && m.path[1] == feature)
                out.push_back(&m);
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
    static std::string Number(double v)
    {
        char buffer[40];
        std::snprintf(buffer, sizeof(buffer), "%.17g ", v);
        return buffer;
    }
};

inline std::vector<Vec2> Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline std::vector<Vec2> Reversed(std::vector<Vec2> ring)
{
    std::reverse(ring.begin(), ring.end());
    return ring;
}

inline std::vector<Vec2> Circle(double cx, double cy, double r, int n)
{
    std::vector<Vec2> ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return ring;
}

// WKT of polygons, each a list of rings (first the outer one), written
// with every digit a double needs.
inline std::wstring Wkt(const std::vector<std::vector<Ring>>& polygons)
{
    auto number = [](double v) {
        char buffer[40];
        std::snprintf(buffer, sizeof(buffer), "%.17g", v);
        return A2W_SLOW(buffer);
    };
    auto polygon = [&](const std::vector<Ring>& rings) {
        std::wstring text = L"(";
        for (size_t r = 0; r < rings.size(); ++r) {
            text += r ? L", (" : L"(";
            for (size_t i = 0; i <= rings[r].size(); ++i) {
                const Vec2& p = rings[r][i % rings[r].size()];
                text += (i ? L", " : L"") + number(p.x) + L" " + number(p.y);
            }
            text += L")";
        }
        return text + L")";
    };
    if (polygons.size() == 1)
        return L"POLYGON " + polygon(polygons[0]);
    std::wstring text = L"MULTIPOLYGON (";
    for (size_t p = 0; p < polygons.size(); ++p)
        text += (p ? L", " : L"") + polygon(polygons[p]);
    return text + L")";
}

// What a building record holds besides its footprint.
struct BuildingValues {
    bool hasRoofHeight = true;
    double roofHeight = 12.0;
    bool absolute = false;
    double elevationOffset = 0.0;
    std::wstring modelUri;
    bool modelVisible = true;
    double modelTranslateZ = 0.0;
};

// A model in a scratch folder with a side x side elevation grid of 1 m
// cells over (0, 0) to (side, side), written as a GeoTIFF by the raster
// writer and registered as a terrain surface.
class BuildingModel {
public:
    explicit BuildingModel(const std::function<double(double, double)>& height, int side = 200)
        : m_folder("pvsmartcity-buildings")
    {
        db = std::make_shared<zyl::Database>();
        std::wstring error;
        const std::wstring templatePath =
            A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema");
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
        EXPECT_TRUE(zyl::GDALRasterData::Save(db->FilesPath() + L"Rasters/Surfaces/dem.tif", image, orientation,
                                              nullptr));
        zyl::TerrainSurface surface(db);
        surface.clear();
        EXPECT_TRUE(surface.setGeometryText(Wkt({{Rect(0, 0, side, side)}}).c_str()));
        surface.setUri(L"Rasters/Surfaces/dem.tif");
        surface.setSurfaceType(L"0");
        EXPECT_TRUE(surface.insert(nullptr));
    }
    ~BuildingModel()
    {
        db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    // Many inserts in one transaction.
    void beginBulk()
    {
        m_bulk = std::make_unique<zyl::Building>(db);
        m_bulk->beginBulk();
    }
    void endBulk()
    {
        m_bulk->endBulk();
        m_bulk.reset();
    }

    // polygons: each its outer ring and then its holes.
    int64_t buildingOf(const std::vector<std::vector<Ring>>& polygons, const BuildingValues& v = {})
    {
        std::unique_ptr<zyl::Building> own;
        zyl::Building* record = m_bulk.get();
        if (!record) {
            own = std::make_unique<zyl::Building>(db);
            record = own.get();
        }
        record->clear();
        EXPECT_TRUE(record->setGeometryText(Wkt(polygons).c_str()));
        if (v.hasRoofHeight)
            record->setRoofHeight(v.roofHeight);
        record->setRoofHeightAbsolute(v.absolute);
        record->setElevationOffset(v.elevationOffset);
        if (!v.modelUri.empty()) {
            record->setModelUri(v.modelUri);
            record->setModelVisible(v.modelVisible);
            record->setModelTranslateZ(v.modelTranslateZ);
        }
        int64_t id = 0;
        EXPECT_TRUE(record->insert(&id));
        return id;
    }
    int64_t building(const Ring& outer, const BuildingValues& v = {}) { return buildingOf({{outer}}, v); }

    short buildingClass() const { return short(db->GetClassID(zyl::Building::ClassName())); }
    std::string folder() const { return m_folder.path(); }

    SmartCity::SmartCityGenerator::Settings settings(int lod = 1) const
    {
        SmartCity::SmartCityGenerator::Settings s;
        s.featureDb = db;
        s.lod = lod;
        s.sizeHint = 125.0;
        return s;
    }

    RecordingProcessor generate(const Box2& region, int lod = 1) const { return generate(region, settings(lod)); }
    RecordingProcessor generate(const Box2& region, const SmartCity::SmartCityGenerator::Settings& s) const
    {
        RecordingProcessor processor;
        SmartCity::CityEngine().generate(processor, s, region, L"", {buildingClass()});
        return processor;
    }

    std::shared_ptr<zyl::Database> db;

private:
    plenviatest::ScratchFolder m_folder;
    std::unique_ptr<zyl::Building> m_bulk;
};

} // namespace buildingtest
