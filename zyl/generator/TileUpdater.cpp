/*
 * Decides, one quadtree tile at a time, what each tile set needs there, and turns the answers into
 * marker files and a worker task. processTile collects everything for one tile in m_step: the file
 * state picks tryLeafGenerate or tryLODGenerate, these queue requests or write null and empty
 * tiles, and the step then ends by launching the queue and being reset. Work is spread over
 * several passes: a split writes a null tile first, and a later pass composes it once its children
 * have content. Split answers and composed tiles may be prepared on workers beforehand; both are
 * keyed by tile set index and tile, and are dropped together when the epoch changes.
 */
#include "TileUpdater.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>

#include "File.h"
#include "GenerationContext.h"
#include "GroundHeightSampler.h"
#include "Log.h"
#include "SFF2BVH.h"
#include "SplitCriterion.h"
#include "StringConvert.h"
#include "TileCacheFileUtil.h"
#include "TileGenerator.h"
#include "TriangleMesh.h"
#include "ViewSync.h"
#include "WorkerPool.h"
#include "wexception.h"

namespace zyl {

namespace {

// Inverted on purpose: with min at +infinity and max at -infinity the box contains no point, and
// merging it into another box by min and max leaves that one unchanged.
BBox<3, double> NoContentBox()
{
    const double inf = std::numeric_limits<double>::infinity();
    return BBox<3, double>(Vec<3, double>(inf, inf, inf), Vec<3, double>(-inf, -inf, -inf));
}

} // namespace

// The split criterion's answer for one tile of one tile set (split, empty),
// asked on a worker; what the criterion threw is thrown where the answer is
// taken.
class TileUpdater::SplitTask : public IWorkerTask {
public:
    SplitTask(const std::shared_ptr<SplitCriterion>& criterion, const TileCoords& tile, TileSetInfo::GeneratorLOD lod)
        : m_criterion(criterion)
        , m_tile(tile)
        , m_lod(lod)
    {
    }

    // A promise hands out its future once, so this may be called only once per task.
    SplitAnswer answer() { return m_answer.get_future().share(); }

    void run(int32_t) override
    {
        try {
            bool empty = false;
            const bool split = m_criterion->needsSubdivision(m_tile, empty, m_lod);
            m_answer.set_value({split, empty});
        } catch (...) {
            m_answer.set_exception(std::current_exception());
        }
    }

private:
    // Shared ownership keeps the criterion alive for a worker still asking it after the tile sets
    // were replaced.
    std::shared_ptr<SplitCriterion> m_criterion;
    TileCoords m_tile;
    TileSetInfo::GeneratorLOD m_lod;
    std::promise<std::pair<bool, bool>> m_answer;
};

// The composed tiles of one tile made ahead, in tile-set order: a tile set
// on the ground of an earlier one is made on that ground's tile, read back
// from its folder, as the composed request would read it from the cache.
class TileUpdater::AheadTask : public IWorkerTask {
public:
    struct Item {
        std::shared_ptr<TileSetInfo> tileSet; // writing into the folder of ahead
        std::shared_ptr<ComposedAhead> ahead;
        // A position in the task's item list, not a tile set index. It must be smaller than the
        // item's own position, because run() goes through the list once, front to back.
        int ground = -1; // the item of its ground tile set, if any
    };

    AheadTask(const std::shared_ptr<TileGenerator>& generator, const TileCoords& tile, TileSetInfo::GeneratorLOD lod,
              std::vector<Item> items)
        : m_generator(generator)
        , m_tile(tile)
        , m_lod(lod)
        , m_items(std::move(items))
    {
    }

