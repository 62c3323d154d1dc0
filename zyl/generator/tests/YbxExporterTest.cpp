// The ".ybx" writer of the 3D model export, driven as the city generator
// drives it and read back through the model reader.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "EffectDefinition.h"
#include "ImageUtil.h"
#include "LogCapture.h"
#include "RunProgram.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TriangleMesh.h"
#include "YbxExporter.h"
#include "YbxSceneReader.h"

namespace zyl {
namespace {

namespace fs = std::filesystem;
using plenviatest::ScratchFolder;

// Target coordinates of the size of UTM ones. The reader returns positions as floats, and near
// 5,500,000 neighbouring floats are 0.5 apart, so differences of 1e-4 can only be checked once
// this offset is taken off.
const Vec<3, double> Offset(500000.0, 5500000.0, 100.0);

// A box of w x d x h standing at (x, y, z) in target coordinates: eight
// corners, twelve triangles.
void MakeBox(TriangleMesh& mesh, double x, double y, double z, double w, double d, double h, bool uv)
{
    // The bits of i pick the corner: bit 0 moves along x, bit 1 along y, bit 2 along z. Corner 5
    // (binary 101) is (x + w, y, z + h).
    for (int i = 0; i < 8; ++i) {
        mesh.positions.push_back(Vec<3, double>(x + (i & 1 ? w : 0), y + (i & 2 ? d : 0), z + (i & 4 ? h : 0)));
        mesh.normals.push_back(Vec<3, float>(0, 0, 1));
        // Without uv the coordinate list stays empty instead of being filled with zeros. With it,
        // u and v follow x and y alone, so corner 4 repeats the (0, 0) of corner 0.
        if (uv)
            mesh.texCoords[0].push_back(Vec<2, double>(i & 1, (i & 2) ? 1 : 0));
    }
    // Two triangles for each of the six sides, all sharing the eight corners. The indices count
    // from 0, so the mesh passed in must be empty: appended to a filled one, they would point at
    // its earlier vertices.
    const unsigned faces[] = {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                              2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5};
    for (unsigned f : faces)
        mesh.indices.push_back(f);
}

// An ASSERT leaves just the function it stands in, and needs one returning void. A failed save is
// recorded as a failure, but the caller goes on.
void WritePng(const fs::path& path, int size)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

// The file's bytes, unchanged by the binary mode, which FileTexcoords needs for its fixed offsets.
// A file that cannot be opened gives an empty string, not an error.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts files and folders directly in the folder without going into them, so a leftover file
// beside the target raises the number by one.
size_t EntriesIn(const fs::path& folder)
{
    size_t n = 0;
    for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it)
        ++n;
    return n;
}

// The nodes that carry meshes (the reader lists the file's root as well).
std::vector<ybx::Node> MeshNodes(const ybx::Scene& scene)
{
    // The nodes are copied into a new list. Pointers to its elements hold only as long as the
    // caller keeps that list.
    std::vector<ybx::Node> out;
    for (const ybx::Node& node : scene.nodes)
        if (!node.meshes.empty())
            out.push_back(node);
    return out;
}

// Compares a byte colour with the material's 0 to 1 floats. The tolerance of 0.001 is below one
// byte step (1/255 is about 0.0039), so a neighbouring colour does not match. Alpha is not
// compared.
bool HasColour(const ybx::Scene& scene, const Color4B& c)
{
    for (const ybx::Material& m : scene.materials)
        if (std::abs(m.diffuse.r - c.r / 255.f) < 1e-3f && std::abs(m.diffuse.g - c.g / 255.f) < 1e-3f &&
            std::abs(m.diffuse.b - c.b / 255.f) < 1e-3f)
            return true;
    return false;
}

// GoogleTest builds a new fixture for each test, so each has its own scratch folder. Within one
// test, exports that use config() unchanged write to the same out.ybx, which ReadBack then opens.
class YbxExporterTest : public ::testing::Test {
protected:
    YbxExporter::Config config(bool materials) const
    {
        YbxExporter::Config c;
        c.targetPath = A2W_SLOW(scratch.file("out.ybx"));
        c.exportMaterials = materials;
        c.offset = Offset;
        // Both search folders lie directly in the scratch folder, and secret.png lies beside them:
        // one step up from either of them reaches it.
        c.searchFolders = {A2W_SLOW(scratch.file("resources")), A2W_SLOW(scratch.file("city"))};
        c.classNames = {{3, "Buildings"}, {5, "Terrain"}};
        return c;
    }

