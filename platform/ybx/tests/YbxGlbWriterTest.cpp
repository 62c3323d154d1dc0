// The ".ybx" writer: scenes written and read back through the reader with
// every attribute compared, and the file's bytes checked against binary
// glTF's layout (header, chunk lengths, 4-byte alignment).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ImageData.h"
#include "RunProgram.h"
#include "ScratchFolder.h"
#include "YbxSceneReader.h"
#include "YbxSceneTestSupport.h"
#include "YbxSceneWriter.h"
#include "YbxTextureDecoder.h"

namespace {

using ybx::Material;
using ybx::Mesh;
using ybx::Node;
using ybx::Scene;
using ybx::SceneReader;
using ybx::SceneWriter;
using ybx::WrapMode;

// Puts the four bytes together lowest first, so the result does not depend on the machine's own
// byte order: 02 00 00 00 reads as 2. Nothing here compares at + 3 with the size, so that is the
// caller's duty.
uint32_t LE32(const std::vector<uint8_t>& b, size_t at)
{
    // Each byte is widened before its shift: a plain uint8_t would become a signed int, and a top
    // byte of 0x80 or more shifted by 24 would land in the sign bit.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A uniform scale on the diagonal and the move in elements 12 to 14, the place for row vectors.
// The scale applies before the move: Placed(-5.5, 0.25, 1e6, 2) takes x = 1 to 2 - 5.5 = -3.5.
ybx::Matrix Placed(double tx, double ty, double tz, double scale)
{
    ybx::Matrix m = ybx::IdentityMatrix();
    m[0] = m[5] = m[10] = scale;
    m[12] = tx, m[13] = ty, m[14] = tz;
    return m;
}

// A picture file's first bytes are enough: the writer carries them.
ybx::EmbeddedTexture Picture(const std::string& name, const std::string& hint, bool jpeg)
{
    ybx::EmbeddedTexture t;
    t.name = name;
    t.formatHint = hint;
    // The arrays are 9 and 11 bytes long, neither a multiple of 4, so a writer that put the next
    // data straight behind them would fail the offset check in CheckLayout.
    t.bytes = jpeg ? std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5}
                   : std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 9, 8, 7};
    return t;
}

// Covers the ways nodes and meshes can be tied: a node with two meshes of different materials, a
// mesh shared by two nodes, a node without meshes and a mesh without normals or texture
// coordinates. The nodes form a flat list; the reader's root is the only parent the round trip
// expects.
Scene Hierarchy()
{
    Scene s;
    Material m;
    m.name = "wall";
    m.diffuse = {0.5f, 0.25f, 0.125f};
    s.materials.push_back(m);
    // push_back stored a copy, so the same variable can be changed for the second material.
    m.name = "roof";
    m.diffuse = {0.9f, 0.1f, 0.1f};
    s.materials.push_back(m);
    s.meshes.push_back(ybxtest::Box(0, 0, 0, 2, 3, 4, 0));
    s.meshes.push_back(ybxtest::Quad(false, 1)); // a quad face: split in two triangles
    s.meshes.push_back(ybxtest::Quad(true, 0));
    // With both lists empty, ExpectSameMesh demands that they come back empty, so neither the
    // writer nor the reader may make up values.
    s.meshes.back().normals.clear();
    s.meshes.back().texcoords.clear();
    Node a;
    a.name = "house 1";
    a.world = Placed(10, 20, 30, 1);
    a.meshes = {0, 1}; // two meshes: two primitives of one glTF mesh
    Node b;
    b.name = "house 2";
    b.world = Placed(-5.5, 0.25, 1e6, 2);
    b.meshes = {1};
    // Its index is 2, so the round trip expects it to come back under the name "node2".
    Node c; // unnamed and without meshes
    Node d;
    d.name = "bare quad";
    d.meshes = {2};
    s.nodes = {a, b, c, d};
    return s;
}

