// The index as this process reads it, against git's own listing and trees,
// on indexes that git writes in each of its versions; and the indexes it
// leaves to git.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GitIndexFile.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;
using namespace zyl;

namespace {

std::string IndexHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes)
        text += std::string{digits[c >> 4], digits[c & 15]};
    return text;
}

// What git prints when run in the folder (standard error left out), and
// whether it ended with 0.
std::string IndexGit(const fs::path& folder, const std::string& args, bool* ok = nullptr)
{
    const std::string command =
        "git -C '" + folder.string() + "' -c user.name=t -c user.email=t@t " + args + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t got; pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    const int rc = pipe ? ::pclose(pipe) : -1;
    if (ok)
        *ok = rc == 0;
    return out;
}

void WriteIndexedFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A repository whose index holds files whose names sort around a folder's
// ("a-b", "a.txt", "a0" beside "a/"), an executable, a link, folders in
// folders and a submodule's commit.
void MakeIndexRepository(const fs::path& folder)
{
    IndexGit(folder.parent_path(), "init -q '" + folder.string() + "'");
    for (const char* name : {"a-b", "a.txt", "a0", "a/c", "a/d/e", "x/y/z/deep", "b c/\xC3\xA4 \xC3\xB6"})
        WriteIndexedFile(folder / fs::u8path(name), std::string("text of ") + name + "\n");
    WriteIndexedFile(folder / "run.sh", "#!/bin/sh\n");
    fs::permissions(folder / "run.sh", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_symlink("a/c", folder / "link");
    IndexGit(folder, "add -A");
    IndexGit(folder, "commit -q -m first");
    const std::string commit = IndexGit(folder, "rev-parse HEAD").substr(0, 40);
    IndexGit(folder, "update-index --add --cacheinfo 160000," + commit + ",sub");
}

// "git ls-files -s" as this reader's entries would print it.
std::string IndexListing(const std::vector<GitIndexEntry>& entries)
{
    std::string text;
    for (const GitIndexEntry& e : entries) {
        char mode[16];
        std::snprintf(mode, sizeof mode, "%06o", e.mode);
        text += std::string(mode) + " " + IndexHex(e.id) + " 0\t" + e.path + '\n';
    }
    return text;
}

} // namespace

TEST(GitIndexFile, ReadsWhatGitListsAndMakesTheTreesGitWritesInEveryVersion)
{
    plenviatest::ScratchFolder scratch("pvgit-index");
    const fs::path repo = scratch.fsPath() / "repo";
    MakeIndexRepository(repo);
    // (Version 3 differs from 2 only by extended flags, which git writes it
    // for and this reader leaves to git.)
    for (const int version : {2, 4}) {
        SCOPED_TRACE(version);
        IndexGit(repo, "update-index --index-version " + std::to_string(version));
        {
            std::ifstream index(repo / ".git" / "index", std::ios::binary);
            char head[8] = {};
            index.read(head, 8);
            ASSERT_EQ(head[7], version);
        }
        const auto entries = ReadGitIndex(repo / ".git" / "index");
        ASSERT_TRUE(entries);
        EXPECT_EQ(entries->size(), 10u);
        EXPECT_EQ(IndexListing(*entries), IndexGit(repo, "-c core.quotePath=false ls-files -s"));
        const auto trees = GitTreesOf(*entries);
        ASSERT_TRUE(trees);
        EXPECT_EQ(IndexHex(trees->back().id), IndexGit(repo, "write-tree").substr(0, 40));
        // Every tree is git's object byte for byte.
        for (const GitTreeObject& tree : *trees) {
            const std::string content = tree.object.substr(tree.object.find('\0') + 1);
            EXPECT_EQ(IndexGit(repo, "cat-file tree " + IndexHex(tree.id)), content);
        }
    }
}

TEST(GitIndexFile, LeavesToGitAnIndexItDoesNotKnowWhole)
{
    plenviatest::ScratchFolder scratch("pvgit-index");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
    } cases[] = {
        {"an entry to be added (intent-to-add)",
         [](const fs::path& r) {
             WriteIndexedFile(r / "later", "later\n");
             IndexGit(r, "add -N later");
         }},
        {"an entry left out of the working tree (skip-worktree)",
         [](const fs::path& r) { IndexGit(r, "update-index --skip-worktree a.txt"); }},
        {"an unmerged entry",
         [](const fs::path& r) {
             const std::string blob = IndexGit(r, "rev-parse HEAD:a.txt").substr(0, 40);
             WriteIndexedFile(r / ".git" / "stages", "0 0000000000000000000000000000000000000000\ta.txt\n100644 " +
                                                         blob + " 1\ta.txt\n100644 " + blob + " 2\ta.txt\n");
             IndexGit(r, "update-index --index-info < '" + (r / ".git" / "stages").string() + "'");
         }},
        {"a split index", [](const fs::path& r) { IndexGit(r, "update-index --split-index"); }},
        {"a broken checksum",
         [](const fs::path& r) {
             std::fstream index(r / ".git" / "index", std::ios::in | std::ios::out | std::ios::binary);
             index.seekp(20);
             index.put('\x7f');
         }},
        {"no index", [](const fs::path& r) { fs::remove(r / ".git" / "index"); }},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path repo = scratch.fsPath() / ("repo" + std::to_string(++made));
        MakeIndexRepository(repo);
        ASSERT_TRUE(ReadGitIndex(repo / ".git" / "index"));
        c.change(repo);
        EXPECT_FALSE(ReadGitIndex(repo / ".git" / "index")) << IndexGit(repo, "ls-files -s --debug");
    }
}

// An index git would not write, with a file and a folder of one name, gets
// no trees, as git's write-tree refuses it; so does one whose file and
// folder have names between them in git's order.
TEST(GitIndexFile, MakesNoTreesOfAFileAndAFolderOfOneName)
{
    const std::string id(20, '\x11');
    const auto entries = [&](std::vector<std::string> paths) {
        std::vector<GitIndexEntry> list;
        for (const std::string& path : paths)
            list.push_back({0100644, id, path});
        return list;
    };
    EXPECT_FALSE(GitTreesOf(entries({"a", "a/c"})));
    EXPECT_FALSE(GitTreesOf(entries({"a", "a-b", "a/c"})));
    EXPECT_FALSE(GitTreesOf(entries({"x/a", "x/a.txt", "x/a/c"})));
    EXPECT_TRUE(GitTreesOf(entries({"a-b", "a/c", "a0"})));
}
