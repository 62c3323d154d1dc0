// plenvia-city on a model as it is received from someone else: whatever
// its folder carries, importing into it and listing its versions runs
// nothing of it; a 3D model received brings no file from outside its own
// folder into the model or its export.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>

#include <QImage>

#include "CityChainSupport.h"
#include "FolderFingerprint.h"
#include "ScratchFolder.h"
#include "YbxScene.h"
#include "YbxSceneReader.h"

namespace {

using namespace citychain;

const char* const kHooks[] = {"pre-commit",        "prepare-commit-msg", "commit-msg",       "post-commit",
                              "post-checkout",     "post-merge",         "pre-merge-commit", "reference-transaction",
                              "post-index-change", "pre-auto-gc",        "post-rewrite",     "fsmonitor-watchman"};

const std::string kPoints = "{\"type\":\"FeatureCollection\","
                            "\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:32632\"}},"
                            "\"features\":["
                            "{\"type\":\"Feature\",\"properties\":{\"name\":\"a\"},"
                            "\"geometry\":{\"type\":\"Point\",\"coordinates\":[500100,5500100]}}]}";

class CityReceivedModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = folder.fsPath() / "city.sqlite";
        markers = folder.fsPath() / "markers";
        git = folder.fsPath() / "city.files" / "git";
        fs::create_directories(markers);
        ASSERT_EQ(0, City({"create", model.string(), "--crs", "EPSG:32632"}).status);
        ASSERT_TRUE(fs::is_directory(git / ".git"));
    }

    std::string Touch(const std::string& name) const { return "touch '" + (markers / name).string() + "'"; }

    // What the sender left in the model's repository: a hook of each kind,
    // an fsmonitor, drivers that attributes select, a signing program.
    void PlantTraps()
    {
        for (const char* hook : kHooks) {
            const fs::path file = git / ".git" / "hooks" / hook;
            std::ofstream(file) << "#!/bin/sh\n" << Touch(std::string("hook-") + hook) << "\ncat >/dev/null\n";
            ::chmod(file.c_str(), 0755);
        }
        fs::create_directories(git / ".git" / "info");
        std::ofstream(git / ".git" / "info" / "attributes") << "* filter=trap diff=trap merge=trap\n";
        std::ofstream(git / ".git" / "config", std::ios::app)
            << "[core]\n\tfsmonitor = \"" << Touch("fsmonitor") << "; false\"\n"
            << "[filter \"trap\"]\n\tclean = \"" << Touch("filter-clean") << "; cat\"\n"
            << "\tsmudge = \"" << Touch("filter-smudge") << "; cat\"\n"
            << "[diff \"trap\"]\n\ttextconv = \"" << Touch("textconv") << "; cat\"\n"
            << "[merge \"trap\"]\n\tdriver = \"" << Touch("merge-driver") << "; false\"\n"
            << "[gpg]\n\tprogram = \"" << Touch("gpg") << "\"\n"
            << "[log]\n\tshowSignature = true\n";
    }

    std::vector<std::string> Markers() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(markers))
            names.push_back(e.path().filename().string());
        return names;
    }

    // The subjects of the versions, as git gives them to anyone who looks
    // (with the traps off).
    std::string Subjects() const
    {
        return RunTool({"git", "-C", git.string(), "-c", "core.hooksPath=/dev/null", "-c", "core.fsmonitor=false", "-c",
                        "log.showSignature=false", "log", "--format=%s"})
            .out;
    }

    plenviatest::ScratchFolder folder{"city-received"};
    fs::path model, markers, git;
};

} // namespace

TEST_F(CityReceivedModelTest, ImportingIntoAModelWhoseRepositoryCarriesHooksAndProgramsRunsNoneOfThem)
{
    PlantTraps();
    std::ofstream(folder.file("trees.geojson")) << kPoints;
    const Outcome import = City({"import", model.string(), folder.file("trees.geojson")});
    EXPECT_EQ(0, import.status) << import.err;
    EXPECT_NE(std::string::npos, Subjects().find("Commit imported data.")) << Subjects();
    const Outcome versions = City({"versions", model.string()});
    EXPECT_EQ(0, versions.status) << versions.err;
    EXPECT_NE(std::string::npos, versions.out.find("Commit imported data")) << versions.out;
    EXPECT_EQ(std::vector<std::string>{}, Markers());
}

