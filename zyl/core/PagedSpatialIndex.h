#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pvcore_export.h"

namespace zyl {

class PagedRecordFile;

// A box index over items numbered 0, 1, 2, ... in insertion order, as an
// implicit tree of fan-out 8: level 0 holds the items' boxes, entry j of level
// L+1 the union of entries 8j..8j+7 of level L. Boxes are stored as float
// offsets from the first box's minimum corner. A level beyond 2^20 entries
// moves into a paged record file in a private temporary folder (mkdtemp,
// mode 0700), which the destructor removes with everything in it.
// One owner; calls must not overlap (the page caches change even on reads).
class PVCORE_EXPORT PagedSpatialIndex {
public:
    static constexpr int Levels = 10;
    static constexpr uint32_t PagingThreshold = 1u << 20;

    // An edge of the caller's list: x0, y0, x1, y1 with y0 <= y1.
    struct Edge {
        double x0, y0, x1, y1;
    };

    // With a non-empty name, level files are named name + ".si." + level;
    // otherwise a private temporary folder holds "si" + level.
    explicit PagedSpatialIndex(const wchar_t* baseName = nullptr);
    ~PagedSpatialIndex();
    PagedSpatialIndex(const PagedSpatialIndex&) = delete;
    PagedSpatialIndex& operator=(const PagedSpatialIndex&) = delete;

    // Adds the box of item n (items come in increasing order). False, with an
    // ERROR log line, when a level could not be moved to or extended on disk;
    // the index is unusable afterwards.
    bool Insert(int64_t n, double minx, double miny, double maxx, double maxy);
    // Parity of the crossings of the ray from (x, y) towards +x over the
    // indexed edges (edge j is edges[j]); only y prunes the walk, edges are
    // tested exactly. *failed is set when a paged level could not be read.
    bool RayCrossingParity(double x, double y, const Edge* edges, bool* failed = nullptr);

    int TopLevel() const { return m_top; }
    bool IsPaged(int level) const;
    uint32_t EntryCount(int level) const;
    // The file of a paged level (empty while it is in memory).
    std::wstring LevelFileName(int level) const;
    // The folder of the level files when the index made one.
    std::wstring TemporaryFolder() const { return m_folder; }
    bool IsUsable() const { return !m_broken; }

private:
    struct alignas(16) Entry {
        float minx, miny, maxx, maxy;
    };
    struct Level;

    bool PageOut(int level);
    bool Ensure(int level, uint32_t a);
    bool GetEntry(int level, uint32_t a, Entry& out);
    bool Unite(int level, uint32_t a, const Entry& e);

    int64_t m_highest = -1;
    int m_top = 0;
    std::unique_ptr<Level[]> m_levels;
    double m_originX = 0.0, m_originY = 0.0;
    bool m_originSet = false;
    std::wstring m_baseName;
    std::wstring m_folder;
    bool m_broken = false;
};

} // namespace zyl
