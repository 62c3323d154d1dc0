// The files a model reaches: content in memory reaches no other file, a
// model read from its path only files in its folder and below (its
// textures too, with every link followed), and an OBJ
// model's material libraries reach the importer in a plain form (a texture
// statement before the first material crashed the importer's material
// reader, and a model read from memory had its own bytes read as its
// material library).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImageData.h"
#include "IErrorHandler.h"
#include "ObjModel.h"
#include "PictureFiles.h"
#include "ScratchFolder.h"
#include "YbxMaterialLibrary.h"
#include "YbxSceneReader.h"
#include "YbxSceneTestSupport.h"

namespace {

using ybx::Material;
using ybx::Scene;
using ybx::SceneReader;

const std::string kTriangle = "v 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl red\nf 1 2 3\n";
const std::string kRedLibrary = "newmtl red\nKd 1 0 0\nmap_Kd red.png\n";

const Material* FindMaterial(const Scene& scene, const std::string& name)
{
    for (const Material& m : scene.materials)
        if (m.name == name)
            return &m;
    return nullptr;
}

// Whether the red material came from the library: the importer makes a
// grey material of every name an OBJ model uses without a library.
bool RedFromLibrary(const Scene& scene)
{
    const Material* red = FindMaterial(scene, "red");
    return red && red->diffuse.r == 1.0f && red->diffuse.g == 0.0f;
}

bool ReadMemory(const std::string& text, Scene& scene, std::wstring& error)
{
    return SceneReader::ReadMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "obj", scene, error);
}

TEST(YbxModelFiles, ObjContentInMemoryReachesNoOtherFile)
{
    plenviatest::ScratchFolder dir("ybx");
    ybxtest::WriteText(dir.file("red.mtl"), kRedLibrary);
    const struct {
        const char* what;
        std::string obj;
    } cases[] = {
        // The importer's own memory reading took the OBJ bytes for the
        // library and crashed on the "norm" line before any material.
        {"a library it cannot open", "mtllib missing.mtl\nnormals\nmap_Kd x\n" + kTriangle},
        {"a texture line behind a zero byte", std::string("mtllib l\0normals\n", 17) + kTriangle},
        // ... and opened a library on disk by its absolute name.
        {"a library on disk", "mtllib " + dir.file("red.mtl") + "\n" + kTriangle},
    };
    for (const auto& c : cases) {
        Scene scene;
        std::wstring error;
        ASSERT_TRUE(ReadMemory(c.obj, scene, error)) << c.what << ": " << std::string(error.begin(), error.end());
        ASSERT_EQ(scene.meshes.size(), 1u) << c.what;
        EXPECT_FALSE(RedFromLibrary(scene)) << c.what;
        for (const Material& m : scene.materials)
            EXPECT_FALSE(m.HasTexture()) << c.what << ": " << m.name;
    }
}

TEST(YbxModelFiles, MaterialLibrariesAreReadInPlainFormWithoutStatementsBeforeTheFirstMaterial)
{
    plenviatest::ScratchFolder dir("ybx");
    const struct {
        const char* what;
        std::string library;
    } cases[] = {
        {"plain", kRedLibrary},
        {"textures before the first material", "map_Kd x.png\nnorm n.png\nbump b.png\ndisp d.png\n" + kRedLibrary},
        {"a texture word run on", "bumpy x\n" + kRedLibrary},
        {"a texture behind a form feed", "\fmap_Kd x.png\n" + kRedLibrary},
        {"a texture behind a zero byte", std::string("Kd 1 1 1\0map_Kd x.png\n", 22) + kRedLibrary},
        {"a texture behind a lone carriage return", "# note\rmap_Kd x.png\n" + kRedLibrary},
        {"a continued line", "Kd 1 1 1 \\\nmap_Kd x.png\n" + kRedLibrary},
        {"carriage returns, tabs and comments",
         "# library\r\nnewmtl\tred \r\n  Kd 1\t0  0\r\n# texture\r\nmap_Kd   red.png\r\n"},
    };
    for (const auto& c : cases) {
        ybxtest::WriteText(dir.file("model.mtl"), c.library);
        ybxtest::WriteText(dir.file("model.obj"), "mtllib model.mtl\n" + kTriangle);
        Scene scene;
        std::wstring error;
        ASSERT_TRUE(SceneReader::Read(dir.wfile("model.obj"), scene, error))
            << c.what << ": " << std::string(error.begin(), error.end());
        ASSERT_EQ(scene.meshes.size(), 1u) << c.what;
        const Material* red = FindMaterial(scene, "red");
        ASSERT_NE(red, nullptr) << c.what;
        EXPECT_EQ(red->diffuse.r, 1.0f) << c.what;
        EXPECT_EQ(red->diffuse.g, 0.0f) << c.what;
        EXPECT_EQ(red->texturePath, "red.png") << c.what;
        ASSERT_GE(scene.meshes[0].material, 0) << c.what;
        EXPECT_EQ(scene.materials[size_t(scene.meshes[0].material)].name, "red") << c.what;
    }
}

