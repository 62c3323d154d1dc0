// Hostile model files: structures nested deeply enough to exhaust the
// importer's stack, geometry that is not finite, counts beyond memory.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "YbxSceneReader.h"
#include "YbxSceneTestSupport.h"
#include "YbxSceneWriter.h"

namespace {

using ybx::Scene;
using ybx::SceneReader;
using ybx::SceneWriter;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    out.reserve(piece.size() * size_t(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The layer's own COLLADA box with its node wrapped in `levels` more nodes.
std::string NestedCollada(const std::string& box, int levels)
{
    std::string text = box;
    const size_t scene = text.find("<visual_scene");
    const size_t open = text.find('>', scene) + 1;
    const size_t close = text.find("</visual_scene>");
    text.insert(close, Repeat("</node>", levels));
    text.insert(open, Repeat("<node>", levels));
    return text;
}

// A glTF document whose nodes form one chain `levels` long.
std::string NodeChainGltf(int levels)
{
    std::string nodes;
    for (int i = 0; i + 1 < levels; ++i)
        nodes += "{\"children\":[" + std::to_string(i + 1) + "]},";
    nodes += "{}";
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[" + nodes + "]}";
}

TEST(YbxSceneReaderHostile, RefusesColladaNestedBeyondTheLimitAndReadsModerateNesting)
{
    plenviatest::ScratchFolder dir("ybx");
    std::wstring error;
    ASSERT_TRUE(SceneWriter::Write(ybxtest::OneMeshScene(ybxtest::Box(0, 0, 0, 1, 1, 1, 0)), dir.wfile("box.dae"),
                                   SceneWriter::Format::Collada, error));
    const std::string box = ReadText(dir.file("box.dae"));
    ASSERT_NE(box.find("<visual_scene"), std::string::npos);

    ybxtest::WriteText(dir.file("moderate.dae"), NestedCollada(box, 200));
    Scene scene;
    ASSERT_TRUE(SceneReader::Read(dir.wfile("moderate.dae"), scene, error));
    EXPECT_GT(scene.nodes.size(), 200u);
    ASSERT_EQ(scene.meshes.size(), 1u);

    // 20,000 levels took the process down inside the importer.
    const std::string deep = NestedCollada(box, 20000);
    ybxtest::WriteText(dir.file("deep.dae"), deep);
    error.clear();
    EXPECT_FALSE(SceneReader::Read(dir.wfile("deep.dae"), scene, error));
    EXPECT_NE(error.find(L"nest deeper than 1000 levels"), std::wstring::npos);
    EXPECT_NE(error.find(dir.wfile("deep.dae")), std::wstring::npos);

    error.clear();
    EXPECT_FALSE(
        SceneReader::ReadMemory(reinterpret_cast<const uint8_t*>(deep.data()), deep.size(), "dae", scene, error));
    EXPECT_NE(error.find(L"nest deeper"), std::wstring::npos);
}

TEST(YbxSceneReaderHostile, NestingIsCountedOnElementsNotInCommentsSectionsOrInstructions)
{
    plenviatest::ScratchFolder dir("ybx");
    std::wstring error;
    ASSERT_TRUE(SceneWriter::Write(ybxtest::OneMeshScene(ybxtest::Box(0, 0, 0, 1, 1, 1, 0)), dir.wfile("box.dae"),
                                   SceneWriter::Format::Collada, error));
    std::string text = ReadText(dir.file("box.dae"));
    const size_t scene = text.find("<visual_scene");
    // Text that looks like deep nesting but is none: a comment, a CDATA
    // section inside an element and a processing instruction, each with
    // 20,000 open tags.
    const std::string tags = Repeat("<node>", 20000);
    text.insert(scene, "<!-- " + tags + " --><extra><technique profile=\"x\"><![CDATA[" + tags +
                           "]]></technique></extra><?pi " + tags + " ?>");
    ybxtest::WriteText(dir.file("tricky.dae"), text);
    Scene back;
    EXPECT_TRUE(SceneReader::Read(dir.wfile("tricky.dae"), back, error)) << std::string(error.begin(), error.end());
}

TEST(YbxSceneReaderHostile, RefusesGltfNodeChainsBeyondTheLimit)
{
    plenviatest::ScratchFolder dir("ybx");
    const std::string deep = NodeChainGltf(20000);
    ybxtest::WriteText(dir.file("deep.gltf"), deep);
    Scene scene;
    std::wstring error;
    EXPECT_FALSE(SceneReader::Read(dir.wfile("deep.gltf"), scene, error));
    EXPECT_NE(error.find(L"nodes of the glTF document nest deeper"), std::wstring::npos);
    EXPECT_NE(error.find(L"deep.gltf"), std::wstring::npos);

    // The same document as the JSON chunk of a binary glTF in memory.
    std::string json = deep;
    while (json.size() % 4)
        json += ' ';
    std::vector<uint8_t> glb = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 0, 0, 0, 0};
    auto put32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            glb.push_back(uint8_t(v >> (8 * k)));
    };
    put32(uint32_t(json.size()));
    glb.insert(glb.end(), {'J', 'S', 'O', 'N'});
    glb.insert(glb.end(), json.begin(), json.end());
    const uint32_t total = uint32_t(glb.size());
    for (int k = 0; k < 4; ++k)
        glb[size_t(8 + k)] = uint8_t(total >> (8 * k));
    error.clear();
    EXPECT_FALSE(SceneReader::ReadMemory(glb.data(), glb.size(), "glb", scene, error));
    EXPECT_NE(error.find(L"nest deeper"), std::wstring::npos);

