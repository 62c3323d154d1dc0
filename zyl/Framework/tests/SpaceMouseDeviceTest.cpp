/*
 * Drives the 3D mouse device in-process: a test queues motion or button events, turns the Qt event
 * loop and then checks what reached the view, its tool stack, the key signals and the daemon's
 * counters. The fixture installs a backend factory whose backends share one FakeDaemon, so the
 * counts of opens, closes and polls add up over several connections and can still be read after a
 * device is gone. Events must be sent before the loop is spun, because delivery hangs on the pipe
 * becoming readable. The button table and the scaling are also checked directly, and one test runs
 * without the fixture's factory.
 */
#include "SpaceMouseDevice/Cam3DNavigationTool.h"
#include "SpaceMouseDevice/SpaceMouseBackend.h"
#include "SpaceMouseDevice/SpaceMouseButtons.h"
#include "SpaceMouseDevice/SpaceMouseDevice.h"
#include "SpaceMouseDevice/SpaceMouseMotion.h"
#include "SpaceMouseDevice/SpaceMouseParameters.h"
#include "Tools/I3DEventHandler.h"
#include "Tools/IView.h"
#include "Tools/ToolManager.h"

#include "Cam3DController.h"
#include "CameraParameters.h"
#include "QtGrafoRenderer.h"
#include "ZylNavoraManager.h"

#include "LogCapture.h"
#include "ScratchFolder.h"
#include "ToolTestSupport.h"
#include "WidgetTestFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using zyl::SpaceMouseBackend;
using zyl::SpaceMouseButtons;
using zyl::SpaceMouseDevice;
using zyl::SpaceMouseEvent;
using zyl::SpaceMouseMotion;

namespace {

// A stand-in for the daemon: its events wait in a queue, one byte each in
// a pipe whose read end is the connection's descriptor, so the device's
// socket notifier wakes up as it would for the daemon.
struct FakeDaemon {
    // Read by open() alone: clearing it refuses new connections but leaves an open one as it is.
    // Ending an open one takes hangUp().
    bool running = true;
    // False makes deviceUsbId() fail on an open connection, which the presence test expects to be
    // told as a daemon without a device.
    bool usbIdKnown = true;
    std::uint32_t vendor = SpaceMouseButtons::kVendorId;
    // With this product button n has code n + 1, so a test that sets no product gets the plain
    // numbering.
    std::uint32_t product = 0xC626;
    // The answer of setLed(); the request is recorded in leds either way.
    bool ledWorks = true;

    int opens = 0;
    // Counts only closes that ended an open connection, so an explicit close() followed by the
    // destructor counts once.
    int closes = 0;
    // Includes the polls that found the queue empty, so one event usually costs more than one
    // poll. Tests compare it with 0 or with an earlier reading.
    int polls = 0;
    std::vector<bool> leds;
    std::deque<SpaceMouseEvent> queue;
    // Read end first, write end second; -1 marks an end that is not open.
    int pipe[2] = {-1, -1};

    FakeDaemon()
    {
        // Non-blocking matters for the read end: reading an empty pipe returns -1 at once, where a
        // blocking read would hang the test. connectionLost() builds on the same behaviour.
        if (::pipe2(pipe, O_NONBLOCK | O_CLOEXEC) != 0)
            pipe[0] = pipe[1] = -1;
    }
    ~FakeDaemon()
    {
        // Skips the ends marked -1, such as the write end after hangUp().
        for (int fd : pipe) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    // Queues the event first and then writes its byte, so a readable pipe has an event behind it.
    // It needs the write end: after hangUp() the write fails and the assertion reports it.
    void send(const SpaceMouseEvent& event)
    {
        queue.push_back(event);
        const char byte = 1;
        ASSERT_EQ(1, ::write(pipe[1], &byte, 1));
    }
    void hangUp()
    {
        ::close(pipe[1]);
        // Keeps the destructor from closing the same number again, which by then could belong to
        // another descriptor. With the write end gone, a read on the other end gives 0 once the
        // remaining bytes are taken.
        pipe[1] = -1;
    }
};

// One connection to the shared daemon. Whether it is open is kept per backend, while the pipe, the
// queue and the counters belong to the daemon; closing a backend therefore leaves the pipe alone,
// and a later backend can connect to the same daemon.
class FakeBackend : public SpaceMouseBackend {
public:
    explicit FakeBackend(std::shared_ptr<FakeDaemon> daemon) : m_daemon(std::move(daemon)) {}
    // Closing here lets an owner simply destroy the backend and still have the close counted.
    ~FakeBackend() override { close(); }

