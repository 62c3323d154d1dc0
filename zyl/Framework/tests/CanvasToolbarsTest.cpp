/*
 * Checks how the toolbars above a canvas pass events, time steps and tooltips on to their
 * elements. Recording elements write each request into one shared journal, so the journal's order
 * shows who was asked and where the dispatch ended. Input goes through the elements in the order
 * they were added, while updates run from the last to the first. Adding an element also writes a
 * line, which is why tests clear the journal before the part they examine. Elements on the stack
 * are destroyed before the canvas, so they are removed from the toolbars at the end of a test.
 */
#include "Widgets/CanvasToolbars.h"

#include "CanvasGizmo.h"
#include "LabelGizmo.h"
#include "ToolTestSupport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ToolbarLines = std::vector<std::string>;

// A canvas element without a graphics context that writes down what it
// is asked, takes the events it is told to, and may finish at an update.
class RecordingElement : public zyl::CanvasGizmo {
public:
    // The journal is borrowed and has to outlive the element. The optional counter goes up here
    // and down in the destructor, which lets a test see that an element was deleted without
    // touching it.
    RecordingElement(std::string name, ToolbarLines* journal, int* alive = nullptr)
        : zyl::CanvasGizmo(nullptr, nullptr)
        , m_name(std::move(name))
        , m_journal(journal)
        , m_alive(alive)
    {
        if (m_alive)
            ++*m_alive;
    }
    ~RecordingElement() override
    {
        if (m_alive)
            --*m_alive;
    }

    // The request is written down whatever the answer is, so a line in the journal means "was
    // asked" and not "took the event".
    bool OnMouseButtonDown(const zyl::MouseEvent& e) override { return note("down", e, takesMouse); }
    bool OnMouseButtonDoubleClick(const zyl::MouseEvent& e) override { return note("double", e, takesMouse); }
    bool OnMousePosition(const zyl::MouseEvent& e) override { return note("move", e, takesMouse); }
    bool OnMouseButtonUp(const zyl::MouseEvent& e) override { return note("up", e, takesMouse); }
    bool KeyTest(int key) override
    {
        m_journal->push_back(m_name + ":key" + std::to_string(key));
        return key == takesKey;
    }
    // Position and time are cut to whole numbers to keep the expected lines short: x 30, y 40 and
    // time 7.0 give "update 30,40@7". Returning false tells the toolbars that the element is
    // finished.
    bool Update(float x, float y, double time) override
    {
        m_journal->push_back(m_name + ":update " + std::to_string(int(x)) + "," + std::to_string(int(y)) + "@" +
                             std::to_string(int(time)));
        return !finishes;
    }
    void Show() override { m_journal->push_back(m_name + ":show"); }
    void Hide() override { m_journal->push_back(m_name + ":hide"); }

    bool takesMouse = false;
    // No key used in these tests has this value, so an element declines every key until a test
    // sets one.
    int takesKey = -1;
    bool finishes = false;

private:
    bool note(const char* what, const zyl::MouseEvent& e, bool answer)
    {
        m_journal->push_back(m_name + ":" + what + " " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)));
        return answer;
    }

    std::string m_name;
    ToolbarLines* m_journal;
    int* m_alive;
};

QMouseEvent Mouse(QEvent::Type type, int x, int y)
{
    return QMouseEvent(type, QPointF(x, y), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
}

// The view is declared before the toolbars because they are given its address; it is thus built
// first and destroyed last.
struct Canvas {
    fwtest::FakeView view;
    zyl::CanvasToolbars toolbars{&view};
    double clock = 0.0;
    Canvas()
    {
        // The tests set the time by hand instead of waiting. The function holds the address of
        // this object, so a Canvas must not be copied or moved.
        toolbars.SetClock([this] { return clock; });
    }
};

} // namespace