    // A node that is its own ancestor.
    ybxtest::WriteText(dir.file("cycle.gltf"),
                       "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
                       "\"nodes\":[{\"children\":[1]},{\"children\":[0]}]}");
    error.clear();
    EXPECT_FALSE(SceneReader::Read(dir.wfile("cycle.gltf"), scene, error));
    EXPECT_NE(error.find(L"its own ancestor"), std::wstring::npos);
}

TEST(YbxSceneReaderHostile, RefusesVerticesThatAreNotFiniteNamingTheFileAndMesh)
{
    plenviatest::ScratchFolder dir("ybx");
    const char* values[] = {"nan", "inf", "-inf"};
    for (const char* value : values) {
        const std::string name = std::string("bad-") + (value[0] == '-' ? "minus" : value) + ".obj";
        ybxtest::WriteText(dir.file(name), std::string("o wall\nv 0 0 0\nv 1 0 0\nv ") + value + " 1 0\nf 1 2 3\n");
        Scene scene;
        std::wstring error;
        EXPECT_FALSE(SceneReader::Read(dir.wfile(name), scene, error)) << value;
        EXPECT_NE(error.find(L"not finite"), std::wstring::npos) << value;
        EXPECT_NE(error.find(L"\"wall\""), std::wstring::npos) << value;
        EXPECT_NE(error.find(dir.wfile(name)), std::wstring::npos) << value;
    }
    ybxtest::WriteText(dir.file("good.obj"), "o wall\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Scene scene;
    std::wstring error;
    EXPECT_TRUE(SceneReader::Read(dir.wfile("good.obj"), scene, error));
}

// The importer recurses without end on a material library named like a
// URL: such a model is refused with the reason, in a file and in memory,
// also when the line runs across the pieces a file is read in; a URL
// elsewhere on a line, and a plain library name, are no reason.
TEST(YbxSceneReaderHostile, RefusesMaterialLibrariesNamedLikeAURL)
{
    plenviatest::ScratchFolder dir("ybx");
    const std::string model = "o wall\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // The library line starts a few bytes before the end of the first piece.
    const std::string padding(65490, '#');
    const struct {
        std::string text;
        bool refused;
    } cases[] = {
        {"mtllib a://\n" + model, true},
        {"  mtllib .http://\r\n" + model, true},
        {model + padding + "\nmtllib x/http://\n", true},
        {"mtllib plain.mtl\n# see http://example.org\n" + model, false},
        {"o http://\n" + model.substr(7), false},
    };
    for (const auto& c : cases) {
        ybxtest::WriteText(dir.file("m.obj"), c.text);
        Scene scene;
        std::wstring error;
        EXPECT_EQ(!c.refused, SceneReader::Read(dir.wfile("m.obj"), scene, error)) << c.text.substr(0, 24);
        EXPECT_EQ(c.refused, error.find(L"named like a URL") != std::wstring::npos) << c.text.substr(0, 24);
        error.clear();
        EXPECT_EQ(!c.refused, SceneReader::ReadMemory(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(),
                                                      "obj", scene, error))
            << c.text.substr(0, 24);
        EXPECT_EQ(c.refused, error.find(L"named like a URL") != std::wstring::npos) << c.text.substr(0, 24);
    }
}

// A count in the file beyond memory is refused saying so, not as the name
// of the allocator's exception ("std::bad_alloc").
TEST(YbxSceneReaderHostile, CountsBeyondMemoryAreRefusedSayingSo)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator ends the process on an allocation beyond memory unless "
                    "allocator_may_return_null=1";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer's allocator ends the process on an allocation beyond memory unless "
                    "allocator_may_return_null=1";
#endif
#endif
    plenviatest::ScratchFolder dir("ybx");
    ybxtest::WriteText(dir.file("huge.ply"), "ply\nformat ascii 1.0\nelement vertex 4000000000\nproperty float x\n"
                                             "property float y\nproperty float z\nend_header\n0 0 0\n1 0 0\n0 1 0\n");
    Scene scene;
    std::wstring error;
    EXPECT_FALSE(SceneReader::Read(dir.wfile("huge.ply"), scene, error));
    EXPECT_NE(error.find(L"too large to be held in memory"), std::wstring::npos)
        << std::string(error.begin(), error.end());
    EXPECT_EQ(error.find(L"bad_alloc"), std::wstring::npos);
}

