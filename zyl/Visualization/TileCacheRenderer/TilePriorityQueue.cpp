/*
 * Keeps an ordered set and a hash index in step: touch and popFront change both, so that a tile
 * has one key in each.
 */
#include "TilePriorityQueue.h"

namespace zyl {

void TilePriorityQueue::touch(const TileID& tile, const uint64_t& stamp)
{
    Key& entry = m_index[tile];
    if (entry.present) {
        // Erase under the old stamp; the set could not find the entry by a new one.
        m_ordered.erase(entry);
    } else {
        entry.tile = tile;
        entry.present = true;
    }
    entry.stamp = stamp;
    m_ordered.insert(entry);
}

void TilePriorityQueue::popFront()
{
    if (m_ordered.empty())
        return;
    auto first = m_ordered.begin();
    // The index goes first, because first->tile lives in the node that the next line frees.
    m_index.erase(first->tile);
    m_ordered.erase(first);
}

bool TilePriorityQueue::stampOf(const TileID& tile, uint64_t& stamp) const
{
    auto it = m_index.find(tile);
    if (it == m_index.end() || !it->second.present)
        return false;
    stamp = it->second.stamp;
    return true;
}

} // namespace zyl
