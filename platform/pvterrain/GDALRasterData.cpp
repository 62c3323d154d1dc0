/*
 * Reads rasters through GDAL as float heights or 8-bit colour, and writes images out as GeoTIFF
 * grids. OpenDataset gathers the size, orientation and band records once and hands its open handle
 * to a pool, and later reads borrow handles from that pool through a Lease. A read clips the
 * wanted box to the raster, fills the image through readHeights or readColours, and tries once
 * more through GDAL's block cache if the first attempt fails without a message. The coordinate
 * system and the value ranges of wide bands are worked out on first use and shared by all threads.
 * Save uses none of this state: it writes a partial file, reads it back and renames it over the
 * target.
 */
#include "GDALRasterData.h"

#include "GdalScope.h"
#include "RasterReads.h"

#include "ImageUtil.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"
#include "VexaGdal.h"

#include <gdal.h>
#include <ogr_srs_api.h>
#include <cpl_conv.h>
#include <cpl_string.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zyl {

namespace {

// The part of a read box that lies on the raster (inside, not empty): its
// size, and the cell of the image where it starts.
struct ReadWindow {
    // Sizes in cells; a box's max is exclusive, so max - min is the count.
    int width;
    int height;
    // A box from x = -10 to 246 on a raster that starts at 0 gives width 246 and imageX 10: the
    // first ten columns of the image lie off the raster.
    uint64_t imageX;
    uint64_t imageY;

    // The inside box must lie within cells, or the unsigned start would wrap around; the callers
    // build this only after HasCells has said yes.
    ReadWindow(const RasterCellBox& cells, const RasterCellBox& inside)
        : width(int(inside.max.x - inside.min.x))
        , height(int(inside.max.y - inside.min.y))
        , imageX(uint64_t(inside.min.x - cells.min.x))
        , imageY(uint64_t(inside.min.y - cells.min.y))
    {
    }
};

// Opens a raster for reading. GeoTIFFs without compression are read
// straight from the file, past GDAL's block cache: every thread's handle
// would keep a copy of the blocks it read there, while the file's pages
// stay in the system's cache anyway (the values are the same). An option
// the user set wins, unless the handle is to read through the block cache
// (direct false).
GDALDatasetH OpenForReading(const std::string& name, bool direct = true)
{
    // The setter puts the old value back when the function returns, so the option covers only this
    // open, on this thread.
    CPLConfigOptionSetter option("GTIFF_DIRECT_IO", direct ? "YES" : "NO", direct);
    return GDALOpenEx(name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
}

} // namespace

// The free dataset handles of one raster. A read takes one (or opens a new
// one) and gives it back, so no handle is ever used by two threads at once.
class GDALRasterData::HandlePool {
public:
    // Takes ownership of the first handle, which the destructor closes with the others.
    HandlePool(std::string name, GDALDatasetH first) : m_name(std::move(name)) { m_free.push_back(first); }
    ~HandlePool()
    {
        // Only handles that were given back are closed here, so every Lease must have ended before
        // the pool goes.
        for (GDALDatasetH h : m_free)
            GDALClose(h);
    }
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    // Returns null when a new handle cannot be opened. The pool grows to the largest number of
    // reads that ran at once and keeps those handles until it is destroyed.
    GDALDatasetH acquire()
    {
        {
            // The lock ends with this inner block, so a slow open below does not hold up threads
            // that give handles back or take free ones.
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_free.empty()) {
                GDALDatasetH h = m_free.back();
                m_free.pop_back();
                return h;
            }
        }
        GdalScope errors;
        GDALDatasetH h = OpenForReading(m_name);
        if (!h)
            ZYL_LOG_WARN(L"Cannot open another reader of the raster " << A2W_SLOW(m_name) << L": " << errors.message());
        return h;
    }

    // The handle must not be null, because acquire hands out whatever is in the list as a working
    // handle.
    void release(GDALDatasetH h)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_free.push_back(h);
    }

private:
    const std::string m_name;
    std::mutex m_lock;
    std::vector<GDALDatasetH> m_free;
};

