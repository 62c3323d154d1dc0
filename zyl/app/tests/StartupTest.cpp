// Starts the program itself, as a user does: every start after the first
// finds the log folder of the earlier runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScratchFolder.h"

extern char** environ;

namespace {

struct Outcome {
    int status = -1;  // exit code, -1 when it did not exit normally
    std::string output;
};

// The program with XDG_DATA_HOME set to dataHome, its standard output and
// error collected in a file.
Outcome start(const std::string& dataHome, const std::string& outputFile)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.push_back(*e);
    env.push_back("XDG_DATA_HOME=" + dataHome);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string program = PLENVIA_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    Outcome run;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    std::ifstream in(outputFile);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

} // namespace

TEST(Startup, StartsAgainWithTheLogFolderOfAnEarlierRun)
{
    plenviatest::ScratchFolder dir("plenvia-startup");
    const std::string logs = dir.path() + "/Plenvia/Plenvia 0.1/logs";
    for (int round = 1; round <= 3; ++round) {
        const Outcome run = start(dir.path(), dir.file("output.txt"));
        ASSERT_EQ(run.status, 0) << "start " << round << ":\n" << run.output;
        EXPECT_NE(run.output.find("Log folder: " + logs), std::string::npos) << run.output;
        EXPECT_TRUE(std::filesystem::is_directory(logs));
    }
}

TEST(Startup, RefusesALogFolderThatIsAFile)
{
    // A file where the folder belongs: not a folder to log into.
    plenviatest::ScratchFolder dir("plenvia-startup");
    std::filesystem::create_directories(dir.path() + "/Plenvia/Plenvia 0.1");
    std::ofstream(dir.path() + "/Plenvia/Plenvia 0.1/logs") << "not a folder";
    const Outcome run = start(dir.path(), dir.file("output.txt"));
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.output.find("cannot create the log folder"), std::string::npos) << run.output;
}