    // Calls finish for each item, whether it was made, skipped for lack of its ground, cancelled
    // or failed, so that the holder of the ComposedAhead learns the outcome in each of these
    // cases.
    void run(int32_t) override
    {
        std::vector<BVHCacheEntry> grounds(m_items.size());
        std::vector<bool> made(m_items.size(), false);
        for (size_t k = 0; k < m_items.size(); ++k) {
            const Item& item = m_items[k];
            BBox<3, double> box = TriangleMesh::EmptyBox();
            try {
                // An item whose ground was not made is skipped, and so is what stands on it in
                // turn. With item 1 on item 0 and item 0 failed, made[0] is false and item 1 is
                // finished as not made.
                const bool groundReady = item.ground < 0 || made[size_t(item.ground)];
                // The generator makes the level and row folders, the tile
                // set's folder must be there.
                if (groundReady && item.ahead->makeRoot() && !m_generator->getCancelFlag()) {
                    // The conditional yields a temporary entry, a copy when there is a ground;
                    // binding it to the const reference keeps it alive until the end of this
                    // block, past the generator call.
                    const BVHCacheEntry& ground = item.ground < 0 ? BVHCacheEntry() : grounds[size_t(item.ground)];
                    // The cancel flag is read again after generation, so a tile during which a
                    // cancel arrived does not count as made.
                    made[k] = m_generator->GenerateOneTile(item.tileSet.get(), m_tile, box, m_lod,
                                                           item.tileSet->m_generateDateTime.c_str(), nullptr,
                                                           ground.bvh, ground.intersector) &&
                              !m_generator->getCancelFlag();
                }
                // Reading the tile back is only worth its cost when a later item stands on it.
                if (made[k] && groundOfLater(k)) {
                    std::wstring path;
                    TileCacheFileUtil::GetTileFile(path, item.tileSet->m_cacheFolder, item.tileSet->m_namePrefix,
                                                   m_tile);
                    SFF2BVH reader(path);
                    grounds[k].bvh = reader.getBVH();
                    grounds[k].intersector = reader.getIntersector();
                }
            } catch (const std::exception& e) {
                // The composed request makes it then.
                ZYL_LOG_WARN(L"A composed tile made ahead failed: " << A2W_SLOW(e.what()));
                // made[k] may already be true here, when the tile was written but reading it back
                // threw. Resetting it also makes the items on this ground skip.
                made[k] = false;
            }
            item.ahead->finish(made[k], box);
        }
    }

private:
    bool groundOfLater(size_t k) const
    {
        for (size_t j = k + 1; j < m_items.size(); ++j)
            if (m_items[j].ground == int(k))
                return true;
        return false;
    }

