// Whole-file replacement: what a commit leaves, what a failure or an
// abandoned writer leaves, and the permissions of the new file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "sff/sff_atomic_file_os.h"

using zyl::AtomicFile;
namespace fs = std::filesystem;

namespace {

// Gives each test a fresh directory of its own. Since names() lists everything in it, comparing
// that list with the expected files also proves that no temporary was left behind.
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "pvatomic_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string, and m_root
        // takes the name only after it succeeded.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner rights are added first so that a directory left without them can still be emptied.
        // The error_code overloads keep cleanup from throwing.
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }
    std::string at(const std::string& name) const { return (m_root / name).string(); }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(m_root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(m_root))
            out.push_back(entry.path().filename().string());
        // Directory iteration has no defined order; sorting makes the result comparable with a
        // literal list.
        std::sort(out.begin(), out.end());
        return out;
    }
    static mode_t modeOf(const std::string& path)
    {
        struct stat st;
        // The failure value lies outside the 07777 mask, so a missing file can never match an
        // expected mode.
        return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
    }

    fs::path m_root;
};

// Sets the process umask for the life of the object.
class ScopedUmask {
public:
    // umask() can only be read by setting it, and returns the previous mask, which the destructor
    // puts back. The mask belongs to the whole process, not to a thread.
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

std::string pattern(size_t size, unsigned seed)
{
    // The output of mt19937 for a given seed is fixed by the standard, so every run tests the same
    // bytes.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// The descriptor flags of the open file that the path names, -1 when no
// descriptor of this process has it open.
int descriptorFlagsOf(const std::string& path)
{
    // The links under /proc/self/fd hold resolved paths, so the wanted path must be resolved too;
    // a symlinked temporary directory would otherwise never match.
    const fs::path wanted = fs::canonical(path);
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        // A descriptor may be closed between listing and reading, so an unreadable link is
        // skipped.
        std::error_code ec;
        const fs::path link = fs::read_symlink(entry.path(), ec);
        if (!ec && link == wanted)
            return ::fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
    }
    return -1;
}

TEST_F(AtomicFileTest, CommitWritesTheExactBytesAndLeavesNoTemporary)
{
    std::string bytes;
    // All 256 byte values, including NUL and line ends, would expose any text or C string handling
    // on the way.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);

    AtomicFile file;
    ASSERT_TRUE(file.open(at("t.bin")));
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(file.write(bytes.data(), 100));
    EXPECT_TRUE(file.write(bytes.data(), 0));
    EXPECT_TRUE(file.write(bytes.data() + 100, bytes.size() - 100));
    EXPECT_FALSE(fs::exists(at("t.bin"))); // nothing under the target's name before the commit
    ASSERT_TRUE(file.commit());

    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.tempPath().empty());
    EXPECT_EQ(file.error(), 0);
    EXPECT_EQ(read("t.bin"), bytes);
    EXPECT_EQ(names(), std::vector<std::string>{"t.bin"});
    EXPECT_FALSE(file.commit()); // once only
}

// A batch that flushes once at its end: its commits still replace whole
// files with their permissions, from several threads, and the flush of the
// file system says when it cannot be done.
TEST_F(AtomicFileTest, CommitsOfABatchThatFlushesAtItsEndAreWholeFiles)
{
    {
        AtomicFile::DeferredSync deferred;
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            // t is captured by value because the loop changes it while the threads run. A failed
            // ASSERT inside the lambda ends only that thread's work; the file count below then
            // shows the gap.
            writers.emplace_back([this, t] {
                AtomicFile::DeferredSync alsoHere;
                for (int i = 0; i < 10; ++i) {
                    const std::string text = std::to_string(t) + "-" + std::to_string(i);
                    AtomicFile file;
                    ASSERT_TRUE(file.open(at("f" + text)));
                    file.setPermissions(0640);
                    ASSERT_TRUE(file.write(text.data(), text.size()));
                    ASSERT_TRUE(file.commit());
                }
            });
        }
        for (std::thread& w : writers)
            w.join();
        // Starts at a nonzero value so that the check proves success stores 0; the failing call
        // further down starts from 0 for the opposite reason.
        int error = -1;
        EXPECT_TRUE(AtomicFile::SyncFileSystem(at(""), &error));
        EXPECT_EQ(error, 0);
    }
    // Four threads with ten files each, and no temporaries among them.
    EXPECT_EQ(names().size(), 40u);
    EXPECT_EQ(read("f3-7"), "3-7");
    struct stat st;
    ASSERT_EQ(::stat(at("f0-0").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    int error = 0;
    EXPECT_FALSE(AtomicFile::SyncFileSystem(at("missing/folder"), &error));
    EXPECT_EQ(error, ENOENT);
}

TEST_F(AtomicFileTest, ACopyThatNeedNotWaitForTheDiskIsStillReplacedWhole)
{
    AtomicFile file;
    // One object serves both rounds, which also shows that open() works again after a commit.
    // setDurable() is called after each open().
    for (const char* text : {"first", "second, longer"}) {
        ASSERT_TRUE(file.open(at("copy")));
        file.setDurable(false);
        ASSERT_TRUE(file.write(text, std::strlen(text)));
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(read("copy"), text);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"copy"}));
}

