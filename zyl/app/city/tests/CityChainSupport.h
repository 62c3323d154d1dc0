#pragma once

// Helpers of the end-to-end tests: running plenvia-city, the demonstration
// city made once per build and shared by the test processes, the DEM's own
// heights, and the triangles of generated tiles by object.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gdal_priv.h>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "CityDatabase.h"
#include "CityObject.h"
#include "DbPool.h"
#include "DemoData.h"
#include "Layer.h"
#include "ModelData.h"
#include "ObjectInfo.h"
#include "StringConvert.h"
#include "TileData.h"
#include "TileIDData.h"
#include "VertexFormat.h"
#include "TestPaths.h"
#include "VexaGdal.h"

extern char** environ;

namespace citychain {

// The grid of the raster tests: 64 x 64 cells of 10 m from (500000,
// 5500640) down to (500640, 5500000), in UTM 32N.
inline constexpr double kLeft = 500000, kTop = 5500640, kCell = 10;
inline constexpr int kCells = 64;
inline constexpr double kSide = kCell * kCells;

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;        // exit code; -1 when the program did not exit normally
    bool signalled = false; // ended by a signal (a crash)
    std::string out, err;
};

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a program (found on PATH unless the path has a "/") with its output
// collected; env entries are added to the environment, and names in unset
// are taken out of it.
inline Outcome RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                       const std::vector<std::string>& unset = {})
{
    Outcome outcome;
    char outName[] = "/tmp/plenvia-city-out-XXXXXX";
    char errName[] = "/tmp/plenvia-city-err-XXXXXX";
    const int outFd = mkstemp(outName), errFd = mkstemp(errName);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool drop = false;
        for (const std::string& name : unset)
            drop = drop || entry.rfind(name + "=", 0) == 0;
        if (!drop)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outFd);
    close(errFd);
    int status = 0;
    int signal = 0;
    if (rc == 0 && waitpid(pid, &status, 0) >= 0) {
        if (WIFEXITED(status))
            outcome.status = WEXITSTATUS(status);
        outcome.signalled = WIFSIGNALED(status);
        signal = outcome.signalled ? WTERMSIG(status) : 0;
    }
    outcome.out = ReadFile(outName);
    outcome.err = ReadFile(errName);
    std::remove(outName);
    std::remove(errName);
    // A program that could not start (being relinked by a build at that
    // moment: "Text file busy", or missing) or that a signal ended (a
    // library replaced under it) says so instead of a bare -1.
    if (rc != 0)
        outcome.err += "cannot start " + args.front() + ": " + std::strerror(rc) + "\n";
    if (signal != 0)
        outcome.err += args.front() + " ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")\n";
    return outcome;
}

inline Outcome City(std::vector<std::string> args, const std::vector<std::string>& env = {},
                    const std::vector<std::string>& unset = {})
{
    args.insert(args.begin(), PLENVIA_CITY_PROGRAM);
    return RunTool(args, env, unset);
}

// A LandXML surface of two triangles near (500000, 5500000) in UTM 32N,
// the third point given as the text (LandXML points are northing, easting,
// elevation).
inline std::string LandXmlSurface(const std::string& third)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">\n"
           "<Units><Metric areaUnit=\"squareMeter\" linearUnit=\"meter\" volumeUnit=\"cubicMeter\" "
           "temperatureUnit=\"celsius\" pressureUnit=\"milliBars\"/></Units>\n"
           "<CoordinateSystem name=\"WGS 84 / UTM 32N\" epsgCode=\"32632\"/>\n"
           "<Surfaces><Surface name=\"Site\"><Definition surfType=\"TIN\"><Pnts>"
           "<P id=\"1\">5500000 500000 100</P><P id=\"2\">5500000 500100 101</P>"
           "<P id=\"3\">" +
           third +
           "</P><P id=\"4\">5500100 500000 102</P>"
           "</Pnts><Faces><F>1 2 3</F><F>1 3 4</F></Faces></Definition></Surface></Surfaces>\n"
           "</LandXML>\n";
}

// The number of features of a class of a model, read with the library.
inline size_t FeatureCount(const fs::path& model, const wchar_t* cls)
{
    size_t n = 0;
    {
        auto db = std::make_shared<zyl::Database>();
        if (!db->Open(zyl::A2W_SLOW(model.string()), false, nullptr))
            return 0;
        zyl::CityObject o(db, cls);
        o.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
        while (o.readNext())
            ++n;
        o.endQuery();
    }
    vexa::DbPool::CloseAllFreeConnections();
    return n;
}

