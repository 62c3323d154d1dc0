#include "RasterDataImporter.h"

#include "RasterDataImportConfig.h"
#include "ReorientedRasterData.h"
#include "ScaleAndBiasRasterData.h"

#include "City.h"
#include "CityDatabase.h"
#include "DDSFileUtil.h"
#include "Enumerators.h"
#include "File.h"
#include "GDALRasterData.h"
#include "GeometryBuffer.h"
#include "ImageUtil.h"
#include "Log.h"
#include "ModelExtent.h"
#include "ModelPlace.h"
#include "MultiSourceRasterData.h"
#include "Progress.h"
#include "RS_BufferOutputStream.h"
#include "RasterUtils.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "StringConvert.h"
#include "StringUtils.h"
#include "TerrainBase.h"
#include "TerrainSurface.h"
#include "WarpedRasterData.h"
#include "wexception.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <limits>
#include <vector>

namespace zyl {
namespace api {

namespace {

// How the two kinds of raster are tiled.
struct TilingRules {
    // Tile sides are multiples of it (block compression wants 4).
    int64_t granularity;
    // Margin in cells of the clipped region.
    int64_t margin;
    IImage::Format readFormat;
    const wchar_t* extension;
};

const TilingRules TextureTiling{4, 4, IImage::RGBA, L".dds"};
const TilingRules ElevationTiling{2, 1, IImage::Float32, L".tif"};

// Image classifications up to Satellite are photographs: block-compressed.
constexpr unsigned LastPhotographicClassification = 2;

// The cells of a tile (from its first, 0, 0) that its footprint covers. An
// elevation tile is padded to whole granules past the raster's last column
// and row; the padding holds no heights, so its footprint (and the model's
// extent) ends with the raster. A texture tile ends with the image (see
// CreateRasterTiles): its footprint is where the ground draws its whole
// image.
RasterCellBox FootprintCells(const RasterCellBox& tile, const Vec<2, int64_t>& rasterSize, bool texture)
{
    Vec<2, int64_t> first(0, 0), last(tile.max.x - tile.min.x, tile.max.y - tile.min.y);
    if (texture)
        return RasterCellBox(first, last);
    for (int i = 0; i < 2; ++i) {
        const int64_t from = std::max<int64_t>(tile.min[i], 0), to = std::min(tile.max[i], rasterSize[i]);
        // A tile beside the raster (a clip's margin) keeps its own box.
        if (to <= from)
            return RasterCellBox(first, last);
        first[i] = from - tile.min[i];
        last[i] = to - tile.min[i];
    }
    return RasterCellBox(first, last);
}

int64_t RoundUp(int64_t value, int64_t granularity)
{
    return (value + granularity - 1) / granularity * granularity;
}

// Maximum not below minimum on both axes; NaN is invalid.
bool IsValid(const BBox<2, double>& box)
{
    return box.min.x <= box.max.x && box.min.y <= box.max.y;
}

// Why the corner cells of the region lie at no place a model can hold (a
// geotransform of 1e300, a cell size that is not a number, an origin at
// 9e7 m), naming the first such cell and where it lies: in the raster's
// system (source metres per unit given) and, through the run's transform,
// in the model's (ModelPlace, the bound of every import). Empty when every
// corner is held.
std::wstring CornerProblem(const RasterCellBox& region, const Mat3d& orientation, double sourceMetres,
                           const std::function<void(GeometryBuffer&)>& toModel, const ModelPlace& model)
{
    const int64_t xs[2] = {region.min.x, region.max.x}, ys[2] = {region.min.y, region.max.y};
    for (int64_t row : ys) {
        for (int64_t column : xs) {
            const Vec<2, double> p = RasterUtils::Apply(orientation, double(column), double(row));
            std::wstring where;
            if (!ModelExtent::Plausible(p.x, sourceMetres) || !ModelExtent::Plausible(p.y, sourceMetres)) {
                where = L"(" + ModelExtent::Number(p.x) + L", " + ModelExtent::Number(p.y) +
                        L") in the raster's coordinate system";
            } else {
                GeometryBuffer point;
                point.AddPoint(true, p);
                toModel(point);
                const Vec<3, double> m = point.GetPoint(0);
                if (model.holds(Vec<2, double>(m.x, m.y)))
                    continue;
                where = L"(" + ModelExtent::Number(m.x) + L", " + ModelExtent::Number(m.y) + L") in the model";
            }
            return L"the corner of cell (" + std::to_wstring(column) + L", " + std::to_wstring(row) + L") lies at " +
                   where + L", which is no place a model can hold (" + ModelPlace::Reason +
                   L"): its geotransform (origin and cell size) is broken";
        }
    }
    return {};
}

// Gives every transparent pixel the colour of its nearest pixel that is not
// (a breadth-first fill; alpha stays as it is). The ground filters a
// texture, and its mip levels average neighbouring pixels: transparent
// pixels left black (a warped image's corners, no-data) would draw a dark
// seam round the picture.
void BleedIntoTransparent(IImage& image)
{
    const uint64_t w = image.width(), h = image.height();
    std::vector<unsigned char*> rows(static_cast<size_t>(h));
    for (uint64_t y = 0; y < h; ++y)
        rows[size_t(y)] = image.lineData(y, 0);
    std::vector<uint8_t> coloured(size_t(w * h), 0);
    size_t transparent = 0;
    for (uint64_t y = 0; y < h; ++y) {
        const unsigned char* row = rows[size_t(y)];
        for (uint64_t x = 0; x < w; ++x) {
            if (row[4 * x + 3] != 0)
                coloured[size_t(y * w + x)] = 1;
            else
                ++transparent;
        }
    }
    if (transparent == 0 || transparent == size_t(w * h))
        return;
    // The fill starts from the coloured pixels beside a transparent one, in
    // the order of the rows: the others have no transparent pixel to reach.
    std::vector<uint32_t> queue;
    for (uint64_t y = 0; y < h; ++y) {
        for (uint64_t x = 0; x < w; ++x) {
            const size_t at = size_t(y * w + x);
            if (coloured[at] && ((x > 0 && !coloured[at - 1]) || (x + 1 < w && !coloured[at + 1]) ||
                                 (y > 0 && !coloured[at - w]) || (y + 1 < h && !coloured[at + w])))
                queue.push_back(uint32_t(at));
        }
    }
    queue.reserve(queue.size() + transparent);
    for (size_t next = 0; next < queue.size(); ++next) {
        const uint64_t at = queue[next], x = at % w, y = at / w;
        const unsigned char* from = rows[size_t(y)] + 4 * x;
        const auto spread = [&](uint64_t nx, uint64_t ny) {
            const size_t n = size_t(ny * w + nx);
            if (coloured[n])
                return;
            coloured[n] = 1;
            std::memcpy(rows[size_t(ny)] + 4 * nx, from, 3);
            queue.push_back(uint32_t(n));
        };
        if (x > 0)
            spread(x - 1, y);
        if (x + 1 < w)
            spread(x + 1, y);
        if (y > 0)
            spread(x, y - 1);
        if (y + 1 < h)
            spread(x, y + 1);
    }
}

// A copy of a colour image whose transparent pixels carry the colours
// beside them (the image itself when it is not 32-bit colour).
IImageConstPtr Bled(const IImageConstPtr& image)
{
    if (!image || (image->format() != IImage::RGBA && image->format() != IImage::BGRA))
        return image;
    const IImagePtr copy = ImageUtil::CreateImage(image->width(), image->height(), image->format(), 1);
    for (uint64_t y = 0; y < image->height(); ++y)
        std::memcpy(copy->lineData(y, 0), image->lineData(y, 0), size_t(image->width()) * 4);
    BleedIntoTransparent(*copy);
    return copy;
}

// The mip chain's resampling (alpha-weighted: a pixel that only
// transparent ones make is black) followed by the bleeding, on each level.
class BleedingResize : public ImageUtil::IImageResizeFilter {
public:
    IImageConstPtr resize(const IImageConstPtr& source, const ImageUtil::Size& target, bool alphaWeighted) override
    {
        const IImageConstPtr resized = ImageUtil::Resize(source, target, alphaWeighted);
        return resized == source ? resized : Bled(resized);
    }
};

} // namespace

RasterDataImporter::RasterDataImporter(const RasterDataImportConfig* config)
    : DataImporter(config)
    , m_rasterConfig(config)
{
}

RasterDataImporter::~RasterDataImporter() = default;

BBox<3, double> RasterDataImporter::srcExtent() const
{
    const double inf = std::numeric_limits<double>::infinity();
    return BBox<3, double>(Vec<3, double>(inf), Vec<3, double>(-inf));
}

bool RasterDataImporter::SaveTextureTile(const IImageConstPtr& image, int imageClassification, const std::wstring& path,
                                         std::wstring* error)
{
    const bool opaque = ImageUtil::ComputeAlphaHint(image) == ImageUtil::AlphaOpaque;
    const IImage::Format format = static_cast<unsigned>(imageClassification) <= LastPhotographicClassification
                                      ? (opaque ? IImage::DXT1 : IImage::DXT5)
                                      : IImage::RGBA;
    // Transparent pixels take the colours beside them, on every level.
    const IImagePtr levels =
        opaque ? ImageUtil::CreateMipmaps(image, format, false)
               : ImageUtil::CreateMipmaps(Bled(image), format, true, std::make_shared<BleedingResize>());
    if (!levels) {
        ZYL_LOG_ERROR(L"Cannot make the mip levels of the texture tile " << path << L".");
        if (error)
            *error = L"its mip levels cannot be made";
        return false;
    }
    try {
        DDSFileUtil::SaveTexture(levels, path);
    } catch (const wexception& e) {
        ZYL_LOG_ERROR(L"Cannot save the texture tile " << path << L": " << e.message());
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

bool RasterDataImporter::impl()
{
    const RasterDataImportConfig& config = *m_rasterConfig;
    std::vector<std::wstring> files;
    EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> collect(files);
    StringUtils::Split(config.m_connectionString, L";", collect);

    BBox<2, double> clip;
    // The tiles cover the clip box with a margin of cells: the model's
    // extent grows inside the box only, or each import of the same raster
    // would clip it to a larger box than the last (and make a new version).
    limitExtentGrowth(BBox<2, double>());
    if (config.m_clipToModelExtent && config.sharedDb()) {
        City city(config.sharedDb());
        if (city.read()) {
            clip = city.getExtent();
            if (IsValid(clip))
                limitExtentGrowth(clip);
        }
    }

    // The run rolls the database back when this import fails, and the
    // features of the earlier import come back with it: their tiles must
    // still be there. So the earlier tiles are moved aside, not deleted,
    // until the new ones are all written.
    const std::wstring folder = config.rasterFolder(true);
    if (folder.empty()) {
        ZYL_LOG_ERROR(L"The raster " << config.m_connectionString
                                     << L" cannot be imported: the model has no folder "
                                        L"for its tiles.");
        return false;
    }
    std::wstring folderPath = folder;
    while (!folderPath.empty() && (folderPath.back() == L'/' || folderPath.back() == L'\\'))
        folderPath.pop_back();
    const std::wstring earlier = folderPath + L".previous";
    if (File::IsDir(earlier) && !File::DeleteFolder(earlier, true)) {
        ZYL_LOG_ERROR(L"The raster " << config.m_connectionString << L" cannot be imported: the folder " << earlier
                                     << L" left by an earlier run cannot be removed.");
        return false;
    }
    const bool hadEarlier = File::IsDir(folder);
    if (hadEarlier && !File::Rename(folderPath, earlier)) {
        ZYL_LOG_ERROR(L"The raster " << config.m_connectionString << L" cannot be imported: its earlier tiles in "
                                     << folderPath << L" cannot be set aside.");
        return false;
    }
    const auto putBack = [&] {
        if (File::IsDir(folder))
            File::DeleteFolder(folder, true);
        if (hadEarlier)
            File::Rename(earlier, folderPath);
    };
    if (!File::CheckCreateDirectory(folder)) {
        ZYL_LOG_ERROR(L"The raster " << config.m_connectionString << L" cannot be imported: the folder " << folder
                                     << L" for its tiles cannot be made.");
        putBack();
        return false;
    }
    if (CreateRasterTiles(IDataArray<const std::wstring>(files.data(), files.size()), clip)) {
        // The tiles' records may be as before while their pixels are not.
        if (hadEarlier && !SameFiles(earlier, folderPath))
            setChangedFiles();
        if (hadEarlier)
            File::DeleteFolder(earlier, true);
        return true;
    }
    putBack();
    // A failed run leaves an empty raster folder, as a first run would.
    if (!hadEarlier)
        File::CheckCreateDirectory(folder);
    return false;
}

bool RasterDataImporter::CreateRasterTiles(const IDataArray<const std::wstring>& files, const BBox<2, double>& clip)
{
    const RasterDataImportConfig& config = *m_rasterConfig;
    const bool texture = config.isTexture();
    const TilingRules& rules = texture ? TextureTiling : ElevationTiling;
    const int64_t g = rules.granularity;

    std::shared_ptr<IRasterData> raster = MultiSourceRasterData::OpenFromFiles(files);
    if (!raster) {
        ZYL_LOG_ERROR(L"The raster " << config.m_connectionString
                                     << L" cannot be imported: its files cannot be opened as one raster.");
        return false;
    }
    const double offsetX = config.m_offset[0];
    const double offsetY = config.m_offset[1];
    const std::shared_ptr<IRasterData> source = raster;
    if (offsetX != 0.0 || offsetY != 0.0)
        raster = std::make_shared<ReorientedRasterData>(
            raster, RasterUtils::Multiply(raster->getCellOrientation(), RasterUtils::Translation(offsetX, offsetY)));
    // Broken placement refuses the whole raster before a tile is written:
    // its footprints would stretch the model's extent past anything that
    // can be tiled.
    const std::shared_ptr<SRSCoordSys> modelCS = config.db() ? config.db()->GetCoordinateSystem() : nullptr;
    {
        const Vec<2, int64_t> size = raster->getSize();
        const RasterCellBox whole(Vec<2, int64_t>(std::min<int64_t>(0, size.x), std::min<int64_t>(0, size.y)),
                                  Vec<2, int64_t>(std::max<int64_t>(0, size.x), std::max<int64_t>(0, size.y)));
        const std::wstring misplaced = CornerProblem(
            whole, raster->getCellOrientation(), ModelExtent::MetresPerUnit(sourceCS().get()),
            [this](GeometryBuffer& g) { geoTransform(g); }, ModelPlace(modelCS));
        if (!misplaced.empty()) {
            ZYL_LOG_ERROR(L"Refused the raster " << config.m_connectionString << L": " << misplaced << L".");
            return false;
        }
    }
    // The ground draws a texture tile stretched over its footprint's box: an
    // image whose grid is turned, sheared or mirrored, or lies in another
    // system than the model's, is warped onto a north-up grid in the
    // model's system first, as gdalwarp would put it. Its tiles and
    // footprints are then the model's already. Elevation keeps its own grid
    // and system: the generator samples each height through the tile's
    // placement and system, so a warp would only add cells without height
    // round a turned grid's edges (where the ground would drop to 0).
    const std::shared_ptr<SRSCoordSys> fromCS = sourceCS();
    const bool reproject = texture && fromCS && modelCS && !fromCS->IsArbitrary() && !modelCS->IsArbitrary() &&
                           !fromCS->IsSameAs(modelCS.get());
    if (texture && source->isGeoReferenced() &&
        (reproject || !WarpedRasterData::IsNorthUp(source->getCellOrientation()))) {
        WarpedRasterData::Options warp;
        warp.sourceCS = reproject ? fromCS : nullptr;
        warp.targetCS = reproject ? modelCS : nullptr;
        warp.shiftX = offsetX;
        warp.shiftY = offsetY;
        warp.noData = std::isnan(config.m_noHeightValues) ? std::numeric_limits<double>::quiet_NaN()
                                                          : double(config.m_noHeightValues);
        warp.mask = config.m_colorMask;
        raster = WarpedRasterData::Open(source, warp);
        if (!raster) {
            ZYL_LOG_ERROR(L"The raster " << config.m_connectionString
                                         << L" cannot be imported: it cannot be warped onto a north-up grid"
                                         << (reproject ? L" in the model's coordinate system" : L"")
                                         << L" (see the warnings above).");
            return false;
        }
    }
    // Where the tiles' cells lie before the run's transform: in the model's
    // system once warped there (the move included), else in the source's
    // without the move, which the transform adds.
    const bool warpedToModel = reproject && raster != source;
    const double footprintX = warpedToModel ? 0.0 : -offsetX;
    const double footprintY = warpedToModel ? 0.0 : -offsetY;
    BBox<2, double> cellClip = clip;
    if (IsValid(cellClip) && !warpedToModel) {
        if (const std::shared_ptr<SRSTransform> toSource = SRSTransform::Create(modelCS, fromCS))
            toSource->Transform(cellClip);
    }
    if (!texture && (config.m_scaling[2] != 1.0 || config.m_offset[2] != 0.0))
        raster = std::make_shared<ScaleAndBiasRasterData>(raster, static_cast<float>(config.m_scaling[2]),
                                                          static_cast<float>(config.m_offset[2]));

    std::vector<uint64_t> bands;
    config.getBands(bands);
    const uint64_t bandCount = raster->getBandCount();
    for (size_t i = 0; i < bands.size(); ++i) {
        if (bands[i] >= bandCount) {
            ZYL_LOG_WARN(L"invalid band number #" << i << L": " << bands[i] << L" / " << bandCount);
            return false;
        }
    }

    const Vec<2, int64_t> size = raster->getSize();
    RasterCellBox region(Vec<2, int64_t>(std::min<int64_t>(0, size.x), std::min<int64_t>(0, size.y)),
                         Vec<2, int64_t>(std::max<int64_t>(0, size.x), std::max<int64_t>(0, size.y)));
    if (IsValid(cellClip))
        region = RasterUtils::CalculateCellRegion(cellClip, *raster, rules.margin, g, false, nullptr);
    const int64_t width = region.max.x - region.min.x;
    const int64_t height = region.max.y - region.min.y;
    if (region.min.x > region.max.x || region.min.y > region.max.y || width == 0 || height == 0) {
        if (IsValid(clip))
            ZYL_LOG_ERROR(L"The raster " << config.m_connectionString
                                         << L" cannot be imported: it lies outside the model's extent "
                                         << ModelExtent::Text(cellClip)
                                         << (warpedToModel ? L"" : L" (in the raster's coordinate system)")
                                         << L", and images are clipped to it.");
        else
            ZYL_LOG_ERROR(L"The raster " << config.m_connectionString << L" cannot be imported: it has no cells.");
        return false;
    }

    const int64_t tileW = std::min(MaxTileSide, RoundUp(width, g));
    const int64_t tileH = std::min(MaxTileSide, RoundUp(height, g));
    const int64_t columns = (width + tileW - 1) / tileW;
    const int64_t rows = (height + tileH - 1) / tileH;
    std::vector<RasterCellBox> tiles;
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < columns; ++c) {
            const int64_t x0 = region.min.x + c * tileW;
            const int64_t y0 = region.min.y + r * tileH;
            int64_t w = std::min(MaxTileSide, RoundUp(width - c * tileW, g));
            int64_t h = std::min(MaxTileSide, RoundUp(height - r * tileH, g));
            // The ground stretches a texture tile's image over its footprint,
            // so cells past the image's last column or row would be drawn
            // (black) beside it and widen the model: the tile ends with the
            // image. Its mip levels are made at sides of powers of two anyway.
            if (texture) {
                w = std::min(w, size.x - x0);
                h = std::min(h, size.y - y0);
            }
            tiles.emplace_back(Vec<2, int64_t>(x0, y0), Vec<2, int64_t>(x0 + w, y0 + h));
        }
    }
    std::vector<RasterTileRecord> records(tiles.size());
    Progress progress(L"Creating raster tiles...", int64_t(tiles.size()), Progress::InterruptStop, true);
    std::vector<float> noData;
    if (!std::isnan(config.m_noHeightValues))
        noData.push_back(config.m_noHeightValues);
    const float noDataValue = noData.empty() ? std::numeric_limits<float>::quiet_NaN() : noData[0];

    const Mat3d orientation = raster->getCellOrientation();
    const std::shared_ptr<SRSCoordSys> rasterCS = raster->getCoordinateSystem();
    const std::wstring relativeFolder = config.rasterFolder(false);
    const std::wstring absoluteFolder = config.rasterFolder(true);
    const IDataArray<const uint64_t> bandList(bands.data(), bands.size());
    const IDataArray<const float> noDataList(noData.data(), noData.size());
    std::atomic<bool> cancelled{false};
    std::atomic<int64_t> started{0};
    // The first tile that could not be written stops the others: a model
    // with some of its tiles (a full disk) would be reported as imported.
    std::atomic<bool> failed{false};
    std::mutex failureLock;
    std::wstring failure;
    const auto fail = [&](const std::wstring& what) {
        std::lock_guard<std::mutex> guard(failureLock);
        if (!failed.exchange(true))
            failure = what;
    };

    auto tileStep = [&](size_t index) {
        if (cancelled.load() || failed.load())
            return;
        if (!progress.updateValue(started.fetch_add(1))) {
            cancelled.store(true);
            return;
        }
        Progress::ThreadContext context(progress);
        const RasterCellBox& cells = tiles[index];
        const IImagePtr image =
            raster->read(cells, rules.readFormat, bandList, noDataList, config.m_colorMask, nullptr);
        if (!image) {
            // A file cut short or damaged: the model would get a raster with
            // holes, reported as imported.
            fail(L"its cells from (" + std::to_wstring(cells.min.x) + L", " + std::to_wstring(cells.min.y) + L") to (" +
                 std::to_wstring(cells.max.x) + L", " + std::to_wstring(cells.max.y) +
                 L") could not be read (see the warnings above)");
            return;
        }
        const Mat3d tileOrientation =
            RasterUtils::Multiply(RasterUtils::Translation(double(cells.min.x), double(cells.min.y)), orientation);
        const std::wstring name = std::to_wstring(cells.min.x) + L"_" + std::to_wstring(cells.min.y) + rules.extension;
        const std::wstring absolute = absoluteFolder + name;
        std::wstring reason;
        if (texture ? !SaveTextureTile(image, config.m_imageClassification, absolute, &reason)
                    : !GDALRasterData::Save(absolute, image, tileOrientation, rasterCS, noDataValue, &reason)) {
            fail(L"the tile " + absolute + L" could not be written" + (reason.empty() ? L"" : L": " + reason));
            return;
        }
        RasterTileRecord& record = records[index];
        record.uri = relativeFolder + name;
        record.cellsX = int64_t(image->width());
        record.cellsY = int64_t(image->height());
        record.cellOrientation = tileOrientation;
        record.footprint =
            RasterUtils::BBox(RasterUtils::Multiply(tileOrientation, RasterUtils::Translation(footprintX, footprintY)),
                              FootprintCells(cells, size, texture));
    };

    const int64_t tileCount = int64_t(tiles.size());
#pragma omp parallel for schedule(dynamic, 1)
    for (int64_t i = 0; i < tileCount; ++i) {
        // Nothing may leave an OpenMP worker: a failure loses the tile only.
        try {
            tileStep(size_t(i));
        } catch (const std::exception& e) {
            ZYL_LOG_ERROR(L"Raster tile " << i << L" failed: " << e.what());
            fail(L"the tile " + std::to_wstring(i) + L" failed: " + A2W_SLOW(e.what()));
        } catch (...) {
            ZYL_LOG_ERROR(L"Raster tile " << i << L" failed.");
            fail(L"the tile " + std::to_wstring(i) + L" failed");
        }
    }
    if (failed.load()) {
        ZYL_LOG_ERROR(L"The raster " << config.m_connectionString << L" cannot be imported: " << failure << L".");
        return false;
    }

    TerrainBase object(config.sharedDb(), config.m_targetClassName);
    const std::shared_ptr<SRSCoordSys> cs = warpedToModel ? modelCS : sourceCS();
    const std::wstring csCode = cs ? cs->GetCode() : std::wstring();
    uint64_t stored = 0;
    // No bulk of its own: the run already holds one transaction on this
    // thread's connection for all of impl's writes.
    for (const RasterTileRecord& record : records) {
        if (record.uri.empty())
            continue;
        object.clear();
        // The tile's file names it among the source's tiles, so that a
        // re-import updates each tile in place.
        object.setExternalID(record.uri);
        object.setUri(record.uri);
        object.setCSCode(csCode);
        if (!texture) {
            // The schema keeps the surface type as text.
            object.setValue(TerrainSurface::_SurfaceType(), L"0");
            object.setValue(TerrainSurface::_NumberOfTriangles(), record.cellsX * record.cellsY * 2);
        }
        GeometryBuffer footprint(record.footprint);
        if (!warpedToModel) {
            geoTransform(footprint);
        } else if (is3D()) {
            // The run's transform would move the height only.
            footprint.To3D(config.m_offset[2]);
        }
        tezora::RS_BufferOutputStream vgf(128);
        footprint.ToVgf(&vgf);
        object.setGeometry(vgf.data(), static_cast<int>(vgf.length()));
        commit(object);
        ++stored;
    }
    if (cancelled.load()) {
        setCancelled();
        return false;
    }
    if (stored == 0)
        ZYL_LOG_ERROR(L"The raster " << config.m_connectionString
                                     << L" cannot be imported: no tile of it could be read (see the warnings above).");
    return stored > 0;
}

} // namespace api
} // namespace zyl
