/*
 * Builds a box tree from the leaves up and answers ray queries by walking it from the top down.
 * Insert divides the item number by 8 per level, and on each level PageOut, Ensure and Unite in
 * turn move the level to disk if due, make the entry exist and widen it. RayCrossingParity reads
 * entries through GetEntry, which hides where a level is stored. A failure inside Insert's loop
 * sets m_broken for good, and both calls then refuse.
 */
#include "PagedSpatialIndex.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>

#include "Log.h"
#include "PagedRecordFile.h"
#include "StringUtils.h"

namespace zyl {

namespace {

constexpr float kBig = std::numeric_limits<float>::max();

} // namespace

// Entries live in array until PageOut moves them to file; nothing moves them back. count is valid
// in both states, capacity only for the array.
struct PagedSpatialIndex::Level {
    Entry* array = nullptr; // 16-byte aligned, in memory
    std::unique_ptr<PagedRecordFile> file;
    bool paged = false;
    uint32_t capacity = 0;
    uint32_t count = 0;
    ~Level() { std::free(array); }
};

// An inverted box, neutral for Unite: min and max against it return the other box, so a new entry
// needs no special case.
static const float kEmpty[4] = {kBig, kBig, -kBig, -kBig};

PagedSpatialIndex::PagedSpatialIndex(const wchar_t* baseName) : m_levels(new Level[Levels])
{
    if (baseName && *baseName)
        m_baseName = std::wstring(baseName) + L".si.";
}

PagedSpatialIndex::~PagedSpatialIndex()
{
    // The level files go first (each deletes its own), then the folder.
    m_levels.reset();
    if (!m_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(StringUtils::WString2Utf8String(m_folder), ec);
    }
}

bool PagedSpatialIndex::IsPaged(int level) const
{
    return level >= 0 && level < Levels && m_levels[level].paged;
}

uint32_t PagedSpatialIndex::EntryCount(int level) const
{
    return level >= 0 && level < Levels ? m_levels[level].count : 0;
}

std::wstring PagedSpatialIndex::LevelFileName(int level) const
{
    return IsPaged(level) ? m_levels[level].file->FileName() : std::wstring();
}

bool PagedSpatialIndex::PageOut(int level)
{
    Level& lv = m_levels[level];
    if (m_baseName.empty()) {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/siXXXXXX";
        // mkdtemp overwrites the X's in place, so it needs a writable, zero-terminated buffer.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) {
            int err = errno;
            ZYL_LOG_ERROR(L"mkdtemp failed with error " << err << L": " << std::strerror(err));
            return false;
        }
        m_folder = StringUtils::Utf8String2WString(buf.data());
        m_baseName = m_folder + L"/si";
    }
    auto file = std::make_unique<PagedRecordFile>(20);
    if (!file->Create(m_baseName + std::to_wstring(level), true))
        return false;
    if (lv.count > 0) {
        // Append the entries in order: extend one by one with each value.
        for (uint32_t i = 0; i < lv.count; ++i)
            if (!file->Extend(i, &lv.array[i]))
                return false;
    }
    // Freed only after every entry is written; an earlier return leaves the level in memory as it
    // was.
    std::free(lv.array);
    lv.array = nullptr;
    lv.capacity = 0;
    lv.file = std::move(file);
    lv.paged = true;
    return true;
}

bool PagedSpatialIndex::Ensure(int level, uint32_t a)
{
    Level& lv = m_levels[level];
    if (lv.paged) {
        // Unite reads an entry before it writes it, so the record has to exist first.
        if (a >= lv.file->RecordCount())
            return lv.file->Extend(a, kEmpty);
        return true;
    }
    if (a >= lv.capacity) {
        // Doubling keeps copying rare: a = 0 gives 1 slot, 1 gives 3, 3 gives 7.
        uint64_t grown = uint64_t(a) * 2 + 1;
        if (grown > UINT32_MAX)
            grown = UINT32_MAX;
        size_t bytes = size_t(grown) * sizeof(Entry);
        auto* array = static_cast<Entry*>(std::aligned_alloc(16, (bytes + 15) & ~size_t(15)));
        if (!array) {
            ZYL_LOG_ERROR(L"Out of memory for " << grown << L" index entries");
            return false;
        }
        if (lv.array)
            std::memcpy(array, lv.array, size_t(lv.count) * sizeof(Entry));
        for (uint64_t i = lv.count; i < grown; ++i)
            std::memcpy(&array[i], kEmpty, sizeof(Entry));
        std::free(lv.array);
        lv.array = array;
        lv.capacity = static_cast<uint32_t>(grown);
    }
    return true;
}

bool PagedSpatialIndex::GetEntry(int level, uint32_t a, Entry& out)
{
    Level& lv = m_levels[level];
    if (!lv.paged) {
        out = lv.array[a];
        return true;
    }
    return lv.file->Get(a, &out);
}

