#pragma once

// Shared helpers of the tile generation tests: a city generator engine that
// emits known content and records it, images, tile sets and scratch paths.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BuiltInStyles.h"
#include "EffectDefinition.h"
#include "IImage.h"
#include "IModelProcessor.h"
#include "ImageUtil.h"
#include "SmartCityGenerator.h"
#include "TileSetInfo.h"
#include "TriangleMesh.h"

namespace generatortest {

// The size of the file of a tile without content.
constexpr uintmax_t EmptyTileBytes = 9;

inline zyl::IImagePtr SolidImage(uint32_t rgba, uint64_t side = 8)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(side, side, zyl::IImage::RGBA, 1);
    zyl::ImageUtil::Clear(image, rgba);
    return image;
}

// A quad of two triangles with its lower left corner at p (absolute), of
// side s, at height p.z; with normals, colours or texture coordinates on
// request.
inline std::unique_ptr<zyl::TriangleMesh> Quad(const zyl::Vec<3, double>& p, double s, bool normals, bool colors,
                                               bool texCoords)
{
    auto mesh = std::make_unique<zyl::TriangleMesh>();
    const zyl::Vec<3, double> corners[4] = {p, zyl::Vec<3, double>(p.x + s, p.y, p.z),
                                            zyl::Vec<3, double>(p.x + s, p.y + s, p.z + 1),
                                            zyl::Vec<3, double>(p.x, p.y + s, p.z + 1)};
    for (const auto& c : corners) {
        mesh->positions.push_back(c);
        if (normals)
            mesh->normals.push_back(zyl::Vec<3, float>(0.f, 0.f, 1.f));
        if (colors)
            mesh->colors.push_back(zyl::Color4B(10, 20, 30, 255));
    }
    if (texCoords) {
        const zyl::Vec<2, double> uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& t : uv)
            mesh->texCoords[0].push_back(t);
    }
    for (unsigned i : {0u, 1u, 2u, 2u, 3u, 0u})
        mesh->indices.push_back(i);
    return mesh;
}

// What the engine emitted into one processor.
struct Emitted {
    std::set<std::pair<short, int64_t>> features;
    uint64_t triangles = 0;
    // Placements: model name and absolute translation.
    std::vector<std::pair<std::wstring, zyl::Vec<3, double>>> placements;
    std::wstring textureName;
    // The ground hierarchy the run was given.
    const void* ground = nullptr;
    int lod = -1;
    std::vector<short> classIDs;
    zyl::BBox<2, double> region;
    std::wstring dateText;
    zyl::Vec<3, double> origin;
};

// For every class id and features 1 to 3 of it, nested as class / feature
// (/ part): feature 1 a lit quad and a placement of the built-in instance
// model, feature 2 a quad with vertex colours and a placement of a model
// file, feature 3 two lit quads of one material and, in a part object, a
// textured quad whose texture the engine makes with AddTextureFile. Quads
// lie inside the region, 10 units apart. Optional hooks run before the
// model ends (to cancel or fail a run).
class KnownContentEngine : public SmartCity::SmartCityGenerator::Engine {
public:
    std::function<void()> beforeEnd;
    bool skipEndModel = false;