namespace {

// A picture of 4 x 4 pixels of one colour.
void WritePng(const fs::path& path, QRgb colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

bool IsRed(const QImage& image)
{
    const QRgb p = image.pixel(image.width() / 2, image.height() / 2);
    return qRed(p) > 200 && qGreen(p) < 50 && qBlue(p) < 50;
}

bool IsGreen(const QImage& image)
{
    const QRgb p = image.pixel(image.width() / 2, image.height() / 2);
    return qGreen(p) > 200 && qRed(p) < 50 && qBlue(p) < 50;
}

// A box of 10 x 8 x 20 m with texture coordinates, its faces taking turns
// between the materials "named" (the case's texture) and "wall".
void WriteTexturedBox(const fs::path& folder, const std::string& texture)
{
    std::ofstream(folder / "box.mtl") << "newmtl named\nKd 1 1 1\nmap_Kd " << texture << "\n"
                                      << "newmtl wall\nKd 1 1 1\nmap_Kd wall.png\n";
    std::ofstream obj(folder / "box.obj");
    obj << "mtllib box.mtl\n";
    for (int h : {0, 20})
        obj << "v 0 " << h << " 0\nv 10 " << h << " 0\nv 10 " << h << " -8\nv 0 " << h << " -8\n";
    obj << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    const int faces[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    for (int f = 0; f < 6; ++f) {
        obj << "usemtl " << (f % 2 ? "named" : "wall") << "\nf";
        for (int k = 0; k < 4; ++k)
            obj << ' ' << faces[f][k] << '/' << k + 1;
        obj << '\n';
    }
}

} // namespace

// The textures a received 3D model names come from its folder and below:
// one named elsewhere (a step up, an absolute path, a link out of the
// folder) is refused with a warning that names it, and nothing of it
// reaches the model's files or its export.
TEST(CityReceivedModelTextures, ComeOnlyFromTheModelsFolderAndBelow)
{
    plenviatest::ScratchFolder folder("city-textures");
    const fs::path secret = folder.fsPath() / "secret.png";
    WritePng(secret, qRgb(255, 0, 0));
    const struct {
        const char* what;
        std::string texture;
        bool link; // the model's folder holds "link.png", a link to the secret
        bool refused;
    } cases[] = {
        {"beside it", "wall.png", false, false},
        {"a step up", "../secret.png", false, true},
        {"absolute", secret.string(), false, true},
        {"a link out of the folder", "link.png", true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path at = folder.fsPath() / ("case" + std::to_string(n++));
        const fs::path source = at / "received";
        fs::create_directories(source);
        WritePng(source / "wall.png", qRgb(0, 255, 0));
        if (c.link)
            fs::create_symlink(secret, source / "link.png");
        WriteTexturedBox(source, c.texture);
        const fs::path model = at / "city.sqlite";
        ASSERT_EQ(0, City({"create", model.string(), "--crs", "EPSG:32632"}).status);
        const Outcome import =
            City({"import", model.string(), (source / "box.obj").string(), "--at", "500200,5500300"});
        ASSERT_EQ(0, import.status) << import.err;
        EXPECT_EQ(c.refused, import.err.find("\"" + c.texture + "\" of a 3D model") != std::string::npos) << import.err;
        EXPECT_EQ(c.refused, import.err.find("outside the model's folder") != std::string::npos) << import.err;

        // Every picture among the model's files is the model's own.
        int green = 0, pictures = 0;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(at / "city.files", ec), end; !ec && it != end; it.increment(ec)) {
            QImage image;
            if (!it->is_regular_file() || !image.load(QString::fromStdString(it->path().string())))
                continue;
            ++pictures;
            EXPECT_FALSE(IsRed(image)) << it->path();
            green += IsGreen(image);
        }
        EXPECT_GE(green, 1) << pictures << " pictures";

        const fs::path out = at / "out.ybx";
        const Outcome exported = City({"export", model.string(), out.string()});
        ASSERT_EQ(0, exported.status) << exported.err;
        ybx::Scene scene;
        std::wstring error;
        ASSERT_TRUE(ybx::SceneReader::Read(out.wstring(), scene, error));
        for (const ybx::EmbeddedTexture& t : scene.textures) {
            QImage image;
            if (image.loadFromData(t.bytes.data(), int(t.bytes.size())))
                EXPECT_FALSE(IsRed(image)) << t.name;
        }
    }
}

// A received model whose git folder is not its own: a "gitdir:" file or a
// link naming another model's repository (B beside it), or a FIFO where git
// reads. Its versions are refused with the entry named: the import is
// refused (status 1, the model unchanged), "versions" says why, and B's
// folder stays byte for byte as it was. Each run has a time limit.
TEST(CityReceivedModelRepository, VersionsGoOnlyIntoTheModelsOwnRepository)
{
    plenviatest::ScratchFolder folder("city-foreign-git");
    std::ofstream(folder.file("trees.geojson")) << kPoints;
    const struct {
        const char* what;
        std::function<void(const fs::path& a, const fs::path& b)> plant;
        const char* problem;
    } cases[] = {
        {"a gitdir file",
         [](const fs::path& a, const fs::path& b) {
             fs::remove_all(a / ".git");
             std::ofstream(a / ".git") << "gitdir: " << (b / ".git").string() << "\n";
         },
         "git/.git is a file that names another repository (gitdir: "},
        {"a link to the other's git folder",
         [](const fs::path& a, const fs::path& b) {
             fs::remove_all(a / ".git");
             fs::create_directory_symlink(b / ".git", a / ".git");
         },
         "git/.git is a link to "},
        {"its git folder a link",
         [](const fs::path& a, const fs::path& b) {
             fs::remove_all(a);
             fs::create_directory_symlink(b, a);
         },
         "git is a link to "},
        {"HEAD a FIFO",
         [](const fs::path& a, const fs::path&) {
             fs::remove(a / ".git/HEAD");
             ASSERT_EQ(0, ::mkfifo((a / ".git/HEAD").c_str(), 0600));
         },
         "git/.git/HEAD is a FIFO, not a regular file"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path at = folder.fsPath() / ("case" + std::to_string(n++));
        fs::create_directories(at);
        const fs::path a = at / "A.sqlite", b = at / "B.sqlite";
        ASSERT_EQ(0, City({"create", a.string(), "--crs", "EPSG:32632"}).status);
        ASSERT_EQ(0, City({"create", b.string(), "--crs", "EPSG:32632"}).status);
        ASSERT_EQ(0, City({"import", b.string(), folder.file("trees.geojson")}).status);
        c.plant(at / "A.files" / "git", at / "B.files" / "git");
        // B's files: its folder and the database beside it.
        const auto others = [&] {
            auto entries = plenviatest::FolderFingerprint(at);
            for (auto it = entries.begin(); it != entries.end();)
                it = it->first.rfind("B.", 0) == 0 ? std::next(it) : entries.erase(it);
            return entries;
        };
        const auto before = others();
        const std::string modelBefore = ReadFile(a);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"import", a.string(), folder.file("trees.geojson")},
              std::vector<std::string>{"versions", a.string()}}) {
            SCOPED_TRACE(command.front());
            std::vector<std::string> args = {"timeout", "-s", "KILL", "60", PLENVIA_CITY_PROGRAM};
            args.insert(args.end(), command.begin(), command.end());
            const Outcome o = RunTool(args, {}, {"DISPLAY"});
            EXPECT_EQ(1, o.status) << o.err;
            EXPECT_NE(std::string::npos, o.err.find(std::string("the versions of the model are refused: ") + c.problem))
                << o.err;
        }
        const auto after = others();
        for (const char* b : {"B.sqlite", "B.files/git/.git/HEAD", "B.files/git/.git/refs/heads/master"})
            EXPECT_EQ(before.at(b), after.at(b)) << b << " of the other model changed";
        EXPECT_EQ(before, after) << "the other model changed";
        EXPECT_TRUE(modelBefore == ReadFile(a)) << "the model changed";
    }
}

