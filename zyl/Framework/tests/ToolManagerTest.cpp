/*
 * Replays short scripts of pushes, pops and activations on a tool stack and compares what the
 * tools were told, in order, with a table of expected journals. Each script gets its own view,
 * manager and recording tools, and the tools write to one shared journal, so the order of calls
 * between different tools is checked as well. The remaining tests drive a single tool or the
 * manager directly, covering attachment, unhandled events, forwarding and tools destroyed while in
 * use. Tools belong to the tests and not to the manager, so a stack is emptied, and its default
 * cleared, while the tools are still alive.
 */
#include "Tools/Tool.h"
#include "Tools/ToolManager.h"

#include "LogCapture.h"
#include "ToolTestSupport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

using fwtest::FakeView;
using fwtest::RecordingTool;

namespace {

// The log messages are compared as whole strings, so a change of wording in the manager has to be
// repeated here.
const char* const kDefaultOnStack =
    "ToolManager::PushTool : Pushing default tool onto non-empty tool stack not allowed.";
const char* const kAlreadyOnStack = "ToolManager::PushTool : Pushing tool already on stack not allowed.";
const char* const kNoLongerCurrent =
    "ToolManager::OneShotToolFinished : One-shot tool finished but is no longer the current tool.";

// Runs a script of steps on a stack of tools d, t, u (plain), o (one-shot by
// its own answer) and r (refuses every view). Steps: "default X", "push X",
// "once X" (pushed as one-shot), "pop", "popall", "activate X", "finish X",
// "cancel X". The journal gets each tool's calls and, after each step, "=" and
// the step's result where it has one ("=1"/"=0" for a push, "=X" or "=-" for
// a pop).
struct StackRun {
    // Calls from all tools and the step results share this one list, which is what makes their
    // relative order testable.
    std::vector<std::string> journal;
    std::string stack; // bottom first, blank-separated
    // "-" if there is no current tool; the stack string is empty in that case.
    std::string current;
    std::vector<std::string> logLines;
};

StackRun RunScript(const std::string& script)
{
    // Declared first because the tools keep a pointer to its journal. Locals are destroyed in
    // reverse order, so the tools go before the manager, the manager before the view, and the
    // journal outlives them all.
    StackRun run;
    zyltest::LogCapture capture(zyl::LogLevel::Warn);
    FakeView view;
    zyl::ToolManager manager(&view);
    // The manager needs the view when it is built, so the link back can only be set afterwards.
    view.manager = &manager;
    std::map<std::string, std::unique_ptr<RecordingTool>> tools;
    for (const char* name : {"d", "t", "u", "r"})
        tools[name] = std::make_unique<RecordingTool>(name, &run.journal);
    tools["o"] = std::make_unique<RecordingTool>("o", &run.journal, true);
    tools["r"]->refuse = true;

    std::istringstream steps(script);
    std::string step;
    // Steps are split at semicolons. Reading with >> skips the blank after each one, so "default
    // d; push t" gives the steps "default d" and "push t".
    while (std::getline(steps, step, ';')) {
        std::istringstream words(step);
        std::string op, name;
        words >> op >> name;
        // A step without a name yields a null tool, which is how a bare "push" tests the refusal
        // of null. A name that is not in the map throws.
        RecordingTool* tool = name.empty() ? nullptr : tools.at(name).get();
        if (op == "default") {
            manager.SetDefaultTool(tool);
        } else if (op == "push" || op == "once") {
            // The result is added after the call returns, so it follows everything the tools
            // recorded during the push.
            run.journal.push_back(manager.PushTool(tool, op == "once") ? "=1" : "=0");
        } else if (op == "pop") {
            zyl::Tool* popped = manager.PopTool();
            // The popped tool can still be read, because the map owns it and the manager merely
            // hands back the pointer.
            run.journal.push_back("=" + (popped ? popped->objectName().toStdString() : std::string("-")));
        } else if (op == "popall") {
            manager.PopAllTools();
        } else if (op == "activate") {
            manager.ActivateTool(tool);
        } else if (op == "finish") {
            // Finishing is triggered on the tool and not on the manager. The manager must learn of
            // it through its connection to the tool, which exists only while the tool is on the
            // stack as a one-shot.
            tool->finish();
        } else if (op == "cancel") {
            tool->cancel();
        } else {
            // A misspelt step fails the test instead of being skipped unnoticed.
            ADD_FAILURE() << "unknown step " << op;
        }
    }
    // Index 0 is the bottom of the stack, so the default tool, when present there, is written
    // first, as in "d t u".
    for (int i = 0; i < manager.StackCount(); ++i)
        run.stack += (i ? " " : "") + manager.ToolAt(i)->objectName().toStdString();
    run.current = manager.CurrentTool() ? manager.CurrentTool()->objectName().toStdString() : "-";
    // The invariants: everything in the stack is attached; only the top runs.
    for (int i = 0; i < manager.StackCount(); ++i) {
        zyl::Tool* tool = manager.ToolAt(i);
        EXPECT_EQ(tool->view(), &view) << script;
        // With three tools, indices 0 and 1 must be suspended, and index 2 must run because 2 + 1
        // is not below 3.
        EXPECT_EQ(tool->suspended(), i + 1 < manager.StackCount()) << script << " at " << i;
    }
    for (const auto& entry : tools) {
        // This also covers tools the script never pushed: a fresh tool starts out detached and
        // suspended, the same state a popped or refused one must return to.
        if (!manager.ContainsTool(entry.second.get())) {
            EXPECT_EQ(entry.second->view(), nullptr) << script << " " << entry.first;
            EXPECT_TRUE(entry.second->suspended()) << script << " " << entry.first;
        }
    }
    // Taken before the clean-up below, so that only messages from the script itself are compared.
    run.logLines = capture.messages();
    // The view empties its stack before it goes, as the canvas does; what
    // that does is not part of the script's journal.
    const StackRun result = run;
    // The tools still write to run.journal here, hence the copy above. Popping all leaves the
    // default tool on the stack, so the default is cleared in a second step; both must happen
    // before the tools are destroyed.
    manager.PopAllTools();
    manager.SetDefaultTool(nullptr);
    return result;
}

using Lines = std::vector<std::string>;

// One script with its expected outcome. The first text is a description that is shown when the
// case fails; the journal must match entry by entry, and empty log lines mean that no warning is
// expected.
struct StackCase {
    const char* what;
    const char* script;
    const char* stack;
    const char* current;
    Lines journal;
    Lines logLines;
};

// In the journals "+view" and "-view" mark gaining and losing the view, ":run" and ":susp" the
// change of state. A refused push shows the order: d is suspended, r refuses, d runs again and the
// result is "=0". Activating t in the stack d, t, u pops u and then t itself, so t runs briefly,
// is detached, d runs, and t is attached anew. A tool below the top is thus not simply uncovered;
// it goes through a full detach and attach.
const StackCase kStackCases[] = {
    {"a default on an empty stack is pushed at once", "default d", "d", "d", {"d+view", "d:run"}, {}},
    {"a push suspends the tool below before the new one attaches",
     "default d; push t",
     "d t",
     "t",
     {"d+view", "d:run", "d:susp", "t+view", "t:run", "=1"},
     {}},
    {"a pop detaches the top and resumes the one below",
     "default d; push t; pop",
     "d",
     "d",
     {"d+view", "d:run", "d:susp", "t+view", "t:run", "=1", "t:susp", "t-view", "t:detached", "d:run", "=t"},
     {}},
    {"the lone default tool is never popped", "default d; pop", "d", "d", {"d+view", "d:run", "=-"}, {}},
    {"an empty stack pops nothing", "pop", "", "-", {"=-"}, {}},
    {"the default tool cannot be pushed onto a non-empty stack",
     "default d; push t; push d",
     "d t",
     "t",
     {"d+view", "d:run", "d:susp", "t+view", "t:run", "=1", "=0"},
     {kDefaultOnStack}},
    {"a tool cannot be pushed twice", "push t; push t", "t", "t", {"t+view", "t:run", "=1", "=0"}, {kAlreadyOnStack}},
    {"a null tool is refused silently", "push", "", "-", {"=0"}, {}},
    {"a one-shot tool that finishes is popped",
     "default d; once t; finish t",
     "d",
     "d",
     {"d+view", "d:run", "d:susp", "t+view", "t:run", "=1", "t:susp", "t-view", "t:detached", "d:run"},
     {}},
    {"a one-shot tool that is cancelled is popped alike",
     "default d; once t; cancel t",
     "d",
     "d",
     {"d+view", "d:run", "d:susp", "t+view", "t:run", "=1", "t:susp", "t-view", "t:detached", "d:run"},
     {}},
    {"a covered one-shot tool that finishes stays, with a warning",
     "default d; once t; push u; finish t",
     "d t u",
     "u",
     {"d+view", "d:run", "d:susp", "t+view", "t:run", "=1", "t:susp", "u+view", "u:run", "=1"},
     {kNoLongerCurrent}},
    {"a tool pushed without one-shot ignores its own finish",
     "default d; push t; finish t",
     "d t",
     "t",
     {"d+view", "d:run", "d:susp", "t+view", "t:run", "=1"},
     {}},
    {"a popped one-shot tool is no longer connected",
     "once t; pop; finish t",
     "",
     "-",
     {"t+view", "t:run", "=1", "t:susp", "t-view", "t:detached", "=t"},
     {}},
    {"activating a tool below the top pops down to the default and pushes it anew",
     "default d; push t; push u; activate t",
     "d t",
     "t",
     {"d+view", "d:run",  "d:susp",     "t+view", "t:run",  "=1",         "t:susp",
      "u+view", "u:run",  "=1",         "u:susp", "u-view", "u:detached", "t:run",
      "t:susp", "t-view", "t:detached", "d:run",  "d:susp", "t+view",     "t:run"},
     {}},
    {"activating the default pops everything above it",
     "default d; push t; push u; activate d",
     "d",
     "d",
     {"d+view", "d:run", "d:susp", "t+view", "t:run", "=1", "t:susp", "u+view", "u:run", "=1", "u:susp", "u-view",
      "u:detached", "t:run", "t:susp", "t-view", "t:detached", "d:run"},
     {}},
    {"activating the current tool does nothing",
     "default d; push t; activate t",
     "d t",
     "t",
     {"d+view", "d:run", "d:susp", "t+view", "t:run", "=1"},
     {}},
    {"an activated tool that calls itself one-shot leaves when it finishes",
     "default d; activate o; finish o",
     "d",
     "d",
     {"d+view", "d:run", "d:susp", "o+view", "o:run", "o:susp", "o-view", "o:detached", "d:run"},
     {}},
    {"popping all of two tools above no default brings the default alone",
     "push t; push u; default d; popall",
     "d",
     "d",
     {"t+view", "t:run", "=1", "t:susp", "u+view", "u:run", "=1", "u:susp", "u-view", "u:detached", "t:run", "t:susp",
      "t-view", "t:detached", "d+view", "d:run"},
     {}},
    {"a new default replaces a current old default",
     "default d; default t",
     "t",
     "t",
     {"d+view", "d:run", "d:susp", "d-view", "d:detached", "t+view", "t:run"},
     {}},
    {"an old default below the top stays where it is",
     "default d; push u; default t",
     "d u",
     "u",
     {"d+view", "d:run", "d:susp", "u+view", "u:run", "=1"},
     {}},
    {"a tool that refuses the view leaves the stack as it was",
     "default d; push r",
     "d",
     "d",
     {"d+view", "d:run", "d:susp", "r:refuse", "d:run", "=0"},
     {}},
    {"a refused tool on an empty stack leaves it empty",
     "push r; push t",
     "t",
     "t",
     {"r:refuse", "=0", "t+view", "t:run", "=1"},
     {}},
};

} // namespace

