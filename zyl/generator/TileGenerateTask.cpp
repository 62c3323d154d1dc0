#include "TileGenerateTask.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "File.h"
#include "GenerationContext.h"
#include "Log.h"
#include "SFF2BVH.h"
#include "wexception.h"
#include "StringConvert.h"
#include "TerrainLODCreator.h"
#include "TileCacheFileUtil.h"
#include "TileGenerator.h"
#include "TriangleMesh.h"
#include "ViewSync.h"

namespace zyl {

namespace {

// Composed tiles of these tile sets (ground, buildings, terrain textures,
// sketches) get generated content; those of the others (trees, furniture,
// barriers, pipes: too small to show from afar) are empty tiles.
constexpr int32_t ComposedContentMask = LayerTypeGround | LayerTypeMarkups;
constexpr int32_t BuildingsMask = LayerTypeBuildings;

// Lets generation use every processor of the process, whatever affinity
// the worker thread was given.
void UseProcessAffinity()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(getpid(), sizeof(set), &set) == 0)
        pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
}

std::wstring TileFile(const TileSetInfo& tileSet, const TileCoords& tile)
{
    std::wstring path;
    TileCacheFileUtil::GetTileFile(path, tileSet.m_cacheFolder, tileSet.m_namePrefix, tile);
    return path;
}

} // namespace

ComposedAhead::ComposedAhead(std::wstring cacheFolder, const std::wstring& name)
    : m_cacheFolder(std::move(cacheFolder))
    , m_name(L".ahead/" + name)
    , m_root(m_cacheFolder + L"/" + m_name)
    , m_box(TriangleMesh::EmptyBox())
{
}

bool ComposedAhead::makeRoot() const
{
    return TileCacheFileUtil::OwnCacheFolder(m_cacheFolder, m_name, true);
}

ComposedAhead::~ComposedAhead()
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path root(W2A_SLOW(m_root));
    // A tile taken left its row and level folders empty: the three folders
    // go one by one, without the walk of remove_all (0.3-0.9 ms more, paid
    // at the run's end by each composed tile of the chain up to the root,
    // one after the other).
    const fs::path row(W2A_SLOW(m_takenFrom));
    if (m_takenFrom.empty() || !fs::remove(row, error) || !fs::remove(row.parent_path(), error) ||
        !fs::remove(root, error))
        fs::remove_all(root, error);
    // The folder of all tiles made ahead goes with the last of them.
    fs::remove(root.parent_path(), error);
}

void ComposedAhead::finish(bool made, const BBox<3, double>& box)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_made = made;
        m_box = box;
    }
    m_done.notify_all();
}

bool ComposedAhead::take(const TileCoords& tile, const std::wstring& tileFile, BBox<3, double>& box)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_finished; });
    if (!m_made || m_taken)
        return false;
    namespace fs = std::filesystem;
    std::wstring levelRow;
    TileCacheFileUtil::GetLevelRowName(levelRow, tile, L'/');
    const fs::path from = fs::path(W2A_SLOW(m_root)) / W2A_SLOW(levelRow);
    const fs::path target(W2A_SLOW(tileFile));
    const fs::path made = from / target.filename();
    std::error_code error;
    if (!TileCacheFileUtil::MakeTileFolder(m_cacheFolder, tile) || !fs::is_regular_file(made, error))
        return false;
    const auto move = [&](const fs::path& file, const fs::path& to) {
        fs::rename(file, to, error);
        if (error)
            ZYL_LOG_WARN(L"A tile made ahead cannot be moved into the tile cache (" << A2W_SLOW(error.message())
                                                                                    << L"): it is made again");
        return !error;
    };
    // Its textures first: a reader that finds the tile finds them too.
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error))
        if (entry.path() != made && !move(entry.path(), target.parent_path() / entry.path().filename()))
            return false;
    if (error || !move(made, target))
        return false;
    m_taken = true;
    m_takenFrom = m_root + L"/" + levelRow;
    box = m_box;
    return true;
}

TileGenerateTask::TileGenerateTask(const TileCoords& tile, const std::shared_ptr<const TileGenerator>& generator,
                                   const std::shared_ptr<GroundBVHCache>& groundBVHCache,
                                   const std::shared_ptr<TileLocker::Lock>& tileLock,
                                   const std::vector<Request>& requests, const std::shared_ptr<ViewSync>& viewSync)
    : m_generator(generator)
    , m_groundBVHCache(groundBVHCache)
    , m_requests(requests)
    , m_tile(tile)
    , m_viewSync(viewSync)
    , m_tileLock(tileLock)
{
}

TileGenerateTask::~TileGenerateTask() = default;

void TileGenerateTask::run(int32_t workerIndex)
{
    for (const Request& request : m_requests) {
        UseProcessAffinity();
        bool done = false;
        try {
            done = dispatch(workerIndex, request);
        } catch (const std::exception& e) {
            ZYL_LOG_ERROR(L"Tile generation failed: " << e.what());
            if (m_generator)
                m_generator->reportTileFailure(ExceptionMessage(e));
        } catch (...) {
            ZYL_LOG_ERROR(L"Tile generation failed.");
            if (m_generator)
                m_generator->reportTileFailure(L"an unknown error");
        }
        if (!done)
            break;
        m_written.push_back(request.tileSet.get());
    }
    m_tileLock.reset();
    m_requests.clear();
    m_ground.reset();
}