TEST_F(AtomicFileTest, TheTemporaryIsPrivateBesideTheTargetAndClosedOnExec)
{
    struct Case {
        AtomicFile::TempName kind;
        std::string prefix;
    };
    for (const Case& c :
         {Case{AtomicFile::TempName::Suffixed, "t.bin."}, Case{AtomicFile::TempName::Hidden, ".t.bin."}}) {
        AtomicFile file;
        ASSERT_TRUE(file.open(at("t.bin"), c.kind));
        const fs::path temp = file.tempPath();
        EXPECT_EQ(temp.parent_path(), m_root);
        const std::string name = temp.filename().string();
        EXPECT_EQ(name.compare(0, c.prefix.size(), c.prefix), 0) << name;
        // Six characters follow the prefix: "t.bin." gives a name of 12, ".t.bin." one of 13.
        EXPECT_EQ(name.size(), c.prefix.size() + 6) << name;
        EXPECT_EQ(modeOf(file.tempPath()), 0600u);
        const int flags = descriptorFlagsOf(file.tempPath());
        // -1 would mean that the temporary is not held open, and its set bits would make the
        // FD_CLOEXEC test pass.
        ASSERT_GE(flags, 0);
        EXPECT_TRUE(flags & FD_CLOEXEC);
    }
    // Neither writer was committed, so leaving the loop body destroyed them together with their
    // temporaries.
    EXPECT_TRUE(names().empty());
}

TEST_F(AtomicFileTest, AnAbandonedWriterLeavesTheOldFileAndNoTemporary)
{
    // The first round relies on the destructor alone, the second on discard(); the outcome must be
    // the same.
    for (const bool explicitDiscard : {false, true}) {
        put("keep.txt", "old content");
        {
            AtomicFile file;
            ASSERT_TRUE(file.open(at("keep.txt")));
            ASSERT_TRUE(file.write("new", 3));
            ASSERT_TRUE(fs::exists(file.tempPath()));
            if (explicitDiscard) {
                file.discard();
                EXPECT_FALSE(file.isOpen());
                EXPECT_FALSE(file.commit());
            }
        }
        EXPECT_EQ(read("keep.txt"), "old content");
        EXPECT_EQ(names(), std::vector<std::string>{"keep.txt"});
    }
}

TEST_F(AtomicFileTest, AFailedWriteFailsTheCommitAndKeepsTheOldFile)
{
    put("keep.txt", "old content");
    // A file size limit makes write(2) fail with EFBIG instead of raising
    // SIGXFSZ while the signal is ignored.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    const std::string bytes = pattern(1 << 16, 1);
    AtomicFile file;
    ASSERT_TRUE(file.open(at("keep.txt")));
    struct rlimit small = old;
    // Only the soft limit is lowered, so raising it back needs no privilege. 65536 bytes against a
    // limit of 4096 cannot fit, though a first part may be written before the error.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = file.write(bytes.data(), bytes.size());
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler are restored before anything is checked, because they apply to the whole
    // process, including a test report written to a file.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(file.error(), EFBIG);
    EXPECT_FALSE(file.errorText().empty());
    EXPECT_FALSE(file.write("x", 1)); // stays failed
    EXPECT_FALSE(file.commit());
    // The refused write and commit in between must not replace the first error.
    EXPECT_EQ(file.error(), EFBIG);
    EXPECT_EQ(read("keep.txt"), "old content");
    EXPECT_EQ(names(), std::vector<std::string>{"keep.txt"});
}

TEST_F(AtomicFileTest, ATargetInAMissingFolderFailsCleanly)
{
    AtomicFile file;
    // The temporary lives beside its target, so a missing folder already shows at open(), not only
    // at commit().
    EXPECT_FALSE(file.open(at("missing/t.bin")));
    EXPECT_EQ(file.error(), ENOENT);
    EXPECT_FALSE(file.errorText().empty());
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.tempPath().empty());
    EXPECT_FALSE(file.write("x", 1));
    EXPECT_FALSE(file.commit());
    EXPECT_TRUE(names().empty());

    AtomicFile empty;
    EXPECT_FALSE(empty.open(""));
    EXPECT_EQ(empty.error(), EINVAL);
}

TEST_F(AtomicFileTest, AFolderUnderTheTargetNameFailsAndRemovesTheTemporary)
{
    fs::create_directory(m_root / "taken");
    put("taken/inside", "keep");
    AtomicFile file;
    // Opening succeeds because the temporary has a name of its own; the clash with the folder
    // appears only when commit() has to take over the target name.
    ASSERT_TRUE(file.open(at("taken")));
    ASSERT_TRUE(file.write("new", 3));
    EXPECT_FALSE(file.commit());
    EXPECT_NE(file.error(), 0);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(names(), std::vector<std::string>{"taken"});
    EXPECT_EQ(read("taken/inside"), "keep");
}

