// A model's own files read and written as themselves: what stands under a
// file's name (a regular file, nothing, a link, a FIFO, a device, a socket,
// a folder), what a read gives for each, that a write replaces a link instead
// of writing where it points, and that a damaged file is set aside under a
// free name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "LimitedChild.h"
#include "ModelFile.h"
#include "ScratchFolder.h"

using zyl::ModelFile;
namespace fs = std::filesystem;

namespace {

void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Get(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsLink(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsRegular(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A bound socket file of that name (closed again; the file stays).
bool MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        ::close(fd);
        return false;
    }
    path.copy(address.sun_path, path.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

class ModelFileTest : public ::testing::Test {
protected:
    plenviatest::ScratchFolder folder{"pvmodelfile"};
    plenviatest::ScratchFolder outside{"pvmodelfile-outside"};
    std::string at(const std::string& name) const { return folder.file(name); }
};

// What stands under the name, and what reading it gives. Each read runs in a
// child process with a time and a memory limit: a FIFO waited for a writer
// for ever, and an endless device filled the memory.
TEST_F(ModelFileTest, ReadsOnlyRegularFilesAndAtMostTheCap)
{
    const std::string target = outside.file("elsewhere.xml");
    Put(target, "<elsewhere/>");
    Put(at("big"), std::string(5000, 'x'));
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(outside.file("fifo").c_str(), 0600), 0);
    ASSERT_TRUE(MakeSocket(at("socket")));
    fs::create_directory(at("folder"));
    fs::create_symlink(target, at("link-to-file"));
    fs::create_symlink(outside.file("gone"), at("dangling"));
    fs::create_symlink(outside.file("fifo"), at("link-to-fifo"));
    fs::create_symlink("/dev/zero", at("link-to-zero"));
    fs::create_symlink("/dev/urandom", at("link-to-urandom"));
    fs::create_symlink(at("loop-b"), at("loop-a"));
    fs::create_symlink(at("loop-a"), at("loop-b"));
    Put(at("plain"), "<plain/>");
    Put(at("empty"), "");

    struct Case {
        const char* name;
        int64_t cap;
        ModelFile::Status status;
        const char* bytes;  // read for Read
        const char* reason; // part of the reason otherwise
    } cases[] = {
        {"plain", 1000, ModelFile::Status::Read, "<plain/>", ""},
        {"empty", 1000, ModelFile::Status::Read, "", ""},
        {"link-to-file", 1000, ModelFile::Status::Read, "<elsewhere/>", ""},
        {"missing", 1000, ModelFile::Status::Missing, "", "does not exist"},
        {"dangling", 1000, ModelFile::Status::Missing, "", "does not exist"},
        {"fifo", 1000, ModelFile::Status::NotRegular, "", "is a FIFO, not a regular file"},
        {"link-to-fifo", 1000, ModelFile::Status::NotRegular, "", "is a FIFO"},
        {"link-to-zero", 1000, ModelFile::Status::NotRegular, "", "is a character device"},
        {"link-to-urandom", 1000, ModelFile::Status::NotRegular, "", "is a character device"},
        {"socket", 1000, ModelFile::Status::NotRegular, "", "is a socket"},
        {"folder", 1000, ModelFile::Status::NotRegular, "", "is a folder"},
        {"loop-a", 1000, ModelFile::Status::Failed, "", "cannot be read"},
        {"big", 4999, ModelFile::Status::TooLarge, "", "is larger than 4999 bytes"},
        {"big", 5000, ModelFile::Status::Read, nullptr, ""},
    };
    for (const Case& c : cases) {
        const std::string path = at(c.name);
        const plenviatest::ChildEnd end = plenviatest::RunLimited(
            [&] {
                std::string bytes = "old";
                std::string reason;
                const ModelFile::Status status = ModelFile::Read(path, bytes, c.cap, &reason);
                if (status != c.status)
                    return 10 + static_cast<int>(status);
                // Open and Look take the same things and refuse the same.
                const bool opens = status == ModelFile::Status::Read || status == ModelFile::Status::TooLarge;
                ModelFile::Status opened = ModelFile::Status::Failed;
                std::string why;
                std::FILE* stream = ModelFile::OpenStream(path, &opened, &why);
                if (stream)
                    std::fclose(stream);
                if (opens != (stream != nullptr) || (!opens && (opened != status || why != reason)))
                    return 20;
                if ((ModelFile::Look(path) == ModelFile::Status::Read) != opens)
                    return 21;
                if (status == ModelFile::Status::Read) {
                    if (c.bytes && bytes != c.bytes)
                        return 30;
                    if (!c.bytes && bytes.size() != 5000)
                        return 31;
                    return 0;
                }
                if (!bytes.empty())
                    return 32;
                return reason.find(c.reason) == std::string::npos ? 33 : 0;
            },
            5.0, size_t(512) << 20);
        EXPECT_TRUE(end.ok()) << c.name << ": " << end.describe();
        EXPECT_LT(end.seconds, 2.0) << c.name;
    }
}

// A file that grows past the cap while it is read is refused too (the cap
// holds for what is read, not only for the size seen at the start).
TEST_F(ModelFileTest, AReadStopsAtTheCapWhateverTheSizeSaid)
{
    const std::string path = at("growing");
    Put(path, std::string(100, 'a'));
    std::string bytes;
    ASSERT_EQ(ModelFile::Read(path, bytes, 100), ModelFile::Status::Read);
    EXPECT_EQ(bytes.size(), 100u);
    Put(path, std::string(101, 'a'));
    std::string reason;
    EXPECT_EQ(ModelFile::Read(path, bytes, 100, &reason), ModelFile::Status::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(reason, "is larger than 100 bytes");
    EXPECT_EQ(ModelFile::Read(path, bytes, int64_t(64) << 20, &reason), ModelFile::Status::Read);
    std::string unused;
    Put(path, std::string((size_t(1) << 20) + 1, 'a'));
    EXPECT_EQ(ModelFile::Read(path, unused, int64_t(1) << 20, &reason), ModelFile::Status::TooLarge);
    EXPECT_EQ(reason, "is larger than 1 MiB");
}

// A write replaces whatever has the name with a regular file and never
// writes where a link points: a link to a file elsewhere leaves that file as
// it was, a dangling link creates nothing elsewhere, a FIFO is replaced
// without waiting for a reader.
TEST_F(ModelFileTest, AWriteReplacesTheEntryAndNeverFollowsALink)
{
    const std::string target = outside.file("target.xml");
    Put(target, "precious");
    fs::create_symlink(target, at("link"));
    fs::create_symlink(outside.file("created-outside.xml"), at("dangling"));
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    Put(at("plain"), "old");

    for (const char* name : {"link", "dangling", "fifo", "plain", "new"}) {
        const std::string path = at(name);
        const plenviatest::ChildEnd end =
            plenviatest::RunLimited([&] { return ModelFile::Write(path, std::string("fresh ") + name) ? 0 : 1; }, 5.0);
        ASSERT_TRUE(end.ok()) << name << ": " << end.describe();
        // Read only a regular file: reading a FIFO would wait for ever.
        ASSERT_TRUE(IsRegular(path)) << name;
        EXPECT_EQ(Get(path), std::string("fresh ") + name);
    }
    EXPECT_EQ(Get(target), "precious");
    EXPECT_FALSE(fs::exists(outside.file("created-outside.xml")));
    // Nothing but the written files is left in the folder.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 5);
}

TEST_F(ModelFileTest, AWriteThatCannotBeMadeLeavesTheEntryAndSaysWhy)
{
    fs::create_directory(at("folder"));
    std::string reason;
    EXPECT_FALSE(ModelFile::Write(at("folder"), "x", &reason));
    EXPECT_EQ(reason, "cannot be written: a folder has its name");
    EXPECT_TRUE(fs::is_directory(at("folder")));
    EXPECT_FALSE(ModelFile::Write(at("no-such-folder/file"), "x", &reason));
    EXPECT_EQ(reason, "cannot be created: No such file or directory");
}

// A damaged file goes aside under the first free name, a link as the link;
// an earlier damaged file is never replaced.
TEST_F(ModelFileTest, SetAsideRenamesToAFreeName)
{
    Put(at("Thematics.xml"), "first");
    EXPECT_EQ(ModelFile::SetAside(at("Thematics.xml")), at("Thematics.xml.damaged"));
    Put(at("Thematics.xml"), "second");
    EXPECT_EQ(ModelFile::SetAside(at("Thematics.xml")), at("Thematics.xml.damaged-2"));
    EXPECT_EQ(Get(at("Thematics.xml.damaged")), "first");
    EXPECT_EQ(Get(at("Thematics.xml.damaged-2")), "second");
    EXPECT_FALSE(fs::exists(at("Thematics.xml")));

    const std::string target = outside.file("t");
    Put(target, "kept");
    fs::create_symlink(target, at("Reelcast.xml"));
    EXPECT_EQ(ModelFile::SetAside(at("Reelcast.xml")), at("Reelcast.xml.damaged"));
    EXPECT_TRUE(IsLink(at("Reelcast.xml.damaged")));
    EXPECT_EQ(Get(target), "kept");

    std::string reason;
    EXPECT_EQ(ModelFile::SetAside(at("none"), &reason), "");
    EXPECT_EQ(reason, "does not exist");
}

// A path a model names is taken inside its folder only, whatever links or
// ".." it passes through; what is outside is refused with the reason.
TEST_F(ModelFileTest, APathANameGivesIsTakenOnlyInsideTheFolder)
{
    fs::create_directories(at("Resources/a"));
    Put(at("Resources/a/icon.png"), "png");
    Put(outside.file("secret.tif"), "tif");
    fs::create_symlink(outside.path(), at("out"));
    fs::create_symlink(at("Resources"), at("in"));
    fs::create_symlink("../" + fs::path(outside.path()).filename().string() + "/secret.tif", at("relative-out.tif"));
    const struct {
        const char* name;
        bool inside;
        const char* reason;
    } cases[] = {
        {"Resources/a/icon.png", true, ""},
        {"./Resources/a/../a/icon.png", true, ""},
        {"Resources/a/not-yet-there.png", true, ""},
        {"in/a/icon.png", true, ""},
        {"../pvmodelfile-outside/secret.tif", false, "lies outside the model's folder"},
        {"out/secret.tif", false, "leads outside the model's folder through a link"},
        {"relative-out.tif", false, "leads outside the model's folder through a link"},
        {"/etc/passwd", false, "lies outside the model's folder"},
        {"", false, "names no file"},
    };
    for (const auto& c : cases) {
        std::string reason;
        const std::string path = ModelFile::Inside(folder.path(), c.name, &reason);
        EXPECT_EQ(c.inside, !path.empty()) << c.name << ": " << reason;
        if (c.inside)
            EXPECT_EQ(path, folder.file(c.name));
        else
            EXPECT_EQ(reason, c.reason) << c.name;
    }
    // An absolute name inside the folder is inside.
    EXPECT_EQ(ModelFile::Inside(folder.path(), at("Resources/a/icon.png")), at("Resources/a/icon.png"));
}

// A folder the program writes into is the model's own: a link out of the
// model, a file or a FIFO in its way goes aside (the link as the link, what
// it names untouched), a link that stays inside is kept, and nothing is
// written outside.
TEST_F(ModelFileTest, AFolderToWriteIntoIsTheModelsOwn)
{
    Put(outside.file("kept.sff"), "theirs");
    fs::create_directories(at("Rasters/Inner"));
    fs::create_symlink(outside.path(), at("Resources"));
    fs::create_symlink(at("Rasters/Inner"), at("Rasters/Textures"));
    Put(at("TileCache"), "a file");
    ASSERT_EQ(::mkfifo(at("Rasters/Surfaces").c_str(), 0600), 0);
    const struct {
        const char* relative;
        const char* note; // what was set aside, "" when nothing
    } cases[] = {
        {"Resources/0a1b/", "Resources is a link to "},
        {"Rasters/Textures/x", ""},
        {"TileCache", "TileCache is a file, not a folder: it is kept as TileCache.damaged"},
        {"Rasters/Surfaces/y", "Rasters/Surfaces is a FIFO, not a folder: it is kept as Surfaces.damaged"},
        {"GeneratedTextures/a/b", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        std::string reason;
        EXPECT_EQ(ModelFile::OwnFolder(folder.path(), c.relative, true, &notes, &reason), folder.file(c.relative))
            << c.relative << ": " << reason;
        ASSERT_EQ(notes.size(), *c.note ? 1u : 0u) << c.relative;
        if (*c.note) {
            EXPECT_EQ(notes[0].rfind(c.note, 0), 0u) << notes[0];
        }
    }
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(at("Resources/0a1b"))));
    EXPECT_FALSE(IsLink(at("Resources")));
    EXPECT_TRUE(IsLink(at("Resources.damaged")));
    EXPECT_TRUE(IsLink(at("Rasters/Textures")));
    EXPECT_TRUE(fs::is_directory(at("Rasters/Inner/x")));
    EXPECT_TRUE(IsRegular(at("TileCache.damaged")));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(at("Rasters/Surfaces/y"))));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(at("Rasters/Surfaces.damaged"))));
    EXPECT_TRUE(fs::is_directory(at("GeneratedTextures/a/b")));
    // Outside: only what was there.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outside.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kept.sff"});
    EXPECT_EQ(Get(outside.file("kept.sff")), "theirs");

    // What was set aside is said, one line each; without make nothing is
    // made; a "..", "." or an absolute path is no folder of the model.
    fs::remove(at("TileCache"));
    fs::create_symlink("/tmp", at("TileCache"));
    std::vector<std::string> notes;
    std::string reason;
    EXPECT_EQ(ModelFile::OwnFolder(folder.path(), "TileCache/0", false, &notes, &reason), at("TileCache/0"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "TileCache is a link to /tmp, outside the model's folder: it is kept as TileCache.damaged-2 "
                        "and the model's own folder takes its place");
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("TileCache"))));
    for (const char* bad : {"../x", "a/./b", "/tmp/x", ""}) {
        EXPECT_EQ(ModelFile::OwnFolder(folder.path(), bad, true, nullptr, &reason), "") << bad;
        EXPECT_NE(reason.find("is no folder inside the model"), std::string::npos) << bad;
    }
}

} // namespace
