// Input routing of the view manager: which receiver gets each mouse, wheel
// and key event in which state, and the wheel-side drags on a real wheel.
#include "Cam3DController.h"
#include "FakeHost.h"
#include "Gyrant.h"
#include "Helmring.h"
#include "HelmringObserver.h"
#include "HelmringTestSupport.h"
#include "MouseWheelZoomTool.h"
#include "NavigationBar.h"
#include "OrbitTool.h"
#include "PanTool.h"
#include "PivotBall.h"
#include "PixelIcon2D.h"
#include "Storyboard.h"
#include "StoryboardTestHost.h"
#include "Tool.h"
#include "Toolbar.h"
#include "ToolbarButton.h"
#include "TrackMenu.h"
#include "ViewManager.h"
#include "ViewManagerRewindShotObserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace Navora;

namespace {

using Log = std::vector<std::string>;

// Each receiver logs what it is offered as "<receiver> <event>" and takes
// the event when its name is in the set of takers.
struct Routing {
    // The log holds offers as well as plain notes such as draws, in the order they happen, which
    // is what the tests compare.
    Log log;
    std::set<std::string> takers;
    bool Offer(const std::string& receiver, const std::string& event)
    {
        // Logged before the answer is known, so a refused offer shows up too. The takers are
        // looked up by receiver and not by event: a receiver in the set takes whatever it is
        // offered.
        log.push_back(receiver + " " + event);
        return takers.count(receiver) > 0;
    }
};

// Overrides the input, drawing and resource calls of the cube, so that no camera or artwork is
// needed, while its parameters stay those of the real class.
class RecordingCube : public Gyrant {
public:
    explicit RecordingCube(Routing* r) : routing(r) {}
    bool OnMouseMove(int, int) override { return routing->Offer("cube", "move"); }
    bool OnMouseDown(int, int) override { return routing->Offer("cube", "down"); }
    bool OnMouseUp() override { return routing->Offer("cube", "up"); }
    bool OnRightMouseDown() override { return routing->Offer("cube", "right down"); }
    bool OnRightMouseUp(int, int) override { return routing->Offer("cube", "right up"); }
    void Update(bool) override {}
    // The suspended flag is read at the moment of drawing. This shows a value that the manager
    // sets for the draw and puts back afterwards.
    void Render() override { routing->log.push_back(GetParameters().suspended ? "cube draw inactive" : "cube draw"); }
    // Offer comes first in the expression, so the call is logged even when it is meant to fail.
    // The result is false when fail is set and the cube is not among the takers.
    bool CreateResources() override { return routing->Offer("cube", "create") || !fail; }
    bool ReleaseResources() override { return routing->Offer("cube", "destroy") || true; }
    bool fail = false;
    Routing* routing;
};

// Mouse and key events, creation and drawing are replaced, while the rewind history, the pivot
// ball and the observers are still those of the real wheel.
class RoutingWheel : public Helmring {
public:
    explicit RoutingWheel(Routing* r) : routing(r) {}
    bool MouseMove(int, int) override { return routing->Offer("wheel", "move"); }
    bool MouseDown(int, int, int) override { return routing->Offer("wheel", "down"); }
    bool MouseUp(int, int) override { return routing->Offer("wheel", "up"); }
    bool KeyDown(int key, int, int) override { return routing->Offer("wheel", "key down " + std::to_string(key)); }
    bool KeyUp(int key, int, int) override { return routing->Offer("wheel", "key up " + std::to_string(key)); }
    // Answers from openType, which a test may write directly to pretend that a wheel is open.
    unsigned GetActiveWheelIndex() override { return openType; }
    void Render() override { routing->log.push_back("wheel draw"); }
    bool Create() override { return routing->Offer("wheel", "create") || !fail; }
    bool Destroy() override { return routing->Offer("wheel", "destroy") || true; }
    bool fail = false;
    // Stores the index without telling the observers, so a test that needs an opening notice has
    // to send it itself.
    void ShowWheel(unsigned index, int, int) override
    {
        routing->log.push_back("wheel show " + std::to_string(index));
        openType = index;
    }
    Routing* routing;
    unsigned openType = HelmringNone;
};

class RecordingBar : public NavigationBar {
public:
    explicit RecordingBar(Routing* r) : routing(r) {}
    bool OnPointerMove(int, int) override { return routing->Offer("bar", "move"); }
    bool OnPointerDown(int, int) override { return routing->Offer("bar", "down"); }
    bool OnPointerUp(int, int) override { return routing->Offer("bar", "up"); }
    bool OnContextRequest(int, int) override { return routing->Offer("bar", "context"); }
    void Draw() override { routing->log.push_back("bar draw"); }
    bool Create() override { return routing->Offer("bar", "create") || true; }
    bool Destroy() override { return routing->Offer("bar", "destroy") || true; }
    // Keeps the last state per button id, so a test can see how the manager mirrors the current
    // tool on the bar.
    bool SetButtonToggled(int id, bool on) override
    {
        toggled[id] = on;
        return true;
    }
    std::map<int, bool> toggled;
    Routing* routing;
};

// Fields such as insideStrip and hoverIndex stay those of the base class. Tests set them directly,
// because the replaced pointer methods never work them out.
class RecordingToolbar : public Toolbar {
public:
    explicit RecordingToolbar(Routing* r) : routing(r) {}
    bool OnPointerMove(int, int) override { return routing->Offer("toolbar", "move"); }
    bool OnPointerDown(int, int) override { return routing->Offer("toolbar", "down"); }
    bool OnPointerUp(int, int) override { return routing->Offer("toolbar", "up"); }
    bool OnContextRequest(int, int) override { return routing->Offer("toolbar", "context"); }
    void Draw() override { routing->log.push_back("toolbar draw"); }
    bool Initialize() override { return routing->Offer("toolbar", "create") || true; }
    bool Shutdown() override { return routing->Offer("toolbar", "destroy") || true; }
    Routing* routing;
};

class RecordingStrip : public Storyboard {
public:
    explicit RecordingStrip(Routing* r) : routing(r) {}
    bool OnMouseMove(int, int) override { return routing->Offer("strip", "move"); }
    bool OnMouseDown(int, int) override { return routing->Offer("strip", "down"); }
    bool OnMouseUp(int, int) override { return routing->Offer("strip", "up"); }
    bool OnKeyDown(int key) override { return routing->Offer("strip", "key down " + std::to_string(key)); }
    bool OnKeyUp(int key) override { return routing->Offer("strip", "key up " + std::to_string(key)); }
    bool OnContextMenu() override { return routing->Offer("strip", "context"); }
    // The flag tells a full draw from one without the strip, and the log uses a different word for
    // each.
    void Draw(bool withStrip) override { routing->log.push_back(withStrip ? "strip draw" : "strip transition"); }
    bool Initialize() override { return routing->Offer("strip", "create") || true; }
    bool Shutdown() override { return routing->Offer("strip", "destroy") || true; }
    Routing* routing;
};

// The receiver name is given per instance, so two registered tools can be told apart in the log
// and in the set of takers.
class RecordingTool : public Tool {
public:
    RecordingTool(Routing* r, std::string name) : routing(r), name(std::move(name)) {}
    bool OnMouseMove(int, int) override { return routing->Offer(name, "move"); }
    bool OnMouseWheel(int, int, int delta) override { return routing->Offer(name, "wheel " + std::to_string(delta)); }
    bool OnLeftButtonDown(int, int) override { return routing->Offer(name, "down"); }
    bool OnLeftButtonUp(int, int) override { return routing->Offer(name, "up"); }
    bool OnKeyDown(int key) override { return routing->Offer(name, "key down " + std::to_string(key)); }
    bool OnKeyUp(int key) override { return routing->Offer(name, "key up " + std::to_string(key)); }
    void Activate() override { routing->log.push_back(name + " activate"); }
    void Deactivate() override { routing->log.push_back(name + " deactivate"); }
    void Render() override { routing->log.push_back(name + " draw"); }
    Routing* routing;
    std::string name;
};

class RoutingHost : public ShotTestHost {
public:
    void RequestApplicationUpdate() override { ++updates; }
    int updates = 0;
};

// Every receiver present, none of them real: the routing alone decides who
// hears what.
struct Scene {
    // Everything is attached before the tool is selected and the view sized. The log is cleared
    // last, because these steps make entries of their own, such as the tool's activation.
    Scene()
    {
        manager.SetCameraOperations(&host);
        manager.SetRenderer(&renderer);
        manager.SetNavigationBar(&bar);
        manager.SetHelmring(&wheel);
        manager.SetGyrant(&cube);
        manager.SetStoryboard(&strip);
        manager.AddToolbar(&toolbar);
        // Ownership of the tool goes to the manager: the scene never deletes it, and a test that
        // takes a tool back has to.
        manager.RegisterTool(20, new RecordingTool(&routing, "tool"));
        manager.SelectTool(20);
        manager.SetViewSize(800, 600);
        routing.log.clear();
    }
    ~Scene()
    {
        // The manager is declared last and so is destroyed first. The widgets are detached while
        // both sides still exist.
        manager.SetHelmring(nullptr);
        manager.SetGyrant(nullptr);
        manager.SetStoryboard(nullptr);
    }