inline bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// The demonstration city at scale 1, imported and generated on four
// threads: made once per build of the program and kept under the build
// folder, so that every test process (CTest runs one per case) reads the
// same one. A lock file keeps two processes from making it at once; a
// marker written last names the builds of the program and the libraries
// it was made with.
struct Chain {
    fs::path folder; // holds "data/" and the model
    fs::path data;   // the demonstration files
    fs::path model;  // city.sqlite
    fs::path files;  // city.files/
    fs::path cache;  // city.files/TileCache/
    std::string log; // what the commands printed
    bool ok = false;

    static const Chain& Get()
    {
        static Chain chain = Make();
        return chain;
    }

    // The steps, as a user types them; false with the failing step's output.
    static bool Build(const fs::path& data, const fs::path& model, int threads, std::string& log)
    {
        const std::vector<std::vector<std::string>> steps = {
            {"demo-data", data.string()},
            {"create", model.string(), "--crs", "EPSG:32632"},
            {"import", model.string(), (data / "dem.tif").string(), (data / "imagery.tif").string(),
             (data / "city.gpkg").string()},
            {"generate", model.string(), "--threads", std::to_string(threads)},
        };
        for (const auto& step : steps) {
            const Outcome o = City(step);
            log += "$ plenvia-city " + step[0] + "\n" + o.out + o.err;
            if (o.status != 0)
                return false;
        }
        return true;
    }

private:
    static Chain Make()
    {
        Chain c;
        const fs::path program(PLENVIA_CITY_PROGRAM);
        c.folder = program.parent_path().parent_path() / "city-chain-test";
        c.data = c.folder / "data";
        c.model = c.folder / "city.sqlite";
        c.files = c.folder / "city.files";
        c.cache = c.files / "TileCache";
        std::error_code ec;
        fs::create_directories(c.folder, ec);
        const int lock = open((c.folder.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
        flock(lock, LOCK_EX);
        // The program and every library of the build: a rebuilt generator
        // makes the city anew.
        std::string stamp;
        std::vector<fs::path> parts = {program};
        for (fs::directory_iterator it(program.parent_path().parent_path() / "lib", ec), end; !ec && it != end;
             it.increment(ec))
            parts.push_back(it->path());
        std::sort(parts.begin(), parts.end());
        for (const fs::path& part : parts) {
            struct stat st {};
            if (stat(part.c_str(), &st) == 0)
                stamp += part.filename().string() + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                         std::to_string(st.st_mtim.tv_nsec) + "\n";
        }
        const fs::path marker = c.folder / "ready";
        if (fs::exists(marker) && ReadFile(marker) == stamp) {
            c.ok = true;
        } else {
            fs::remove(marker, ec);
            fs::remove_all(c.data, ec);
            fs::remove_all(c.files, ec);
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                fs::remove(c.model.string() + suffix, ec);
            c.ok = Build(c.data, c.model, 4, c.log);
            if (c.ok)
                std::ofstream(marker) << stamp;
        }
        flock(lock, LOCK_UN);
        close(lock);
        return c;
    }
};

#define REQUIRE_CHAIN()                                          \
    const ::citychain::Chain& chain = ::citychain::Chain::Get(); \
    ASSERT_TRUE(chain.ok) << "the chain on the demonstration data failed:\n" << chain.log

// A copy of the chain's model (database and files folder) in folder.
inline fs::path CopyModel(const Chain& chain, const fs::path& folder)
{
    const fs::path model = folder / "city.sqlite";
    fs::copy_file(chain.model, model);
    fs::copy(chain.files, folder / "city.files", fs::copy_options::recursive);
    return model;
}

// The elevation grid as the generator should see it: values at cell
// centres, bilinear between them.
class Dem {
public:
    explicit Dem(const fs::path& file)
    {
        vexa::RegisterGdalDrivers();
        std::unique_ptr<GDALDataset> ds(GDALDataset::Open(file.string().c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
        if (!ds)
            return;
        ds->GetGeoTransform(m_transform);
        m_cols = ds->GetRasterXSize();
        m_rows = ds->GetRasterYSize();
        m_values.resize(size_t(m_cols) * m_rows);
        if (ds->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, m_cols, m_rows, m_values.data(), m_cols, m_rows, GDT_Float32,
                                           0, 0) != CE_None)
            m_values.clear();
    }
    bool valid() const { return !m_values.empty(); }
    double minX() const { return m_transform[0]; }
    double maxY() const { return m_transform[3]; }
    double maxX() const { return m_transform[0] + m_cols * m_transform[1]; }
    double minY() const { return m_transform[3] + m_rows * m_transform[5]; }
    double cell() const { return m_transform[1]; }

    double at(double x, double y) const
    {
        const double fc = (x - m_transform[0]) / m_transform[1] - 0.5;
        const double fr = (y - m_transform[3]) / m_transform[5] - 0.5;
        const int c0 = std::clamp(int(std::floor(fc)), 0, m_cols - 2),
                  r0 = std::clamp(int(std::floor(fr)), 0, m_rows - 2);
        const double tx = std::clamp(fc - c0, 0.0, 1.0), ty = std::clamp(fr - r0, 0.0, 1.0);
        auto v = [&](int c, int r) { return double(m_values[size_t(r) * m_cols + c]); };
        return (1 - ty) * ((1 - tx) * v(c0, r0) + tx * v(c0 + 1, r0)) +
               ty * ((1 - tx) * v(c0, r0 + 1) + tx * v(c0 + 1, r0 + 1));
    }

private:
    double m_transform[6] = {0, 1, 0, 0, 0, -1};
    int m_cols = 0, m_rows = 0;
    std::vector<float> m_values;
};

using P3 = zyl::Vec<3, double>;

// The triangles of one loaded tile by object, in absolute coordinates.
struct TileTriangles {
    struct Triangle {
        P3 a, b, c;
    };
    struct Part {
        std::wstring effect;
        std::vector<Triangle> triangles;
    };
    // (class, feature) -> meshes of that object.
    std::map<std::pair<short, int64_t>, std::vector<Part>> objects;

    static TileTriangles From(const zyl::TileData& tile, const P3& origin)
    {
        TileTriangles out;
        for (const zyl::ModelData& mesh : tile.meshes) {
            if (!mesh.vertexBuffer || !mesh.vertexIDs || !tile.idData)
                continue;
            auto& vb = *mesh.vertexBuffer;
            const Grafo::Devices::VertexField* position = vb.Format()->Find(Grafo::Devices::USAGE_POSITION);
            const auto* bytes = static_cast<const uint8_t*>(vb.Lock(0, 0, Grafo::Devices::LOCK_READONLY));
            if (!position || !bytes) {
                vb.Unlock();
                continue;
            }
            std::vector<P3> points(vb.VertexCount());
            for (uint32_t v = 0; v < vb.VertexCount(); ++v) {
                float p[3];
                std::memcpy(p, bytes + size_t(v) * vb.Stride() + position->offset, sizeof p);
                points[v] = P3(p[0] + origin.x, p[1] + origin.y, p[2] + origin.z);
            }
            vb.Unlock();
            std::vector<uint32_t> indices;
            if (mesh.indexBuffer) {
                auto& ib = *mesh.indexBuffer;
                const void* raw = ib.Lock(0, 0, Grafo::Devices::LOCK_READONLY);
                for (uint32_t i = 0; raw && i < ib.IndexCount(); ++i)
                    indices.push_back(ib.HasShortIndex() ? static_cast<const uint16_t*>(raw)[i]
                                                         : static_cast<const uint32_t*>(raw)[i]);
                ib.Unlock();
            } else {
                for (uint32_t v = 0; v < vb.VertexCount(); ++v)
                    indices.push_back(v);
            }
            std::map<std::pair<short, int64_t>, Part> parts;
            for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                const uint32_t local = (*mesh.vertexIDs)[indices[t]];
                zyl::ObjectInfo info;
                if (!tile.idData->localID2ObjectInfo(local, info))
                    continue;
                Part& part = parts[info.classFeatureID()];
                part.effect = mesh.material.effectName;
                part.triangles.push_back({points[indices[t]], points[indices[t + 1]], points[indices[t + 2]]});
            }
            for (auto& [id, part] : parts)
                out.objects[id].push_back(std::move(part));
        }
        return out;
    }

    // Every triangle of the objects of a class.
    std::vector<Triangle> ofClass(short classID) const
    {
        std::vector<Triangle> all;
        for (const auto& [id, parts] : objects)
            if (id.first == classID)
                for (const Part& part : parts)
                    all.insert(all.end(), part.triangles.begin(), part.triangles.end());
        return all;
    }
};

// The height at (x, y) of triangle t; false when t does not cover the point
// or has no area.
inline bool HeightOn(const TileTriangles::Triangle& t, double x, double y, double& h)
{
    const double d = (t.b.y - t.c.y) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.y - t.c.y);
    if (std::abs(d) < 1e-12)
        return false;
    const double l1 = ((t.b.y - t.c.y) * (x - t.c.x) + (t.c.x - t.b.x) * (y - t.c.y)) / d;
    const double l2 = ((t.c.y - t.a.y) * (x - t.c.x) + (t.a.x - t.c.x) * (y - t.c.y)) / d;
    const double l3 = 1 - l1 - l2;
    const double eps = -1e-9;
    if (l1 < eps || l2 < eps || l3 < eps)
        return false;
    h = l1 * t.a.z + l2 * t.b.z + l3 * t.c.z;
    return true;
}

// The height at (x, y) of the highest triangle over it (skirts hang below
// the surface at the borders); false when none covers the point.
inline bool HeightAt(const std::vector<TileTriangles::Triangle>& triangles, double x, double y, double& z,
                     const TileTriangles::Triangle** hit = nullptr)
{
    bool found = false;
    for (const auto& t : triangles) {
        double h = 0;
        if (!HeightOn(t, x, y, h))
            continue;
        if (!found || h > z) {
            z = h;
            if (hit)
                *hit = &t;
        }
        found = true;
    }
    return found;
}

// HeightAt for many points over one surface: the triangles sorted into a
// grid of cells by their extent, so a point looks only at the triangles of
// its cell (a tile's terrain has tens of thousands).
class TriangleGrid {
public:
    explicit TriangleGrid(const std::vector<TileTriangles::Triangle>& triangles) : m_triangles(triangles)
    {
        if (triangles.empty())
            return;
        m_minX = m_minY = HUGE_VAL;
        double maxX = -HUGE_VAL, maxY = -HUGE_VAL;
        for (const auto& t : triangles)
            for (const P3* p : {&t.a, &t.b, &t.c}) {
                m_minX = std::min(m_minX, p->x), m_minY = std::min(m_minY, p->y);
                maxX = std::max(maxX, p->x), maxY = std::max(maxY, p->y);
            }
        m_n = std::max(1, int(std::sqrt(double(triangles.size()) / 4)));
        m_cellX = std::max((maxX - m_minX) / m_n, 1e-9);
        m_cellY = std::max((maxY - m_minY) / m_n, 1e-9);
        m_cells.resize(size_t(m_n) * m_n);
        for (size_t i = 0; i < triangles.size(); ++i) {
            const auto& t = triangles[i];
            // A little wider than the triangle: the exact test takes points
            // a rounding error outside it.
            const double mx = m_cellX * 1e-6, my = m_cellY * 1e-6;
            const int x0 = column(std::min({t.a.x, t.b.x, t.c.x}) - mx),
                      x1 = column(std::max({t.a.x, t.b.x, t.c.x}) + mx);
            const int y0 = row(std::min({t.a.y, t.b.y, t.c.y}) - my), y1 = row(std::max({t.a.y, t.b.y, t.c.y}) + my);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    m_cells[size_t(y) * m_n + x].push_back(i);
        }
    }

