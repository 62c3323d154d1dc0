/*
 * Serves 32-bit float heights from a tiled TIFF through libtiff, and leaves other pixel formats
 * and the coordinate system to a GDAL raster on the same path, opened on first need. Open accepts
 * a file only if its layout, placement and no-data text have the forms handled here, and otherwise
 * returns null. A Float32 read asks Tiles for each tile the box touches; Tiles decodes an absent
 * one with a handle borrowed from Handles and shares it between threads. Each of the two has its
 * own lock, and neither lock is held while a tile is decoded.
 */
#include "TiffHeightRaster.h"

#include "GDALRasterData.h"

#include "File.h"
#include "ImageUtil.h"
#include "RasterReads.h"
#include "Log.h"
#include "StringConvert.h"

#include <tiffio.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <future>
#include <new>
#include <vector>

namespace zyl {

namespace {

// GeoTIFF's tags and keys (libtiff knows them only by number).
constexpr ttag_t TagPixelScale = 33550;
constexpr ttag_t TagTiePoints = 33922;
constexpr ttag_t TagTransformation = 34264;
constexpr ttag_t TagGeoKeys = 34735;
constexpr ttag_t TagGdalNoData = 42113;
constexpr uint16_t KeyRasterType = 1025;
constexpr uint16_t RasterPixelIsPoint = 2;

// GDAL takes placement and no-data from these side files before the TIFF's
// own tags.
bool HasSideFiles(const std::string& path)
{
    // A dot counts as the start of an extension only after the last slash, so "/a.b/dem" keeps its
    // whole name. For "/data/dem.tif" the names tried include "/data/dem.tfw",
    // "/data/dem.tif.aux.xml" and "/data/dem.aux.xml".
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    for (const char* side : {".tfw", ".tifw", ".wld", ".TFW", ".TIFW", ".WLD"})
        if (File::Exists(A2W_SLOW(stem + side)))
            return true;
    return File::Exists(A2W_SLOW(path + ".aux.xml")) || File::Exists(A2W_SLOW(stem + ".aux.xml"));
}

// The values of a tag as libtiff's definition of it says to ask for them:
// a tag unknown to libtiff reads with a 32-bit count, while one that GDAL or
// libgeotiff registered in this process (once either is loaded) reads with
// a 16-bit count or, for GDAL's texts, none.
template <typename T>
const T* ArrayTag(TIFF* tif, ttag_t tag, uint32_t* count)
{
    *count = 0;
    const TIFFField* field = TIFFFindField(tif, tag, TIFF_ANY);
    if (!field)
        return nullptr;
    const T* values = nullptr;
    // TIFFGetField takes untyped variable arguments, so the number and width of the pointers
    // passed must agree with the field's definition, or libtiff writes through the wrong ones. The
    // array returned belongs to the handle and is valid only while that stays open.
    if (!TIFFFieldPassCount(field)) {
        if (TIFFGetField(tif, tag, &values) != 1 || !values)
            return nullptr;
        if (TIFFFieldDataType(field) == TIFF_ASCII)
            *count = uint32_t(std::strlen(reinterpret_cast<const char*>(values)) + 1);
        else
            *count = TIFFFieldReadCount(field) > 0 ? uint32_t(TIFFFieldReadCount(field)) : 0;
    } else if (TIFFFieldReadCount(field) == TIFF_VARIABLE2) {
        uint32_t n = 0;
        if (TIFFGetField(tif, tag, &n, &values) != 1 || !values)
            return nullptr;
        *count = n;
    } else {
        uint16_t n = 0;
        if (TIFFGetField(tif, tag, &n, &values) != 1 || !values)
            return nullptr;
        *count = n;
    }
    // A count of zero, also from a definition that gives no fixed length, is treated like an
    // absent tag, so callers need only test the pointer.
    return *count ? values : nullptr;
}

// The error text of one handle: libtiff hands every message of the handle to
// it.
int KeepError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    // Each message replaces the one before, so the last one remains, cut to 511 characters.
    // Returning 1 tells libtiff that the message is dealt with, which keeps it from the global
    // handler.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string& error = *static_cast<std::string*>(user);
    error = module && *module ? std::string(module) + ": " + text : std::string(text);
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // GeoTIFF's tags are unknown to libtiff, which says so
}

} // namespace