    // Declared first, so that it is ready when the receivers take its address and outlives all of
    // them.
    Routing routing;
    RoutingHost host;
    WidgetTestRenderer renderer;
    RecordingBar bar{&routing};
    RoutingWheel wheel{&routing};
    RecordingCube cube{&routing};
    RecordingStrip strip{&routing};
    RecordingToolbar toolbar{&routing};
    ViewManager manager;
};

class RoutingTest : public ::testing::Test {
protected:
    // Has to stand before the references, since members are initialised in the order of their
    // declaration and the references bind into it.
    Scene scene;
    Routing& routing = scene.routing;
    RoutingHost& host = scene.host;
    WidgetTestRenderer& renderer = scene.renderer;
    RecordingBar& bar = scene.bar;
    RoutingWheel& wheel = scene.wheel;
    RecordingCube& cube = scene.cube;
    RecordingToolbar& toolbar = scene.toolbar;
    ViewManager& manager = scene.manager;
};

// One row of the table: who takes, what happened before, the event, and then the exact log and the
// answer expected.
struct RoutingCase {
    const char* name;
    std::set<std::string> takers;
    // Gets the scene as well as the manager, because some states, such as the cursor being over
    // the toolbar, are set on a receiver.
    std::function<void(ViewManager&, Scene*)> state; // before the log is cleared
    std::function<bool(ViewManager&)> event;
    Log expected;
    bool taken;
};

} // namespace

