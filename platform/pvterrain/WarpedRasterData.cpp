/*
 * Resamples a raster onto a north-up grid through virtual rasters that live in GDAL's memory file
 * system. Open finds the name under which GDAL knows the source, puts a moved copy in between when
 * a shift is asked for, has GDAL describe the warp as a VRT and opens that for reading. The
 * resulting object keeps the source, the opened warp and the names of the virtual files it made.
 * Reads and grid queries go to the warp; the source count and the source's own band descriptions
 * come from the source.
 */
#include "WarpedRasterData.h"

#include "GDALRasterData.h"
#include "GdalScope.h"
#include "MultiSourceRasterData.h"

#include "Log.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_utils.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace zyl {

namespace {

// The process id and one counter shared by both kinds keep the names apart, also when several
// threads open warps at once: "moved-4711-0.vrt" may be followed by "warp-4711-1.vrt".
std::string WarpFileName(const char* kind)
{
    static std::atomic<unsigned> counter{0};
    return "/vsimem/pvterrain/" + std::string(kind) + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + ".vrt";
}

// A number as GDAL's option parser reads it back unchanged.
std::string Number(double value)
{
    // printf may write a NaN with a sign, as "-nan", so it gets one fixed spelling here.
    if (std::isnan(value))
        return "nan";
    char text[32];
    // Seventeen significant digits tell any two doubles apart: 0.1 becomes 0.10000000000000001,
    // while -9999 stays short.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The argument list of one GDAL utility: owns its strings.
class Arguments {
public:
    Arguments& add(const std::string& value)
    {
        // CSLAddString copies the text and may move the list, so its result has to replace the old
        // pointer.
        m_list = CSLAddString(m_list, value.c_str());
        return *this;
    }
    ~Arguments() { CSLDestroy(m_list); }
    char** list() const { return m_list; }

private:
    char** m_list = nullptr;
};

// Gives an empty name for a raster that is neither a single GDAL dataset nor a mosaic of them;
// Open refuses such a source.
std::string GdalName(const IRasterData& raster)
{
    if (const auto* one = dynamic_cast<const GDALRasterData*>(&raster))
        return one->datasetName();
    if (const auto* mosaic = dynamic_cast<const MultiSourceRasterData*>(&raster))
        return mosaic->datasetName();
    return {};
}

} // namespace

WarpedRasterData::~WarpedRasterData()
{
    // The warp reads from the files below, so it is closed before they are unlinked.
    m_warped.reset();
    for (const std::string& file : m_files)
        VSIUnlink(file.c_str());
}

bool WarpedRasterData::IsNorthUp(const Mat3d& m)
{
    // Row 0 of the matrix is the step of one column and row 1 that of one row. The zeros are
    // compared exactly, so even a tiny rotation sends a raster through the warp.
    return m[0][1] == 0.0 && m[1][0] == 0.0 && m[0][0] > 0.0 && m[1][1] < 0.0;
}

std::shared_ptr<IRasterData> WarpedRasterData::Open(std::shared_ptr<IRasterData> source, const Options& options)
{
    if (!source)
        return nullptr;
    // From here on an early return drops this object, and its destructor unlinks whatever m_files
    // names by then. The dataset handles are plain GDAL handles and are closed by hand on each
    // path.
    std::shared_ptr<WarpedRasterData> result(new WarpedRasterData());
    result->m_source = source;
    std::string name = GdalName(*source);
    if (name.empty() || !source->isGeoReferenced()) {
        ZYL_LOG_WARN(L"Only a geo-referenced GDAL raster can be warped onto a north-up grid.");
        return nullptr;
    }
    GdalScope errors;
    const auto fail = [&](const wchar_t* step) {
        ZYL_LOG_WARN(L"Cannot warp the raster " << A2W_SLOW(name) << L" onto a north-up grid (" << step << L"): "
                                                << errors.message());
        return nullptr;
    };

    GDALDatasetH input = GDALOpenEx(name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!input)
        return fail(L"its source cannot be opened");
    // A move goes into a virtual copy of the source, whose placement is its
    // own to change.
    if (options.shiftX != 0.0 || options.shiftY != 0.0) {
        const std::string copy = WarpFileName("moved");
        Arguments args;
        args.add("-of").add("VRT");
        GDALTranslateOptions* translate = GDALTranslateOptionsNew(args.list(), nullptr);
        GDALDatasetH moved = GDALTranslate(copy.c_str(), input, translate, nullptr);
        GDALTranslateOptionsFree(translate);
        if (!moved) {
            GDALClose(input);
            return fail(L"its source cannot be moved");
        }
        result->m_files.push_back(copy);
        double gt[6];
        const bool placed = GDALGetGeoTransform(moved, gt) == CE_None;
        // Elements 0 and 3 are the origin: a shift of 10 moves an origin x of 1000 to 1010, and
        // the cell steps stay.
        gt[0] += options.shiftX;
        gt[3] += options.shiftY;
        const bool set = placed && GDALSetGeoTransform(moved, gt) == CE_None;
        // The copy reads through the source's handle until it is closed.
        GDALClose(moved);
        GDALClose(input);
        if (!set)
            return fail(L"its source cannot be moved");
        input = GDALOpenEx(copy.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
        if (!input)
            return fail(L"its moved source cannot be opened");
    }

    GDALRasterBandH first = GDALGetRasterBand(input, 1);
    // Palette cells are indexes, not levels: averaging 1 and 3 would give 2, an unrelated colour.
    const bool palette = first && GDALGetRasterColorInterpretation(first) == GCI_PaletteIndex;
    Arguments args;
    args.add("-of").add("VRT");
    if (options.sourceCS)
        args.add("-s_srs").add(W2A_SLOW(options.sourceCS->GetWkt()));
    if (options.targetCS)
        args.add("-t_srs").add(W2A_SLOW(options.targetCS->GetWkt()));
    args.add("-r").add(palette && !options.heights ? "near" : "bilinear");
    // The source's own no-data cells stay out of the resampling (GDAL takes
    // them by itself); a value given besides only where the source has none.
    int ownNoData = 0;
    const double own = first ? GDALGetRasterNoDataValue(first, &ownNoData) : 0.0;
    const bool given = !ownNoData && !std::isnan(options.noData);
    if (options.heights) {
        args.add("-ot").add("Float32");
        if (given)
            args.add("-srcnodata").add(Number(options.noData));
        // The warped band holds 32-bit floats, so the source's own value is rounded to one first:
        // 0.1 is written as 0.10000000149011612, which a cell can hold exactly. Without any value,
        // missing cells become NaN.
        args.add("-dstnodata").add(given ? Number(options.noData) : ownNoData ? Number(double(float(own))) : "nan");
    } else {
        args.add("-dstalpha");
        if (given) {
            // With the unified option a cell is missing when all its bands hold the value: for 0,
            // black (0, 0, 0) drops out but (0, 90, 40) stays.
            args.add("-srcnodata").add(Number(options.noData)).add("-wo").add("UNIFIED_SRC_NODATA=YES");
        } else if (!ownNoData && !palette && !options.mask.isNone()) {
            // Cells of exactly the masked colour would blend into their
            // neighbours, which the reads then draw half in its colour.
            const Color4B& m = options.mask;
            args.add("-srcnodata")
                .add(std::to_string(m.r) + " " + std::to_string(m.g) + " " + std::to_string(m.b))
                .add("-wo")
                .add("UNIFIED_SRC_NODATA=YES");
        }
    }
    const std::string warpName = WarpFileName("warp");
    GDALWarpAppOptions* warp = GDALWarpAppOptionsNew(args.list(), nullptr);
    if (!warp) {
        GDALClose(input);
        return fail(L"its options");
    }
    int usageError = 0;
    GDALDatasetH warped = GDALWarp(warpName.c_str(), nullptr, 1, &input, warp, &usageError);
    GDALWarpAppOptionsFree(warp);
    // Closing writes the virtual raster (gdalwarp keeps the bands' scale
    // and offset, so heights stand for what they did).
    if (warped)
        GDALClose(warped);
    GDALClose(input);
    if (!warped) {
        VSIUnlink(warpName.c_str());
        return fail(L"GDAL's warp");
    }
    // Entered before the warp is opened, so that the file also goes when opening fails.
    result->m_files.push_back(warpName);
    result->m_warped = GDALRasterData::OpenDataset(warpName);
    if (!result->m_warped)
        return nullptr;
    return result;
}

Vec<2, int64_t> WarpedRasterData::getSize() const
{
    return m_warped->getSize();
}

uint64_t WarpedRasterData::getBandCount() const
{
    return m_warped->getBandCount();
}

std::wstring WarpedRasterData::getBandDescription(uint64_t band) const
{
    // A colour warp may have one band more than its source: for a three-band picture, bands 0 to 2
    // are described by the source and band 3, the added alpha, by the warp.
    return band < m_source->getBandCount() ? m_source->getBandDescription(band) : m_warped->getBandDescription(band);
}

uint64_t WarpedRasterData::getBandBits(uint64_t band) const
{
    return m_warped->getBandBits(band);
}

bool WarpedRasterData::isGeoReferenced() const
{
    // Open turns away a source without placement, so this holds for each object it returns.
    return true;
}

Mat3d WarpedRasterData::getCellOrientation() const
{
    return m_warped->getCellOrientation();
}

int32_t WarpedRasterData::getSourceCount() const
{
    return m_source->getSourceCount();
}

IImagePtr WarpedRasterData::read(const RasterCellBox& cells, IImage::Format format,
                                 const IDataArray<const uint64_t>& bands, const IDataArray<const float>& noData,
                                 const Color4B& colorMask, const IImagePtr& target) const
{
    return m_warped->read(cells, format, bands, noData, colorMask, target);
}

int32_t WarpedRasterData::getBlockWidth() const
{
    return m_warped->getBlockWidth();
}

int32_t WarpedRasterData::getBlockHeight() const
{
    return m_warped->getBlockHeight();
}

std::shared_ptr<SRSCoordSys> WarpedRasterData::getCoordinateSystem() const
{
    return m_warped->getCoordinateSystem();
}

} // namespace zyl