// libtiff handles of the file, each used by one thread at a time.
class TiffHeightRaster::Handles {
public:
    struct Handle {
        TIFF* tif = nullptr;
        std::string error;
        // The file is closed before the members are destroyed, so error still exists if libtiff
        // reports something while closing.
        ~Handle()
        {
            if (tif)
                TIFFClose(tif);
        }
    };

    explicit Handles(std::string path) : m_path(std::move(path)) {}

    std::unique_ptr<Handle> open() const
    {
        auto handle = std::make_unique<Handle>();
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (!options)
            return nullptr;
        // libtiff keeps the address of handle->error for as long as the file is open. The Handle
        // must therefore stay where it is on the heap; only the unique_ptr to it moves.
        TIFFOpenOptionsSetErrorHandlerExtR(options, &KeepError, &handle->error);
        TIFFOpenOptionsSetWarningHandlerExtR(options, &IgnoreWarning, nullptr);
        handle->tif = TIFFOpenExt(m_path.c_str(), "r", options);
        TIFFOpenOptionsFree(options);
        return handle->tif ? std::move(handle) : nullptr;
    }
    // Reuses a free handle or else opens another, after the lock is released so that other threads
    // need not wait for the file system. The pool thus grows to as many handles as were in use at
    // once. Null, with error set, when opening fails.
    std::unique_ptr<Handle> take(std::string* error) const
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_free.empty()) {
                std::unique_ptr<Handle> h = std::move(m_free.back());
                m_free.pop_back();
                return h;
            }
        }
        std::unique_ptr<Handle> h = open();
        if (!h)
            *error = "the file cannot be opened again";
        return h;
    }
    void give(std::unique_ptr<Handle> h) const
    {
        // Cleared so that a later failure without a message of its own does not report an old one.
        h->error.clear();
        std::lock_guard<std::mutex> guard(m_lock);
        m_free.push_back(std::move(h));
    }

private:
    std::string m_path;
    mutable std::mutex m_lock;
    mutable std::vector<std::unique_ptr<Handle>> m_free;
};

// The decoded tiles, shared by every reading thread. A tile that one thread
// decodes is waited for by the others; the tiles used longest ago go when
// the decoded ones pass the budget.
class TiffHeightRaster::Tiles {
public:
    using Tile = std::shared_ptr<const std::vector<float>>;

    Tiles(const Handles& handles, uint32_t count, uint64_t tileBytes, uint64_t budget, bool hasNoData, float noData)
        : m_handles(handles)
        , m_slots(count)
        , m_tileBytes(tileBytes)
        , m_budget(budget)
        , m_hasNoData(hasNoData)
        , m_noData(noData)
    {
    }

    // The tile's cells, row by row (tile width per row); null with the
    // reason in error when it cannot be decoded.
    Tile get(uint32_t index, std::string* error) const
    {
        // The first thread to ask for a tile puts a future in its slot and decodes outside the
        // lock; threads that come meanwhile copy that future and wait on it. A tile wanted by
        // several threads at once is so decoded by one of them. The waiting ones get a general
        // error text, as the precise one goes to the decoding thread.
        std::promise<Tile> decoding;
        std::shared_future<Tile> known;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            Slot& slot = m_slots[index];
            slot.used = ++m_clock;
            if (slot.tile.valid()) {
                known = slot.tile;
            } else {
                slot.tile = decoding.get_future().share();
                // Counted before the decoding starts, so tiles still in work take part in the
                // budget. The new tile is exempt from eviction, even when it alone exceeds the
                // budget.
                m_held += m_tileBytes;
                evict(index);
            }
        }
        if (known.valid()) {
            Tile tile = known.get();
            if (!tile)
                *error = "a tile could not be decoded";
            return tile;
        }
        Tile tile = decode(index, error);
        // Emptying the slot before the promise is fulfilled keeps a failed result from staying in
        // the cache. Threads already waiting hold their own copy of the future and receive the
        // null.
        if (!tile)
            forget(index); // the next read tries again
        decoding.set_value(tile);
        return tile;
    }