TEST(ViewManagerRoutingTable, EveryEventKindGoesToItsReceiversInOrder)
{
    auto none = [](ViewManager&, Scene*) {};
    // The move uses the same point as the press. This matters for the row where a move repeats the
    // press position with the button down and reaches nobody.
    auto move = [](ViewManager& m) { return m.OnMouseMove(100, 100); };
    auto press = [](ViewManager& m) { return m.OnLeftButtonDown(100, 100); };
    auto release = [](ViewManager& m) { return m.OnLeftButtonUp(100, 100); };
    auto pressed = [](ViewManager& m, Scene*) { m.OnLeftButtonDown(100, 100); };
    auto presenting = [](ViewManager& m, Scene*) { m.SetPresentationMode(true); };
    // Receivers are asked in turn until one takes the event, so a row with a taker ends its log
    // there. The tool comes before the strip for a move but after it for a press. Presentation
    // mode drops bar, cube and wheel from presses and releases, though not from moves.
    const RoutingCase cases[] = {
        {"move, nobody takes",
         {},
         none,
         move,
         {"bar move", "toolbar move", "cube move", "wheel move", "tool move", "strip move"},
         false},
        {"move taken by the bar", {"bar"}, none, move, {"bar move"}, true},
        {"move taken by the cube", {"cube"}, none, move, {"bar move", "toolbar move", "cube move"}, true},
        {"move taken by the tool",
         {"tool"},
         none,
         move,
         {"bar move", "toolbar move", "cube move", "wheel move", "tool move"},
         true},
        {"move in presentation mode reaches everyone",
         {},
         presenting,
         move,
         {"bar move", "toolbar move", "cube move", "wheel move", "tool move", "strip move"},
         false},
        {"move repeating the press with the left button down", {}, pressed, move, {}, false},
        {"press, nobody takes",
         {},
         none,
         press,
         {"bar down", "toolbar down", "cube down", "wheel down", "strip down", "tool down"},
         false},
        {"press on the bar goes nowhere else", {"bar"}, none, press, {"bar down"}, true},
        {"press on the cube", {"cube"}, none, press, {"bar down", "toolbar down", "cube down"}, true},
        {"press on the strip",
         {"strip"},
         none,
         press,
         {"bar down", "toolbar down", "cube down", "wheel down", "strip down"},
         true},
        {"press in presentation mode", {}, presenting, press, {"toolbar down", "strip down", "tool down"}, false},
        {"press while the right button is held",
         {},
         [](ViewManager& m, Scene*) { m.OnRightButtonDown(100, 100); },
         press,
         {},
         false},
        {"press over an extra toolbar keeps it from the tool",
         {},
         [](ViewManager&, Scene* t) { t->toolbar.insideStrip = true; },
         press,
         {"bar down", "toolbar down", "cube down", "wheel down", "strip down"},
         false},
        {"press in the reserved corner",
         {},
         [](ViewManager& m, Scene*) {
             // The corner lies at the top left and y points up, so in a view 600 high it covers x
             // up to 200 and y from 550. The point (10, 590) is inside: bar and toolbar are still
             // asked, then the manager takes the press itself.
             m.SetCornerSize(200, 50);
             m.SetCornerReserved(true);
         },
         [](ViewManager& m) { return m.OnLeftButtonDown(10, 590); },
         {"bar down", "toolbar down"},
         true},
        {"release of a routed press",
         {},
         pressed,
         release,
         {"bar up", "toolbar up", "cube up", "wheel up", "strip up", "tool up"},
         false},
        {"release taken by the wheel",
         {"wheel"},
         pressed,
         release,
         {"bar up", "toolbar up", "cube up", "wheel up"},
         true},
        {"release in presentation mode",
         {},
         [](ViewManager& m, Scene*) {
             // Presentation mode comes first, so the press itself is already routed to the shorter
             // list that its release follows.
             m.SetPresentationMode(true);
             m.OnLeftButtonDown(100, 100);
         },
         release,
         {"toolbar up", "strip up", "tool up"},
         false},
        {"release without a routed press", {}, none, release, {}, false},
        {"release after a press refused for the right button",
         {},
         [](ViewManager& m, Scene*) {
             // The right button blocks the left press, so no press was routed and the release that
             // follows has nobody to go to.
             m.OnRightButtonDown(100, 100);
             m.OnLeftButtonDown(100, 100);
         },
         release,
         {},
         false},
        {"right press, nobody takes",
         {},
         none,
         [](ViewManager& m) { return m.OnRightButtonDown(100, 100); },
         {"cube right down"},
         false},
        {"right release",
         {},
         none,
         [](ViewManager& m) { return m.OnRightButtonUp(100, 100); },
         {"bar context", "toolbar context", "cube right up", "strip context"},
         false},
        {"right release in presentation mode",
         {},
         presenting,
         [](ViewManager& m) { return m.OnRightButtonUp(100, 100); },
         {"toolbar context", "strip context"},
         false},
        {"key down",
         {},
         none,
         [](ViewManager& m) { return m.OnKeyDown(KeySpace); },
         {"wheel key down 12", "strip key down 12", "tool key down 12"},
         false},
        {"key down taken by the wheel",
         {"wheel"},
         none,
         [](ViewManager& m) { return m.OnKeyDown(KeyEscape); },
         {"wheel key down 8"},
         true},
        {"space while the left button is down skips the strip",
         {"tool"},
         pressed,
         [](ViewManager& m) { return m.OnKeyDown(KeySpace); },
         {"wheel key down 12", "tool key down 12"},
         true},
        {"key up",
         {},
         none,
         [](ViewManager& m) { return m.OnKeyUp(KeyShift); },
         {"wheel key up 0", "strip key up 0", "tool key up 0"},
         false},
        {"key up of space while the left button is down still reaches the strip",
         {},
         pressed,
         [](ViewManager& m) { return m.OnKeyUp(KeySpace); },
         {"wheel key up 12", "strip key up 12", "tool key up 12"},
         false},
        {"mouse wheel without an open wheel",
         {"tool"},
         none,
         [](ViewManager& m) { return m.OnMouseWheel(100, 100, 120); },
         {"tool wheel 120"},
         true},
        {"middle press without an open wheel",
         {},
         none,
         [](ViewManager& m) { return m.OnMiddleButtonDown(100, 100); },
         {},
         false},
    };
    for (const RoutingCase& c : cases) {
        // Held buttons, mouse capture and presentation mode live on in the manager, so every case
        // gets its own scene instead of inheriting the state of the row before.
        Scene fresh;
        // Set before the state runs, so the takers also answer the events in it. Where the wheel
        // takes the release, it has already taken the press.
        fresh.routing.takers = c.takers;
        c.state(fresh.manager, &fresh);
        // Drops what the state itself caused, such as the offers of a preparing press, leaving
        // just the event under test.
        fresh.routing.log.clear();
        const bool taken = c.event(fresh.manager);
        EXPECT_EQ(c.expected, fresh.routing.log) << c.name;
        EXPECT_EQ(c.taken, taken) << c.name;
    }
}