TEST(CanvasToolbars, MouseEventsStopAtTheFirstElementThatTakesThem)
{
    ToolbarLines journal;
    Canvas canvas;
    RecordingElement a("a", &journal), b("b", &journal), c("c", &journal);
    canvas.toolbars.AddGizmo(&a);
    canvas.toolbars.AddGizmo(&b);
    canvas.toolbars.AddGizmo(&c);
    EXPECT_EQ(journal, (ToolbarLines{"a:show", "b:show", "c:show"}));
    journal.clear();
    // Both b and c are willing, so the missing lines of c prove that the dispatch ended at b and
    // that c was not merely uninterested.
    b.takesMouse = true;
    c.takesMouse = true;

    QMouseEvent press = Mouse(QEvent::MouseButtonPress, 10, 20);
    EXPECT_TRUE(canvas.toolbars.OnMouseButtonDown(&press));
    QMouseEvent dbl = Mouse(QEvent::MouseButtonDblClick, 11, 21);
    EXPECT_TRUE(canvas.toolbars.OnMouseButtonDoubleClick(&dbl));
    QMouseEvent release = Mouse(QEvent::MouseButtonRelease, 12, 22);
    EXPECT_TRUE(canvas.toolbars.OnMouseButtonUp(&release));
    EXPECT_EQ(journal, (ToolbarLines{"a:down 10,20", "b:down 10,20", "a:double 11,21", "b:double 11,21", "a:up 12,22",
                                     "b:up 12,22"}));

    // Nobody takes a move, but its position is what the next step uses.
    journal.clear();
    b.takesMouse = c.takesMouse = false;
    QMouseEvent move = Mouse(QEvent::MouseMove, 30, 40);
    EXPECT_FALSE(canvas.toolbars.OnMousePosition(&move));
    // The position is kept even though the move was declined by all three elements.
    EXPECT_EQ(canvas.toolbars.LastCursorX(), 30.f);
    EXPECT_EQ(canvas.toolbars.LastCursorY(), 40.f);
    canvas.clock = 7.0;
    // The updates receive the remembered cursor position and the clock's time, 7, not the 0.02
    // passed here. They run in the order c, b, a.
    canvas.toolbars.Animate(0.02);
    EXPECT_EQ(journal, (ToolbarLines{"a:move 30,40", "b:move 30,40", "c:move 30,40", "c:update 30,40@7",
                                     "b:update 30,40@7", "a:update 30,40@7"}));

    // The wheel and key presses always go on.
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The result is false even though the wheel event is a real one, so handlers after the
    // toolbars still get to see it.
    EXPECT_FALSE(canvas.toolbars.OnMouseWheel(&wheel));
    canvas.toolbars.RemoveGizmo(&a);
    canvas.toolbars.RemoveGizmo(&b);
    canvas.toolbars.RemoveGizmo(&c);
}

TEST(CanvasToolbars, OnlyKeyReleasesReachTheElements)
{
    ToolbarLines journal;
    Canvas canvas;
    RecordingElement a("a", &journal), b("b", &journal), c("c", &journal);
    // Two elements wait for the same key, so only the order decides: a declines, b takes it and c
    // is never asked.
    b.takesKey = Qt::Key_H;
    c.takesKey = Qt::Key_H;
    for (auto* e : {&a, &b, &c})
        canvas.toolbars.AddGizmo(e);
    journal.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier);
    // The press is declined without asking an element, as the empty journal shows; the same key is
    // taken on its release.
    EXPECT_FALSE(canvas.toolbars.OnKeyDown(&press));
    EXPECT_TRUE(journal.empty());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_H, Qt::NoModifier);
    EXPECT_TRUE(canvas.toolbars.OnKeyUp(&release));
    const std::string h = std::to_string(int(Qt::Key_H));
    EXPECT_EQ(journal, (ToolbarLines{"a:key" + h, "b:key" + h}));
    QKeyEvent other(QEvent::KeyRelease, Qt::Key_J, Qt::NoModifier);
    EXPECT_FALSE(canvas.toolbars.OnKeyUp(&other));
    for (auto* e : {&a, &b, &c})
        canvas.toolbars.RemoveGizmo(e);
}

