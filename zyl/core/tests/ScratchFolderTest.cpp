// The tests' scratch folders in child processes: a death test's child (the
// test program started again) that ends inside its test removes the folders
// it made, and a forked child leaves its parent's folders alone.

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The prefix of the folders a child of this process makes: the child is
// started by this process, so it finds the same name through its parent.
std::string ChildPrefix(pid_t parent)
{
    return "scratch-child-of-" + std::to_string(parent);
}

std::vector<fs::path> FoldersOfChildren()
{
    std::vector<fs::path> found;
    const std::string prefix = ChildPrefix(::getpid()) + "-";
    for (const fs::directory_entry& e : fs::directory_iterator(fs::temp_directory_path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(e.path());
    return found;
}

} // namespace

TEST(ScratchFolderTest, AChildThatEndsInsideItsTestRemovesTheFoldersItMade)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* how;
        void (*end)();
    } ends[] = {
        {"exit()", [] { std::exit(0); }},
        {"ExitChild", [] { plenviatest::ExitChild(0); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.how);
        EXPECT_EXIT(
            {
                plenviatest::ScratchFolder first(ChildPrefix(::getppid()));
                plenviatest::ScratchFolder second(ChildPrefix(::getppid()));
                const bool made = fs::is_directory(first.path()) && fs::is_directory(second.path());
                std::fprintf(stderr, made ? "both folders there\n" : "a folder missing\n");
                e.end();
            },
            ::testing::ExitedWithCode(0), "both folders there");
        EXPECT_TRUE(FoldersOfChildren().empty());
    }
    for (const fs::path& left : FoldersOfChildren())
        fs::remove_all(left);
}

TEST(ScratchFolderTest, AForkedChildLeavesItsParentsFolders)
{
    auto folder = std::make_unique<plenviatest::ScratchFolder>("scratch-parent");
    const std::string path = folder->path();
    // (exit() is not tried: in a fork of a test program it would run the
    // handlers of the parent's libraries, whose threads the child lacks.)
    for (const bool objectGoes : {true, false}) {
        SCOPED_TRACE(objectGoes ? "the child's copy of the object goes" : "ExitChild");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (objectGoes)
                folder.reset();
            plenviatest::ExitChild(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(fs::is_directory(path));
    }
    folder.reset();
    EXPECT_FALSE(fs::exists(path));
}
