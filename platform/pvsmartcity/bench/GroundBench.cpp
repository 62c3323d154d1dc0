// Generating the ground of a model whose elevation grid covers side x side
// cells of 1 m (PVSMARTCITY_BENCH_SIDE, default 10,000), stored as the
// raster import stores it: GeoTIFF tiles of 1,000 x 1,000 cells, one terrain
// surface record each. Every 125 m region over the grid is generated at
// level of detail 1 into a processor that only counts triangles.
//
// Counters (wall-clock seconds, one thread):
//   tiles_per_s  regions generated per second
//   total_s      the generation of all regions
//   read_s       opening and reading the grid windows the regions need,
//                through the height sampler alone
//   mesh_s       total_s - read_s: queries, meshing, normals, reporting
//   gdal_s       reading the same windows with GDAL's own API alone
//   read_ratio   read_s / gdal_s
//   total_ratio  total_s / gdal_s
// Writing tiles belongs to the tile generator's processor and is not part
// of this library.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gdal.h>

#include "BenchModel.h"
#include "CityDatabase.h"
#include "CityGroundEngine.h"
#include "CityGroundGenerator.h"
#include "CityObject.h"
#include "DbPool.h"
#include "GDALRasterData.h"
#include "GroundHeightSampler.h"
#include "IModelProcessor.h"
#include "ImageUtil.h"
#include "ScratchFolder.h"
#include "SmartCityGenerator.h"
#include "StringConvert.h"
#include "TerrainSurface.h"
#include "TriangleMesh.h"
#include "VexaGdal.h"