// A PLY header without its end_header line kept the importer reading
// without end; it is refused first. The word must stand alone on its line
// ("end_headerrty" and an end_header that ends the file were read without
// end too; found by fuzzing), whatever the first line holds after "ply".
TEST(YbxSceneReaderHostile, RefusesPlyHeadersWithoutTheirEnd)
{
    plenviatest::ScratchFolder dir("ybx");
    const std::string header = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                               "property float z\nelement face 1\nproperty list uchar int vertex_indices\n";
    const std::string body = "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    const struct {
        const char* what;
        std::string text;
        bool read;
    } cases[] = {
        {"plain", header + "end_header\n" + body, true},
        {"spaces around, CR LF", header + "  end_header \r\n" + body, true},
        {"no end line", header + "0\nelheader\n" + body, false},
        {"a longer word", header + "end_headerrty float z\n" + body, false},
        {"the word within a line", header + "comment end_header\n" + body, false},
        {"the word ending the file", header + "end_header", false},
        {"a first line longer than ply", "plyM" + header.substr(3) + "end_hea\x8a" + "der\n" + body, false},
    };
    for (const auto& c : cases) {
        ybxtest::WriteText(dir.file("model.ply"), c.text);
        Scene scene;
        std::wstring error;
        EXPECT_EQ(SceneReader::Read(dir.wfile("model.ply"), scene, error), c.read) << c.what;
        if (c.read)
            EXPECT_EQ(scene.meshes.size(), 1u) << c.what;
        else
            EXPECT_NE(error.find(L"no end_header line"), std::wstring::npos) << c.what;
    }
}

// The JSON chunk is checked for its syntax before Qt's parser sees it (that
// parser leaks on some malformed documents): each fault is named with its
// place, and a sound document passes on to the checks of its content.
TEST(YbxSceneReaderHostile, MalformedJsonChunksAreRefusedNamingTheFault)
{
    auto glb = [](std::string json) {
        while (json.size() % 4)
            json += ' ';
        std::vector<uint8_t> bytes = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 0, 0, 0, 0};
        const uint32_t length = uint32_t(json.size());
        for (int k = 0; k < 4; ++k)
            bytes.push_back(uint8_t(length >> (8 * k)));
        bytes.insert(bytes.end(), {'J', 'S', 'O', 'N'});
        bytes.insert(bytes.end(), json.begin(), json.end());
        const uint32_t total = uint32_t(bytes.size());
        for (int k = 0; k < 4; ++k)
            bytes[size_t(8 + k)] = uint8_t(total >> (8 * k));
        return bytes;
    };
    const struct {
        std::string json;
        const wchar_t* says; // empty: the syntax is sound
    } cases[] = {
        {"{\"nodes\":[{\"matrix\":[1.0,0.\"x\":1}]}", L"at byte"},
        {"{\"a\":[1,2.]}", L"a broken number"},
        {"{\"a\" 1}", L"':' expected"},
        {"{\"a\":\"\\q\"}", L"a broken string"},
        {"{\"a\":tru}", L"a value expected"},
        {"{\"a\":1} x", L"text follows the document"},
        {"{\"a\":[" + std::string(600, '['), L"nest too deeply"},
        {"{\"a\":[1,{\"b\":null}", L"the text ends early"},
        {"{\"scenes\":[],\"x\":{\"scenes\":1},\"scenes\":[]}", L"a name given twice in one object"},
        {"{\"a\":1,\"\\u0061\":2}", L"a name given twice in one object"},
        {"{\"asset\":{\"version\":\"2.0\"},\"x\":[-0.5e+3,true,false,null,\"\\u00e9\"]}", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 60));
        const std::vector<uint8_t> bytes = glb(c.json);
        const std::wstring why = SceneReader::CheckBinaryGltfHeader(bytes.data(), bytes.size());
        if (*c.says) {
            EXPECT_NE(why.find(c.says), std::wstring::npos) << std::string(why.begin(), why.end());
        } else {
            EXPECT_EQ(why, L"");
        }
    }
}

} // namespace
