// PathResolver look-ups on a temporary tree made by the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "PathResolver.h"
#include "StringConvert.h"

using zyl::PathResolver;
namespace fs = std::filesystem;

namespace {

class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the string holds the real folder name
        // only after the call.
        std::string tmpl = (fs::temp_directory_path() / "pvres_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        // Links in the temporary path are resolved here, because one test compares results built
        // from the current folder, which the system reports without links.
        m_root = fs::canonical(tmpl);
        root = zyl::A2W_SLOW(m_root.generic_string());
        m_oldCwd = fs::current_path();
        // a.png lies under both folders and only.png under app alone, so the result shows which
        // folder was used and whether the search went on to the other.
        for (const char* f : {"app/res/tex/a.png", "model/res/tex/a.png", "app/res/only.png"}) {
            fs::create_directories((m_root / f).parent_path());
            std::ofstream(m_root / f) << f;
        }
    }
    void TearDown() override
    {
        std::error_code ec;
        // The current folder is put back before the tree is deleted, since a test may have moved
        // into it. The error_code overloads keep a failure here from throwing.
        fs::current_path(m_oldCwd, ec);
        fs::remove_all(m_root, ec);
    }
    std::wstring at(const std::wstring& relative) const { return root + L"/" + relative; }

    std::wstring root;
    fs::path m_root;
    fs::path m_oldCwd;
};

TEST_F(PathResolverTest, TheFolderPushedLastWins)
{
    PathResolver r;
    r.push(root + L"\\app\\res");
    r.push(root + L"\\model\\res");
    std::wstring result, found;

    // Both folders hold this name, so the later push decides. The result comes back with forward
    // slashes, while found keeps the folder text exactly as it was pushed.
    r.resolve(result, L"tex\\a.png", &found);
    EXPECT_EQ(result, at(L"model/res/tex/a.png"));
    EXPECT_EQ(found, root + L"\\model\\res");

    r.resolve(result, L"only.png", &found);
    EXPECT_EQ(result, at(L"app/res/only.png"));
    EXPECT_EQ(found, root + L"\\app\\res");
    EXPECT_TRUE(r.canResolve(L"only.png"));
    EXPECT_TRUE(r.canResolve(L"tex/a.png"));
}

TEST_F(PathResolverTest, AMissingNameGivesAnEmptyResult)
{
    PathResolver r;
    r.push(at(L"app/res"));
    r.push(at(L"model/res"));
    std::wstring result = L"stale", found = L"former";
    // A failed look-up clears the result but leaves found as it was, so a caller must test the
    // result and not found.
    r.resolve(result, L"tex/missing.png", &found);
    EXPECT_EQ(result, L"");
    EXPECT_EQ(found, L"former");
    EXPECT_FALSE(r.canResolve(L"tex/missing.png"));

    PathResolver empty;
    // The assignment runs before the call, so the resolver receives a non-empty string that it has
    // to clear. A null third argument is accepted.
    empty.resolve(result = L"stale", L"only.png", nullptr);
    EXPECT_EQ(result, L"");
    EXPECT_FALSE(empty.canResolve(L"only.png"));

    // Windows folder texts name nothing on this system.
    PathResolver windows;
    windows.push(L"C:\\app\\res");
    windows.resolve(result, L"tex\\a.png", &found);
    EXPECT_EQ(result, L"");
}

TEST_F(PathResolverTest, AbsoluteNamesPassUnchecked)
{
    PathResolver r;
    r.push(at(L"app/res"));
    std::wstring found = L"former";
    for (const std::wstring name : {L"D:\\x.png", L"/nonexistent/x.png", L"\\\\srv\\x.png"}) {
        std::wstring result;
        r.resolve(result, name, &found);
        // The name comes back unchanged, backslashes included, although none of these files
        // exists. No folder was used, so found keeps its former text.
        EXPECT_EQ(result, name);
        EXPECT_TRUE(r.canResolve(name));
    }
    EXPECT_EQ(found, L"former");
}

TEST_F(PathResolverTest, ARelativeFolderIsCompletedAgainstTheCurrentFolder)
{
    fs::current_path(m_root);
    PathResolver r;
    r.push(L"app\\res");
    std::wstring result, found;
    r.resolve(result, L"tex/a.png", &found);
    // The result is a full path, but found still holds the relative text that was pushed.
    EXPECT_EQ(result, at(L"app/res/tex/a.png"));
    EXPECT_EQ(found, L"app\\res");
}

TEST_F(PathResolverTest, TheEmptyName)
{
    PathResolver r;
    r.push(at(L"model/res/"));
    // The two calls differ for an empty name: canResolve says no, yet resolve returns the folder
    // itself, with no second slash added after the one it ends in.
    EXPECT_FALSE(r.canResolve(L""));
    std::wstring result;
    r.resolve(result, L"", nullptr);
    EXPECT_EQ(result, at(L"model/res/"));
}

TEST_F(PathResolverTest, ListOperationsAndCopies)
{
    PathResolver r;
    r.pop(); // nothing to remove
    EXPECT_TRUE(r.paths().empty());

    r.push(at(L"app/res"));
    r.push(at(L"model/res"));
    EXPECT_EQ(r.top(), at(L"model/res"));
    EXPECT_EQ(r.paths(), (std::vector<std::wstring>{at(L"app/res"), at(L"model/res")}));

    PathResolver copy(r);
    PathResolver assigned;
    assigned = r;
    // The pop comes after both copies were made, so it shows that they hold lists of their own.
    r.pop();
    EXPECT_EQ(r.top(), at(L"app/res"));
    EXPECT_EQ(copy.top(), at(L"model/res"));
    EXPECT_EQ(assigned.paths().size(), 2u);

    // top gives write access to the last folder. The copy now lists app/res twice and finds
    // only.png there, while the assigned object still ends in model/res.
    copy.top() = at(L"app/res");
    std::wstring result;
    copy.resolve(result, L"only.png", nullptr);
    EXPECT_EQ(result, at(L"app/res/only.png"));
    EXPECT_EQ(assigned.top(), at(L"model/res"));
}

} // namespace