TEST_F(RoutingTest, ACubePressCapturesTheMouse)
{
    // Capture follows the press that was taken: it begins with the button down and is given up on
    // release.
    routing.takers = {"cube"};
    EXPECT_TRUE(manager.OnLeftButtonDown(100, 100));
    EXPECT_TRUE(manager.IsCapturingMouse());
    EXPECT_TRUE(manager.OnLeftButtonUp(100, 100));
    EXPECT_FALSE(manager.IsCapturingMouse());
}

TEST_F(RoutingTest, SelectingAToolWithNoneCurrentClosesAnOpenWheel)
{
    // Tool 20 is already current from the scene, so the call succeeds without a second activation.
    EXPECT_TRUE(manager.SelectTool(20));
    EXPECT_TRUE(routing.log.empty()); // the current id changes nothing
    // Id 0 stands for no tool: the current one is deactivated, no other takes its place and its
    // button is released.
    EXPECT_TRUE(manager.SelectTool(0));
    EXPECT_EQ(Log{"tool deactivate"}, routing.log);
    EXPECT_FALSE(bar.toggled[20]);

    // Written directly, so the manager finds an open wheel when it is asked for the tool. The log
    // then shows that it turns to the wheel first and activates the tool afterwards.
    wheel.openType = HelmringFullNavigation;
    routing.log.clear();
    EXPECT_TRUE(manager.SelectTool(20));
    EXPECT_EQ((Log{"wheel show 8", "tool activate"}), routing.log);
    EXPECT_TRUE(bar.toggled[20]);
    // An unknown id is refused before anything changes, so tool 20 stays current.
    EXPECT_FALSE(manager.SelectTool(99));
    EXPECT_EQ(20, manager.GetCurrentToolId());
}

TEST_F(RoutingTest, AWheelOpeningDeselectsTheCurrentTool)
{
    // The one observer is the manager's own, registered when the wheel was attached. The notice is
    // sent through it by hand, since the replaced ShowWheel sends none.
    ASSERT_EQ(1u, wheel.observers.size());
    (*wheel.observers.begin())->OnWheelOpened(HelmringViewObject);
    EXPECT_EQ(0, manager.GetCurrentToolId());
    EXPECT_EQ(nullptr, manager.GetCurrentTool());
    EXPECT_EQ(Log{"tool deactivate"}, routing.log);
}

TEST_F(RoutingTest, TheCurrentToolCannotBeTakenAwayOrSwitchedWhileActive)
{
    // A current tool stays registered; the null result says that nothing was handed over.
    EXPECT_EQ(nullptr, manager.UnregisterTool(20));
    EXPECT_NE(nullptr, manager.GetTool(20));
    EXPECT_FALSE(manager.RegisterTool(20, nullptr));
    auto* other = new RecordingTool(&routing, "other");
    // Id 0 means no tool and cannot be given to one. The refused tool still belongs to the test,
    // which registers it under 21 on the next line.
    EXPECT_FALSE(manager.RegisterTool(0, other));
    EXPECT_TRUE(manager.RegisterTool(21, other));
    // Registering also connects the tool to the host and the renderer that the manager already
    // has.
    EXPECT_EQ(&host, other->cameraOperations);
    EXPECT_EQ(&renderer, other->renderer);

    // An active tool is in the middle of its work, so switching is refused until the flag is
    // cleared again.
    manager.GetCurrentTool()->active = true;
    EXPECT_FALSE(manager.SelectTool(21));
    manager.GetCurrentTool()->active = false;
    EXPECT_TRUE(manager.SelectTool(21));
    // With 21 current, tool 20 can be taken out. The manager gives up ownership with the returned
    // pointer, so the test deletes it.
    Tool* back = manager.UnregisterTool(20);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(nullptr, manager.GetTool(20));
    delete back;
}

TEST_F(RoutingTest, TheToolIsNotOfferedPressesOverWidgets)
{
    EXPECT_TRUE(manager.CanToolTakeInput());
    // The notices are sent to the manager directly, without a storyboard that plays. The lock
    // suspends the cube and keeps both the tool and the 3D mouse out until playback stops.
    manager.OnPlaybackStarted();
    EXPECT_TRUE(manager.IsPlaybackLocked());
    EXPECT_TRUE(cube.GetParameters().suspended);
    EXPECT_FALSE(manager.CanToolTakeInput());
    EXPECT_FALSE(manager.IsCam3DAllowed());
    manager.OnPlaybackStopped();
    EXPECT_FALSE(cube.GetParameters().suspended);
    EXPECT_TRUE(manager.CanToolTakeInput());
    EXPECT_TRUE(manager.IsCam3DAllowed());
}