TEST(CanvasToolbars, FinishedElementsAreRemovedAndDeletedInTheSameStep)
{
    ToolbarLines journal;
    int alive = 0;
    Canvas canvas;
    RecordingElement a("a", &journal);
    // This one is on the heap because the toolbars delete a finished element. The pointer must not
    // be used after the step, and the counter takes its place in the check.
    auto* b = new RecordingElement("b", &journal, &alive);
    RecordingElement c("c", &journal);
    canvas.toolbars.AddGizmo(&a);
    canvas.toolbars.AddGizmo(b);
    canvas.toolbars.AddGizmo(&c);
    b->finishes = true;
    journal.clear();
    canvas.toolbars.Animate(0.02);
    // No event loop has run in between, so the deletion happened inside the step itself and was
    // not postponed.
    EXPECT_EQ(alive, 0);
    // The finished element is hidden before it goes, and a still gets its update. Running from
    // last to first keeps the position of a unchanged when b is taken out of the list.
    EXPECT_EQ(journal, (ToolbarLines{"c:update 0,0@0", "b:update 0,0@0", "b:hide", "a:update 0,0@0"}));
    EXPECT_EQ(canvas.toolbars.Elements(), (QList<zyl::CanvasGizmo*>{&a, &c}));
    canvas.toolbars.RemoveGizmo(&a);
    canvas.toolbars.RemoveGizmo(&c);
}

TEST(CanvasToolbars, RemovingTakesTheLaterEntryAndOnlyHidesAnUnknownElement)
{
    ToolbarLines journal;
    Canvas canvas;
    RecordingElement a("a", &journal), b("b", &journal), stranger("s", &journal);
    canvas.toolbars.AddGizmo(&a);
    canvas.toolbars.AddGizmo(&b);
    // The same element is added twice, giving a, b, a. Removing it once must leave a, b; taking
    // the earlier entry would leave b, a.
    canvas.toolbars.AddGizmo(&a);
    canvas.toolbars.RemoveGizmo(&a);
    EXPECT_EQ(canvas.toolbars.Elements(), (QList<zyl::CanvasGizmo*>{&a, &b}));
    journal.clear();
    canvas.toolbars.RemoveGizmo(&stranger);
    // An element that is not in the list is still told to hide, but the list itself stays as it
    // was.
    EXPECT_EQ(journal, (ToolbarLines{"s:hide"}));
    EXPECT_EQ(canvas.toolbars.Elements(), (QList<zyl::CanvasGizmo*>{&a, &b}));
    // Null is accepted; the list is emptied by the two removals after it.
    canvas.toolbars.RemoveGizmo(nullptr);
    canvas.toolbars.RemoveGizmo(&a);
    canvas.toolbars.RemoveGizmo(&b);
    EXPECT_TRUE(canvas.toolbars.Elements().isEmpty());
}

TEST(CanvasToolbars, TooltipLabelGoesAfterThreeSeconds)
{
    ToolbarLines journal;
    Canvas canvas;
    // Without elements the clock is not read and the tooltip stays.
    canvas.toolbars.ShowTooltip(50, 60, L"Orbit");
    ASSERT_NE(canvas.toolbars.Tooltip(), nullptr);
    // With no element present, even a jump of the clock to 100 does not make the label expire.
    canvas.clock = 100.0;
    canvas.toolbars.Animate(0.02);
    EXPECT_NE(canvas.toolbars.Tooltip(), nullptr);

    RecordingElement a("a", &journal);
    canvas.toolbars.AddGizmo(&a);
    // An element is present from here on, so the step reads the clock. It runs before the label is
    // shown, which fixes the starting time at 10.
    canvas.clock = 10.0;
    canvas.toolbars.Animate(0.02);               // now = 10
    canvas.toolbars.ShowTooltip(50, 60, L"Pan"); // a second one replaces the first, shown at 10
    zyl::LabelGizmo* label = canvas.toolbars.Tooltip();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Position().x, 50.f);
    // The label is placed above the given point by its own height: a height of 20 would put it at
    // y 40. The height is taken from the label so that the test does not depend on its size.
    EXPECT_EQ(label->Position().y, 60.f - label->Height());
    // With the label shown at 10, these are ages of 1, 2.9 and exactly 3 seconds. The limit itself
    // still keeps the label; 13.01 is the first time tried beyond it.
    const double steps[] = {11.0, 12.9, 13.0};
    for (double t : steps) {
        canvas.clock = t;
        canvas.toolbars.Animate(0.02);
        EXPECT_EQ(canvas.toolbars.Tooltip(), label) << t;
    }
    canvas.clock = 13.01;
    canvas.toolbars.Animate(0.02);
    EXPECT_EQ(canvas.toolbars.Tooltip(), nullptr);

    canvas.toolbars.ShowTooltip(1, 2, L"Look");
    canvas.toolbars.HideTooltip();
    EXPECT_EQ(canvas.toolbars.Tooltip(), nullptr);
    // Hiding again with no label left has to be accepted as well.
    canvas.toolbars.HideTooltip();
    canvas.toolbars.ShowTooltip(1, 2, L"Kept until the toolbars go");
    canvas.toolbars.RemoveGizmo(&a);
}

