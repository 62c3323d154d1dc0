#include "GroundHeightSampler.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

#include "CityDatabase.h"
#include "CityGroundGenerator.h"
#include "ClassType.h"
#include "FeatureWalk.h"
#include "IImage.h"
#include "IRasterData.h"
#include "ITinSurface.h"
#include "Log.h"
#include "ModelFile.h"
#include "RasterUtils.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "StringConvert.h"
#include "TerrainSurface.h"

namespace SmartCity {

namespace {

// The rasters of the terrain surfaces stay open from one tile to the next,
// with the tiles they decoded. Opening one reads its header (through GDAL,
// for a raster that is not one of the model's own grids, also its
// coordinate system through PROJ's database, which all threads share behind
// one lock): the generator's threads, each opening the same DEM for every
// tile, queued there. A raster is reused while its file is the same file (device, inode,
// size and modification time; a file put in its place by a rename cannot
// have its inode number, which the open raster keeps taken); its readers
// serve any number of threads. A
// raster that one thread is opening is waited for by the others, so that
// the threads starting together open it once.
class OpenRasters {
public:
    std::shared_ptr<zyl::IRasterData> open(const std::wstring& path)
    {
        struct stat st;
        if (::stat(zyl::W2A_SLOW(path).c_str(), &st) != 0)
            return zyl::IRasterData::OpenHeights(path); // which says why it cannot
        const Stamp stamp{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                          int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
        std::promise<std::shared_ptr<zyl::IRasterData>> opened;
        std::shared_future<std::shared_ptr<zyl::IRasterData>> known;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            Entry* e = find(path);
            if (e && e->stamp == stamp) {
                e->used = ++m_clock;
                known = e->raster;
            } else {
                *slot(path) = Entry{path, stamp, opened.get_future().share(), ++m_clock};
            }
        }
        if (known.valid())
            return known.get();
        std::shared_ptr<zyl::IRasterData> raster;
        try {
            raster = zyl::IRasterData::OpenHeights(path);
        } catch (...) {
            forget(path, stamp);
            opened.set_exception(std::current_exception());
            throw;
        }
        if (!raster)
            forget(path, stamp); // the next tile tries again
        opened.set_value(raster);
        return raster;
    }

    // Lets go of the rasters whose files lie under folder: their files
    // close once no sampler reads them any more.
    void forgetUnder(const std::wstring& folder)
    {
        if (folder.empty())
            return;
        std::vector<Entry> gone;
        std::lock_guard<std::mutex> guard(m_lock);
        for (size_t i = m_entries.size(); i-- > 0;) {
            if (m_entries[i].path.compare(0, folder.size(), folder) != 0)
                continue;
            gone.push_back(std::move(m_entries[i]));
            m_entries[i] = std::move(m_entries.back());
            m_entries.pop_back();
        }
    }

private:
    struct Stamp {
        uint64_t device, inode;
        int64_t size, modified;
        bool operator==(const Stamp& o) const
        {
            return device == o.device && inode == o.inode && size == o.size && modified == o.modified;
        }
    };
    struct Entry {
        std::wstring path;
        Stamp stamp;
        std::shared_future<std::shared_ptr<zyl::IRasterData>> raster;
        uint64_t used;
    };
    static constexpr size_t kEntries = 16;

    Entry* find(const std::wstring& path)
    {
        for (Entry& e : m_entries) {
            if (e.path == path)
                return &e;
        }
        return nullptr;
    }
    // Where the raster of the path goes: its older version's place, a new
    // one, or the place of the raster used longest ago.
    Entry* slot(const std::wstring& path)
    {
        if (Entry* e = find(path))
            return e;
        if (m_entries.size() < kEntries)
            return &m_entries.emplace_back();
        Entry* oldest = &m_entries.front();
        for (Entry& e : m_entries) {
            if (e.used < oldest->used)
                oldest = &e;
        }
        return oldest;
    }
    void forget(const std::wstring& path, const Stamp& stamp)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Entry* e = find(path);
        if (e && e->stamp == stamp) {
            *e = std::move(m_entries.back());
            m_entries.pop_back();
        }
    }