    // As HeightAt over all the triangles, with the same triangle as hit.
    bool HeightAt(double x, double y, double& z, const TileTriangles::Triangle** hit = nullptr) const
    {
        if (m_cells.empty())
            return false;
        bool found = false;
        for (size_t i : m_cells[size_t(row(y)) * m_n + column(x)]) {
            double h = 0;
            if (!HeightOn(m_triangles[i], x, y, h))
                continue;
            if (!found || h > z) {
                z = h;
                if (hit)
                    *hit = &m_triangles[i];
            }
            found = true;
        }
        return found;
    }

private:
    // Points just outside the extent fall into the border cells, where the
    // exact test decides.
    int column(double x) const { return std::clamp(int(std::floor((x - m_minX) / m_cellX)), 0, m_n - 1); }
    int row(double y) const { return std::clamp(int(std::floor((y - m_minY) / m_cellY)), 0, m_n - 1); }

    const std::vector<TileTriangles::Triangle>& m_triangles;
    double m_minX = 0, m_minY = 0, m_cellX = 1, m_cellY = 1;
    int m_n = 0;
    std::vector<std::vector<size_t>> m_cells;
};

// The generated tile files of one layer: path -> level (from the folder
// names the cache uses).
struct LayerInfo {
    std::wstring prefix;
    P3 origin;
    std::vector<int> classIDs;
};

inline std::vector<LayerInfo> Layers(const fs::path& model)
{
    std::vector<LayerInfo> out;
    auto db = std::make_shared<zyl::Database>();
    if (!db->Open(zyl::A2W_SLOW(model.string()), false, nullptr))
        return out;
    zyl::Layer layer(db);
    layer.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
    while (layer.readNext()) {
        LayerInfo info;
        info.prefix = layer.getNamePrefix();
        layer.getOrigin(info.origin.x, info.origin.y, info.origin.z);
        info.classIDs = layer.getClassIDs();
        out.push_back(info);
    }
    layer.endQuery();
    return out;
}

} // namespace citychain
