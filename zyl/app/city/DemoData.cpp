/*
 * Generates a synthetic city as an elevation raster, an image raster and a GeoPackage of
 * buildings, roads and water. The three writers run one after another and share one Terrain, whose
 * formulas place the hill, river and streets, so the picture, the heights and the vectors agree.
 * Everything is computed in local coordinates from the south-west corner; the origin is added only
 * when a geotransform or geometry is written. Random shapes and texture noise come from a fixed
 * seed, so the same scale gives the same layout. Each writer returns false with a message in
 * error, and the first failure ends the run.
 */
#include "DemoData.h"

#include "VexaGdal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

namespace zyl::city {

namespace {

namespace fs = std::filesystem;

constexpr double kDemoPi = 3.14159265358979323846;
// DemoData::Side() gives multiples of 20, so both cell sizes divide the side without a remainder:
// a side of 1000 makes 500 elevation cells and 1000 image cells.
constexpr double kDemCell = 2.0;
constexpr double kImageCell = 1.0;
constexpr double kStreetSpacing = 100.0;
constexpr double kStreetHalfWidth = 3.5;
constexpr uint64_t kSeed = 0x5eed2026c17ULL;

// SplitMix64: the same numbers on every platform and library, unlike the
// standard distributions.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi).
    double uniform(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    // The whole state of the generator. A number depends only on the seed and on how many were
    // drawn before it, so adding or removing one draw changes everything drawn later.
    uint64_t m_state;
};

// A hash of a cell to [0, 1), for texture noise that does not depend on the
// order pixels are written in.
double CellNoise(int64_t x, int64_t y)
{
    uint64_t h = uint64_t(x) * 0x9e3779b97f4a7c15ULL ^ uint64_t(y) * 0xc2b2ae3d27d4eb4fULL ^ kSeed;
    h = (h ^ (h >> 31)) * 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 29;
    // The top 53 bits, scaled by 2^-53, fit a double exactly and stay below 1.
    return double(h >> 11) * (1.0 / 9007199254740992.0);
}

// The shape of the land as pure functions of local x (east) and y (north), both from 0 to side.
// Changing a formula here moves the relief, the painted picture and the choice of building lots
// together.
struct Terrain {
    double side;
    double hillX, hillY, hillRadius;

    // The hill scales with the area: for a side of 1000 its centre is at (300, 720) and its radius
    // is 120.
    explicit Terrain(double s) : side(s), hillX(0.3 * s), hillY(0.72 * s), hillRadius(0.12 * s) {}

