// Starts the program itself, as a user does: every start after the first
// finds the log folder of the earlier runs; with an X display it shows the
// demonstration scene in a window, without one it says so and fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "ScratchFolder.h"
#include "TestPaths.h"

extern char** environ;

namespace {

struct Outcome {
    int status = -1; // exit code, -1 when it did not exit normally
    std::string output;
};

// The program's exit statuses.
constexpr int kNoDisplay = 2;
constexpr int kBadArguments = 64;

bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// The program with XDG_DATA_HOME set to dataHome and the arguments, its
// standard output and error collected in a file; withDisplay false takes
// DISPLAY from its environment.
// extraEnv replaces variables of the same names; program: another copy of
// the program.
Outcome start(const std::string& dataHome, const std::string& outputFile, std::vector<std::string> args = {},
              bool withDisplay = true, std::vector<std::string> extraEnv = {}, std::string program = PLENVIA_PROGRAM)
{
    extraEnv.push_back("XDG_DATA_HOME=" + dataHome);
    extraEnv.push_back("XDG_CONFIG_HOME=" + dataHome + "/config");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = !withDisplay && entry.rfind("DISPLAY=", 0) == 0;
        for (const std::string& extra : extraEnv)
            replaced = replaced || entry.rfind(extra.substr(0, extra.find('=') + 1), 0) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv{program.data()};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Outcome run;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return run;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    std::ifstream in(outputFile);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

} // namespace

TEST(Startup, StartsAgainWithTheLogFolderOfAnEarlierRun)
{
    plenviatest::ScratchFolder dir("plenvia-startup");
    const std::string logs = dir.path() + "/Velmora/Plenvia 2012/logs";
    // With a display the window closes after its first frame.
    const int expected = HaveDisplay() ? 0 : kNoDisplay;
    for (int round = 1; round <= 3; ++round) {
        const Outcome run = start(dir.path(), dir.file("output.txt"), {"--frames", "1"});
        ASSERT_EQ(run.status, expected) << "start " << round << ":\n" << run.output;
        EXPECT_NE(run.output.find("Log folder: " + logs), std::string::npos) << run.output;
        EXPECT_TRUE(std::filesystem::is_directory(logs));
    }
}

TEST(Startup, RefusesALogFolderThatIsAFile)
{
    // A file where the folder belongs: not a folder to log into.
    plenviatest::ScratchFolder dir("plenvia-startup");
    std::filesystem::create_directories(dir.path() + "/Velmora/Plenvia 2012");
    std::ofstream(dir.path() + "/Velmora/Plenvia 2012/logs") << "not a folder";
    const Outcome run = start(dir.path(), dir.file("output.txt"));
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.output.find("cannot create the log folder"), std::string::npos) << run.output;
}

TEST(Startup, WithoutADisplayItSaysSoAndFails)
{
    plenviatest::ScratchFolder dir("plenvia-startup");
    const Outcome run = start(dir.path(), dir.file("output.txt"), {}, false);
    EXPECT_EQ(run.status, kNoDisplay) << run.output;
    EXPECT_NE(run.output.find("plenvia: no display: the 3D window needs an X server, and DISPLAY is not set"),
              std::string::npos)
        << run.output;
}

TEST(Startup, RefusesUnknownArguments)
{
    plenviatest::ScratchFolder dir("plenvia-startup");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--fly"}, {"--frames"}, {"--frames", "0"}, {"--frames", "3x"}}) {
        const Outcome run = start(dir.path(), dir.file("output.txt"), args);
        EXPECT_EQ(run.status, kBadArguments) << args[0];
        EXPECT_NE(run.output.find("usage: plenvia"), std::string::npos) << run.output;
    }
}