private:
    struct Slot {
        std::shared_future<Tile> tile;
        uint64_t used = 0;
    };

    Tile decode(uint32_t index, std::string* error) const
    {
        const size_t cells = size_t(m_tileBytes / sizeof(float));
        std::shared_ptr<std::vector<float>> tile;
        try {
            tile = std::make_shared<std::vector<float>>(cells);
        } catch (const std::bad_alloc&) {
            *error = "no memory for a tile";
            return nullptr;
        }
        std::unique_ptr<Handles::Handle> h = m_handles.take(error);
        if (!h)
            return nullptr;
        // A sparse file stores no tile that holds only its no-data value.
        int errorFlag = 0;
        // A byte count of zero also comes back when the lookup fails; errorFlag tells the two
        // apart, and a failed lookup goes on to the real read. Without a no-data value a tile that
        // is not stored reads as 0.
        if (TIFFGetStrileByteCountWithErr(h->tif, index, &errorFlag) == 0 && errorFlag == 0) {
            std::fill(tile->begin(), tile->end(), m_hasNoData ? m_noData : 0.0f);
        } else if (TIFFReadEncodedTile(h->tif, index, tile->data(), tmsize_t(m_tileBytes)) < 0) {
            *error = h->error.empty() ? std::string("a tile could not be decoded") : h->error;
            // Returning here destroys h and closes its file, so a handle that met an error does
            // not go back to the pool.
            return nullptr;
        }
        m_handles.give(std::move(h));
        return tile;
    }

    void forget(uint32_t index) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // evict may have emptied the slot while the tile was being decoded. Subtracting its bytes
        // twice would wrap the unsigned m_held round to a huge number.
        if (m_slots[index].tile.valid()) {
            m_slots[index].tile = {};
            m_held -= m_tileBytes;
        }
    }

    // Drops the tiles used longest ago (but the one being read) while the
    // decoded ones take more than the budget. Called under the lock.
    void evict(uint32_t keep) const
    {
        // With a budget of 1 MiB and tiles of 256 x 256 floats (256 KiB), four tiles fit exactly
        // and the fifth pushes one out. Each round scans all slots for the smallest clock value;
        // when only the kept tile is left, the budget stays exceeded.
        while (m_held > m_budget) {
            Slot* oldest = nullptr;
            for (uint32_t i = 0; i < m_slots.size(); ++i) {
                Slot& s = m_slots[i];
                if (i != keep && s.tile.valid() && (!oldest || s.used < oldest->used))
                    oldest = &s;
            }
            if (!oldest)
                return;
            oldest->tile = {}; // a reader that holds it keeps its copy
            m_held -= m_tileBytes;
        }
    }

    const Handles& m_handles;
    mutable std::mutex m_lock;
    mutable std::vector<Slot> m_slots;
    mutable uint64_t m_clock = 0;
    mutable uint64_t m_held = 0;
    const uint64_t m_tileBytes;
    const uint64_t m_budget;
    const bool m_hasNoData;
    const float m_noData;
};

TiffHeightRaster::TiffHeightRaster(const std::string& path) : m_path(path), m_handles(std::make_unique<Handles>(path))
{
}

// Defined here because a unique_ptr can delete Handles and Tiles only where they are complete
// types.
TiffHeightRaster::~TiffHeightRaster() = default;

