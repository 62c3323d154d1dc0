// Path text rules of File: Windows-style texts ("C:\a", "\\srv\x") and
// Linux paths ("/home/u") side by side.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "File.h"
#include "StringConvert.h"
#include "ScratchFolder.h"

using zyl::File;

namespace {

// One row of a table: a text and the result expected for it.
struct Case1 {
    std::wstring in;
    std::wstring expected;
};

// A row for functions of two arguments, a and b in the order they are passed.
struct Case2 {
    std::wstring a;
    std::wstring b;
    std::wstring expected;
};

// Failure messages go to a narrow stream, so wide texts are converted first.
std::string show(const std::wstring& s)
{
    return zyl::W2A_SLOW(s);
}

// A fresh folder made by mkdtemp, removed at the end; the current folder is
// put back as it was.
// Also puts the working folder back, since some cases change it.
class CwdTempDir : public plenviatest::ScratchFolder {
public:
    // The old folder is noted here, before a test moves into the new one.
    CwdTempDir() : ScratchFolder("pvfilepath"), m_oldCwd(std::filesystem::current_path()) {}
    ~CwdTempDir()
    {
        std::error_code ec;
        // This body runs before the base class destructor, so the process has left the folder by
        // the time the base cleans up. The error_code overload reports failure without throwing,
        // which a destructor must not do.
        std::filesystem::current_path(m_oldCwd, ec);
    }
    std::wstring wpath() const { return zyl::A2W_SLOW(path()); }

private:
    std::filesystem::path m_oldCwd;
};

TEST(FilePathTest, FileNameTakesTheLastElement)
{
    // A final separator yields "." instead of an empty name, and a bare root yields "/". A drive
    // prefix is dropped when a name follows it but returned whole when it stands alone.
    const Case1 cases[] = {
        {L"C:\\a\\b.tar.gz", L"b.tar.gz"},
        {L"C:\\a\\", L"."},
        {L"C:\\", L"/"},
        {L"C:", L"C:"},
        {L"", L""},
        {L"C:name", L"name"},
        {L"\\\\srv", L"//srv"},
        {L"\\\\srv\\share\\f.txt", L"f.txt"},
        {L"//:C:\\x\\y.txt", L"y.txt"},
        {L"/home/u/a.txt", L"a.txt"},
        {L"/home/u/", L"."},
        {L"/", L"/"},
        {L"plain", L"plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::FileName(c.in), c.expected) << show(c.in);
}

TEST(FilePathTest, BaseNameDropsTheLastExtension)
{
    // Only the last dot counts, so "b.tar.gz" keeps ".tar". A name that starts with its only dot
    // is all extension and leaves an empty base.
    const Case1 cases[] = {
        {L"C:\\a\\b.tar.gz", L"b.tar"}, {L".profile", L""},        {L"C:\\a\\", L""},
        {L"C:\\dir.d\\file", L"file"},  {L"/home/u/.bashrc", L""}, {L"/home/u/model.ybx", L"model"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::BaseName(c.in), c.expected) << show(c.in);
}

TEST(FilePathTest, GetExtensionNameKeepsTheDot)
{
    struct Case {
        std::wstring in;
        bool lower;
        std::wstring expected;
    };
    // Dots in folder names must not be taken for an extension, and a name ending in a dot has the
    // extension ".". The flag lowers the case of the returned text.
    const Case cases[] = {
        {L"C:\\a\\b.tar.gz", false, L".gz"},  {L"C:\\a\\b.", false, L"."},
        {L"C:\\dir.d\\file", false, L""},     {L"X.PNG", true, L".png"},
        {L"X.PNG", false, L".PNG"},           {L"/home/u.d/file", false, L""},
        {L"/home/u/tile.SFF", true, L".sff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::GetExtensionName(c.in, c.lower), c.expected) << show(c.in);
}

TEST(FilePathTest, ReplaceExtensionNameGivesTheGenericForm)
{
    // The new extension may come with or without its dot, and an empty one removes the old. A name
    // that had none gets one appended.
    const Case2 cases[] = {
        {L"C:\\a\\b.tar.gz", L"png", L"C:/a/b.tar.png"},
        {L"C:\\a\\b.tar.gz", L"", L"C:/a/b.tar"},
        {L"b", L".png", L"b.png"},
        {L"\\\\srv\\share\\f.txt", L"png", L"//srv/share/f.png"},
        {L"/home/u/model.ybx", L"pos", L"/home/u/model.pos"},
        {L"/home/u.d/model", L"pos", L"/home/u.d/model.pos"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::ReplaceExtensionName(c.a, c.b), c.expected) << show(c.a);
}

TEST(FilePathTest, PathNameKeepsTheFinalSeparator)
{
    // The two leading backslashes of a server path stay as they are while later separators turn
    // into slashes; ReplaceExtensionName above gives "//srv" for the same kind of path.
    const Case1 cases[] = {
        {L"C:\\a\\b.txt", L"C:/a/"},    {L"\\\\srv\\share\\f", L"\\\\srv/share/"}, {L"b.txt", L""},
        {L"C:/a\\b/c.txt", L"C:/a/b/"}, {L"/home/u/a.txt", L"/home/u/"},           {L"/a", L"/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::PathName(c.in), c.expected) << show(c.in);
}

TEST(FilePathTest, ConcatPathsJoinsWithOneSlash)
{
    // A second path with its own root is still appended, as "D:\b" after "C:\a" shows, and does
    // not replace the first. After a bare "C:" no slash is added, since "C:a" and "C:/a" mean
    // different things on Windows.
    const Case2 cases[] = {
        {L"C:\\data", L"models\\a.sdx", L"C:/data/models/a.sdx"},
        {L"C:\\data\\", L"a", L"C:/data/a"},
        {L"C:", L"a", L"C:a"},
        {L"", L"a\\b", L"a/b"},
        {L"C:\\data", L"", L"C:/data"},
        {L"C:\\data", L"\\a", L"C:/data/a"},
        {L"C:\\a", L"D:\\b", L"C:/a/D:/b"},
        {L"/home/u", L"tex\\a.png", L"/home/u/tex/a.png"},
        {L"/home/u/", L"a", L"/home/u/a"},
        {L"/", L"x", L"/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::ConcatPaths(c.a, c.b), c.expected) << show(c.a) << " + " << show(c.b);
}

TEST(FilePathTest, NormalizedPathStringResolvesDotsAndKeepsRoots)
{
    const Case1 cases[] = {
        {L"C:\\a\\.\\b\\..\\c\\", L"C:/a/c"},
        {L"\\\\srv\\share\\x", L"//srv/share/x"},
        {L"a//b", L"a/b"},
        {L"..\\..\\a", L"a"},
        {L"C:\\..\\x", L"x"},
        {L"", L""},
        {L"res://a/b", L"res://a/b"},
        // Linux paths keep their single root slash.
        {L"/x", L"/x"},
        {L"/home/u/../v/./w/", L"/home/v/w"},
        {L"/", L"/"},
        {L"/..", L"/"},
        {L"/../x", L"/x"},
        {L"//x", L"//x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::NormalizedPathString(c.in), c.expected) << show(c.in);
}

TEST(FilePathTest, NormalizedPathAppendsToTheList)
{
    // The list starts filled to show that results are added behind what is there. Empty segments
    // stand for leading slashes, two for a server path and one for a Linux root, so joining with
    // "/" gives the path back.
    std::vector<std::wstring> segments{L"kept"};
    File::NormalizedPath(L"\\\\srv\\x", segments);
    EXPECT_EQ(segments, (std::vector<std::wstring>{L"kept", L"", L"", L"srv", L"x"}));

    // Without this the second result would follow the first.
    segments.clear();
    File::NormalizedPath(L"/home/u", segments);
    EXPECT_EQ(segments, (std::vector<std::wstring>{L"", L"home", L"u"}));
}

TEST(FilePathTest, MakeFileUrl)
{
    const Case1 cases[] = {
        {L"C:\\a\\b", L"file://C:/a/b"},
        {L"\\\\srv\\x", L"file:////srv/x"},
        {L"/home/u/a b.ybx", L"file:///home/u/a b.ybx"},
        {L"/home/u/./x/../y", L"file:///home/u/y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::MakeFileUrl(c.in), c.expected) << show(c.in);
}

TEST(FilePathTest, RelativeFilePath)
{
    // From C:\data\models to C:\data\tex\a.png the shared part is C:\data, so one "../" leaves
    // "models" and "tex/a.png" follows. With another drive, or a target that is itself relative,
    // the target comes back unchanged, backslashes included. Equal paths give an empty text.
    // Letter case is ignored for drive paths only.
    const Case2 cases[] = {
        {L"C:\\data", L"C:\\data\\sub\\x.txt", L"sub/x.txt"},
        {L"C:\\data\\models", L"C:\\data\\tex\\a.png", L"../tex/a.png"},
        {L"C:\\Data", L"c:\\data\\x", L"x"},
        {L"C:\\data", L"D:\\x", L"D:\\x"},
        {L"C:\\data", L"C:\\data", L""},
        {L"C:\\data\\sub", L"C:\\data", L"../"},
        {L"/home/u/data", L"/home/u/data/sub/x.txt", L"sub/x.txt"},
        {L"/home/u/data/models", L"/home/u/data/tex/a.png", L"../tex/a.png"},
        {L"/a", L"/b/x", L"../b/x"},
        {L"/a/b", L"/a/b", L""},
        {L"/a", L"rel/x", L"rel/x"},
        // Linux file systems tell letter case apart.
        {L"/home/u/Data", L"/home/u/data/x", L"../data/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::RelativeFilePath(c.a, c.b), c.expected) << show(c.a) << " -> " << show(c.b);
}

TEST(FilePathTest, EqualsComparesNormalisedTexts)
{
    struct Case {
        std::wstring a, b;
        bool equal;
    };
    // Letter case counts here even for drive paths, unlike in RelativeFilePath. One leading slash
    // and two are different roots and stay unequal.
    const Case cases[] = {
        {L"C:\\a\\b", L"C:/a/./b/", true},
        {L"C:\\a", L"c:\\a", false},
        {L"/home/u/x", L"/home/u/y/../x", true},
        {L"/x", L"//x", false},
        {L"", L"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::Equals(c.a, c.b), c.equal) << show(c.a) << " vs " << show(c.b);
}

TEST(FilePathTest, IsRootFolderOfComparesCharacters)
{
    struct Case {
        std::wstring folder, path;
        bool inside;
    };
    // The test is on leading characters, not whole folder names, so C:\data is also a root of
    // C:\database. A caller that needs a folder boundary cannot rely on the answer alone. Case is
    // ignored for drive paths and kept for Linux ones.
    const Case cases[] = {
        {L"C:\\data", L"C:\\data\\x", true}, {L"C:\\data", L"C:\\database", true}, {L"C:\\Data", L"c:\\data\\x", true},
        {L"C:\\data", L"D:\\data", false},   {L"/home/u", L"/home/u/x", true},     {L"/home/U", L"/home/u/x", false},
        {L"/home/u/x", L"/home/u", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::IsRootFolderOf(c.folder, c.path), c.inside) << show(c.folder) << " / " << show(c.path);
}

TEST(FilePathTest, IsAbsolute)
{
    struct Case {
        std::wstring path;
        bool absolute;
    };
    // "C:x" counts as absolute because of its drive, though no separator follows. A single leading
    // backslash does not count, while a single slash does, and neither does a longer prefix such
    // as "res:".
    const Case cases[] = {
        {L"C:\\x", true}, {L"C:x", true},  {L"\\\\srv\\x", true}, {L"//srv/x", true}, {L"/x", true},
        {L"/", true},     {L"\\x", false}, {L"x", false},         {L"", false},       {L"res:x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::IsAbsolute(c.path), c.absolute) << show(c.path);
}

TEST(FilePathTest, ExtensionNames)
{
    // The last argument means that letter case is ignored.
    EXPECT_TRUE(File::IsExtensionName(L"a.TXT", L"txt", true));
    EXPECT_FALSE(File::IsExtensionName(L"a.TXT", L"txt", false));
    EXPECT_TRUE(File::IsExtensionName(L"a.txt", L".txt", false));
    // The text needs a real extension; being equal to the wanted one without a dot is not enough.
    EXPECT_FALSE(File::IsExtensionName(L"txt", L"txt", true));
    // An empty extension asks for nothing, so it matches here and for the empty text below.
    EXPECT_TRUE(File::IsExtensionName(L"anything", L"", false));
    EXPECT_TRUE(File::IsExtensionName(L"", L"", false));

    // When case counts, .TXT is not .txt, so a second extension is added; when it does not, the
    // text comes back untouched.
    EXPECT_EQ(File::EnsureExtensionName(L"a.TXT", L"txt", false), L"a.TXT.txt");
    EXPECT_EQ(File::EnsureExtensionName(L"a.TXT", L"txt", true), L"a.TXT");
    EXPECT_EQ(File::EnsureExtensionName(L"/home/u/table", L".csv", true), L"/home/u/table.csv");
    EXPECT_EQ(File::EnsureExtensionName(L"theme", L"", true), L"theme");
}

TEST(FilePathTest, HasInvalidPathChars)
{
    struct Case {
        std::wstring text;
        bool nameOnly;
        bool invalid;
    };
    // The second column asks about a single file name, in which separators are invalid as well.
    // Wildcards, quotes, pipes and angle brackets are refused in whole paths too.
    const Case cases[] = {
        {L"C:\\a\\b", false, false}, {L"C:\\a\\b", true, true}, {L"a?b", false, true},  {L"a?b", true, true},
        {L"/home/u", false, false},  {L"/home/u", true, true},  {L"a\"b", false, true}, {L"a|b", false, true},
        {L"a<b>", false, true},      {L"a*", false, true},      {L"", false, false},    {L"plain.txt", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::HasInvalidPathChars(c.text, c.nameOnly), c.invalid) << show(c.text);
}

TEST(FilePathTest, AbsoluteFilePathCompletesAgainstTheCurrentFolder)
{
    CwdTempDir dir;
    std::filesystem::current_path(dir.path());
    // The folder is read back from the system instead of taken from dir, since links in the
    // temporary path could make the two texts differ.
    const std::wstring cwd = zyl::A2W_SLOW(std::filesystem::current_path().generic_string());

    // Drive and server texts count as complete and do not get the current folder in front. An
    // empty text stays empty.
    const Case1 cases[] = {
        {L"", L""},
        {L"a\\b.txt", cwd + L"/a/b.txt"},
        {L"./x/../y", cwd + L"/y"},
        {L"/home/u/../v", L"/home/v"},
        {L"C:\\a\\b", L"C:/a/b"},
        {L"\\\\srv\\share\\f", L"//srv/share/f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::AbsoluteFilePath(c.in), c.expected) << show(c.in);
}

TEST(FilePathTest, AbsoluteDirIsTheParent)
{
    CwdTempDir dir;
    std::filesystem::current_path(dir.path());
    const std::wstring cwd = zyl::A2W_SLOW(std::filesystem::current_path().generic_string());

    // A final slash counts as an empty last element, so the parent of "C:/a/" is "C:/a". The
    // parent of "C:/" is the bare drive, while "/a" keeps its root slash. A plain name is
    // completed first, so its parent is the current folder.
    const Case1 cases[] = {
        {L"C:\\a\\b", L"C:/a"},
        {L"C:/a", L"C:/"},
        {L"C:/a/", L"C:/a"},
        {L"C:/", L"C:"},
        {L"\\\\srv\\share\\f", L"//srv/share"},
        {L"/a", L"/"},
        {L"/home/u/f.txt", L"/home/u"},
        {L"f.txt", cwd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File::AbsoluteDir(c.in), c.expected) << show(c.in);
}

// Gives the UTC stamp that UniquePath is expected to append; second 0 is 1970_01_01T_00_00_00Z.
// Each field has a fixed width and the largest unit comes first, so comparing stamps as texts also
// compares their times.
std::wstring stampAt(std::time_t t)
{
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y_%m_%dT_%H_%M_%SZ", &tm);
    return zyl::A2W_SLOW(buffer);
}

TEST(FilePathTest, UniquePathStampsTheBase)
{
    CwdTempDir dir;
    const std::wstring base = dir.wpath() + L"/WriteTest_";
    const std::wstring unique = File::UniquePath(base);
    // This has to be an ASSERT: the substr below would throw on a result shorter than the prefix.
    ASSERT_EQ(unique.compare(0, base.size() + 1, base + L"_"), 0) << show(unique);
    const std::wstring stamp = unique.substr(base.size() + 1);
    EXPECT_TRUE(std::regex_match(show(stamp), std::regex(R"(\d{4}_\d{2}_\d{2}T_\d{2}_\d{2}_\d{2}Z)"))) << show(stamp);
    // Only a name is made; nothing is created under it.
    EXPECT_FALSE(File::Exists(unique));
}

TEST(FilePathTest, UniquePathWaitsWhileTheStampedNameIsTaken)
{
    CwdTempDir dir;
    const std::wstring base = dir.wpath() + L"/probe";
    // The clock may tick between this reading and the call, so the following second is blocked as
    // well.
    const std::time_t now = std::time(nullptr);
    // Take the names of this second and the next one.
    for (std::time_t t = now; t <= now + 1; ++t)
        std::filesystem::create_directory(zyl::W2A_SLOW(base + L"_" + stampAt(t)));

    const std::wstring unique = File::UniquePath(base);
    EXPECT_FALSE(File::Exists(unique));
    // Both names are taken, so the answer must carry a later stamp. Text order is enough to show
    // it, thanks to the fixed width, and the call may take about two seconds.
    EXPECT_GT(unique, base + L"_" + stampAt(now + 1));
}

TEST(FilePathTest, TempFileNameCreatesTheFile)
{
    CwdTempDir dir;
    const std::wstring a = File::TempFileName(dir.wpath().c_str(), L"PV_", L"ybx");
    // The same arguments again must give another name, as the first file already exists.
    const std::wstring b = File::TempFileName(dir.wpath().c_str(), L"PV_", L"ybx");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    for (const auto& name : {a, b}) {
        EXPECT_TRUE(File::IsFile(name)) << show(name);
        EXPECT_EQ(File::Size(name), 0);
        // PathName keeps the final slash, so the expected folder needs one too.
        EXPECT_EQ(File::PathName(name), dir.wpath() + L"/");
        EXPECT_EQ(File::FileName(name).compare(0, 3, L"PV_"), 0);
        EXPECT_EQ(File::GetExtensionName(name), L".ybx");
    }

    // A null extension leaves out the dot as well.
    const std::wstring noExtension = File::TempFileName(dir.wpath().c_str(), L"ybx_", nullptr);
    EXPECT_TRUE(File::IsFile(noExtension));
    EXPECT_EQ(File::GetExtensionName(noExtension), L"");

    // A missing folder is reported by an empty name, so callers have to check the result before
    // using it.
    EXPECT_EQ(File::TempFileName((dir.wpath() + L"/missing").c_str(), L"PV_", L"ybx"), L"");
}

TEST(FilePathTest, TempFileNameDefaultsToTheTempFolder)
{
    const std::wstring temp = File::TempPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), L'/');
    EXPECT_TRUE(File::IsDir(temp));

    const std::wstring name = File::TempFileName(nullptr, L"pvtest_", L"dds");
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(File::IsFile(name));
    // TempPath ends in a slash, as checked above, so the two texts can be compared directly.
    EXPECT_EQ(File::PathName(name), temp);
    // This file lies in the shared temporary folder, where no CwdTempDir cleans up after the test.
    File::Remove(name);
}

TEST(FilePathTest, ApplicationFolderHoldsTheRunningProgram)
{
    const std::wstring folder = File::ApplicationFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), L'/');
    // The folder is proved by finding the test program in it, so renaming that program means
    // changing this text.
    EXPECT_TRUE(File::IsFile(File::ConcatPaths(folder, L"pvcore_tests")));
}

TEST(FilePathTest, InitialPathKeepsTheFirstAnswer)
{
    // The first answer is kept for the life of the process, so the next check holds only if no
    // earlier call was made from another folder. That is one reason for CwdTempDir to put the old
    // folder back.
    const std::wstring first = File::InitialPath();
    EXPECT_EQ(first, zyl::A2W_SLOW(std::filesystem::current_path().generic_string()));
    CwdTempDir dir;
    std::filesystem::current_path(dir.path());
    // The current folder has changed by now, so a function that asked the system again would give
    // a different text.
    EXPECT_EQ(File::InitialPath(), first);
}

} // namespace