bool TileGenerateTask::dispatch(int workerIndex, const Request& request)
{
    if (!request.tileSet) {
        ZYL_LOG_ERROR(L"Generation request without a tile set at " << m_tile.level << L"/" << m_tile.row << L"/"
                                                                   << m_tile.column);
        return false;
    }
    if (request.isLeaf)
        return generateTile(workerIndex, request);
    if (request.terrainLOD)
        return generateGroundLODTile(workerIndex, request);
    const int32_t mask = int32_t(request.tileSet->m_type);
    if ((mask & ComposedContentMask) != 0 || (mask & BuildingsMask) != 0)
        return generateTile(workerIndex, request);
    generateEmptyTile(request);
    return true;
}

bool TileGenerateTask::generateTile(int, const Request& request)
{
    if (request.ahead) {
        BBox<3, double> box = TriangleMesh::EmptyBox();
        const std::wstring path = TileFile(*request.tileSet, m_tile);
        if (request.ahead->take(m_tile, path, box)) {
            if (m_generator->getCancelFlag()) {
                TileCacheFileUtil::CreateNullSff(path.c_str()); // as a composed tile made now
                return true;
            }
            if (m_viewSync)
                m_viewSync->onTileGenerated(request.tileSet, m_tile, box, request.isLeaf, false);
            return true;
        }
    }
    const BVHCacheEntry ground = groundOf(request);
    BBox<3, double> box = TriangleMesh::EmptyBox();
    m_generator->GenerateOneTile(request.tileSet.get(), m_tile, box, request.lod,
                                 request.tileSet->m_generateDateTime.c_str(), nullptr, ground.bvh, ground.intersector);

    if (m_generator->getCancelFlag()) {
        // The tile is to be made again: a leaf goes missing, a composed
        // tile becomes a null tile above its children.
        const std::wstring path = TileFile(*request.tileSet, m_tile);
        if (request.isLeaf)
            File::Remove(path);
        else
            TileCacheFileUtil::CreateNullSff(path.c_str());
        return true;
    }
    if (m_viewSync)
        m_viewSync->onTileGenerated(request.tileSet, m_tile, box, request.isLeaf, false);
    return true;
}

BVHCacheEntry TileGenerateTask::groundOf(const Request& request)
{
    if (!request.groundTileSet || !m_groundBVHCache)
        return BVHCacheEntry();
    const TileCoords groundTile = request.groundLock ? request.groundLock->tile() : m_tile;
    if (m_ground && m_groundTile == groundTile)
        return *m_ground;
    // A ground tile this task has just written is needed by this task's
    // other requests alone: the tile sets on that ground at this tile are
    // decided with it. Kept in the cache, a whole generation's hierarchies
    // (about 2 MB each) would wait there, never asked for again, to be
    // freed one by one at its end; what the cache held for the tile is
    // outdated.
    const bool writtenHere = !request.groundLock && std::find(m_written.begin(), m_written.end(),
                                                              request.groundTileSet.get()) != m_written.end();
    BVHCacheEntry ground;
    if (writtenHere)
        m_groundBVHCache->erase(groundTile);
    if (writtenHere || !m_groundBVHCache->get(groundTile, ground)) {
        const std::wstring path = TileFile(*request.groundTileSet, groundTile);
        try {
            SFF2BVH reader(path);
            ground.bvh = reader.getBVH();
            ground.intersector = reader.getIntersector();
        } catch (const std::exception&) {
            // No ground: the tile is generated without; the empty entry is
            // kept like a full one.
        }
        if (!writtenHere)
            m_groundBVHCache->put(groundTile, ground, 1);
    }
    m_groundTile = groundTile;
    m_ground = ground;
    return ground;
}

bool TileGenerateTask::generateEmptyTile(const Request& request)
{
    const std::wstring path = TileFile(*request.tileSet, m_tile);
    // The level and row folders may not exist yet; the cache folder must.
    std::wstring reason;
    const bool written = TileCacheFileUtil::MakeTileFolder(request.tileSet->m_cacheFolder, m_tile, &reason) &&
                         TileCacheFileUtil::CreateEmptySff(path.c_str(), &reason);
    if (!written)
        m_generator->reportWriteFailure(L"the empty tile " + path + L" cannot be written" +
                                        (reason.empty() ? L"" : L" (" + reason + L")"));
    if (m_viewSync)
        m_viewSync->onTileGenerated(request.tileSet, m_tile, TriangleMesh::EmptyBox(), request.isLeaf, false);
    return written;
}

bool TileGenerateTask::generateGroundLODTile(int, const Request& request)
{
    for (int index = 0; index < 4; ++index) {
        const TileCoords child = m_tile.getChild(index);
        const BBox<2, int> range = request.tileSet->GetIndexRange(uint64_t(child.level));
        if (child.column < range.min.x || child.column > range.max.x || child.row < range.min.y ||
            child.row > range.max.y)
            continue;
        if (!request.terrainLOD->createImpostorDataIfMissing(child))
            return false;
    }
    request.terrainLOD->processInnerTile(m_tile);
    if (m_viewSync)
        m_viewSync->onTileGenerated(request.tileSet, m_tile, TriangleMesh::EmptyBox(), false, false);
    return true;
}

} // namespace zyl