TEST(YbxModelFiles, AModelReachesOnlyFilesInItsFolderAndBelow)
{
    plenviatest::ScratchFolder dir("ybx");
    ASSERT_EQ(mkdir(dir.file("model").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("model/sub").c_str(), 0700), 0);
    ybxtest::WriteText(dir.file("outside.mtl"), kRedLibrary);
    ybxtest::WriteText(dir.file("model/sub/inside.mtl"), kRedLibrary);
    const struct {
        const char* library;
        bool read;
    } cases[] = {
        {"sub/inside.mtl", true},
        {"sub/../sub/inside.mtl", true},
        {"../outside.mtl", false},
        {"sub/../../outside.mtl", false},
    };
    for (const auto& c : cases) {
        ybxtest::WriteText(dir.file("model/model.obj"), std::string("mtllib ") + c.library + "\n" + kTriangle);
        Scene scene;
        std::wstring error;
        ASSERT_TRUE(SceneReader::Read(dir.wfile("model/model.obj"), scene, error))
            << c.library << ": " << std::string(error.begin(), error.end());
        EXPECT_EQ(RedFromLibrary(scene), c.read) << c.library;
    }
    // An absolute name of a file outside.
    ybxtest::WriteText(dir.file("model/model.obj"), "mtllib " + dir.file("outside.mtl") + "\n" + kTriangle);
    Scene scene;
    std::wstring error;
    ASSERT_TRUE(SceneReader::Read(dir.wfile("model/model.obj"), scene, error));
    EXPECT_FALSE(RedFromLibrary(scene));
}

TEST(YbxModelFiles, AFormatHintIsAFileExtension)
{
    const std::string obj = kTriangle;
    for (const char* hint : {"", "../obj", "o/bj", "obj\n", "averyverylongextension"}) {
        Scene scene;
        std::wstring error;
        EXPECT_FALSE(
            SceneReader::ReadMemory(reinterpret_cast<const uint8_t*>(obj.data()), obj.size(), hint, scene, error))
            << hint;
        EXPECT_NE(error.find(L"no file extension"), std::wstring::npos) << hint;
    }
}

// A 2 x 2 picture of one colour as an uncompressed TGA file (32 bits a
// pixel, blue green red alpha).
void WriteTga(const std::string& path, uint8_t b, uint8_t g, uint8_t r)
{
    std::string bytes(18, '\0');
    bytes[2] = 2; // true colour, uncompressed
    bytes[12] = 2;
    bytes[14] = 2;
    bytes[16] = 32;
    bytes[17] = 8; // alpha bits
    for (int i = 0; i < 4; ++i)
        bytes += std::string{char(b), char(g), char(r), char(255)};
    ybxtest::WriteText(path, bytes);
}

// The warnings of the graphics layer, kept while it lives.
class Warnings : public Grafo::Objects::IErrorHandler {
public:
    static std::wstring* Install()
    {
        auto* handler = new Warnings;
        Grafo::Objects::ObjModel::ErrorHandler(handler);
        return &handler->text;
    }
    void HandleError(const wchar_t* kind, const wchar_t* message, const wchar_t*, const wchar_t*) override
    {
        text += std::wstring(kind ? kind : L"") + (message ? message : L"") + L"\n";
    }
    std::wstring text;
};