std::shared_ptr<TiffHeightRaster> TiffHeightRaster::Open(const std::string& utf8Path, uint64_t cacheBytes)
{
    if (HasSideFiles(utf8Path))
        return nullptr;
    std::shared_ptr<TiffHeightRaster> raster(new TiffHeightRaster(utf8Path));
    std::unique_ptr<Handles::Handle> h = raster->m_handles->open();
    if (!h)
        return nullptr;
    TIFF* tif = h->tif;
    uint32_t width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    uint16_t samples = 0, bits = 0, sampleFormat = 0, photometric = 0, orientation = 0, compression = 0;
    if (!TIFFIsTiled(tif) || TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) != 1 || TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth) != 1 ||
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight) != 1 ||
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples) != 1 ||
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) != 1 ||
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat) != 1 ||
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) != 1 ||
        TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation) != 1 ||
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression) != 1)
        return nullptr;
    if (width == 0 || height == 0 || tileWidth == 0 || tileHeight == 0 || samples != 1 || bits != 32 ||
        sampleFormat != SAMPLEFORMAT_IEEEFP || photometric != PHOTOMETRIC_MINISBLACK ||
        orientation != ORIENTATION_TOPLEFT || !TIFFIsCODECConfigured(compression))
        return nullptr;
    const uint64_t tileBytes = uint64_t(tileWidth) * tileHeight * sizeof(float);
    // Rounds up, as the last tile may reach past the raster: a width of 1000 with tiles of 256
    // gives 1255 / 256 = 4.
    const uint64_t across = (uint64_t(width) + tileWidth - 1) / tileWidth;
    const uint64_t down = (uint64_t(height) + tileHeight - 1) / tileHeight;
    // The tile size must be what plain float rows need, since decode and read index the buffer
    // that way. Equality with libtiff's 32-bit tile count also lets across * down be narrowed
    // further down.
    if (uint64_t(TIFFTileSize64(tif)) != tileBytes || tileBytes > kCacheBytes ||
        across * down != TIFFNumberOfTiles(tif))
        return nullptr;

    // Cells as areas: GDAL moves a grid of points by half a cell.
    uint32_t count = 0;
    if (const uint16_t* keys = ArrayTag<uint16_t>(tif, TagGeoKeys, &count)) {
        // The key directory is a header of four values, the last being the number of keys,
        // followed by four values per key: 3 keys need 4 + 12 = 16. The first test makes keys[3]
        // readable for the second.
        if (count < 4 || count < 4 + 4 * uint32_t(keys[3]))
            return nullptr;
        for (uint32_t k = 0; k < keys[3]; ++k) {
            const uint16_t* key = keys + 4 + 4 * k;
            // A location of 0 means that the value itself is in key[3]. A raster type stored
            // elsewhere is refused rather than followed.
            if (key[0] == KeyRasterType && (key[1] != 0 || key[3] == RasterPixelIsPoint))
                return nullptr;
        }
    }
    // The placement as GDAL reads it into a geotransform.
    double gt[6];
    uint32_t scales = 0, ties = 0;
    const double* matrix = ArrayTag<double>(tif, TagTransformation, &count);
    const double* scale = ArrayTag<double>(tif, TagPixelScale, &scales);
    const double* tie = ArrayTag<double>(tif, TagTiePoints, &ties);
    if (matrix && count == 16 && !tie) {
        // The matrix is 4 x 4 in row order; these picks give GDAL's order of x origin, x per
        // column, x per row, then the same for y.
        const double g[6] = {matrix[3], matrix[0], matrix[1], matrix[7], matrix[4], matrix[5]};
        std::copy(g, g + 6, gt);
    } else if (!matrix && scale && scales >= 2 && tie && ties == 6 && scale[0] > 0 && scale[1] > 0) {
        // Moves the one tie point back to cell (0, 0). If cell (2, 3) lies at (1020, 4970) and the
        // scale is 10, the origin is (1020 - 20, 4970 + 30) = (1000, 5000). The last step is
        // negative because rows run down while y runs up.
        const double g[6] = {tie[3] - tie[0] * scale[0], scale[0], 0.0, tie[4] + tie[1] * scale[1], 0.0, -scale[1]};
        std::copy(g, g + 6, gt);
    } else {
        return nullptr; // not placed, or placed in a way left to GDAL
    }
    for (double v : gt)
        if (!std::isfinite(v))
            return nullptr;

    // GDAL's no-data value: a number in text.
    if (const char* text = ArrayTag<char>(tif, TagGdalNoData, &count)) {
        // from_chars reads "nan" and "inf" too, whatever the locale.
        const std::string value(text, strnlen(text, count));
        double parsed = 0.0;
        const std::from_chars_result r = std::from_chars(value.data(), value.data() + value.size(), parsed);
        // The whole text must be one number: "-9999" passes, while "-9999 " leaves a character
        // over and the file is refused.
        if (r.ec != std::errc() || r.ptr != value.data() + value.size())
            return nullptr; // a form GDAL may read otherwise
        raster->m_hasNoData = true;
        // Narrowed to the type of the cells, because a value such as -9999.9 in double would not
        // equal its float form.
        raster->m_noData = static_cast<float>(parsed);
    }

    raster->m_width = width;
    raster->m_height = height;
    raster->m_tileWidth = tileWidth;
    raster->m_tileHeight = tileHeight;
    raster->m_orientation = GDALRasterData::OrientationFromGeoTransform(gt);
    // Takes copies of the no-data settings, so it must follow their assignment above. It keeps
    // only a reference to the handles, which have to outlive its use.
    raster->m_tiles = std::make_unique<Tiles>(*raster->m_handles, uint32_t(across * down), tileBytes, cacheBytes,
                                              raster->m_hasNoData, raster->m_noData);
    raster->m_handles->give(std::move(h));
    return raster;
}

const std::shared_ptr<GDALRasterData>& TiffHeightRaster::gdal() const
{
    // Threads that arrive together wait for a single attempt. A null result is kept too, so a
    // dataset that did not open is not tried again.
    std::call_once(m_gdalOnce, [this] { m_gdal = GDALRasterData::OpenDataset(m_path); });
    return m_gdal;
}