bool PagedSpatialIndex::Unite(int level, uint32_t a, const Entry& e)
{
    Level& lv = m_levels[level];
    Entry cur;
    if (!GetEntry(level, a, cur))
        return false;
    cur.minx = std::min(cur.minx, e.minx);
    cur.miny = std::min(cur.miny, e.miny);
    cur.maxx = std::max(cur.maxx, e.maxx);
    cur.maxy = std::max(cur.maxy, e.maxy);
    if (!lv.paged) {
        lv.array[a] = cur;
        return true;
    }
    return lv.file->Put(a, &cur);
}

bool PagedSpatialIndex::Insert(int64_t n, double minx, double miny, double maxx, double maxy)
{
    if (m_broken || n < 0 || n > int64_t(UINT32_MAX))
        return false;
    // A float near 5412345.25 has steps of 0.5 and would lose the .25; as an offset from a nearby
    // origin it is kept. The origin must not change later, since stored boxes are relative to it.
    if (!m_originSet) {
        m_originX = minx;
        m_originY = miny;
        m_originSet = true;
    }
    Entry e{static_cast<float>(minx - m_originX), static_cast<float>(miny - m_originY),
            static_cast<float>(maxx - m_originX), static_cast<float>(maxy - m_originY)};
    uint32_t a = static_cast<uint32_t>(n);
    for (int L = 0; L < Levels; ++L) {
        Level& lv = m_levels[L];
        // Level 0 moves to disk at item 1048576, level 1 at item 8388608, which is 8 times as
        // many.
        if (a >= PagingThreshold && !lv.paged && !PageOut(L)) {
            m_broken = true;
            return false;
        }
        if (!Ensure(L, a)) {
            m_broken = true;
            return false;
        }
        lv.count = std::max(lv.count, a + 1);
        if (!Unite(L, a, e)) {
            m_broken = true;
            return false;
        }
        if (a == 0) {
            // The tree gains a level. Item 8 has a = 8, 1, 0 on levels 0, 1, 2: level 2 becomes
            // the top, b = 8 / 8 = 1, and entry 0 of level 1 joins the new root, which so far
            // covers only item 8.
            if (L > m_top) {
                m_top = L;
                // The groups finished before the tree grew.
                uint64_t b = uint64_t(n);
                for (int k = 0; k < L - 1; ++k)
                    b /= 8;
                Entry child;
                for (uint32_t j = 0; j < b; ++j)
                    if (!GetEntry(L - 1, j, child) || !Unite(L, 0, child)) {
                        m_broken = true;
                        return false;
                    }
            } else if (m_top > 0) {
                // Carries the box to the top even if a became 0 below it; levels already widened
                // are not changed by the same box.
                uint64_t idx = uint64_t(n);
                for (int l = 1; l <= m_top; ++l) {
                    idx /= 8;
                    if (!Unite(l, static_cast<uint32_t>(idx), e)) {
                        m_broken = true;
                        return false;
                    }
                }
            }
            break;
        }
        a /= 8;
    }
    m_highest = std::max(m_highest, n);
    return true;
}

bool PagedSpatialIndex::RayCrossingParity(double x, double y, const Edge* edges, bool* failed)
{
    if (failed)
        *failed = false;
    if (m_broken) {
        if (failed)
            *failed = true;
        return false;
    }
    // Must be computed as in Insert. Rounding keeps order, so an edge whose height range contains
    // y is never pruned.
    float q = static_cast<float>(y - m_originY);
    int L = m_top;
    uint64_t e = 0;
    bool parity = false;
    uint64_t total = m_levels[0].count;
    auto span = [](int level) { return uint64_t(1) << (3 * level); };
    // The first item below entry e is e * 8^L; once that passes the last item, the walk is over.
    // This also keeps e within the level's entries.
    while (e * span(L) < total) {
        Entry ent;
        if (!GetEntry(L, static_cast<uint32_t>(e), ent)) {
            ZYL_LOG_ERROR(L"Index entry " << e << L" of level " << L << L" could not be read");
            if (failed)
                *failed = true;
            return false;
        }
        bool hit = q >= ent.miny && !(q > ent.maxy);
        if (hit && L > 0) {
            --L;
            e *= 8;
            continue;
        }
        if (hit) {
            const Edge& g = edges[e];
            // Asks without a division whether the edge meets height y at or right of x. For edge
            // (0, 0)-(4, 4) and point (1, 2), -4 * 2 = -8 >= -4 * 3 = -12 holds: the crossing is
            // at x = 2.
            if (g.y0 < y && y <= g.y1 && (g.x0 - g.x1) * (g.y1 - y) >= (g.y0 - g.y1) * (g.x1 - x))
                parity = !parity;
        }
        // This entry is done or pruned. A multiple of 8 means its group of siblings is finished,
        // so the walk climbs to the next group's parent, as from entry 8 of level 0 to entry 1 of
        // level 1, and needs no stack.
        ++e;
        while (e % 8 == 0 && L < m_top) {
            e /= 8;
            ++L;
        }
    }
    return parity;
}

} // namespace zyl