    // One building (class 3, feature 42) of two meshes and the ground of
    // class 5 without a feature, the building's roof with a texture file.
    void Drive(YbxExporter& exporter, const std::wstring& roofTexture)
    {
        // Makes the calls in the order an export needs: the model, then the class object, then the
        // feature object inside it, with each Begin matched by an End. The meshes and materials
        // are passed by pointer and live until EndModel has returned.
        EffectDefinition wall, roof, ground;
        wall.diffuseColor = Color4B(200, 100, 50, 255);
        roof.diffuseColor = Color4B(50, 50, 50, 255);
        roof.textures.emplace_back();
        roof.textures.back().fileName = roofTexture;
        TriangleMesh walls, top, floor;
        // In height the walls run from 100 to 112, the roof from 112 to 113 and the ground from 99
        // to 99.5. With the offset taken off, that is 0 to 12, 12 to 13 and -1 to -0.5.
        MakeBox(walls, Offset.x + 10, Offset.y + 20, 100, 8, 6, 12, false);
        MakeBox(top, Offset.x + 10, Offset.y + 20, 112, 8, 6, 1, true);
        MakeBox(floor, Offset.x - 50, Offset.y - 50, 99, 100, 100, 0.5, false);
        exporter.BeginModel();
        exporter.BeginObject(3);
        exporter.BeginObject(42);
        exporter.AddMesh(SmartCity::IModelProcessor::LODAny, &walls, &wall);
        exporter.AddMesh(SmartCity::IModelProcessor::LODAny, &top, &roof);
        // The level counts the open objects, class 3 and feature 42. The model itself does not add
        // to it.
        EXPECT_EQ(exporter.CurrentLevel(), 2);
        exporter.EndObject();
        exporter.EndObject();
        exporter.BeginObject(5);
        exporter.AddMesh(SmartCity::IModelProcessor::LODAny, &floor, &ground);
        exporter.EndObject();
        exporter.EndModel();
    }

    // A failed read is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
    // value. The scene is returned even then, so callers check its sizes before they index into
    // it.
    ybx::Scene ReadBack()
    {
        ybx::Scene scene;
        std::wstring error;
        EXPECT_TRUE(ybx::SceneReader::Read(A2W_SLOW(scratch.file("out.ybx")), scene, error)) << W2A_SLOW(error);
        return scene;
    }

    // The picture in resources can be found by a reference, while secret.png is a valid picture
    // outside both search folders. If it is not embedded, the reason is its place and not its
    // content.
    void SetUp() override
    {
        fs::create_directories(scratch.fsPath() / "resources" / "textures");
        fs::create_directories(scratch.fsPath() / "city");
        WritePng(scratch.fsPath() / "resources" / "textures" / "roof.png", 4);
        WritePng(scratch.fsPath() / "secret.png", 4);
    }