TEST_F(RoutingTest, TheThreeDMouseRestsWhileAPressIsTaken)
{
    Cam3DController device;
    manager.SetCam3DController(&device);
    // The tool takes the press, and this is what switches the device off; the release switches it
    // on again.
    routing.takers = {"tool"};
    EXPECT_TRUE(manager.OnLeftButtonDown(100, 100));
    EXPECT_FALSE(device.IsInputEnabled());
    manager.OnLeftButtonUp(100, 100);
    EXPECT_TRUE(device.IsInputEnabled());

    // A press nobody takes leaves the device free at once.
    routing.takers.clear();
    manager.OnLeftButtonDown(100, 100);
    EXPECT_TRUE(device.IsInputEnabled());
    manager.OnLeftButtonUp(100, 100);

    // Playback keeps it off after every release.
    manager.OnPlaybackStarted();
    // The release of a button would normally free the device, but the playback lock has the last
    // word.
    manager.OnRightButtonDown(100, 100);
    manager.OnRightButtonUp(100, 100);
    EXPECT_FALSE(device.IsInputEnabled());
    manager.OnPlaybackStopped();
    // Nobody takes this press either, so with the lock gone it leaves the device enabled.
    manager.OnRightButtonDown(100, 100);
    EXPECT_TRUE(device.IsInputEnabled());
    // The device is a local that dies before the scene's manager, so it is detached here.
    manager.SetCam3DController(nullptr);
}

TEST_F(RoutingTest, WidgetsDrawInTheirOrder)
{
    // The log order is the drawing order. With false the strip alone is called, and its own flag
    // tells it to leave the strip out.
    manager.Render(true);
    EXPECT_EQ((Log{"strip draw", "tool draw", "wheel draw", "cube draw", "bar draw", "toolbar draw"}), routing.log);
    routing.log.clear();
    manager.Render(false);
    EXPECT_EQ(Log{"strip transition"}, routing.log);

    // Presentation hides the bar, the cube and the wheel.
    routing.log.clear();
    manager.SetPresentationMode(true);
    manager.Render(true);
    EXPECT_EQ((Log{"strip draw", "tool draw", "toolbar draw"}), routing.log);
}

TEST_F(RoutingTest, TheCubeDrawsInactiveWhileTheCursorIsInTheReservedCorner)
{
    manager.SetCornerSize(200, 50);
    manager.SetCornerReserved(true);
    // A position in the corner of 200 x 50 at the top left. One move there is enough to take the
    // cube, the wheel highlight and the tool out of play.
    manager.OnMouseMove(10, 590);
    EXPECT_FALSE(manager.IsGyrantActive());
    EXPECT_FALSE(manager.CanHighlightHelmring());
    EXPECT_FALSE(manager.CanToolTakeInput());
    routing.log.clear();
    manager.RenderWidgets();
    // Index 3 is the cube, because strip, tool and wheel are drawn before it.
    EXPECT_EQ("cube draw inactive", routing.log[3]);
    EXPECT_FALSE(cube.GetParameters().suspended); // restored after drawing
    manager.OnMouseMove(400, 300);
    EXPECT_TRUE(manager.IsGyrantActive());
}

TEST_F(RoutingTest, TooltipOfTheHoveredToolbarButton)
{
    EXPECT_TRUE(manager.GetToolTipText().empty());
    Navora::ToolbarButton button;
    button.id = 30;
    button.name = L"Orbit";
    toolbar.buttons.Append(button);
    toolbar.SetVisible(true);
    // The state that a real pointer move would leave behind is written by hand, with the first
    // button as the hovered one.
    toolbar.insideStrip = true;
    toolbar.hovering = true;
    toolbar.hoverIndex = 0;
    EXPECT_EQ(L"Orbit", manager.GetToolTipText());
    // The hover fields stay as they are, so the empty text follows from the visibility alone.
    toolbar.SetVisible(false);
    EXPECT_TRUE(manager.GetToolTipText().empty());
}

TEST_F(RoutingTest, InitializeAndShutdownInOrder)
{
    // Registered before Initialize, when there is no pivot ball yet, so the checks below prove
    // that Initialize reaches tools that are already registered.
    auto* registered = new RecordingTool(&routing, "other");
    ASSERT_TRUE(manager.RegisterTool(21, registered));
    ASSERT_TRUE(manager.Initialize());
    EXPECT_EQ((Log{"wheel create", "cube create", "strip create", "bar create", "toolbar create"}), routing.log);
    ASSERT_NE(nullptr, manager.GetPivotBall());
    // There is one pivot ball, owned by neither the wheel nor the tools but shared through the
    // manager. The orbit tool gets it as well, while the pan tool gets the history and no ball.
    EXPECT_EQ(manager.GetPivotBall(), wheel.GetPivotBall());
    EXPECT_EQ(manager.GetPivotBall(), registered->pivotBall);
    EXPECT_EQ(wheel.GetRewindHistory(), registered->rewindHistory);
    EXPECT_EQ(wheel.GetRewindHistory(), manager.GetPanTool()->rewindHistory);
    EXPECT_EQ(manager.GetPivotBall(), manager.GetOrbitTool()->pivotBall);
    EXPECT_EQ(nullptr, manager.GetPanTool()->pivotBall);
    ASSERT_NE(nullptr, manager.GetRewindShotObserver());
    EXPECT_EQ(wheel.GetRewindHistory(), manager.GetRewindShotObserver()->GetRewindHistory());

    routing.log.clear();
    EXPECT_TRUE(manager.Shutdown());
    // The widgets go in the exact reverse of the order in which they were created. The current
    // tool is deactivated between the toolbars and the bar, while the other widgets still exist.
    EXPECT_EQ(
        (Log{"toolbar destroy", "tool deactivate", "bar destroy", "strip destroy", "cube destroy", "wheel destroy"}),
        routing.log);
    EXPECT_EQ(nullptr, manager.GetPivotBall());
    // The borrowed pointers have to be cleared along with the ball, or the wheel and the tools
    // would keep the address of a deleted object.
    EXPECT_EQ(nullptr, wheel.GetPivotBall());
    EXPECT_EQ(nullptr, registered->pivotBall);
    EXPECT_EQ(20, manager.GetCurrentToolId()); // the id stays
}

