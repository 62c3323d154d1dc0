/*
 * Feeds hand-made Qt mouse, key, wheel and tooltip events straight into the manager's handlers and
 * compares the calls that reach a recorder, joined into one string, with the expected text.
 * Handlers are called directly, without Qt's event dispatch, so the returned bool is the manager's
 * own answer on whether it consumed the event. The tests cover the flip from Qt's rows to rows
 * counted from the bottom, captured drags that wrap the cursor, the key table and the behaviour
 * after shutdown.
 */
#include "ZylNavoraManager.h"

#include "NavDialogTestSupport.h"
#include "NavoraManagerTestHost.h"
#include "ScratchFolder.h"

#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace navmgrtest;

namespace {

// A 200 x 100 view at (100, 100) of the 800 x 600 off-screen desktop; the
// library sees it 100 rows high, counted from the bottom.
class ZylNavoraManagerInputTest : public ::testing::Test {
protected:
    // Recording is switched on before startUp, after which the recorder has to exist. Whatever
    // startup itself recorded is cleared, so that a test sees only its own events.
    void SetUp() override
    {
        navhosttest::EnsureGuiApp();
        view.setGeometry(100, 100, 200, 100);
        store = std::make_unique<QSettings>(QString::fromStdString(scratch.file("input.ini")), QSettings::IniFormat);
        manager = std::make_unique<TestManager>(&view, nullptr);
        manager->recordInput = true;
        ASSERT_TRUE(manager->startUp(&renderer, false, store.get()));
        ASSERT_NE(nullptr, manager->Recorder());
        Calls().clear();
    }

    std::vector<std::string>& Calls() { return manager->Recorder()->calls; }
    std::string Joined() const { return manager->Recorder()->Joined(); }

    bool Press(Qt::MouseButton button, QPoint p)
    {
        QMouseEvent e(QEvent::MouseButtonPress, p, view.mapToGlobal(p), button, button, Qt::NoModifier);
        return manager->mousePressEvent(&e);
    }
    bool Move(QPoint p)
    {
        // As Qt reports a move: no button caused it, and the left one is held throughout. A
        // release, in contrast, lists no held button, because Qt gives the state after the event.
        QMouseEvent e(QEvent::MouseMove, p, view.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        return manager->mouseMoveEvent(&e);
    }
    bool Release(Qt::MouseButton button, QPoint p)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, p, view.mapToGlobal(p), button, Qt::NoButton, Qt::NoModifier);
        return manager->mouseReleaseEvent(&e);
    }
    bool KeyPress(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent e(QEvent::KeyPress, key, modifiers, QString(), repeat);
        return manager->keyPressEvent(&e);
    }
    bool KeyRelease(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent e(QEvent::KeyRelease, key, modifiers, QString(), repeat);
        return manager->keyReleaseEvent(&e);
    }

    plenviatest::ScratchFolder scratch{"navmgr-input"};
    navhosttest::GuiAppFirst app;
    QWidget view;
    HostRenderer renderer;
    std::unique_ptr<QSettings> store;
    // Declared last and so destroyed first, while the view, the renderer and the store that it was
    // given still exist.
    std::unique_ptr<TestManager> manager;
};

TEST_F(ZylNavoraManagerInputTest, RowsAreCountedFromTheBottom)
{
    struct Case {
        Qt::MouseButton button;
        QPoint at;
        const char* expected;
    };
    // The row is height - 1 - y, so y 0 becomes 99, y 99 becomes 0 and y 50 becomes 49. Columns
    // pass unchanged, and a press is always preceded by a move to its place.
    const Case cases[] = {
        {Qt::LeftButton, {10, 0}, "move 10 99; left-down 10 99"},
        {Qt::LeftButton, {10, 99}, "move 10 0; left-down 10 0"},
        {Qt::RightButton, {0, 50}, "move 0 49; right-down 0 49"},
        {Qt::MiddleButton, {199, 1}, "move 199 98; middle-down 199 98"},
    };
    for (const Case& c : cases) {
        Calls().clear();
        EXPECT_TRUE(Press(c.button, c.at));
        EXPECT_EQ(c.expected, Joined());
    }
    view.resize(200, 600);
    Calls().clear();
    // The new height counts at once, although the test makes no viewResized call: 600 - 1 - 0 =
    // 599.
    Press(Qt::LeftButton, {10, 0});
    EXPECT_EQ("move 10 599; left-down 10 599", Joined());
}

TEST_F(ZylNavoraManagerInputTest, TheAnswerIsTheButtonCallsAndOtherButtonsAreNotConsumed)
{
    // The recorder's answer is handed through as the handler's result.
    manager->Recorder()->answer = false;
    EXPECT_FALSE(Press(Qt::LeftButton, {5, 5}));
    manager->Recorder()->answer = true;
    EXPECT_TRUE(Press(Qt::LeftButton, {5, 5}));
    Calls().clear();
    // An unsupported button still passes on the position (99 - 5 = 94), but no button call follows
    // and the event is left to others.
    EXPECT_FALSE(Press(Qt::BackButton, {5, 5}));
    EXPECT_EQ("move 5 94", Joined());
    EXPECT_FALSE(Release(Qt::BackButton, {5, 5}));
}