    // As a member it is constructed before SetUp runs, which already writes into it.
    ScratchFolder scratch{"ybx-exporter"};
};

TEST_F(YbxExporterTest, NodesAreNamedByClassAndFeatureWithPositionsMinusTheOffsetYUp)
{
    YbxExporter exporter(config(true));
    Drive(exporter, L"textures/roof.png");
    EXPECT_TRUE(exporter.isComplete());
    const ybx::Scene scene = ReadBack();
    const std::vector<ybx::Node> nodes = MeshNodes(scene);
    ASSERT_EQ(nodes.size(), 2u);
    // These point into the local list of nodes and stay null if a name is missing. The ASSERTs
    // after the loop end the test before a null pointer is used.
    const ybx::Node* building = nullptr;
    const ybx::Node* ground = nullptr;
    for (const ybx::Node& node : nodes) {
        if (node.name == "Buildings 42")
            building = &node;
        if (node.name == "Terrain")
            ground = &node;
    }
    ASSERT_TRUE(building);
    ASSERT_TRUE(ground);
    // The two meshes of the building keep their two materials.
    ASSERT_EQ(building->meshes.size(), 2u);
    // The bounds start inside out, so the first vertex replaces both. They span both meshes of the
    // building together.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    size_t vertices = 0;
    for (int m : building->meshes) {
        const ybx::Mesh& mesh = scene.meshes[size_t(m)];
        vertices += mesh.VertexCount();
        for (size_t v = 0; v < mesh.VertexCount(); ++v)
            for (int c = 0; c < 3; ++c) {
                // Positions are one flat list of three floats per vertex: coordinate c of vertex v
                // is at 3 * v + c.
                lo[c] = std::min(lo[c], mesh.positions[3 * v + c]);
                hi[c] = std::max(hi[c], mesh.positions[3 * v + c]);
            }
    }
    // Eight corners each for walls and roof. Corners shared by triangles are neither repeated in
    // the file nor merged between the two meshes, although the boxes touch at height 112.
    EXPECT_EQ(vertices, 16u);
    // (east, height, -north) minus the offset.
    EXPECT_NEAR(lo[0], 10.0, 1e-4);
    EXPECT_NEAR(hi[0], 18.0, 1e-4);
    EXPECT_NEAR(lo[1], 0.0, 1e-4);
    // The roof's top is at 113, and the offset takes off 100.
    EXPECT_NEAR(hi[1], 13.0, 1e-4);
    // North runs from 20 to 26 and is negated, so the far side, 26, becomes the lower bound.
    EXPECT_NEAR(lo[2], -26.0, 1e-4);
    EXPECT_NEAR(hi[2], -20.0, 1e-4);
    // Materials with their colours, the roof's texture inside the file.
    ASSERT_EQ(scene.textures.size(), 1u);
    EXPECT_EQ(scene.textures[0].formatHint, "png");
    int textured = 0;
    for (const ybx::Material& m : scene.materials)
        textured += m.HasTexture();
    EXPECT_EQ(textured, 1);
    EXPECT_TRUE(HasColour(scene, Color4B(200, 100, 50, 255)));
}

// Drive still passes colours, a roof texture and the roof's texture coordinates, so their absence
// from the file comes from the exportMaterials switch alone.
TEST_F(YbxExporterTest, WithoutMaterialsTheFileHasNoMaterialsTexturesOrTextureCoordinates)
{
    YbxExporter exporter(config(false));
    Drive(exporter, L"textures/roof.png");
    const ybx::Scene scene = ReadBack();
    EXPECT_TRUE(scene.textures.empty());
    for (const ybx::Material& m : scene.materials)
        EXPECT_FALSE(m.HasTexture());
    // Only the plain material every file needs: no colour of the model's.
    EXPECT_FALSE(HasColour(scene, Color4B(200, 100, 50, 255)));
    EXPECT_FALSE(HasColour(scene, Color4B(50, 50, 50, 255)));
    for (const ybx::Mesh& mesh : scene.meshes)
        EXPECT_TRUE(mesh.texcoords.empty());
    // One mesh per node: everything shares the absent material.
    EXPECT_EQ(scene.meshes.size(), 2u);
}

TEST_F(YbxExporterTest, TextureReferencesLeavingTheSearchFoldersAreRefused)
{
    std::error_code ec;
    // The link itself lies inside a search folder and its name has no step out. Only following it
    // shows that its target is outside.
    fs::create_symlink(scratch.fsPath() / "secret.png", scratch.fsPath() / "city" / "link.png", ec);
    // Without the link, the link.png case would test a missing file instead, so the test stops
    // here.
    ASSERT_FALSE(ec);
    struct Case {
        std::wstring reference;
        bool embedded;
        // The part of the log message to look for, or null where the export must log no warning of
        // its own.
        const char* warning;
    };
    // This file does lie in a search folder and is embedded when named relatively. Here the
    // absolute form of the reference is what gets it refused.
    const std::wstring absolute = A2W_SLOW((scratch.fsPath() / "resources" / "textures" / "roof.png").string());
    // Backslashes count as separators, both for finding a file and for spotting a step out.
    // "textures/../../secret.png" starts in an existing subfolder, but its two steps up lead from
    // resources/textures to the scratch folder.
    const Case cases[] = {
        {L"textures/roof.png", true, nullptr},
        {L"textures\\roof.png", true, nullptr},
        {L"../secret.png", false, "refused (a step out of its folder"},
        {L"textures/../../secret.png", false, "refused (a step out of its folder"},
        {L"..\\secret.png", false, "refused (a step out of its folder"},
        {absolute, false, "refused (an absolute path)"},
        {L"link.png", false, "refused (a link out of its folder)"},
        {L"missing.png", false, "is in no search folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(W2A_SLOW(c.reference));
        // A new capture for each case, made before the exporter, so that a warning of an earlier
        // case cannot satisfy or spoil this one.
        zyltest::LogCapture log(LogLevel::Warn);
        YbxExporter exporter(config(true));
        Drive(exporter, c.reference);
        const ybx::Scene scene = ReadBack();
        // A refused or missing texture does not fail the export: the file is still written and
        // readable, just without the picture.
        EXPECT_EQ(scene.textures.size(), c.embedded ? 1u : 0u);
        if (c.warning)
            EXPECT_TRUE(log.contains(c.warning)) << (log.messages().empty() ? "" : log.messages().back());
        else
            EXPECT_FALSE(log.contains("3D model export"));
    }
}

TEST_F(YbxExporterTest, GeneratedTexturesAreStoredAsPngInsideTheFile)
{
    YbxExporter exporter(config(true));
    exporter.BeginModel();
    // Width and height differ, so a picture stored with the two swapped would show up below.
    IImagePtr image = ImageUtil::CreateImage(8, 4, IImage::BGRA, 1);
    ImageUtil::Clear(image, 0xff00ff00u);
    // The image is handed over in memory, so the step out in its name does not get it refused as
    // it would a reference to a file. The material must use the returned name, by which the
    // exporter finds the image again.
    const std::wstring name = exporter.AddTextureFile(L"../tiles/0_0.dds", image, 0);
    EffectDefinition material;
    material.textures.emplace_back();
    material.textures.back().fileName = name;
    TriangleMesh mesh;
    MakeBox(mesh, Offset.x, Offset.y, 100, 1, 1, 1, true);
    exporter.BeginObject(5);
    exporter.BeginObject(7);
    exporter.AddMesh(SmartCity::IModelProcessor::LODAny, &mesh, &material);
    exporter.EndObject();
    exporter.EndObject();
    exporter.EndModel();
    const ybx::Scene scene = ReadBack();
    ASSERT_EQ(scene.textures.size(), 1u);
    const ybx::EmbeddedTexture& t = scene.textures[0];
    // A PNG file starts with a signature of eight bytes, the letters "PNG" being the second to
    // fourth. The size check comes first so that the next line stays inside the data.
    ASSERT_GE(t.bytes.size(), 8u);
    EXPECT_EQ(std::string(t.bytes.begin() + 1, t.bytes.begin() + 4), "PNG");
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(t.bytes.data(), int(t.bytes.size()), "PNG"));
    EXPECT_EQ(decoded.width(), 8);
    EXPECT_EQ(decoded.height(), 4);
    const std::vector<ybx::Node> nodes = MeshNodes(scene);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].name, "Terrain 7");
}