TEST(Startup, ShowsTheDemonstrationSceneInAWindow)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display";
    plenviatest::ScratchFolder dir("plenvia-startup");
    const std::string shot = dir.file("scene.png");
    const Outcome run = start(dir.path(), dir.file("output.txt"), {"--frames", "3", "--screenshot", shot});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Showing the demonstration scene"), std::string::npos) << run.output;
    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(960, 640));
    // The sky above the scene is the clear colour; the middle shows the
    // scene's lit boxes and ground, which differ from it.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(10, 10, 51));
    EXPECT_NE(image.pixelColor(480, 320), QColor(10, 10, 51));
    int sceneColours = 0;
    QColor last;
    for (int x = 100; x < 860; x += 10) {
        const QColor c = image.pixelColor(x, 400);
        if (c != QColor(10, 10, 51) && c != last)
            ++sceneColours;
        last = c;
    }
    EXPECT_GE(sceneColours, 3) << "ground and boxes in several shades along a row";
}

// The number after "Timing: <label> <what> after " in a run's output; -1
// when no such line was printed.
long long TimingAfter(const std::string& output, const std::string& what)
{
    const std::string::size_type line = output.find("Timing: ");
    for (std::string::size_type at = line; at != std::string::npos; at = output.find("Timing: ", at + 1)) {
        const std::string::size_type end = output.find('\n', at);
        const std::string text = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::string::size_type key = text.find(" " + what + " after ");
        if (key != std::string::npos)
            return std::atoll(text.c_str() + key + what.size() + 8);
    }
    return -1;
}

TEST(Startup, TimingCountsFromTheProcessStartNotFromMain)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display";
    // The shell's process becomes the program (exec keeps its start): the
    // 0.6 s it sleeps first lie before the program's main and belong to the
    // time to the first frame.
    plenviatest::ScratchFolder dir("plenvia-timing");
    const Outcome run =
        start(dir.path(), dir.file("output.txt"), {"-c", "sleep 0.6; exec \"$0\" --frames 3 --timing", PLENVIA_PROGRAM},
              true, {}, "/bin/sh");
    ASSERT_EQ(run.status, 0) << run.output;
    const long long beforeMain = TimingAfter(run.output, "main");
    const long long firstFrame = TimingAfter(run.output, "first frame");
    // Half a clock tick (5 ms at 100 ticks a second) either way.
    EXPECT_GE(beforeMain, 590) << run.output;
    EXPECT_LT(beforeMain, 60000) << run.output;
    EXPECT_GT(firstFrame, beforeMain) << run.output;
}

TEST(Startup, LeavesTheVideoWebAndXmlLibrariesOutOfTheStart)
{
    // The dynamic loader lists what the program loads before main: the
    // video export's library and its libav* come only with the first
    // export, the web view's library and QtWebKit (with GStreamer and
    // QtQuick) only with the first web view, the XML layer and Xerces-C
    // (with curl) only with the first XML read or written.
    plenviatest::ScratchFolder dir("plenvia-loaded");
    const Outcome run = start(dir.path(), dir.file("output.txt"), {}, true, {"LD_TRACE_LOADED_OBJECTS=1"});
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_NE(run.output.find("libpvframework.so"), std::string::npos) << run.output;
    for (const char* library : {"libpvvideo.so", "libavcodec.so", "libavformat.so", "libswscale.so", "libavutil.so",
                                "libpvwebview.so", "libQt5WebKit.so", "libQt5WebKitWidgets.so", "libgstreamer-1.0.so",
                                "libQt5Quick.so", "libpvxml.so", "libxerces-c", "libcurl"})
        EXPECT_EQ(run.output.find(library), std::string::npos) << library << " is loaded at the start";
}