// Material i is used by mesh i, which hangs on node i, so a mixed-up index shows as a wrong
// material on a box. The textures cover the three ways a picture is stored: PNG bytes, JPEG bytes
// and raw pixels.
Scene Materials()
{
    Scene s;
    s.textures = {Picture("skin.png", "png", false), Picture("photo", "jpg", true)};
    // Raw pixels have a width and a height but no format hint: 2 x 1 pixels of four bytes, red
    // green blue alpha, make the 8 bytes below.
    ybx::EmbeddedTexture raw;
    raw.width = 2;
    raw.height = 1;
    raw.bytes = {255, 0, 0, 255, 0, 0, 255, 128}; // red, half transparent blue
    s.textures.push_back(raw);
    Material plain;
    plain.name = "plain";
    plain.diffuse = {0.2f, 0.4f, 0.6f};
    Material glass;
    glass.name = "glass";
    glass.opacity = 0.5f;
    glass.twoSided = true;
    glass.emissive = {0.1f, 0.2f, 0.3f};
    glass.specular = {0.5f, 0.5f, 0.5f};
    glass.shininess = 20;
    Material skin;
    skin.name = "skin";
    skin.diffuse = {1, 1, 1};
    skin.embeddedTexture = 0;
    // Different modes for the two directions, so that swapping U and V would be noticed.
    skin.wrapU = WrapMode::Clamp;
    skin.wrapV = WrapMode::Mirror;
    Material photo;
    photo.name = "photo";
    photo.embeddedTexture = 1;
    Material pixels;
    pixels.name = "pixels";
    pixels.embeddedTexture = 2;
    pixels.wrapU = pixels.wrapV = WrapMode::Clamp;
    s.materials = {plain, glass, skin, photo, pixels};
    // The count must follow the list of materials above, since i is also the material's index.
    for (int i = 0; i < 5; ++i) {
        s.meshes.push_back(ybxtest::Box(float(i), 0, 0, float(i) + 1, 1, 1, i));
        Node n;
        n.name = "box " + std::to_string(i);
        n.meshes = {i};
        s.nodes.push_back(n);
    }
    return s;
}

// Names that break a careless JSON writer: quotes, backslashes, a tab, a line break, JSON's own
// punctuation, and UTF-8 characters of two, three and four bytes. Node, material and texture names
// are all covered, as each is written to the file.
Scene Names()
{
    Scene s = ybxtest::OneMeshScene(ybxtest::Quad(true, 0));
    s.nodes[0].name = "say \"hi\" \\ back\\slash / \t tab\nline";
    // The literal is cut after \x9f because a hex escape takes every hex digit that follows, and
    // the "e" would become part of it.
    s.materials[0].name = "Stra\xc3\x9f"
                          "e \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8f\xa0 \"q\"";
    Node second;
    second.name = "\xc3\xa9t\xc3\xa9 {}[],:";
    second.meshes = {0};
    s.nodes.push_back(second);
    s.textures.push_back(Picture("na\"me\\.png", "png", false));
    s.materials[0].embeddedTexture = 0;
    return s;
}

// The corners of a mesh's faces as the file has them: fans of triangles.
std::vector<uint32_t> Triangles(const Mesh& m)
{
    std::vector<uint32_t> out;
    size_t at = 0;
    for (uint32_t k : m.faceSizes) {
        // A face of k corners gives k - 2 triangles around its first corner: 0 1 2 3 becomes 0 1 2
        // and 0 2 3. Writing c + 1 < k instead of c < k - 1 keeps the unsigned numbers from
        // wrapping when k is 0; faces below three corners give nothing.
        for (uint32_t c = 1; c + 1 < k; ++c)
            out.insert(out.end(), {m.corners[at], m.corners[at + c], m.corners[at + c + 1]});
        at += k;
    }
    return out;
}

void ExpectNear(const std::vector<float>& a, const std::vector<float>& b, float tolerance, const std::string& what)
{
    // A fatal check, since the loop indexes both lists by the first one's size. It leaves only
    // this function; the caller goes on with its other checks.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " [" << i << "]";
}

// Positions, normals and corner indices must match exactly, so vertices may be neither merged nor
// reordered on the way. Faces come back as triangles only, and a mesh without a material (a
// negative index) comes back with material 0.
void ExpectSameMesh(const Mesh& want, const Mesh& got, const std::string& what)
{
    EXPECT_EQ(got.positions, want.positions) << what;
    EXPECT_EQ(got.normals, want.normals) << what;
    ExpectNear(got.texcoords, want.texcoords, 1e-6f, what + " texture coordinates");
    EXPECT_EQ(got.corners, Triangles(want)) << what;
    EXPECT_EQ(got.faceSizes, std::vector<uint32_t>(got.corners.size() / 3, 3u)) << what;
    EXPECT_EQ(got.material, want.material < 0 ? 0 : want.material) << what;
}

