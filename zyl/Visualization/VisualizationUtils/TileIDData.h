#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ObjectInfo.h"
#include "TileID.h"
#include "pvvisualization_export.h"

namespace zyl {

// The per-tile table from local IDs to object identities. Local IDs are
// dense (0 .. n-1); 0xFFFFFFFF means no object. Besides the identities it
// keeps, per object, the ranges of local IDs given to it and to the objects
// nested in it (so an object is highlighted by writing its ranges), and a
// cache of the tile's distinct root features for the object info manager's
// feature-to-tile index. A table is built by TileIDDataBuilder, or derived by
// ReduceToLODIDs / Merge, and is read-only once a tile record holds it.
class PVVISUALIZATION_EXPORT TileIDData {
public:
    using Range = std::pair<uint32_t, uint32_t>; // first, end (half-open)
    using RootFeature = std::pair<short, int64_t>;
    using RootFeatureIndex = std::multimap<RootFeature, TileID>;

    static constexpr uint32_t UndefLocalID = 0xFFFFFFFFu;

    TileIDData() = default;

    uint32_t localIDCount() const { return static_cast<uint32_t>(objectInfos.size()); }
    uint32_t highlightingTableSize() const { return HighlightingTableSize(localIDCount()); }
    // The side of the square highlighting table: the smallest power of two
    // s with s * s >= count + 1 (texel 0 belongs to no object).
    static uint32_t HighlightingTableSize(uint32_t count);

    // False (out untouched) for an ID outside the table, UndefLocalID too.
    bool localID2ObjectInfo(uint32_t localID, ObjectInfo& info) const;
    // Appends every range recorded for exactly this identity, in the order
    // the ranges were recorded.
    void findLocalIDs(const ObjectInfo& info, std::vector<Range>& ranges) const;

    // Fills the root-feature cache on first use, then enters (feature ->
    // tile) for each root feature. Called on the GUI thread only (the cache
    // is the one member written after the table is published).
    void registerRootFeatures(RootFeatureIndex& index, const TileID& tile) const;
    // Erases, per root feature, the first entry mapping it to this tile.
    void unregisterRootFeatures(RootFeatureIndex& index, const TileID& tile) const;

    // The table of a coarser tile: every valid object reduced to its feature
    // (with its material hint); mapping[i] is the new ID of source ID i.
    static std::shared_ptr<TileIDData> ReduceToLODIDs(const TileIDData& source, std::vector<uint32_t>& mapping);
    // Concatenates the tables (null entries skipped); the k-th table's IDs
    // move by the entry count of the tables before it.
    static std::shared_ptr<TileIDData> Merge(const std::vector<std::shared_ptr<TileIDData>>& tables);

    std::vector<ObjectInfo> objectInfos;
    std::multimap<ObjectInfo, Range> objectRanges;

private:
    mutable std::vector<RootFeature> m_rootFeatures;
};

} // namespace zyl