TEST_F(YbxExporterTest, AFailedExportLeavesNoFileAndAnEarlierFileIntact)
{
    const fs::path target = scratch.file("out.ybx");
    struct Case {
        const char* name;
        bool earlier;
        bool empty;        // nothing reported
        bool targetFolder; // the target is a folder: the file cannot be put in place
        bool noEnd;        // destroyed before EndModel
    };
    const Case cases[] = {
        {"nothing in the region", false, true, false, false},
        {"nothing in the region, earlier file", true, true, false, false},
        {"target cannot be replaced", false, false, true, false},
        {"ended early, earlier file", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Clears what the case before left at the target, be it a file or a folder. Where there is
        // nothing, as in the first case, that is no error.
        fs::remove_all(target, ec);
        if (c.earlier) {
            // The unnamed stream closes at the end of the statement, so the text is on disk before
            // the exporter starts.
            std::ofstream(target) << "earlier";
        }
        // A folder with something in it can be neither replaced by a file nor removed as an empty
        // one, so putting the finished file in place must fail.
        if (c.targetFolder)
            fs::create_directories(target / "inside");
        // Taken after the case is set up, so an earlier file or a target folder is already
        // counted.
        const size_t before = EntriesIn(scratch.fsPath());
        {
            // The block ends the exporter's life before the folder is counted, so whatever its
            // destructor removes is gone by then.
            YbxExporter exporter(config(true));
            if (c.empty) {
                exporter.BeginModel();
                exporter.BeginObject(3);
                exporter.EndObject();
                EXPECT_THROW(exporter.EndModel(), std::runtime_error);
            } else if (c.noEnd) {
                // No EndObject or EndModel follows, so the exporter is destroyed in the middle of
                // the model. The mesh belongs to this branch and is gone before that happens.
                TriangleMesh mesh;
                MakeBox(mesh, Offset.x, Offset.y, 100, 1, 1, 1, false);
                exporter.BeginModel();
                exporter.BeginObject(3);
                exporter.AddMesh(SmartCity::IModelProcessor::LODAny, &mesh, nullptr);
            } else {
                // Caught by hand instead of with EXPECT_THROW, because the message is checked too:
                // it must name the target file.
                try {
                    Drive(exporter, L"textures/roof.png");
                    ADD_FAILURE() << "EndModel did not fail";
                } catch (const std::runtime_error& e) {
                    EXPECT_NE(std::string(e.what()).find("out.ybx"), std::string::npos) << e.what();
                }
            }
            EXPECT_FALSE(exporter.isComplete());
        }
        // No temporary file stays behind.
        EXPECT_EQ(EntriesIn(scratch.fsPath()), before);
        if (c.earlier)
            EXPECT_EQ(Contents(target), "earlier");
        else if (c.targetFolder)
            EXPECT_TRUE(fs::is_directory(target / "inside"));
        else
            EXPECT_FALSE(fs::exists(target));
    }
}

TEST_F(YbxExporterTest, AFileInAMissingFolderIsNotWritten)
{
    YbxExporter::Config c = config(true);
    c.targetPath = A2W_SLOW(scratch.file("missing/out.ybx"));
    // The constructor stands outside EXPECT_THROW, so it must accept the missing folder. The error
    // has to come from one of the calls in Drive, and the folder must not be created along the
    // way.
    YbxExporter exporter(c);
    EXPECT_THROW(Drive(exporter, L"textures/roof.png"), std::runtime_error);
    EXPECT_FALSE(fs::exists(scratch.fsPath() / "missing"));
}

// The texture coordinates of the first primitive as the file stores them,
// read from its JSON and binary chunks as any glTF reader would.
std::vector<float> FileTexcoords(const fs::path& path)
{
    const std::string bytes = Contents(path);
    uint32_t jsonLength = 0;
    // A binary glTF file starts with a 12 byte header. The length of the JSON chunk follows at
    // byte 12, its type at 16 and the JSON text at 20.
    std::memcpy(&jsonLength, bytes.data() + 12, 4);
    const QJsonObject json = QJsonDocument::fromJson(QByteArray(bytes.data() + 20, int(jsonLength))).object();
    // Past the JSON come the 8 bytes of length and type of the binary chunk, then its data. With
    // 1000 bytes of JSON the data starts at 1028.
    const size_t bin = 20 + jsonLength + 8;
    // A primitive without texture coordinates has no such key. The default of -1 then leads to an
    // empty result, as 0 would be a valid accessor.
    const int accessorIndex = json["meshes"][0]["primitives"][0]["attributes"].toObject()["TEXCOORD_0"].toInt(-1);
    if (accessorIndex < 0)
        return {};
    const QJsonObject accessor = json["accessors"][accessorIndex].toObject();
    const QJsonObject view = json["bufferViews"][accessor["bufferView"].toInt()].toObject();
    // Both offsets add up: the view's within the binary chunk and the accessor's within the view.
    // glTF lets either be left out, and toInt then gives the 0 it stands for.
    const size_t start = bin + size_t(view["byteOffset"].toInt()) + size_t(accessor["byteOffset"].toInt());
    std::vector<float> out(size_t(accessor["count"].toInt()) * 2);
    // The range is checked against the file size before copying. Three vertices make 6 floats, or
    // 24 bytes.
    if (start + out.size() * 4 > bytes.size())
        return {};
    std::memcpy(out.data(), bytes.data() + start, out.size() * 4);
    return out;
}

TEST_F(YbxExporterTest, TextureCoordinatesKeepTheGeneratorsTopLeftOriginInTheFile)
{
    // glTF's texture origin is the picture's top left, as the generator's.
    YbxExporter exporter(config(true));
    EffectDefinition material;
    material.textures.emplace_back();
    material.textures.back().fileName = L"textures/roof.png";
    TriangleMesh mesh;
    // The v values are uneven on purpose: turned over as 1 - v, the 0.1, 0.1, 0.9 would become
    // 0.9, 0.9, 0.1 and fail the check.
    const double uv[3][2] = {{0.25, 0.1}, {0.75, 0.1}, {0.25, 0.9}};
    for (int i = 0; i < 3; ++i) {
        mesh.positions.push_back(Vec<3, double>(Offset.x + i, Offset.y + (i == 2), 100));
        mesh.texCoords[0].push_back(Vec<2, double>(uv[i][0], uv[i][1]));
        mesh.indices.push_back(unsigned(i));
    }
    exporter.BeginModel();
    exporter.BeginObject(3);
    exporter.BeginObject(1);
    exporter.AddMesh(SmartCity::IModelProcessor::LODAny, &mesh, &material);
    exporter.EndObject();
    exporter.EndObject();
    exporter.EndModel();
    // Read from the file's own bytes and not through ReadBack, so that nothing the model reader
    // does to the coordinates can affect the result.
    const std::vector<float> stored = FileTexcoords(scratch.file("out.ybx"));
    ASSERT_EQ(stored.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(stored[size_t(2 * i)], uv[i][0], 1e-6) << i;
        EXPECT_NEAR(stored[size_t(2 * i + 1)], uv[i][1], 1e-6) << i;
    }
}

TEST_F(YbxExporterTest, PlacedModelsOfTheSearchFoldersAreAddedAtTheirPlacement)
{
    fs::create_directories(scratch.fsPath() / "resources" / "models");
    // A Y-up triangle (the format's own up axis) standing one unit high.
    std::ofstream(scratch.fsPath() / "resources" / "models" / "tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // The same valid triangle as tri.obj, one step above the search folder, so only its place can
    // be the reason for refusing it.
    std::ofstream(scratch.fsPath() / "outside.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    zyltest::LogCapture log(LogLevel::Warn);
    YbxExporter exporter(config(false));
    Mat<4, double> placement;
    // The translation is in the fourth row of the matrix, in target coordinates. The offset is
    // taken off it as from any mesh: 5 east, 6 north and 110 - 100 = 10 up.
    placement.m[3][0] = Offset.x + 5;
    placement.m[3][1] = Offset.y + 6;
    placement.m[3][2] = 110;
    exporter.BeginModel();
    exporter.BeginObject(3);
    exporter.BeginObject(8);
    exporter.AddInstanceMesh(SmartCity::IModelProcessor::LODAny, placement, L"models/tri.obj");
    exporter.EndObject();
    // Neither instance of feature 9 can be added, so it gets no node with meshes. The export still
    // completes, and feature 8 is the one node found below.
    exporter.BeginObject(9);
    exporter.AddInstanceMesh(SmartCity::IModelProcessor::LODAny, placement, L"../outside.obj");
    exporter.AddInstanceMesh(SmartCity::IModelProcessor::LODAny, placement, L"BUILTIN_TREE");
    exporter.EndObject();
    exporter.EndObject();
    exporter.EndModel();
    EXPECT_TRUE(log.contains("placed model \"../outside.obj\" refused"));
    EXPECT_TRUE(log.contains("placed model \"BUILTIN_TREE\" is no model file"));
    const ybx::Scene scene = ReadBack();
    const std::vector<ybx::Node> nodes = MeshNodes(scene);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].name, "Buildings 8");
    ASSERT_EQ(nodes[0].meshes.size(), 1u);
    const ybx::Mesh& mesh = scene.meshes[size_t(nodes[0].meshes[0])];
    ASSERT_EQ(mesh.VertexCount(), 3u);
    // Up in the model file is up in the city: the file's Y runs 10 to 11
    // (heights 110 to 111 minus the offset's 100), its Z is -6 (north 6).
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (size_t v = 0; v < 3; ++v)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], mesh.positions[3 * v + c]);
            hi[c] = std::max(hi[c], mesh.positions[3 * v + c]);
        }
    EXPECT_NEAR(lo[0], 5.0, 1e-4);
    EXPECT_NEAR(hi[0], 6.0, 1e-4);
    EXPECT_NEAR(lo[1], 10.0, 1e-4);
    EXPECT_NEAR(hi[1], 11.0, 1e-4);
    EXPECT_NEAR(lo[2], -6.0, 1e-4);
    EXPECT_NEAR(hi[2], -6.0, 1e-4);
}