// A texture named by a model is read from the model's folder and below,
// however the name is spelt and wherever the links on its way lead; one
// named elsewhere leaves the material untextured, with a warning that
// names it.
TEST(YbxModelFiles, TexturesAreReadOnlyFromTheModelsFolderAndBelow)
{
    namespace fs = std::filesystem;
    plenviatest::ScratchFolder dir("ybx");
    const fs::path root = dir.fsPath();
    fs::create_directories(root / "model" / "tex");
    fs::create_directories(root / "secrets");
    WriteTga(dir.file("secret.tga"), 0, 0, 255);         // red: outside
    WriteTga(dir.file("secrets/inside.tga"), 0, 0, 255); // outside, named like one inside
    WriteTga(dir.file("secrets/only.tga"), 0, 0, 255);
    WriteTga(dir.file("model/inside.tga"), 0, 255, 0); // green: the model's own
    WriteTga(dir.file("model/tex/ok.tga"), 0, 255, 0);
    ASSERT_EQ(0, ::symlink(dir.file("secret.tga").c_str(), dir.file("model/link.tga").c_str()));
    ASSERT_EQ(0, ::symlink(dir.file("secrets").c_str(), dir.file("model/linked").c_str()));
    ASSERT_EQ(0, ::symlink("tex/ok.tga", dir.file("model/inlink.tga").c_str()));
    ASSERT_EQ(0, ::symlink(dir.file("model").c_str(), dir.file("alias").c_str()));
    const struct {
        const char* what;
        std::string texture;
        const char* folder;  // the model's folder, below the scratch folder
        bool read;           // the model's own green picture
        const char* refused; // named in the warning; nullptr: no refusal
    } cases[] = {
        {"beside the model", "inside.tga", "model", true, nullptr},
        {"in a folder below", "tex/ok.tga", "model", true, nullptr},
        {"a step up and down again", "tex/../inside.tga", "model", true, nullptr},
        {"absolute, inside", dir.file("model/tex/ok.tga"), "model", true, nullptr},
        {"a link to a file inside", "inlink.tga", "model", true, nullptr},
        {"the folder reached through a link", "tex/ok.tga", "alias", true, nullptr},
        {"absolute elsewhere, its name beside the model", dir.file("secrets/inside.tga"), "model", true, nullptr},
        {"a step up", "../secret.tga", "model", false, "secret.tga"},
        {"steps up from a folder below", "tex/../../secret.tga", "model", false, "secret.tga"},
        {"backslashes", "..\\secret.tga", "model", false, "secret.tga"},
        {"absolute", dir.file("secret.tga"), "model", false, "secret.tga"},
        {"a file address", "file://" + dir.file("secret.tga"), "model", false, "secret.tga"},
        {"a link to a file outside", "link.tga", "model", false, "link.tga"},
        {"through a link to a folder outside", "linked/only.tga", "model", false, "linked/only.tga"},
        {"through a link outside, its name beside the model", "linked/inside.tga", "model", true, nullptr},
        {"a step up that does not exist", "../none.tga", "model", false, "none.tga"},
    };
    std::wstring* warnings = Warnings::Install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        warnings->clear();
        Material material;
        material.texturePath = c.texture;
        Grafo::Devices::ImageData image;
        std::wstring source;
        const bool read = ybx::MaterialLibrary::LoadImage(Scene(), material, dir.wfile(c.folder), image, source);
        EXPECT_EQ(c.read, read) << std::string(warnings->begin(), warnings->end());
        if (read) {
            ASSERT_EQ(16u, image.bytes.size());
            EXPECT_EQ(255, image.bytes[1]) << "green";
            EXPECT_EQ(0, image.bytes[2]) << "not red";
        }
        if (c.refused) {
            EXPECT_NE(std::wstring::npos, warnings->find(L"outside the model's folder"))
                << std::string(warnings->begin(), warnings->end());
            const std::string name = c.refused;
            EXPECT_NE(std::wstring::npos, warnings->find(std::wstring(name.begin(), name.end())));
        } else {
            EXPECT_EQ(std::wstring::npos, warnings->find(L"outside"))
                << std::string(warnings->begin(), warnings->end());
        }
    }
    Grafo::Objects::ObjModel::ErrorHandler(nullptr);
}

// A texture beyond the picture budget, in a file beside the model or
// inside the model file, is refused from its header before anything is
// allocated, and the warning says why; the model goes on without it.
TEST(YbxModelFiles, TexturesBeyondThePictureBudgetAreLeftOutWithTheReason)
{
    plenviatest::ScratchFolder dir("ybx-budget");
    const std::string huge = plenviatest::PngHeader(20000, 20000);
    std::ofstream(dir.file("huge.png"), std::ios::binary) << huge;
    Scene scene;
    ybx::EmbeddedTexture stored;
    stored.name = "stored.png";
    stored.formatHint = "png";
    stored.bytes.assign(huge.begin(), huge.end());
    scene.textures.push_back(stored);
    Material inFile, inModel;
    inFile.texturePath = "huge.png";
    inModel.embeddedTexture = 0;
    std::wstring* warnings = Warnings::Install();
    for (const Material* material : {&inFile, &inModel}) {
        warnings->clear();
        Grafo::Devices::ImageData image;
        std::wstring source;
        EXPECT_FALSE(ybx::MaterialLibrary::LoadImage(scene, *material, dir.wfile(""), image, source));
        EXPECT_TRUE(image.bytes.empty());
        EXPECT_NE(std::wstring::npos,
                  warnings->find(L": it has 20000 x 20000 pixels, more than the 67108864 (8192 x 8192) a picture may "
                                 L"have; it is left out."))
            << std::string(warnings->begin(), warnings->end());
    }
    Grafo::Objects::ObjModel::ErrorHandler(nullptr);
}

} // namespace
