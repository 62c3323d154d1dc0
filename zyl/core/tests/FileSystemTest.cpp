// File's file system operations on a temporary tree made by the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "File.h"
#include "Log.h"
#include "LogCapture.h"
#include "StringConvert.h"

using zyl::File;
using zyl::FileOptions;
namespace fs = std::filesystem;

namespace {

// The narrow form serves twice: as text in failure messages, and through nat() as the path handed
// to POSIX and std::filesystem calls, so it must name the same file as the wide one.
std::string showPath(const std::wstring& s)
{
    return zyl::W2A_SLOW(s);
}

// Collects the messages that reach the ZYL logger while alive.
using ErrorLog = zyltest::LogCapture;

// A sink for File::MatchingEntries. It keeps entries in the order they are reported, and its
// return value tells the walk whether to go on.
class Collector : public zyl::IEnumerate<const wchar_t*> {
public:
    // With the default of SIZE_MAX the size test in operator() holds for every list that fits in
    // memory, so such a collector does not ask for a stop.
    explicit Collector(size_t stopAfter = SIZE_MAX) : m_stopAfter(stopAfter) {}
    bool operator()(const wchar_t* const& item) override
    {
        items.emplace_back(item);
        // The entry is stored before the test, so stopAfter = 1 keeps one entry and then returns 1
        // < 1, false.
        return items.size() < m_stopAfter;
    }
    // Loses order and merges duplicates. Tests that care about either must look at items.
    std::set<std::wstring> set() const { return {items.begin(), items.end()}; }
    std::vector<std::wstring> items;

private:
    size_t m_stopAfter;
};

// gtest builds a new fixture object for each test, so each one gets its own empty folder. root and
// m_root name that same folder, wide for File and narrow for the system calls.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // string and not a literal. After the call tmpl holds the real folder name.
        std::string tmpl = (fs::temp_directory_path() / "pvfs_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        root = zyl::A2W_SLOW(tmpl);
    }
    void TearDown() override
    {
        // Read-only folders left by a test must not block the clean-up.
        std::error_code ec;
        // The iterator enters a folder on the increment after it was visited, so a folder gets its
        // owner bits back before the walk tries to read it. Links are skipped because
        // fs::permissions follows them and would change the mode of the target, which may lie
        // outside the tree. The error_code overloads keep a failed step from throwing out of
        // TearDown.
        for (auto it = fs::recursive_directory_iterator(m_root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (!it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }

    // Joins by plain text, so backslashes or a trailing slash in the argument reach File
    // unchanged.
    std::wstring at(const std::wstring& relative) const { return root + L"/" + relative; }
    std::string nat(const std::wstring& relative) const { return showPath(at(relative)); }

    void write(const std::wstring& relative, const std::string& content)
    {
        // Missing parents are made first, so write(L"full/inner.txt", ...) is enough to get a
        // folder with content.
        fs::create_directories(fs::path(nat(relative)).parent_path());
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the test goes on. Binary mode keeps the bytes as given, and an existing
        // file is truncated.
        std::ofstream(nat(relative), std::ios::binary) << content;
    }
    void mkdir(const std::wstring& relative) { fs::create_directories(nat(relative)); }
    std::string read(const std::wstring& relative) const
    {
        std::ifstream in(nat(relative), std::ios::binary);
        // The empty braces make the end-of-stream iterator. A file that cannot be opened also
        // reads as "", so this cannot tell a missing file from an empty one.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void setMtime(const std::wstring& relative, std::time_t t)
    {
        // Sets access and modification time alike, with zero nanoseconds, so differences between
        // two files come out as whole seconds.
        struct timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, nat(relative).c_str(), times, 0), 0);
    }
    // Every entry below a folder as relative generic paths, folders marked
    // with a final '/'.
    std::set<std::wstring> tree(const std::wstring& relative) const
    {
        std::set<std::wstring> out;
        const fs::path base(nat(relative));
        // Links to folders are not entered by default, but is_directory() follows them, so such a
        // link would show up with a final '/' and nothing below it. A missing base throws.
        for (const auto& e : fs::recursive_directory_iterator(base)) {
            std::wstring r = zyl::A2W_SLOW(fs::relative(e.path(), base).generic_string());
            out.insert(e.is_directory() ? r + L"/" : r);
        }
        return out;
    }

    std::wstring root;
    std::string m_root;
};

// ---- Queries ---------------------------------------------------------------

TEST_F(FileSystemTest, QueriesTellFilesFromFolders)
{
    write(L"f.txt", "hello");
    mkdir(L"d");
    struct Case {
        std::wstring path;
        bool exists, isDir, isFile;
        int64_t size;
    };
    // Size gives -1 for everything that is not a file, so a folder or a missing path cannot be
    // mistaken for a file of size 0. The final slash on a folder must not change an answer, and
    // the empty path counts as missing.
    const Case cases[] = {
        {at(L"f.txt"), true, false, true, 5},
        {at(L"d"), true, true, false, -1},
        {at(L"d/"), true, true, false, -1},
        {at(L"missing"), false, false, false, -1},
        {L"", false, false, false, -1},
        // Backslashes are separators here too.
        {root + L"\\f.txt", true, false, true, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(File::Exists(c.path), c.exists) << showPath(c.path);
        EXPECT_EQ(File::IsDir(c.path), c.isDir) << showPath(c.path);
        EXPECT_EQ(File::IsFile(c.path), c.isFile) << showPath(c.path);
        EXPECT_EQ(File::Size(c.path), c.size) << showPath(c.path);
        // A file is read whole; anything else gives no bytes.
        std::vector<unsigned char> bytes{'x'};
        // The vector starts with a stale 'x', so the comparison after this also proves that
        // ReadBytes empties its output when it fails.
        EXPECT_EQ(File::ReadBytes(c.path, bytes), c.isFile) << showPath(c.path);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.isFile ? "hello" : "") << showPath(c.path);
    }
    write(L"empty", "");
    // The stale byte matters here too: a call that returned true without touching the vector would
    // otherwise pass for an empty file.
    std::vector<unsigned char> bytes{'x'};
    EXPECT_TRUE(File::ReadBytes(at(L"empty"), bytes));
    EXPECT_TRUE(bytes.empty());
    // The length must be given, since the data starts with a NUL and the constructor without it
    // would yield an empty string. The bytes include a line end and 0x1a, which a text mode read
    // could alter on some platforms.
    const std::string binary("\0\xff\r\n\x1a end", 8);
    write(L"binary", binary);
    EXPECT_TRUE(File::ReadBytes(at(L"binary"), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), binary);
}

TEST_F(FileSystemTest, LastModifiedTimes)
{
    write(L"a.txt", "a");
    write(L"b.txt", "b");
    mkdir(L"d");
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and prints as 3 below.
    tm.tm_year = 2011 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 14;
    tm.tm_min = 7;
    tm.tm_sec = 9;
    // timegm reads the fields as UTC, so the expected text does not depend on the time zone of the
    // machine, as it would with mktime.
    const std::time_t t = ::timegm(&tm);
    setMtime(L"a.txt", t);
    setMtime(L"b.txt", t - 100);

    // The fields are not padded with zeros: 14:07:09 becomes 14-7-9.
    EXPECT_EQ(File::LastModifiedDateTime(at(L"a.txt")), L"2011-3-5_14-7-9");
    EXPECT_EQ(File::LastModifiedDateTime(at(L"d")), L"");
    EXPECT_EQ(File::LastModifiedDateTime(at(L"missing")), L"");
    // The result is first minus second in seconds: t - (t - 100) = 100, and negative when the
    // first is older.
    EXPECT_EQ(File::CompareLastModifiedDateTime(at(L"a.txt"), at(L"b.txt")), 100);
    EXPECT_EQ(File::CompareLastModifiedDateTime(at(L"b.txt"), at(L"a.txt")), -100);

    // The time goes from the first path to the second: b.txt moves forward by 100 seconds to t,
    // and a.txt keeps its own.
    File::SyncLastModifiedDateTime(at(L"a.txt"), at(L"b.txt"));
    EXPECT_EQ(File::CompareLastModifiedDateTime(at(L"a.txt"), at(L"b.txt")), 0);
    EXPECT_EQ(File::LastModifiedDateTime(at(L"b.txt")), L"2011-3-5_14-7-9");

    // Unlike LastModifiedDateTime, which answers a missing path with an empty string, these two
    // throw, so callers need the files to exist or must catch.
    EXPECT_THROW(File::CompareLastModifiedDateTime(at(L"missing"), at(L"a.txt")), fs::filesystem_error);
    EXPECT_THROW(File::SyncLastModifiedDateTime(at(L"a.txt"), at(L"missing")), fs::filesystem_error);
}

// ---- Files -----------------------------------------------------------------

TEST_F(FileSystemTest, CopyReplacesAReadOnlyTarget)
{
    write(L"src.txt", "new content");
    write(L"dst.txt", "old");
    ::chmod(nat(L"dst.txt").c_str(), 0444);
    // With mode 0444 a plain open for writing is refused to an ordinary user, so Copy has to get
    // past the mode of the target. The last argument set to true would make an existing target an
    // error; false replaces it.
    EXPECT_TRUE(File::Copy(at(L"src.txt"), at(L"dst.txt"), false));
    EXPECT_EQ(read(L"dst.txt"), "new content");

    EXPECT_TRUE(File::Copy(at(L"src.txt"), at(L"fresh.txt"), true));
    EXPECT_EQ(read(L"fresh.txt"), "new content");
}

TEST_F(FileSystemTest, CopyFailsOnAnExistingTargetWhenAsked)
{
    write(L"src.txt", "new");
    write(L"dst.txt", "old");
    // A capture sees messages only while it is alive, so it has to be made before the calls it
    // checks.
    ErrorLog log;
    EXPECT_FALSE(File::Copy(at(L"src.txt"), at(L"dst.txt"), true));
    EXPECT_EQ(read(L"dst.txt"), "old");
    // The expected text stops after the colon, leaving the reason that follows unchecked.
    EXPECT_TRUE(log.contains("Cannot copy file from '" + nat(L"src.txt") + "' to '" + nat(L"dst.txt") + "': "));

    // A copy that fails for want of a source must not leave an empty target behind.
    EXPECT_FALSE(File::Copy(at(L"missing"), at(L"other.txt"), false));
    EXPECT_FALSE(File::Exists(at(L"other.txt")));
}

TEST_F(FileSystemTest, RenameMovesTheEntry)
{
    write(L"a.txt", "a");
    EXPECT_TRUE(File::Rename(at(L"a.txt"), at(L"b.txt")));
    EXPECT_FALSE(File::Exists(at(L"a.txt")));
    EXPECT_EQ(read(L"b.txt"), "a");

    ErrorLog log;
    // a.txt has already moved away, so this rename fails on its missing source.
    EXPECT_FALSE(File::Rename(at(L"a.txt"), at(L"c.txt")));
    EXPECT_FALSE(log.messages().empty());
}

TEST_F(FileSystemTest, RemoveTakesFilesAndEmptyFoldersOnly)
{
    write(L"f.txt", "x");
    mkdir(L"empty");
    write(L"full/inner.txt", "x");
    ErrorLog log;

    // A missing path gives false without a message, unlike a folder that cannot be removed. The
    // log is checked at once, while no other call could have written to it.
    EXPECT_FALSE(File::Remove(at(L"missing")));
    EXPECT_TRUE(log.messages().empty());

    EXPECT_TRUE(File::Remove(at(L"f.txt")));
    EXPECT_FALSE(File::Exists(at(L"f.txt")));
    EXPECT_TRUE(File::Remove(at(L"empty")));
    EXPECT_FALSE(File::Exists(at(L"empty")));

    // Remove does not recurse: a folder with content stays whole, and the refusal is logged with
    // its path.
    EXPECT_FALSE(File::Remove(at(L"full")));
    EXPECT_TRUE(File::IsFile(at(L"full/inner.txt")));
    EXPECT_TRUE(log.contains("File: " + nat(L"full")));
}

TEST_F(FileSystemTest, RemoveReadOnlyAttributeMakesTheFileWritable)
{
    write(L"f.txt", "x");
    ::chmod(nat(L"f.txt").c_str(), 0444);
    EXPECT_TRUE(File::RemoveReadOnlyAttribute(at(L"f.txt")));
    struct stat st;
    ASSERT_EQ(::stat(nat(L"f.txt").c_str(), &st), 0);
    // Only the owner's write bit is checked; the test leaves open what happens to the group and
    // other bits.
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_FALSE(File::RemoveReadOnlyAttribute(at(L"missing")));
}

// ---- Folders ---------------------------------------------------------------

TEST_F(FileSystemTest, MakePathCreatesMissingFolders)
{
    mkdir(L"a");
    ErrorLog log;
    // Two missing levels are made in one call, from a path written with backslashes.
    EXPECT_TRUE(File::MakePath(at(L"a\\b\\c")));
    EXPECT_TRUE(File::IsDir(at(L"a/b/c")));

    // The result means that a folder was created, not that it is there: an existing folder and an
    // empty path both give false, without a message. CheckCreateDirectory below is the call that
    // gives true for a folder that already exists.
    EXPECT_FALSE(File::MakePath(at(L"a")));
    EXPECT_FALSE(File::MakePath(L""));
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(File::CheckCreateDirectory(at(L"a")));
    EXPECT_TRUE(File::CheckCreateDirectory(at(L"x/y")));
    EXPECT_TRUE(File::IsDir(at(L"x/y")));
}

TEST_F(FileSystemTest, MakePathOverAFileFails)
{
    write(L"f", "x");
    ErrorLog log;
    // A file in the way also gives false, but this time with a message, which tells it apart from
    // an existing folder.
    EXPECT_FALSE(File::MakePath(at(L"f")));
    EXPECT_TRUE(log.contains(" Dir:" + nat(L"f")));
    EXPECT_TRUE(File::IsFile(at(L"f")));

    // The name exists, so there is nothing to create.
    EXPECT_TRUE(File::CheckCreateDirectory(at(L"f")));
    EXPECT_TRUE(File::IsFile(at(L"f")));
}

TEST_F(FileSystemTest, DeleteFolderWithoutRecursionTakesOnlyEmptyFolders)
{
    write(L"d/f.txt", "x");
    mkdir(L"e");
    ErrorLog log;
    // Without recursion one file inside is enough to refuse the call, and that file must survive
    // it.
    EXPECT_FALSE(File::DeleteFolder(at(L"d"), false));
    EXPECT_TRUE(File::IsFile(at(L"d/f.txt")));
    EXPECT_TRUE(log.contains(" Dir:" + nat(L"d")));
    EXPECT_TRUE(File::DeleteFolder(at(L"e"), false));
    EXPECT_FALSE(File::Exists(at(L"e")));
}

TEST_F(FileSystemTest, DeleteFolderRecursiveRemovesReadOnlyContent)
{
    write(L"d/f.txt", "x");
    write(L"d/sub/g.txt", "y");
    write(L"d/sub/.hidden", "z");
    ::chmod(nat(L"d/f.txt").c_str(), 0444);
    ::chmod(nat(L"d/sub/g.txt").c_str(), 0444);
    ::chmod(nat(L"d/sub").c_str(), 0555);
    // On POSIX, removing an entry needs write permission on its folder, not on the entry itself.
    // So d/sub with mode 0555 is the hard case for an ordinary user: its write bit must be
    // restored before g.txt and .hidden can go.
    EXPECT_TRUE(File::DeleteFolder(at(L"d"), true));
    EXPECT_FALSE(File::Exists(at(L"d")));
}

TEST_F(FileSystemTest, DeleteFolderNeverFollowsLinks)
{
    write(L"outside/keep.txt", "keep");
    write(L"d/f.txt", "x");
    // One link to a folder and one to a file, both pointing out of the tree. Following either
    // while deleting or changing modes would reach keep.txt.
    fs::create_directory_symlink(nat(L"outside"), nat(L"d/link"));
    fs::create_symlink(nat(L"outside/keep.txt"), nat(L"d/filelink"));

    EXPECT_TRUE(File::DeleteFolder(at(L"d"), true));
    EXPECT_FALSE(File::Exists(at(L"d")));
    EXPECT_EQ(read(L"outside/keep.txt"), "keep");

    // A link to a folder, deleted recursively, goes alone.
    fs::create_directory_symlink(nat(L"outside"), nat(L"toplink"));
    EXPECT_TRUE(File::DeleteFolder(at(L"toplink"), true));
    // symlink_status looks at the link itself. Plain fs::exists on the path would follow the link
    // and answer for its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(nat(L"toplink"))));
    EXPECT_EQ(read(L"outside/keep.txt"), "keep");
}

TEST_F(FileSystemTest, DeleteFolderLeavesFiles)
{
    write(L"f.txt", "x");
    // A file is refused in both modes, so a wrong path cannot cost a file.
    EXPECT_FALSE(File::DeleteFolder(at(L"f.txt"), true));
    EXPECT_FALSE(File::DeleteFolder(at(L"f.txt"), false));
    EXPECT_TRUE(File::IsFile(at(L"f.txt")));
    EXPECT_FALSE(File::DeleteFolder(at(L"missing"), true));
}

// ---- Listing ---------------------------------------------------------------

class ListingTest : public FileSystemTest {
protected:
    void SetUp() override
    {
        // The base must run first, because write() needs the root it sets.
        FileSystemTest::SetUp();
        // Several names are near misses of each other. axb would match a.b if the dot stood for
        // any character, aab would match a+b if the plus meant repetition, and [x].txt needs its
        // brackets taken literally. Others differ in case, start with a dot or lie in nested and
        // hidden folders.
        for (const wchar_t* name : {L"a.txt", L"a.txt.bak", L"b.TXT", L"abc", L"ac", L"axb", L"a.b", L"a+b", L"aab",
                                    L"[x].txt", L".hidden.txt", L"sub/x.txt", L"sub/deep/y.txt", L".hdir/z.txt"})
            write(name, "x");
    }
    std::set<std::wstring> list(const std::wstring& pattern, int flags)
    {
        Collector c;
        File::MatchingEntries(c, root, pattern, flags);
        // The set would hide an entry reported twice, so the sizes are compared before the order
        // is dropped.
        EXPECT_EQ(c.items.size(), c.set().size()) << "an entry was reported twice";
        return c.set();
    }
};

TEST_F(ListingTest, PatternsAndFlags)
{
    using S = std::set<std::wstring>;
    const int F = FileOptions::IncludeFiles;
    const int D = FileOptions::IncludeSubfolders;
    const int R = FileOptions::Recursive;
    const int I = FileOptions::CaseInsensitive;
    const int H = FileOptions::IncludeHidden;
    struct Case {
        std::wstring pattern;
        int flags;
        S expected;
    };
    // A pattern must cover the whole name, so *.txt leaves out a.txt.bak, and ? stands for exactly
    // one character, so a?c takes abc but not ac. An empty pattern matches every name. It is the
    // entry's own name that is matched, not its path, and descent does not depend on it: d* finds
    // sub/deep although sub does not match. Without IncludeHidden, .hdir is not entered, so its
    // z.txt is left out as well. With neither files nor subfolders asked for, the result is empty.
    const Case cases[] = {
        {L"*.txt", F, S{L"a.txt", L"[x].txt"}},
        {L"*.txt", F | I, S{L"a.txt", L"b.TXT", L"[x].txt"}},
        {L"a?c", F, S{L"abc"}},
        {L"a.b", F, S{L"a.b"}},
        {L"a+b", F, S{L"a+b"}},
        {L"[x].txt", F, S{L"[x].txt"}},
        {L"[", F, S{}},
        {L"(", F | R | D, S{}},
        {L"", F, S{L"a.txt", L"a.txt.bak", L"b.TXT", L"abc", L"ac", L"axb", L"a.b", L"a+b", L"aab", L"[x].txt"}},
        {L"", 0, S{}},
        {L"", R, S{}},
        {L"*.txt", F | R, S{L"a.txt", L"[x].txt", L"sub/x.txt", L"sub/deep/y.txt"}},
        {L"*.txt", F | R | H, S{L"a.txt", L"[x].txt", L".hidden.txt", L"sub/x.txt", L"sub/deep/y.txt", L".hdir/z.txt"}},
        {L"", D, S{L"sub"}},
        {L"", D | H, S{L"sub", L".hdir"}},
        {L"*", D | R, S{L"sub", L"sub/deep"}},
        {L"d*", D | R, S{L"sub/deep"}},
        {L"*Y.TXT", F | R | I, S{L"sub/deep/y.txt"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list(c.pattern, c.flags), c.expected) << showPath(c.pattern) << " " << c.flags;
}

TEST_F(ListingTest, AbsolutePathsAreFullPaths)
{
    EXPECT_EQ(list(L"*.txt", FileOptions::IncludeFiles | FileOptions::Recursive | FileOptions::AbsolutePaths),
              (std::set<std::wstring>{at(L"a.txt"), at(L"[x].txt"), at(L"sub/x.txt"), at(L"sub/deep/y.txt")}));
}

TEST_F(ListingTest, AFolderIsReportedBeforeItsEntries)
{
    Collector c;
    File::MatchingEntries(c, root, L"",
                          FileOptions::IncludeFiles | FileOptions::IncludeSubfolders | FileOptions::Recursive);
    auto pos = [&](const std::wstring& s) { return std::find(c.items.begin(), c.items.end(), s) - c.items.begin(); };
    // pos() gives items.size() for an entry that is not in the list, so this makes sure sub was
    // reported before its place is compared. The cast avoids comparing signed with unsigned.
    ASSERT_LT(pos(L"sub"), static_cast<long>(c.items.size()));
    EXPECT_LT(pos(L"sub"), pos(L"sub/x.txt"));
    EXPECT_LT(pos(L"sub"), pos(L"sub/deep"));
    EXPECT_LT(pos(L"sub/deep"), pos(L"sub/deep/y.txt"));
}

TEST_F(ListingTest, ASinkThatSaysStopGetsOneEntry)
{
    Collector once(1);
    File::MatchingEntries(once, root, L"", FileOptions::IncludeFiles);
    EXPECT_EQ(once.items.size(), 1u);

    // In a recursive walk the stop must also end the outer levels, or entries would keep arriving
    // after the first.
    Collector onceRecursive(1);
    File::MatchingEntries(onceRecursive, root, L"",
                          FileOptions::IncludeFiles | FileOptions::IncludeSubfolders | FileOptions::Recursive);
    EXPECT_EQ(onceRecursive.items.size(), 1u);
}

TEST_F(ListingTest, MissingFolderReportsNothing)
{
    Collector c;
    File::MatchingEntries(c, at(L"missing"), L"", FileOptions::IncludeFiles);
    // A file given as the folder behaves like a missing one: nothing is reported and nothing is
    // thrown.
    File::MatchingEntries(c, at(L"a.txt"), L"", FileOptions::IncludeFiles);
    EXPECT_TRUE(c.items.empty());
}

TEST_F(ListingTest, LinkedFoldersAreNotEntered)
{
    // A link back to the root would make a following walk endless.
    fs::create_directory_symlink(m_root, nat(L"sub/loop"));
    // The link itself is reported as a subfolder, but nothing below it.
    EXPECT_EQ(list(L"", FileOptions::IncludeSubfolders | FileOptions::Recursive),
              (std::set<std::wstring>{L"sub", L"sub/deep", L"sub/loop"}));
}

TEST_F(ListingTest, ManyWildcardsOnALongNameStayFast)
{
    // Against 200 equal letters a matcher that backtracks over every star would try a vast number
    // of splits before finding that no b follows. The second pattern ends in a and must match, so
    // giving up early does not pass either.
    write(std::wstring(200, L'a'), "x");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(list(L"*a*a*a*a*a*a*a*a*a*a*a*a*b", FileOptions::IncludeFiles).empty());
    EXPECT_EQ(list(L"*a*a*a*a*a*a*a*a*a*a*a*a*a", FileOptions::IncludeFiles).count(std::wstring(200, L'a')), 1u);
    // The limit covers both listings together. steady_clock is not moved by changes of the system
    // time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// ---- Copying folders -------------------------------------------------------

class CopyDirTest : public FileSystemTest {
protected:
    // The source holds a nested file, a hidden file and an empty folder, each of which depends on
    // a different flag. model exists beforehand.
    void SetUp() override
    {
        FileSystemTest::SetUp();
        write(L"src/styles/a.txt", "a");
        write(L"src/styles/sub/b.txt", "b");
        write(L"src/styles/.hidden", "h");
        mkdir(L"src/styles/empty");
        mkdir(L"model");
    }
    // Leaves out IncludeHidden and OverwriteExisting, which tests add where they need them.
    static constexpr int kStyleFlags = FileOptions::IncludeFiles | FileOptions::IncludeSubfolders |
                                       FileOptions::Recursive | FileOptions::CaseInsensitive;
};

TEST_F(CopyDirTest, CopiesTheTreeIntoAFolderOfTheSourceName)
{
    // The last name of the source is appended to the target, giving model/styles. .hidden stays
    // behind without its flag, while the empty folder arrives because subfolders are entries in
    // their own right.
    EXPECT_TRUE(File::CopyDir(root + L"\\src\\styles", at(L"model"), kStyleFlags));
    EXPECT_EQ(tree(L"model"), (std::set<std::wstring>{L"styles/", L"styles/a.txt", L"styles/sub/", L"styles/sub/b.txt",
                                                      L"styles/empty/"}));
    EXPECT_EQ(read(L"model/styles/sub/b.txt"), "b");

    // The final slash must not turn the source name into an empty one, and model2 does not exist
    // yet, so CopyDir has to create it.
    EXPECT_TRUE(File::CopyDir(at(L"src/styles/"), at(L"model2"), kStyleFlags | FileOptions::IncludeHidden));
    EXPECT_EQ(read(L"model2/styles/.hidden"), "h");
}

TEST_F(CopyDirTest, ACopyAgainReplacesCopiesAndKeepsTheRest)
{
    ASSERT_TRUE(File::CopyDir(at(L"src/styles"), at(L"model"), kStyleFlags));
    write(L"model/styles/a.txt", "changed");
    write(L"model/styles/own.txt", "own");

    EXPECT_TRUE(File::CopyDir(at(L"src/styles"), at(L"model"), kStyleFlags));
    EXPECT_EQ(read(L"model/styles/a.txt"), "a");
    EXPECT_EQ(read(L"model/styles/own.txt"), "own");

    // Without this flag the copy merges: a.txt is replaced and own.txt stays. With it the old
    // model/styles is cleared away, so own.txt goes although the source has no such file.
    EXPECT_TRUE(File::CopyDir(at(L"src/styles"), at(L"model"), kStyleFlags | FileOptions::OverwriteExisting));
    EXPECT_FALSE(File::Exists(at(L"model/styles/own.txt")));
    EXPECT_EQ(read(L"model/styles/a.txt"), "a");
}

TEST_F(CopyDirTest, FilesOfSubfoldersAreCopiedWithoutSubfolderEntries)
{
    // Folders are not reported here, so the copy of sub/b.txt has to make its parent folder by
    // itself.
    EXPECT_TRUE(File::CopyDir(at(L"src/styles"), at(L"model"), FileOptions::IncludeFiles | FileOptions::Recursive));
    EXPECT_EQ(read(L"model/styles/sub/b.txt"), "b");
}

TEST_F(CopyDirTest, BadArgumentsFail)
{
    ErrorLog log;
    EXPECT_FALSE(File::CopyDir(at(L"missing"), at(L"model"), kStyleFlags));
    EXPECT_TRUE(log.contains("invalid source directory: " + nat(L"missing")));
    EXPECT_FALSE(File::CopyDir(L"", at(L"model"), kStyleFlags));
    EXPECT_FALSE(File::CopyDir(at(L"src/styles"), L"", kStyleFlags));
    EXPECT_TRUE(log.contains("invalid target directory: "));
    // Arguments are checked before anything is written, so the valid target of the first two calls
    // stays empty.
    EXPECT_EQ(tree(L"model"), std::set<std::wstring>{});
}

TEST_F(CopyDirTest, NeverDestroysItsSource)
{
    // A snapshot of names taken before the refused calls, compared with the tree after them.
    const auto before = tree(L"src");
    ErrorLog log;
    // Onto itself.
    EXPECT_FALSE(File::CopyDir(at(L"src/styles"), at(L"src"), kStyleFlags));
    EXPECT_FALSE(File::CopyDir(at(L"src/styles"), at(L"src"), kStyleFlags | FileOptions::OverwriteExisting));
    // Into a target that holds the source and would be deleted first.
    write(L"x/x/keep.txt", "keep");
    // The source x/x copied into root would land in root/x, the folder that holds it. Clearing
    // that folder first would delete the source before one file was copied.
    EXPECT_FALSE(File::CopyDir(at(L"x/x"), root, kStyleFlags | FileOptions::OverwriteExisting));
    EXPECT_EQ(read(L"x/x/keep.txt"), "keep");
    EXPECT_EQ(tree(L"src"), before);
    EXPECT_TRUE(log.contains("invalid target directory: " + nat(L"src")));
}

TEST_F(CopyDirTest, AFailedFileCopyIsReportedAndTheRestGoesOn)
{
    // A folder in the way of a file copy.
    mkdir(L"model/styles/a.txt");
    ErrorLog log;
    EXPECT_FALSE(File::CopyDir(at(L"src/styles"), at(L"model"), kStyleFlags));
    EXPECT_TRUE(
        log.contains("file copy failed for: " + nat(L"src/styles/a.txt") + " to " + nat(L"model/styles/a.txt")));
    EXPECT_EQ(read(L"model/styles/sub/b.txt"), "b");
}

} // namespace