TEST(ToolManagerScripts, TableOfSequences)
{
    for (const StackCase& c : kStackCases) {
        // Names the case in each failure message. The checks below do not abort, so one failing
        // case does not hide the later ones.
        SCOPED_TRACE(c.what);
        const StackRun run = RunScript(c.script);
        EXPECT_EQ(run.stack, c.stack);
        EXPECT_EQ(run.current, c.current);
        EXPECT_EQ(run.journal, c.journal);
        EXPECT_EQ(run.logLines, c.logLines);
    }
}

TEST(ToolBase, FreshToolIsDetachedAndSuspended)
{
    zyl::Tool tool;
    EXPECT_TRUE(tool.suspended());
    EXPECT_EQ(tool.view(), nullptr);
    // A tool has no parent that would delete it; whoever creates it has to keep it alive and
    // destroy it.
    EXPECT_EQ(tool.parent(), nullptr);
    // By default a drag begins with the left button and no modifier keys.
    EXPECT_EQ(tool.beginDragButton(), Qt::LeftButton);
    EXPECT_EQ(tool.beginDragModifiers(), Qt::NoModifier);
    EXPECT_FALSE(tool.isOneShot());
    tool.setBeginDragButton(Qt::RightButton);
    tool.setBeginDragModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tool.beginDragButton(), Qt::RightButton);
    EXPECT_EQ(tool.beginDragModifiers(), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_STREQ(tool.metaObject()->className(), "zyl::Tool");
}