// Compares the values first and the picture last, because a material without a texture returns
// early. Both scenes are needed since a material holds only an index into its own scene's
// textures.
void ExpectSameMaterial(const Scene& wantScene, const Material& want, const Scene& gotScene, const Material& got,
                        const std::string& what)
{
    EXPECT_EQ(got.name, want.name.empty() ? "material" : want.name) << what;
    EXPECT_NEAR(got.diffuse.r, want.diffuse.r, 1e-6f) << what;
    EXPECT_NEAR(got.diffuse.g, want.diffuse.g, 1e-6f) << what;
    EXPECT_NEAR(got.diffuse.b, want.diffuse.b, 1e-6f) << what;
    EXPECT_NEAR(got.opacity, want.opacity, 1e-6f) << what;
    EXPECT_EQ(got.twoSided, want.twoSided) << what;
    EXPECT_NEAR(got.emissive.r, want.emissive.r, 1e-6f) << what;
    EXPECT_NEAR(got.emissive.b, want.emissive.b, 1e-6f) << what;
    EXPECT_NEAR(got.specular.g, want.specular.g, 1e-6f) << what;
    EXPECT_NEAR(got.shininess, want.shininess, 1e-3f) << what;
    EXPECT_EQ(got.embeddedTexture, want.embeddedTexture) << what;
    if (want.embeddedTexture < 0)
        return;
    // glTF samplers know only repeat, mirrored repeat and clamp to edge, so Border is expected
    // back as Clamp.
    EXPECT_EQ(got.wrapU, want.wrapU == WrapMode::Border ? WrapMode::Clamp : want.wrapU) << what;
    EXPECT_EQ(got.wrapV, want.wrapV == WrapMode::Border ? WrapMode::Clamp : want.wrapV) << what;
    const ybx::EmbeddedTexture& t = wantScene.textures[size_t(want.embeddedTexture)];
    // at() throws on a bad index, which fails the test instead of reading beyond the list.
    const ybx::EmbeddedTexture& back = gotScene.textures.at(size_t(got.embeddedTexture));
    if (!t.IsRaw()) {
        EXPECT_EQ(back.bytes, t.bytes) << what;
        EXPECT_EQ(back.formatHint, t.formatHint) << what;
        EXPECT_EQ(back.name, t.name) << what;
        return;
    }
    // Raw pixels travel as a PNG picture file.
    Grafo::Devices::ImageData image;
    ASSERT_TRUE(ybx::TextureDecoder::Decode(back.bytes.data(), back.bytes.size(), back.formatHint, image)) << what;
    ASSERT_EQ(image.width, t.width) << what;
    ASSERT_EQ(image.height, t.height) << what;
    // Must hold before the loop below, which indexes the decoded bytes by the original's size.
    ASSERT_EQ(image.bytes.size(), t.bytes.size()) << what;
    for (size_t i = 0; i < t.bytes.size(); i += 4) // decoded blue, green, red, alpha
        EXPECT_TRUE(image.bytes[i] == t.bytes[i + 2] && image.bytes[i + 1] == t.bytes[i + 1] &&
                    image.bytes[i + 2] == t.bytes[i] && image.bytes[i + 3] == t.bytes[i + 3])
            << what << " pixel " << i / 4;
}

