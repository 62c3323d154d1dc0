// The graphics context's key handling and its debug console: a command line
// is asked for with Control+Shift+K without stopping the view, read from
// standard input on the console reader's thread, and run by the context on
// its own thread.
#include "ViewContextTestSupport.h"

#include <chrono>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "DebugConsoleReader.h"
#include "IRenderCamera.h"
#include "LogCapture.h"
#include "WideErrCapture.h"

#include <gtest/gtest.h>

using namespace viewtest;

using zyl::GraphicsContext;

namespace {

constexpr int ConsoleWidth = 320;
constexpr int ConsoleHeight = 240;

constexpr int KeyC = 0x43;
constexpr int KeyK = 0x4b;
constexpr int Alt = 0x08000000;
const auto CtrlShift =
    GraphicsContext::KeyboardModifier(GraphicsContext::ControlModifier | GraphicsContext::ShiftModifier);

using vistest::WideErrCapture;

// Standard input replaced by a pipe that the test writes, for the life of
// the object.
class PipedStandardInput {
public:
    PipedStandardInput()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_saved = ::dup(0);
        ::dup2(fds[0], 0);
        ::close(fds[0]);
        m_write = fds[1];
    }
    ~PipedStandardInput()
    {
        if (m_write >= 0)
            ::close(m_write);
        if (m_saved >= 0) {
            ::dup2(m_saved, 0);
            ::close(m_saved);
        }
    }
    bool ok() const { return m_write >= 0 && m_saved >= 0; }
    void type(const std::string& text) const
    {
        [[maybe_unused]] ssize_t n = ::write(m_write, text.data(), text.size());
    }
    void close()
    {
        ::close(m_write);
        m_write = -1;
    }

private:
    int m_saved = -1;
    int m_write = -1;
};

// Runs the context's console lines until one has run or two seconds passed.
bool RunLine(TestContext& context)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        if (context.runConsoleCommands() > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

class ContextConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        ASSERT_TRUE(input.ok());
        context = MakeContext(ConsoleWidth, ConsoleHeight);
    }
    void TearDown() override { context.reset(); } // stops the reader before standard input is put back

    PipedStandardInput input;
    std::unique_ptr<TestContext> context;
};

} // namespace

TEST_F(ContextConsole, CommandLinesTable)
{
    struct Case {
        std::string line;
        std::string warning;  // a WARN line it must write ("" none)
        std::wstring printed; // text it must write to the error stream ("" none)
        bool movesCamera;     // the camera's eye becomes (1, 2, 3)
    } cases[] = {
        {"Help", "", L"Available Commands", false},
        {"SetCameraPos (1, 2, 3)", "", L"", true},
        {"PrintCameraView", "", L"Pos:", false},
        {"NoSuchCommand 1 2", "Unknown command: NoSuchCommand", L"", false},
        // Without the tile cache runtime only the console's own commands
        // are there.
        {"EnableSceneUpdates false", "Unknown command: EnableSceneUpdates", L"", false},
        {"PrintWorkload", "Unknown command: PrintWorkload", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        context->Camera()->SetViewPoint(zyl::ViewPoint<float>(
            zyl::Vec<3, float>(500, 500, 550), zyl::Vec<3, float>(500, 500, -450), zyl::Vec<3, float>(0, 1, 0)));
        zyltest::LogCapture log;
        WideErrCapture err;
        // Asking for a line returns at once, before anything is typed.
        const auto start = std::chrono::steady_clock::now();
        context->OnKeyPressed(KeyK, CtrlShift);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_EQ(context->runConsoleCommands(), 0);
        input.type(c.line + "\n");
        ASSERT_TRUE(RunLine(*context));
        EXPECT_NE(err.text().find(L"Enter debug console command: "), std::wstring::npos);
        if (!c.warning.empty()) {
            EXPECT_EQ(log.count(c.warning), 1);
        }
        if (!c.printed.empty()) {
            EXPECT_NE(err.text().find(c.printed), std::wstring::npos)
                << std::string(err.text().begin(), err.text().end());
        }
        const Grafo::vec3<float> eye = context->impl().camera->InternalCamera()->Eye();
        if (c.movesCamera) {
            EXPECT_NEAR(eye.x, 1.f, 1e-3f);
            EXPECT_NEAR(eye.y, 2.f, 1e-3f);
            EXPECT_NEAR(eye.z, 3.f, 1e-3f);
        } else {
            EXPECT_NEAR(eye.z, 550.f, 1e-3f);
        }
    }
}

// A line typed while the view draws is run by the next key press as well
// as by the frame; a request never reads more than one line.
TEST_F(ContextConsole, OneLinePerRequestRunByTheNextKeyPress)
{
    zyltest::LogCapture log;
    WideErrCapture err;
    context->OnKeyPressed(KeyK, CtrlShift);
    input.type("First\nSecond\n");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (log.count("Unknown command: First") == 0 && std::chrono::steady_clock::now() < end) {
        context->OnKeyPressed(0x41, GraphicsContext::KeyboardModifier(0)); // any key
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(log.count("Unknown command: First"), 1);
    EXPECT_EQ(log.count("Unknown command: Second"), 0);
    context->OnKeyPressed(KeyK, CtrlShift);
    ASSERT_TRUE(RunLine(*context));
    EXPECT_EQ(log.count("Unknown command: Second"), 1);
}

// At the end of the input the console goes off and the view goes on.
TEST_F(ContextConsole, EndOfInputTurnsTheConsoleOff)
{
    WideErrCapture err;
    context->OnKeyPressed(KeyK, CtrlShift);
    input.close();
    // The reader writes why before it counts as off.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (context->impl().consoleReader->active() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(context->impl().consoleReader->active());
    EXPECT_NE(err.text().find(L"standard input is closed"), std::wstring::npos);
    EXPECT_EQ(context->runConsoleCommands(), 0);
    context->OnKeyPressed(KeyK, CtrlShift);
    context->Render();
}

TEST_F(ContextConsole, ControlShiftCPrintsTheCamera)
{
    struct Case {
        int key;
        int modifiers;
        bool prints;
    } cases[] = {
        {KeyC, GraphicsContext::ControlModifier | GraphicsContext::ShiftModifier, true},
        {KeyC, GraphicsContext::ControlModifier | GraphicsContext::ShiftModifier | Alt, true},
        {KeyC, GraphicsContext::ControlModifier, false},
        {KeyC, GraphicsContext::ShiftModifier, false},
        {KeyC, 0, false},
        {0x44, GraphicsContext::ControlModifier | GraphicsContext::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        WideErrCapture err;
        context->OnKeyPressed(c.key, GraphicsContext::KeyboardModifier(c.modifiers));
        const std::wstring text = err.text();
        EXPECT_EQ(text.find(L"\tPos:  ") != std::wstring::npos, c.prints) << c.key << " " << std::hex << c.modifiers;
        if (c.prints) {
            EXPECT_NE(text.find(L"\tDir:  "), std::wstring::npos);
            EXPECT_NE(text.find(L"\tUp:   "), std::wstring::npos);
            EXPECT_EQ(text.find(L"\tFov:  "), std::wstring::npos) << "the view only";
        }
    }
}
