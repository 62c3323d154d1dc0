// The debug console's text protocol, its commands and its reader thread.
#include "DebugConsole.h"

#include <chrono>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "LogCapture.h"
#include "ADevMatrix.h"
#include "ARenderCamera.h"
#include "DebugConsoleReader.h"
#include "SharedMatrix.h"
#include "WideErrCapture.h"

using Grafo::vec3;
using zyl::DebugConsole;

using vistest::WideErrCapture;

namespace {

// Feeds command lines to a DebugConsole and checks the callbacks, the camera, the log or the wide
// error output that result. The parsing helpers are tested first, then the commands built on them.
// The reader tests use a pipe in place of a keyboard: the owner requests a line, takes or waits
// for it, and hands it to the console itself. Line and camera state build up within a test, so the
// order of the steps matters there.
Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera> CameraAt(const vec3<float>& eye)
{
    Grafo::Objects::ADevMatrix view;
    Grafo::Objects::ADevMatrix::ComputeViewMatrix(eye, {0, 0, -1}, {0, 1, 0}, view);
    return Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera>(new Grafo::Devices::ARenderCamera(
        Grafo::Objects::AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(view)),
        Grafo::Objects::AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(
            Grafo::Objects::ADevMatrix::ComputeFOVProjection(1.f, 1.f, 1.f, 100.f, false)))));
}

// The message names the case, since a failure is reported at these lines and not at the caller's.
void ExpectNear(const vec3<float>& a, const vec3<float>& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

} // namespace

// NextToken skips leading spaces, tabs and commas, then reads up to the next separator or opening
// parenthesis. It cuts what it consumed from the string passed in and leaves the character that
// ended the token, so "a,b" yields "a" and keeps ",b". That is why a vector can follow a name
// without a space.
TEST(DebugConsole, TokenizerTable)
{
    struct Case {
        std::wstring text, token, rest;
    } cases[] = {
        {L"SetCameraPos(1,2,3)", L"SetCameraPos", L"(1,2,3)"},
        {L"SetCameraPos (1, 2, 3)", L"SetCameraPos", L" (1, 2, 3)"},
        {L"\tHelp\t(x)", L"Help", L"\t(x)"},
        {L" ,, ,Help", L"Help", L""},
        {L",  ,", L"", L""},
        {L"", L"", L""},
        {L"a,b", L"a", L",b"},
    };
    for (const Case& c : cases) {
        // A copy, because the call changes its argument and the table's text is still needed.
        std::wstring text = c.text;
        EXPECT_EQ(DebugConsole::NextToken(text), c.token);
        EXPECT_EQ(text, c.rest);
    }
    // A vector needs both parentheses and at least three numbers; a fourth is ignored. The largest
    // finite float and nan are refused, so such values cannot reach the camera.
    struct Vector {
        std::wstring text;
        bool ok;
        vec3<float> v;
    } vectors[] = {
        {L"(1,2,3)", true, {1, 2, 3}},
        {L" , (1 2 3 4)", true, {1, 2, 3}},
        {L"(-1.5,\t2e1, .25)", true, {-1.5f, 20, 0.25f}},
        {L"1 2 3", false, {}},
        {L"(1,2,3", false, {}},
        {L"(1,2)", false, {}},
        {L"(3.4028235e38,0,0)", false, {}},
        {L"(nan,0,0)", false, {}},
        {L"", false, {}},
    };
    for (const Vector& c : vectors) {
        std::wstring text = c.text;
        vec3<float> v;
        // The output is compared for accepted text alone; nothing is asserted about it after a
        // refusal.
        ASSERT_EQ(DebugConsole::ParseVector(text, v), c.ok) << std::string(c.text.begin(), c.text.end());
        if (c.ok)
            ExpectNear(v, c.v, "vector");
    }
}

