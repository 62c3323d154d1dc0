#pragma once

#include "IRasterData.h"

#include <cstdint>
#include <string>

// What the raster readers share (internal to the library): the checks and
// the image of a read, the part of a box that lies on the raster, and the
// marking of missing heights.
namespace zyl::rasterreads {

// The image a read of the box fills: the target when it has the box's size
// and the format, else a new one. Null with a WARN for an empty box, a box
// of more than 2^28 cells (1 GiB of samples) or no memory.
IImagePtr Target(const RasterCellBox& cells, IImage::Format format, const IImagePtr& target);

// Whether every band asked for is one of the raster's count; a WARN naming
// the raster when not.
bool BandsInRange(const IDataArray<const uint64_t>& bands, uint64_t count, const std::string& utf8Name);

// The part of the box on a raster of that size, and whether it has cells.
RasterCellBox Inside(const RasterCellBox& cells, int64_t width, int64_t height);
bool HasCells(const RasterCellBox& box);

// What a float read writes into missing cells: the first given no-data
// value, NaN when none is given.
float Marker(const IDataArray<const float>& noData);

// After a float read of the inside part into image (which covers cells):
// the cells that equal the raster's own no-data value (when it has one) or
// any given value after the first get the first given value (NaN when none
// is given), and so do infinities and the float type's extremes (beyond
// +-1e38), which no height is. NaN matches NaN.
void MarkMissingHeights(const IImagePtr& image, const RasterCellBox& cells, const RasterCellBox& inside, bool hasOwn,
                        float own, const IDataArray<const float>& noData);

// After MarkMissingHeights: every cell of the inside part that is not the
// marker (NaN matches NaN) becomes value * scale + offset.
void ScaleHeights(const IImagePtr& image, const RasterCellBox& cells, const RasterCellBox& inside, double scale,
                  double offset, float marker);

} // namespace zyl::rasterreads