// A received model in which a file the program reads, or a file a record
// names, is a FIFO that no one writes into: each run ends at once (a time
// limit kills it otherwise) and says which file it refused. A terrain
// surface naming a picture elsewhere on the system is refused too.
TEST(CityReceivedModelFiles, NoFileOfTheModelHangsTheProgram)
{
    REQUIRE_CHAIN();
    plenviatest::ScratchFolder folder("city-fifos");
    std::ofstream(folder.file("trees.geojson")) << kPoints;
    const auto fifo = [](const fs::path& file) {
        fs::remove(file);
        ASSERT_EQ(0, ::mkfifo(file.c_str(), 0600));
    };
    const auto tiles = [&](const fs::path& files, const char* prefix) {
        std::vector<fs::path> named;
        for (const auto& entry : fs::recursive_directory_iterator(files / "TileCache"))
            if (entry.path().extension() == ".sff" && entry.path().filename().string().rfind(prefix, 0) == 0)
                named.push_back(entry.path());
        ASSERT_FALSE(named.empty()) << prefix;
        for (const fs::path& tile : named)
            fifo(tile);
    };
    const auto uri = [](const fs::path& model, const std::string& path) {
        const Outcome set = RunTool({"sqlite3", model.string(), "UPDATE TerrainSurfaces SET Uri = '" + path + "'"});
        ASSERT_EQ(0, set.status) << set.err;
    };
    const bool display = HaveDisplay();
    const struct {
        const char* what;
        std::function<void(const fs::path& model, const fs::path& files)> plant;
        std::vector<std::string> command; // "@" is the model
        int status;
        std::string says;
        bool needsDisplay;
    } cases[] = {
        {"the tile stamp, on import",
         [&](const fs::path&, const fs::path& f) { fifo(f / "TileCache/complete.stamp"); },
         {"import", "@", folder.file("trees.geojson")},
         0,
         "complete.stamp is a FIFO, not a regular file",
         false},
        {"the tile stamp, on snapshot",
         [&](const fs::path&, const fs::path& f) { fifo(f / "TileCache/complete.stamp"); },
         {"snapshot", "@", "--out", folder.file("a.png"), "--size", "160x120"},
         1,
         "complete.stamp is a FIFO, not a regular file",
         true},
        {"the buildings' tiles, on snapshot",
         [&](const fs::path&, const fs::path& f) { tiles(f, "_Buildings_"); },
         {"snapshot", "@", "--out", folder.file("b.png"), "--size", "160x120"},
         0,
         ".sff is a FIFO, not a regular file; it counts as missing",
         true},
        {"the trees' tiles, on import",
         [&](const fs::path&, const fs::path& f) { tiles(f, "_Trees_"); },
         {"import", "@", folder.file("trees.geojson")},
         0,
         "Made the model's tiles again",
         false},
        {"the terrain surface's file, on generate",
         [&](const fs::path& m, const fs::path& f) {
             fifo(f / "Rasters/surface.tif");
             uri(m, "Rasters/surface.tif");
         },
         {"generate", "@"},
         0,
         "names \"Rasters/surface.tif\", which is a FIFO, not a regular file",
         false},
        {"a terrain surface elsewhere, on generate",
         [&](const fs::path& m, const fs::path&) { uri(m, (Chain::Get().data / "dem.tif").string()); },
         {"generate", "@"},
         0,
         "dem.tif\", which lies outside the model's folder",
         false},
        {"the source, on import",
         [&](const fs::path&, const fs::path&) { fifo(folder.fsPath() / "fifo.geojson"); },
         {"import", "@", folder.file("fifo.geojson")},
         1,
         "fifo.geojson is a FIFO, not a regular file",
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsDisplay && !display)
            continue;
        const fs::path at = folder.fsPath() / ("case" + std::to_string(n++));
        fs::create_directories(at);
        const fs::path model = CopyModel(Chain::Get(), at);
        c.plant(model, at / "city.files");
        std::vector<std::string> args = {"timeout", "-s", "KILL", "60", PLENVIA_CITY_PROGRAM};
        for (const std::string& word : c.command)
            args.push_back(word == "@" ? model.string() : word);
        const Outcome o = RunTool(args);
        EXPECT_EQ(c.status, o.status) << o.err;
        EXPECT_NE(std::string::npos, o.err.find(c.says)) << o.err;
    }
}
