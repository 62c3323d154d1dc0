/*
 * Joins rasters that share a cell grid into one by having GDAL build a virtual raster in memory
 * and reading that. Files are opened, grouped by pairwise comparison, and combined only if a
 * single group results. The finished object holds both the sources and the mosaic: cells, size and
 * placement come from the mosaic, while band descriptions, the source count and the coordinate
 * system come from the sources. The virtual file lives exactly as long as the object that owns its
 * name.
 */
#include "MultiSourceRasterData.h"

#include "GDALRasterData.h"
#include "GdalScope.h"

#include "Log.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"

#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_utils.h>

#include <atomic>
#include <cmath>
#include <unistd.h>

namespace zyl {

namespace {

// Relative tolerance of cell sizes and of origins on the shared grid.
constexpr double GridTolerance = 1e-6;

// The tolerance scales with the magnitude of the cell size, whose sign may be negative for rows:
// for a cell of 0.5, sizes up to 0.0000005 apart still match.
bool Near(double a, double b, double scale)
{
    return std::fabs(a - b) <= GridTolerance * std::fabs(scale);
}

// A whole number of cells apart.
bool OnGrid(double offset, double cell)
{
    // Here the tolerance is a fraction of a cell. With cells of 0.5, an offset of 30 gives 60 and
    // passes, while 30.2 gives 60.4 and fails. The cell must not be zero.
    const double cells = offset / cell;
    return std::fabs(cells - std::round(cells)) <= GridTolerance;
}

// Two missing systems match, but a missing one never matches a present one.
bool SameSystem(const std::shared_ptr<SRSCoordSys>& a, const std::shared_ptr<SRSCoordSys>& b)
{
    if (!a || !b)
        return !a && !b;
    return a == b || a->IsSameAs(b.get());
}

} // namespace

MultiSourceRasterData::~MultiSourceRasterData()
{
    // The mosaic goes first, because its pooled handles still have the virtual file open; members
    // would otherwise be destroyed only after this body.
    m_mosaic.reset();
    if (!m_vrtName.empty())
        VSIUnlink(m_vrtName.c_str());
}

bool MultiSourceRasterData::CanCombine(const IRasterData& a, const IRasterData& b)
{
    // A mosaic is not itself a GDALRasterData, so it cannot become a source of another mosaic.
    const auto* ga = dynamic_cast<const GDALRasterData*>(&a);
    const auto* gb = dynamic_cast<const GDALRasterData*>(&b);
    if (!ga || !gb || !a.isGeoReferenced() || !b.isGeoReferenced())
        return false;
    const Mat3d ma = a.getCellOrientation();
    const Mat3d mb = b.getCellOrientation();
    if (ma[0][1] != 0.0 || ma[1][0] != 0.0 || mb[0][1] != 0.0 || mb[1][0] != 0.0)
        return false;
    // Ruling out zero cell sizes here also protects the divisions in OnGrid below.
    if (ma[0][0] == 0.0 || ma[1][1] == 0.0 || !Near(ma[0][0], mb[0][0], ma[0][0]) ||
        !Near(ma[1][1], mb[1][1], ma[1][1]))
        return false;
    if (!OnGrid(mb[2][0] - ma[2][0], ma[0][0]) || !OnGrid(mb[2][1] - ma[2][1], ma[1][1]))
        return false;
    if (a.getBandCount() != b.getBandCount())
        return false;
    // The counts are equal by now, so each index is valid in both rasters.
    for (uint64_t i = 0; i < a.getBandCount(); ++i) {
        if (ga->bandDataType(i) != gb->bandDataType(i))
            return false;
    }
    // Asked last, since the first question about a coordinate system can cost more than opening
    // the file.
    return SameSystem(a.getCoordinateSystem(), b.getCoordinateSystem());
}

void MultiSourceRasterData::CreateGroupsFromRasters(std::vector<std::vector<unsigned>>& groups,
                                                    const std::vector<std::shared_ptr<IRasterData>>& rasters)
{
    groups.clear();
    for (unsigned i = 0; i < rasters.size(); ++i) {
        if (!rasters[i])
            continue;
        bool placed = false;
        for (std::vector<unsigned>& group : groups) {
            // Only the group's first raster is compared, as in OpenFromRasters, so small
            // deviations are measured from one reference and cannot add up along the group.
            if (CanCombine(*rasters[group.front()], *rasters[i])) {
                group.push_back(i);
                placed = true;
                break;
            }
        }
        if (!placed)
            groups.push_back({i});
    }
}

std::shared_ptr<IRasterData>
MultiSourceRasterData::OpenFromRasters(const IDataArray<const std::shared_ptr<IRasterData>>& rasters)
{
    if (rasters.empty())
        return nullptr;
    for (const std::shared_ptr<IRasterData>& r : rasters) {
        if (!r)
            return nullptr;
    }
    // A lone raster passes through unchecked, whatever its kind and even without a geo-reference.
    if (rasters.size() == 1)
        return rasters[0];
    std::vector<std::string> names;
    for (const std::shared_ptr<IRasterData>& r : rasters) {
        // The first raster is compared with itself too, so that every element is known to be a
        // GDALRasterData before the static_cast.
        if (!CanCombine(*rasters[0], *r))
            return nullptr;
        names.push_back(static_cast<const GDALRasterData&>(*r).datasetName());
    }
    std::vector<const char*> list;
    // The pointers refer into names, which must therefore stay unchanged until GDALBuildVRT
    // returns.
    for (const std::string& n : names)
        list.push_back(n.c_str());
    list.push_back(nullptr);

    // The atomic counter gives concurrent calls different file names.
    static std::atomic<unsigned> counter{0};
    const std::string vrt =
        "/vsimem/pvterrain/mosaic-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".vrt";
    GdalScope errors;
    GDALBuildVRTOptions* options = GDALBuildVRTOptionsNew(nullptr, nullptr);
    int usageError = 0;
    GDALDatasetH built = GDALBuildVRT(vrt.c_str(), int(names.size()), nullptr, list.data(), options, &usageError);
    GDALBuildVRTOptionsFree(options);
    if (!built) {
        ZYL_LOG_WARN(L"Cannot combine " << names.size() << L" rasters into one: " << errors.message());
        VSIUnlink(vrt.c_str());
        return nullptr;
    }
    // Closing writes the virtual raster out to its memory file, so it has to come before the
    // reopening by name.
    GDALClose(built);
    std::shared_ptr<GDALRasterData> mosaic = GDALRasterData::OpenDataset(vrt);
    if (!mosaic) {
        VSIUnlink(vrt.c_str());
        return nullptr;
    }
    std::shared_ptr<MultiSourceRasterData> result(new MultiSourceRasterData());
    result->m_sources.assign(rasters.begin(), rasters.end());
    result->m_mosaic = std::move(mosaic);
    // From here the destructor removes the virtual file; the failure paths above unlink it
    // themselves.
    result->m_vrtName = vrt;
    return result;
}

std::shared_ptr<IRasterData> MultiSourceRasterData::OpenFromFiles(const IDataArray<const std::wstring>& paths)
{
    std::vector<std::shared_ptr<IRasterData>> rasters;
    for (const std::wstring& path : paths) {
        std::shared_ptr<IRasterData> r = IRasterData::Open(path);
        if (!r)
            return nullptr;
        rasters.push_back(std::move(r));
    }
    std::vector<std::vector<unsigned>> groups;
    CreateGroupsFromRasters(groups, rasters);
    // An empty path list makes no groups and ends here too. With exactly one group and no empty
    // entries, the group is all rasters in their given order, so the whole list can be passed on.
    if (groups.size() != 1) {
        ZYL_LOG_WARN(L"The " << rasters.size() << L" raster files do not form one raster (they make " << groups.size()
                             << L" groups).");
        return nullptr;
    }
    return OpenFromRasters(IDataArray<const std::shared_ptr<IRasterData>>(rasters.data(), rasters.size()));
}

Vec<2, int64_t> MultiSourceRasterData::getSize() const
{
    return m_mosaic->getSize();
}

uint64_t MultiSourceRasterData::getBandCount() const
{
    return m_mosaic->getBandCount();
}

std::wstring MultiSourceRasterData::getBandDescription(uint64_t band) const
{
    // Sources have equal band counts, so a band index means the same band in the first source as
    // in the mosaic.
    return m_sources.front()->getBandDescription(band);
}

uint64_t MultiSourceRasterData::getBandBits(uint64_t band) const
{
    return m_mosaic->getBandBits(band);
}

bool MultiSourceRasterData::isGeoReferenced() const
{
    return m_mosaic->isGeoReferenced();
}

Mat3d MultiSourceRasterData::getCellOrientation() const
{
    return m_mosaic->getCellOrientation();
}

int32_t MultiSourceRasterData::getSourceCount() const
{
    return int32_t(m_sources.size());
}

IImagePtr MultiSourceRasterData::read(const RasterCellBox& cells, IImage::Format format,
                                      const IDataArray<const uint64_t>& bands, const IDataArray<const float>& noData,
                                      const Color4B& colorMask, const IImagePtr& target) const
{
    return m_mosaic->read(cells, format, bands, noData, colorMask, target);
}

int32_t MultiSourceRasterData::getBlockWidth() const
{
    return m_mosaic->getBlockWidth();
}

int32_t MultiSourceRasterData::getBlockHeight() const
{
    return m_mosaic->getBlockHeight();
}

std::shared_ptr<SRSCoordSys> MultiSourceRasterData::getCoordinateSystem() const
{
    // CanCombine made all sources agree, so the first speaks for all; the result is empty when
    // none has a system.
    return m_sources.front()->getCoordinateSystem();
}

} // namespace zyl