// The canvas offers each event to its toolbars first and to its tool stack
// after them, through the handler interfaces; the first that answers true
// ends the dispatch.
TEST(CanvasToolbars, ComeBeforeTheToolStackInTheViewsDispatch)
{
    ToolbarLines journal;
    Canvas canvas;
    // The stack is given the canvas's view and is declared after the canvas, so it is destroyed
    // while the view still exists.
    zyl::ToolManager stack(&canvas.view);
    fwtest::RecordingTool tool("t", &journal);
    ASSERT_TRUE(stack.PushTool(&tool, false));
    RecordingElement button("b", &journal);
    button.takesMouse = true;
    button.takesKey = Qt::Key_Space;
    canvas.toolbars.AddGizmo(&button);
    journal.clear();

    // These lists play the part of the canvas's dispatch. Their order is the rule under test: with
    // the stack in front, it would be asked before the button.
    const std::vector<zyl::IMouseEventHandler*> mouseOrder{&canvas.toolbars, &stack};
    const std::vector<zyl::IKeyEventHandler*> keyOrder{&canvas.toolbars, &stack};
    const auto pressAt = [&](int x, int y) {
        QMouseEvent press = Mouse(QEvent::MouseButtonPress, x, y);
        for (zyl::IMouseEventHandler* handler : mouseOrder)
            if (handler->OnMouseButtonDown(&press))
                return handler;
        // The null pointer is cast because all return statements of the lambda must have the same
        // type.
        return static_cast<zyl::IMouseEventHandler*>(nullptr);
    };
    // Releases are used instead of presses, since the toolbars offer no key press to their
    // elements.
    const auto keyUp = [&](int key) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        for (zyl::IKeyEventHandler* handler : keyOrder)
            if (handler->OnKeyUp(&release))
                return handler;
        return static_cast<zyl::IKeyEventHandler*>(nullptr);
    };

    EXPECT_EQ(pressAt(5, 6), static_cast<zyl::IMouseEventHandler*>(&canvas.toolbars));
    button.takesMouse = false;
    // The button was asked and declined, so the same kind of press now reaches the stack, which
    // takes it.
    EXPECT_EQ(pressAt(7, 8), static_cast<zyl::IMouseEventHandler*>(&stack));
    EXPECT_EQ(keyUp(Qt::Key_Space), static_cast<zyl::IKeyEventHandler*>(&canvas.toolbars));
    EXPECT_EQ(keyUp(Qt::Key_A), static_cast<zyl::IKeyEventHandler*>(&stack));
    // The toolbars were asked first every time.
    EXPECT_EQ(journal, (ToolbarLines{"b:down 5,6", "b:down 7,8", "b:key" + std::to_string(int(Qt::Key_Space)),
                                     "b:key" + std::to_string(int(Qt::Key_A))}));
    canvas.toolbars.RemoveGizmo(&button);
    // The tool is a local declared after the stack and is destroyed first, so it has to leave the
    // stack before the test ends.
    stack.PopAllTools();
}