    std::shared_ptr<TileGenerator> m_generator;
    TileCoords m_tile;
    TileSetInfo::GeneratorLOD m_lod;
    std::vector<Item> m_items;
};

// Opens the model's terrain grids on a worker; the task shares ownership of the database, so it
// lives at least until the task is gone.
class TileUpdater::GridTask : public IWorkerTask {
public:
    explicit GridTask(std::shared_ptr<Database> db) : m_db(std::move(db)) {}
    void run(int32_t) override { SmartCity::GroundHeightSampler::OpenModelGrids(m_db); }

private:
    std::shared_ptr<Database> m_db;
};

TileUpdater::TileUpdater(const std::shared_ptr<WorkerPool>& workerPool)
    : m_groundBVHCache(std::make_shared<GroundBVHCache>(GroundCacheCapacity))
    , m_workerPool(workerPool)
{
    // A null pool is accepted: launch() then runs tasks inline, and the methods that prepare work
    // ahead return early.
    if (!m_workerPool)
        ZYL_LOG_WARN(L"No worker pool specified. Updater will run single-threaded test mode.");
}

// NoTileSet maps to null, which lets makeRequest pass on a tile set's ground index without
// checking it. Another index out of range throws through at().
std::shared_ptr<const TileSetInfo> TileUpdater::getTileSet(int index) const
{
    if (index == NoTileSet)
        return nullptr;
    return m_tileSets.at(size_t(index)).tileSet;
}

// Launched tasks were given this same cache object, so it is emptied in place instead of being
// replaced.
void TileUpdater::clearGroundBVHCache()
{
    m_groundBVHCache->clear();
}

// The path can come back empty; callers must check for that before they touch the file.
std::wstring TileUpdater::getTileFile(int index, const TileCoords& tile) const
{
    const TileSetInfo& tileSet = *m_tileSets[size_t(index)].tileSet;
    std::wstring path;
    TileCacheFileUtil::GetTileFile(path, tileSet.m_cacheFolder, tileSet.m_namePrefix, tile);
    return path;
}

int TileUpdater::getTileState(const TileCoords& tile, int index) const
{
    const std::wstring path = getTileFile(index, tile);
    if (path.empty())
        return TileCacheFileUtil::SffMissing;
    return TileCacheFileUtil::GetSffFileState(path.c_str());
}

// Both ends of the range belong to the tile set: with columns 2 to 5, column 5 is inside and
// column 6 is outside. Columns go with x and rows with y.
bool TileUpdater::tileIsOutside(const TileCoords& tile, int index) const
{
    const BBox<2, int> range = m_tileSets[size_t(index)].tileSet->GetIndexRange(uint64_t(tile.level));
    return tile.column < range.min.x || tile.column > range.max.x || tile.row < range.min.y || tile.row > range.max.y;
}

// Also satisfied by the exclusive lock, since both kinds are kept in m_step.tileLock.
bool TileUpdater::acquireReadLock()
{
    if (m_step.tileLock)
        return true;
    m_step.tileLock = TileLocker::Instance().lockTile(m_step.tile, false, true);
    return m_step.tileLock != nullptr;
}

// After a failure the step holds no lock on the tile at all, as the shared one was already given
// up. The caller must then leave the tile set's state Pending and write nothing.
bool TileUpdater::acquireWriteLock()
{
    if (m_step.writeLocked)
        return true;
    // No upgrade: the shared lock goes before the exclusive one is tried.
    m_step.tileLock.reset();
    m_step.tileLock = TileLocker::Instance().lockTile(m_step.tile, false, false);
    m_step.writeLocked = m_step.tileLock != nullptr;
    return m_step.writeLocked;
}

// Locks taken before a failure stay in the step. If children 0 and 1 are locked and 2 is busy,
// this returns false, and a call for the next tile set resumes at child 2. They are released when
// m_step is reset.
bool TileUpdater::acquireChildTileLocks()
{
    for (int i = 0; i < 4; ++i) {
        if (m_step.childLocks[size_t(i)])
            continue;
        m_step.childLocks[size_t(i)] = TileLocker::Instance().lockTile(m_step.tile.getChild(i), false, true);
        if (!m_step.childLocks[size_t(i)])
            return false;
    }
    return true;
}

// Copies the child locks into a composed request, so the children stay locked for as long as the
// task needs them, after the step itself has ended.
TileGenerateTask::Request TileUpdater::makeRequest(int index, bool leaf,
                                                   const std::shared_ptr<TileLocker::Lock>& groundLock)
{
    const TileSetData& data = m_tileSets[size_t(index)];
    TileGenerateTask::Request request;
    request.tileSet = data.tileSet;
    request.isLeaf = leaf;
    request.lod = leaf ? m_generatorLOD : composedLOD();
    request.groundTileSet = getTileSet(data.groundTileSet);
    request.groundLock = groundLock;
    if (!leaf) {
        request.terrainLOD = data.terrainLOD;
        request.childLocks = m_step.childLocks;
        // A tile prepared ahead is handed over once: the entry leaves the map as the request takes
        // it, possibly while a worker is still making it.
        const auto ahead = m_ahead.find(std::make_pair(index, m_step.tile));
        if (ahead != m_ahead.end()) {
            request.ahead = ahead->second;
            m_ahead.erase(ahead);
        }
    }
    return request;
}

// Used for composed requests and for tiles made ahead alike, so that a tile made ahead has the
// level of detail its request would ask for.
TileSetInfo::GeneratorLOD TileUpdater::composedLOD() const
{
    return m_generatorLOD == TileSetInfo::GeneratorLOD0 ? TileSetInfo::GeneratorLOD(3) : TileSetInfo::GeneratorLOD(4);
}

void TileUpdater::openGridsAhead()
{
    if (m_gridsOpened || !m_workerPool || !m_tileGenerator || !m_tileGenerator->context() ||
        !m_workerPool->workerFree())
        return;
    // The type is a set of bits, so it is tested with a mask. When no tile set has ground, the
    // flag is set as well, and the search is not repeated until the tile sets are replaced.
    const bool ground = std::any_of(m_tileSets.begin(), m_tileSets.end(), [](const TileSetData& data) {
        return (int32_t(data.tileSet->m_type) & LayerTypeGround) != 0;
    });
    // (A worker that is no longer free leaves it to the next pass.)
    m_gridsOpened = !ground || m_workerPool->launchWorker(
                                   std::make_shared<GridTask>(m_tileGenerator->context()->FeatureDb()), false, nullptr);
}

// Works on the tile sets split in this very step, so it must run before m_step is reset. With
// AheadLevels at 4 it covers tiles of levels 0 to 3.
void TileUpdater::makeAhead()
{
    if (m_step.tile.level >= AheadLevels || m_step.split.empty() || !m_workerPool || !m_tileGenerator)
        return;
    std::vector<AheadTask::Item> items;
    // Maps a tile set index to its place in items. If sets 0 and 2 were split and 2 stands on 0,
    // itemOf[0] is 0, itemOf[2] is 1, and item 1 gets ground 0.
    std::vector<int> itemOf(m_tileSets.size(), -1);
    std::wstring name;
    TileCacheFileUtil::GetLevelRowColumnName(name, m_step.tile, L'_');
    // The split list is in ascending tile set order, so a ground with a lower index already has
    // its item here. If the ground was not split or was passed over, its entry is -1 and the
    // dependent tile is left to the composed request.
    for (int index : m_step.split) {
        const TileSetData& data = m_tileSets[size_t(index)];
        const int32_t type = int32_t(data.tileSet->m_type);
        if (data.terrainLOD || (type & (LayerTypeGround | LayerTypeBuildings)) == 0)
            continue;
        AheadTask::Item item;
        if (data.groundTileSet != NoTileSet) {
            item.ground = itemOf[size_t(data.groundTileSet)];
            if (item.ground < 0)
                continue;
        }
        // Index and tile name together keep the folders of different tile sets and tiles apart.
        auto ahead = std::make_shared<ComposedAhead>(data.tileSet->m_cacheFolder, std::to_wstring(index) + L"_" + name);
        // A cache deep enough that the longer path cannot be a tile's is
        // made as before, without a message.
        if (!TileCacheFileUtil::TileFileFits(ahead->root(), data.tileSet->m_namePrefix, m_step.tile))
            continue;
        // The registered TileSetInfo is shared and must keep pointing at the real cache, so the
        // folder is redirected in a private copy.
        item.tileSet = std::make_shared<TileSetInfo>(*data.tileSet);
        item.tileSet->m_cacheFolder = ahead->root();
        item.ahead = std::move(ahead);
        itemOf[size_t(index)] = int(items.size());
        m_ahead[std::make_pair(index, m_step.tile)] = item.ahead;
        items.push_back(std::move(item));
    }
    if (items.empty())
        return;
    m_workerPool->launchWorker(
        std::make_shared<AheadTask>(m_tileGenerator, m_step.tile, composedLOD(), std::move(items)), true, nullptr);
}

// Tells where the ground under this tile stands, looking first at this step's requests, then at
// the tile's own file, then upwards. groundLock is filled only for GroundAncestor; in the other
// cases the ground lies at this tile, which the step has locked itself.
TileUpdater::GroundTileState TileUpdater::findGroundTile(std::shared_ptr<TileLocker::Lock>& groundLock, int groundIndex)
{
    const std::shared_ptr<const TileSetInfo>& ground = m_tileSets[size_t(groundIndex)].tileSet;
    // A ground decided earlier in this step has no finished file yet, so its queued request
    // answers instead. This relies on the ground having a lower index than the tile sets on it.
    for (const TileGenerateTask::Request& request : m_step.requests) {
        if (request.tileSet == ground)
            return request.isLeaf ? GroundLeaf : GroundBelow;
    }
    if (!acquireReadLock())
        return GroundBusy;

    switch (getTileState(m_step.tile, groundIndex)) {
    case TileCacheFileUtil::SffHasContent: {
        // The child locks keep tasks from writing the children while their files are looked for.
        if (!acquireChildTileLocks())
            return GroundBusy;
        // One existing child file is enough to tell a composed ground tile from a leaf.
        for (int i = 0; i < 4; ++i) {
            const std::wstring child = getTileFile(groundIndex, m_step.tile.getChild(i));
            if (!child.empty() && File::Exists(child))
                return GroundBelow;
        }
        return GroundLeaf;
    }
    case TileCacheFileUtil::SffNull: return GroundNull;
    default: break;
    }

    // Searches from the parent up to the root: for a tile of level 5, levels 4, 3, 2, 1, 0. The
    // first ancestor with content is the ground leaf covering this tile, and its lock goes to the
    // caller so that it stays put while the request uses it.
    for (int level = m_step.tile.level - 1; level >= 0; --level) {
        const TileCoords ancestor = m_step.tile.getParentAtLevel(level);
        std::shared_ptr<TileLocker::Lock> lock = TileLocker::Instance().lockTile(ancestor, false, true);
        if (!lock)
            return GroundBusy;
        switch (getTileState(ancestor, groundIndex)) {
        case TileCacheFileUtil::SffHasContent: groundLock = lock; return GroundAncestor;
        // The ground is split at this ancestor but nothing was found between it and the tile, so
        // the ground there is still to be made and a later pass must ask again.
        case TileCacheFileUtil::SffNull: return GroundBusy;
        default: break;
        }
    }
    return GroundBusy;
}

// The null tile is what a later pass recognises as split, leading it to tryLODGenerate. The caller
// must hold the exclusive lock when writeNull is set.
void TileUpdater::continueSubdivision(int index, bool writeNull)
{
    if (writeNull) {
        ++m_actionCount;
        const std::wstring path = getTileFile(index, m_step.tile);
        std::wstring reason;
        // The operand order matters: the folder is made before the file, and the generator is
        // tested last, so the files are written without one too and only the report depends on it.
        // The reason comes from whichever step failed.
        if (!path.empty() &&
            (!TileCacheFileUtil::MakeTileFolder(m_tileSets[size_t(index)].tileSet->m_cacheFolder, m_step.tile,
                                                &reason) ||
             !TileCacheFileUtil::CreateNullSff(path.c_str(), &reason)) &&
            m_tileGenerator)
            m_tileGenerator->reportWriteFailure(L"the tile " + path + L" cannot be written" +
                                                (reason.empty() ? L"" : L" (" + reason + L")"));
        if (m_viewSync)
            m_viewSync->onTileGenerated(m_tileSets[size_t(index)].tileSet, m_step.tile, NoContentBox(), false, true);
        m_step.split.push_back(index);
    }
    m_step.states[size_t(index)] = Descend;
}

// Leaves the state Pending: this pass does not count the tile set as Finished here, and a later
// one judges it by the file. Needs the exclusive lock, like each write to the tile.
void TileUpdater::writeEmptyTile(int index)
{
    ++m_actionCount;
    const std::wstring path = getTileFile(index, m_step.tile);
    std::wstring reason;
    if (!path.empty() &&
        (!TileCacheFileUtil::MakeTileFolder(m_tileSets[size_t(index)].tileSet->m_cacheFolder, m_step.tile, &reason) ||
         !TileCacheFileUtil::CreateEmptySff(path.c_str(), &reason)) &&
        m_tileGenerator)
        m_tileGenerator->reportWriteFailure(L"the empty tile " + path + L" cannot be written" +
                                            (reason.empty() ? L"" : L" (" + reason + L")"));
    if (m_viewSync)
        m_viewSync->onTileGenerated(m_tileSets[size_t(index)].tileSet, m_step.tile, NoContentBox(), true, false);
}

// Ends in a split, an empty tile, a queued leaf request, or nothing when a lock or the ground is
// busy. In that last case the state stays Pending and a later pass tries again.
void TileUpdater::tryLeafGenerate(int index)
{
    if (!acquireWriteLock())
        return;
    const TileSetData& data = m_tileSets[size_t(index)];
    bool empty = false;
    bool split = false;
    try {
        split = needsSubdivision(index, empty);
    } catch (const std::exception& e) {
        // Any failure of the criterion (a transform, a read of the model)
        // ends this tile here: it must not leave the update thread.
        ZYL_LOG_ERROR(L"Error occurred during generation: " << ExceptionMessage(e)
                                                            << L"\nGenerated content will be incomplete or empty.");
        if (m_tileGenerator)
            m_tileGenerator->reportTileFailure(ExceptionMessage(e));
        writeEmptyTile(index);
        return;
    }
    // Split is tested before empty, so an answer of {true, true} still descends.
    if (split) {
        continueSubdivision(index, true);
        return;
    }
    if (empty) {
        writeEmptyTile(index);
        return;
    }

    std::shared_ptr<TileLocker::Lock> groundLock;
    if (data.groundTileSet != NoTileSet) {
        switch (findGroundTile(groundLock, data.groundTileSet)) {
        // The split answer has already been taken out of the map, so the next try asks the
        // criterion anew.
        case GroundBusy: return;
        case GroundBelow:
        case GroundNull:
            // The tile set follows the ground's subdivision.
            continueSubdivision(index, true);
            return;
        default: break;
        }
    }
    m_step.requests.push_back(makeRequest(index, true, groundLock));
}

// Composes a split tile once each child inside the tile set has content; until then it sends the
// walk down to the children.
void TileUpdater::tryLODGenerate(int index)
{
    if (!acquireWriteLock())
        return;
    if (!acquireChildTileLocks()) {
        // A child is being made: nothing to compose yet, and the walk goes
        // on below this tile to the others (it skips the busy one), as when
        // a child is not made yet.
        m_step.states[size_t(index)] = Descend;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const TileCoords child = m_step.tile.getChild(i);
        // A child outside the index range gets no file, so waiting for one would keep a tile at
        // the border from being composed. With two children outside, the other two decide.
        if (tileIsOutside(child, index))
            continue;
        if (getTileState(child, index) != TileCacheFileUtil::SffHasContent) {
            m_step.states[size_t(index)] = Descend;
            return;
        }
    }
    std::shared_ptr<TileLocker::Lock> groundLock;
    const int ground = m_tileSets[size_t(index)].groundTileSet;
    if (ground != NoTileSet) {
        const GroundTileState state = findGroundTile(groundLock, ground);
        // Unlike for a leaf, GroundBelow is fine here, because a composed tile can stand on the
        // composed ground of the same tile. An unfinished ground leaves the state Pending.
        if (state == GroundNull || state == GroundBusy)
            return;
    }
    m_step.requests.push_back(makeRequest(index, false, groundLock));
}

void TileUpdater::askSplitAhead(const std::vector<int>& leafSets)
{
    // The first is asked by the decision itself, on this thread, while the
    // workers answer the others.
    askSplits(m_step.tile, leafSets, 1);
}

void TileUpdater::askChildSplitsAhead(const std::vector<TileCoords>& children, const std::vector<TSState>& states)
{
    // If the epoch has moved on, the next processTile clears the map, and answers asked now would
    // be thrown away.
    if (!m_workerPool || !m_workerPool->workerFree() || m_splitEpoch.load() != m_answersEpoch)
        return;
    for (const TileCoords& child : children) {
        // A tile being made (a later pass walks past it) needs no decision.
        if (!TileLocker::Instance().lockTile(child, false, true))
            continue;
        std::vector<int> leafSets;
        // Tile sets without an entry in states are not asked, whereas processTile takes a missing
        // parent state as Descend.
        for (size_t i = 0; i < m_tileSets.size() && i < states.size(); ++i) {
            if (states[i] != Descend || tileIsOutside(child, int(i)))
                continue;
            const int state = getTileState(child, int(i));
            if (state != TileCacheFileUtil::SffNull && state != TileCacheFileUtil::SffHasContent)
                leafSets.push_back(int(i));
        }
        if (!askSplits(child, leafSets, 0))
            return;
    }
}

// With leafSets {0, 2, 3} and first 1, sets 2 and 3 are asked. Sets without a criterion or with an
// answer already waiting are passed over and do not make the result false.
bool TileUpdater::askSplits(const TileCoords& tile, const std::vector<int>& leafSets, size_t first)
{
    if (!m_workerPool)
        return false;
    for (size_t i = first; i < leafSets.size(); ++i) {
        const int index = leafSets[i];
        const std::shared_ptr<SplitCriterion>& criterion = m_tileSets[size_t(index)].splitCriterion;
        const auto key = std::make_pair(index, tile);
        if (!criterion || m_splitAnswers.count(key) != 0)
            continue;
        if (!m_workerPool->workerFree())
            return false;
        const auto task = std::make_shared<SplitTask>(criterion, tile, m_generatorLOD);
        // Stored only after the launch succeeded; the future of a task that never runs would throw
        // a broken promise when the decision takes it.
        SplitAnswer answer = task->answer();
        if (!m_workerPool->launchWorker(task, false, nullptr))
            return false;
        m_splitAnswers.emplace(key, std::move(answer));
    }
    return true;
}

bool TileUpdater::needsSubdivision(int index, bool& empty)
{
    const std::shared_ptr<SplitCriterion>& criterion = m_tileSets[size_t(index)].splitCriterion;
    // Without a criterion the tile is not split, and empty keeps the caller's value, so
    // tryLeafGenerate goes on to a leaf.
    if (!criterion)
        return false;
    const auto found = m_splitAnswers.find(std::make_pair(index, m_step.tile));
    if (found == m_splitAnswers.end())
        return criterion->needsSubdivision(m_step.tile, empty, m_generatorLOD);
    // The future is copied before its entry is erased, and erased before get(), so no used answer
    // stays in the map even when get() throws.
    const SplitAnswer answer = found->second;
    m_splitAnswers.erase(found);
    const std::pair<bool, bool> splitAndEmpty = answer.get(); // waits for the worker; throws what it threw
    empty = splitAndEmpty.second;
    return splitAndEmpty.first;
}

// Counts one action however many requests the tile has. The task receives the exclusive tile lock,
// so while it holds it, processTile finds the tile busy and returns early.
void TileUpdater::launch()
{
    ++m_actionCount;
    auto task = std::make_shared<TileGenerateTask>(m_step.tile, m_tileGenerator, m_groundBVHCache, m_step.tileLock,
                                                   m_step.requests, m_viewSync);
    if (m_workerPool)
        m_workerPool->launchWorker(task, true, nullptr);
    else
        task->run(-1);
}

// Runs in two rounds over the tile sets: the first reads file states and hands out split
// questions, the second decides in index order, so that a ground is settled before what stands on
// it.
bool TileUpdater::processTile(std::vector<TSState>& states, const TileCoords& tile,
                              const std::vector<TSState>& parentStates)
{
    m_step.tile = tile;
    m_step.states.assign(m_tileSets.size(), Pending);
    if (!acquireReadLock()) {
        m_subtreeDone = false;
        m_step = TileStep();
        return false;
    }

    // Read once and stored as read: a forgetSplitAnswers arriving after this line still differs
    // from m_answersEpoch and is noticed at the next tile.
    const uint64_t epoch = m_splitEpoch.load();
    if (epoch != m_answersEpoch) {
        m_splitAnswers.clear();
        m_ahead.clear();
        m_answersEpoch = epoch;
    }
    // The file state of each tile set that descends to this tile (none
    // changes meanwhile: this thread holds the tile's lock and launches
    // every task that writes it); those without a file need a leaf.
    constexpr int NotVisited = -1;
    std::vector<int> fileStates(m_tileSets.size(), NotVisited);
    std::vector<int> leafSets;
    for (size_t i = 0; i < m_tileSets.size(); ++i) {
        // An empty parentStates, as at a root, makes every tile set descend to this tile.
        const TSState parent = i < parentStates.size() ? parentStates[i] : Descend;
        if (parent != Descend || tileIsOutside(tile, int(i)))
            continue;
        fileStates[i] = getTileState(tile, int(i));
        if (fileStates[i] != TileCacheFileUtil::SffNull && fileStates[i] != TileCacheFileUtil::SffHasContent)
            leafSets.push_back(int(i));
        else
            m_splitAnswers.erase(std::make_pair(int(i), tile)); // made meanwhile: not needed
    }
    if (!leafSets.empty())
        openGridsAhead();
    askSplitAhead(leafSets);

    for (size_t i = 0; i < m_tileSets.size(); ++i) {
        const TSState parent = i < parentStates.size() ? parentStates[i] : Descend;
        // Finished and Pending are inherited unchanged, since the walk may come here for the sake
        // of another tile set only.
        if (parent != Descend) {
            m_step.states[i] = parent;
            continue;
        }
        const int index = int(i);
        if (fileStates[i] == NotVisited) { // outside the tile set
            m_step.states[i] = Finished;
            continue;
        }
        switch (fileStates[i]) {
        case TileCacheFileUtil::SffNull: tryLODGenerate(index); break;
        // Content ends the walk for this tile set: a leaf has nothing below it, and a composed
        // tile is requested only once its children have content.
        case TileCacheFileUtil::SffHasContent: m_step.states[i] = Finished; break;
        default: tryLeafGenerate(index); break;
        }
    }

    makeAhead();
    if (!m_step.requests.empty())
        launch();

    // Pending counts for neither result: {Finished, Pending} gives more false and done false, so
    // nothing is visited below but the subtree is not finished. {Finished, Descend} gives more
    // true.
    bool more = false;
    bool done = true;
    for (TSState s : m_step.states) {
        more = more || s == Descend;
        done = done && s == Finished;
    }
    m_subtreeDone = done;
    // Must come before the reset, which would discard the states.
    states.swap(m_step.states);
    // Releases what this step still holds; the task keeps its own copies.
    m_step = TileStep();
    return more;
}

} // namespace zyl