    double hill(double x, double y) const
    {
        const double dx = x - hillX, dy = y - hillY;
        // A Gaussian bump, 45 high at the centre and about 27.3 at one hillRadius from it. It
        // never quite reaches zero, so users compare it with a threshold.
        return 45.0 * std::exp(-(dx * dx + dy * dy) / (2.0 * hillRadius * hillRadius));
    }
    // Measured straight north or south to the centre line, not at right angles to it, so on a
    // slanting stretch it is more than the true distance.
    double riverDistance(double x, double y) const { return std::abs(y - DemoData::RiverY(x, side)); }
    double height(double x, double y) const
    {
        const double d = riverDistance(x, y);
        // A plane rising gently to the north-east (from 100 to 112 over a side of 1000), plus the
        // hill, minus the river's valley. The valley is 7 deep on the centre line and about 4.2
        // deep at a distance of 30.
        return 100.0 + 0.008 * x + 0.004 * y + hill(x, y) - 7.0 * std::exp(-d * d / (2.0 * 30.0 * 30.0));
    }
    // Distance to the nearest street centre line.
    static double streetDistance(double v)
    {
        // Centre lines lie at 50, 150, 250 and so on. For v = 30, fmod gives -20 because it keeps
        // the sign of its first argument; adding the spacing makes 80, and the nearer side is 100
        // - 80 = 20.
        const double m = std::fmod(v - kStreetSpacing / 2, kStreetSpacing);
        const double r = m < 0 ? m + kStreetSpacing : m;
        return std::min(r, kStreetSpacing - r);
    }
};

OGRSpatialReference DemoSrs()
{
    OGRSpatialReference srs;
    srs.importFromEPSG(DemoData::Epsg);
    // Keeps coordinates as x east, y north, whatever axis order the EPSG definition states. The
    // geotransform and all geometries here are written in that order.
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

// A GeoTIFF of bands x type over the area with cells of the size; rows go
// north to south.
std::unique_ptr<GDALDataset> MakeRaster(const std::string& path, int cols, int rows, int bands, GDALDataType type,
                                        double cell, double side, std::string& error)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    if (!driver) {
        error = "GDAL has no GeoTIFF driver";
        return nullptr;
    }
    char** options = nullptr;
    options = CSLSetNameValue(options, "TILED", "YES");
    options = CSLSetNameValue(options, "COMPRESS", "DEFLATE");
    if (bands == 3)
        options = CSLSetNameValue(options, "PHOTOMETRIC", "RGB");
    std::unique_ptr<GDALDataset> ds(driver->Create(path.c_str(), cols, rows, bands, type, options));
    // GDAL does not take over the option list, so it is freed here whether or not the file was
    // created.
    CSLDestroy(options);
    if (!ds) {
        error = "cannot create " + path + ": " + CPLGetLastErrorMsg();
        return nullptr;
    }
    // The transform starts at the north-west corner, hence OriginY + side and a negative row step.
    // The writers must therefore fill row 0 with the northernmost cells.
    double transform[6] = {DemoData::OriginX, cell, 0.0, DemoData::OriginY + side, 0.0, -cell};
    ds->SetGeoTransform(transform);
    const OGRSpatialReference srs = DemoSrs();
    ds->SetSpatialRef(&srs);
    return ds;
}

bool WriteDem(const std::string& path, const Terrain& terrain, std::string& error)
{
    const int n = int(std::lround(terrain.side / kDemCell));
    std::unique_ptr<GDALDataset> ds = MakeRaster(path, n, n, 1, GDT_Float32, kDemCell, terrain.side, error);
    if (!ds)
        return false;
    std::vector<float> row(size_t(n), 0.f);
    GDALRasterBand* band = ds->GetRasterBand(1);
    for (int r = 0; r < n; ++r) {
        // Heights are taken at cell centres: with a side of 1000, row 0 is at y = 999 and the last
        // row at y = 1.
        const double y = terrain.side - (r + 0.5) * kDemCell;
        for (int c = 0; c < n; ++c)
            row[size_t(c)] = float(terrain.height((c + 0.5) * kDemCell, y));
        // Writing row by row keeps only one row in memory, however large the area is.
        if (band->RasterIO(GF_Write, 0, r, n, 1, row.data(), n, 1, GDT_Float32, 0, 0) != CE_None) {
            error = "cannot write " + path + ": " + CPLGetLastErrorMsg();
            return false;
        }
    }
    return true;
}

bool WriteImagery(const std::string& path, const Terrain& terrain, std::string& error)
{
    const int n = int(std::lround(terrain.side / kImageCell));
    std::unique_ptr<GDALDataset> ds = MakeRaster(path, n, n, 3, GDT_Byte, kImageCell, terrain.side, error);
    if (!ds)
        return false;
    std::vector<unsigned char> rgb(size_t(n) * 3);
    for (int r = 0; r < n; ++r) {
        const double y = terrain.side - (r + 0.5) * kImageCell;
        for (int c = 0; c < n; ++c) {
            const double x = (c + 0.5) * kImageCell;
            // Grass, a little lighter or darker by 20 m patches and per pixel.
            const double patch = CellNoise(int64_t(x / 20), int64_t(y / 20));
            const double grain = CellNoise(c, r);
            // The colours are laid in order of priority: grass, then rock, then streets, then
            // water. A later test overwrites an earlier one, so a street crossing the river
            // disappears under the water.
            double red = 78 + 22 * patch + 10 * grain, green = 118 + 26 * patch + 10 * grain, blue = 52 + 8 * grain;
            // The hill exceeds 32 within about 0.83 of its radius, which is some 99 around the
            // centre for a side of 1000.
            if (terrain.hill(x, y) > 32.0) {
                red = 128 + 20 * grain;
                green = 112 + 16 * grain;
                blue = 90 + 12 * grain;
            }
            // The smaller of the two distances counts, so a pixel is paved when it is near either
            // a north-south or an east-west street. The extra 1.0 is the same margin that
            // WriteVectors keeps between centre line and lot.
            if (std::min(Terrain::streetDistance(x), Terrain::streetDistance(y)) < kStreetHalfWidth + 1.0) {
                red = green = blue = 105 + 15 * grain;
            }
            if (terrain.riverDistance(x, y) < DemoData::RiverHalfWidth + 2.0) {
                red = 40 + 8 * grain;
                green = 78 + 10 * grain;
                blue = 128 + 12 * grain;
            }
            unsigned char* p = &rgb[size_t(c) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(red, 0.0, 255.0));
            p[1] = static_cast<unsigned char>(std::clamp(green, 0.0, 255.0));
            p[2] = static_cast<unsigned char>(std::clamp(blue, 0.0, 255.0));
        }
        // Pixel-interleaved: band spacing 1, pixel spacing 3.
        if (ds->RasterIO(GF_Write, 0, r, n, 1, rgb.data(), n, 1, GDT_Byte, 3, nullptr, 3, 3 * n, 1) != CE_None) {
            error = "cannot write " + path + ": " + CPLGetLastErrorMsg();
            return false;
        }
    }
    return true;
}

// Turns local points into a closed ring in the demo's coordinate system. Callers leave out the
// repeated first point, because closeRings() adds it.
OGRLinearRing Ring(const std::vector<std::pair<double, double>>& points)
{
    OGRLinearRing ring;
    for (const auto& [x, y] : points)
        ring.addPoint(DemoData::OriginX + x, DemoData::OriginY + y);
    ring.closeRings();
    return ring;
}

// One building footprint in the lot [x0, x0 + lot) x [y0, y0 + lot):
// rectangles, L shapes and courtyards (outer ring with a hole).
OGRPolygon Footprint(Random& random, double x0, double y0, double lot)
{
    // With the lot of 45.5 that WriteVectors passes, the sides lie between 16 and 33.5. The
    // offsets then keep at least 5 free on every side of the lot, so neighbouring buildings stay
    // at least 10 apart. A lot of 28 or less would turn the size range upside down.
    const double w = random.uniform(16.0, lot - 12.0), h = random.uniform(16.0, lot - 12.0);
    const double x = x0 + random.uniform(5.0, lot - w - 5.0), y = y0 + random.uniform(5.0, lot - h - 5.0);
    const double shape = random.uniform(0.0, 1.0);
    OGRPolygon polygon;
    // The minimum of 24 leaves a courtyard at least 8 wide after an inset of 8 on both sides. A
    // smaller footprint that drew a courtyard falls through to the L shape.
    if (shape < 0.15 && w >= 24.0 && h >= 24.0) {
        OGRLinearRing outer = Ring({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
        const double inset = 8.0;
        // The hole runs the other way round, as OGC polygons have it.
        OGRLinearRing hole = Ring({{x + inset, y + inset},
                                   {x + inset, y + h - inset},
                                   {x + w - inset, y + h - inset},
                                   {x + w - inset, y + inset}});
        polygon.addRing(&outer);
        polygon.addRing(&hole);
    } else if (shape < 0.4) {
        // The L is a rectangle without its north-east corner; the cut takes 40 to 60 percent of
        // each side. These two draws happen only for this shape, so the number of draws per
        // building varies.
        const double cw = w * random.uniform(0.4, 0.6), ch = h * random.uniform(0.4, 0.6);
        OGRLinearRing outer =
            Ring({{x, y}, {x + w, y}, {x + w, y + h - ch}, {x + w - cw, y + h - ch}, {x + w - cw, y + h}, {x, y + h}});
        polygon.addRing(&outer);
    } else {
        OGRLinearRing outer = Ring({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
        polygon.addRing(&outer);
    }
    return polygon;
}

// GeoPackage writes are slow one by one: each layer is written in one
// transaction.
bool Begin(OGRLayer& layer, std::string& error)
{
    if (layer.StartTransaction() == OGRERR_NONE)
        return true;
    error = std::string("cannot start writing the layer ") + layer.GetName() + ": " + CPLGetLastErrorMsg();
    return false;
}

bool Commit(OGRLayer& layer, std::string& error)
{
    if (layer.CommitTransaction() == OGRERR_NONE)
        return true;
    error = std::string("cannot write the layer ") + layer.GetName() + ": " + CPLGetLastErrorMsg();
    return false;
}

// Creates a layer with a "name" field. The dataset owns the returned layer, so the pointer is good
// only while the dataset is open.
OGRLayer* MakeLayer(GDALDataset& ds, const char* name, OGRwkbGeometryType type, std::string& error)
{
    OGRSpatialReference srs = DemoSrs();
    OGRLayer* layer = ds.CreateLayer(name, &srs, type, nullptr);
    if (!layer) {
        error = std::string("cannot create the layer ") + name + ": " + CPLGetLastErrorMsg();
        return nullptr;
    }
    OGRFieldDefn nameField("name", OFTString);
    layer->CreateField(&nameField);
    return layer;
}

// Writes one feature. A null height means that the layer has no "height" field, as for roads and
// water; the geometry is copied, so the caller keeps its own.
bool Add(OGRLayer& layer, const OGRGeometry& geometry, const std::string& name, const double* height,
         std::string& error)
{
    OGRFeature feature(layer.GetLayerDefn());
    feature.SetField("name", name.c_str());
    if (height)
        feature.SetField("height", *height);
    feature.SetGeometry(&geometry);
    if (layer.CreateFeature(&feature) != OGRERR_NONE) {
        error = "cannot write the feature " + name + ": " + CPLGetLastErrorMsg();
        return false;
    }
    return true;
}

bool WriteVectors(const std::string& path, const Terrain& terrain, std::string& error)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    if (!driver) {
        error = "GDAL has no GeoPackage driver";
        return false;
    }
    std::unique_ptr<GDALDataset> ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds) {
        error = "cannot create " + path + ": " + CPLGetLastErrorMsg();
        return false;
    }
    const double side = terrain.side;
    // Each layer is made only if the one before it succeeded, so error keeps the message of the
    // first failure and testing the last pointer covers all three.
    OGRLayer* buildings = MakeLayer(*ds, "buildings", wkbPolygon, error);
    OGRLayer* roads = buildings ? MakeLayer(*ds, "roads", wkbLineString, error) : nullptr;
    OGRLayer* water = roads ? MakeLayer(*ds, "water", wkbPolygon, error) : nullptr;
    if (!water)
        return false;
    // Only buildings carry a height. The field must exist before the first feature, since Add()
    // builds features from the layer's definition.
    OGRFieldDefn heightField("height", OFTReal);
    buildings->CreateField(&heightField);

    Random random(kSeed);
    int count = 0;
    if (!Begin(*buildings, error))
        return false;
    // Blocks between the streets, 2 x 2 lots each; none in the river's
    // valley nor on the hill's rock.
    const double lot = (kStreetSpacing - 2 * (kStreetHalfWidth + 1.0)) / 2;
    // Only whole blocks are filled. For a side of 1000, bx runs from 50 to 850, giving 9 x 9
    // blocks with 324 lots before any are skipped, and a strip of 50 along each edge stays empty.
    // In the first block the lots start at 54.5 and 100 and end at 145.5, just short of the next
    // street.
    for (double bx = kStreetSpacing / 2; bx + kStreetSpacing <= side; bx += kStreetSpacing) {
        for (double by = kStreetSpacing / 2; by + kStreetSpacing <= side; by += kStreetSpacing) {
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    const double x0 = bx + kStreetHalfWidth + 1.0 + i * lot;
                    const double y0 = by + kStreetHalfWidth + 1.0 + j * lot;
                    // Drawn for every lot, so skipped lots keep the others' shapes.
                    OGRPolygon footprint = Footprint(random, x0, y0, lot);
                    // The height is also drawn before the tests below, for the same reason as the
                    // footprint. It is rounded to one decimal.
                    const double height = std::round(random.uniform(8.0, 40.0) * 10.0) / 10.0;
                    const double cx = x0 + lot / 2, cy = y0 + lot / 2;
                    if (terrain.riverDistance(cx, cy) < DemoData::RiverHalfWidth + lot / 2 + 12.0)
                        continue;
                    // This limit is lower than the 32 at which the picture turns to rock, so lot
                    // centres keep a little outside the painted rock.
                    if (terrain.hill(cx, cy) > 30.0)
                        continue;
                    // Counted after the tests, so the names run on without gaps.
                    ++count;
                    if (!Add(*buildings, footprint, "Building " + std::to_string(count), &height, error))
                        return false;
                }
            }
        }
    }
    if (!Commit(*buildings, error) || !Begin(*roads, error))
        return false;
    int street = 0;
    // The same positions as in Terrain::streetDistance(), so the lines run down the middle of the
    // painted streets. A side of 1000 gives ten streets and ten avenues, each crossing the whole
    // area.
    for (double v = kStreetSpacing / 2; v < side; v += kStreetSpacing) {
        ++street;
        OGRLineString eastWest, northSouth;
        eastWest.addPoint(DemoData::OriginX, DemoData::OriginY + v);
        eastWest.addPoint(DemoData::OriginX + side, DemoData::OriginY + v);
        northSouth.addPoint(DemoData::OriginX + v, DemoData::OriginY);
        northSouth.addPoint(DemoData::OriginX + v, DemoData::OriginY + side);
        if (!Add(*roads, eastWest, "Street " + std::to_string(street), nullptr, error) ||
            !Add(*roads, northSouth, "Avenue " + std::to_string(street), nullptr, error))
            return false;
    }
    if (!Commit(*roads, error))
        return false;

    // The river from the west edge to the east edge, sampled every 10 m.
    std::vector<std::pair<double, double>> outline;
    // A side of 1000 gives 100 steps, hence 101 points on each bank.
    const int steps = int(std::lround(side / 10.0));
    for (int i = 0; i <= steps; ++i) {
        const double x = side * i / steps;
        outline.emplace_back(x, DemoData::RiverY(x, side) - DemoData::RiverHalfWidth);
    }
    // The north bank is walked back from east to west, so that both banks join into one ring that
    // does not cross itself.
    for (int i = steps; i >= 0; --i) {
        const double x = side * i / steps;
        outline.emplace_back(x, DemoData::RiverY(x, side) + DemoData::RiverHalfWidth);
    }
    OGRPolygon river;
    OGRLinearRing ring = Ring(outline);
    river.addRing(&ring);
    return Begin(*water, error) && Add(*water, river, "River", nullptr, error) && Commit(*water, error);
}

} // namespace

double DemoData::Side(int scale)
{
    // The area, not the side, grows with the scale: scale 1 gives 1000, scale 4 gives 2000, and
    // scale 2 gives 1414.2, rounded to 1420. Values below 1 count as 1.
    return std::round(1000.0 * std::sqrt(double(std::max(scale, 1))) / 20.0) * 20.0;
}

double DemoData::RiverY(double x, double side)
{
    // One and a half waves around 0.35 of the side, swinging 0.05 either way. For a side of 1000
    // the river enters at y = 350 and stays between 300 and 400, well south of the hill's centre
    // at 720.
    return 0.35 * side + 0.05 * side * std::sin(2.0 * kDemoPi * 1.5 * x / side);
}

bool DemoData::Write(const std::string& folder, int scale, std::string& error)
{
    if (scale < 1 || scale > 1000) {
        error = "the scale must be between 1 and 1000";
        return false;
    }
    std::error_code ec;
    // The error code only keeps this call from throwing. The directory test below decides, so a
    // folder that already exists is accepted.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        error = "cannot create the folder " + folder;
        return false;
    }
    // Must come before the writers, which look up their drivers by name.
    vexa::RegisterGdalDrivers();
    const Terrain terrain(Side(scale));
    const fs::path base(folder);
    // GeoPackage and GeoTIFF refuse or append to an existing file.
    for (const char* name : {"dem.tif", "imagery.tif", "city.gpkg"})
        fs::remove(base / name, ec);
    // Files finished before a failure stay in the folder.
    return WriteDem((base / "dem.tif").string(), terrain, error) &&
           WriteImagery((base / "imagery.tif").string(), terrain, error) &&
           WriteVectors((base / "city.gpkg").string(), terrain, error);
}

} // namespace zyl::city