// Borrows a handle for the length of a scope, so that every early return gives it back. The handle
// is null when the pool could not open one, and users have to test get().
class GDALRasterData::Lease {
public:
    explicit Lease(HandlePool& pool) : m_pool(pool), m_handle(pool.acquire()) {}
    ~Lease()
    {
        // A failed acquire leaves nothing to give back; a null in the free list would later pass
        // for an open dataset.
        if (m_handle)
            m_pool.release(m_handle);
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    GDALDatasetH get() const { return m_handle; }

private:
    HandlePool& m_pool;
    GDALDatasetH m_handle;
};

GDALRasterData::GDALRasterData() = default;

// Defined here because destroying m_pool needs the complete HandlePool type, which only this file
// has.
GDALRasterData::~GDALRasterData() = default;

// Puts the step of one column in m[0], the step of one row in m[1] and the origin in m[2]. With gt
// = {500000, 10, 0, 4600000, 0, -10}, column 3 of row 2 lies at x = 500000 + 3*10 = 500030 and y =
// 4600000 - 2*10 = 4599980.
Mat3d GDALRasterData::OrientationFromGeoTransform(const double gt[6])
{
    // GDAL: x = gt0 + c*gt1 + r*gt2, y = gt3 + c*gt4 + r*gt5.
    Mat3d m;
    m[0][0] = gt[1];
    m[0][1] = gt[4];
    m[0][2] = 0.0;
    m[1][0] = gt[2];
    m[1][1] = gt[5];
    m[1][2] = 0.0;
    m[2][0] = gt[0];
    m[2][1] = gt[3];
    m[2][2] = 1.0;
    return m;
}

// The inverse of OrientationFromGeoTransform. The third column is not looked at, so it has to be
// 0, 0, 1 for the two to round-trip.
void GDALRasterData::GeoTransformFromOrientation(const Mat3d& m, double gt[6])
{
    gt[0] = m[2][0];
    gt[1] = m[0][0];
    gt[2] = m[1][0];
    gt[3] = m[2][1];
    gt[4] = m[0][1];
    gt[5] = m[1][1];
}

// Returns null, with the reason logged, when the file cannot be read as a raster.
std::shared_ptr<GDALRasterData> GDALRasterData::OpenDataset(const std::string& file)
{
    // A zip is read as the raster inside it.
    std::string name = file;
    if (vexa::IsZipFile(file)) {
        const vexa::ZipSource inside = vexa::ZipSourceOf(file);
        if (!inside.raster) {
            ZYL_LOG_WARN(
                L"Cannot read the raster "
                << A2W_SLOW(file) << L": "
                << A2W_SLOW(inside.problem.empty() ? "it holds no raster but " + inside.member : inside.problem));
            return nullptr;
        }
        name = inside.path;
    }
    GdalScope errors;
    GDALDatasetH ds = OpenForReading(name);
    if (!ds) {
        // GDAL says nothing about a file that is not there.
        struct stat st;
        const bool missing = ::stat(name.c_str(), &st) != 0 && errno == ENOENT;
        ZYL_LOG_WARN(L"Cannot read the raster "
                     << A2W_SLOW(name) << L": "
                     << (missing ? std::wstring(L"the file does not exist") : errors.message()));
        return nullptr;
    }
    std::shared_ptr<GDALRasterData> raster(new GDALRasterData());
    raster->m_name = name;
    // From here the pool owns the handle, so the return below for a raster without bands closes it
    // too.
    raster->m_pool = std::make_unique<HandlePool>(name, ds);
    raster->m_width = GDALGetRasterXSize(ds);
    raster->m_height = GDALGetRasterYSize(ds);
    const int count = GDALGetRasterCount(ds);
    if (count <= 0) {
        ZYL_LOG_WARN(L"Cannot read the raster " << A2W_SLOW(name) << L": it has no bands.");
        return nullptr;
    }
    double gt[6] = {0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    raster->m_geoReferenced = GDALGetGeoTransform(ds, gt) == CE_None;
    raster->m_orientation = raster->m_geoReferenced ? OrientationFromGeoTransform(gt) : Mat3d();
    // m_bands counts from 0 and GDAL from 1: m_bands[i] describes GDAL band i + 1 throughout this
    // class.
    for (int i = 0; i < count; ++i) {
        GDALRasterBandH band = GDALGetRasterBand(ds, i + 1);
        Band b;
        b.dataType = GDALGetRasterDataType(band);
        const GDALColorInterp role = GDALGetRasterColorInterpretation(band);
        b.colorRole = role;
        const char* description = GDALGetDescription(band);
        // The name shown is the band's own description, else the name of its colour role, else its
        // number counted from 1, such as "Band 1".
        if (description && *description)
            b.description = A2W_SLOW(description);
        else if (role != GCI_Undefined)
            b.description = A2W_SLOW(GDALGetColorInterpretationName(role));
        else
            b.description = L"Band " + std::to_wstring(i + 1);
        int has = 0;
        // The value means something only together with hasNoData.
        b.noData = GDALGetRasterNoDataValue(band, &has);
        b.hasNoData = has != 0;
        int hasScale = 0, hasOffset = 0;
        const double scale = GDALGetRasterScale(band, &hasScale);
        const double offset = GDALGetRasterOffset(band, &hasOffset);
        // A scale of zero would flatten every height to the offset, and one that is not finite
        // would spoil them all, so in both cases the band keeps its default.
        if (hasScale && std::isfinite(scale) && scale != 0.0)
            b.scale = scale;
        if (hasOffset && std::isfinite(offset))
            b.offset = offset;
        // A colour's position in the palette is the cell value it stands for, so entries are
        // appended in order and none is skipped.
        if (role == GCI_PaletteIndex) {
            if (GDALColorTableH table = GDALGetRasterColorTable(band)) {
                const int entries = GDALGetColorEntryCount(table);
                for (int e = 0; e < entries; ++e) {
                    // Zeroed first, so an entry that GDAL cannot give as RGB still fills its
                    // place, with zeros.
                    GDALColorEntry c{};
                    GDALGetColorEntryAsRGB(table, e, &c);
                    b.palette.emplace_back(static_cast<unsigned char>(c.c1), static_cast<unsigned char>(c.c2),
                                           static_cast<unsigned char>(c.c3), static_cast<unsigned char>(c.c4));
                }
            }
        }
        // The first band's block size stands for the whole raster.
        if (i == 0) {
            int bw = 0, bh = 0;
            GDALGetBlockSize(band, &bw, &bh);
            raster->m_blockWidth = bw;
            raster->m_blockHeight = bh;
        }
        raster->m_bands.push_back(std::move(b));
    }
    return raster;
}

// Bands count from 0 here; one out of range gives GDT_Unknown instead of an error.
int GDALRasterData::bandDataType(uint64_t band) const
{
    return band < m_bands.size() ? m_bands[band].dataType : GDT_Unknown;
}

Vec<2, int64_t> GDALRasterData::getSize() const
{
    return Vec<2, int64_t>(m_width, m_height);
}

uint64_t GDALRasterData::getBandCount() const
{
    return m_bands.size();
}

std::wstring GDALRasterData::getBandDescription(uint64_t band) const
{
    return band < m_bands.size() ? m_bands[band].description : std::wstring();
}

// Bits of one stored value in the band, or 0 for a band that does not exist.
uint64_t GDALRasterData::getBandBits(uint64_t band) const
{
    return band < m_bands.size() ? static_cast<uint64_t>(GDALGetDataTypeSizeBits(GDALDataType(m_bands[band].dataType)))
                                 : 0;
}

bool GDALRasterData::isGeoReferenced() const
{
    return m_geoReferenced;
}

Mat3d GDALRasterData::getCellOrientation() const
{
    return m_orientation;
}

int32_t GDALRasterData::getSourceCount() const
{
    return 1;
}

int32_t GDALRasterData::getBlockWidth() const
{
    return m_blockWidth;
}

int32_t GDALRasterData::getBlockHeight() const
{
    return m_blockHeight;
}

// Worked out on the first call and kept. An early return from the lambda also completes the
// call_once, so a null result is kept as well.
std::shared_ptr<SRSCoordSys> GDALRasterData::getCoordinateSystem() const
{
    std::call_once(m_csOnce, [this] {
        Lease lease(*m_pool);
        if (!lease.get())
            return;
        GdalScope errors;
        // The reference belongs to the dataset, so it is used only while the lease holds the
        // handle.
        if (OGRSpatialReferenceH srs = GDALGetSpatialRef(lease.get())) {
            char* wkt = nullptr;
            if (OSRExportToWkt(srs, &wkt) == OGRERR_NONE && wkt && *wkt)
                m_cs = SRSCoordSys::Create(A2W_SLOW(wkt));
            // The text is allocated by GDAL and freed on each path, also when the export failed;
            // CPLFree accepts null.
            CPLFree(wkt);
        }
    });
    return m_cs;
}

// Band numbers count from 0. Heights use only the first band given, or band 0 when none is. Null
// means that the arguments did not fit or the read failed.
IImagePtr GDALRasterData::read(const RasterCellBox& cells, IImage::Format format,
                               const IDataArray<const uint64_t>& bands, const IDataArray<const float>& noData,
                               const Color4B& colorMask, const IImagePtr& target) const
{
    if (format != IImage::Float32 && format != IImage::RGBA && format != IImage::BGRA) {
        ZYL_LOG_WARN(L"Rasters are read as float heights or 32-bit colour, not in format " << int(format) << L".");
        return nullptr;
    }
    const IImagePtr image = rasterreads::Target(cells, format, target);
    if (!image || !rasterreads::BandsInRange(bands, m_bands.size(), m_name))
        return nullptr;
    const RasterCellBox inside = rasterreads::Inside(cells, m_width, m_height);
    Lease lease(*m_pool);
    // Without cells on the raster the read functions return the cleared image before they touch
    // the dataset, so a null handle matters only when there are cells to read.
    if (!lease.get() && rasterreads::HasCells(inside))
        return nullptr;
    // Kept as one callable so that the second attempt repeats exactly the same read on another
    // handle.
    const auto readFrom = [&](GDALDatasetH ds) {
        return format == IImage::Float32 ? readHeights(ds, cells, inside, bands.empty() ? 0 : bands[0], noData, image)
                                         : readColours(ds, cells, inside, bands, noData, image);
    };
    GdalScope errors;
    IImagePtr result = readFrom(lease.get());
    // When GDAL has already given a reason, a second attempt is skipped and that reason is logged.
    if (!result && !errors.said()) {
        // A direct read that fails says nothing (a file cut short, say): the
        // same read through GDAL's blocks, on a handle of its own, either
        // gets the cells or says why not.
        if (GDALDatasetH plain = OpenForReading(m_name, false)) {
            // This handle is closed at once and not put into the pool, whose handles are opened
            // for direct reads.
            result = readFrom(plain);
            GDALClose(plain);
        }
    }
    if (!result) {
        ZYL_LOG_WARN(L"Reading the raster " << A2W_SLOW(m_name) << L" failed: " << errors.message());
        return nullptr;
    }
    if (format == IImage::Float32)
        return result;

    // Both colour formats arrive here in red, green, blue, alpha order. The mask has to be
    // compared before the swap for BGRA, or its red would be held against the cell's blue. A match
    // only clears the alpha; the colour stays.
    const bool masked = !colorMask.isNone();
    for (uint64_t y = 0; y < result->height(); ++y) {
        unsigned char* p = result->lineData(y, 0);
        for (uint64_t x = 0; x < result->width(); ++x, p += 4) {
            if (masked && p[0] == colorMask.r && p[1] == colorMask.g && p[2] == colorMask.b)
                p[3] = 0;
            if (format == IImage::BGRA)
                std::swap(p[0], p[2]);
        }
    }
    return result;
}

// Fills the image with one band as floats: marker outside the raster, then the stored values, then
// markers for missing cells, then scale and offset. Returns null only when GDAL fails.
IImagePtr GDALRasterData::readHeights(void* dataset, const RasterCellBox& cells, const RasterCellBox& inside,
                                      uint64_t bandIndex, const IDataArray<const float>& noData,
                                      const IImagePtr& image) const
{
    // A box wholly on the raster has each of its cells written by the read, so clearing is needed
    // only when part of it lies outside.
    if (inside != cells)
        ImageUtil::Clear(image, rasterreads::Marker(noData));
    if (!rasterreads::HasCells(inside))
        return image;
    const ReadWindow window(cells, inside);
    const int iw = window.width;
    const int ih = window.height;
    const uint64_t dx = window.imageX;
    const uint64_t dy = window.imageY;
    GDALRasterBandH band = GDALGetRasterBand(GDALDatasetH(dataset), int(bandIndex) + 1);
    // The buffer has as many cells as the window, so GDAL does not resample. A float takes 4
    // bytes, and the row pitch steps over columns outside the window and any padding.
    if (GDALRasterIO(band, GF_Read, int(inside.min.x), int(inside.min.y), iw, ih, image->lineData(dy, 0) + dx * 4, iw,
                     ih, GDT_Float32, 4, GSpacing(image->rowPitch())) != CE_None)
        return nullptr;
    const Band& b = m_bands[bandIndex];
    // The no-data value is narrowed to float because the cells were: 0.1 as a double does not
    // equal 0.1f. This must come before scaling; with scale 0.1 and offset -100, a stored 1200
    // becomes 20 and no longer matches a no-data value of 1200.
    rasterreads::MarkMissingHeights(image, cells, inside, b.hasNoData, static_cast<float>(b.noData), noData);
    // Heights are what the stored values stand for; the cells marked
    // missing (compared as stored) keep the marker.
    if (b.scale != 1.0 || b.offset != 0.0)
        rasterreads::ScaleHeights(image, cells, inside, b.scale, b.offset, rasterreads::Marker(noData));
    return image;
}

// Leaves the pixels in red, green, blue, alpha order whatever the image's format, and read() swaps
// them for BGRA. Colours come through a palette, a stretch of wide values or a plain byte read,
// and a last pass settles the alpha.
IImagePtr GDALRasterData::readColours(void* dataset, const RasterCellBox& cells, const RasterCellBox& inside,
                                      const IDataArray<const uint64_t>& bands, const IDataArray<const float>& noData,
                                      const IImagePtr& image) const
{
    // The dataset bands (1-based) that fill red, green, blue and, when there
    // is a fourth entry, alpha.
    std::vector<int> channels;
    if (!bands.empty()) {
        const int b0 = int(bands[0]) + 1;
        // One band gives grey, two give grey with alpha, three give colour, and four or more give
        // colour with alpha from the fourth; further bands are ignored.
        switch (bands.size()) {
        case 1: channels = {b0, b0, b0}; break;
        case 2: channels = {b0, b0, b0, int(bands[1]) + 1}; break;
        case 3: channels = {b0, int(bands[1]) + 1, int(bands[2]) + 1}; break;
        default: channels = {b0, int(bands[1]) + 1, int(bands[2]) + 1, int(bands[3]) + 1}; break;
        }
    } else {
        // Holds for each colour role the 1-based number of the first band that has it; 0 means no
        // band does.
        int role[GCI_Max + 1] = {};
        for (size_t i = 0; i < m_bands.size(); ++i) {
            const int r = m_bands[i].colorRole;
            if (r >= 0 && r <= GCI_Max && role[r] == 0)
                role[r] = int(i) + 1;
        }
        // The roles count only when red, green and blue are all there; otherwise the bands are
        // taken in their order, by how many there are.
        if (role[GCI_RedBand] && role[GCI_GreenBand] && role[GCI_BlueBand]) {
            channels = {role[GCI_RedBand], role[GCI_GreenBand], role[GCI_BlueBand]};
            if (role[GCI_AlphaBand])
                channels.push_back(role[GCI_AlphaBand]);
        } else if (m_bands.size() == 1) {
            channels = {1, 1, 1};
        } else if (m_bands.size() == 2) {
            channels = {1, 1, 1, 2};
        } else if (m_bands.size() == 3) {
            channels = {1, 2, 3};
        } else {
            channels = {1, 2, 3, 4};
        }
    }
    const Band& first = m_bands[size_t(channels[0] - 1)];
    // The palette applies only when one band feeds all three colours. If that band is picked as
    // one of several different channels, its numbers are read like those of other bands.
    const bool palette = !first.palette.empty() && channels[1] == channels[0] && channels[2] == channels[0];

    // Cells off the raster become black with alpha 0.
    if (inside != cells)
        ImageUtil::Clear(image, uint32_t(0));
    if (!rasterreads::HasCells(inside))
        return image;
    const ReadWindow window(cells, inside);
    const int iw = window.width;
    const int ih = window.height;
    const uint64_t dx = window.imageX;
    const uint64_t dy = window.imageY;
    const GSpacing pitch = GSpacing(image->rowPitch());
    // The first byte of the window in the image: with dx = 10 it lies 40 bytes into line dy.
    unsigned char* origin = image->lineData(dy, 0) + dx * 4;
    GDALDatasetH ds = GDALDatasetH(dataset);
    CPLErr err = CE_None;
    std::vector<int32_t> indexes;
    // Bands of 16 bits or more (satellite imagery, scanned maps kept in
    // UInt16) would saturate in a byte read: they are read as numbers and
    // stretched over their measured range, the colour bands over their
    // common range so that grey stays grey.
    bool wide = false;
    // One channel that is not of bytes sends all of them through the stretch.
    for (const int c : channels)
        wide = wide || m_bands[size_t(c - 1)].dataType != GDT_Byte;
    // Palette numbers are positions in a table, so stretching them would pick other colours.
    wide = wide && !palette;
    if (palette) {
        // Read as 32-bit integers so that numbers above 255 survive; the last pass turns them into
        // colours.
        indexes.resize(size_t(iw) * size_t(ih));
        err = GDALRasterIO(GDALGetRasterBand(ds, channels[0]), GF_Read, int(inside.min.x), int(inside.min.y), iw, ih,
                           indexes.data(), iw, ih, GDT_Int32, 0, 0);
    } else if (wide) {
        // The first wide read measures all bands and the result is kept, so neighbouring windows
        // get the same stretch; other threads wait for it meanwhile. TRUE allows GDAL an
        // approximate range, so values may fall outside it. Byte bands, and bands that cannot be
        // measured, keep 0 to 255.
        std::call_once(m_rangesOnce, [&] {
            m_ranges.assign(m_bands.size(), {0.0, 255.0});
            for (size_t i = 0; i < m_bands.size(); ++i) {
                double range[2] = {0.0, 255.0};
                if (m_bands[i].dataType != GDT_Byte &&
                    GDALComputeRasterMinMax(GDALGetRasterBand(ds, int(i) + 1), TRUE, range) == CE_None &&
                    std::isfinite(range[0]) && std::isfinite(range[1]))
                    m_ranges[i] = {range[0], range[1]};
            }
        });
        const size_t n = channels.size();
        // The channels are interleaved without padding: channel c of cell (x, y) is at (y * iw +
        // x) * n + c. With iw = 256 and n = 3, channel 0 of cell (2, 1) is at 774.
        std::vector<float> values(size_t(iw) * size_t(ih) * n);
        err = GDALDatasetRasterIO(ds, GF_Read, int(inside.min.x), int(inside.min.y), iw, ih, values.data(), iw, ih,
                                  GDT_Float32, int(n), channels.data(), GSpacing(sizeof(float) * n),
                                  GSpacing(sizeof(float) * n) * iw, GSpacing(sizeof(float)));
        // Joins the ranges of the colour channels: 100..900, 200..1100 and 50..800 give 50..1100.
        // A fourth channel, the alpha, is left out and stretched over its own range.
        std::pair<double, double> colour = m_ranges[size_t(channels[0] - 1)];
        for (size_t c = 1; c < std::min<size_t>(n, 3); ++c) {
            colour.first = std::min(colour.first, m_ranges[size_t(channels[c] - 1)].first);
            colour.second = std::max(colour.second, m_ranges[size_t(channels[c] - 1)].second);
        }
        for (size_t c = 0; err == CE_None && c < n; ++c) {
            const std::pair<double, double> r = c < 3 ? colour : m_ranges[size_t(channels[c] - 1)];
            // A range of 100..1120 gives scale 0.25, so 500 becomes (500 - 100) * 0.25 = 100. A
            // range without extent would divide by zero, so its values are taken as they are.
            const double scale = r.second > r.first ? 255.0 / (r.second - r.first) : 1.0;
            const double low = r.second > r.first ? r.first : 0.0;
            for (int y = 0; y < ih; ++y) {
                unsigned char* p = origin + size_t(y) * size_t(pitch) + c;
                const float* v = values.data() + size_t(y) * size_t(iw) * n + c;
                for (int x = 0; x < iw; ++x, p += 4, v += n) {
                    // Values beyond the range are clamped to 0 and 255. NaN fails both comparisons
                    // and becomes 0, so the cast gets a number that fits a byte.
                    const double b = std::round((double(*v) - low) * scale);
                    *p = static_cast<unsigned char>(b >= 255.0 ? 255.0 : (b > 0.0 ? b : 0.0));
                }
            }
        }
    } else {
        // GDAL writes straight into the image, 4 bytes from pixel to pixel and 1 from channel to
        // channel. With three channels the alpha byte is not written here but in the last pass.
        err = GDALDatasetRasterIO(ds, GF_Read, int(inside.min.x), int(inside.min.y), iw, ih, origin, iw, ih, GDT_Byte,
                                  int(channels.size()), channels.data(), 4, pitch, 1);
    }
    if (err != CE_None)
        return nullptr;

    // Alpha of the cells read: the palette's, the alpha band's, or opaque
    // except where the source's mask marks no-data.
    std::vector<unsigned char> mask;
    if (palette && channels.size() == 4) {
        // A palette with an alpha band of its own (a warped palette image).
        mask.resize(size_t(iw) * size_t(ih));
        if (GDALRasterIO(GDALGetRasterBand(ds, channels[3]), GF_Read, int(inside.min.x), int(inside.min.y), iw, ih,
                         mask.data(), iw, ih, GDT_Byte, 0, 0) != CE_None)
            return nullptr;
    } else if (!palette && channels.size() == 3) {
        // The first channel's mask stands for all three. With four channels the alpha band has
        // already filled the fourth byte, so no mask is read.
        GDALRasterBandH band = GDALGetRasterBand(ds, channels[0]);
        if ((GDALGetMaskFlags(band) & GMF_ALL_VALID) == 0) {
            mask.resize(size_t(iw) * size_t(ih));
            // A mask that cannot be read is dropped and the cells become opaque; the colours are
            // still returned.
            if (GDALRasterIO(GDALGetMaskBand(band), GF_Read, int(inside.min.x), int(inside.min.y), iw, ih, mask.data(),
                             iw, ih, GDT_Byte, 0, 0) != CE_None)
                mask.clear();
        }
    }
    // The no-data value serves as a key only when it is a whole number that a byte can hold: 255
    // does, while -9999 and 0.5 leave the cells alone.
    const bool keyed =
        !noData.empty() && noData[0] >= 0.0f && noData[0] <= 255.0f && noData[0] == std::floor(noData[0]);
    const unsigned char key = keyed ? static_cast<unsigned char>(noData[0]) : 0;
    for (int y = 0; y < ih; ++y) {
        unsigned char* p = origin + size_t(y) * size_t(pitch);
        for (int x = 0; x < iw; ++x, p += 4) {
            // The index and mask buffers are packed, unlike the image, whose lines are a pitch
            // apart.
            const size_t at = size_t(y) * size_t(iw) + size_t(x);
            if (palette) {
                const int32_t index = indexes[at];
                // A number outside the table, or the band's no-data number, gets a default Color4B
                // instead of reading past the palette.
                const bool known = index >= 0 && size_t(index) < first.palette.size() &&
                                   !(first.hasNoData && double(index) == first.noData);
                const Color4B c = known ? first.palette[size_t(index)] : Color4B();
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                // The lower alpha wins, so a cell that either the palette or the alpha band hides
                // stays hidden.
                p[3] = mask.empty() ? c.a : std::min(c.a, mask[at]);
                continue;
            }
            if (channels.size() == 3)
                p[3] = mask.empty() || mask[at] != 0 ? 255 : 0;
            // All three colours must equal the key, so with key 0 only pure black turns
            // transparent. The test sees the finished bytes, after any stretch.
            if (keyed && p[0] == key && p[1] == key && p[2] == key)
                p[3] = 0;
        }
    }
    return image;
}

namespace {

// GDAL's message of a failed write names the TIFF step, not the disk: the
// reason of the system's write, or a disk without space, as " (reason)".
std::wstring DiskProblem(int writeError, const std::string& file)
{
    int reason = 0;
    // Only codes that speak of the disk are accepted, since errno may have been left by some other
    // call.
    if (writeError == ENOSPC || writeError == EDQUOT || writeError == EFBIG || writeError == EIO ||
        writeError == EROFS) {
        reason = writeError;
    } else {
        // A bare file name has no parent folder, so the current one is asked. Less than 64 KiB
        // available counts as full: 10 free blocks of 4096 bytes make 40960.
        const std::string folder = std::filesystem::path(file).parent_path().string();
        struct statvfs disk {};
        if (::statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0 &&
            uint64_t(disk.f_bavail) * uint64_t(disk.f_frsize) < 65536)
            reason = ENOSPC;
    }
    return reason ? L" (" + A2W_SLOW(std::strerror(reason)) + L")" : std::wstring();
}

// Whether the GeoTIFF just written opens with its size and bands and gives
// its last row.
bool ReadsBack(const std::string& name, int width, int height, int bands)
{
    // Opened without direct reading, so the check goes through GDAL's blocks even if the user has
    // set the option.
    GDALDatasetH ds = OpenForReading(name, false);
    if (!ds)
        return false;
    bool ok = GDALGetRasterXSize(ds) == width && GDALGetRasterYSize(ds) == height && GDALGetRasterCount(ds) == bands;
    // Room for one row of all bands: the null band list below asks for every band, one after
    // another.
    std::vector<float> row(size_t(width) * size_t(bands));
    if (ok)
        ok = GDALDatasetRasterIO(ds, GF_Read, 0, height - 1, width, 1, row.data(), width, 1, GDT_Float32, bands,
                                 nullptr, 0, 0, 0) == CE_None;
    GDALClose(ds);
    // An error that GDAL noted without returning it also counts; warnings do not.
    return ok && CPLGetLastErrorType() < CE_Failure;
}

} // namespace

// Writes the image's first mip level. On failure it returns false, logs the reason, copies it to
// error when that is given, and leaves the target as it was. The no-data value is used only for
// heights.
bool GDALRasterData::Save(const std::wstring& path, const IImageConstPtr& image, const Mat3d& orientation,
                          const std::shared_ptr<SRSCoordSys>& cs, double noData, std::wstring* error)
{
    if (!image || image->width() == 0 || image->height() == 0 || image->mipLevels() == 0) {
        ZYL_LOG_WARN(L"Cannot save an empty image as the grid " << path << L".");
        if (error)
            *error = L"the image is empty";
        return false;
    }
    const IImage::Format format = image->format();
    if (format != IImage::Float32 && format != IImage::RGBA && format != IImage::BGRA) {
        ZYL_LOG_WARN(L"Cannot save an image of format " << int(format) << L" as the grid " << path << L".");
        if (error)
            *error = L"the image's format cannot be a grid";
        return false;
    }
    // GDAL takes sizes as int, so this has to come before the casts below.
    if (image->width() > uint64_t(INT32_MAX) || image->height() > uint64_t(INT32_MAX)) {
        ZYL_LOG_WARN(L"The image is too large for the grid " << path << L".");
        if (error)
            *error = L"the image is too large";
        return false;
    }
    GdalScope errors;
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    if (!driver) {
        ZYL_LOG_WARN(L"GDAL has no GeoTIFF writer; cannot save " << path << L".");
        if (error)
            *error = L"GDAL has no GeoTIFF writer";
        return false;
    }
    static std::atomic<unsigned> counter{0};
    const std::string target = W2A_SLOW(path);
    // The process id and the counter keep simultaneous saves of one target apart, as in
    // "dem.tif.4711-0.partial". The partial file lies in the target's folder, so the rename stays
    // within one file system.
    const std::string partial =
        target + "." + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".partial";
    const bool heights = format == IImage::Float32;
    const int w = int(image->width());
    const int h = int(image->height());

    // Tiled and compressed (the predictor for floats keeps smooth heights
    // small), and sparse: a block that holds only the no-data value (or
    // zero, without one) is not written at all, so a raster that is mostly
    // empty stays small in the model.
    char** options = nullptr;
    options = CSLSetNameValue(options, "TILED", "YES");
    options = CSLSetNameValue(options, "BLOCKXSIZE", "256");
    options = CSLSetNameValue(options, "BLOCKYSIZE", "256");
    options = CSLSetNameValue(options, "COMPRESS", "DEFLATE");
    // Predictor 3 is for floating point; 2 stores differences between neighbouring pixels and
    // suits the colour bytes.
    options = CSLSetNameValue(options, "PREDICTOR", heights ? "3" : "2");
    options = CSLSetNameValue(options, "SPARSE_OK", "TRUE");
    if (!heights) {
        options = CSLSetNameValue(options, "PHOTOMETRIC", "RGB");
        options = CSLSetNameValue(options, "ALPHA", "YES");
    }
    // Cleared so that the code looked at after the close does not stem from something before this
    // write.
    errno = 0;
    GDALDatasetH ds =
        GDALCreate(driver, partial.c_str(), w, h, heights ? 1 : 4, heights ? GDT_Float32 : GDT_Byte, options);
    CSLDestroy(options);
    if (!ds) {
        ZYL_LOG_WARN(L"Cannot write the grid " << path << L": " << errors.message());
        if (error)
            *error = errors.message();
        return false;
    }
    double gt[6];
    GeoTransformFromOrientation(orientation, gt);
    bool ok = GDALSetGeoTransform(ds, gt) == CE_None;
    if (ok && cs) {
        const std::string wkt = W2A_SLOW(cs->GetWkt());
        // A coordinate system without WKT is not an error; the file is then written without one.
        ok = wkt.empty() || GDALSetProjection(ds, wkt.c_str()) == CE_None;
    }
    // GDAL only reads the buffer of a write, whatever its signature says.
    unsigned char* pixels = const_cast<unsigned char*>(image->lineData(0, 0));
    const GSpacing pitch = GSpacing(image->rowPitch());
    if (ok && heights) {
        GDALRasterBandH band = GDALGetRasterBand(ds, 1);
        // Set before the pixels, because sparse writing compares the blocks with this value.
        GDALSetRasterNoDataValue(band, noData);
        ok = GDALRasterIO(band, GF_Write, 0, 0, w, h, pixels, w, h, GDT_Float32, 4, pitch) == CE_None;
    } else if (ok) {
        int rgba[4] = {1, 2, 3, 4};
        // In a BGRA image the first byte is blue, which belongs in band 3; the file holds red,
        // green, blue, alpha either way.
        int bgra[4] = {3, 2, 1, 4};
        ok = GDALDatasetRasterIO(ds, GF_Write, 0, 0, w, h, pixels, w, h, GDT_Byte, 4,
                                 format == IImage::BGRA ? bgra : rgba, 4, pitch, 1) == CE_None;
    }
    // Closing flushes the cached blocks, so write errors may show up only here; the error state,
    // errno and the file itself are looked at afterwards.
    GDALClose(ds);
    ok = ok && CPLGetLastErrorType() < CE_Failure;
    // Copied now because the calls that read the file back can overwrite errno.
    const int writeError = errno;
    // A write that the disk cut short is not always reported by the close:
    // the file is read back (its size and its last row, the last thing
    // written) before it takes the target's place.
    if (ok)
        ok = ReadsBack(partial, w, h, heights ? 1 : 4);
    std::error_code ec;
    // The rename replaces an existing target in one step, so others see either the old file or the
    // complete new one.
    if (ok)
        std::filesystem::rename(partial, target, ec);
    if (!ok || ec) {
        // The free space is asked for before the partial file is removed, since removing it would
        // hide that the disk was full.
        const std::wstring reason = ec ? A2W_SLOW(ec.message()) : errors.message() + DiskProblem(writeError, partial);
        ZYL_LOG_WARN(L"Cannot write the grid " << path << L": " << reason);
        if (error)
            *error = reason;
        // The reason has been taken from ec above, so ec can be reused here; a failed removal does
        // not change the result.
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

} // namespace zyl
