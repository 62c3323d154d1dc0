/*
 * Round-trip and failure tests for the scene reader. A test builds a small scene, has SceneWriter
 * write it into its own scratch folder, and reads it back with SceneReader. The damaged inputs are
 * made from a file the writer has just produced, so each differs from a readable one in a known
 * way. Failures come back as a false result and a wide-string message, and the tests match
 * fragments of that message instead of its full wording.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "ScratchFolder.h"
#include "YbxSceneReader.h"
#include "YbxSceneTestSupport.h"
#include "YbxSceneWriter.h"

namespace {

using ybx::Scene;
using ybx::SceneReader;
using ybx::SceneWriter;

// An empty vector still creates the file, with zero bytes, which the empty.ybx case relies on. The
// stream closes on return, so the reader finds the complete file.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Counts corners as if all faces were triangulated, so the result is the same whether a reader
// keeps quads or splits them: a quad counts as two triangles, 6 corners. Faces of any other size
// add nothing.
size_t TriangleCorners(const Scene& s)
{
    size_t n = 0;
    for (const ybx::Mesh& m : s.meshes)
        for (uint32_t k : m.faceSizes)
            n += k == 3 ? 3 : k == 4 ? 6 : 0;
    return n;
}

TEST(YbxSceneReader, ReadsBackWhatTheWriterWroteInEachFormat)
{
    plenviatest::ScratchFolder dir("ybx");
    Scene scene = ybxtest::OneMeshScene(ybxtest::Box(0, 0, 0, 2, 3, 4, 0));
    const struct {
        SceneWriter::Format format;
        const char* name;
    } cases[] = {{SceneWriter::Format::Ybx, "box.ybx"},
                 {SceneWriter::Format::Collada, "box.dae"},
                 {SceneWriter::Format::Obj, "box.obj"}};
    for (const auto& c : cases) {
        std::wstring error;
        ASSERT_TRUE(SceneWriter::Write(scene, dir.wfile(c.name), c.format, error)) << c.name << ": " << error.size();
        Scene back;
        ASSERT_TRUE(SceneReader::Read(dir.wfile(c.name), back, error)) << c.name;
        // A box has 6 sides of 2 triangles with 3 corners each: 6 * 2 * 3 = 36.
        EXPECT_EQ(TriangleCorners(back), 36u) << c.name;
        ASSERT_FALSE(back.materials.empty()) << c.name;
        bool found = false;
        // Any material may match, so the test depends neither on their order nor on extra ones.
        // The tolerance allows for colours rounded when written as decimal text.
        for (const ybx::Material& m : back.materials)
            found = found || (std::abs(m.diffuse.r - 0.2f) < 1e-4f && std::abs(m.diffuse.b - 0.6f) < 1e-4f);
        EXPECT_TRUE(found) << c.name;
        EXPECT_EQ(back.upAxis, 1) << c.name;
    }
}

TEST(YbxSceneReader, CarriesEmbeddedTexturesInsideYbxFiles)
{
    plenviatest::ScratchFolder dir("ybx");
    Scene scene = ybxtest::OneMeshScene(ybxtest::Quad(false, 0));
    // A 1 x 1 PNG is not needed: the bytes are carried, not decoded.
    ybx::EmbeddedTexture t;
    t.name = "skin";
    t.formatHint = "png";
    t.bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3};
    scene.textures.push_back(t);
    scene.materials[0].embeddedTexture = 0;
    std::wstring error;
    ASSERT_TRUE(SceneWriter::Write(scene, dir.wfile("q.ybx"), SceneWriter::Format::Ybx, error));
    Scene back;
    ASSERT_TRUE(SceneReader::Read(dir.wfile("q.ybx"), back, error));
    ASSERT_EQ(back.textures.size(), 1u);
    EXPECT_EQ(back.textures[0].bytes, t.bytes);
    ASSERT_EQ(back.meshes.size(), 1u);
    // The texture's index may differ after reading, so only its presence is required. at() throws
    // on a bad material index, and a negative one becomes a huge size_t, so the test fails instead
    // of reading out of bounds.
    EXPECT_GE(back.materials.at(size_t(back.meshes[0].material)).embeddedTexture, 0);
}

TEST(YbxSceneReader, DamagedYbxFilesGiveClearErrors)
{
    plenviatest::ScratchFolder dir("ybx");
    std::wstring error;
    ASSERT_TRUE(SceneWriter::Write(ybxtest::OneMeshScene(ybxtest::Quad(true, 0)), dir.wfile("good.ybx"),
                                   SceneWriter::Format::Ybx, error));
    const std::vector<uint8_t> good = ybxtest::ReadAll(dir.file("good.ybx"));
    // The edits below reach byte 20, so this keeps them inside the buffer.
    ASSERT_GT(good.size(), 40u);

    std::vector<uint8_t> wrongMagic = good;
    std::memcpy(wrongMagic.data(), "GLTF", 4);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    std::vector<uint8_t> tiny(good.begin(), good.begin() + 5);
    std::vector<uint8_t> version1 = good;
    version1[4] = 1;
    // The JSON chunk's length near 4 GiB, the file's own length unchanged.
    std::vector<uint8_t> hugeChunk = good;
    // The length is little-endian at bytes 12 to 15: BC FF FF FF is 0xFFFFFFBC, 68 bytes short of
    // 4 GiB.
    hugeChunk[12] = 0xBC, hugeChunk[13] = hugeChunk[14] = hugeChunk[15] = 0xFF;
    std::vector<uint8_t> noJson = good;
    // Copying 4 bytes takes the literal's terminating zero too, which fills the four-byte chunk
    // type.
    std::memcpy(noJson.data() + 16, "BIN", 4);
    std::vector<uint8_t> notAnObject = good;
    // Byte 20 is the first of the JSON text, after 12 bytes of file header and 8 of chunk header.
    notAnObject[20] = '[';
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const wchar_t* says;
    } cases[] = {
        {"magic.ybx", wrongMagic, L"magic"},
        {"cut.ybx", truncated, L"truncated"},
        {"tiny.ybx", tiny, L"too short"},
        {"v1.ybx", version1, L"version 1"},
        {"huge.ybx", hugeChunk, L"beyond the file's end"},
        {"nojson.ybx", noJson, L"not its JSON chunk"},
        {"array.ybx", notAnObject, L"not a JSON object"},
        {"empty.ybx", {}, L"too short"},
    };
    for (const auto& c : cases) {
        WriteAll(dir.file(c.name), c.bytes);
        Scene s;
        // Without this, a message left by the previous case could satisfy the checks.
        error.clear();
        EXPECT_FALSE(SceneReader::Read(dir.wfile(c.name), s, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::wstring::npos) << c.name;
        EXPECT_NE(error.find(dir.wfile(c.name)), std::wstring::npos) << c.name;
    }
    Scene s;
    EXPECT_FALSE(SceneReader::Read(dir.wfile("missing.ybx"), s, error));
    EXPECT_FALSE(SceneReader::Read(dir.wfile("missing.obj"), s, error));
    EXPECT_NE(error.find(L"missing.obj"), std::wstring::npos);
}

TEST(YbxSceneReader, DamagedColladaFileFailsWithTheReadersReason)
{
    plenviatest::ScratchFolder dir("ybx");
    std::wstring error;
    ASSERT_TRUE(SceneWriter::Write(ybxtest::OneMeshScene(ybxtest::Quad(true, 0)), dir.wfile("good.dae"),
                                   SceneWriter::Format::Collada, error));
    std::vector<uint8_t> bytes = ybxtest::ReadAll(dir.file("good.dae"));
    // A third of the file has lost the closing tag of the root element, so the XML cannot be well
    // formed.
    bytes.resize(bytes.size() / 3);
    WriteAll(dir.file("cut.dae"), bytes);
    Scene s;
    EXPECT_FALSE(SceneReader::Read(dir.wfile("cut.dae"), s, error));
    EXPECT_NE(error.find(L"cut.dae"), std::wstring::npos);
}

TEST(YbxSceneReader, LeavesTheWorkingFolderAndLocaleAlone)
{
    plenviatest::ScratchFolder dir("ybx");
    std::wstring error;
    ASSERT_TRUE(SceneWriter::Write(ybxtest::OneMeshScene(ybxtest::Quad(true, 0)), dir.wfile("a.dae"),
                                   SceneWriter::Format::Collada, error));
    const std::filesystem::path before = std::filesystem::current_path();
    // A null argument only queries the locale. The result is copied because a later setlocale call
    // may overwrite the returned storage.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    Scene s;
    EXPECT_TRUE(SceneReader::Read(dir.wfile("a.dae"), s, error));
    // A failed read must leave both settings alone too, so it runs before the comparison.
    EXPECT_FALSE(SceneReader::Read(dir.wfile("none.dae"), s, error));
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), locale);
}

} // namespace