// The file as binary glTF lays it out; returns its JSON document.
QJsonObject CheckLayout(const std::vector<uint8_t>& b, const std::string& what)
{
    // The 12-byte file header and the 8-byte head of the first chunk make 20. A fatal check needs
    // a function returning void, hence the plain test and the empty document after it.
    EXPECT_GE(b.size(), 20u) << what;
    if (b.size() < 20)
        return {};
    EXPECT_EQ(std::memcmp(b.data(), "glTF", 4), 0) << what;
    EXPECT_EQ(LE32(b, 4), 2u) << what;
    EXPECT_EQ(LE32(b, 8), b.size()) << what;
    const uint32_t jsonLength = LE32(b, 12);
    EXPECT_EQ(std::memcmp(b.data() + 16, "JSON", 4), 0) << what;
    EXPECT_EQ(jsonLength % 4, 0u) << what;
    EXPECT_LE(20 + uint64_t(jsonLength), b.size()) << what;
    const std::string json(b.begin() + 20, b.begin() + 20 + std::ptrdiff_t(jsonLength));
    // Finds the JSON's real end before the padding: 61 bytes padded to 64 give end = 60 and 64 -
    // 60 - 1 = 3 spaces.
    const size_t end = json.find_last_not_of(' ');
    EXPECT_EQ(json[end], '}') << what;
    EXPECT_LT(json.size() - end - 1, 4u) << what; // padded with spaces to 4 bytes
    QJsonParseError parseError;
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray(json.data(), int(json.size())), &parseError).object();
    EXPECT_EQ(parseError.error, QJsonParseError::NoError) << what;
    EXPECT_EQ(doc["asset"].toObject()["version"].toString(), "2.0") << what;

    size_t binLength = 0;
    // The second chunk would start right behind the JSON. A file that ends here has no binary
    // data, and its JSON must then name no buffer.
    const size_t bin = 20 + jsonLength;
    if (bin < b.size()) {
        binLength = LE32(b, bin);
        EXPECT_EQ(std::memcmp(b.data() + bin + 4, "BIN\0", 4), 0) << what;
        EXPECT_EQ(binLength % 4, 0u) << what;
        EXPECT_EQ(bin + 8 + binLength, b.size()) << what;
        // Qt keeps JSON numbers as doubles, which hold whole numbers of this size exactly.
        EXPECT_EQ(size_t(doc["buffers"].toArray()[0].toObject()["byteLength"].toDouble()), binLength) << what;
    } else {
        EXPECT_FALSE(doc.contains("buffers")) << what;
    }
    for (const QJsonValue& v : doc["bufferViews"].toArray()) {
        const QJsonObject view = v.toObject();
        const size_t offset = size_t(view["byteOffset"].toDouble()), length = size_t(view["byteLength"].toDouble());
        EXPECT_EQ(offset % 4, 0u) << what;
        EXPECT_LE(offset + length, binLength) << what;
    }
    for (const QJsonValue& v : doc["meshes"].toArray())
        for (const QJsonValue& p : v.toObject()["primitives"].toArray()) {
            // glTF requires the smallest and largest corner on the accessor of every POSITION
            // attribute, one number per axis.
            const QJsonObject position =
                doc["accessors"].toArray()[p.toObject()["attributes"].toObject()["POSITION"].toInt()].toObject();
            EXPECT_EQ(position["min"].toArray().size(), 3) << what;
            EXPECT_EQ(position["max"].toArray().size(), 3) << what;
        }
    return doc;
}

// Each case is written, its bytes checked by CheckLayout, then read back and compared node by
// node, mesh by mesh and material by material. The case's name serves as file name and as label in
// the messages.
TEST(YbxGlbWriter, WritesScenesThatReadBackAttributeForAttribute)
{
    plenviatest::ScratchFolder dir("ybx-glb");
    const struct {
        const char* name;
        Scene scene;
    } cases[] = {
        {"empty", Scene()},         {"one mesh", ybxtest::OneMeshScene(ybxtest::Box(0, 0, 0, 2, 3, 4, 0))},
        {"hierarchy", Hierarchy()}, {"materials", Materials()},
        {"names", Names()},
    };
    for (const auto& c : cases) {
        const std::string file = std::string(c.name) + ".ybx";
        std::wstring error;
        ASSERT_TRUE(SceneWriter::Write(c.scene, dir.wfile(file), SceneWriter::Format::Ybx, error)) << c.name;
        const QJsonObject doc = CheckLayout(ybxtest::ReadAll(dir.file(file)), c.name);
        Scene back;
        ASSERT_TRUE(SceneReader::Read(dir.wfile(file), back, error)) << c.name;
        EXPECT_EQ(back.upAxis, 1) << c.name;
        EXPECT_EQ(back.upSign, 1) << c.name;

        // Every node under one root, in the scene's order.
        ASSERT_EQ(back.nodes.size(), c.scene.nodes.size() + 1) << c.name;
        EXPECT_EQ(back.nodes[0].name, "root") << c.name;
        EXPECT_EQ(back.nodes[0].world, ybx::IdentityMatrix()) << c.name;
        for (size_t i = 0; i < c.scene.nodes.size(); ++i) {
            const Node& want = c.scene.nodes[i];
            // Shifted by one because the root comes first.
            const Node& got = back.nodes[i + 1];
            const std::string what = std::string(c.name) + " node " + std::to_string(i);
            EXPECT_EQ(got.name, want.name.empty() ? "node" + std::to_string(i) : want.name) << what;
            // The tolerance grows with the value, enough for rounding to float: 0.1 at 1e6, and
            // none at all for a 0.
            for (size_t k = 0; k < 16; ++k)
                EXPECT_NEAR(got.world[k], want.world[k], std::abs(want.world[k]) * 1e-7) << what << " [" << k << "]";
            ASSERT_EQ(got.meshes.size(), want.meshes.size()) << what;
            // Meshes are matched through each node's own list, so their numbering in the scene
            // read back may differ.
            for (size_t k = 0; k < want.meshes.size(); ++k)
                ExpectSameMesh(c.scene.meshes[size_t(want.meshes[k])], back.meshes[size_t(got.meshes[k])],
                               what + " mesh " + std::to_string(k));
        }
        // The materials in order (a scene without any gets a plain one),
        // their textures with them.
        ASSERT_GE(back.materials.size(), std::max<size_t>(1, c.scene.materials.size())) << c.name;
        for (size_t i = 0; i < c.scene.materials.size(); ++i)
            ExpectSameMaterial(c.scene, c.scene.materials[i], back, back.materials[i],
                               std::string(c.name) + " material " + std::to_string(i));
        ASSERT_EQ(back.textures.size(), c.scene.textures.size()) << c.name;
        const QJsonArray images = doc["images"].toArray();
        ASSERT_EQ(size_t(images.size()), c.scene.textures.size()) << c.name;
        for (size_t i = 0; i < c.scene.textures.size(); ++i) {
            const bool jpeg = c.scene.textures[i].formatHint == "jpg";
            // Raw pixels have no "jpg" hint, so they are expected as PNG too.
            EXPECT_EQ(images[int(i)].toObject()["mimeType"].toString(), jpeg ? "image/jpeg" : "image/png") << c.name;
        }
    }
}