TEST(ToolBase, AttachingMovesBetweenViewsThroughOneDetach)
{
    FakeView v, w;
    zyl::Tool tool;
    std::vector<zyl::Tool*> detached;
    // The signal is recorded together with the tool it carries, so the size of this list counts
    // the real detachments.
    QObject::connect(&tool, &zyl::Tool::viewDetached, [&detached](zyl::Tool* t) { detached.push_back(t); });
    EXPECT_FALSE(tool.attachView(nullptr));
    EXPECT_EQ(tool.view(), nullptr);

    EXPECT_TRUE(tool.attachView(&v));
    EXPECT_EQ(tool.view(), &v);
    EXPECT_FALSE(tool.suspended());
    EXPECT_EQ(int(detached.size()), 0);

    // Null is refused and the present view is kept. Passing null is therefore no way to detach a
    // tool; that takes detachView.
    EXPECT_FALSE(tool.attachView(nullptr));
    EXPECT_EQ(tool.view(), &v);

    // Moving straight from one view to another counts as one detachment, without a separate call
    // to detachView.
    EXPECT_TRUE(tool.attachView(&w));
    EXPECT_EQ(tool.view(), &w);
    // Stops the test if the list is empty, as the next line reads its first element.
    ASSERT_EQ(int(detached.size()), 1);
    EXPECT_EQ(detached.at(0), &tool);

    // Attaching again to the same view keeps a suspended tool suspended.
    tool.setSuspended(true);
    // Attaching to the present view succeeds but changes nothing: no signal is sent and the count
    // stays at 1. A first attachment, by contrast, sets the tool running.
    EXPECT_TRUE(tool.attachView(&w));
    EXPECT_TRUE(tool.suspended());
    EXPECT_EQ(int(detached.size()), 1);

    tool.detachView();
    EXPECT_EQ(tool.view(), nullptr);
    EXPECT_TRUE(tool.suspended());
    EXPECT_EQ(int(detached.size()), 2);
    // Detaching twice is harmless: the second call finds no view and sends no signal, so the count
    // stays at 2.
    tool.detachView();
    EXPECT_EQ(int(detached.size()), 2);
}