TEST_F(ZylNavoraManagerInputTest, ASwallowedReleaseIsReportedFarAwayAndTheCursorIsPlacedAgain)
{
    QCursor::setPos(view.mapToGlobal(QPoint(30, 40)));
    manager->heldFollowsPress = false; // a menu took the release
    // With the flag off, the manager finds the button no longer held once the press returns, even
    // though the recorder has asked for capture.
    manager->Recorder()->captureOnPress = true;
    Press(Qt::RightButton, {12, 20});
    const QPoint now = view.mapFromGlobal(QCursor::pos());
    // The made-up release lies at 32767, 32767, away from anything in the view. The closing move
    // brings the library back to the real cursor, which at (30, 40) means "move 30 59".
    EXPECT_EQ("move 12 79; right-down 12 79; right-up 32767 32767; move " + std::to_string(now.x()) + " " +
                  std::to_string(99 - now.y()),
              Joined());
    EXPECT_EQ(QPoint(30, 40), now);
    // The capture ended with the recovery: moves are not wrapped any more.
    Calls().clear();
    Move({500, 50});
    EXPECT_EQ("move 500 49", Joined());
}

TEST_F(ZylNavoraManagerInputTest, ACapturedDragWrapsTheCursorAndKeepsCounting)
{
    manager->Recorder()->captureOnPress = true;
    Press(Qt::LeftButton, {50, 50});
    // The visible view shrunk by 2: x 2 to 197, y 2 to 97, 196 x 96.
    Calls().clear();
    // Past the right edge the cursor is put back at x 2 and the width of 196 goes into an offset,
    // so 2 + 196 = 198 is reported.
    Move({250, 50});
    EXPECT_EQ("move 198 49", Joined());
    EXPECT_EQ(view.mapToGlobal(QPoint(2, 50)), QCursor::pos());
    Calls().clear();
    // The offset stays for the rest of the drag: 10 + 196 = 206.
    Move({10, 50});
    EXPECT_EQ("move 206 49", Joined());
    Calls().clear();
    // The same happens downwards: the cursor goes to y 2 and the offset is 96, which gives y 98
    // and, counted from the bottom, row 99 - 98 = 1.
    Move({10, 120});
    EXPECT_EQ("move 206 1", Joined());
    EXPECT_EQ(view.mapToGlobal(QPoint(10, 2)), QCursor::pos());
    // The release lands where the button went up; moves are not wrapped after.
    Calls().clear();
    // The move before the release still carries both offsets (3 + 96 = 99, row 0), while the
    // release itself uses the true place, row 99 - 3 = 96.
    Release(Qt::LeftButton, {10, 3});
    EXPECT_EQ("move 206 0; left-up 10 96", Joined());
    Calls().clear();
    Move({250, 50});
    EXPECT_EQ("move 250 49", Joined());
    // The next captured press starts without an offset.
    Press(Qt::LeftButton, {50, 50});
    // An offset left over from the first drag would make this 40 + 196 = 236.
    Calls().clear();
    Move({40, 50});
    EXPECT_EQ("move 40 49", Joined());
}

TEST_F(ZylNavoraManagerInputTest, AMiddleReleaseIsFollowedByAMoveToItsPlace)
{
    Press(Qt::MiddleButton, {20, 20});
    Calls().clear();
    // The position is sent once more after the button goes up, unlike with the left button above.
    Release(Qt::MiddleButton, {25, 30});
    EXPECT_EQ("move 25 69; middle-up 25 69; move 25 69", Joined());
}