TEST_F(RoutingTest, InitializeFailsWhenAWidgetCannotBeCreated)
{
    // The cube is not among the takers here, so with this flag its creation returns false.
    cube.fail = true;
    EXPECT_FALSE(manager.Initialize());
    EXPECT_EQ(nullptr, manager.GetRewindShotObserver());
    // The wheel is created before the cube, so a failed start still leaves something to take down.
    manager.Shutdown();
}

// A real storyboard that plays: right presses and releases are swallowed.
TEST(ViewManagerPlaybackTest, RightButtonIsTakenWhileTheStoryboardPlays)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"Stills", 2);
    ViewManager manager;
    manager.SetCameraOperations(&f.host);
    manager.SetRenderer(&f.renderer);
    manager.SetStoryboard(f.board.get());
    Gyrant cube;
    manager.SetGyrant(&cube);
    manager.SetViewSize(1200, 800);
    // The playing itself sets off the checks that follow: attaching the board made the manager a
    // listener, and no notice is sent by hand.
    ASSERT_TRUE(f.board->PlaySequence(s));
    EXPECT_TRUE(manager.IsPlaybackLocked()); // told by the storyboard
    EXPECT_TRUE(cube.GetParameters().suspended);
    EXPECT_TRUE(manager.OnRightButtonDown(600, 400));
    EXPECT_TRUE(manager.OnRightButtonUp(600, 400));
    EXPECT_FALSE(manager.CanShowHelmring());
    ASSERT_TRUE(f.board->StopPlayback());
    EXPECT_FALSE(manager.IsPlaybackLocked());
    EXPECT_FALSE(cube.GetParameters().suspended);
    // The same press as above, now refused, which shows that it was the playback and not the
    // position that had it taken.
    EXPECT_FALSE(manager.OnRightButtonDown(600, 400));
    // The cube is declared after the manager and is destroyed before it, so both widgets are
    // detached first.
    manager.SetStoryboard(nullptr);
    manager.SetGyrant(nullptr);
}

// The wheel-side drags on a real, open wheel.
class WheelDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wheel.GetParameters().suppressWelcome = true;
        // Every pixel counts as lying on the scene, so the navigation finds a point under the
        // cursor wherever a test presses.
        renderer.sceneHit = [](int, int) { return true; };
        // Stopwatches read a start at time 0 as never started.
        host.clock.Advance(10.0);
        manager.SetCameraOperations(&host);
        manager.SetRenderer(&renderer);
        manager.SetHelmring(&wheel);
        manager.SetViewSize(800, 600);
        // Comes after the host, the renderer and the wheel are attached, since it creates the
        // wheel and hands the shared objects round.
        ASSERT_TRUE(manager.Initialize());
    }
    void TearDown() override
    {
        // Shutdown still needs the wheel in order to take it down, so the wheel is detached
        // afterwards.
        manager.Shutdown();
        manager.SetHelmring(nullptr);
    }
    void OpenWheel(unsigned type)
    {
        wheel.ShowWheel(type);
        manager.OnMouseMove(400, 300);
        // In a helper an ASSERT ends just the helper and not the test that called it. The failure
        // is recorded, but the test goes on.
        ASSERT_NE(nullptr, wheel.GetActiveMenu());
    }
    // Follows the menu and its image without a check, so a wheel has to be open.
    Vector2 MenuCentre() { return wheel.GetActiveMenu()->GetCurrentImage()->GetCenter(); }
    // Reduces the recorded begins to their kinds, so a test can compare the order of operations
    // without their positions.
    std::vector<int> BeginKinds() const
    {
        std::vector<int> kinds;
        for (const WheelHost::Move& m : host.begins)
            kinds.push_back(m.kind);
        return kinds;
    }

    WheelTimers timers;
    WheelHost host;
    ArtworkRenderer renderer;
    Helmring wheel;
    ViewManager manager;
};