TEST_F(AtomicFileTest, PermissionsFollowTheUmask)
{
    struct Case {
        mode_t mask;
        mode_t mode;
    };
    // Each mode is 0666 without the bits of the mask: 027 leaves 0640.
    const Case cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}, {0, 0666}};
    for (const Case& c : cases) {
        ScopedUmask mask(c.mask);
        EXPECT_EQ(AtomicFile::processUmask(), c.mask);
        // The mask appears in decimal, so 022 gives "u18.bin"; each case gets its own file.
        const std::string name = "u" + std::to_string(c.mask) + ".bin";
        AtomicFile file;
        ASSERT_TRUE(file.open(at(name)));
        ASSERT_TRUE(file.write("x", 1));
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(modeOf(at(name)), c.mode) << std::oct << c.mask;
    }
}

TEST_F(AtomicFileTest, ChosenPermissionsOverrideTheUmask)
{
    ScopedUmask mask(022);
    AtomicFile file;
    ASSERT_TRUE(file.open(at("p.bin")));
    // Under mask 022 the default would be 0644, so 0640 can only come from this call.
    file.setPermissions(0640);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(modeOf(at("p.bin")), 0640u);

    // A new open() forgets the choice.
    ASSERT_TRUE(file.open(at("q.bin")));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(modeOf(at("q.bin")), 0644u);
}

TEST_F(AtomicFileTest, CommitReplacesAnExistingFileWhileReadersKeepTheOldOne)
{
    ScopedUmask mask(022);
    put("m.txt", "an old content that is longer than the new one");
    ::chmod(at("m.txt").c_str(), 0444);
    // Opened before the commit and read only after it: the open stream stays with the old file,
    // while the name already leads to the new one.
    std::ifstream reader(at("m.txt"), std::ios::binary);
    ASSERT_TRUE(reader.good());

    AtomicFile file;
    ASSERT_TRUE(file.open(at("m.txt")));
    ASSERT_TRUE(file.write("new", 3));
    ASSERT_TRUE(file.commit());

    EXPECT_EQ(read("m.txt"), "new");
    // The new file takes its mode from the umask and does not inherit the 0444 of the file it
    // replaces.
    EXPECT_EQ(modeOf(at("m.txt")), 0644u);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}),
              "an old content that is longer than the new one");
    EXPECT_EQ(names(), std::vector<std::string>{"m.txt"});
}

TEST_F(AtomicFileTest, ALargeWriteArrivesWhole)
{
    const std::string bytes = pattern(6 << 20, 7);
    AtomicFile file;
    ASSERT_TRUE(file.open(at("large.bin")));
    // Uneven pieces, then the rest in one call.
    size_t done = 0;
    // The pieces run 1, 4, 13, 40 and so on up to 797161, 1195735 bytes in all; the next would
    // pass 2 MiB, so the remaining 5095721 bytes go in one call.
    for (size_t piece = 1; done + piece < (2u << 20); piece = piece * 3 + 1) {
        ASSERT_TRUE(file.write(bytes.data() + done, piece));
        done += piece;
    }
    ASSERT_TRUE(file.write(bytes.data() + done, bytes.size() - done));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(fs::file_size(at("large.bin")), bytes.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(read("large.bin") == bytes);
    EXPECT_EQ(names(), std::vector<std::string>{"large.bin"});
}

TEST_F(AtomicFileTest, AStreamOpenedOnTheTemporaryIsCommitted)
{
    put("s.txt", "old");
    AtomicFile file;
    ASSERT_TRUE(file.open(at("s.txt")));
    {
        std::ofstream out(file.tempPath(), std::ios::binary | std::ios::trunc);
        out << "written through a stream";
    }
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(read("s.txt"), "written through a stream");
    EXPECT_EQ(names(), std::vector<std::string>{"s.txt"});
}

// The SFF stream gathers small writes; mixed with large ones they must land
// in order.
TEST_F(AtomicFileTest, SffStreamKeepsTheOrderOfSmallAndLargeWrites)
{
    const std::string bytes = pattern(3 << 20, 3);
    // Sizes just below, at and above 64 KiB alternate with tiny ones. The list runs through twice
    // and into a third round, where the 200000 piece is cut to the last 45303 bytes.
    const size_t pieces[] = {1, 7, 70000, 3, 65536, 65535, 1, 200000, 12, 1 << 20};
    {
        sff_atomic_file_os out(at("t.sff").c_str());
        size_t done = 0;
        for (size_t i = 0; done < bytes.size(); ++i) {
            const size_t n = std::min(pieces[i % std::size(pieces)], bytes.size() - done);
            out.write(bytes.data() + done, n);
            done += n;
        }
        out.commit();
        // After its commit the stream refuses further writes and a second commit by throwing,
        // where AtomicFile returns false.
        EXPECT_THROW(out.write("x", 1), std::runtime_error);
        EXPECT_THROW(out.commit(), std::runtime_error);
    }
    EXPECT_TRUE(read("t.sff") == bytes);
    EXPECT_EQ(names(), std::vector<std::string>{"t.sff"});
}

} // namespace