TEST(ToolBase, PlainToolConsumesNothingAndIsFoundThroughItsInterfaces)
{
    zyl::Tool tool;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QWheelEvent wheel(QPointF(3, 4), QPointF(3, 4), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QTabletEvent tablet(QEvent::TabletPress, QPointF(1, 1), QPointF(1, 1), QTabletEvent::Stylus, QTabletEvent::Pen, 0.5,
                        0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::LeftButton, Qt::LeftButton);
    // The motion handler takes a bare array; these tests always give it six values.
    float motion[6] = {1, 2, 3, 4, 5, 6};
    // False means that the event was not handled. The base class answers this for every kind of
    // event, so a derived tool need only override the ones it uses.
    EXPECT_FALSE(tool.OnMouseButtonDown(&press));
    EXPECT_FALSE(tool.OnMouseButtonDoubleClick(&press));
    EXPECT_FALSE(tool.OnMousePosition(&press));
    EXPECT_FALSE(tool.OnMouseButtonUp(&press));
    EXPECT_FALSE(tool.OnMouseWheel(&wheel));
    EXPECT_FALSE(tool.OnKeyDown(&key));
    EXPECT_FALSE(tool.OnKeyUp(&key));
    EXPECT_FALSE(tool.OnTabletEvent(&tablet));
    EXPECT_FALSE(tool.OnMove3D(motion));

    QObject* object = &tool;
    // An interface pointer can differ in address from the object itself. Comparing with the static
    // cast shows that Qt's look-up finds the right base part of the same tool.
    EXPECT_EQ(qobject_cast<zyl::IMouseEventHandler*>(object), static_cast<zyl::IMouseEventHandler*>(&tool));
    EXPECT_EQ(qobject_cast<zyl::I3DEventHandler*>(object), static_cast<zyl::I3DEventHandler*>(&tool));
    // Deleting through an interface pointer runs the whole destructor.
    bool destroyed = false;
    // The destroyed signal comes from the QObject destructor. Receiving it shows that deletion
    // through the interface reaches that base too, which requires a virtual destructor in the
    // interface.
    auto* other = new zyl::Tool;
    QObject::connect(other, &QObject::destroyed, [&destroyed] { destroyed = true; });
    delete static_cast<zyl::IKeyEventHandler*>(other);
    EXPECT_TRUE(destroyed);
}

TEST(ToolManagerForwarding, EventsGoToTheCurrentToolWhateverItsState)
{
    FakeView view;
    zyl::ToolManager manager(&view);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QKeyEvent key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    float motion[6] = {};
    // No current tool: nothing is handled and notifications go nowhere.
    EXPECT_FALSE(manager.OnMouseButtonDown(&press));
    EXPECT_FALSE(manager.OnKeyUp(&key));
    EXPECT_FALSE(manager.OnMove3D(motion));
    // There is nobody to notify here; the call just has to return without touching a tool.
    manager.OnViewShown();

    std::vector<std::string> journal;
    // Declared after the manager, so both tools are destroyed before it; the stack must be emptied
    // at the end of the test while they still exist.
    RecordingTool below("d", &journal), top("t", &journal);
    manager.SetDefaultTool(&below);
    ASSERT_TRUE(manager.PushTool(&top, false));
    // Drops the entries from attaching and suspending, so that only what is forwarded from here on
    // is compared.
    journal.clear();
    EXPECT_TRUE(manager.OnMouseButtonDown(&press));
    EXPECT_TRUE(manager.OnKeyUp(&key));
    // The manager passes on the tool's own answer: true for the events above, false for this one.
    top.answer = false;
    EXPECT_FALSE(manager.OnMove3D(motion));
    manager.OnViewShown();
    // Only the top tool hears of the view being shown. The single entry also shows that the mouse,
    // key and motion events leave nothing in the journal.
    EXPECT_EQ(journal, (Lines{"t:shown"}));
    // A suspended current tool still gets the events.
    top.answer = true;
    // Set on the tool directly, past the manager, which still treats it as the current one.
    top.setSuspended(true);
    EXPECT_TRUE(manager.OnMouseButtonDown(&press));
    // Valid indices run from 0 to StackCount() - 1; on either side the answer is null.
    EXPECT_EQ(manager.ToolAt(-1), nullptr);
    EXPECT_EQ(manager.ToolAt(manager.StackCount()), nullptr);
    EXPECT_EQ(manager.View(), &view);
    manager.PopAllTools();
    manager.SetDefaultTool(nullptr);
}

TEST(ToolManagerForwarding, ToolDestroyedOnTheStackIsForgotten)
{
    FakeView view;
    zyl::ToolManager manager(&view);
    std::vector<std::string> journal;
    RecordingTool base("d", &journal);
    manager.SetDefaultTool(&base);
    // Held by a pointer of its own so that it can be destroyed in the middle of the test, while
    // the manager still has it on the stack.
    auto top = std::make_unique<RecordingTool>("t", &journal);
    ASSERT_TRUE(manager.PushTool(top.get(), true));
    // Destroying the top tool works like a pop: the count falls from 2 to 1 and the default below
    // runs again, without any call to the manager.
    top.reset();
    EXPECT_EQ(manager.StackCount(), 1);
    EXPECT_EQ(manager.CurrentTool(), &base);
    EXPECT_FALSE(base.suspended());

    // A destroyed default is no longer pushed back.
    {
        RecordingTool gone("g", &journal);
        // The old default is the current tool at this point, so it is replaced on the stack. The
        // new one is then destroyed at the end of this block.
        manager.SetDefaultTool(&gone);
    }
    EXPECT_EQ(manager.DefaultTool(), nullptr);
    // Popping all normally brings the default back. With the default forgotten there is nothing to
    // push, so the stack ends up empty.
    manager.PopAllTools();
    EXPECT_EQ(manager.StackCount(), 0);
}