    std::mutex m_lock;
    std::vector<Entry> m_entries;
    uint64_t m_clock = 0;
};

// Never destroyed: the rasters would otherwise close after GDAL has shut
// down at the program's end.
OpenRasters& TheOpenRasters()
{
    static OpenRasters* const rasters = new OpenRasters;
    return *rasters;
}

// The footprint boxes of grids in the output's system, by open grid and
// the codes of the two systems. Working one out needs a transformation of
// its own, which costs more than the rest of a tile's work with the grid;
// every tile at a grid's edge asks.
class FootprintBoxes {
public:
    zyl::BBox<2, double> get(const std::shared_ptr<zyl::IRasterData>& raster, const std::wstring& from,
                             const std::wstring& to, const std::function<zyl::BBox<2, double>()>& make)
    {
        if (from.empty() || to.empty())
            return make();
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (const Entry& e : m_entries)
                if (e.raster.lock() == raster && e.from == from && e.to == to)
                    return e.box;
        }
        const zyl::BBox<2, double> box = make();
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_entries.size() >= kEntries)
            m_entries.erase(m_entries.begin());
        m_entries.push_back(Entry{raster, from, to, box});
        return box;
    }

private:
    static constexpr size_t kEntries = 16;
    struct Entry {
        std::weak_ptr<zyl::IRasterData> raster; // a grid written anew is another one
        std::wstring from, to;
        zyl::BBox<2, double> box;
    };
    std::mutex m_lock;
    std::vector<Entry> m_entries;
};

// Never destroyed, as the open rasters: a generation's threads may still
// ask while the program ends.
FootprintBoxes& TheFootprintBoxes()
{
    static FootprintBoxes* const boxes = new FootprintBoxes;
    return *boxes;
}

} // namespace

// One loaded surface: answers heights at points of the output's system.
class GroundHeightSampler::Surface {
public:
    explicit Surface(int64_t featureID, std::shared_ptr<zyl::SRSTransform> toSurface)
        : m_featureID(featureID)
        , m_toSurface(std::move(toSurface))
    {
    }
    virtual ~Surface() = default;

    int64_t featureID() const { return m_featureID; }

    // beyond: also a point that the surface does not cover but nearly: a
    // grid's height at its edge for a point less than one of its cells
    // beyond it or within its box in the output's system.
    bool heightAt(double x, double y, double& z, bool beyond) const
    {
        double reach = kOnTheEdge;
        if (beyond)
            reach = Contains(box(), x, y) ? std::numeric_limits<double>::infinity() : 1.0;
        if (m_toSurface && !m_toSurface->Transform(x, y))
            return false;
        return localHeightAt(x, y, z, reach);
    }

    // A grid's footprint box in the output's system (the part of a model's
    // extent that the grid accounts for), made when first asked for: points
    // that a surface covers never ask. None for a TIN.
    void setBox(std::function<zyl::BBox<2, double>()> make) { m_makeBox = std::move(make); }
    const zyl::BBox<2, double>& box() const
    {
        std::call_once(m_boxMade, [this] {
            if (m_makeBox)
                m_box = m_makeBox();
        });
        return m_box;
    }

protected:
    // How far beyond its edges (in cells) a grid answers: a rounding error's
    // worth for a point it covers.
    static constexpr double kOnTheEdge = 1e-6;

    // reach: how many cells beyond its edges a grid answers, with the height
    // at the nearest edge.
    virtual bool localHeightAt(double x, double y, double& z, double reach) const = 0;

    // Within the box, up to a rounding error of the coordinates.
    static bool Contains(const zyl::BBox<2, double>& box, double x, double y)
    {
        const auto near = [](double a, double lo, double hi) {
            const double hair = 1e-9 * (std::abs(a) + 1.0);
            return a >= lo - hair && a <= hi + hair;
        };
        return !box.isEmpty() && near(x, box.min.x, box.max.x) && near(y, box.min.y, box.max.y);
    }

