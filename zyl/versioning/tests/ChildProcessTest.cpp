/*
 * Runs real shell commands through ChildProcess and checks what a caller relies on: how arguments,
 * folder and environment reach the child, which codes Start and Finish give, and that no child is
 * left behind.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "LineReader.h"

#include <sys/wait.h>

using namespace zyl;

namespace {

// Reads until the child's output ends. Each line gets a line feed, so a last line without one
// looks the same as one that had it.
std::string ReadAll(ChildProcess* child)
{
    std::string out;
    LineReader reader(child->output);
    while (const char* line = reader.ReadLine())
        out += std::string(line) + "\n";
    return out;
}

} // namespace

TEST(ChildProcess, OutputAndErrorShareOnePipeAndInputIsEmpty)
{
    const std::string cwd = std::filesystem::current_path().string();
    // The argument after the script is $0 and the next one is $1, which must come back unexpanded.
    // The cat would hang on an open input, and ${HOME+home} prints nothing once HOME is removed.
    auto child = ChildProcess::Start(
        {"sh", "-c", "echo out; echo err >&2; cat; pwd; echo \"[$1]\" \"$PVGIT_X\" \"${HOME+home}\"; exit 3", "sh",
         "a b; $(rm -rf /) \"q\""},
        "/", {"PVGIT_X=set"}, {"HOME"});
    ASSERT_NE(nullptr, child);
    EXPECT_EQ("out\nerr\n/\n[a b; $(rm -rf /) \"q\"] set \n", ReadAll(child.get()));
    EXPECT_EQ(3, ChildProcess::Finish(std::move(child)));
    EXPECT_EQ(cwd, std::filesystem::current_path().string()); // the parent's folder is untouched
}

TEST(ChildProcess, FailuresGiveTheirCodes)
{
    EXPECT_EQ(nullptr, ChildProcess::Start({"/nonexistent/program"}, ""));
    EXPECT_EQ(nullptr, ChildProcess::Start({"sh", "-c", "true"}, "/nonexistent/folder"));
    EXPECT_EQ(nullptr, ChildProcess::Start({}, ""));
    EXPECT_EQ(-1, ChildProcess::Finish(nullptr));

    // The shell kills itself; death by a signal gives -2, apart from the exit codes and from the
    // -1 for no child.
    auto killed = ChildProcess::Start({"sh", "-c", "kill -9 $$"}, "");
    ASSERT_NE(nullptr, killed);
    ReadAll(killed.get());
    EXPECT_EQ(-2, ChildProcess::Finish(std::move(killed)));

    // Unread output is discarded; the child meets a closed pipe and ends.
    auto chatty = ChildProcess::Start({"sh", "-c", "yes | head -c 10000000; exit 0"}, "");
    ASSERT_NE(nullptr, chatty);
    int rc = ChildProcess::Finish(std::move(chatty));
    // How the child ends depends on timing; 141 is the shell's 128 + 13 for SIGPIPE.
    EXPECT_TRUE(rc == 0 || rc == 141 || rc == -2) << rc;
}

TEST(ChildProcess, ARecordDroppedWithoutFinishClosesItsOutputAndWaitsForTheChild)
{
    pid_t pid = -1;
    {
        auto child = ChildProcess::Start({"sh", "-c", "echo unread; exit 0"}, "");
        ASSERT_NE(nullptr, child);
        // Copied because the record is gone after this block.
        pid = child->pid;
    }
    // The child has been waited for: it is no child of ours any more.
    int status = 0;
    errno = 0;
    // A child not yet waited for would give its pid, and a running one 0, as WNOHANG does not
    // block.
    EXPECT_EQ(-1, waitpid(pid, &status, WNOHANG));
    EXPECT_EQ(ECHILD, errno);
}
