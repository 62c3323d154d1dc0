#pragma once

#include <memory>
#include <string>

#include "BBox.h"
#include "Vec.h"

namespace zyl {
class Database;
class GenerationContext;
class GrafoGraphicsContext;
class SRSTransform;
} // namespace zyl

namespace zyl {

// A city model's generated tile cache shown in a graphics context made with
// tile caches: its tile sets registered with the view while the generator
// stays paused (the view only reads what "plenvia-city generate" wrote), and
// the conversions from the model's coordinates into the view's scene.
// GUI thread only; at most one per process (the tile cache updater is the
// process's one).
class ModelScene {
public:
    ModelScene() = default;
    ~ModelScene();
    ModelScene(const ModelScene&) = delete;
    ModelScene& operator=(const ModelScene&) = delete;

    // Whether the model at path can be shown: it exists, opens, has an
    // extent and a complete, current tile cache (zyl::TileCacheStamp: an
    // interrupted generation, or a cache of other layers, is refused);
    // false with the reason in error otherwise (the same reasons as load).
    static bool Showable(const std::string& path, const std::wstring& resourceFolder, std::string& error);

    // Opens the model at path read-only-ish (no versions) and loads its tile
    // sets into gc. False with the reason in error: no such model, no
    // extent, not generated, or its tile cache incomplete or out of date.
    bool load(zyl::GrafoGraphicsContext& gc, const std::string& path, const std::wstring& resourceFolder,
              std::string& error);
    // Takes the tile sets out of the view and lets the updater go; also done
    // by the destructor. The context must still exist.
    void unload();

    const std::shared_ptr<zyl::Database>& db() const { return m_db; }
    // The model's extent in its own coordinates.
    const zyl::BBox<2, double>& extent() const { return m_extent; }
    // The extent in the tiles' system (metres of a UTM zone): what distances
    // of a camera are measured in, whatever the model's system is.
    const zyl::BBox<2, double>& worldExtent() const { return m_worldExtent; }
    // A point of the model's coordinates in the scene (what the camera takes).
    zyl::Vec<3, float> toScene(const zyl::Vec<3, double>& model) const;
    // A point of the tiles' system in the scene.
    zyl::Vec<3, float> worldToScene(const zyl::Vec<3, double>& world) const;
    // The ground height under a point of the tiles' system, from the loaded
    // ground tiles; fallback when nothing is loaded there.
    double groundHeight(double x, double y, double fallback) const;

    // After a frame: whether every visible tile is shown and nothing is
    // loading or uploading.
    bool complete() const;
    // How long a run with a number of frames waits for the scene to be
    // complete before it counts them anyway.
    static constexpr int LoadWaitMs = 60000;

private:
    static bool Check(const std::string& path, const std::wstring& resourceFolder, zyl::GrafoGraphicsContext* gc,
                      std::shared_ptr<zyl::Database>& db, std::shared_ptr<zyl::GenerationContext>& context,
                      zyl::BBox<2, double>& extent, std::string& error);

    zyl::GrafoGraphicsContext* m_gc = nullptr;
    std::shared_ptr<zyl::Database> m_db;
    std::shared_ptr<zyl::GenerationContext> m_context;
    std::shared_ptr<zyl::SRSTransform> m_toTiles;
    zyl::BBox<2, double> m_extent;
    zyl::BBox<2, double> m_worldExtent;
    bool m_paused = false;
};

} // namespace zyl