    int64_t m_featureID;
    std::shared_ptr<zyl::SRSTransform> m_toSurface;
    std::function<zyl::BBox<2, double>()> m_makeBox;
    mutable std::once_flag m_boxMade;
    mutable zyl::BBox<2, double> m_box;
};

// An elevation grid: the cells under the region (with a margin), read once.
class GroundHeightSampler::GridSurface : public GroundHeightSampler::Surface {
public:
    GridSurface(int64_t featureID, std::shared_ptr<zyl::SRSTransform> toSurface, const zyl::Mat3d& toCells,
                const zyl::Vec<2, int64_t>& rasterSize, const zyl::RasterCellBox& cells, zyl::IImagePtr window)
        : Surface(featureID, std::move(toSurface))
        , m_toCells(toCells)
        , m_rasterSize(rasterSize)
        , m_cells(cells)
        , m_window(std::move(window))
        // The window's cells are read for every height: straight from its
        // first line, a row pitch apart, instead of asking the image each
        // time.
        , m_first(m_window ? m_window->lineData(0, 0) : nullptr)
        , m_pitch(m_window ? m_window->rowPitch() : 0)
    {
    }

protected:
    bool localHeightAt(double x, double y, double& z, double reach) const override
    {
        zyl::Vec<2, double> cell = zyl::RasterUtils::Apply(m_toCells, x, y);
        // The grid's edges belong to it, also where a point's coordinates
        // reach them only up to a rounding error (a tile's border computed
        // from the tiling's origin).
        const double width = double(m_rasterSize.x), height = double(m_rasterSize.y);
        if (!(cell.x >= -reach && cell.y >= -reach && cell.x <= width + reach && cell.y <= height + reach))
            return false;
        cell.x = std::clamp(cell.x, 0.0, width);
        cell.y = std::clamp(cell.y, 0.0, height);
        // Values sit at cell centres.
        const double u = cell.x - 0.5 - double(m_cells.min.x);
        const double v = cell.y - 0.5 - double(m_cells.min.y);
        const double fu0 = std::floor(u);
        const double fv0 = std::floor(v);
        const double fu = u - fu0;
        const double fv = v - fv0;
        const int64_t i0 = int64_t(fu0);
        const int64_t j0 = int64_t(fv0);
        double sum = 0.0;
        double weight = 0.0;
        for (int dj = 0; dj < 2; ++dj) {
            for (int di = 0; di < 2; ++di) {
                const double w = (di ? fu : 1.0 - fu) * (dj ? fv : 1.0 - fv);
                if (w <= 0.0)
                    continue;
                float value;
                if (!sample(i0 + di, j0 + dj, value))
                    continue;
                sum += w * double(value);
                weight += w;
            }
        }
        if (!(weight > 0.0))
            return false;
        z = sum / weight;
        return true;
    }

private:
    bool sample(int64_t i, int64_t j, float& value) const
    {
        const int64_t w = m_cells.max.x - m_cells.min.x;
        const int64_t h = m_cells.max.y - m_cells.min.y;
        if (i < 0 || j < 0 || i >= w || j >= h || !m_first)
            return false;
        std::memcpy(&value, m_first + uint64_t(j) * m_pitch + uint64_t(i) * sizeof(float), sizeof value);
        return std::isfinite(value);
    }

    zyl::Mat3d m_toCells;
    zyl::Vec<2, int64_t> m_rasterSize;
    zyl::RasterCellBox m_cells;
    zyl::IImagePtr m_window;
    const unsigned char* m_first;
    uint64_t m_pitch;
};