TEST(DebugConsole, HelpListsCommandsInNameOrder)
{
    DebugConsole console;
    // Registered out of order on purpose, as the list must be sorted by name and not by time of
    // registration. Upper-case letters sort before lower-case ones, which puts aLowerCase last.
    console.registerCommand(
        L"PrintWorkload", [] {}, L"Shows the workload");
    // The explicit std::function type marks this as a command that takes a boolean.
    console.registerCommand(L"DisplayTile", std::function<void(bool)>([](bool) {}), L"Displays the hit tile");
    console.registerCommand(
        L"aLowerCase", [] {}, L"after the upper-case names");
    WideErrCapture err;
    console.interpretCommand(L"Help");
    EXPECT_EQ(err.text(), L"Available Commands:\n"
                          L"\tDisplayTile: Displays the hit tile\n"
                          L"\tHelp: Displays list of available commands\n"
                          L"\tPrintCameraView: Displays pos, dir, and up of the camera\n"
                          L"\tPrintWorkload: Shows the workload\n"
                          L"\tSetCameraDir: Set main camera viewing direction\n"
                          L"\tSetCameraPos: Set main camera position\n"
                          L"\tSetCameraUp: Set main camera up vector\n"
                          L"\tSetCameraView: Recomputes view matrix from pos, dir up\n"
                          L"\taLowerCase: after the upper-case names\n");
}

TEST(DebugConsole, UnknownNamesAreReported)
{
    DebugConsole console;
    zyltest::LogCapture log;
    // Names are case-sensitive, so this does not find Help.
    console.interpretCommand(L"help");
    // Separators alone give an empty name, which is reported like other unknown names and not
    // passed over.
    console.interpretCommand(L" , ,");
    const auto events = log.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message, "Unknown command: help");
    EXPECT_EQ(events[1].message, "Unknown command: ");
    EXPECT_EQ(events[0].level, zyl::LogLevel::Warn);
}

TEST(DebugConsole, BooleanCommandsAlwaysRun)
{
    DebugConsole console;
    std::vector<bool> calls;
    console.registerCommand(L"EnableSceneUpdates", std::function<void(bool)>([&](bool b) { calls.push_back(b); }),
                            L"toggle");
    // The callback runs whatever the argument says. "yes" and "!no" give true; a missing argument,
    // "maybe" and "(1)" give false.
    for (const wchar_t* line : {L"EnableSceneUpdates", L"EnableSceneUpdates !no", L"EnableSceneUpdates\tyes",
                                L"EnableSceneUpdates maybe", L"EnableSceneUpdates(1)"})
        console.interpretCommand(line);
    EXPECT_EQ(calls, (std::vector<bool>{false, true, true, false, false}));
    // A later registration under the same name replaces the command.
    int replaced = 0;
    console.registerCommand(
        L"EnableSceneUpdates", [&] { ++replaced; }, L"other");
    console.interpretCommand(L"EnableSceneUpdates true");
    EXPECT_EQ(replaced, 1);
    // Still five: the replaced callback was not run, even though the new command takes no argument
    // and the line had one.
    EXPECT_EQ(calls.size(), 5u);
}

TEST(DebugConsole, CameraCommandsMoveTheRegisteredCamera)
{
    DebugConsole console;
    console.interpretCommand(L"SetCameraPos(1,2,3)"); // no camera: nothing
    auto camera = CameraAt({0, 0, 10});
    console.registerCamera(camera);
    // The rows run on one camera and depend on their order: the refused lines must leave the eye
    // at (4, 5, 6), where the second row put it.
    struct Case {
        std::wstring line;
        vec3<float> eye;
    } cases[] = {
        {L"SetCameraPos(1,2,3)", {1, 2, 3}},
        {L"SetCameraPos\t(4 5 6 7)", {4, 5, 6}},
        {L"SetCameraPos 7 8 9", {4, 5, 6}},                // no parentheses: nothing
        {L"SetCameraPos (3.4028235e38, 0, 0)", {4, 5, 6}}, // refused number
        {L"SetCameraView (0,0,10) (0,0,-1)", {4, 5, 6}},   // two vectors only
        {L"SetCameraView (0,0,10) (0,0,-1) (0,1,0)", {0, 0, 10}},
    };
    for (const Case& c : cases) {
        console.interpretCommand(c.line);
        ExpectNear(camera->Eye(), c.eye, std::string(c.line.begin(), c.line.end()).c_str());
    }
    console.interpretCommand(L"SetCameraDir(1,0,0)");
    ExpectNear(camera->ViewDirection(), {1, 0, 0}, "direction");
    ExpectNear(camera->Eye(), {0, 0, 10}, "eye kept");
    // A view matrix needs an up vector that is not parallel to the direction, as their cross
    // product would be zero.
    console.interpretCommand(L"SetCameraUp(1,0,0)"); // parallel to the direction: the view stays
    ExpectNear(camera->ViewDirection(), {1, 0, 0}, "direction kept");

    WideErrCapture err;
    console.interpretCommand(L"PrintCameraView");
    // rfind with position 0 tests for a prefix, so the up vector that follows is left unchecked.
    EXPECT_EQ(err.text().rfind(L"Main Camera::\n\tPos:  (0 , 0 , 10)\n\tDir:  (1 , 0 , 0)\n", 0), 0u)
        << std::string(err.text().begin(), err.text().end());
}

