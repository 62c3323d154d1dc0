/*
 * Supplies the steps of a raster read that do not depend on the file format. A reader gets its
 * image from Target, checks the bands, cuts the box with Inside and copies the cells;
 * MarkMissingHeights and, for scaled heights, ScaleHeights then rewrite them in place. The
 * functions keep no state, and they address image rows and columns relative to the requested box,
 * not to the raster.
 */
#include "RasterReads.h"

#include "ImageUtil.h"
#include "Log.h"
#include "StringConvert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace zyl::rasterreads {

namespace {

constexpr int64_t MaxReadCells = int64_t(1) << 28;

// Plain == is false for two NaNs, so a NaN no-data value needs its own test.
bool SameHeight(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// No height on earth: an infinity, or the float type's extremes (about
// 3.4e38), which ArcGIS and other writers leave in cells without data also
// where the file names no no-data value.
bool NoHeight(float h)
{
    return std::isinf(h) || std::fabs(h) >= 1e38f;
}

} // namespace

IImagePtr Target(const RasterCellBox& cells, IImage::Format format, const IImagePtr& target)
{
    const int64_t width = cells.max.x - cells.min.x;
    const int64_t height = cells.max.y - cells.min.y;
    // Dividing the limit avoids forming width * height, which could overflow; the tests before it
    // make height positive. At a height of 16384 the widest box allowed is 2^28 / 16384 = 16384
    // cells.
    if (cells.max.x <= cells.min.x || cells.max.y <= cells.min.y || width > MaxReadCells / height) {
        ZYL_LOG_WARN(L"Cannot read a raster box of " << width << L" x " << height << L" cells.");
        return nullptr;
    }
    // A reused target keeps its old contents, so the caller has to write or clear every cell.
    if (target && target->format() == format && target->width() == uint64_t(width) &&
        target->height() == uint64_t(height) && target->mipLevels() >= 1)
        return target;
    try {
        return ImageUtil::CreateImage(uint64_t(width), uint64_t(height), format, 1);
    } catch (const std::bad_alloc&) {
        ZYL_LOG_WARN(L"No memory for a raster read of " << width << L" x " << height << L" cells.");
        return nullptr;
    }
}

bool BandsInRange(const IDataArray<const uint64_t>& bands, uint64_t count, const std::string& utf8Name)
{
    for (uint64_t i = 0; i < bands.size(); ++i) {
        if (bands[i] >= count) {
            ZYL_LOG_WARN(L"Raster band " << bands[i] << L" is out of range: " << A2W_SLOW(utf8Name) << L" has " << count
                                         << L" bands.");
            return false;
        }
    }
    return true;
}

RasterCellBox Inside(const RasterCellBox& cells, int64_t width, int64_t height)
{
    // A box beside the raster comes out inverted: columns 10 to 20 on a width of 5 give 10 to 5.
    // HasCells is false for it, so test that before looping over the result.
    RasterCellBox r;
    r.min.x = std::max<int64_t>(cells.min.x, 0);
    r.min.y = std::max<int64_t>(cells.min.y, 0);
    r.max.x = std::min<int64_t>(cells.max.x, width);
    r.max.y = std::min<int64_t>(cells.max.y, height);
    return r;
}

bool HasCells(const RasterCellBox& box)
{
    return box.max.x > box.min.x && box.max.y > box.min.y;
}

float Marker(const IDataArray<const float>& noData)
{
    return noData.empty() ? std::numeric_limits<float>::quiet_NaN() : noData[0];
}

void MarkMissingHeights(const IImagePtr& image, const RasterCellBox& cells, const RasterCellBox& inside, bool hasOwn,
                        float own, const IDataArray<const float>& noData)
{
    if (!HasCells(inside))
        return;
    const float marker = Marker(noData);
    const int64_t first = inside.min.x - cells.min.x, across = inside.max.x - inside.min.x;
    for (int64_t y = inside.min.y; y < inside.max.y; ++y) {
        // With cells.min.x at -2 and inside.min.x at 0, first is 2: the raster's column 0 lies at
        // index 2 of the image row.
        float* row = reinterpret_cast<float*>(image->lineData(uint64_t(y - cells.min.y), 0)) + first;
        for (int64_t x = 0; x < across; ++x) {
            bool missing = NoHeight(row[x]) || (hasOwn && SameHeight(row[x], own));
            // Starts at 1 because noData[0] is the marker itself, which a matching cell already
            // holds.
            for (uint64_t k = 1; !missing && k < noData.size(); ++k)
                missing = SameHeight(row[x], noData[k]);
            if (missing)
                row[x] = marker;
        }
    }
}

void ScaleHeights(const IImagePtr& image, const RasterCellBox& cells, const RasterCellBox& inside, double scale,
                  double offset, float marker)
{
    if (!HasCells(inside))
        return;
    const int64_t first = inside.min.x - cells.min.x, across = inside.max.x - inside.min.x;
    for (int64_t y = inside.min.y; y < inside.max.y; ++y) {
        float* row = reinterpret_cast<float*>(image->lineData(uint64_t(y - cells.min.y), 0)) + first;
        // Computes in double and narrows once at the end. Scaling before the marking would hide
        // missing cells: -9999 at a scale of 0.1 becomes -999.9 and no longer matches the no-data
        // value.
        for (int64_t x = 0; x < across; ++x)
            if (!SameHeight(row[x], marker))
                row[x] = static_cast<float>(double(row[x]) * scale + offset);
    }
}

} // namespace zyl::rasterreads