TEST(YbxGlbWriter, ReplacesAnEarlierFileAndLeavesNothingElseBehind)
{
    plenviatest::ScratchFolder dir("ybx-glb");
    {
        // The inner block closes the stream, so the old text is on disk before the writer runs.
        std::ofstream old(dir.file("city.ybx"));
        old << "an earlier file";
    }
    std::wstring error;
    ASSERT_TRUE(SceneWriter::Write(Materials(), dir.wfile("city.ybx"), SceneWriter::Format::Ybx, error));
    Scene back;
    EXPECT_TRUE(SceneReader::Read(dir.wfile("city.ybx"), back, error));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.fsPath()))
        files += entry.is_regular_file() ? 1 : 0;
    // A temporary file left beside the result would make this 2.
    EXPECT_EQ(files, 1u);

    // A folder that does not exist: false, the file named, nothing written.
    error.clear();
    EXPECT_FALSE(SceneWriter::Write(Materials(), dir.wfile("none/city.ybx"), SceneWriter::Format::Ybx, error));
    EXPECT_NE(error.find(dir.wfile("none/city.ybx")), std::wstring::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.fsPath() / "none"));

    // Coordinates that are not numbers are refused, the earlier file kept.
    Scene bad = ybxtest::OneMeshScene(ybxtest::Quad(true, 0));
    // Element 4 is the y of the second vertex.
    bad.meshes[0].positions[4] = std::nanf("");
    const std::vector<uint8_t> before = ybxtest::ReadAll(dir.file("city.ybx"));
    EXPECT_FALSE(SceneWriter::Write(bad, dir.wfile("city.ybx"), SceneWriter::Format::Ybx, error));
    EXPECT_NE(error.find(L"not a finite number"), std::wstring::npos);
    EXPECT_EQ(ybxtest::ReadAll(dir.file("city.ybx")), before);
}

TEST(YbxGlbWriter, OtherToolsOpenTheFile)
{
    // Only where the importer library's command-line tool is installed; it
    // picks the reader by the extension, so the copy is named ".glb".
    if (!plenviatest::HaveProgram("assimp"))
        GTEST_SKIP() << "assimp is not installed";
    plenviatest::ScratchFolder dir("ybx-glb");
    std::wstring error;
    // The format comes from the argument, not from the extension, so this is the same binary glTF
    // under another name.
    ASSERT_TRUE(SceneWriter::Write(Materials(), dir.wfile("city.glb"), SceneWriter::Format::Ybx, error));
    EXPECT_EQ(plenviatest::RunProgram({"assimp", "info", dir.file("city.glb")}), 0);
}

} // namespace