// A ".dxf" target is a drawing: every triangle of the ".ybx" export of the
// same model as one 3DFACE, Z up, on the layer of its class, as GDAL's DXF
// reader (through ogr2ogr into GeoJSON) sees it.
TEST_F(YbxExporterTest, ADxfTargetIsWrittenAsADrawingOfTheSameFaces)
{
    if (!plenviatest::HaveProgram("ogr2ogr"))
        GTEST_SKIP() << "ogr2ogr (package gdal-bin) missing";
    // The ".ybx" export of the same model is the reference: its triangle count and bounds are what
    // the drawing is compared with.
    YbxExporter ybxExport(config(false));
    Drive(ybxExport, L"textures/roof.png");
    const ybx::Scene scene = ReadBack();
    size_t triangles = 0;
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const ybx::Node& node : scene.nodes)
        for (int m : node.meshes) {
            const ybx::Mesh& mesh = scene.meshes[size_t(m)];
            // A face of n corners counts as n - 2 triangles, so a triangle adds 1. The three boxes
            // of Drive have twelve each, 36 in all.
            for (uint32_t size : mesh.faceSizes)
                triangles += size - 2;
            for (size_t v = 0; v < mesh.VertexCount(); ++v) {
                // Y up -> Z up: (x, -z, y).
                const double p[3] = {mesh.positions[3 * v], -mesh.positions[3 * v + 2], mesh.positions[3 * v + 1]};
                for (int c = 0; c < 3; ++c) {
                    lo[c] = std::min(lo[c], p[c]);
                    hi[c] = std::max(hi[c], p[c]);
                }
            }
        }
    // With an empty reference, a drawing without faces would pass the comparison of counts.
    ASSERT_GT(triangles, 0u);

    YbxExporter::Config c = config(false);
    // The extension is in capitals, so the choice of format must not depend on case.
    c.targetPath = A2W_SLOW(scratch.file("out.DXF"));
    YbxExporter dxfExport(c);
    Drive(dxfExport, L"textures/roof.png");
    EXPECT_TRUE(dxfExport.isComplete());
    // DXF is text in pairs of lines, a group code and then its value. The code must be a bare "0",
    // as padding or a carriage return would break the comparison.
    std::ifstream head(scratch.file("out.DXF"));
    std::string first, second;
    std::getline(head, first);
    std::getline(head, second);
    EXPECT_EQ(first + " " + second, "0 SECTION");

    // ogr2ogr takes the output before the input. Should it fail, there is nothing to read, so the
    // test stops.
    ASSERT_EQ(
        plenviatest::RunProgram({"ogr2ogr", "-f", "GeoJSON", scratch.file("faces.geojson"), scratch.file("out.DXF")}),
        0);
    std::ifstream in(scratch.file("faces.geojson"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Text that does not parse, or has no features, gives an empty array, which then fails the
    // count because triangles is above 0.
    const QJsonArray features =
        QJsonDocument::fromJson(QByteArray::fromStdString(text)).object().value("features").toArray();
    EXPECT_EQ(size_t(features.size()), triangles);
    std::set<QString> layers;
    double flo[3] = {1e300, 1e300, 1e300}, fhi[3] = {-1e300, -1e300, -1e300};
    for (const QJsonValue& f : features) {
        const QJsonObject feature = f.toObject();
        layers.insert(feature.value("properties").toObject().value("Layer").toString());
        const QJsonObject geometry = feature.value("geometry").toObject();
        EXPECT_EQ(geometry.value("type").toString(), QString("Polygon"));
        // A polygon ring repeats its first point at the end, which does not change the bounds.
        for (const QJsonValue& ring : geometry.value("coordinates").toArray())
            for (const QJsonValue& point : ring.toArray()) {
                const QJsonArray p = point.toArray();
                // A third coordinate must be there: a flat drawing would give points of two
                // numbers.
                ASSERT_EQ(p.size(), 3);
                for (int k = 0; k < 3; ++k) {
                    flo[k] = std::min(flo[k], p[k].toDouble());
                    fhi[k] = std::max(fhi[k], p[k].toDouble());
                }
            }
    }
    // Layers go by class alone: feature 42 adds none of its own.
    EXPECT_EQ(layers, (std::set<QString>{"Buildings", "Terrain"}));
    // By the boxes in Drive both should span -50 to 50 east and north and -1 to 13 in height, so
    // the drawing has the offset taken off as well.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(flo[k], lo[k], 1e-3) << k;
        EXPECT_NEAR(fhi[k], hi[k], 1e-3) << k;
    }
}

} // namespace
} // namespace zyl