TEST(Startup, AmbientOcclusionLeavesOpenFacesAndGroundLit)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display";
    plenviatest::ScratchFolder dir("plenvia-ssao");
    const std::string plain = dir.file("plain.png"), occluded = dir.file("ssao.png");
    const Outcome first = start(dir.path(), dir.file("plain.txt"), {"--frames", "3", "--screenshot", plain});
    ASSERT_EQ(first.status, 0) << first.output;
    const Outcome second =
        start(dir.path(), dir.file("ssao.txt"), {"--frames", "3", "--screenshot", occluded, "--ssao", "8"});
    ASSERT_EQ(second.status, 0) << second.output;
    const QImage without(QString::fromStdString(plain)), with(QString::fromStdString(occluded));
    ASSERT_FALSE(without.isNull());
    ASSERT_FALSE(with.isNull());
    // The middle of the large box's front face and open ground far from
    // every box: nothing occludes them, so they keep nearly all their
    // light (a scene wound inside out came out black here).
    for (const QPoint p : {QPoint(465, 320), QPoint(250, 450), QPoint(650, 520)}) {
        const int before = qGray(without.pixel(p)), after = qGray(with.pixel(p));
        EXPECT_GT(before, 60) << p.x() << "," << p.y();
        EXPECT_GE(after, before * 8 / 10) << p.x() << "," << p.y();
    }
}

TEST(Startup, RefusesAnUnknownAmbientOcclusionQuality)
{
    plenviatest::ScratchFolder dir("plenvia-ssao-args");
    const Outcome run = start(dir.path(), dir.file("output.txt"), {"--ssao", "5"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("usage: plenvia"), std::string::npos) << run.output;
}

// Runs without a screen: the failures of the start-up need no 3D view.
const std::vector<std::string> kHeadless{"QT_QPA_PLATFORM=offscreen"};

TEST(Startup, WithoutTheSettingsRootItEndsBeforeAnyStep)
{
    // A copy of the program in a folder without "identity.ini".
    plenviatest::ScratchFolder dir("plenvia-noidentity");
    const std::string copy = dir.file("plenvia");
    std::filesystem::copy_file(PLENVIA_PROGRAM, copy);
    const std::string libs = std::filesystem::path(PLENVIA_PROGRAM).parent_path().parent_path().string() + "/lib";
    const Outcome run = start(dir.path(), dir.file("output.txt"), {"-script", "print(1)"}, true,
                              {"QT_QPA_PLATFORM=offscreen", "LD_LIBRARY_PATH=" + libs}, copy);
    EXPECT_EQ(run.status, 255) << run.output;
    EXPECT_NE(run.output.find("Initialization Error: The application settings could not be loaded."), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Initialize Paths"), std::string::npos) << run.output;
}

TEST(Startup, WithoutGitOnThePathItEndsWithTheMessage)
{
    plenviatest::ScratchFolder dir("plenvia-nogit");
    std::filesystem::create_directories(dir.path() + "/emptybin");
    const Outcome run = start(dir.path(), dir.file("output.txt"), {"-script", "print(1)"}, true,
                              {"QT_QPA_PLATFORM=offscreen", "PATH=" + dir.path() + "/emptybin"});
    EXPECT_EQ(run.status, 255) << run.output;
    EXPECT_NE(run.output.find("Failed to Initialize the application\nException: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("git"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Initialize Application"), std::string::npos) << run.output;
}

TEST(Startup, ACommaDecimalLocaleStillWritesNumbersWithAPoint)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    std::setlocale(LC_ALL, "C");
    plenviatest::ScratchFolder dir("plenvia-locale");
    const Outcome run = start(dir.path(), dir.file("output.txt"), {"-script", "app.Exit()"}, true,
                              {"QT_QPA_PLATFORM=offscreen", "LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Numbers are written as 1.25"), std::string::npos) << run.output;
}

TEST(Startup, AnExitAskedForBeforeTheEventLoopEndsTheRun)
{
    // The script runs before the event loop; its exit must not be lost.
    plenviatest::ScratchFolder dir("plenvia-exit");
    const Outcome run =
        start(dir.path(), dir.file("output.txt"), {"-script", "print('bye');", "app.Exit()"}, true, kHeadless);
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream log(dir.path() + "/Velmora/Plenvia 2012/logs/plenvia.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("JavaScript output: bye"), std::string::npos) << text;
}