TEST_F(ZylNavoraManagerInputTest, TheKeyTable)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* press;   // the call on the press, "" none
        const char* release; // the call on the release, "" none
    };
    // W is the odd one. With Shift alone its press sends the up call of key 2; with any other
    // modifiers listed, Shift and Control together included, it sends key 13 like Return. Its
    // release sends nothing in either case. Plus and Equal share 11, so the unshifted key works as
    // well.
    const Case cases[] = {
        {Qt::Key_Shift, Qt::ShiftModifier, "key-down 0", "key-up 0"},
        {Qt::Key_Control, Qt::ControlModifier, "key-down 1", "key-up 1"},
        {Qt::Key_W, Qt::ShiftModifier, "key-up 2", ""},
        {Qt::Key_W, Qt::NoModifier, "key-down 13", ""},
        {Qt::Key_W, Qt::ControlModifier, "key-down 13", ""},
        {Qt::Key_W, Qt::AltModifier, "key-down 13", ""},
        {Qt::Key_W, Qt::ShiftModifier | Qt::ControlModifier, "key-down 13", ""},
        {Qt::Key_Up, Qt::NoModifier, "key-down 3", "key-up 3"},
        {Qt::Key_Down, Qt::NoModifier, "key-down 4", "key-up 4"},
        {Qt::Key_Right, Qt::NoModifier, "key-down 5", "key-up 5"},
        {Qt::Key_Left, Qt::NoModifier, "key-down 6", "key-up 6"},
        {Qt::Key_Delete, Qt::NoModifier, "key-down 7", "key-up 7"},
        {Qt::Key_Escape, Qt::NoModifier, "key-down 8", "key-up 8"},
        {Qt::Key_Plus, Qt::NoModifier, "key-down 11", "key-up 11"},
        {Qt::Key_Equal, Qt::NoModifier, "key-down 11", "key-up 11"},
        {Qt::Key_Space, Qt::NoModifier, "key-down 12", "key-up 12"},
        {Qt::Key_Return, Qt::NoModifier, "key-down 13", "key-up 13"},
        {Qt::Key_Enter, Qt::KeypadModifier, "key-down 13", "key-up 13"},
        {Qt::Key_A, Qt::NoModifier, "", ""},
        {Qt::Key_Minus, Qt::NoModifier, "", ""},
        {Qt::Key_F1, Qt::NoModifier, "", ""},
    };
    for (const Case& c : cases) {
        Calls().clear();
        const bool pressed = KeyPress(c.key, c.modifiers);
        EXPECT_EQ(c.press, Joined()) << c.key;
        // The handler must answer true exactly when a call was made; the first character tells
        // whether a call is expected.
        EXPECT_EQ(*c.press != '\0', pressed) << c.key;
        Calls().clear();
        const bool released = KeyRelease(c.key, c.modifiers);
        EXPECT_EQ(c.release, Joined()) << c.key;
        EXPECT_EQ(*c.release != '\0', released) << c.key;
    }
}

TEST_F(ZylNavoraManagerInputTest, AutoRepeatedPressesPassAndOnlyTheLastReleaseDoes)
{
    KeyPress(Qt::Key_Space);
    // Auto-repeat can arrive as pairs of release and press. Passing on the repeated releases would
    // make a held key look let go, so three presses and a single release come through.
    KeyRelease(Qt::Key_Space, Qt::NoModifier, true);
    KeyPress(Qt::Key_Space, Qt::NoModifier, true);
    KeyRelease(Qt::Key_Space, Qt::NoModifier, true);
    KeyPress(Qt::Key_Space, Qt::NoModifier, true);
    KeyRelease(Qt::Key_Space);
    EXPECT_EQ("key-down 12; key-down 12; key-down 12; key-up 12", Joined());
}

TEST_F(ZylNavoraManagerInputTest, WheelDoubleClickAndResize)
{
    // The delta of -240, two notches of 120, goes through unscaled. The double click is refused
    // and leaves no trace in the record.
    QWheelEvent wheel(QPointF(30, 10), view.mapToGlobal(QPoint(30, 10)), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    EXPECT_TRUE(manager->wheelEvent(&wheel));
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(manager->mouseDoubleClickEvent(&twice));
    manager->viewResized(320, 240);
    EXPECT_EQ("wheel 30 89 -240; size 320 240", Joined());
    EXPECT_EQ(320, manager->viewManager()->GetViewWidth());
}

TEST_F(ZylNavoraManagerInputTest, NothingIsConsumedWithoutAViewManager)
{
    // Events can still arrive after shutdown. Each handler with an answer has to say no, and
    // viewResized only has to return.
    manager->shutDown();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(manager->mousePressEvent(&press));
    EXPECT_FALSE(manager->mouseMoveEvent(&press));
    EXPECT_FALSE(manager->mouseReleaseEvent(&press));
    EXPECT_FALSE(KeyPress(Qt::Key_Space));
    EXPECT_FALSE(KeyRelease(Qt::Key_Space));
    QWheelEvent wheel(QPointF(30, 10), QPointF(130, 110), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_FALSE(manager->wheelEvent(&wheel));
    manager->viewResized(10, 10);
}

TEST_F(ZylNavoraManagerInputTest, NothingUnderTheCursorHidesBothTooltips)
{
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(manager->toolTipEvent(&help));
    // One call to the renderer is expected even though there is nothing to show, so an old tooltip
    // doesn't linger.
    ASSERT_EQ(1u, renderer.tooltips.size());
    EXPECT_EQ(L"-", renderer.tooltips[0]);
    EXPECT_FALSE(manager->toolTipEvent(nullptr));
}

TEST_F(ZylNavoraManagerInputTest, TheOnscreenPartOfTheView)
{
    // The result is in the view's own coordinates. At (700, 550) the desktop leaves 800 - 700 =
    // 100 columns and 600 - 550 = 50 rows; at (-50, -20) the visible part starts at (50, 20) and
    // is 150 x 80.
    EXPECT_EQ(QRect(0, 0, 200, 100), manager->onscreenRect());
    view.move(700, 550); // the desktop ends at 800 x 600
    EXPECT_EQ(QRect(0, 0, 100, 50), manager->onscreenRect());
    view.move(-50, -20);
    EXPECT_EQ(QRect(50, 20, 150, 80), manager->onscreenRect());
    view.move(900, 900);
    EXPECT_TRUE(manager->onscreenRect().isEmpty());
}

} // namespace
