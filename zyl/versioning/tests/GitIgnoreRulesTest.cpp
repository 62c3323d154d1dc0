// The ignore rules followed in-process against "git check-ignore" on the
// same tree: every verdict the rules give is git's, and rule files of a
// kind they do not follow leave the verdict to git.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "GitIgnoreRules.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;
using namespace zyl;

namespace {

// The paths of the list that git ignores, asked of "git check-ignore" in
// the tree without the user's global rules.
std::set<std::string> GitIgnored(const fs::path& tree, const std::vector<std::string>& paths)
{
    std::string list;
    for (const std::string& p : paths)
        list += "'" + p + "' ";
    const std::string command = "cd '" + tree.string() +
                                "' && HOME=/nonexistent XDG_CONFIG_HOME=/nonexistent git -c core.excludesFile= "
                                "check-ignore " +
                                list + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::set<std::string> ignored;
    char line[4096];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        ignored.insert(text);
    }
    if (pipe)
        ::pclose(pipe);
    return ignored;
}

void PutRuleFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

TEST(GitIgnoreRules, FollowLiteralPatternsAsGitDoes)
{
    plenviatest::ScratchFolder scratch("pvgit-ignore");
    const fs::path tree = scratch.fsPath() / "tree";
    ASSERT_EQ(0, std::system(("git init -q '" + tree.string() + "'").c_str()));
    // The model's own list, a folder's, an anchored one, a folder-only one
    // that names a file too, trailing blanks, and the repository's list.
    PutRuleFile(tree / ".gitignore", "# made with the model\nTileCache/\nRasters/\nstyles/previews/\nReelcast.xml\n"
                                     "/top.txt\nname \n\n");
    PutRuleFile(tree / "exploded" / ".gitignore", "Local/\nsub/only\nfile-or-folder/\n");
    PutRuleFile(tree / ".git" / "info" / "exclude", "# git's template\nscratch\n");
    const std::vector<std::string> paths = {
        "exploded/Buildings/0",
        "exploded/Rasters/3",
        "exploded/schema",
        "TileCache/a/b",
        "deep/TileCache",
        "deep/TileCache/x",
        "styles/previews/p.png",
        "other/styles/previews/p",
        "styles/Barrier.xml",
        "Reelcast.xml",
        "exploded/Reelcast.xml",
        "Reelcast.xml.bak",
        "top.txt",
        "exploded/top.txt",
        "name",
        "exploded/Local/1",
        "Local/1",
        "exploded/sub/only",
        "exploded/x/sub/only",
        "exploded/file-or-folder",
        "exploded/file-or-folder/1",
        "scratch",
        "exploded/scratch/1",
        "exploded/Scratch",
    };
    const std::set<std::string> expected = GitIgnored(tree, paths);
    ASSERT_FALSE(expected.empty());
    GitIgnoreRules rules(tree, tree / ".git");
    std::set<std::string> ours;
    for (const std::string& path : paths) {
        const std::optional<bool> verdict = rules.Ignores(path);
        ASSERT_TRUE(verdict) << path;
        if (*verdict)
            ours.insert(path);
    }
    EXPECT_EQ(ours, expected);

    // Folders: git's verdict of the path with a "/" after it.
    const std::vector<std::string> folders = {
        "TileCache",       "deep/TileCache", "exploded",     "exploded/Local",    "Local",   "exploded/file-or-folder",
        "styles/previews", "styles",         "exploded/sub", "exploded/sub/only", "scratch", "name"};
    std::vector<std::string> asked;
    for (const std::string& folder : folders)
        asked.push_back(folder + "/");
    std::set<std::string> foldersExpected;
    for (const std::string& path : GitIgnored(tree, asked))
        foldersExpected.insert(path.substr(0, path.size() - 1));
    ASSERT_FALSE(foldersExpected.empty());
    std::set<std::string> foldersOurs;
    for (const std::string& folder : folders) {
        const std::optional<bool> verdict = rules.IgnoresFolder(folder);
        ASSERT_TRUE(verdict) << folder;
        if (*verdict)
            foldersOurs.insert(folder);
    }
    EXPECT_EQ(foldersOurs, foldersExpected);
}

TEST(GitIgnoreRules, LeaveRuleFilesOfAnotherKindToGit)
{
    plenviatest::ScratchFolder scratch("pvgit-ignore");
    const char* kinds[] = {"*.tmp\n",   "a?c\n",    "[ab]\n",   "!keep\n",
                           "\\#name\n", "a/**/b\n", "name\r\n", "\xEF\xBB\xBFname\n"};
    int made = 0;
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const fs::path tree = scratch.fsPath() / ("tree" + std::to_string(++made));
        fs::create_directories(tree / ".git" / "info");
        PutRuleFile(tree / "exploded" / ".gitignore", kind);
        GitIgnoreRules rules(tree, tree / ".git");
        EXPECT_TRUE(rules.Ignores("schema")) << "no rule file on its way";
        EXPECT_FALSE(rules.Ignores("exploded/Roads/1"));
    }
    // A rule file that is a link is none git reads: git is asked.
    const fs::path tree = scratch.fsPath() / "linked";
    fs::create_directories(tree / ".git" / "info");
    PutRuleFile(tree / "rules", "name\n");
    fs::create_symlink(tree / "rules", tree / ".gitignore");
    GitIgnoreRules rules(tree, tree / ".git");
    EXPECT_FALSE(rules.Ignores("exploded/Roads/1"));
}
