// Picking over the tiles of a tile cache renderer: rays against the uploaded
// tiles' triangle hierarchies, and regions of the ID buffers.
#include "TileCacheRenderer.h"

#include <cmath>
#include <iostream>
#include <limits>

#include "ARenderCamera.h"
#include "GPUCache.h"
#include "IDBufferSelection.h"
#include "ObjectInfoManager.h"
#include "RequestManager.h"
#include "TileData.h"
#include "TileRenderData.h"
#include "TileSetSelection.h"
#include "bvh/bvh.h"
#include "vb_primitive_intersector.h"

namespace zyl {

using Grafo::Objects::SBox3;

namespace {

// Starting distance of a search, before anything is hit. The functions below report a miss as 0
// instead, so the two values must not be mixed up.
constexpr float kNoHit = std::numeric_limits<float>::max();

// The child order of a ray's direction: the child nearest the ray's start
// first, so that the first hit found is the nearest.
constexpr int kChildOrder[8][4] = {{0, 2, 1, 3}, {0, 1, 2, 3}, {1, 3, 0, 2}, {1, 0, 3, 2},
                                   {2, 0, 3, 1}, {2, 3, 0, 1}, {3, 1, 2, 0}, {3, 2, 1, 0}};

// Where the ray is inside the box, as distances along it (entry, exit). A
// ray without x and y takes the plan test (either direction of z); an axis
// the ray does not move along is a containment test of the origin, so that
// no 0 x infinity turns into NaN for points exactly on a border. Bounds are
// inclusive.
bool RayMeetsBox(const Ray<3, float>& ray, const SBox3& box)
{
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {box.Min().x, box.Min().y, box.Min().z};
    const float hi[3] = {box.Max().x, box.Max().y, box.Max().z};
    float entry = -std::numeric_limits<float>::infinity(), exit = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        if (d[a] == 0.f) {
            if (!(o[a] >= lo[a] && o[a] <= hi[a]))
                return false;
            continue;
        }
        // The lower bound gives the larger distance when the ray runs towards lower values: origin
        // 10, direction -2 and bounds 0 to 4 give t0 = 5 and t1 = 3, swapped to 3 and 5.
        float t0 = (lo[a] - o[a]) / d[a], t1 = (hi[a] - o[a]) / d[a];
        if (t0 > t1)
            std::swap(t0, t1);
        if (!(t0 <= t1))
            return false; // NaN from an infinite or NaN input
        entry = std::max(entry, t0);
        exit = std::min(exit, t1);
    }
    // A box wholly behind the origin has a negative exit and is rejected; an origin inside the box
    // gives a negative entry and still passes.
    return entry <= exit && exit >= 0.f;
}

// Quarters the parent in plan and keeps its full height range. Bit 0 of the child picks the x
// half, bit 1 the y half: in a parent of 0 to 1024, child 2 covers x 0 to 512 and y 512 to 1024.
// RayIntersectInternal derives column and row from the same bits, so both must change together.
SBox3 ChildBox(const SBox3& parent, int child)
{
    const Grafo::vec3<float>& lo = parent.Min();
    const Grafo::vec3<float>& hi = parent.Max();
    const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
    const bool right = (child & 1) != 0, upper = (child >> 1) != 0;
    return SBox3(Grafo::vec3<float>(right ? cx : lo.x, upper ? cy : lo.y, lo.z),
                 Grafo::vec3<float>(right ? hi.x : cx, upper ? hi.y : cy, hi.z));
}

} // namespace

// Tries the tile sets from their roots and keeps the smallest distance. Distances are multiples of
// the ray's direction vector, which is the same for all layers, so they compare directly whatever
// its length. On equal distances the lower layer ID wins, as the map is walked in ID order.
bool TileCacheRenderer::RayIntersect(Vec<3, float>& hit, const Ray<3, float>& ray, Vec<3, float>* normal)
{
    if (m_tileSets.empty())
        return false;
    float best = kNoHit;
    // The heights the uploaded tiles of each layer span: the root box's
    // vertical extent, so that ground at any height is found (a fixed range
    // would miss ground above or below it).
    std::map<int64_t, std::pair<float, float>> heights;
    for (const TileID& tile : m_gpuCache->cachedTiles()) {
        const TileRenderData* data = m_gpuCache->getTilePtr(tile);
        if (!data || data->bounds.IsEmpty())
            continue;
        // emplace leaves an existing entry alone, so the first tile of a layer sets the range and
        // later ones widen it: 10 to 40 followed by 5 to 20 gives 5 to 40.
        auto inserted = heights.emplace(tile.layer, std::make_pair(data->bounds.Min().z, data->bounds.Max().z));
        std::pair<float, float>& range = inserted.first->second;
        range.first = std::min(range.first, data->bounds.Min().z);
        range.second = std::max(range.second, data->bounds.Max().z);
    }
    for (const auto& entry : m_tileSets) {
        const int64_t layer = entry.first;
        const TileSetInfo& tileSet = entry.second;
        // One shared bit is enough to count as ground. MarkupType, 0x4000, shares none with
        // 0x309E, so markup is left out when no normal is asked for.
        if (!normal && (int32_t(tileSet.m_type) & GroundTypeMask) == 0)
            continue;
        auto range = heights.find(layer);
        if (range == heights.end())
            continue;
        const float size = float(tileSet.m_tile0Size);
        const SBox3 root(Grafo::vec3<float>(0.f, 0.f, range->second.first),
                         Grafo::vec3<float>(size, size, range->second.second));
        // Locals take the result first, because a hit farther than the best so far must not
        // overwrite the caller's outputs.
        Vec<3, float> candidate, candidateNormal;
        const float t = RayIntersectInternal(candidate, normal ? &candidateNormal : nullptr, ray, root,
                                             TileID(TileCoords(0, 0, 0), layer));
        if (t != 0.f && !std::isnan(t) && t < best) {
            best = t;
            hit = candidate;
            if (normal)
                *normal = candidateNormal;
        }
    }
    return best != kNoHit;
}