// A TIN file; its own triangle index answers.
class GroundHeightSampler::TinSurfaceSource : public GroundHeightSampler::Surface {
public:
    TinSurfaceSource(int64_t featureID, std::shared_ptr<zyl::SRSTransform> toSurface,
                     std::shared_ptr<zyl::ITinSurface> tin)
        : Surface(featureID, std::move(toSurface))
        , m_tin(std::move(tin))
    {
    }

protected:
    bool localHeightAt(double x, double y, double& z, double reach) const override
    {
        return reach <= kOnTheEdge && m_tin->HeightAt(x, y, z);
    }

private:
    std::shared_ptr<zyl::ITinSurface> m_tin;
};

GroundHeightSampler::GroundHeightSampler(const zyl::BBox<2, double>& region, double margin,
                                         const std::shared_ptr<zyl::SRSCoordSys>& target,
                                         const std::shared_ptr<zyl::SRSCoordSys>& model)
    : m_region(region)
    , m_margin(margin)
    , m_target(target)
    , m_model(model)
{
}

GroundHeightSampler::~GroundHeightSampler() = default;

namespace {

// The file a surface record names: imports keep their own files in the
// model's files folder and name them from there: rasters as "Rasters/...",
// the surfaces they make (LandXML and contour TINs) as
// "/Resources/<source>/...". A name that leads anywhere else (a step up, an
// absolute path outside the folder, a link out of it) is refused, and so is
// what is no regular file (a FIFO would stall the generation): empty, with
// the reason.
std::wstring SurfacePath(const std::wstring& uri, const std::wstring& filesFolder, std::string* reason = nullptr)
{
    const bool internal = uri.compare(0, 11, L"/Resources/") == 0 || uri.compare(0, 11, L"\\Resources\\") == 0;
    std::wstring name = internal ? uri.substr(1) : uri;
    std::replace(name.begin(), name.end(), L'\\', L'/');
    const std::string path = zyl::ModelFile::Inside(zyl::W2A_SLOW(filesFolder), zyl::W2A_SLOW(name), reason);
    // A missing file is the reader's to tell.
    if (path.empty() || zyl::ModelFile::Look(path, reason) == zyl::ModelFile::Status::NotRegular)
        return std::wstring();
    return zyl::A2W_SLOW(path);
}

// Visits the terrain surface classes of the model with a cursor over each
// (its id and the cursor) until visit returns false.
template <class Visit>
void ForEachSurfaceClass(const std::shared_ptr<zyl::Database>& db, Visit visit)
{
    for (int id = 0;; ++id) {
        const std::wstring name = db->GetDBClassName(id);
        if (name.empty())
            return;
        if (db->GetClassType(name) != zyl::ClassTypeTerrainSurfaces)
            continue;
        zyl::TerrainSurface surfaces(db, name);
        if (!visit(short(id), surfaces))
            return;
    }
}

} // namespace

std::vector<short> GroundHeightSampler::addModelSurfaces(const FeatureWalk& walk)
{
    std::vector<short> classes;
    const std::shared_ptr<zyl::Database>& db = walk.settings().featureDb;
    if (!db)
        return classes;
    ForEachSurfaceClass(db, [&](short id, zyl::TerrainSurface& surfaces) {
        walk.start(surfaces);
        while (walk.next(surfaces)) {
            SurfaceSource source;
            source.featureID = surfaces.getID();
            source.uri = surfaces.getUri();
            source.surfaceType = surfaces.getSurfaceType() == L"1" ? 1 : 0;
            source.csCode = surfaces.getCSCode();
            if (addSurface(source, db->FilesPath()))
                classes.push_back(id);
        }
        return true;
    });
    return classes;
}

void GroundHeightSampler::CloseGridsUnder(const std::wstring& folder)
{
    TheOpenRasters().forgetUnder(folder);
}