    bool open() override
    {
        // Counted before the outcome is known, so refused attempts count as well.
        ++m_daemon->opens;
        m_open = m_daemon->running;
        return m_open;
    }
    void close() override
    {
        if (m_open)
            ++m_daemon->closes;
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    // -1 without a connection, so a caller cannot watch the pipe of a daemon it is not connected
    // to.
    int fd() const override { return m_open ? m_daemon->pipe[0] : -1; }
    bool deviceUsbId(std::uint32_t& vendor, std::uint32_t& product) override
    {
        // On failure vendor and product keep the values the caller put there.
        if (!m_open || !m_daemon->usbIdKnown)
            return false;
        vendor = m_daemon->vendor;
        product = m_daemon->product;
        return true;
    }
    bool poll(SpaceMouseEvent& event) override
    {
        // The library aborts when polled without a connection.
        EXPECT_TRUE(m_open) << "polled without a connection";
        if (!m_open)
            return false;
        // Counted only past the check for a connection; the expectation above reports a poll
        // without one separately.
        ++m_daemon->polls;
        if (m_daemon->queue.empty())
            return false;
        // Takes the byte that send() wrote for this event, so that pipe and queue run dry
        // together. A byte left behind would keep the descriptor readable and the notifier firing
        // with nothing to fetch.
        char byte = 0;
        (void)::read(m_daemon->pipe[0], &byte, 1);
        event = m_daemon->queue.front();
        m_daemon->queue.pop_front();
        return true;
    }
    bool connectionLost() override
    {
        // With the queue drained, the read tells the two cases apart: 0 means the write end is
        // closed, -1 means the daemon is there but has nothing to say.
        char byte = 0;
        return ::read(m_daemon->pipe[0], &byte, 1) == 0;
    }
    bool setLed(bool on) override
    {
        // Records the order of the requests, so a test can compare the whole on and off sequence.
        m_daemon->leds.push_back(on);
        return m_daemon->ledWorks;
    }

private:
    std::shared_ptr<FakeDaemon> m_daemon;
    bool m_open = false;
};

// Builds a motion report of raw device counts: axes 0 to 2 hold the translation, 3 to 5 the
// rotation. Scaling and sign are left to the code under test.
SpaceMouseEvent Motion(int tx, int ty, int tz, int rx, int ry, int rz)
{
    SpaceMouseEvent e;
    e.kind = SpaceMouseEvent::Motion;
    const int axes[6] = {tx, ty, tz, rx, ry, rz};
    for (int i = 0; i < 6; ++i)
        e.axes[i] = axes[i];
    return e;
}

// Takes the zero-based button number, not the key code. Button 15 of product 0xC625, for example,
// is expected to be announced as code 1.
SpaceMouseEvent Button(int button, bool pressed)
{
    SpaceMouseEvent e;
    e.kind = SpaceMouseEvent::Button;
    e.button = button;
    e.pressed = pressed;
    return e;
}

// The 3D view as the device sees it: a widget that hands 3D motion to its
// tool stack (as the view's OnMove3D does) and counts its home moves.
class View3D : public QWidget, public zyl::IView, public zyl::I3DEventHandler {
    Q_OBJECT

public:
    View3D() : manager(this) {}

    void SetFocus(bool) override {}
    // Focus and visibility are fixed to true, so a test that wants the background case has to
    // change the application's active window instead.
    bool HasFocus() const override { return true; }
    void SetVisible(bool) override {}
    bool IsVisible() const override { return true; }
    void Update(int, int, int, int) override {}
    void Update() override {}
    zyl::ToolManager* GetToolManager() override { return &manager; }
    zyl::GrafoGraphicsContext* GetGC() override { return nullptr; }
    void FlyTo(const zyl::Vec<3, float>&, const zyl::Vec<3, float>&) override {}

    // Counts before it forwards, so viewMotions also tells of motion that no tool took. The result
    // is true whatever the tools answer.
    bool OnMove3D(float* const motion) override
    {
        ++viewMotions;
        manager.OnMove3D(motion);
        return true;
    }

    // Q_INVOKABLE makes it callable by name through Qt's meta-object system. The button cases
    // expect one call for each press with code 2.
    Q_INVOKABLE void goHome() { ++homes; }