    void generate(SmartCity::IModelProcessor& processor, const SmartCity::SmartCityGenerator::Settings& settings,
                  const zyl::BBox<2, double>& region, const wchar_t* dateText,
                  const std::vector<short>& classIDs) override
    {
        Emitted emitted;
        emitted.region = region;
        emitted.dateText = dateText ? dateText : L"";
        emitted.origin = settings.origin;
        emitted.ground = settings.groundBVH.get();
        emitted.lod = settings.lod;
        emitted.classIDs = classIDs;
        zyl::EffectDefinition lit;
        lit.diffuseColor = zyl::Color4B(200, 100, 50, 255);
        lit.ambientColor = zyl::Color4B(50, 50, 50, 255);
        zyl::EffectDefinition colored;
        colored.diffuseColor = zyl::Color4B(255, 255, 255, 255);
        zyl::EffectDefinition textured;
        textured.diffuseColor = zyl::Color4B(255, 255, 255, 255);

        processor.BeginModel();
        emitted.textureName = processor.AddTextureFile(L"facade", SolidImage(0xFF336699u), 0);
        textured.textures.resize(1);
        textured.textures[0].fileName = emitted.textureName;

        const zyl::Vec<2, double> base = region.min;
        for (short c : classIDs) {
            processor.BeginObject(c);
            for (int64_t k = 1; k <= 3; ++k) {
                if (settings.cancelled())
                    break;
                const int64_t feature = 100 * c + k;
                emitted.features.insert({c, feature});
                const zyl::Vec<3, double> at(base.x + 10.0 * double(k), base.y + 10.0 * double(c % 5), 1.0);
                processor.BeginObject(feature);
                if (k == 1) {
                    processor.AddMesh(SmartCity::IModelProcessor::LODAny, Quad(at, 4, true, false, false).get(), &lit);
                    place(processor, emitted, zyl::BuiltInStyles::InstanceModelID(), at);
                } else if (k == 2) {
                    processor.AddMesh(SmartCity::IModelProcessor::LODAny, Quad(at, 4, false, true, false).get(),
                                      &colored);
                    place(processor, emitted, L"models/bench.sff", at);
                } else {
                    processor.AddMesh(SmartCity::IModelProcessor::LODAny, Quad(at, 2, true, false, false).get(), &lit);
                    processor.AddMesh(SmartCity::IModelProcessor::LODAny,
                                      Quad(at + zyl::Vec<3, double>(2, 2, 0), 2, true, false, false).get(), &lit);
                    processor.BeginObject(1);
                    processor.AddMesh(SmartCity::IModelProcessor::LODAny, Quad(at, 4, true, false, true).get(),
                                      &textured);
                    processor.EndObject();
                    emitted.triangles += 4;
                }
                emitted.triangles += 2;
                processor.EndObject();
            }
            processor.EndObject();
        }
        if (beforeEnd)
            beforeEnd();
        if (!skipEndModel)
            processor.EndModel();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runs.push_back(emitted);
    }

    std::vector<Emitted> runs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_runs;
    }

private:
    static void place(SmartCity::IModelProcessor& processor, Emitted& emitted, const std::wstring& model,
                      const zyl::Vec<3, double>& at)
    {
        zyl::Mat<4, double> placement;
        placement.m[3][0] = at.x;
        placement.m[3][1] = at.y;
        placement.m[3][2] = at.z;
        processor.AddInstanceMesh(SmartCity::IModelProcessor::LODAny, placement, model.c_str());
        emitted.placements.push_back({model, at});
    }

    mutable std::mutex m_mutex;
    std::vector<Emitted> m_runs;
};

// Installs an engine for the lifetime of the object.
class EngineScope {
public:
    explicit EngineScope(std::shared_ptr<SmartCity::SmartCityGenerator::Engine> engine)
        : m_previous(SmartCity::SmartCityGenerator::SetEngine(std::move(engine)))
    {
    }
    ~EngineScope() { SmartCity::SmartCityGenerator::SetEngine(m_previous); }

private:
    std::shared_ptr<SmartCity::SmartCityGenerator::Engine> m_previous;
};

// A tile set of root tile size 1000 at origin (1000, 2000, 0) covering the
// region, its cache folder given.
inline std::shared_ptr<zyl::TileSetInfo> MakeTileSet(const std::wstring& cacheFolder, std::vector<int16_t> classIDs,
                                                     int32_t type, const zyl::BBox<2, double>& region)
{
    auto tileSet = std::make_shared<zyl::TileSetInfo>();
    tileSet->m_type = zyl::TileSetInfo::TileSetType(type);
    tileSet->m_classIDs = std::move(classIDs);
    tileSet->m_layerID = 7;
    tileSet->m_origin = zyl::Vec<3, double>(1000, 2000, 0);
    tileSet->m_region = zyl::BBox<3, double>(zyl::Vec<3, double>(region.min.x, region.min.y, 0),
                                             zyl::Vec<3, double>(region.max.x, region.max.y, 0));
    tileSet->m_tile0Size = 1000;
    tileSet->m_namePrefix = L"Ground";
    tileSet->m_cacheFolder = cacheFolder;
    return tileSet;
}

} // namespace generatortest