namespace {

using Vec2 = zyl::Vec<2, double>;
using Box2 = zyl::BBox<2, double>;

// Cells along one side of a grid file; with cells of 1 m it is also the file's side in metres, and
// the code below uses it as both.
constexpr int DemTile = 1000;
constexpr double Region = 125.0;

// Keeps one running total over all regions, so one instance serves a whole generation pass; meshes
// are counted and dropped, which keeps output cost out of the timing.
class TriangleCounter : public SmartCity::IModelProcessor {
public:
    uint64_t triangles = 0;
    void BeginModel() override {}
    void BeginObject(const int64_t&) override {}
    void AddMesh(ObjectLOD, const zyl::TriangleMesh* mesh, const zyl::EffectDefinition*) override
    {
        triangles += mesh->indices.size() / 3;
    }
    void AddInstanceMesh(ObjectLOD, const zyl::Mat<4, double>&, const wchar_t*) override {}
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>&, int) override { return name; }
    void EndObject() override {}
    void EndModel() override {}
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The ring runs counterclockwise from the lower left corner and repeats its first point at the
// end, as WKT requires of a closed polygon.
std::wstring Rectangle(double x0, double y0, double x1, double y1)
{
    auto n = [](double v) { return std::to_wstring(v); };
    return L"POLYGON ((" + n(x0) + L" " + n(y0) + L", " + n(x1) + L" " + n(y0) + L", " + n(x1) + L" " + n(y1) + L", " +
           n(x0) + L" " + n(y1) + L", " + n(x0) + L" " + n(y0) + L"))";
}

// The model and its grid files are made once, before the measured loop. The loop then times three
// passes over the same regions: full generation, the height sampler alone, and plain GDAL reads.
void BM_GroundGeneration(benchmark::State& state)
{
    const char* env = std::getenv("PVSMARTCITY_BENCH_SIDE");
    // Integer division rounds down to whole files: 2500 becomes 2000. Anything below 1000,
    // including text that atoi reads as 0, becomes one file of 1000.
    const int side = std::max(DemTile, (env ? std::atoi(env) : 10000) / DemTile * DemTile);
    const int grids = side / DemTile;

    plenviatest::ScratchFolder folder("pvsmartcity-bench");
    std::shared_ptr<zyl::Database> db = smartcitybench::NewBenchModel(folder);
    if (!db) {
        state.SkipWithError("the model cannot be made");
        return;
    }
    std::filesystem::create_directories(zyl::W2A_SLOW(db->FilesPath()) + "Rasters/Surfaces");
    struct Grid {
        std::string path;
        Box2 box;
    };
    std::vector<Grid> files;
    {
        // Lives only in this block, so the record and its hold on the database are gone before the
        // timing starts.
        zyl::TerrainSurface record(db);
        record.beginBulk();
        // One image is reused for every file; each round overwrites all its cells before saving.
        zyl::IImagePtr image = zyl::ImageUtil::CreateImage(DemTile, DemTile, zyl::IImage::Float32, 1);
        for (int gy = 0; gy < grids; ++gy) {
            for (int gx = 0; gx < grids; ++gx) {
                const double x0 = gx * DemTile;
                // The top edge, because raster rows run downwards from it while y grows upwards.
                const double y1 = (gy + 1) * DemTile;
                for (int r = 0; r < DemTile; ++r) {
                    float* line = reinterpret_cast<float*>(image->lineData(uint64_t(r), 0));
                    for (int c = 0; c < DemTile; ++c) {
                        // Heights are taken at cell centres: in the file with gx 1 and gy 0, the
                        // first cell lies at x 1000.5, y 999.5.
                        const double x = x0 + c + 0.5, y = y1 - r - 0.5;
                        line[c] = float(100.0 + 20.0 * std::sin(x / 170.0) * std::cos(y / 130.0) + 0.01 * x);
                    }
                }
                // Maps column and row to model coordinates, with the translation in the last row.
                // The negative y scale turns rows downwards: with y1 at 1000, row 10 starts at y
                // 990.
                zyl::Mat3d orientation;
                orientation[1][1] = -1.0;
                orientation[2][0] = x0;
                orientation[2][1] = y1;
                const std::string name = "Rasters/Surfaces/" + std::to_string(gx) + "_" + std::to_string(gy) + ".tif";
                zyl::GDALRasterData::Save(db->FilesPath() + zyl::A2W_SLOW(name), image, orientation, nullptr);
                record.clear();
                record.setGeometryText(Rectangle(x0, y1 - DemTile, x0 + DemTile, y1).c_str());
                record.setUri(zyl::A2W_SLOW(name));
                record.setSurfaceType(L"0");
                record.insert(nullptr);
                // Kept in the order of insertion, with full paths, so that the two reading passes
                // can find the files without querying the database.
                files.push_back(
                    {zyl::W2A_SLOW(db->FilesPath()) + name, Box2(Vec2(x0, y1 - DemTile), Vec2(x0 + DemTile, y1))});
            }
        }
        record.endBulk();
    }
    std::vector<Box2> regions;
    // Divides evenly, as side is a multiple of 1000: a side of 10000 gives 80 regions each way,
    // 6400 in all.
    const int count = int(side / Region);
    for (int j = 0; j < count; ++j) {
        for (int i = 0; i < count; ++i)
            regions.emplace_back(Vec2(i * Region, j * Region), Vec2((i + 1) * Region, (j + 1) * Region));
    }
    const short terrain = short(db->GetClassID(zyl::TerrainSurface::ClassName()));
    // Taken from the first region for all of them, which works because every region has the same
    // size.
    const double margin = 2.0 * SmartCity::CityGroundGenerator::LatticeStep(regions[0], 1);
    // Boxes that only share an edge count as meeting, since the comparisons are strict.
    auto meets = [](const Box2& a, const Box2& b) {
        return !(a.max.x < b.min.x || a.min.x > b.max.x || a.max.y < b.min.y || a.min.y > b.max.y);
    };

    // The last pass calls GDALOpen directly, which finds no format without registered drivers.
    // Doing it here keeps the cost out of the timings.
    vexa::RegisterGdalDrivers();
    for (auto _ : state) {
        SmartCity::SmartCityGenerator::Settings settings;
        settings.featureDb = db;
        settings.lod = 1;
        settings.sizeHint = Region;
        TriangleCounter processor;
        auto start = std::chrono::steady_clock::now();
        for (const Box2& r : regions)
            SmartCity::CityGroundEngine().generate(processor, settings, r, L"", {terrain});
        const double total = Seconds(start);

        start = std::chrono::steady_clock::now();
        for (const Box2& r : regions) {
            const Box2 grown(r.min - Vec2(margin, margin), r.max + Vec2(margin, margin));
            // Made anew for each region, so the time includes opening the files again, as the GDAL
            // pass below also does.
            SmartCity::GroundHeightSampler sampler(r, margin, nullptr);
            for (size_t f = 0; f < files.size(); ++f) {
                if (!meets(files[f].box, grown))
                    continue;
                SmartCity::GroundHeightSampler::SurfaceSource source;
                // Position plus one gives each surface a distinct id that is never 0.
                source.featureID = int64_t(f + 1);
                source.uri = zyl::A2W_SLOW(files[f].path);
                sampler.addSurface(source, L"");
            }
        }
        const double read = Seconds(start);

        start = std::chrono::steady_clock::now();
        // Declared outside the loops so that its memory is reused from window to window.
        std::vector<float> buffer;
        for (const Box2& r : regions) {
            for (const Grid& g : files) {
                // The same window: the grown region's cells with one cell more.
                const double x0 = std::max(g.box.min.x, r.min.x - margin), x1 = std::min(g.box.max.x, r.max.x + margin);
                const double y0 = std::max(g.box.min.y, r.min.y - margin), y1 = std::min(g.box.max.y, r.max.y + margin);
                // Strict like the test in meets, so a grid that only touches the grown region is
                // still read; the extra cell below keeps its window from being empty.
                if (x0 > x1 || y0 > y1)
                    continue;
                // With a margin of 2, a region from x 125 to 250 in the first file spans 123 to
                // 252, giving columns 122 up to but not including 253. Clamping keeps the window
                // inside the raster.
                const int c0 = std::max(0, int(std::floor(x0 - g.box.min.x)) - 1);
                const int c1 = std::min(DemTile, int(std::ceil(x1 - g.box.min.x)) + 1);
                // Rows are counted from the top edge, so the upper bound y1 gives the first row
                // and y0 the last.
                const int r0 = std::max(0, int(std::floor(g.box.max.y - y1)) - 1);
                const int r1 = std::min(DemTile, int(std::ceil(g.box.max.y - y0)) + 1);
                GDALDatasetH dataset = GDALOpen(g.path.c_str(), GA_ReadOnly);
                if (!dataset)
                    continue;
                buffer.resize(size_t(c1 - c0) * size_t(r1 - r0));
                const CPLErr status = GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, c0, r0, c1 - c0, r1 - r0,
                                                   buffer.data(), c1 - c0, r1 - r0, GDT_Float32, 0, 0);
                // Keeps the status in use, so the compiler cannot treat the result of the read as
                // dead.
                benchmark::DoNotOptimize(status);
                GDALClose(dataset);
            }
        }
        const double gdal = Seconds(start);

        state.counters["tiles"] = double(regions.size());
        state.counters["triangles"] = double(processor.triangles);
        state.counters["tiles_per_s"] = double(regions.size()) / total;
        state.counters["total_s"] = total;
        state.counters["read_s"] = read;
        // A difference between two separate passes, not a measurement of its own, so variation in
        // either one shows up here.
        state.counters["mesh_s"] = total - read;
        state.counters["gdal_s"] = gdal;
        state.counters["read_ratio"] = read / gdal;
        state.counters["total_ratio"] = total / gdal;
    }
    // The reference held here is dropped before the pool closes its free connections; the copy in
    // settings has already gone with the loop body.
    db.reset();
    vexa::DbPool::CloseAllFreeConnections();
}

// One iteration already covers every region, so the framework is kept from repeating it.
BENCHMARK(BM_GroundGeneration)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
