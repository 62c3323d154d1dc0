/*
 * Implements the table that turns a tile's local IDs into object identities and back into ID
 * ranges. New tables come from reducing an existing one to features or from joining several, and
 * in both cases an ID is the entry's position in objectInfos. Root features are collected once
 * into a cache, which registration fills and unregistration reads, so a tile has to be registered
 * before it can be unregistered.
 */
#include "TileIDData.h"

#include <algorithm>
#include <set>

namespace zyl {

uint32_t TileIDData::HighlightingTableSize(uint32_t count)
{
    // 64-bit square so that the largest side (32768 for up to 2^30 - 1
    // IDs) cannot wrap around while the loop tests it.
    const uint64_t needed = static_cast<uint64_t>(count) + 1;
    uint32_t side = 1;
    // Doubling from 1 keeps the side a power of two: 3 IDs need 4 texels and give side 2, 4 IDs
    // need 5 and give side 4.
    while (static_cast<uint64_t>(side) * side < needed)
        side *= 2;
    return side;
}

bool TileIDData::localID2ObjectInfo(uint32_t localID, ObjectInfo& info) const
{
    if (localID >= objectInfos.size())
        return false;
    info = objectInfos[localID];
    return true;
}

void TileIDData::findLocalIDs(const ObjectInfo& info, std::vector<Range>& ranges) const
{
    auto span = objectRanges.equal_range(info);
    for (auto it = span.first; it != span.second; ++it)
        ranges.push_back(it->second);
}

void TileIDData::registerRootFeatures(RootFeatureIndex& index, const TileID& tile) const
{
    // The cache is not rebuilt once filled, so objects added afterwards would be missing from the
    // index. The set only filters duplicates; the vector keeps the order of first appearance.
    if (m_rootFeatures.empty() && !objectInfos.empty()) {
        std::set<RootFeature> seen;
        for (const ObjectInfo& info : objectInfos) {
            if (!info.valid())
                continue;
            if (seen.insert(info.classFeatureID()).second)
                m_rootFeatures.push_back(info.classFeatureID());
        }
    }
    for (const RootFeature& feature : m_rootFeatures)
        index.emplace(feature, tile); // after existing equal keys
}

void TileIDData::unregisterRootFeatures(RootFeatureIndex& index, const TileID& tile) const
{
    // Walks the cache rather than objectInfos, so this does nothing while the cache is empty. A
    // tile registered twice needs two calls.
    for (const RootFeature& feature : m_rootFeatures) {
        auto span = index.equal_range(feature);
        for (auto it = span.first; it != span.second; ++it) {
            if (it->second == tile) {
                index.erase(it);
                // The erased iterator must not be advanced, so the search stops here.
                break;
            }
        }
    }
}

std::shared_ptr<TileIDData> TileIDData::ReduceToLODIDs(const TileIDData& source, std::vector<uint32_t>& mapping)
{
    auto result = std::make_shared<TileIDData>();
    // Entries of invalid objects keep UndefLocalID. If sources 0 and 2 reduce to the same feature
    // and 1 is invalid, mapping becomes 0, UndefLocalID, 0.
    mapping.assign(source.objectInfos.size(), UndefLocalID);
    std::map<ObjectInfo, uint32_t> assigned;
    for (size_t i = 0; i < source.objectInfos.size(); ++i) {
        const ObjectInfo& info = source.objectInfos[i];
        if (!info.valid())
            continue;
        ObjectInfo reduced = info.getParentFeature();
        reduced.setMaterialHint(info.materialHint());
        auto found = assigned.find(reduced);
        if (found != assigned.end()) {
            mapping[i] = found->second;
            continue;
        }
        // Read before the push, the count is the index the new entry will get.
        const uint32_t id = result->localIDCount();
        result->objectInfos.push_back(reduced);
        result->objectRanges.emplace(reduced, Range(id, id + 1));
        assigned.emplace(reduced, id);
        mapping[i] = id;
    }
    return result;
}

std::shared_ptr<TileIDData> TileIDData::Merge(const std::vector<std::shared_ptr<TileIDData>>& tables)
{
    auto result = std::make_shared<TileIDData>();
    for (const auto& table : tables) {
        if (!table)
            continue;
        // Must be taken before the entries are appended. After a table of 3 entries, the next
        // table's range (0, 2) becomes (3, 5).
        const uint32_t offset = result->localIDCount();
        result->objectInfos.insert(result->objectInfos.end(), table->objectInfos.begin(), table->objectInfos.end());
        for (const auto& element : table->objectRanges) {
            Range range = element.second;
            // An undefined bound stays as it is; adding the offset would wrap it round to a small,
            // valid-looking ID.
            if (range.first != UndefLocalID)
                range.first += offset;
            if (range.second != UndefLocalID)
                range.second += offset;
            result->objectRanges.emplace(element.first, range);
        }
    }
    return result;
}

} // namespace zyl