TEST_F(WheelDragTest, MiddleDragPansAndShiftSwitchesToOrbitAndBack)
{
    OpenWheel(HelmringFullNavigation);
    const Vector2 before = MenuCentre();
    // The distance from the press point to the wheel's centre. The wheel has to keep it at the end
    // of the drag, measured from the release point.
    const Vector2 offset(before.x - 400, before.y - 300);
    // Opening the wheel may have left entries of its own, so both lists start empty here.
    host.begins.clear();
    host.ends.clear();

    EXPECT_TRUE(manager.OnMiddleButtonDown(400, 300));
    EXPECT_TRUE(manager.IsCapturingMouse());
    EXPECT_TRUE(manager.IsPanActive());
    // The pan begins with the press itself, before the mouse has moved.
    EXPECT_EQ(std::vector<int>{OperationPan}, BeginKinds());
    manager.RenderWidgets();
    EXPECT_FALSE(wheel.IsVisible());

    manager.OnMouseMove(420, 310);
    // The key changes the operation while the button stays down: the pan is ended first and an
    // orbit begun, and releasing the key does the reverse.
    manager.OnKeyDown(KeyShift);
    EXPECT_TRUE(manager.IsOrbitActive());
    EXPECT_FALSE(manager.IsPanActive());
    EXPECT_EQ((std::vector<int>{OperationPan, OperationOrbit}), BeginKinds());
    EXPECT_EQ(std::vector<int>{OperationPan}, host.ends);

    manager.OnKeyUp(KeyShift);
    EXPECT_TRUE(manager.IsPanActive());
    EXPECT_FALSE(manager.IsOrbitActive());
    EXPECT_EQ((std::vector<int>{OperationPan, OperationOrbit, OperationPan}), BeginKinds());

    manager.OnMouseMove(450, 320);
    EXPECT_TRUE(manager.OnMiddleButtonUp(450, 320));
    EXPECT_FALSE(manager.IsPanActive());
    EXPECT_FALSE(manager.IsCapturingMouse());
    EXPECT_TRUE(wheel.IsVisible());
    // From (400, 300) to (450, 320) the cursor went 50 right and 20 up, and the hidden wheel comes
    // back moved by the same amount.
    EXPECT_NEAR(450 + offset.x, MenuCentre().x, 0.5);
    EXPECT_NEAR(320 + offset.y, MenuCentre().y, 0.5);
    EXPECT_FALSE(host.Settings().interacting);
}

TEST_F(WheelDragTest, MiddlePressRefusedWhileAnotherButtonIsHeld)
{
    OpenWheel(HelmringFullNavigation);
    // The right button stays down during the middle press, and one held button is enough to refuse
    // it.
    manager.OnRightButtonDown(400, 300);
    EXPECT_FALSE(manager.OnMiddleButtonDown(400, 300));
    EXPECT_FALSE(manager.IsPanActive());
}

TEST_F(WheelDragTest, TheTourWheelDoesNotNavigateWithTheMiddleButton)
{
    // The wheel is open, so the refusal comes from its type and not from the lack of a wheel.
    OpenWheel(HelmringTourBuilding);
    EXPECT_FALSE(manager.CanWheelNavigate());
    EXPECT_FALSE(manager.OnMiddleButtonDown(400, 300));
}

TEST_F(WheelDragTest, MouseWheelZoomsAboutThePivotOnlyWithCtrlOrTheObjectWheel)
{
    struct Case {
        unsigned type;
        bool ctrl;
        bool aboutPivot;
    };
    // The full navigation wheel needs Ctrl to zoom about the pivot, while the object wheel does so
    // by itself.
    const Case cases[] = {
        {HelmringFullNavigation, false, false},
        {HelmringFullNavigation, true, true},
        {HelmringViewObject, false, true},
    };
    // All cases run on one manager, so each has to end its zoom and release Ctrl before the next
    // one opens its wheel.
    for (const Case& c : cases) {
        OpenWheel(c.type);
        if (c.ctrl)
            manager.OnKeyDown(KeyCtrl);
        EXPECT_TRUE(manager.OnMouseWheel(400, 300, 120)) << c.type;
        EXPECT_TRUE(manager.IsWheelZoomActive());
        EXPECT_EQ(c.aboutPivot, manager.GetWheelZoomTool()->zoomAboutPivot) << c.type << " ctrl " << c.ctrl;
        EXPECT_TRUE(host.Settings().interacting);
        // A second step while the zoom is running is taken as well and carries it on.
        EXPECT_TRUE(manager.OnMouseWheel(400, 300, 120));
        manager.RenderWidgets();
        EXPECT_FALSE(wheel.IsVisible());

        // Half a second after the last step the zoom ends by itself and the
        // wheel comes back.
        host.clock.Advance(0.6);
        // No event arrives to end the zoom; the elapsed time is noticed while drawing. The wheel's
        // return is checked after one more draw.
        manager.RenderWidgets();
        EXPECT_FALSE(manager.IsWheelZoomActive());
        EXPECT_FALSE(host.Settings().interacting);
        manager.RenderWidgets();
        EXPECT_TRUE(wheel.IsVisible());
        if (c.ctrl)
            manager.OnKeyUp(KeyCtrl);
    }
}

TEST_F(WheelDragTest, MiddlePressEndsARunningWheelZoom)
{
    OpenWheel(HelmringFullNavigation);
    ASSERT_TRUE(manager.OnMouseWheel(400, 300, 120));
    // The press takes over from the zoom at once, without waiting for its half second, and a
    // single operation is left active.
    EXPECT_TRUE(manager.OnMiddleButtonDown(400, 300));
    EXPECT_FALSE(manager.IsWheelZoomActive());
    EXPECT_TRUE(manager.IsPanActive());
    EXPECT_TRUE(manager.OnMiddleButtonUp(400, 300));
}