TEST(DebugConsoleReader, PipeLinesReachTheOwnerWithoutBlockingIt)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        // The refused start must leave the descriptor open, because the second reader uses it
        // below.
        zyl::DebugConsoleReader refusing;
        WideErrCapture err;
        EXPECT_FALSE(refusing.start(fds[0], true)) << "a pipe is not a terminal";
        EXPECT_NE(err.text().find(L"not a terminal"), std::wstring::npos);
        EXPECT_FALSE(refusing.active());
    }
    DebugConsole console;
    int helped = 0;
    console.registerCommand(
        L"Count", [&] { ++helped; }, L"counts");
    WideErrCapture err;
    zyl::DebugConsoleReader reader;
    ASSERT_TRUE(reader.start(fds[0], false));
    std::wstring line;
    // Nothing asked for and nothing written: the owner is not held up.
    EXPECT_FALSE(reader.takeLine(line));
    reader.requestLine();
    // The exact match shows that one request prints one prompt. The refusal's message went to the
    // inner capture, which has ended by now.
    EXPECT_EQ(err.text(), L"Enter debug console command: ");
    EXPECT_FALSE(reader.takeLine(line));
    // One write carries two full lines and a fragment. The owner still gets one line per request,
    // so the second Count waits in the reader until asked for. The fragment has no line feed and
    // is held back until the input ends.
    const std::string input = "Count\nCount\r\npartial";
    ASSERT_EQ(::write(fds[1], input.data(), input.size()), ssize_t(input.size()));
    // The time is an upper limit for slow machines; the wait ends as soon as a line arrives.
    ASSERT_TRUE(reader.waitForLine(line, std::chrono::seconds(30)));
    EXPECT_EQ(line, L"Count");
    console.interpretCommand(line);
    reader.requestLine();
    ASSERT_TRUE(reader.waitForLine(line, std::chrono::seconds(30)));
    EXPECT_EQ(line, L"Count") << "a carriage return is dropped";
    console.interpretCommand(line);
    EXPECT_EQ(helped, 2);
    // The end of input: the last line without a line feed, then off.
    ::close(fds[1]);
    reader.requestLine();
    ASSERT_TRUE(reader.waitForLine(line, std::chrono::seconds(30)));
    EXPECT_EQ(line, L"partial");
    reader.requestLine();
    EXPECT_FALSE(reader.waitForLine(line, std::chrono::seconds(30)));
    // Tells the end of input apart from a wait that merely timed out, which would also return
    // false.
    EXPECT_FALSE(reader.active());
    EXPECT_NE(err.text().find(L"closed"), std::wstring::npos);
    EXPECT_EQ(reader.runPending(console), 0);
    ::close(fds[0]);
}

TEST(DebugConsoleReader, StopsWhileWaitingForInput)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        // The inner scope destroys the reader while the pipe's write end is still open. No end of
        // input can wake the thread then, so the destructor has to do it.
        zyl::DebugConsoleReader reader;
        ASSERT_TRUE(reader.start(fds[0], false));
        WideErrCapture err;
        reader.requestLine();
        // Destroyed while its thread waits in a read: it must wake and end.
    }
    ::close(fds[0]);
    ::close(fds[1]);
}