// Walks the tile quadtree depth first: the tile's own meshes are tried only after all four
// children have returned 0. A tile that is not uploaded does not end the descent, since finer
// tiles below it may be.
float TileCacheRenderer::RayIntersectInternal(Vec<3, float>& hit, Vec<3, float>* normal, const Ray<3, float>& ray,
                                              const SBox3& box, const TileID& tile)
{
    if (tile.coords.level > m_requestMgr->maxUploadedLevel())
        return 0.f;
    if (!RayMeetsBox(ray, box))
        return 0.f;
    const float dx = ray.direction.x, dy = ray.direction.y;
    // Adds 1 when y dominates, 2 when x falls and 4 when y falls. Direction (-2, 1) gives row 2
    // with the order 1, 3, 0, 2, so the children on the right come first.
    const int row = (std::fabs(dx) >= std::fabs(dy) ? 0 : 1) + (dx >= 0.f ? 0 : 2) + (dy >= 0.f ? 0 : 4);
    for (int k : kChildOrder[row]) {
        // Level 3, row 5, column 2 with k = 3 gives level 4, row 11, column 5.
        const TileID child(
            TileCoords(tile.coords.level + 1, 2 * tile.coords.row + (k >> 1), 2 * tile.coords.column + (k & 1)),
            tile.layer);
        const float t = RayIntersectInternal(hit, normal, ray, ChildBox(box, k), child);
        if (t != 0.f)
            return t;
    }
    const TileRenderData* data = m_gpuCache->getTilePtr(tile);
    if (!data || !data->tileData)
        return 0.f;
    for (const ModelData& mesh : data->tileData->meshes) {
        const float t = RayIntersectModel(hit, normal, mesh, tile, ray);
        if (t != 0.f)
            return t;
    }
    return 0.f;
}

float TileCacheRenderer::RayIntersectModel(Vec<3, float>& hit, Vec<3, float>* normal, const ModelData& mesh,
                                           const TileID& tile, const Ray<3, float>& ray)
{
    if (!mesh.spatialIndex)
        return 0.f;
    vexa::bvh_hit record;
    // Still -1 after the traversal when no triangle was accepted, which is the miss test below.
    record.primitive = -1;
    record.t = kNoHit;
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const vexa::bvh_ray query = vexa::bvh_ray::make(o, d);
    vb_primitive_intersector intersector(mesh, tile);
    mesh.spatialIndex->intersect(query, record, intersector);
    if (record.primitive == -1)
        return 0.f;
    hit = Vec<3, float>(o[0] + record.t * d[0], o[1] + record.t * d[1], o[2] + record.t * d[2]);
    if (normal)
        intersector.getTriangleNormal(*normal, uint32_t(record.primitive));
    return record.t;
}

// Collects the distinct ID colours of the rectangle, decodes each to a tile and an object, and
// groups the objects by layer. Entries already in result are left alone, even when they belong to
// the same layer.
void TileCacheRenderer::getIDsInRegion(const Vec<2, int>& first, const Vec<2, int>& last, Grafo::Objects::IWorld* world,
                                       Grafo::Devices::IRenderCamera* camera, Grafo::Devices::ATarget* firstTarget,
                                       Grafo::Devices::ATarget* secondTarget, bool parentFeatures, bool markup,
                                       std::vector<TileSetSelection>& result)
{
    std::set<IDBufferSelection::IDColor> colours;
    IDBufferSelection& selection = markup ? *m_markupIdSelection : *m_idSelection;
    selection.getIDBufferRegion(first, last, dynamic_cast<Grafo::Devices::ARenderCamera*>(camera), firstTarget,
                                secondTarget, world, colours);

    if (m_displayTileUnderMouse && colours.size() == 1) {
        TileID tile(TileCoords(-1, 0, 0), -1);
        ObjectInfo object;
        if (m_objectInfoMgr->decodeIDColors(*colours.begin(), tile, object) && tile.coords != m_lastSelectedTile) {
            std::wcerr << L"Selected tile: (l=" << tile.coords.level << L", r=" << tile.coords.row << L", c="
                       << tile.coords.column << L")\n";
            m_lastSelectedTile = tile.coords;
        }
    }

    // Layer to index in result. Indices stay valid when emplace_back moves the entries, pointers
    // would not; with two entries on arrival the first new layer gets index 2.
    std::map<int64_t, size_t> entries;
    for (const IDBufferSelection::IDColor& colour : colours) {
        TileID tile(TileCoords(-1, 0, 0), -1);
        ObjectInfo object;
        if (!m_objectInfoMgr->decodeIDColors(colour, tile, object))
            continue;
        if (parentFeatures && object.isFeaturePart())
            object = object.getParentFeature();
        object.setMaterialHint(ObjectInfo::MaterialHint(0));
        auto found = entries.find(tile.layer);
        if (found == entries.end()) {
            result.emplace_back();
            found = entries.emplace(tile.layer, result.size() - 1).first;
        }
        result[found->second].objects.insert(object);
    }
    for (const auto& entry : entries) {
        // The description is copied, so the selection does not depend on the layer staying
        // registered.
        auto tileSet = m_tileSets.find(entry.first);
        if (tileSet != m_tileSets.end())
            result[entry.second].tileSet = std::make_shared<const TileSetInfo>(tileSet->second);
    }
}

} // namespace zyl