    zyl::ToolManager manager;
    int viewMotions = 0;
    int homes = 0;
};

// A tool that writes down the 3D motion it receives.
class MotionTool : public fwtest::RecordingTool {
public:
    MotionTool() : RecordingTool("m", nullptr) {}
    bool OnMove3D(float* const motion) override
    {
        // Copies the six values, so that checks made after the event loop do not depend on the
        // caller's buffer.
        motions.push_back(std::vector<float>(motion, motion + 6));
        return true;
    }
    std::vector<std::vector<float>> motions;
};

// A device whose menu does not block: it notes where it would show.
class TestDevice : public SpaceMouseDevice {
public:
    using SpaceMouseDevice::SpaceMouseDevice;
    // Goes up once per request for the menu; the position is not kept.
    int menus = 0;

protected:
    void showContextMenu(const QPoint&) override { ++menus; }
};

// The navigation's renderer without a graphics device: it holds the
// camera and answers nothing else.
class CameraOnlyRenderer : public Navora::QtGrafoRenderer {
public:
    CameraOnlyRenderer() : Navora::QtGrafoRenderer(nullptr) {}

    // ApplyCamera() writes it and QueryCamera() reads it back, so whoever moves the camera finds
    // its own last result as the next starting point.
    Navora::CameraParameters camera;

