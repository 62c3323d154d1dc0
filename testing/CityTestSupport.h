#pragma once

// Helpers of the tests of the tile updater, the tile cache updater and the
// city generator: a city generator engine that makes one box per tile and
// class, and a city model made from the project's schema template.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "City.h"
#include "CityDatabase.h"
#include "CityObject.h"
#include "DbPool.h"
#include "EffectDefinition.h"
#include "GenerationContext.h"
#include "IModelProcessor.h"
#include "SRSCoordSys.h"
#include "ScratchFolder.h"
#include "SmartCityGenerator.h"
#include "StringConvert.h"
#include "TriangleMesh.h"
#include "TestPaths.h"

namespace citytest {

// One box per class and tile: the class object holds feature 1, whose box
// stands over the middle half of the region, 10 high. Records every run;
// an optional delay per run stands in for real generation work.
class OneBoxEngine : public SmartCity::SmartCityGenerator::Engine {
public:
    struct Run {
        zyl::BBox<2, double> region;
        int lod = 0;
        std::vector<short> classIDs;
    };

    std::chrono::microseconds delay{0};

    void generate(SmartCity::IModelProcessor& processor, const SmartCity::SmartCityGenerator::Settings& settings,
                  const zyl::BBox<2, double>& region, const wchar_t*, const std::vector<short>& classIDs) override
    {
        zyl::EffectDefinition material;
        material.diffuseColor = zyl::Color4B(180, 180, 170, 255);
        processor.BeginModel();
        for (short c : classIDs) {
            if (settings.cancelled())
                break;
            processor.BeginObject(c);
            processor.BeginObject(1);
            const auto box = Box(region);
            processor.AddMesh(SmartCity::IModelProcessor::LODAny, box.get(), &material);
            processor.EndObject();
            processor.EndObject();
        }
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        processor.EndModel();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runs.push_back(Run{region, settings.lod, classIDs});
    }

    std::vector<Run> runs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_runs;
    }
    size_t runCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_runs.size();
    }
    void clearRuns()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runs.clear();
    }

    // A closed box over the middle half of the region, normals per face.
    static std::unique_ptr<zyl::TriangleMesh> Box(const zyl::BBox<2, double>& region)
    {
        const double qx = (region.max.x - region.min.x) / 4, qy = (region.max.y - region.min.y) / 4;
        const double x0 = region.min.x + qx, x1 = region.max.x - qx, y0 = region.min.y + qy, y1 = region.max.y - qy;
        auto mesh = std::make_unique<zyl::TriangleMesh>();
        auto face = [&](zyl::Vec<3, double> a, zyl::Vec<3, double> b, zyl::Vec<3, double> c, zyl::Vec<3, double> d,
                        zyl::Vec<3, float> n) {
            const unsigned base = unsigned(mesh->positions.size());
            for (const auto& p : {a, b, c, d}) {
                mesh->positions.push_back(p);
                mesh->normals.push_back(n);
            }
            for (unsigned i : {0u, 1u, 2u, 2u, 3u, 0u})
                mesh->indices.push_back(base + i);
        };
        using V = zyl::Vec<3, double>;
        using N = zyl::Vec<3, float>;
        const double z0 = 0, z1 = 10;
        face(V(x0, y0, z1), V(x1, y0, z1), V(x1, y1, z1), V(x0, y1, z1), N(0, 0, 1));
        face(V(x0, y0, z0), V(x0, y1, z0), V(x1, y1, z0), V(x1, y0, z0), N(0, 0, -1));
        face(V(x0, y0, z0), V(x1, y0, z0), V(x1, y0, z1), V(x0, y0, z1), N(0, -1, 0));
        face(V(x1, y0, z0), V(x1, y1, z0), V(x1, y1, z1), V(x1, y0, z1), N(1, 0, 0));
        face(V(x1, y1, z0), V(x0, y1, z0), V(x0, y1, z1), V(x1, y1, z1), N(0, 1, 0));
        face(V(x0, y1, z0), V(x0, y0, z0), V(x0, y0, z1), V(x0, y1, z1), N(-1, 0, 0));
        return mesh;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Run> m_runs;
};

// Installs an engine for the lifetime of the object.
class EngineInstall {
public:
    explicit EngineInstall(std::shared_ptr<SmartCity::SmartCityGenerator::Engine> engine)
        : m_previous(SmartCity::SmartCityGenerator::SetEngine(std::move(engine)))
    {
    }
    ~EngineInstall() { SmartCity::SmartCityGenerator::SetEngine(m_previous); }

private:
    std::shared_ptr<SmartCity::SmartCityGenerator::Engine> m_previous;
};

inline std::wstring SquareText(double x, double y, double s)
{
    auto n = [](double v) { return std::to_wstring(v); };
    return L"POLYGON ((" + n(x) + L" " + n(y) + L", " + n(x + s) + L" " + n(y) + L", " + n(x + s) + L" " + n(y + s) +
           L", " + n(x) + L" " + n(y + s) + L", " + n(x) + L" " + n(y) + L"))";
}

// A city model from the schema template in a scratch folder, in the given
// coordinate system (none when empty), with its model item's extent set.
class CityModel {
public:
    explicit CityModel(const std::wstring& srs = L"UTM84-32N", const char* name = "generator-city") : m_folder(name)
    {
        m_db = std::make_shared<zyl::Database>();
        std::wstring error;
        const std::wstring templatePath =
            zyl::A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema");
        EXPECT_TRUE(m_db->Create(zyl::A2W_SLOW(m_folder.file("city.sqlite")),
                                 srs.empty() ? nullptr : zyl::SRSCoordSys::Create(srs), templatePath, &error))
            << zyl::W2A_SLOW(error);
        m_context = std::make_shared<zyl::GenerationContext>(m_db, zyl::A2W_SLOW(m_folder.path()), nullptr);
    }
    ~CityModel()
    {
        m_context.reset();
        m_db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    void setExtent(const zyl::BBox<2, double>& extent)
    {
        zyl::City city(m_db);
        ASSERT_TRUE(city.read());
        ASSERT_TRUE(city.setExtent(extent));
        ASSERT_TRUE(city.write());
    }

    // Squares of side s of the class at the given lower left corners.
    void add(const std::wstring& className, const std::vector<zyl::Vec<2, double>>& corners, double s = 2.0)
    {
        zyl::CityObject object(m_db, className);
        ASSERT_TRUE(object.isValid()) << zyl::W2A_SLOW(className);
        ASSERT_TRUE(object.beginBulk());
        for (const auto& c : corners) {
            object.clear();
            ASSERT_TRUE(object.setGeometryText(SquareText(c.x, c.y, s).c_str()));
            ASSERT_TRUE(object.insert(nullptr));
        }
        ASSERT_TRUE(object.endBulk());
    }

    int16_t classID(const std::wstring& className) const { return int16_t(m_db->GetClassID(className)); }
    const std::shared_ptr<zyl::Database>& db() const { return m_db; }
    const std::shared_ptr<zyl::GenerationContext>& context() const { return m_context; }
    std::filesystem::path cacheFolder() const
    {
        return std::filesystem::path(zyl::W2A_SLOW(m_context->CityDataPath())) / "TileCache";
    }

private:
    plenviatest::ScratchFolder m_folder;
    std::shared_ptr<zyl::Database> m_db;
    std::shared_ptr<zyl::GenerationContext> m_context;
};

} // namespace citytest