void GroundHeightSampler::OpenModelGrids(const std::shared_ptr<zyl::Database>& db)
{
    // A few: the open files are a cache of 16, which a model of many grids
    // would only churn.
    constexpr int kGrids = 8;
    if (!db)
        return;
    int opened = 0;
    try {
        ForEachSurfaceClass(db, [&](short, zyl::TerrainSurface& surfaces) {
            surfaces.querySequential(nullptr, nullptr, true);
            while (opened < kGrids && surfaces.readNext()) {
                const std::wstring path = SurfacePath(surfaces.getUri(), db->FilesPath());
                if (surfaces.getSurfaceType() == L"1" || path.empty())
                    continue;
                TheOpenRasters().open(path);
                ++opened;
            }
            surfaces.endQuery();
            return opened < kGrids;
        });
    } catch (const std::exception&) {
        // The samplers open what they need and say what fails.
    }
}

bool GroundHeightSampler::addSurface(const SurfaceSource& source, const std::wstring& filesFolder)
{
    std::string reason;
    const std::wstring path = SurfacePath(source.uri, filesFolder, &reason);
    if (path.empty()) {
        ZYL_LOG_WARN(L"Terrain surface " << source.featureID << L" names \"" << source.uri << L"\", which "
                                         << zyl::A2W_SLOW(reason) << L"; it is left out.");
        return false;
    }

    std::shared_ptr<zyl::SRSTransform> toSurface;
    std::shared_ptr<zyl::SRSCoordSys> cs;
    if (m_target && (!source.csCode.empty() || m_model)) {
        cs = source.csCode.empty() ? m_model : zyl::SRSCoordSys::Create(source.csCode);
        if (!cs) {
            ZYL_LOG_WARN(L"Terrain surface " << source.featureID << L": unknown coordinate system \"" << source.csCode
                                             << L"\"; it is left out.");
            return false;
        }
        if (!cs->IsSameAs(m_target.get())) {
            toSurface = zyl::SRSTransform::Create(m_target, cs);
            if (!toSurface) {
                ZYL_LOG_WARN(L"Terrain surface " << source.featureID << L": no transformation to \"" << source.csCode
                                                 << L"\"; it is left out.");
                return false;
            }
        }
    }
    zyl::BBox<2, double> box(m_region.min - zyl::Vec<2, double>(m_margin, m_margin),
                             m_region.max + zyl::Vec<2, double>(m_margin, m_margin));

    if (source.surfaceType == 1) {
        std::string error;
        std::shared_ptr<zyl::ITinSurface> tin = zyl::ITinSurface::Open(path, &error);
        if (!tin)
            return false; // Open said why.
        zyl::BBox<2, double> local = box;
        if (toSurface && !toSurface->Transform(local))
            return false;
        const zyl::BBox<3, double> extent = tin->GetExtent();
        if (extent.isEmpty() || extent.max.x < local.min.x || extent.min.x > local.max.x ||
            extent.max.y < local.min.y || extent.min.y > local.max.y)
            return false;
        m_surfaces.push_back(std::make_unique<TinSurfaceSource>(source.featureID, toSurface, std::move(tin)));
        return true;
    }

    const std::shared_ptr<zyl::IRasterData> raster = TheOpenRasters().open(path);
    if (!raster)
        return false; // Open said why.
    zyl::Mat3d toCells;
    if (!zyl::RasterUtils::Invert(raster->getCellOrientation(), toCells)) {
        ZYL_LOG_WARN(L"Terrain surface " << source.featureID << L" has a placement that cannot be inverted: " << path);
        return false;
    }
    // The grid's footprint in the output's system, its corners moved as an
    // import moves them into the model's extent; empty where they cannot be.
    const zyl::Vec<2, int64_t> size = raster->getSize();
    const std::shared_ptr<zyl::SRSCoordSys> target = toSurface ? m_target : nullptr;
    auto footprintBox = [raster, size, cs, target] {
        const auto make = [&] {
            zyl::BBox<2, double> footprint;
            for (const double cx : {0.0, double(size.x)})
                for (const double cy : {0.0, double(size.y)})
                    footprint.grow(zyl::RasterUtils::Apply(raster->getCellOrientation(), cx, cy));
            if (target) {
                const std::shared_ptr<zyl::SRSTransform> fromSurface = zyl::SRSTransform::Create(cs, target);
                if (!fromSurface || !fromSurface->Transform(footprint))
                    return zyl::BBox<2, double>();
            }
            return footprint;
        };
        if (!target)
            return make();
        return TheFootprintBoxes().get(raster, cs->GetCode(), target->GetCode(), make);
    };
    std::function<zyl::BBox<2, double>()> makeBox = footprintBox;
    // One cell of margin: bilinear heights near the box's edge need the
    // centres beyond it.
    zyl::RasterCellBox cells = zyl::RasterUtils::CalculateCellRegion(box, *raster, 1, 1, false, toSurface);
    if (cells.max.x <= cells.min.x || cells.max.y <= cells.min.y) {
        // A region in the grid's footprint box but beside the grid (a corner
        // of the box that a grid turned against the output's axes leaves
        // out): its heights are those of the nearest cells at the edge.
        const zyl::BBox<2, double> footprint = footprintBox();
        if (footprint.isEmpty() || footprint.max.x < box.min.x || footprint.min.x > box.max.x ||
            footprint.max.y < box.min.y || footprint.min.y > box.max.y)
            return false;
        makeBox = [footprint] { return footprint; };
        cells = zyl::RasterUtils::CalculateCellRegion(box, *raster, 1, 1, true, toSurface);
        if (cells.max.x <= cells.min.x || cells.max.y <= cells.min.y || size.x <= 0 || size.y <= 0)
            return false;
        for (int i = 0; i < 2; ++i) {
            cells.min[i] = std::clamp<int64_t>(cells.min[i], 0, size[i] - 1);
            cells.max[i] = std::clamp<int64_t>(cells.max[i], cells.min[i] + 1, size[i]);
        }
    }
    const float noData[1] = {std::numeric_limits<float>::quiet_NaN()};
    zyl::IImagePtr window = raster->read(cells, zyl::IImage::Float32, zyl::IDataArray<const uint64_t>(nullptr, 0),
                                         zyl::IDataArray<const float>(noData, 0), zyl::Color4B::None(), nullptr);
    if (!window)
        return false; // read said why.
    m_surfaces.push_back(std::make_unique<GridSurface>(source.featureID, toSurface, toCells, raster->getSize(), cells,
                                                       std::move(window)));
    m_surfaces.back()->setBox(std::move(makeBox));
    return true;
}