    void postUpdate() override {}
    void suspendAnimation(bool) override {}
    // Reports a default-constructed box, as there is no scene to measure.
    void worldExtent(zyl::BBox<3, float>& box) override { box = zyl::BBox<3, float>(); }
    void ApplyCamera(const Navora::CameraParameters& c) override { camera = c; }
    void QueryCamera(Navora::CameraParameters& c) override { c = camera; }
    void ShowTooltip(int, int, const wchar_t*) override {}
    void HideTooltip() override {}
    std::wstring LoadStringResource(int) override { return std::wstring(); }
    Navora::DynamicIcon2D* CreateSceneScreenshot(int, int, const Navora::CameraParameters&) override { return nullptr; }
    bool QueryRaySceneIntersection(const Navora::Vector3&, const Navora::Vector3&, Navora::Vector3&) override
    {
        // Reports no hit and leaves the output point untouched.
        return false;
    }
    bool SetCursorPosition(int, int) override { return false; }
    bool OpenMenu(Navora::MenuID) override { return false; }
    bool OpenUCSMenu(int, int) override { return false; }

protected:
    bool SetCursorIcon(Navora::CursorID) override { return false; }
    QList<QImage> AcquireImages(Navora::TextureID) override { return {}; }
};

// Replaces the connection to the daemon for the length of one test. A fresh FakeDaemon per test
// keeps counters and queued events from leaking into the next.
class SpaceMouseDeviceTest : public fwtest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        daemon = std::make_shared<FakeDaemon>();
        // The factory captures this local copy instead of the fixture, so it holds its own share
        // of the daemon and does not refer to the fixture object.
        std::shared_ptr<FakeDaemon> shared = daemon;
        SpaceMouseDevice::setBackendFactory([shared] { return std::make_unique<FakeBackend>(shared); });
    }
    void TearDown() override
    {
        // Takes the fake factory out again before the base class cleans up, so that a test without
        // this fixture does not meet the daemon of an earlier one.
        SpaceMouseDevice::setBackendFactory(nullptr);
        WidgetTest::TearDown();
    }
    // Lets the socket notifier see the pipe.
    void spin()
    {
        // Several rounds, because handling one event may post others. processEvents() returns when
        // nothing is pending, so the spare rounds cost little.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // Shared with the factory and its backends, so a test can change the daemon's behaviour in the
    // middle of a connection.
    std::shared_ptr<FakeDaemon> daemon;
};

// Counts the captured log events at level Warn or above; the comparison adds 1 for each. Captures
// start at Trace, so 0 means that nothing at Warn or above was logged, not that nothing was
// logged.
int Severe(const zyltest::LogCapture& capture)
{
    int n = 0;
    for (const zyltest::CapturedEvent& e : capture.events())
        n += e.level >= zyl::LogLevel::Warn;
    return n;
}

} // namespace

// Code 0 stands for a bit without a button. For 0xC625 the table ends at bit 19 (code 27) and bit
// 20 gives 0; for 0xC627 it already ends at bit 14. 0xC626 has no such table: bit 31 gives 31 + 1
// = 32.
TEST(SpaceMouseButtonsTest, CodesByProductTable)
{
    struct Case {
        std::uint32_t product;
        int bit;
        int code;
    };
    const Case cases[] = {
        {0xC625, 0, 13}, {0xC625, 14, 2}, {0xC625, 15, 1}, {0xC625, 19, 27}, {0xC625, 20, 0},
        {0xC625, 31, 0}, {0xC627, 0, 13}, {0xC627, 10, 2}, {0xC627, 11, 1},  {0xC627, 14, 27},
        {0xC627, 15, 0}, {0xC626, 0, 1},  {0xC626, 1, 2},  {0xC626, 31, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, SpaceMouseButtons::Code(c.product, c.bit))
            << std::hex << c.product << " bit " << std::dec << c.bit;
}

// Diff() reports only bits that differ between the two masks, from the lowest up, whether pressed
// or released. From 1 << 15 to 1 << 14 on 0xC625 both bits differ: bit 14 comes first as the press
// of code 2, then bit 15 as the release of code 1, giving "+2 -1". Equal masks report nothing.
TEST(SpaceMouseButtonsTest, ChangedBitsAreAnnouncedInBitOrder)
{
    struct Case {
        std::uint32_t product, before, after;
        std::string expected;
    };
    const Case cases[] = {
        // 0xC625: bit 15 is the menu, bit 14 the fit, bit 0 code 13.
        {0xC625, 0, (1u << 15) | (1u << 14) | 1u, "+13 +2 +1"},
        {0xC625, (1u << 15) | (1u << 14) | 1u, 0, "-13 -2 -1"},
        {0xC625, 1u << 15, 1u << 14, "+2 -1"},
        // Bits beyond the table give code 0 and are ignored.
        {0xC625, 0, (1u << 25) | (1u << 2), "+15"},
        {0xC627, 0, (1u << 11) | (1u << 10), "+2 +1"},
        {0xC627, 1u << 11, 1u << 11, ""},
        // Other products: bit n is code n + 1.
        {0x1234, 0, 0x3u, "+1 +2"},
        {0x1234, 0x3u, 0x2u, "-1"},
    };
    for (const Case& c : cases) {
        std::string got;
        SpaceMouseButtons::Diff(c.product, c.before, c.after, [&got](int code, bool pressed) {
            // Puts a space before each entry but the first, so the whole sequence can be compared
            // as one string.
            got += (got.empty() ? "" : " ") + std::string(pressed ? "+" : "-") + std::to_string(code);
        });
        EXPECT_EQ(c.expected, got) << std::hex << c.product << " " << c.before << " -> " << c.after;
    }
}

TEST(SpaceMouseLibraryTest, WithoutADaemonThereIsNoDeviceAndNoMessage)
{
    // The CI machine runs no spacenavd: libspnav itself must tell absence
    // quickly, without a message on standard error and without an error in
    // the log.
    zyltest::LogCapture capture(zyl::LogLevel::Trace);
    // Empties the buffer first; text written earlier would otherwise land in the file and be
    // counted against the library.
    std::fflush(stderr);
    char path[] = "/tmp/spnav-stderr-XXXXXX";
    const int file = ::mkstemp(path);
    ASSERT_GE(file, 0);
    // Keeps the real standard error for restoring. The redirection works on descriptor 2 itself,
    // so it also catches output written by C code.
    const int saved = ::dup(2);
    ::dup2(file, 2);
    const SpaceMouseDevice::Presence presence = SpaceMouseDevice::presence();
    // Flushes while descriptor 2 still points at the file, so that buffered output is counted and
    // does not slip through to the real standard error.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The offset of the end of the file is the number of bytes written during the call.
    const off_t written = ::lseek(file, 0, SEEK_END);
    ::close(file);
    ::unlink(path);
    // Decided only after standard error is restored and the file removed, so a skipped run leaves
    // nothing behind.
    if (presence != SpaceMouseDevice::Presence::NoDaemon)
        GTEST_SKIP() << "a 3D mouse daemon runs on this machine";
    EXPECT_FALSE(SpaceMouseDevice::isDevicePresent());
    EXPECT_EQ(nullptr, SpaceMouseDevice::current());
    EXPECT_EQ(0, written) << "the daemon library wrote to standard error";
    EXPECT_EQ(0, Severe(capture));
}

// The cases go through the answers in the order in which they are ruled out: no connection, no USB
// id, a vendor other than 0x046D, and finally a device. The third case shows that a known id alone
// is not enough.
TEST_F(SpaceMouseDeviceTest, PresenceTellsNoDaemonNoDeviceAndPresent)
{
    struct Case {
        bool running, usbIdKnown;
        std::uint32_t vendor;
        SpaceMouseDevice::Presence expected;
    };
    const Case cases[] = {
        {false, true, 0x046D, SpaceMouseDevice::Presence::NoDaemon},
        {true, false, 0x046D, SpaceMouseDevice::Presence::NoDevice},
        {true, true, 0x256F, SpaceMouseDevice::Presence::NoDevice},
        {true, true, 0x046D, SpaceMouseDevice::Presence::Present},
    };
    for (const Case& c : cases) {
        zyltest::LogCapture capture(zyl::LogLevel::Trace);
        daemon->running = c.running;
        daemon->usbIdKnown = c.usbIdKnown;
        daemon->vendor = c.vendor;
        daemon->polls = 0;
        // Closes add up over the cases, so each case compares with its own starting count.
        // presence() and isDevicePresent() each open and close one connection, hence + 2; a
        // refused open has nothing to close.
        const int closesBefore = daemon->closes;
        EXPECT_EQ(c.expected, SpaceMouseDevice::presence());
        EXPECT_EQ(c.expected == SpaceMouseDevice::Presence::Present, SpaceMouseDevice::isDevicePresent());
        EXPECT_EQ(0, daemon->polls) << "asking polls nothing";
        // The question leaves no connection open behind it.
        EXPECT_EQ(c.running ? closesBefore + 2 : closesBefore, daemon->closes);
        EXPECT_EQ(0, Severe(capture));
        EXPECT_FALSE(SpaceMouseDevice::presenceText(c.expected).isEmpty());
    }
    EXPECT_EQ(nullptr, SpaceMouseDevice::current());
}

// A device may be built without a daemon: it reports no connection and product 0, and leaves both
// the LED and the event queue alone.
TEST_F(SpaceMouseDeviceTest, WithoutADaemonADeviceIsInertAndNeverPolls)
{
    daemon->running = false;
    zyltest::LogCapture capture(zyl::LogLevel::Trace);
    View3D view;
    TestDevice device(&view, &view);
    EXPECT_FALSE(device.isConnected());
    EXPECT_EQ(0u, device.productId());
    spin();
    EXPECT_EQ(0, daemon->polls);
    EXPECT_TRUE(daemon->leds.empty());
    EXPECT_EQ(0, Severe(capture));
}

TEST_F(SpaceMouseDeviceTest, OneMotionEventReachesTheViewAndTheToolOnTopOnce)
{
    View3D view;
    view.show();
    // Needed for the values below: with no active window the motion would arrive as zeros.
    QApplication::setActiveWindow(&view);
    MotionTool below;
    MotionTool top;
    ASSERT_TRUE(view.manager.PushTool(&below, false));
    // Pushed last and therefore on top; the tool below must see nothing.
    ASSERT_TRUE(view.manager.PushTool(&top, false));
    SpaceMouseDevice device(&view, &view);
    ASSERT_TRUE(device.isConnected());
    ASSERT_EQ(&device, SpaceMouseDevice::current());

    // Mixed signs and a rotation show that each axis keeps its place. The -50 becomes 50 x 0.00008
    // = +0.004 and the 250 becomes -0.02.
    daemon->send(Motion(100, 0, -50, 0, 0, 250));
    spin();

    EXPECT_EQ(1, view.viewMotions);
    ASSERT_EQ(1u, top.motions.size());
    EXPECT_TRUE(below.motions.empty());
    // The first processing counts 10 ms, mid speed, camera mode negates:
    // 100 x 0.000008 x 1 x 10 = 0.008.
    const float expected[6] = {-0.008f, 0.0f, 0.004f, 0.0f, 0.0f, -0.02f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(expected[i], top.motions[0][i], 1e-7f) << "axis " << i;
    // The tools are destroyed before the view, so they leave the stack while they still exist.
    view.manager.PopAllTools();
}

// Code 1 asks for the menu and code 2 for the home move, whichever physical button carries them;
// other codes give only the key signals. Button 14 of 0xC625 maps to code 2, so one home move and
// no menu are expected.
TEST_F(SpaceMouseDeviceTest, ButtonsOfTheMenuAndFitProductsGiveKeysMenuAndFit)
{
    struct Case {
        std::uint32_t product;
        int button;
        int code;
        int menus, homes;
    };
    const Case cases[] = {
        {0xC625, 15, 1, 1, 0}, {0xC625, 14, 2, 0, 1}, {0xC625, 0, 13, 0, 0}, {0xC627, 11, 1, 1, 0},
        {0xC627, 10, 2, 0, 1}, {0xC626, 0, 1, 1, 0},  {0xC626, 1, 2, 0, 1},  {0xC626, 4, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.product) + " button " + std::to_string(c.button));
        // Set before the device is built, because productId() is checked straight afterwards. View
        // and device are new in each case, so their counters start at 0.
        daemon->product = c.product;
        View3D view;
        TestDevice device(&view, &view);
        ASSERT_EQ(c.product, device.productId());
        std::vector<int> down;
        std::vector<int> up;
        QObject::connect(&device, &SpaceMouseDevice::spaceMouseKeyDown, [&down](int key) { down.push_back(key); });
        QObject::connect(&device, &SpaceMouseDevice::spaceMouseKeyUp, [&up](int key) { up.push_back(key); });
        daemon->send(Button(c.button, true));
        spin();
        // Comparing the whole list also catches a press that is announced twice.
        EXPECT_EQ(std::vector<int>{c.code}, down);
        EXPECT_EQ(c.menus, device.menus);
        EXPECT_EQ(c.homes, view.homes);
        daemon->send(Button(c.button, false));
        spin();
        EXPECT_EQ(std::vector<int>{c.code}, up);
        EXPECT_EQ(c.menus, device.menus) << "a release shows nothing";
    }
}

// Each event is a change of its own and is announced on arrival: the presses of 7, 3 and 5 give +8
// +4 +6 and are not sorted. The releases are sent in ascending order and come out as -4 -6 -8.
TEST_F(SpaceMouseDeviceTest, ReleasingEveryButtonAnnouncesEachInBitOrder)
{
    daemon->product = 0xC626;
    View3D view;
    TestDevice device(&view, &view);
    std::vector<std::string> keys;
    QObject::connect(&device, &SpaceMouseDevice::spaceMouseKeyDown,
                     [&keys](int key) { keys.push_back("+" + std::to_string(key)); });
    QObject::connect(&device, &SpaceMouseDevice::spaceMouseKeyUp,
                     [&keys](int key) { keys.push_back("-" + std::to_string(key)); });
    for (int button : {7, 3, 5})
        daemon->send(Button(button, true));
    for (int button : {3, 5, 7})
        daemon->send(Button(button, false));
    // A button beyond the 32 of the mask is ignored.
    daemon->send(Button(40, true));
    spin();
    EXPECT_EQ((std::vector<std::string>{"+8", "+4", "+6", "-4", "-6", "-8"}), keys);
}

TEST_F(SpaceMouseDeviceTest, TheContextMenuEditsTheParameters)
{
    View3D view;
    SpaceMouseDevice device(&view, &view);
    QMenu* menu = device.contextMenu();
    ASSERT_NE(nullptr, menu);
    // Searches the whole tree of child objects, so actions in submenus are found too. The text
    // must match exactly.
    auto find = [menu](const QString& text) -> QAction* {
        for (QAction* a : menu->findChildren<QAction*>()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    };
    // Looks up each name once with an assertion, which is why the later lookups can be
    // dereferenced without a check.
    for (const char* text : {"Rotate", "PanZoom", "Speed", "Low Speed", "Slower Speed", "Mid Speed", "Faster Speed",
                             "High Speed", "Object Mode", "Camera Mode"})
        ASSERT_NE(nullptr, find(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(find(QStringLiteral("Mid Speed"))->isChecked());
    EXPECT_TRUE(find(QStringLiteral("Camera Mode"))->isChecked());

    // Speeds run from level 0 (low) to 4 (high) and exclude each other: choosing the low one must
    // also take the check mark off the high one.
    find(QStringLiteral("High Speed"))->trigger();
    EXPECT_EQ(4, device.parameters().speed());
    find(QStringLiteral("Low Speed"))->trigger();
    EXPECT_EQ(0, device.parameters().speed());
    EXPECT_FALSE(find(QStringLiteral("High Speed"))->isChecked());
    // Mode 0 is object mode; camera mode, checked at the start, is 1.
    find(QStringLiteral("Object Mode"))->trigger();
    EXPECT_EQ(0, device.parameters().navigationMode());
    // Rotate and PanZoom are on by default, so a single trigger switches each off.
    find(QStringLiteral("Rotate"))->trigger();
    EXPECT_FALSE(device.parameters().isRotate());
    find(QStringLiteral("PanZoom"))->trigger();
    EXPECT_FALSE(device.parameters().isPanZoom());
}

// Two devices share one connection and the newer one is current. Destroying the older must neither
// clear the current device nor close the connection; that happens when the last device goes.
TEST_F(SpaceMouseDeviceTest, DestroyingAnOlderDeviceKeepsTheCurrentOne)
{
    View3D first;
    View3D second;
    first.show();
    QApplication::setActiveWindow(&first);
    MotionTool tool;
    ASSERT_TRUE(second.manager.PushTool(&tool, false));
    auto older = std::make_unique<SpaceMouseDevice>(&first, &first);
    auto newer = std::make_unique<SpaceMouseDevice>(&second, &second);
    EXPECT_EQ(newer.get(), SpaceMouseDevice::current());
    EXPECT_EQ(1, daemon->opens) << "one connection per process";

    older.reset();
    EXPECT_EQ(newer.get(), SpaceMouseDevice::current()) << "the 3D mouse stays alive in the remaining view";
    EXPECT_TRUE(newer->isConnected());
    // Must arrive through the second view only, which the tool there and the untouched counter of
    // the first view show.
    daemon->send(Motion(0, 100, 0, 0, 0, 0));
    spin();
    EXPECT_EQ(1u, tool.motions.size());
    EXPECT_EQ(0, first.viewMotions);

    newer.reset();
    EXPECT_EQ(nullptr, SpaceMouseDevice::current());
    EXPECT_EQ(1, daemon->closes);
    second.manager.PopAllTools();
}

TEST_F(SpaceMouseDeviceTest, TheLedIsOnWhileADeviceExistsAndItsFailureIsIgnored)
{
    for (bool works : {true, false}) {
        daemon->leds.clear();
        daemon->ledWorks = works;
        zyltest::LogCapture capture(zyl::LogLevel::Trace);
        {
            View3D view;
            SpaceMouseDevice device(&view, &view);
            EXPECT_EQ(std::vector<bool>{true}, daemon->leds);
        }
        // When the first request fails, no request to switch off follows, so the list stays at the
        // single true. The inner block above makes sure the device is already destroyed here.
        EXPECT_EQ(works ? (std::vector<bool>{true, false}) : std::vector<bool>{true}, daemon->leds);
        EXPECT_EQ(0, Severe(capture));
    }
}

TEST_F(SpaceMouseDeviceTest, ADaemonThatGoesAwayLeavesNoDeviceAndNoBusyLoop)
{
    View3D view;
    SpaceMouseDevice device(&view, &view);
    ASSERT_TRUE(device.isConnected());
    // At end of file the read end stays readable for good, so a notifier left active would fire in
    // each round of the loop. The unchanged poll count after the second spin() shows that it does
    // not.
    daemon->hangUp();
    spin();
    EXPECT_FALSE(device.isConnected());
    const int polls = daemon->polls;
    spin();
    EXPECT_EQ(polls, daemon->polls) << "nothing is polled after the daemon left";
    // Asked again, the state comes from a new connection, not the dead one.
    daemon->running = false;
    EXPECT_EQ(SpaceMouseDevice::Presence::NoDaemon, SpaceMouseDevice::presence());
    daemon->running = true;
    EXPECT_EQ(SpaceMouseDevice::Presence::Present, SpaceMouseDevice::presence());
    // One open for the device, one refused while the daemon was down, and one after it came back.
    EXPECT_EQ(3, daemon->opens);
}

TEST_F(SpaceMouseDeviceTest, TheLastDeviceMayGoWhileItsOwnEventIsHandled)
{
    // A key handler that closes the view: the device, the daemon connection
    // and its notifier go while the notifier's signal runs.
    daemon->product = 0xC626;
    auto view = std::make_unique<View3D>();
    // Created with new and not deleted here: it is to go together with the view, which the null
    // current() further down confirms.
    auto* device = new SpaceMouseDevice(view.get(), view.get());
    int keys = 0;
    QObject::connect(device, &SpaceMouseDevice::spaceMouseKeyDown, [&view, &keys](int) {
        ++keys;
        view.reset();
    });
    // Button 4 has code 5, which is neither menu nor fit, so the press does nothing but emit the
    // signal. The motion queued behind it is still waiting when the handler destroys the device,
    // so the processing must stop there and not go on with a dead object.
    daemon->send(Button(4, true));
    daemon->send(Motion(100, 0, 0, 0, 0, 0));
    spin();
    EXPECT_EQ(1, keys);
    EXPECT_EQ(nullptr, view);
    EXPECT_EQ(nullptr, SpaceMouseDevice::current());
    EXPECT_EQ(1, daemon->closes);
    EXPECT_EQ((std::vector<bool>{true, false}), daemon->leds);
}

TEST_F(SpaceMouseDeviceTest, MotionIsDroppedWithoutTargetAndHeldStillInTheBackground)
{
    View3D view;
    MotionTool tool;
    ASSERT_TRUE(view.manager.PushTool(&tool, false));
    {
        // Without a motion target the event is taken and dropped. The block ends this device
        // before the next is built, and the single motion counted later shows that nothing was
        // carried over.
        SpaceMouseDevice device(&view, nullptr);
        daemon->send(Motion(300, 0, 0, 0, 0, 0));
        spin();
        EXPECT_EQ(0, view.viewMotions);
    }
    // With no active window the application counts as being in the background. The tool still gets
    // one motion, but with zeros on all six axes, so it learns that the movement has stopped.
    QApplication::setActiveWindow(nullptr);
    SpaceMouseDevice device(&view, &view);
    daemon->send(Motion(300, 300, 300, 300, 300, 300));
    spin();
    ASSERT_EQ(1u, tool.motions.size());
    for (float v : tool.motions[0])
        EXPECT_EQ(0.0f, v);
    view.manager.PopAllTools();
}

// Divides by 0.000008 x 1 x 10 = 0.00008, so -0.008 becomes -100. The camera mode negation is not
// undone: a raw 100 that was scaled to -0.008 comes back as -100.
TEST(SpaceMouseMotionTest, DeviceCountsUndoTheScaleOfAFirstProcessing)
{
    const float motion[6] = {-0.008f, 0.0f, 0.004f, 0.0f, 0.0f, -0.02f};
    float counts[6];
    SpaceMouseMotion::ToDeviceCounts(motion, counts);
    const float expected[6] = {-100.0f, 0.0f, 50.0f, 0.0f, 0.0f, -250.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(expected[i], counts[i], 1e-3f) << "axis " << i;
}

TEST_F(SpaceMouseDeviceTest, TheNavigationToolHandsTheMotionToThe3DMouseController)
{
    plenviatest::ScratchFolder scratch("space-mouse-navigation");
    // A settings file in a scratch folder keeps the navigation away from the user's own settings.
    QSettings store(QString::fromStdString(scratch.file("navigation.ini")), QSettings::IniFormat);
    View3D view;
    view.resize(640, 480);
    view.show();
    QApplication::setActiveWindow(&view);
    // Declared before the navigation that is started with it, so it is destroyed after it.
    CameraOnlyRenderer renderer;
    zyl::ZylNavoraManager navigation(&view, nullptr);
    // As the view does when a 3D mouse is attached, before it starts its
    // navigation.
    ASSERT_TRUE(SpaceMouseDevice::isDevicePresent());
    ASSERT_TRUE(navigation.enable3DMouse());
    ASSERT_TRUE(navigation.startUp(&renderer, false, &store));
    Navora::Cam3DController* controller = navigation.cam3DController();
    ASSERT_NE(nullptr, controller);
    // Without a graphics device the view manager stops before it hands the
    // controller its camera operations.
    if (!controller->GetCameraOperations())
        controller->SetCameraOperations(navigation.cameraOperations());

    zyl::Cam3DNavigationTool tool(&navigation);
    ASSERT_TRUE(view.manager.PushTool(&tool, false));
    SpaceMouseDevice device(&view, &view);

    // Below the controller's dead zone (5 counts) the camera stays.
    daemon->send(Motion(3, 0, 0, 0, 0, 0));
    spin();
    // The view does see the small motion; the dead zone belongs to the controller, not to the
    // device.
    EXPECT_EQ(1, view.viewMotions);
    EXPECT_FALSE(controller->IsNavigating());
    // A deflection starts a navigation; rest ends it.
    daemon->send(Motion(300, 0, 0, 0, 0, 0));
    spin();
    EXPECT_TRUE(controller->IsNavigating());
    daemon->send(Motion(0, 0, 0, 0, 0, 0));
    spin();
    EXPECT_FALSE(controller->IsNavigating());

    // The tool refers to the navigation, so it leaves the stack before the navigation is shut
    // down.
    view.manager.PopAllTools();
    navigation.shutDown();
}

#include "SpaceMouseDeviceTest.moc"
