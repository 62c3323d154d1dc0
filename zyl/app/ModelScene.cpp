/*
 * Admits a city model for display when its file opens, has an extent and holds a finished tile
 * cache, then hands its tiles to a graphics context and converts points for the camera. Showable
 * and load share Check, so both refuse for the same reasons; load alone goes on to register the
 * tiles and pause the updater. A non-null m_gc marks a loaded model, and unload, groundHeight,
 * worldToScene and complete all test it first. Model points pass through m_toTiles into the tiles'
 * system and from there through m_gc into the scene.
 */
#include "ModelScene.h"

#include <filesystem>

#include "City.h"
#include "CityDatabase.h"
#include "CityGenerator.h"
#include "DbPool.h"
#include "GenerationContext.h"
#include "GrafoGraphicsContext.h"
#include "Layer.h"
#include "SRSTransform.h"
#include "StringConvert.h"
#include "TileCacheRenderer.h"
#include "TileCacheStamp.h"
#include "TileCacheUpdater.h"

namespace zyl {

ModelScene::~ModelScene()
{
    unload();
}

bool ModelScene::Check(const std::string& path, const std::wstring& resourceFolder, zyl::GrafoGraphicsContext* gc,
                       std::shared_ptr<zyl::Database>& db, std::shared_ptr<zyl::GenerationContext>& context,
                       zyl::BBox<2, double>& extent, std::string& error)
{
    namespace fs = std::filesystem;
    // With an error code the file tests report failure as false instead of throwing, so an
    // unreachable path ends in the error text.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "no model at " + path;
        return false;
    }
    db = std::make_shared<zyl::Database>();
    std::wstring reason;
    if (!db->Open(zyl::A2W_SLOW(fs::absolute(path).lexically_normal().string()), false, &reason)) {
        error = "cannot open the model " + path + ": " + zyl::W2A_SLOW(reason);
        return false;
    }
    zyl::City city(db);
    if (!city.read() || city.getExtent().isEmpty()) {
        error = "the model " + path + " has no extent: import data and generate its tiles first";
        return false;
    }
    extent = city.getExtent();
    // Only zero or not zero matters here: a model without layers is refused below even when a
    // cache folder is present.
    int layers = 0;
    {
        zyl::Layer layer(db);
        layer.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
        while (layer.readNext())
            ++layers;
    }
    context = std::make_shared<zyl::GenerationContext>(db, resourceFolder, gc);
    // A cache folder that links out of the model holds no tiles of it: it
    // is set aside, as every program that writes tiles sets it aside.
    db->OwnFolder(context->TileCacheFolderName(), false);
    if (layers == 0 || !fs::is_directory(zyl::W2A_SLOW(zyl::CityGenerator::TileCacheFolder(*context)), ec)) {
        error = "the model " + path + " has no tiles: run \"plenvia-city generate\" first";
        return false;
    }
    // The folder alone proves little, since an interrupted generation leaves one too; the stamp
    // decides.
    if (!zyl::TileCacheStamp::IsComplete(db, zyl::CityGenerator::TileCacheFolder(*context))) {
        error = "the tile cache of " + path +
                " is incomplete or out of date (a generation was interrupted, or the model changed its layers): "
                "run \"plenvia-city generate\" again";
        return false;
    }
    return true;
}

bool ModelScene::Showable(const std::string& path, const std::wstring& resourceFolder, std::string& error)
{
    std::shared_ptr<zyl::Database> db;
    std::shared_ptr<zyl::GenerationContext> context;
    zyl::BBox<2, double> extent;
    // No graphics context is needed for the test. The database and the context are locals, so this
    // function's hold on them ends on return.
    return Check(path, resourceFolder, nullptr, db, context, extent, error);
}

bool ModelScene::load(zyl::GrafoGraphicsContext& gc, const std::string& path, const std::wstring& resourceFolder,
                      std::string& error)
{
    std::shared_ptr<zyl::Database> db;
    std::shared_ptr<zyl::GenerationContext> context;
    // Check writes m_extent directly. The other members are set after the tile sets are
    // registered, so when a first load is refused m_gc is still null and unload does nothing.
    if (!Check(path, resourceFolder, &gc, db, context, m_extent, error))
        return false;
    if (!zyl::CityGenerator::RegisterTileCache(context)) {
        error = "the tile sets of " + path + " could not be loaded";
        return false;
    }
    m_gc = &gc;
    m_db = db;
    m_context = context;
    // The view reads what was generated; nothing is generated meanwhile.
    zyl::TileCacheUpdater& updater = zyl::TileCacheUpdater::Instance();
    updater.pauseUpdateThread(false);
    m_paused = true;
    // May be null, in which case the model's coordinates are taken as the tiles' coordinates
    // unchanged.
    m_toTiles = updater.db2TileCache();
    m_worldExtent = zyl::BBox<2, double>();
    // All four corners are transformed, because two opposite ones need not bound a turned
    // rectangle. A square from (0, 0) to (10, 10) turned by 45 degrees has those two corners at
    // (0, 0) and (0, 14.1), a box of no width; the other two widen it to -7.1 to 7.1.
    for (double x : {m_extent.min.x, m_extent.max.x})
        for (double y : {m_extent.min.y, m_extent.max.y}) {
            zyl::Vec<2, double> corner(x, y);
            if (m_toTiles)
                m_toTiles->Transform(corner);
            m_worldExtent.grow(corner);
        }
    return true;
}

void ModelScene::unload()
{
    // Nothing is loaded, or unload already ran: the destructor may follow an explicit call.
    if (!m_gc)
        return;
    // The tile sets leave the view while the model's context and database are still held here.
    // Those are released next, and the pool's free connections are closed last.
    zyl::CityGenerator::UnregisterTileCache(m_gc, std::wstring());
    if (m_paused)
        zyl::TileCacheUpdater::Instance().resumeUpdateThread();
    m_paused = false;
    zyl::TileCacheUpdater::ShutDown();
    m_context.reset();
    m_db.reset();
    m_gc = nullptr;
    vexa::DbPool::CloseAllFreeConnections();
}

zyl::Vec<3, float> ModelScene::toScene(const zyl::Vec<3, double>& model) const
{
    // Transform changes its argument, so it works on a copy.
    zyl::Vec<3, double> world = model;
    if (m_toTiles)
        m_toTiles->Transform(world);
    return worldToScene(world);
}

zyl::Vec<3, float> ModelScene::worldToScene(const zyl::Vec<3, double>& world) const
{
    zyl::Vec<3, float> scene;
    if (m_gc)
        m_gc->TileToScene(scene, world);
    return scene;
}

double ModelScene::groundHeight(double x, double y, double fallback) const
{
    if (!m_gc)
        return fallback;
    // From sea level: the probe looks from 10 km above it.
    zyl::Vec<3, double> world(x, y, 0.0);
    // The probe puts the height it finds into world.z, which counts only when it returns true.
    return m_gc->ProbeElevation(world) ? world.z : fallback;
}

bool ModelScene::complete() const
{
    // With no model loaded there is nothing to wait for, so a caller waiting for completeness is
    // not held up.
    return !m_gc || m_gc->tilesComplete();
}

} // namespace zyl