// A real cube dragged through the view manager.
class CubeDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cube.GetParameters().drawFaceLabels = false;
        manager.SetCameraOperations(&host);
        manager.SetRenderer(&renderer);
        manager.SetGyrant(&cube);
        manager.SetViewSize(600, 400);
        ASSERT_TRUE(manager.Initialize());
        // At the front face from the front.
        host.view.eye = Vector3(10, 0, 0);
        host.view.target = Vector3(0, 0, 0);
        host.view.up = Vector3(0, 1, 0);
        host.view.pivot = Vector3(1, 2, 3);
        // Copies the view set above into the host's current camera. The cube is updated after
        // that, so that it turns to this view before a test projects points onto it.
        host.QueryCameraParameters(host.GetCurrentCamera());
        cube.Update(false);
    }
    void TearDown() override
    {
        manager.Shutdown();
        manager.SetGyrant(nullptr);
    }
    // The view pixel (y up) where a cube-frame point shows.
    Vector2 Project(const Vector3& p) const
    {
        // A perspective projection through the cube's own camera, with v the view direction, s to
        // the right and w upwards. The point has to lie in front of the eye, or the depth d.Dot(v)
        // would be zero or negative.
        const CameraParameters cam = cube.CubeCamera();
        const Box2 box = cube.RenderBox();
        const Vector3 v = (cam.target - cam.eye).Normalized();
        const Vector3 s = Vector3::Cross(v, cam.up).Normalized();
        const Vector3 w = Vector3::Cross(s, v).Normalized();
        const Vector3 d = p - cam.eye;
        // The angle is in degrees and the factor is pi / 180. One tangent serves both directions,
        // so the frustum is taken as symmetric and square.
        const double t = std::tan(cam.leftAngle * 0.017453292519943295);
        // Sideways distance over depth over tangent runs from -1 to 1 across the box. A point on
        // the line of sight gives 0 and lands on the box centre.
        return Vector2(box.centre.x + d.Dot(s) / d.Dot(v) / t * box.halfExtent.x,
                       box.centre.y + d.Dot(w) / d.Dot(v) / t * box.halfExtent.y);
    }

    FakeHost host;
    ArtworkRenderer renderer;
    Gyrant cube;
    ViewManager manager;
};

TEST_F(CubeDragTest, ADragShowsThePivotBallAndPutsTheCursorBack)
{
    // A point on the x axis towards the eye, so it shows in the middle of the front face. It is
    // rounded to whole pixels because mouse events carry integers.
    const Vector2 front = Project(Vector3(0.095, 0, 0));
    const int x = static_cast<int>(std::lround(front.x));
    const int y = static_cast<int>(std::lround(front.y));
    // The hover has to be established by a move before the press, as with a real mouse, for the
    // cube to take the button.
    manager.OnMouseMove(x, y);
    ASSERT_TRUE(cube.IsHoverOnCube());
    EXPECT_FALSE(manager.CanToolTakeInput());
    ASSERT_TRUE(manager.OnLeftButtonDown(x, y));
    EXPECT_TRUE(manager.IsCapturingMouse());

    // Ten pixels are enough to turn the press into a drag. From here on the cube holds the input
    // and the ball stands at the pivot of the view.
    manager.OnMouseMove(x - 10, y);
    ASSERT_TRUE(cube.IsCapturingInput());
    EXPECT_TRUE(manager.IsCubeDragShown());
    PivotBall* ball = manager.GetPivotBall();
    ASSERT_NE(nullptr, ball);
    EXPECT_TRUE(ball->IsVisible());
    EXPECT_EQ(Vector3(1, 2, 3), ball->GetPosition());
    EXPECT_EQ(42, ball->labelStringId);
    EXPECT_TRUE(host.GetApplicationParameters()->interacting);
    EXPECT_FALSE(manager.IsCam3DAllowed());
    // The cursor is chosen while drawing, so it is checked after RenderWidgets and not straight
    // after the move.
    manager.RenderWidgets();
    EXPECT_EQ(CursorOrbit, renderer.GetCurrentCursor());

    // Far from the cube the drag has moved: the cursor is blanked.
    manager.OnMouseMove(x - 300, y - 200);
    manager.RenderWidgets();
    EXPECT_EQ(CursorBlank, renderer.GetCurrentCursor());

    // Cleared so that the list shows just what the release does: a single position, the pixel
    // where the button went down.
    renderer.cursorPositions.clear();
    manager.OnLeftButtonUp(x - 300, y - 200);
    EXPECT_FALSE(manager.IsCubeDragShown());
    EXPECT_FALSE(ball->IsVisible());
    ASSERT_EQ(1u, renderer.cursorPositions.size());
    EXPECT_EQ(Vector2(x, y), renderer.cursorPositions[0]);
    EXPECT_EQ(CursorArrow, renderer.GetCurrentCursor());
    EXPECT_FALSE(host.GetApplicationParameters()->interacting);
    EXPECT_FALSE(cube.IsCapturingInput());
}

TEST_F(CubeDragTest, AClickWithoutMovingLeavesTheCursorAlone)
{
    const Vector2 front = Project(Vector3(0.095, 0, 0));
    const int x = static_cast<int>(std::lround(front.x));
    const int y = static_cast<int>(std::lround(front.y));
    manager.OnMouseMove(x, y);
    ASSERT_TRUE(manager.OnLeftButtonDown(x, y));
    // After the press, so that a position set on release would be the only entry.
    renderer.cursorPositions.clear();
    manager.OnLeftButtonUp(x, y);
    EXPECT_TRUE(renderer.cursorPositions.empty());
    EXPECT_FALSE(manager.IsCubeDragShown());
    manager.RenderWidgets();
    // The cursor never left the cube, so the next draw shows the cube pointer again, unlike the
    // arrow after a drag that ended far away.
    EXPECT_EQ(CursorCubePointer, renderer.GetCurrentCursor());
}