Vec<2, int64_t> TiffHeightRaster::getSize() const
{
    return Vec<2, int64_t>(m_width, m_height);
}

uint64_t TiffHeightRaster::getBandCount() const
{
    return 1;
}

std::wstring TiffHeightRaster::getBandDescription(uint64_t band) const
{
    return band == 0 ? L"Gray" : std::wstring(); // GDAL's name of the band's colour role
}

uint64_t TiffHeightRaster::getBandBits(uint64_t band) const
{
    return band == 0 ? 32 : 0;
}

bool TiffHeightRaster::isGeoReferenced() const
{
    return true;
}

Mat3d TiffHeightRaster::getCellOrientation() const
{
    return m_orientation;
}

int32_t TiffHeightRaster::getSourceCount() const
{
    return 1;
}

int32_t TiffHeightRaster::getBlockWidth() const
{
    return int32_t(m_tileWidth);
}

int32_t TiffHeightRaster::getBlockHeight() const
{
    return int32_t(m_tileHeight);
}

std::shared_ptr<SRSCoordSys> TiffHeightRaster::getCoordinateSystem() const
{
    const std::shared_ptr<GDALRasterData>& g = gdal();
    return g ? g->getCoordinateSystem() : nullptr;
}

IImagePtr TiffHeightRaster::read(const RasterCellBox& cells, IImage::Format format,
                                 const IDataArray<const uint64_t>& bands, const IDataArray<const float>& noData,
                                 const Color4B& colorMask, const IImagePtr& target) const
{
    if (format != IImage::Float32) {
        const std::shared_ptr<GDALRasterData>& g = gdal();
        return g ? g->read(cells, format, bands, noData, colorMask, target) : nullptr;
    }
    const IImagePtr image = rasterreads::Target(cells, format, target);
    if (!image || !rasterreads::BandsInRange(bands, 1, m_path))
        return nullptr;
    const RasterCellBox inside = rasterreads::Inside(cells, m_width, m_height);
    // Fills the cells off the raster with the marker. When the box lies wholly on the raster the
    // copy below overwrites every cell, and clearing would be wasted.
    if (inside != cells)
        ImageUtil::Clear(image, rasterreads::Marker(noData));
    if (!rasterreads::HasCells(inside))
        return image;

    const int64_t tw = m_tileWidth, th = m_tileHeight;
    const int64_t across = (m_width + tw - 1) / tw;
    // max is exclusive, so the last tile comes from max - 1: columns 200 to 600 with tiles of 256
    // touch tiles 0 to 599 / 256 = 2.
    for (int64_t ty = inside.min.y / th; ty <= (inside.max.y - 1) / th; ++ty) {
        for (int64_t tx = inside.min.x / tw; tx <= (inside.max.x - 1) / tw; ++tx) {
            std::string error;
            const Tiles::Tile tile = m_tiles->get(uint32_t(ty * across + tx), &error);
            if (!tile) {
                ZYL_LOG_WARN(L"Reading the raster " << A2W_SLOW(m_path) << L" failed: " << A2W_SLOW(error));
                // Rows of earlier tiles may already be in the image, so a target passed in can be
                // partly overwritten when null is returned.
                return nullptr;
            }
            const int64_t x0 = std::max(inside.min.x, tx * tw), x1 = std::min(inside.max.x, (tx + 1) * tw);
            const int64_t y0 = std::max(inside.min.y, ty * th), y1 = std::min(inside.max.y, (ty + 1) * th);
            for (int64_t y = y0; y < y1; ++y) {
                // Tile rows are tw cells wide even where the raster ends inside the tile. Row 300
                // with tiles of 256 is row 44 of the second tile row. The shared pointer keeps the
                // cells alive if another thread evicts the tile during the copy.
                const float* from = tile->data() + (y - ty * th) * tw + (x0 - tx * tw);
                float* to =
                    reinterpret_cast<float*>(image->lineData(uint64_t(y - cells.min.y), 0)) + (x0 - cells.min.x);
                std::memcpy(to, from, size_t(x1 - x0) * sizeof(float));
            }
        }
    }
    // Works on the image and not on the cached tile, since each read may bring its own no-data
    // values.
    rasterreads::MarkMissingHeights(image, cells, inside, m_hasNoData, m_noData, noData);
    return image;
}

} // namespace zyl
