/*
 * Builds small box scenes in memory, writes them as model files into a scratch folder and loads
 * them through mesh handles. The tests then check placement, materials, sharing between handles
 * and the SFF files written from them, which are read back or compared byte for byte. Tests that
 * need the graphics loader set it up first and are skipped where no OpenGL context can be made;
 * the cache tests and the first converter test do without it. The comparison tests write each
 * model twice, once on the CPU and once from the graphics objects, and want equal folders.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "AVertexBuffer.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "GeometryNode.h"
#include "GrafoTestSupport.h"
#include "GroupNode.h"
#include "LogCapture.h"
#include "ModelData.h"
#include "SFF2TileData.h"
#include "ScratchFolder.h"
#include "SharedModelData.h"
#include "YBXLoaderVis.h"
#include "YbxMesh.h"
#include "YbxMeshCache.h"
#include "YbxScene.h"
#include "YbxSceneWriter.h"
#include "YbxSffReference.h"
#include "ZYL2Grafo.h"
#include "TestPaths.h"

namespace {

using Grafo::Objects::AutoPtr;
using zyl::AnchorType;
using zyl::YbxMesh;

// The loader gets the device and a default material (diffuse 0.7, ambient
// 0.3) as the shared device set-up gives them.
bool InitializeLoader()
{
    Grafo::Devices::AVirtualDevice* device = grafotest::Device();
    if (!device)
        return false;
    // Made once, with the device of the first call, and reused later. The pointer object itself is
    // on the heap and never deleted, so no destructor releases the effect while the program is
    // shutting down.
    static AutoPtr<Grafo::Devices::BasicMaterialEffect>* effect =
        new AutoPtr<Grafo::Devices::BasicMaterialEffect>(new Grafo::Devices::BasicMaterialEffect(device, false));
    // Each call makes a new instance of the one effect, so colours changed through an earlier
    // default material do not reach the next test.
    AutoPtr<Grafo::Devices::EffectInstance> plain((*effect)->NewInstance());
    if (auto* basic = dynamic_cast<Grafo::Devices::BasicMaterialEffectInstance*>(plain.get())) {
        basic->DiffuseColor({0.7f, 0.7f, 0.7f});
        basic->AmbientColor({0.3f, 0.3f, 0.3f});
    }
    zyl::YBXLoaderVis::Initialize(device, plain.get());
    return true;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and inside a helper
// function it would leave only the helper while the test ran on.
#define REQUIRE_LOADER()                                                  \
    do {                                                                  \
        if (!InitializeLoader())                                          \
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine"; \
    } while (0)

// A box of 12 triangles (24 corners, 4 per side) from lo to hi.
ybx::Mesh Box(const float lo[3], const float hi[3], int material)
{
    ybx::Mesh m;
    m.material = material;
    auto side = [&](std::vector<float> c) {
        // The index of the side's first corner, taken before its positions are added. For the
        // second side it is 12 / 3 = 4, and the triangles become 4, 5, 6 and 6, 7, 4. Corners are
        // not shared between sides, so every side can carry the full texture square.
        const uint32_t base = uint32_t(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), c.begin(), c.end());
        m.texcoords.insert(m.texcoords.end(), {0, 0, 1, 0, 1, 1, 0, 1});
        m.faceSizes.insert(m.faceSizes.end(), {3, 3});
        m.corners.insert(m.corners.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    };
    // The first three are the low corner, the last three the high one. The sides follow as low z,
    // high z, low y, high y, low x and high x.
    const float a = lo[0], b = lo[1], c = lo[2], x = hi[0], y = hi[1], z = hi[2];
    side({a, b, c, a, y, c, x, y, c, x, b, c});
    side({a, b, z, x, b, z, x, y, z, a, y, z});
    side({a, b, c, x, b, c, x, b, z, a, b, z});
    side({a, y, c, a, y, z, x, y, z, x, y, c});
    side({a, b, c, a, b, z, a, y, z, a, y, c});
    side({x, b, c, x, y, c, x, y, z, x, b, z});
    return m;
}

// The red value 0.5 differs from the 0.7 of the loader's default material, so a test can tell a
// translated material from the default. An empty texture path means a material without a texture
// file.
ybx::Material Plain(const std::string& name, const std::string& texture = std::string())
{
    ybx::Material m;
    m.name = name;
    m.diffuse = {0.5f, 0.25f, 0.125f};
    m.texturePath = texture;
    return m;
}

// A scene of one box per material, each under its own node.
ybx::Scene Boxes(const std::vector<ybx::Material>& materials, float lo0 = 1, float lo1 = 2, float lo2 = 3)
{
    ybx::Scene s;
    s.materials = materials;
    // At least one box is made even for an empty material list; its mesh then has the material
    // index -1, meaning none.
    for (size_t i = 0; i < std::max<size_t>(1, materials.size()); ++i) {
        // Boxes stand 10 apart along x and are 1 by 2 by 4 in size. With the default corner, box 0
        // spans (1, 2, 3) to (2, 4, 7) and box 1 spans (11, 2, 3) to (12, 4, 7).
        const float lo[3] = {lo0 + 10 * float(i), lo1, lo2};
        const float hi[3] = {lo[0] + 1, lo1 + 2, lo2 + 4};
        s.meshes.push_back(Box(lo, hi, materials.empty() ? -1 : int(i)));
        ybx::Node n;
        n.name = "box" + std::to_string(i);
        // Nodes refer to meshes by index into the scene's list, so mesh and node i must be added
        // in step.
        n.meshes = {int(i)};
        s.nodes.push_back(n);
    }
    return s;
}

void Write(const ybx::Scene& scene, const std::wstring& path, ybx::SceneWriter::Format format)
{
    std::wstring error;
    // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test goes
    // on and will then find no usable model.
    ASSERT_TRUE(ybx::SceneWriter::Write(scene, path, format, error)) << std::string(error.begin(), error.end());
}

void SavePicture(const std::string& path, int width, int height, bool alpha, const char* format)
{
    // The alpha variant is filled half transparent (128 of 255), so its transparency is real and
    // not just a property of the pixel format. The other format has no alpha channel at all.
    QImage image(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    image.fill(alpha ? QColor(200, 100, 50, 128) : QColor(20, 120, 220));
    ASSERT_TRUE(image.save(QString::fromStdString(path), format)) << path;
}

QSize PictureSize(const std::string& path)
{
    // A file that is missing or cannot be decoded gives a null image of size 0 by 0, which fails
    // the comparison in the caller.
    return QImage(QString::fromStdString(path)).size();
}

void ExpectBox(const zyl::BBox<3, double>& box, const double lo[3], const double hi[3], const std::string& what)
{
    for (int i = 0; i < 3; ++i) {
        // The tolerance leaves room for single-precision positions and for the sines and cosines
        // of a rotation.
        EXPECT_NEAR(box.min[i], lo[i], 1e-4) << what << " axis " << i;
        EXPECT_NEAR(box.max[i], hi[i], 1e-4) << what << " axis " << i;
    }
}

size_t VertexCount(const zyl::SharedModelData& model)
{
    // Sums over all meshes because the reader may merge those of equal materials. A box counts 36:
    // 12 triangles of 3 vertices each, although the scene itself stores only 24 corners.
    size_t n = 0;
    for (const zyl::ModelData& m : model.meshes)
        n += m.vertexBuffer ? m.vertexBuffer->VertexCount() : 0;
    return n;
}

std::vector<std::wstring> TextureNames(const zyl::SharedModelData& model)
{
    // Folders are stripped and the order is that of the meshes, with a name repeated if several
    // materials use it. Tests that do not care about the order sort the result.
    std::vector<std::wstring> out;
    for (const zyl::ModelData& m : model.meshes)
        for (const auto& t : m.material.textures)
            out.push_back(std::filesystem::path(t.fileName).filename().wstring());
    return out;
}

// The box measures 1 by 2 by 4 in the file and 1 by 4 by 2 once its axes are exchanged, which
// explains the rows: at scale 2 it ends at (2, 8, 4). The 2D centre halves only x and y and puts
// the bottom at z = 0, while the 3D centre halves z as well, to -1 and 1.
TEST(YbxMeshPlacement, TableOfAxesAnchorScaleRotationAndTranslation)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    // A Y-up file (glTF) with a box spanning (1, 2, 3) to (2, 4, 7).
    Write(Boxes({Plain("m")}), dir.wfile("box.ybx"), ybx::SceneWriter::Format::Ybx);
    // Each row gives the options and the expected low and high corners. All rows but the scale,
    // rotation and translation ones leave those three neutral, so a failure points to one option.
    const struct {
        const char* what;
        bool flip;
        AnchorType anchor;
        float scale;
        zyl::Vec<3, float> rotation;
        zyl::Vec<3, float> translation;
        double lo[3], hi[3];
    } cases[] = {
        // (x, y, z) is placed at (x, -z, y).
        {"Y up", false, AnchorType::LocalOrigin, 1, {0, 0, 0}, {0, 0, 0}, {1, -7, 2}, {2, -3, 4}},
        {"flip Y/Z keeps the coordinates",
         true,
         AnchorType::LocalOrigin,
         1,
         {0, 0, 0},
         {0, 0, 0},
         {1, 2, 3},
         {2, 4, 7}},
        {"lower left front, scale 2", false, AnchorType::LowerLeftFront, 2, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 8, 4}},
        {"centre 2D", false, AnchorType::Center2D, 1, {0, 0, 0}, {0, 0, 0}, {-0.5, -2, 0}, {0.5, 2, 2}},
        {"centre 3D", false, AnchorType::Center3D, 1, {0, 0, 0}, {0, 0, 0}, {-0.5, -2, -1}, {0.5, 2, 1}},
        // -90 degrees about Z: (x, y) goes to (y, -x).
        {"rotation (0, 0, 90)", false, AnchorType::LocalOrigin, 1, {0, 0, 90}, {0, 0, 0}, {-7, -2, 2}, {-3, -1, 4}},
        {"translation (1, 2, 3) moves by (1, 2, -3)",
         false,
         AnchorType::LocalOrigin,
         1,
         {0, 0, 0},
         {1, 2, 3},
         {2, -5, -1},
         {3, -1, 1}},
    };
    for (const auto& c : cases) {
        // A new handle per row, with its options set before anything is loaded from it.
        YbxMesh mesh(dir.wfile("box.ybx"));
        mesh.setFlipYZ(c.flip);
        mesh.setAnchorType(c.anchor);
        mesh.setScaling({c.scale, c.scale, c.scale});
        mesh.setRotation(c.rotation);
        mesh.setTranslation(c.translation);
        // Ends the test if the model did not load, since the box of a model that is not there
        // would only add confusing failures.
        ASSERT_NE(mesh.getRenderNode(), nullptr) << c.what;
        ExpectBox(mesh.getBounds(), c.lo, c.hi, c.what);
    }
}

TEST(YbxMeshPlacement, OptionsSetBeforeLoadingApplyAndCopiesShareThem)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    Write(Boxes({Plain("m")}), dir.wfile("box.dae"), ybx::SceneWriter::Format::Collada);
    YbxMesh mesh(dir.wfile("box.dae"));
    // The copy is made before anything is loaded, and the anchor is set on the copy alone. Both
    // handles still report it, and both return the same render node, so options and model belong
    // to a state they share.
    YbxMesh copy(mesh);
    copy.setAnchorType(AnchorType::LowerLeftFront);
    EXPECT_EQ(mesh.getAnchorType(), AnchorType::LowerLeftFront);
    // With its lower left front corner at the origin, the far corner equals the box's size after
    // the axis exchange, (1, 4, 2).
    const double lo[3] = {0, 0, 0}, hi[3] = {1, 4, 2};
    ExpectBox(mesh.getBounds(), lo, hi, "COLLADA, lower left front");
    EXPECT_EQ(mesh.getRenderNode(), copy.getRenderNode());
}

TEST(YbxMesh, DamagedModelFilesGiveNoNodeAndNoFileWithAClearError)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    Write(Boxes({Plain("m")}), dir.wfile("good.ybx"), ybx::SceneWriter::Format::Ybx);
    std::ifstream in(dir.file("good.ybx"), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<char> magic = bytes;
    // One wrong byte at the very start is enough for the reader to refuse the file.
    magic[0] = 'X';
    // The beginning is intact here, so the reader accepts the file at first and must notice that
    // the data ends too early.
    std::vector<char> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    const struct {
        const char* name;
        std::vector<char> bytes;
        // The word the log must contain, or null where the log is not checked.
        const char* says;
    } cases[] = {{"magic.ybx", magic, "magic"}, {"cut.ybx", cut, "truncated"}, {"cut.obj", {'v', ' ', '1'}, nullptr}};
    for (const auto& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the handle reads it.
        std::ofstream(dir.file(c.name), std::ios::binary).write(c.bytes.data(), std::streamsize(c.bytes.size()));
        zyltest::LogCapture log;
        YbxMesh mesh(dir.wfile(c.name));
        EXPECT_EQ(mesh.getRenderNode(), nullptr) << c.name;
        // ".ybx" files are read by the scene loader, which logs; the general
        // importer reports through the graphics layer's error handler.
        if (c.says) {
            EXPECT_TRUE(log.contains(c.says)) << c.name;
        }
        // Writing must fail as well, and must not leave an empty or partial target file behind.
        EXPECT_FALSE(mesh.createSffFile(dir.wfile(std::string(c.name) + ".sff"), true, false)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(c.name) + ".sff"))) << c.name;
        // The box of a model that did not load is the empty one: its minimum is plus infinity, so
        // that any point added to it would become the new minimum.
        const zyl::BBox<3, double> box = mesh.getBounds();
        EXPECT_TRUE(std::isinf(box.min.x) && box.min.x > 0) << c.name;
    }
}

TEST(YbxMesh, LoadingLeavesTheWorkingFolderAndLocaleAlone)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    Write(Boxes({Plain("m")}), dir.wfile("box.ybx"), ybx::SceneWriter::Format::Ybx);
    const auto before = std::filesystem::current_path();
    // With a null argument setlocale only reports the current locale. The text is copied because a
    // later call may overwrite the storage it points to.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    YbxMesh mesh(dir.wfile("box.ybx"));
    EXPECT_NE(mesh.getRenderNode(), nullptr);
    // A load that fails must leave the folder and the locale alone too, so the checks come after
    // both attempts.
    YbxMesh missing(dir.wfile("none.ybx"));
    EXPECT_EQ(missing.getRenderNode(), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), locale);
}

TEST(YBXLoaderVis, LoadingAnUnchangedFileAgainReusesItsMaterials)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    Write(Boxes({Plain("a"), Plain("b")}), dir.wfile("two.ybx"), ybx::SceneWriter::Format::Ybx);
    auto load = [&](std::vector<AutoPtr<Grafo::Graphics::GeometryNode>>& nodes) {
        // The output values start out wrong on purpose (X, 0, true). The expected Y, 1 and false
        // can then only come from the loader.
        zyl::YBXLoaderVis::UpAxis axis = zyl::YBXLoaderVis::X;
        int sign = 0;
        bool left = true;
        // This ASSERT returns from the lambda only, so the test checks the node counts again
        // before it indexes the two lists.
        ASSERT_TRUE(zyl::YBXLoaderVis::Load(nodes, axis, sign, left, dir.wfile("two.ybx"), true));
        EXPECT_EQ(axis, zyl::YBXLoaderVis::Y);
        EXPECT_EQ(sign, 1);
        EXPECT_FALSE(left);
    };
    // Both lists stay alive to the end. Equal material addresses therefore mean one shared object,
    // not a new one at an address that was freed.
    std::vector<AutoPtr<Grafo::Graphics::GeometryNode>> first, second;
    load(first);
    load(second);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        auto* material = dynamic_cast<Grafo::Devices::BasicMaterialEffectInstance*>(first[i]->EffectInst());
        ASSERT_NE(material, nullptr);
        // Translated, not the default material, with the loader's specular.
        EXPECT_NE(material->Effect(), zyl::YBXLoaderVis::GetDefaultEffect()->Effect());
        // The materials written by Plain set no specular colour of their own here; 0.5 in the
        // diffuse colour, by contrast, comes from the file.
        EXPECT_FLOAT_EQ(material->SpecularColor().x, 0.5f);
        EXPECT_FLOAT_EQ(material->DiffuseColor().x, 0.5f);
        EXPECT_EQ(second[i]->EffectInst(), first[i]->EffectInst());
    }
    // Materials "a" and "b" have the same colours and differ only in name, and must still not fall
    // together into one instance.
    EXPECT_NE(first[0]->EffectInst(), first[1]->EffectInst());
}

TEST(YbxMesh, ExtensionsInOrderUntilTheReceiverStops)
{
    struct Receiver : zyl::IEnumerate<const wchar_t*> {
        std::vector<std::wstring> seen;
        bool operator()(const wchar_t* const& e) override
        {
            // The text is copied into a string of the receiver's own, so the list does not depend
            // on how long the passed pointer stays valid.
            seen.push_back(e);
            // True asks for the next extension and false ends the enumeration, so ".obj" is still
            // recorded but nothing after it.
            return seen.back() != L".obj";
        }
    } r;
    YbxMesh::GetExtensions(r);
    EXPECT_EQ(r.seen, (std::vector<std::wstring>{L".ybx", L".fbx", L".obj"}));
}

TEST(YbxMesh, AMediaFolderThatExistedBeforeLoadingSurvivesEveryHandle)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    Write(Boxes({Plain("m")}), dir.wfile("box.ybx"), ybx::SceneWriter::Format::Ybx);
    // This folder is there before the load, so it is not the loader's to remove.
    std::filesystem::create_directory(dir.file("embededresource.ybm"));
    {
        YbxMesh mesh(dir.wfile("box.ybx"));
        {
            // The copy loads the model and goes first, at the inner brace, and the original goes
            // at the outer one. The checks thus run after the last handle is gone and any clean-up
            // tied to it is done.
            YbxMesh copy(mesh);
            EXPECT_NE(copy.getRenderNode(), nullptr);
        }
        // A folder named like the file's media folder, made after loading,
        // is not the loader's either.
        std::filesystem::create_directory(dir.file("box.ybm"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("embededresource.ybm")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("box.ybm")));
}

TEST(YbxMesh, WindingInvertedTwiceRestoresAndBlendOverrideRestoresOwnModes)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    SavePicture(dir.file("wall.png"), 4, 4, false, "PNG");
    Write(Boxes({Plain("a", "wall.png"), Plain("b", "wall.png")}), dir.wfile("m.obj"), ybx::SceneWriter::Format::Obj);
    // One handle is used for all three files, so each change of an option has to take effect on a
    // model that is already loaded, and has to be undone completely.
    YbxMesh mesh(dir.wfile("m.obj"));
    ASSERT_NE(mesh.getRenderNode(), nullptr);

    // What the written model holds: the first mesh's triangles as position
    // triples, and every texture's blend mode.
    auto written = [&](const char* name, std::vector<float>& corners, std::vector<int>& blends) {
        // Written without re-centring, so the corners are compared just as they were placed.
        ASSERT_TRUE(mesh.createSffFile(dir.wfile(name), false, false));
        auto model = zyl::SFF2TileData::LoadSharedModel(dir.wfile(name), false, true);
        ASSERT_TRUE(model);
        ASSERT_FALSE(model->meshes.empty());
        const zyl::ModelData& m = model->meshes[0];
        const auto* p = static_cast<const float*>(m.vertexBuffer->Lock(0, 0, Grafo::Devices::LOCK_READONLY));
        ASSERT_NE(p, nullptr);
        // The stride is in bytes and a float has 4. With a stride of 32, for example, a vertex
        // takes 8 floats and vertex 2 starts at float 16; the position is its first three.
        const uint32_t floats = m.vertexBuffer->Stride() / 4;
        // Walks the index buffer and not the vertices, because the winding shows in the order in
        // which the triangles use them.
        for (uint32_t i = 0; i < m.indexBuffer->IndexCount(); ++i) {
            const uint32_t v = m.indexBuffer->Index(i);
            corners.insert(corners.end(), p + v * floats, p + v * floats + 3);
        }
        m.vertexBuffer->Unlock();
        for (const zyl::ModelData& each : model->meshes)
            for (const auto& t : each.material.textures)
                blends.push_back(t.blendMode);
    };
    std::vector<float> original, inverted, restored;
    std::vector<int> ownBlend, decal, back;
    written("a.sff", original, ownBlend);
    mesh.setInvertWindingOrder(true);
    mesh.setOverrideTextureBlendMode(zyl::OverrideTextureBlendMode::Decal);
    written("b.sff", inverted, decal);
    mesh.setInvertWindingOrder(false);
    mesh.setOverrideTextureBlendMode(zyl::OverrideTextureBlendMode::None);
    written("c.sff", restored, back);

    // Nine floats are one whole triangle. The iterator ranges below reach up to the sixth and need
    // this checked first.
    ASSERT_GE(original.size(), 9u);
    EXPECT_NE(inverted, original);
    // The first two corners of the first triangle swapped.
    EXPECT_EQ(std::vector<float>(inverted.begin(), inverted.begin() + 3),
              std::vector<float>(original.begin() + 3, original.begin() + 6));
    EXPECT_EQ(restored, original);
    // (The reader merges meshes of equal materials: one texture or two.)
    ASSERT_FALSE(ownBlend.empty());
    // The model's own blend mode is 0 and the decal override gives 1. The expected lists take
    // their length from the first result, so they hold for one texture as well as for two.
    EXPECT_EQ(ownBlend, std::vector<int>(ownBlend.size(), 0));
    EXPECT_EQ(decal, std::vector<int>(ownBlend.size(), 1));
    EXPECT_EQ(back, ownBlend);
}

} // namespace

namespace {

// Lists regular files only, so an empty folder goes unnoticed. The result is sorted because the
// order of a directory iteration is not specified, and the tests compare whole lists.
std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            out.push_back(std::filesystem::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Reads in binary mode, without any conversion. A file that cannot be opened gives an empty
// string, which looks the same as an empty file.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A COLLADA model of four boxes whose textures lie in a subfolder and, for
// one, in a folder outside the model's, named by its absolute path: that
// one is refused (a model's textures are its own files).
void WriteTexturedCollada(const plenviatest::ScratchFolder& dir)
{
    std::filesystem::create_directories(dir.file("model/textures"));
    std::filesystem::create_directories(dir.file("elsewhere"));
    // An opaque picture whose sides are already powers of two: it keeps its size and is expected
    // to become a JPEG.
    SavePicture(dir.file("model/textures/roof.png"), 512, 256, false, "PNG");
    // Neither 300 nor 200 is a power of two, and the picture has alpha. It is expected to grow to
    // 512 by 256 and to remain a PNG, since JPEG has no alpha channel.
    SavePicture(dir.file("model/textures/rgba.png"), 300, 200, true, "PNG");
    // Already a JPEG of a suitable size, so it is expected to be copied unchanged.
    SavePicture(dir.file("model/textures/bark.jpg"), 256, 256, false, "JPG");
    SavePicture(dir.file("elsewhere/far.png"), 64, 64, false, "PNG");
    Write(Boxes({Plain("roof", "textures/roof.png"), Plain("glass", "textures/rgba.png"),
                 Plain("bark", "textures/bark.jpg"), Plain("far", dir.file("elsewhere/far.png"))}),
          dir.wfile("model/house.dae"), ybx::SceneWriter::Format::Collada);
}

} // namespace

TEST(YbxMeshSff, ColladaModelIsWrittenWithItsTexturesConvertedAndFlat)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    WriteTexturedCollada(dir);
    // The output goes into an empty folder of its own, so the list of its files shows exactly what
    // the writer made.
    std::filesystem::create_directories(dir.file("out"));
    YbxMesh mesh(dir.wfile("model/house.dae"));
    ASSERT_TRUE(mesh.createSffFile(dir.wfile("out/house.dae.sff"), true, false));

    // Flat means that the "textures" folder of the source does not appear. The endings tell what
    // was done: ".jpg" added for the opaque picture, ".scaled.png" for the enlarged one. The
    // picture outside the model's folder is absent.
    EXPECT_EQ(FilesBelow(dir.file("out")),
              (std::vector<std::string>{"bark.jpg", "house.dae.sff", "rgba.png.scaled.png", "roof.png.jpg"}));
    EXPECT_EQ(PictureSize(dir.file("out/roof.png.jpg")), QSize(512, 256));
    EXPECT_EQ(PictureSize(dir.file("out/rgba.png.scaled.png")), QSize(512, 256));
    EXPECT_TRUE(QImage(QString::fromStdString(dir.file("out/rgba.png.scaled.png"))).hasAlphaChannel());
    // Equal bytes show that the JPEG was copied and not encoded again, which would lose quality.
    EXPECT_EQ(Bytes(dir.file("out/bark.jpg")), Bytes(dir.file("model/textures/bark.jpg")));

    zyl::SFF2TileData::Failure failure;
    auto model = zyl::SFF2TileData::LoadSharedModel(dir.wfile("out/house.dae.sff"), false, true, &failure);
    ASSERT_TRUE(model) << std::string(failure.reason.begin(), failure.reason.end());
    // All four boxes are there: refusing a texture does not drop the mesh that wanted it.
    EXPECT_EQ(VertexCount(*model), 4u * 36u);
    std::vector<std::wstring> names = TextureNames(*model);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"bark.jpg", L"rgba.png.scaled.png", L"roof.png.jpg"}));
}

TEST(YbxMeshSff, KeptTextureFoldersStayBelowTheTargetAndATextureOutsideIsNotCopied)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    WriteTexturedCollada(dir);
    std::filesystem::create_directories(dir.file("out"));
    YbxMesh mesh(dir.wfile("model/house.dae"));
    // The last argument keeps the texture folders as they are relative to the model. The refused
    // picture must appear neither below the target nor anywhere beside it in that folder.
    ASSERT_TRUE(mesh.createSffFile(dir.wfile("out/house.sff"), true, true));
    EXPECT_EQ(FilesBelow(dir.file("out")),
              (std::vector<std::string>{"house.sff", "textures/bark.jpg", "textures/rgba.png.scaled.png",
                                        "textures/roof.png.jpg"}));
}

TEST(YbxMeshSff, YbxModelWithAnEmbeddedTextureIsWrittenUnderTheModelsName)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    // Both sides are powers of two and every pixel is opaque, so the picture needs no scaling.
    QImage picture(8, 4, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 200, 30, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    ybx::Scene scene = Boxes({Plain("skin")});
    ybx::EmbeddedTexture texture;
    texture.name = "skin";
    texture.formatHint = "png";
    texture.bytes.assign(png.begin(), png.end());
    scene.textures.push_back(texture);
    // An index into the scene's texture list, not a path; it refers to the one texture added just
    // above.
    scene.materials[0].embeddedTexture = 0;
    Write(scene, dir.wfile("tower.ybx"), ybx::SceneWriter::Format::Ybx);

    std::filesystem::create_directories(dir.file("out"));
    YbxMesh mesh(dir.wfile("tower.ybx"));
    ASSERT_TRUE(mesh.createSffFile(dir.wfile("out/tower.ybx.sff"), true, false));
    // The texture file is named after the model and the texture's index. The texture's own name,
    // "skin", does not show up.
    EXPECT_EQ(FilesBelow(dir.file("out")), (std::vector<std::string>{"tower.ybx.sff", "tower_texture0.dds.png"}));
    EXPECT_EQ(PictureSize(dir.file("out/tower_texture0.dds.png")), QSize(8, 4));
    auto model = zyl::SFF2TileData::LoadSharedModel(dir.wfile("out/tower.ybx.sff"), false, true);
    ASSERT_TRUE(model);
    EXPECT_EQ(VertexCount(*model), 36u);
}

TEST(YbxMeshSff, RecentringPutsTheBoxCentreOnTheAxisAndItsBottomOnZero)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    ybx::Scene scene;
    scene.materials = {Plain("m")};
    // The centre lies at x = 15 and y = 2 and the bottom at z = 5. Re-centring subtracts these,
    // which gives -5 to 5, -2 to 2 and 0 to 2.
    const float lo[3] = {10, 0, 5}, hi[3] = {20, 4, 7};
    scene.meshes.push_back(Box(lo, hi, 0));
    ybx::Node node;
    node.meshes = {0};
    scene.nodes.push_back(node);
    Write(scene, dir.wfile("slab.dae"), ybx::SceneWriter::Format::Collada);
    YbxMesh mesh(dir.wfile("slab.dae"));
    mesh.setFlipYZ(true); // keep the file's coordinates
    ASSERT_TRUE(mesh.createSffFile(dir.wfile("slab.sff"), true, false));
    auto model = zyl::SFF2TileData::LoadSharedModel(dir.wfile("slab.sff"), false, true);
    ASSERT_TRUE(model);
    // Starts empty and grows by each mesh's box, so the result does not depend on how many meshes
    // the reader makes.
    Grafo::Objects::SBox3 box;
    for (const zyl::ModelData& m : model->meshes)
        box.IncludeBox(m.box);
    EXPECT_NEAR(box.min.x, -5, 1e-4);
    EXPECT_NEAR(box.max.x, 5, 1e-4);
    EXPECT_NEAR(box.min.y, -2, 1e-4);
    EXPECT_NEAR(box.max.y, 2, 1e-4);
    EXPECT_NEAR(box.min.z, 0, 1e-4);
    EXPECT_NEAR(box.max.z, 2, 1e-4);
}

TEST(YbxMeshSff, AnotherModelsTextureOfTheSameNameIsNeverReplaced)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    std::filesystem::create_directories(dir.file("a"));
    std::filesystem::create_directories(dir.file("b"));
    std::filesystem::create_directories(dir.file("out"));
    // Two pictures with one name but different sizes, so that the size of a written file tells
    // which model it came from.
    SavePicture(dir.file("a/roof.png"), 16, 16, false, "PNG");
    SavePicture(dir.file("b/roof.png"), 32, 32, false, "PNG");
    Write(Boxes({Plain("m", "roof.png")}), dir.wfile("a/a.dae"), ybx::SceneWriter::Format::Collada);
    Write(Boxes({Plain("m", "roof.png")}), dir.wfile("b/b.dae"), ybx::SceneWriter::Format::Collada);

    YbxMesh a(dir.wfile("a/a.dae"));
    ASSERT_TRUE(a.createSffFile(dir.wfile("out/a.sff"), true, false));
    // Kept from before the second model is written, to show later that its texture did not go over
    // this one.
    const std::string first = Bytes(dir.file("out/roof.png.jpg"));
    YbxMesh b(dir.wfile("b/b.dae"));
    ASSERT_TRUE(b.createSffFile(dir.wfile("out/b.sff"), true, false));
    // Writing the first model again finds its own texture.
    ASSERT_TRUE(a.createSffFile(dir.wfile("out/a.sff"), true, false));

    // The second texture gets "_2" before its last extension. There is no third picture, although
    // three files were written: the repeated write took its own texture again.
    EXPECT_EQ(FilesBelow(dir.file("out")),
              (std::vector<std::string>{"a.sff", "b.sff", "roof.png.jpg", "roof.png_2.jpg"}));
    EXPECT_EQ(Bytes(dir.file("out/roof.png.jpg")), first);
    EXPECT_EQ(PictureSize(dir.file("out/roof.png_2.jpg")), QSize(32, 32));
    auto model = zyl::SFF2TileData::LoadSharedModel(dir.wfile("out/b.sff"), false, true);
    ASSERT_TRUE(model);
    // The renamed picture must also be the one named inside the second model, or that model would
    // show the first one's roof.
    EXPECT_EQ(TextureNames(*model), std::vector<std::wstring>{L"roof.png_2.jpg"});
}

namespace {

// Every file below folder with its bytes, by path relative to it.
std::map<std::string, std::string> Contents(const std::string& folder)
{
    std::map<std::string, std::string> out;
    for (const std::string& name : FilesBelow(folder))
        out[name] = Bytes(folder + "/" + name);
    return out;
}

void ExpectSameFiles(const std::string& cpu, const std::string& display, const std::string& what)
{
    const std::map<std::string, std::string> a = Contents(cpu), b = Contents(display);
    std::vector<std::string> namesA, namesB;
    for (const auto& e : a)
        namesA.push_back(e.first);
    for (const auto& e : b)
        namesB.push_back(e.first);
    // The names must agree before the contents are compared. This also guarantees that each lookup
    // by name in the second map succeeds.
    ASSERT_EQ(namesA, namesB) << what;
    // Two empty folders would be equal too, so at least one file is required.
    ASSERT_FALSE(namesA.empty()) << what;
    for (const auto& e : a)
        EXPECT_TRUE(e.second == b.at(e.first))
            << what << ": " << e.first << " differs (" << e.second.size() << " bytes written on the CPU, "
            << b.at(e.first).size() << " by the display path)";
}

// A ".ybx" model with an embedded texture, two materials of one name (the
// scene loader makes the first for both), another material, and a mesh
// under a turned and moved node that names no material (the scene writer
// gives it the first).
void WriteEmbeddedYbx(const std::wstring& path)
{
    QImage picture(8, 4, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 200, 30, 255));
    // One pixel with alpha 90 among opaque ones makes the picture see-through, in contrast to the
    // fully opaque one in the embedded texture test.
    picture.setPixelColor(1, 1, QColor(250, 20, 20, 90));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    // Sets values that the other materials leave alone, with a different wrap mode for each axis,
    // so that a value lost or exchanged by one of the two writers shows in the bytes.
    ybx::Material other = Plain("other");
    other.specular = {0.2f, 0.3f, 0.4f};
    other.shininess = 300;
    other.opacity = 0.5f;
    other.wrapU = ybx::WrapMode::Clamp;
    other.wrapV = ybx::WrapMode::Mirror;
    // The same name as the first material but another diffuse colour, so it matters which of the
    // two is taken for both meshes.
    ybx::Material second = Plain("skin");
    second.diffuse = {0.9f, 0.1f, 0.1f};
    ybx::Scene scene = Boxes({Plain("skin"), second, other});
    ybx::EmbeddedTexture texture;
    texture.name = "skin";
    texture.formatHint = "png";
    texture.bytes.assign(png.begin(), png.end());
    scene.textures.push_back(texture);
    scene.materials[0].embeddedTexture = 0;
    // Two materials use the same embedded texture, so both writers must also agree on how often it
    // is written and what it is called.
    scene.materials[2].embeddedTexture = 0;
    const float lo[3] = {-5, -5, -5}, hi[3] = {-4, -3, -1};
    scene.meshes.push_back(Box(lo, hi, -1));
    ybx::Node node;
    node.name = "bare";
    node.meshes = {int(scene.meshes.size() - 1)};
    // Four groups of four: where the x, y and z axes go, then the shift. The quarter turn about z
    // and the shift take (x, y, z) to (3 - y, 4 + x, 5 + z), for example (-5, -5, -5) to (8, -1,
    // 0).
    node.world = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
    scene.nodes.push_back(node);
    Write(scene, path, ybx::SceneWriter::Format::Ybx);
}

// The models of the comparisons: textured OBJ and COLLADA files (opaque,
// see-through, JPEG, non-power-of-two, absolute and relative texture
// paths), ".ybx" files with textured materials and with the plain material
// the scene writer gives a scene without any.
void WriteComparisonModels(const plenviatest::ScratchFolder& dir)
{
    WriteTexturedCollada(dir);
    SavePicture(dir.file("wall.png"), 4, 4, false, "PNG");
    // Six by three, with alpha: a small picture that needs scaling in both directions.
    SavePicture(dir.file("glass.png"), 6, 3, true, "PNG");
    ybx::Material glass = Plain("b", "glass.png");
    glass.ambient = {0.1f, 0.2f, 0.3f};
    glass.emissive = {0.25f, 0, 0};
    glass.shininess = 12;
    Write(Boxes({Plain("a", "wall.png"), glass}), dir.wfile("m.obj"), ybx::SceneWriter::Format::Obj);
    WriteEmbeddedYbx(dir.wfile("tower.ybx"));
    // The empty list still gives one box, with no material of its own.
    Write(Boxes({}), dir.wfile("bare.ybx"), ybx::SceneWriter::Format::Ybx);
}

} // namespace

TEST(YbxMeshSff, WrittenOnTheCpuAsTheDisplayPathWritesIt)
{
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybxmesh");
    WriteComparisonModels(dir);
    using Options = std::function<void(YbxMesh&)>;
    const Options none = [](YbxMesh&) {};
    // The scales differ per axis and the rotation turns about all three, so a different order of
    // scaling, turning and moving would change the result.
    const Options placed = [](YbxMesh& m) {
        m.setFlipYZ(true);
        m.setAnchorType(AnchorType::Center2D);
        m.setScaling({2, 1, 3});
        m.setRotation({10, 20, 30});
        m.setTranslation({1, 2, 3});
    };
    const struct {
        const char* what;
        const char* model;
        Options options;
        // The first two go to both writers alike. With loadFirst the render node exists before the
        // options are set, so they have to reach a loaded model; without it they are known before
        // the first load.
        bool recentre, keepFolders, loadFirst;
    } cases[] = {
        {"OBJ as imported", "m.obj", none, true, false, false},
        {"OBJ not re-centred", "m.obj", none, false, false, true},
        {"OBJ placed", "m.obj", placed, true, false, false},
        {"OBJ placed, drawn first", "m.obj", placed, false, false, true},
        {"OBJ axis sign inverted, lower left front", "m.obj",
         [](YbxMesh& m) {
             m.setInvertAxisSign(true);
             m.setAnchorType(AnchorType::LowerLeftFront);
         },
         true, false, false},
        {"OBJ winding inverted, decal", "m.obj",
         [](YbxMesh& m) {
             m.setInvertWindingOrder(true);
             m.setOverrideTextureBlendMode(zyl::OverrideTextureBlendMode::Decal);
         },
         true, false, true},
        {"OBJ back faces, then winding inverted", "m.obj",
         [](YbxMesh& m) {
             m.addBillboardBackFaces();
             m.setInvertWindingOrder(true);
             m.setOverrideTextureBlendMode(zyl::OverrideTextureBlendMode::Modulate);
         },
         true, false, false},
        {"OBJ back faces, drawn first", "m.obj", [](YbxMesh& m) { m.addBillboardBackFaces(); }, true, false, true},
        {"COLLADA", "model/house.dae", none, true, false, false},
        {"COLLADA keeping texture folders", "model/house.dae", none, true, true, false},
        {"COLLADA placed", "model/house.dae", placed, true, false, true},
        {"YBX with an embedded texture", "tower.ybx", none, true, false, false},
        {"YBX placed, back faces", "tower.ybx",
         [&placed](YbxMesh& m) {
             placed(m);
             m.addBillboardBackFaces();
         },
         true, false, true},
        {"YBX of the writer's plain material", "bare.ybx", none, true, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets two new folders. In a shared one, textures left by an earlier row could
        // change the names that a later row gives to its own.
        const std::string cpu = dir.file("cpu" + std::to_string(n)), display = dir.file("display" + std::to_string(n));
        ++n;
        std::filesystem::create_directories(cpu);
        std::filesystem::create_directories(display);
        YbxMesh mesh(dir.wfile(c.model));
        if (c.loadFirst) {
            ASSERT_NE(mesh.getRenderNode(), nullptr);
        }
        c.options(mesh);
        // The CPU path goes first. In rows without loadFirst nothing in this test has asked for
        // the render node by then, so the file really comes from a model that was not prepared for
        // drawing here.
        ASSERT_TRUE(mesh.createSffFile(zyl::A2W_SLOW(cpu + "/model.sff"), c.recentre, c.keepFolders));
        ASSERT_TRUE(
            ybxtest::WriteSffFromGraphics(mesh, zyl::A2W_SLOW(display + "/model.sff"), c.recentre, c.keepFolders));
        ExpectSameFiles(cpu, display, c.what);
        // The box of the model read on the CPU is the render node's.
        const zyl::BBox<3, float> drawn = zyl::ZYL2Grafo::ToBBox3f(mesh.getRenderNode()->WorldBox());
        const zyl::BBox<3, double> box = mesh.getBounds();
        for (int i = 0; i < 3; ++i) {
            // Compared without a tolerance: the double box, rounded to float, must be exactly the
            // box of the node.
            EXPECT_EQ(float(box.min[i]), drawn.min[i]);
            EXPECT_EQ(float(box.max[i]), drawn.max[i]);
        }
    }
}

TEST(YbxMeshCache, EveryCallerGetsAHandleOfItsOwnOverOneModel)
{
    plenviatest::ScratchFolder dir("ybxmesh");
    Write(Boxes({Plain("m")}), dir.wfile("box.ybx"), ybx::SceneWriter::Format::Ybx);
    const std::wstring path = dir.wfile("box.ybx");
    // Asked twice, because a first miss that left an entry behind would show only at the second
    // call.
    EXPECT_FALSE(zyl::YbxMeshCache::Get(path.c_str(), false));
    EXPECT_FALSE(zyl::YbxMeshCache::Get(path.c_str(), false)) << "a miss without create caches nothing";

    std::shared_ptr<YbxMesh> first = zyl::YbxMeshCache::Get(path.c_str(), true);
    ASSERT_TRUE(first);
    // Taken before any option is set, as the measure for the second caller's handle further down.
    const zyl::BBox<3, double> plain = first->getBounds();
    // From here each option gets a value other than its default, so that a setting that leaked
    // into another handle would be seen.
    first->setAnchorType(AnchorType::Center3D);
    first->setScaling({2, 2, 2});
    first->setRotation({1, 2, 3});
    first->setTranslation({4, 5, 6});
    first->setFlipYZ(true);
    first->setInvertAxisSign(true);
    first->setInvertWindingOrder(true);
    first->setOverrideTextureBlendMode(zyl::OverrideTextureBlendMode::Decal);

    // Another caller: a handle of its own with the defaults, over the same
    // model; the first caller's options stay as it set them.
    std::shared_ptr<YbxMesh> again = zyl::YbxMeshCache::Get(path.c_str(), false);
    ASSERT_TRUE(again);
    // The handles are different objects. This is the contrast to copying a handle, where the
    // options are shared.
    EXPECT_NE(again, first);
    EXPECT_EQ(std::wstring(again->getFilename()), path);
    EXPECT_EQ(again->getAnchorType(), AnchorType::LocalOrigin);
    EXPECT_EQ(again->getScaling(), (zyl::Vec<3, float>(1, 1, 1)));
    EXPECT_EQ(again->getRotation(), (zyl::Vec<3, float>(0, 0, 0)));
    EXPECT_EQ(again->getTranslation(), (zyl::Vec<3, float>(0, 0, 0)));
    EXPECT_FALSE(again->getFlipYZ());
    EXPECT_FALSE(again->getInvertAxisSign());
    EXPECT_FALSE(again->getInvertWindingOrder());
    EXPECT_EQ(again->getOverrideTextureBlendMode(), zyl::OverrideTextureBlendMode::None);
    const double lo[3] = {plain.min.x, plain.min.y, plain.min.z}, hi[3] = {plain.max.x, plain.max.y, plain.max.z};
    ExpectBox(again->getBounds(), lo, hi, "the second caller's box is the unplaced model's");
    EXPECT_EQ(first->getAnchorType(), AnchorType::Center3D);
    EXPECT_EQ(first->getScaling(), (zyl::Vec<3, float>(2, 2, 2)));
    EXPECT_TRUE(first->getInvertWindingOrder());
    EXPECT_EQ(first->getOverrideTextureBlendMode(), zyl::OverrideTextureBlendMode::Decal);

    // The file changes on disk: without create nothing, with create a new
    // model read from the new content.
    Write(Boxes({Plain("m"), Plain("n")}), path, ybx::SceneWriter::Format::Ybx);
    // The path is the same but the file is not, so the cached model no longer counts as a hit.
    EXPECT_FALSE(zyl::YbxMeshCache::Get(path.c_str(), false));
    std::shared_ptr<YbxMesh> fresh = zyl::YbxMeshCache::Get(path.c_str(), true);
    ASSERT_TRUE(fresh);
    // The first box ends at x = 2 and the second at x = 12, which is well above the 2 + 5 asked
    // for. An old model would still end at 2.
    EXPECT_GT(fresh->getBounds().max.x, plain.max.x + 5) << "the second box lies 10 further along x";
    // After clearing, even an unchanged file is a miss. It also keeps models of this scratch
    // folder from staying in the cache for later tests.
    zyl::YbxMeshCache::Clear();
    EXPECT_FALSE(zyl::YbxMeshCache::Get(path.c_str(), false));
}

TEST(YbxMeshCache, CallersOnSeveralThreadsShareTheModelAndWriteTheSameFile)
{
    plenviatest::ScratchFolder dir("ybxmesh");
    WriteEmbeddedYbx(dir.wfile("tower.ybx"));
    const std::wstring path = dir.wfile("tower.ybx");
    constexpr int kThreads = 4;
    // One slot per thread, all made before the first thread starts. The vector is never resized
    // and no two threads touch the same string, so no lock is needed.
    std::vector<std::string> written(kThreads);
    std::vector<std::thread> threads;
    // The lambda takes t by value. By reference, a thread could see the number after the loop had
    // moved on, and two could write into one slot.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const std::string folder = dir.file("out" + std::to_string(t));
            std::filesystem::create_directories(folder);
            // All threads may ask at the same moment, and whichever comes first causes the model
            // to be read. On failure the thread just returns, and its empty slot is reported after
            // the join.
            std::shared_ptr<YbxMesh> mesh = zyl::YbxMeshCache::Get(path.c_str(), true);
            if (!mesh)
                return;
            // Each caller places its own handle; the others do not see it.
            mesh->setScaling({float(t + 1), 1, 1});
            if (mesh->createSffFile(zyl::A2W_SLOW(folder + "/model.sff"), true, false))
                written[size_t(t)] = Bytes(folder + "/model.sff");
        });
    // The strings may be read only after every thread has ended.
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_FALSE(written[size_t(t)].empty()) << t;
        // Written again alone, with the same options, the file is the same.
        std::shared_ptr<YbxMesh> mesh = zyl::YbxMeshCache::Get(path.c_str(), false);
        ASSERT_TRUE(mesh);
        mesh->setScaling({float(t + 1), 1, 1});
        // These files share one folder and write the same texture into it. The texture must keep
        // its name each time, because the name is stored in the model and a new one would change
        // the bytes.
        const std::string alone = dir.file("alone" + std::to_string(t) + ".sff");
        ASSERT_TRUE(mesh->createSffFile(zyl::A2W_SLOW(alone), true, false));
        EXPECT_TRUE(Bytes(alone) == written[size_t(t)]) << t;
        // Thread 0 scales x by 1 and the others by 2 to 4. Equal files would mean that one
        // caller's scale had reached another's output.
        if (t > 0) {
            EXPECT_FALSE(written[size_t(t)] == written[0]) << "scaled differently, written differently";
        }
    }
    zyl::YbxMeshCache::Clear();
}

#ifdef YBX2SFF_PROGRAM
namespace {

// Runs the tool with an argument vector (no shell), its output discarded;
// its exit status, or -1. Without a display, the tool runs with neither
// DISPLAY nor WAYLAND_DISPLAY and with EGL given no vendor library: no
// graphics device can be made in it at all.
int RunTool(const std::vector<std::string>& args, bool withoutDisplay = false)
{
    std::vector<std::string> environment;
    // The environment is an array of "NAME=value" strings that ends with a null pointer. The
    // equals sign in the tests keeps other variables that merely begin with DISPLAY.
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (withoutDisplay && (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                               entry.rfind("__EGL_VENDOR_LIBRARY_", 0) == 0))
            continue;
        environment.push_back(entry);
    }
    if (withoutDisplay)
        environment.push_back("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/no-vendor.json");
    // The pointers are collected only when the list of strings is complete: adding to it later
    // could move the strings and leave the pointers dangling. The arguments below are handled in
    // the same way.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{YBX2SFF_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Descriptors 1 and 2, standard output and standard error, are opened on /dev/null in the
    // child only; the test program keeps its own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Returns an error number instead of setting errno, and does not search PATH, so the program
    // must be given by its path.
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // A tool ended by a signal gives -1 and cannot be mistaken for one of its own exit codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Ybx2Sff, ConvertsColladaAndYbxFilesAndRefusesDamagedOnes)
{
    plenviatest::ScratchFolder dir("ybx2sff");
    WriteTexturedCollada(dir);
    Write(Boxes({Plain("a"), Plain("b")}), dir.wfile("two.ybx"), ybx::SceneWriter::Format::Ybx);

    // With no target named, the result is put beside the model with ".sff" added to the full file
    // name, and the textures go flat into the same folder.
    EXPECT_EQ(RunTool({dir.file("model/house.dae")}, true), 0);
    auto house = zyl::SFF2TileData::LoadSharedModel(dir.wfile("model/house.dae.sff"), false, true);
    ASSERT_TRUE(house);
    EXPECT_EQ(VertexCount(*house), 4u * 36u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("model/roof.png.jpg")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("model/rgba.png.scaled.png")));

    // A second argument names the target file.
    EXPECT_EQ(RunTool({dir.file("two.ybx"), dir.file("two-out.sff")}, true), 0);
    auto two = zyl::SFF2TileData::LoadSharedModel(dir.wfile("two-out.sff"), false, true);
    ASSERT_TRUE(two);
    EXPECT_EQ(VertexCount(*two), 2u * 36u);

    std::ofstream(dir.file("bad.ybx"), std::ios::binary) << "not a model";
    // Exit code 1 stands for a model that could not be converted, and no target file may be left.
    // A call without arguments gives 2.
    EXPECT_EQ(RunTool({dir.file("bad.ybx")}, true), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.ybx.sff")));
    EXPECT_EQ(RunTool({}), 2);
}
TEST(Ybx2Sff, WritesWithoutADisplayWhatTheDisplayPathWrites)
{
    // The tool itself needs no graphics, but the other half of the comparison runs in this process
    // and does.
    REQUIRE_LOADER();
    plenviatest::ScratchFolder dir("ybx2sff");
    WriteComparisonModels(dir);
    int n = 0;
    for (const char* model : {"m.obj", "model/house.dae", "tower.ybx", "bare.ybx"}) {
        SCOPED_TRACE(model);
        // Both folders are new for each model, so the comparison covers the textures as well as
        // the model file and nothing left over from another model.
        const std::string cpu = dir.file("cpu" + std::to_string(n)), display = dir.file("display" + std::to_string(n));
        ++n;
        std::filesystem::create_directories(cpu);
        std::filesystem::create_directories(display);
        // The tool, as the import does: re-centred, textures flat.
        ASSERT_EQ(RunTool({dir.file(model), cpu + "/model.sff"}, true), 0);
        YbxMesh mesh(dir.wfile(model));
        ASSERT_TRUE(ybxtest::WriteSffFromGraphics(mesh, zyl::A2W_SLOW(display + "/model.sff"), true, false));
        ExpectSameFiles(cpu, display, model);
    }
}
#endif
