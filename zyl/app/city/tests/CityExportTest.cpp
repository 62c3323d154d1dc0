// "plenvia-city export": the demonstration city written as a ".ybx" file and
// read back through the model reader and as plain glTF JSON; the buildings
// are the GeoPackage's footprints moved by the printed offset; materials and
// textures only when asked for; failures leave no file and keep an earlier one.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <ogrsf_frmts.h>

#include <cstring>
#include <regex>

#include "CityChainSupport.h"
#include "ScratchFolder.h"
#include "VexaGdal.h"
#include "YbxSceneReader.h"

namespace {

using namespace citychain;

// Runs the program's export command through City() and compares the written file with the data
// that went into the model. ReadFootprints gives the expected boxes and Boxes the exported ones.
// Boxes can only place them once ParseOffset has taken the offset from the command's printed
// output, because positions in the file are relative to it. The fixture builds one model that both
// tests share, so each test writes its exports under file names of its own.
struct ExportedFootprint {
    double minX, minY, maxX, maxY;
    double height;
    // Corners of the outer ring without the closing point: a square stored with 5 points counts 4.
    // It stays 0 for geometry that is not a simple polygon, which also makes both vertex bounds in
    // the test 0.
    int points;
};

// The buildings of the GeoPackage: their envelopes, heights and outer ring
// sizes.
std::vector<ExportedFootprint> ReadFootprints(const fs::path& gpkg)
{
    std::vector<ExportedFootprint> out;
    vexa::RegisterGdalDrivers();
    std::unique_ptr<GDALDataset> ds(static_cast<GDALDataset*>(
        GDALOpenEx(gpkg.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    // A file that cannot be opened or has no such layer gives an empty list; the caller's check on
    // the number of footprints turns that into a failure.
    if (!ds)
        return out;
    OGRLayer* layer = ds->GetLayerByName("buildings");
    if (!layer)
        return out;
    layer->ResetReading();
    // The caller owns each feature GetNextFeature returns, so it is destroyed at the end of the
    // loop body even when it has no geometry.
    while (OGRFeature* feature = layer->GetNextFeature()) {
        const OGRGeometry* geometry = feature->GetGeometryRef();
        if (geometry) {
            OGREnvelope e;
            geometry->getEnvelope(&e);
            int points = 0;
            // wkbFlatten drops the Z and M flags, so polygons with heights in their coordinates
            // are counted too.
            if (wkbFlatten(geometry->getGeometryType()) == wkbPolygon)
                points = geometry->toPolygon()->getExteriorRing()->getNumPoints() - 1;
            out.push_back({e.MinX, e.MinY, e.MaxX, e.MaxY, feature->GetFieldAsDouble("height"), points});
        }
        OGRFeature::DestroyFeature(feature);
    }
    return out;
}

// A node's box in the target system: (east, height, -north) plus the offset.
struct NodeBox {
    std::string name;
    // The box starts inside out, so the first vertex sets both ends of each axis. A node without
    // vertices keeps min above max and matches no footprint.
    double minX = 1e300, minY = 1e300, minZ = 1e300, maxX = -1e300, maxY = -1e300, maxZ = -1e300;
    size_t vertices = 0;
};

std::vector<NodeBox> Boxes(const ybx::Scene& scene, const double offset[3], const std::string& prefix)
{
    std::vector<NodeBox> out;
    for (const ybx::Node& node : scene.nodes) {
        // rfind with position 0 compares only the start of the name, so a prefix further inside a
        // name does not count.
        if (node.name.rfind(prefix, 0) != 0 || node.meshes.empty())
            continue;
        NodeBox b;
        b.name = node.name;
        // All meshes of a node go into one box. Their positions are used as stored; no node
        // transform is applied.
        for (int m : node.meshes) {
            const ybx::Mesh& mesh = scene.meshes[size_t(m)];
            b.vertices += mesh.VertexCount();
            for (size_t v = 0; v < mesh.VertexCount(); ++v) {
                const double x = mesh.positions[3 * v] + offset[0];
                // North is the negated third coordinate and height the second. With offset
                // 1000,2000,0 the stored position (3, 7, -5) becomes east 1003, north 2005, height
                // 7.
                const double y = -double(mesh.positions[3 * v + 2]) + offset[1];
                const double z = mesh.positions[3 * v + 1] + offset[2];
                b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
                b.minZ = std::min(b.minZ, z), b.maxZ = std::max(b.maxZ, z);
            }
        }
        out.push_back(b);
    }
    return out;
}

// The offset the export printed ("offset X,Y,Z").
bool ParseOffset(const std::string& text, double offset[3])
{
    std::smatch m;
    const std::regex pattern("offset ([-0-9.e+]+),([-0-9.e+]+),([-0-9.e+]+)");
    // Takes the first match anywhere in the text and leaves offset untouched when there is none.
    // Group 0 is the whole match, so the numbers are groups 1 to 3.
    if (!std::regex_search(text, m, pattern))
        return false;
    for (int i = 0; i < 3; ++i)
        offset[i] = std::stod(m[size_t(i + 1)].str());
    return true;
}

// The JSON chunk of a binary glTF file, parsed by Qt: the file as another
// tool sees it.
QJsonObject GltfJson(const fs::path& path)
{
    const std::string bytes = ReadFile(path);
    // 12 bytes of file header and 8 of chunk header must be there before the copies below read
    // them.
    if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0)
        return QJsonObject();
    uint32_t version = 0, length = 0, chunk = 0, type = 0;
    // memcpy reads the fields without needing alignment. They are taken in the host's byte order,
    // which matches the format's on a little-endian machine.
    std::memcpy(&version, bytes.data() + 4, 4);
    std::memcpy(&length, bytes.data() + 8, 4);
    std::memcpy(&chunk, bytes.data() + 12, 4);
    std::memcpy(&type, bytes.data() + 16, 4);
    // The stated length must be the file's exact size, so a cut-off file or trailing bytes are
    // refused. The chunk must also fit: in a file of 1000 bytes it may hold at most 980.
    if (version != 2 || length != bytes.size() || type != 0x4E4F534Au || 20 + size_t(chunk) > bytes.size())
        return QJsonObject();
    // Text that does not parse gives an empty object as well, so callers need only one isEmpty
    // check for every kind of failure.
    return QJsonDocument::fromJson(QByteArray(bytes.data() + 20, int(chunk))).object();
}

// The demonstration city imported (no tiles: the export does not read them),
// made once per test process in its own folder.
class CityExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch = new plenviatest::ScratchFolder("city-export");
        data = scratch->fsPath() / "data";
        model = scratch->fsPath() / "city.sqlite";
        const std::vector<std::vector<std::string>> steps = {
            {"demo-data", data.string()},
            {"create", model.string(), "--crs", "EPSG:32632"},
            {"import", model.string(), (data / "dem.tif").string(), (data / "imagery.tif").string(),
             (data / "city.gpkg").string()},
        };
        // Each step needs the result of the one before, so the first failure ends the setup with
        // ready still false and the output so far in setupLog.
        for (const auto& step : steps) {
            const Outcome o = City(step);
            setupLog += "$ plenvia-city " + step[0] + "\n" + o.out + o.err;
            if (o.status != 0)
                return;
        }
        ready = true;
    }
    static void TearDownTestSuite()
    {
        delete scratch;
        scratch = nullptr;
    }
    // A fatal failure here keeps googletest from running the test body, so no test works on a
    // half-built model, and each one shows the setup's log.
    void SetUp() override { ASSERT_TRUE(ready) << setupLog; }

    static inline plenviatest::ScratchFolder* scratch = nullptr;
    static inline fs::path data, model;
    static inline std::string setupLog;
    static inline bool ready = false;
};

TEST_F(CityExportTest, TheBuildingsAreTheFootprintsOfTheGeoPackageMovedByTheOffset)
{
    const std::vector<ExportedFootprint> footprints = ReadFootprints(data / "city.gpkg");
    // Without this an empty list would let the loop over the footprints pass without checking
    // anything.
    ASSERT_GT(footprints.size(), 50u);
    for (const bool materials : {true, false}) {
        SCOPED_TRACE(materials ? "with materials" : "without materials");
        const fs::path out = scratch->fsPath() / (materials ? "city.ybx" : "plain.ybx");
        std::vector<std::string> args = {"export", model.string(), out.string()};
        if (!materials)
            args.push_back("--no-materials");
        const Outcome o = City(args);
        ASSERT_EQ(o.status, 0) << o.out << o.err;
        double offset[3];
        ASSERT_TRUE(ParseOffset(o.out + o.err, offset)) << o.out << o.err;
        // The whole model: 1000 m square from the demonstration origin.
        EXPECT_DOUBLE_EQ(offset[0], zyl::city::DemoData::OriginX + 500.0);
        EXPECT_DOUBLE_EQ(offset[1], zyl::city::DemoData::OriginY + 500.0);
        EXPECT_DOUBLE_EQ(offset[2], 0.0);

        // The file as another tool sees it: binary glTF 2.0 with a JSON chunk.
        const QJsonObject json = GltfJson(out);
        ASSERT_FALSE(json.isEmpty());
        EXPECT_EQ(json["asset"].toObject()["version"].toString(), "2.0");
        const QJsonArray images = json["images"].toArray();
        if (materials) {
            // Must come before the loop, which would check nothing on an empty array.
            ASSERT_FALSE(images.isEmpty());
            for (const QJsonValue& image : images)
                EXPECT_EQ(image.toObject()["mimeType"].toString(), "image/png");
        } else {
            EXPECT_TRUE(images.isEmpty());
        }

        ybx::Scene scene;
        std::wstring error;
        ASSERT_TRUE(ybx::SceneReader::Read(out.wstring(), scene, error)) << zyl::W2A_SLOW(error);
        int textured = 0;
        for (const ybx::Material& m : scene.materials)
            textured += m.HasTexture();
        if (materials) {
            EXPECT_GE(scene.materials.size(), 3u);
            EXPECT_GE(scene.textures.size(), 1u);
            EXPECT_GE(textured, 1);
        } else {
            EXPECT_EQ(scene.textures.size(), 0u);
            EXPECT_EQ(textured, 0);
            for (const ybx::Mesh& mesh : scene.meshes)
                EXPECT_TRUE(mesh.texcoords.empty()) << mesh.name;
        }

        // Buildings, told apart from the ground by their names.
        const std::vector<NodeBox> buildings = Boxes(scene, offset, "Buildings ");
        // Catches surplus buildings, which the search by footprint below would not notice.
        EXPECT_EQ(buildings.size(), footprints.size());
        EXPECT_FALSE(Boxes(scene, offset, "Terrain").empty());
        size_t matched = 0;
        for (const ExportedFootprint& f : footprints) {
            const NodeBox* hit = nullptr;
            // All four sides must agree within 5 cm: a side at 10.00 accepts 10.03 but not 10.06.
            // Heights play no part in the match.
            for (const NodeBox& b : buildings)
                if (std::abs(b.minX - f.minX) < 0.05 && std::abs(b.maxX - f.maxX) < 0.05 &&
                    std::abs(b.minY - f.minY) < 0.05 && std::abs(b.maxY - f.maxY) < 0.05)
                    hit = &b;
            if (!hit) {
                // Not fatal, so every unmatched footprint gets reported; the continue keeps the
                // null hit from being used below.
                ADD_FAILURE() << "no building over the footprint " << f.minX << "," << f.minY << " - " << f.maxX << ","
                              << f.maxY;
                continue;
            }
            ++matched;
            // Walls and roof: at least two vertices per footprint corner,
            // and no more than a few dozen.
            EXPECT_GE(hit->vertices, size_t(2 * f.points)) << hit->name;
            // A footprint of 4 corners may thus have 8 to 240 vertices.
            EXPECT_LE(hit->vertices, size_t(60 * f.points)) << hit->name;
            // Standing on the ground with its height (the ground may slope
            // under it).
            EXPECT_GE(hit->maxZ - hit->minZ, f.height - 0.05) << hit->name;
            // A building 10 m high may span 9.95 m to 40 m from its lowest to its highest vertex.
            EXPECT_LE(hit->maxZ - hit->minZ, f.height + 30.0) << hit->name;
        }
        EXPECT_EQ(matched, footprints.size());
    }
}

// Runs every case twice, first with no file at the target and then with an earlier one. Cases that
// name another path or none still check that the target and its folder stay as they were.
TEST_F(CityExportTest, AFailedExportLeavesNoFileAndKeepsAnEarlierOne)
{
    const fs::path folder = scratch->fsPath() / "failures";
    fs::create_directories(folder);
    struct Case {
        const char* name;
        std::vector<std::string> args; // after "export"; "@" is the target
        // In the table 1 goes with a well-formed command that cannot be carried out, 64 with a
        // command line that is itself wrong.
        int status;
        const char* message;
    };
    // A well-formed extent, so the command gets past its argument checks and fails only because no
    // data lies there.
    const std::string far = "400000,5400000,400100,5400100";
    const Case cases[] = {
        {"region without data", {model.string(), "@", "--extent", far}, 1, "nothing to export"},
        {"missing folder", {model.string(), (folder / "none" / "x.ybx").string()}, 1, "does not exist"},
        {"not a .ybx name", {model.string(), (folder / "x.obj").string()}, 1, "must be a \".ybx\" file"},
        {"missing model", {(folder / "none.sqlite").string(), "@"}, 1, "no model at"},
        {"extent of three numbers", {model.string(), "@", "--extent", "1,2,3"}, 64, "MINX,MINY,MAXX,MAXY"},
        {"extent upside down", {model.string(), "@", "--extent", "500100,5500100,500000,5500000"}, 64, "MINX < MAXX"},
        {"no target", {model.string()}, 64, "export needs MODEL and OUT.ybx"},
        {"flag given twice", {model.string(), "@", "--no-materials", "--no-materials"}, 64, "twice"},
        {"unknown option", {model.string(), "@", "--lod", "2"}, 64, "unknown option --lod"},
    };
    const fs::path target = folder / "kept.ybx";
    for (const bool earlier : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (earlier ? ", earlier file" : ""));
            std::error_code ec;
            // Clears what the previous case left. The error code overload does not throw, and a
            // file that is already missing is no error.
            fs::remove(target, ec);
            // The temporary stream closes at the end of this statement, so the text is in the file
            // before the program starts.
            if (earlier)
                std::ofstream(target) << "earlier export";
            std::vector<std::string> args = {"export"};
            for (const std::string& a : c.args)
                args.push_back(a == "@" ? target.string() : a);
            const Outcome o = City(args);
            EXPECT_EQ(o.status, c.status) << o.out << o.err;
            EXPECT_NE((o.out + o.err).find(c.message), std::string::npos) << o.out << o.err;
            if (earlier)
                EXPECT_EQ(ReadFile(target), "earlier export");
            else
                EXPECT_FALSE(fs::exists(target));
            // Nothing else (no temporary file) stays in the folder.
            size_t entries = 0;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
                ++entries;
            // The one entry allowed is the earlier file. A folder "none" created for the missing
            // folder case would be counted too.
            EXPECT_EQ(entries, earlier ? 1u : 0u);
        }
    }
    // A folder that cannot be written (the check means nothing to root).
    if (geteuid() != 0) {
        const fs::path locked = scratch->fsPath() / "locked";
        fs::create_directories(locked);
        // Has to be written before the folder loses its write permission, as no entry can be
        // created in it afterwards.
        std::ofstream(locked / "kept.ybx") << "earlier export";
        // The folder can still be listed and entered, but nothing in it can be created, renamed or
        // removed. The file keeps its own write permission, so its unchanged text also shows that
        // it was not overwritten in place.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        const Outcome o = City({"export", model.string(), (locked / "kept.ybx").string()});
        // Given back before the checks, so that the folder can be emptied again whatever they
        // find.
        fs::permissions(locked, fs::perms::owner_all);
        EXPECT_EQ(o.status, 1) << o.out << o.err;
        EXPECT_EQ(ReadFile(locked / "kept.ybx"), "earlier export");
    }
}

} // namespace