size_t GroundHeightSampler::surfaceCount() const
{
    return m_surfaces.size();
}

int64_t GroundHeightSampler::surfaceFeatureID(size_t index) const
{
    return m_surfaces[index]->featureID();
}

bool GroundHeightSampler::heightAt(double x, double y, double& z) const
{
    size_t surface;
    return heightAt(x, y, z, surface);
}

bool GroundHeightSampler::heightAt(double x, double y, double& z, size_t& surface) const
{
    // Every surface that covers the point comes before any that only
    // nearly does.
    for (const bool beyond : {false, true}) {
        for (size_t i = 0; i < m_surfaces.size(); ++i) {
            if (m_surfaces[i]->heightAt(x, y, z, beyond)) {
                surface = i;
                return true;
            }
        }
    }
    return false;
}

double GroundHeightSampler::heightOr(double x, double y, double fallback) const
{
    double z;
    return heightAt(x, y, z) ? z : fallback;
}

zyl::Vec<3, float> GroundHeightSampler::normalAt(double x, double y, double step) const
{
    double west, east, south, north;
    if (!(step > 0.0) || !heightAt(x - step, y, west) || !heightAt(x + step, y, east) ||
        !heightAt(x, y - step, south) || !heightAt(x, y + step, north))
        return zyl::Vec<3, float>(0.f, 0.f, 1.f);
    const double nx = (west - east) / (2.0 * step);
    const double ny = (south - north) / (2.0 * step);
    const double length = std::sqrt(nx * nx + ny * ny + 1.0);
    return zyl::Vec<3, float>(float(nx / length), float(ny / length), float(1.0 / length));
}

} // namespace SmartCity
