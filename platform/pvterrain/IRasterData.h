#pragma once

#include "pvterrain_export.h"

#include "BBox.h"
#include "Color4B.h"
#include "IDataArray.h"
#include "IImage.h"
#include "Mat.h"
#include "Vec.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zyl {

class SRSCoordSys;

// A box of raster cells: minimum inclusive, maximum exclusive, so its width
// is max.x - min.x. Cells may lie outside the raster (negative or beyond its
// size); reads fill those with no-data.
using RasterCellBox = BBox<2, int64_t>;

// A geo-referenced grid of cells with one or more bands: an image or an
// elevation grid.
//
// Placement: getCellOrientation is the cell-to-world matrix M, row-major and
// applied to row vectors: the world point of cell coordinates (c, r) is
// (c, r, 1) * M, so x = c*M[0][0] + r*M[1][0] + M[2][0] and
// y = c*M[0][1] + r*M[1][1] + M[2][1]. Cell coordinates name cell corners:
// cell (c, r) covers (c, r) to (c + 1, r + 1).
//
// Threads: every operation may be called from several threads at once on
// the same raster; implementations keep whatever per-thread state they need
// (the GDAL rasters lend each concurrent read a dataset handle of its own).
//
// Errors: read gives an empty pointer with a WARN line for a band out of
// range, an unsupported format or an impossible box.
class PVTERRAIN_EXPORT IRasterData {
public:
    virtual ~IRasterData();

    // Width and height in cells.
    virtual Vec<2, int64_t> getSize() const = 0;
    virtual uint64_t getBandCount() const = 0;
    // The band's own description, else its colour role ("Red", "Gray", ...),
    // else "Band " and its 1-based number.
    virtual std::wstring getBandDescription(uint64_t band) const = 0;
    // Bits of one sample of the band (8 for bytes, 16, 32 for floats, ...).
    virtual uint64_t getBandBits(uint64_t band) const = 0;
    virtual bool isGeoReferenced() const = 0;
    virtual Mat3d getCellOrientation() const = 0;
    // Files the raster is read from (more than one for a mosaic).
    virtual int32_t getSourceCount() const = 0;

    // Reads the cells of a box into a new image of the box's size.
    //
    // format: IImage::Float32 reads one band (the first of bands, band 0
    // when bands is empty) as heights; IImage::RGBA or IImage::BGRA read
    // colour: one band as gray, two as gray and alpha, three as red, green,
    // blue, four as red, green, blue, alpha; with no bands given the
    // raster's colour roles decide (a palette is expanded).
    //
    // noData: the values that mark missing cells in the source. A float read
    // writes the first of them (NaN when none is given) into every missing
    // cell: cells outside the raster, cells equal to a given value and cells
    // the source itself marks as no-data. A colour read makes cells outside
    // the raster, cells the source marks as no-data and cells whose colour
    // bands all equal the first value transparent (alpha 0).
    //
    // colorMask: unless it is Color4B::None(), colour cells of exactly its
    // red, green and blue become transparent.
    //
    // target: an image of the box's size and the format to read into (its
    // level 0); empty: a new image is made.
    virtual IImagePtr read(const RasterCellBox& cells, IImage::Format format, const IDataArray<const uint64_t>& bands,
                           const IDataArray<const float>& noData, const Color4B& colorMask,
                           const IImagePtr& target) const = 0;

    // The block size the source is stored in (reads aligned to it are
    // cheapest).
    virtual int32_t getBlockWidth() const = 0;
    virtual int32_t getBlockHeight() const = 0;

    // Empty when the raster names no coordinate system (or one the engine
    // cannot make).
    virtual std::shared_ptr<SRSCoordSys> getCoordinateSystem() const = 0;

    // Opens one raster file read-only; empty (with a WARN line giving GDAL's
    // reason) when it cannot be read, for example an ECW or MrSID file,
    // which this platform's GDAL has no reader for.
    static std::shared_ptr<IRasterData> Open(const std::wstring& path);
    // Opens a raster to read heights from: an elevation grid as a model
    // keeps it through libtiff (TiffHeightRaster, which needs nothing of
    // GDAL), anything else as Open does.
    static std::shared_ptr<IRasterData> OpenHeights(const std::wstring& path);

protected:
    IRasterData() = default;
    IRasterData(const IRasterData&) = default;
    IRasterData& operator=(const IRasterData&) = default;
};

using IRasterDataPtr = std::shared_ptr<IRasterData>;

} // namespace zyl
