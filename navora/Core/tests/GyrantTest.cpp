/*
 * Drives a cube widget through its own input and view calls, against a host, a renderer and an
 * observer that record what reaches them. A test sets the camera with Look, which also updates the
 * cube, turns a point of the cube into a view pixel with Project, and brings the cursor there with
 * MoveTo. A press and release then leave their traces in the host's align requests, the observer's
 * log and the cube's events. The cursor has to be moved before a press, because the press acts on
 * the part that is hovered. A shot started by a click goes on until EndShot, and blocks further
 * presses for that long.
 */
#include "FakeHost.h"
#include "Gyrant.h"
#include "GyrantObserver.h"
#include "NavoraMath.h"
#include "ShotParameters.h"
#include "WidgetTestRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Navora;

namespace {

// Records the view-align requests and runs a stand-in shot for each, so
// that the cube's shot observer can be attached and told when it ends.
class CubeHost : public FakeHost {
public:
    bool RunViewAlignShot(const ViewAlignShotParameters& p) override
    {
        // The request is stored before the shot starts, so a test can read it while that shot
        // still runs.
        alignRequests.push_back(p);
        return RunShot(std::make_unique<FakeShot>("align", &log, 1000));
    }
    bool RunTransitionShot(const TransitionShotParameters& p) override
    {
        // The transitions list is inherited from the base host, while alignRequests is declared
        // here. A trip home therefore never shows up among the align requests.
        transitions.push_back(p);
        return RunShot(std::make_unique<FakeShot>("home", &log, 1000));
    }
    std::vector<ViewAlignShotParameters> alignRequests;
};

// Replaces the two camera-change hooks with entries in one list, so that a test can check their
// order as well as their number. The overrides do not call the base versions.
class CountingCube : public Gyrant {
public:
    void BeginCameraChange() override { events.push_back("begin"); }
    void EndCameraChange() override { events.push_back("end"); }
    std::vector<std::string> events;
};

// Turns each callback into one line of text in a single list, so that order and ids are compared
// together. OnClick(29), for instance, becomes "click 29".
class RecordingObserver : public GyrantObserver {
public:
    void OnClick(int id) override { log.push_back("click " + std::to_string(id)); }
    void OnDragBegin(int id) override { log.push_back("drag " + std::to_string(id)); }
    void OnDragEnd() override { log.push_back("drag end"); }
    void OnScreenLocationChanged(int location) override { log.push_back("corner " + std::to_string(location)); }
    std::vector<std::string> log;
};

class GyrantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cube.SetCameraOperations(&host);
        cube.SetRenderer(&renderer);
        cube.GetParameters().drawFaceLabels = false;
        // The 68 pixels that follow from this view are written out as S in the opacity, roll arrow
        // and corner tests, and MoveTo relies on the height of 400. Another view size here means
        // reworking those numbers.
        cube.SetViewSize(600, 400); // S = 68, top right
        cube.CreateResources();
        cube.AddObserver(&observer);
        Look(Vector3(10, 0, 0)); // at the Front face from the front
    }
    // Runs before the members are destroyed, so the renderer still exists when the cube gives its
    // resources back.
    void TearDown() override { cube.ReleaseResources(); }

    // The camera at eye, looking at the origin.
    void Look(const Vector3& eye, const Vector3& up = Vector3(0, 1, 0))
    {
        host.view.eye = eye;
        host.view.target = Vector3(0, 0, 0);
        host.view.up = up;
        // Without this update the projection and picks that follow would not be tied to the camera
        // just set.
        cube.Update(false);
    }
    // The view pixel (y up) where a cube-frame point shows.
    Vector2 Project(const Vector3& p) const
    {
        // Repeats the perspective projection by hand: v looks forward, s points right and w up.
        // The sideways and upward offsets are divided by the depth along v and by the tangent of
        // the view angle, which gives -1 to 1 across the render box. A point on the view axis has
        // both offsets zero and lands on the box centre; one at exactly leftAngle gives 1 and
        // lands on the box edge. The point must lie in front of the eye, since a depth of zero
        // would divide by zero.
        const CameraParameters cam = cube.CubeCamera();
        const Box2 box = cube.RenderBox();
        const Vector3 v = (cam.target - cam.eye).Normalized();
        const Vector3 s = Vector3::Cross(v, cam.up).Normalized();
        const Vector3 w = Vector3::Cross(s, v).Normalized();
        const Vector3 d = p - cam.eye;
        // One tangent serves both directions, so the projection holds for a view that is as wide
        // as it is high and symmetrical about its axis.
        const double t = std::tan(cam.leftAngle * kDegToRad);
        return Vector2(box.centre.x + d.Dot(s) / d.Dot(v) / t * box.halfExtent.x,
                       box.centre.y + d.Dot(w) / d.Dot(v) / t * box.halfExtent.y);
    }
    // Moves the cursor to a view pixel given with y up, as the view manager
    // does (a move, then the position with y from the top).
    void MoveTo(const Vector2& p)
    {
        const int x = static_cast<int>(std::lround(p.x));
        const int y = static_cast<int>(std::lround(p.y));
        // The two calls count y from opposite ends. With p.y = 366 the move gets 366 and the
        // cursor position gets 400 - 366 = 34. The 400 is the view height from SetUp, so this
        // helper suits views of that height.
        cube.OnMouseMove(x, y);
        cube.SetCursorPosition(x, 400 - y);
    }

    // Host and renderer are declared ahead of the cube and so are destroyed after it. The cube is
    // handed their addresses in SetUp.
    CubeHost host;
    WidgetTestRenderer renderer;
    CountingCube cube;
    RecordingObserver observer;
};

TEST(GyrantPartsTest, PartTableDirectionsAndNames)
{
    struct Case {
        int part;
        Vector3 direction;
        const char* name;
    };
    // The numbers run in groups: faces from 0, edges from 6, corners from 18, compass letters from
    // 26 and ring segments from 30. In the directions +x is Front, +y is Top and +z is Left, so
    // (1, -1, -1) reads as Front Right Bottom. Letters have a direction but an empty name, not a
    // null one.
    const Case cases[] = {
        {0, {-1, 0, 0}, "Back"},
        {1, {1, 0, 0}, "Front"},
        {3, {0, 1, 0}, "Top"},
        {5, {0, 0, 1}, "Left"},
        {6, {-1, -1, 0}, "Back Bottom"},
        {10, {0, -1, -1}, "Right Bottom"},
        {14, {-1, 0, -1}, "Back Right"},
        {17, {1, 0, 1}, "Front Left"},
        {18, {-1, -1, -1}, "Back Right Bottom"},
        {22, {1, -1, -1}, "Front Right Bottom"},
        {25, {1, 1, 1}, "Front Left Top"},
        {26, {1, 0, 0}, ""},
        {29, {0, 0, -1}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.direction, Gyrant::PartDirection(c.part)) << c.part;
        EXPECT_STREQ(c.name, Gyrant::PartName(c.part)) << c.part;
    }
    // The squares of these two components, 1/10 and 9/10, add up to 1. Ring directions thus have
    // unit length, unlike those of edges and corners, which are made of whole ones.
    const Vector3 first = Gyrant::PartDirection(30);
    EXPECT_NEAR(1 / std::sqrt(10.0), first.x, 1e-12);
    EXPECT_NEAR(-3 / std::sqrt(10.0), first.z, 1e-12);
    // There are 28 ring segments, 30 to 57, so 58 is the first number past the table and yields a
    // zero vector.
    EXPECT_EQ(Vector3(), Gyrant::PartDirection(58));
    EXPECT_EQ(22, Gyrant::FindPart(Vector3(1, -1, -1)));
    // The search wants the exact direction from the table. (2, 0, 0) points the same way as Front
    // but is not scaled down to it, and gives -1.
    EXPECT_EQ(-1, Gyrant::FindPart(Vector3(2, 0, 0)));
    EXPECT_STREQ("Rotate Clockwise", Gyrant::ControlName(1));
}

TEST_F(GyrantTest, ClosestPartFacesTheViewer)
{
    EXPECT_EQ(1, cube.GetClosestPart());
    EXPECT_FLOAT_EQ(1.0f, cube.GetClosestCosine());
    EXPECT_TRUE(cube.IsAlignedWithFace());
    Look(Vector3(10, 10, 10));
    // Seen from (10, 10, 10) the corner direction has a cosine of 1 with the line of sight, while
    // a face such as Front reaches just 1/sqrt(3), about 0.58.
    EXPECT_EQ(25, cube.GetClosestPart()); // Front Left Top
    EXPECT_FALSE(cube.IsAlignedWithFace());
}

TEST_F(GyrantTest, FaceArrowBesideTheTopFaceIsHitFirst)
{
    // Highlight the cube, then pick just above its top outline.
    MoveTo(Project(Vector3(0, 0, 0)));
    ASSERT_TRUE(cube.IsHighlighted());
    // The cube's parts end near 0.095, so a point at 0.14 misses the cube itself. The pick has to
    // come from the arrow beside the Top face.
    const Vector2 above = Project(Vector3(0, 0.14, 0));
    EXPECT_EQ(3, cube.PickParts(above));
    // The camera looks along x, which leaves faces 0 and 1 square to the view. The other four
    // stand edge-on and get an arrow.
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(f >= 2, cube.IsFaceArrowShown(f)) << f; // not Back and Front
    EXPECT_EQ(1, cube.PickParts(Project(Vector3(0.095, 0, 0))));
    // A click on the arrow reports the arrow and aligns to the Top.
    MoveTo(above);
    ASSERT_EQ(3, cube.GetHoveredPart());
    // Presses take y upwards as OnMouseMove does, so the projected pixel is passed on without a
    // flip.
    ASSERT_TRUE(cube.OnMouseDown(static_cast<int>(std::lround(above.x)), static_cast<int>(std::lround(above.y))));
    EXPECT_TRUE(cube.OnMouseUp());
    // The observer hears the arrow's own id 29, although the hovered part is the face 3. Looking
    // at the last entry alone keeps earlier reports out of the comparison.
    EXPECT_EQ(std::vector<std::string>{"click 29"},
              std::vector<std::string>(observer.log.end() - 1, observer.log.end()));
    ASSERT_EQ(1u, host.alignRequests.size());
    EXPECT_TRUE(host.alignRequests[0].alongUp);
}

TEST_F(GyrantTest, EdgesGrowOnTheSilhouetteInPicksOnly)
{
    Look(Vector3(10, 1, 0)); // slightly down at the Front face
    Vector3 lo, hi, plainLo, plainHi;
    cube.PartBox(8, true, lo, hi); // Front Bottom
    cube.PartBox(8, false, plainLo, plainHi);
    const double p = 1 / std::sqrt(101.0); // view y component
    // With the eye at (10, 1, 0) p is about 0.0995, so the edge grows by 3 * 0.035 * 0.0995, about
    // 0.0104, and its lower side moves from -0.095 to about -0.1054. The growth depends on the
    // view and goes outwards: the upper corner of the box stays as it was.
    EXPECT_NEAR(-0.095 - 3 * 0.035 * p, lo.y, 1e-6);
    EXPECT_NEAR(-0.095, plainLo.y, 1e-6);
    EXPECT_EQ(plainHi, hi);
    cube.PartBox(2, true, lo, hi); // faces never grow
    cube.PartBox(2, false, plainLo, plainHi);
    EXPECT_EQ(plainLo, lo);
    EXPECT_EQ(plainHi, hi);
    // Just below the cube's outline the grown edge is hit...
    const Vector2 below = Project(Vector3(0.095, -0.1, 0));
    // The point at y = -0.1 lies between the plain limit of -0.095 and the grown one of about
    // -0.1054, so the hit depends on the growth.
    EXPECT_EQ(8, cube.PickParts(below));
    // ...and with faces only it counts as none (no compass to fall to).
    cube.GetParameters().facesOnly = true;
    // The edge is still what lies under the cursor here. It is turned into "no part" and not into
    // the neighbouring Front face.
    EXPECT_EQ(-1, cube.PickParts(below));
    EXPECT_EQ(1, cube.PickParts(Project(Vector3(0.095, 0, 0))));
}

TEST_F(GyrantTest, CompassLettersComeBeforeTheCubeWhenTheEyeIsBelow)
{
    cube.GetParameters().drawCompass = true;
    // Set again after the parameter change, so that the layout is worked out with the compass in
    // it.
    cube.SetViewSize(600, 400);
    const Vector3 letter(0, -0.1125, -0.2); // letter 26 lies along -z
    Look(Vector3(0, -8, -6));               // from below, behind the letter
    EXPECT_EQ(26, cube.PickParts(Project(letter)));
    cube.GetParameters().drawCompass = false;
    // The same pixel without the compass must hit some part of the cube. This shows that letter
    // and cube really overlap there, and that the first pick was a matter of order.
    const int behind = cube.PickParts(Project(letter));
    EXPECT_GE(behind, 0);
    EXPECT_LT(behind, Gyrant::kCubeParts);
}

TEST_F(GyrantTest, AutomaticSizeIsClampedToTinyAndMedium)
{
    struct Case {
        int w, h, size;
    };
    // The large view stops at 120 and the small one at 35. A view of 0 by 0 also gives 35, so the
    // size never reaches zero for these inputs.
    const Case cases[] = {{600, 400, 68}, {2000, 1200, 120}, {150, 150, 35}, {0, 0, 35}};
    for (const Case& c : cases) {
        cube.SetViewSize(c.w, c.h);
        EXPECT_EQ(c.size, cube.GetPixelSize()) << c.w << "x" << c.h;
    }
    cube.GetParameters().size = 4;
    cube.SetViewSize(600, 400);
    // A size picked by hand may exceed 120, the upper limit of the automatic size.
    EXPECT_EQ(170, cube.GetPixelSize());
}

TEST_F(GyrantTest, WidgetSizeWithCompassAndCoordinateSystemLabel)
{
    GyrantParameters& p = cube.GetParameters();
    p.mediumSize = 100;
    p.size = 3;
    p.drawCompass = true;
    p.drawUCSMenu = true;
    p.orientToUCS = true;
    cube.SetViewSize(600, 400);
    int w = 0, h = 0;
    cube.GetWidgetSize(w, h);
    // Compass and label make the widget larger than its 100 pixel cube: 140 wide and 172 high.
    // Code that places things around it needs these values and not the pixel size.
    EXPECT_EQ(140, w);
    EXPECT_EQ(172, h);
}

TEST_F(GyrantTest, OpacityEasesInWithTheCursorDistance)
{
    // Equal distances D from the right and top edges of a top-right cube.
    struct Case {
        double d; // in units of S
        double opacity;
    };
    const double s = 68;
    // Between 1.05 S and 1.8 S the opacity follows a sine. At 1.425 S, halfway, the sine is 0 and
    // the opacity 0.5 + 0.5 * 0.5 = 0.75. At 1.2 S the sine is that of -0.3 pi, about -0.81, which
    // gives about 0.95.
    const Case cases[] = {{4.0, 0.5},    {1.8, 0.5},
                          {1.425, 0.75}, {1.2, 0.5 + 0.5 * (1 - (std::sin(((0.15 / 0.75) - 0.5) * kPi) + 1) / 2)},
                          {1.05, 1.0},   {0.5, 1.0}};
    for (const Case& c : cases) {
        const int d = static_cast<int>(std::lround(c.d * s));
        // y counts from the top here, so (600 - d, d) is d pixels away from both the right and the
        // top edge.
        cube.SetCursorPosition(600 - d, d);
        const double u = 600 - (600 - d);
        const double expected =
            0.5 + 0.5 * (1 - (u <= 1.05 * s  ? 0
                              : u >= 1.8 * s ? 1
                                             : (std::sin(((u - 1.05 * s) / (0.75 * s) - 0.5) * kPi) + 1) / 2));
        // The first check uses the distance after rounding to whole pixels. The second compares
        // with the table's unrounded distance and needs more room: 1.2 * 68 = 81.6 becomes 82.
        EXPECT_NEAR(expected, cube.GetOpacity(), 0.011) << c.d;
        EXPECT_NEAR(c.opacity, cube.GetOpacity(), 0.02) << c.d;
    }
    // Outside the view the cube rests at its lowest opacity.
    cube.SetCursorPosition(700, 10);
    EXPECT_FLOAT_EQ(0.5f, cube.GetOpacity());
    EXPECT_FALSE(cube.IsHighlighted());
}

TEST_F(GyrantTest, ClickOnTheFrontFaceAlignsAndBracketsTheRewind)
{
    const Vector2 front = Project(Vector3(0.095, 0, 0));
    MoveTo(front);
    ASSERT_EQ(1, cube.GetHoveredPart());
    const int x = static_cast<int>(std::lround(front.x));
    const int y = static_cast<int>(std::lround(front.y));
    ASSERT_TRUE(cube.OnMouseDown(x, y));
    EXPECT_TRUE(cube.OnMouseUp());
    EXPECT_EQ(std::vector<std::string>{"click 1"},
              std::vector<std::string>(observer.log.end() - 1, observer.log.end()));
    ASSERT_EQ(1u, host.alignRequests.size());
    const ViewAlignShotParameters& r = host.alignRequests[0];
    EXPECT_TRUE(r.alongFront);
    EXPECT_FALSE(r.againstFront || r.alongUp || r.againstUp || r.alongSide || r.againstSide);
    EXPECT_DOUBLE_EQ(0.5, r.duration);
    EXPECT_TRUE(r.fit);       // zoomToFitScene
    EXPECT_TRUE(r.keepFrame); // preserveSceneUp
    EXPECT_FALSE(r.custom);
    // The click opens the camera change, and the end comes only when the shot is over. Both must
    // appear once, or the step would not be bracketed.
    EXPECT_EQ(std::vector<std::string>{"begin"}, cube.events);
    host.EndShot();
    EXPECT_EQ((std::vector<std::string>{"begin", "end"}), cube.events);
}

TEST_F(GyrantTest, DestroyingTheCubeEndsTheShotThatHoldsItsObserver)
{
    auto cube2 = std::make_unique<CountingCube>();
    cube2->SetCameraOperations(&host);
    cube2->SetRenderer(&renderer);
    cube2->GoHome();
    ASSERT_TRUE(host.IsShotRunning());
    // The running shot holds an observer that belongs to the cube. Were the shot to outlive the
    // cube, its end would be reported to a destroyed object.
    cube2.reset();
    EXPECT_FALSE(host.IsShotRunning());
}

TEST_F(GyrantTest, ClickOnAnEdgeOrCornerSetsEveryAxisOfIt)
{
    Look(Vector3(10, 10, -10));
    // The eye is on the negative z side, which is Right. 0.09 on each axis stays just inside the
    // corner piece, so rounding to a pixel does not leave it.
    const Vector2 corner = Project(Vector3(0.09, 0.09, -0.09));
    MoveTo(corner);
    ASSERT_EQ(24, cube.GetHoveredPart()); // Front Right Top
    cube.OnMouseDown(static_cast<int>(std::lround(corner.x)), static_cast<int>(std::lround(corner.y)));
    cube.OnMouseUp();
    ASSERT_EQ(1u, host.alignRequests.size());
    const ViewAlignShotParameters& r = host.alignRequests[0];
    // One corner sets three flags, one for each axis. Right is -z and therefore counts as against
    // the side axis, whose positive end is Left.
    EXPECT_TRUE(r.alongFront && r.alongUp && r.againstSide);
    EXPECT_FALSE(r.againstFront || r.againstUp || r.alongSide);
}

TEST_F(GyrantTest, FourPixelsStayAClickFivePixelsStartADrag)
{
    const Vector2 front = Project(Vector3(0.095, 0, 0));
    MoveTo(front);
    const int x = static_cast<int>(std::lround(front.x));
    const int y = static_cast<int>(std::lround(front.y));
    struct Case {
        int dx, dy;
        bool drag;
    };
    // Four pixels are the last distance that still counts as a click. The sign does not matter,
    // and a move along either axis is enough to start a drag.
    const Case cases[] = {{4, 0, false}, {0, -4, false}, {5, 0, true}, {0, 5, true}, {-5, 3, true}};
    for (const Case& c : cases) {
        observer.log.clear();
        host.alignRequests.clear();
        // Brings the cursor back to the face, since the case before left it at its own offset.
        MoveTo(front);
        ASSERT_TRUE(cube.OnMouseDown(x, y));
        cube.OnMouseMove(x + c.dx, y + c.dy);
        // Checked before the release, which ends the capture.
        EXPECT_EQ(c.drag, cube.IsCapturingInput()) << c.dx << "," << c.dy;
        cube.OnMouseUp();
        if (c.drag) {
            EXPECT_EQ((std::vector<std::string>{"drag 1", "drag end"}), observer.log);
            EXPECT_TRUE(host.alignRequests.empty());
        } else {
            EXPECT_EQ(std::vector<std::string>{"click 1"}, observer.log);
            EXPECT_EQ(1u, host.alignRequests.size());
        }
        // A click leaves its align shot running, and the next case's press would be refused for as
        // long as it does.
        host.EndShot();
    }
}

TEST_F(GyrantTest, DragOrbitsWithItsConstraintsAndRestoresThem)
{
    ApplicationParameters& app = host.Parameters();
    // Start values that differ from those a drag sets, so that both the change and its undoing can
    // be seen.
    app.orbitKeepUp = false;
    app.orbitKeepUpright = false;
    app.orbitSpeed = 3.0;
    const Vector2 front = Project(Vector3(0.095, 0, 0));
    MoveTo(front);
    const int x = static_cast<int>(std::lround(front.x));
    const int y = static_cast<int>(std::lround(front.y));
    ASSERT_TRUE(cube.OnMouseDown(x, y));
    cube.OnMouseMove(x + 10, y);
    ASSERT_TRUE(cube.IsCapturingInput());
    // On a cube part both constraints follow preserveSceneUp.
    EXPECT_TRUE(app.orbitKeepUp);
    EXPECT_TRUE(app.orbitKeepUpright);
    EXPECT_DOUBLE_EQ(10.0, app.orbitSpeed);
    EXPECT_TRUE(app.orbitAroundSaved);
    EXPECT_TRUE(app.orbitSnap);
    EXPECT_NE(nullptr, host.GetOperation(1));
    cube.OnMouseMove(x + 20, y + 3);
    cube.OnMouseUp();
    EXPECT_FALSE(app.orbitKeepUp);
    EXPECT_FALSE(app.orbitKeepUpright);
    EXPECT_DOUBLE_EQ(3.0, app.orbitSpeed);
    EXPECT_FALSE(app.orbitAroundSaved);
    EXPECT_FALSE(app.orbitSnap);
    EXPECT_EQ(nullptr, host.GetOperation(1));
    // A drag is bracketed like a click, but its end comes with the release and needs no shot.
    EXPECT_EQ((std::vector<std::string>{"begin", "end"}), cube.events);
}

TEST_F(GyrantTest, CompassDragLetsTheSceneRollFreeButUpright)
{
    cube.GetParameters().drawCompass = true;
    cube.SetViewSize(600, 400);
    Look(Vector3(10, 6, 0.5));
    ApplicationParameters& app = host.Parameters();
    // A point of the ring, away from the cube.
    Vector2 ring;
    int part = -1;
    // Some segments may be hidden by the cube or a letter from this camera, so they are tried in
    // turn until one is hovered. The search ends at the first part numbered 30 or more.
    for (int i = 0; i < 28 && part < 30; ++i) {
        const Vector3 d = Gyrant::PartDirection(30 + i);
        const double a = 90.0 * kDegToRad;
        // A segment's place on the ring is a quarter turn about y from its direction. With cos 0
        // and sin 1 this gives (d.z, 0, -d.x), so (1, 0, -3)/sqrt(10) becomes (-3, 0,
        // -1)/sqrt(10). The point is then moved out to a radius of about 0.234 and down to the
        // ring's height.
        const Vector3 turned(d.x * std::cos(a) + d.z * std::sin(a), 0, -d.x * std::sin(a) + d.z * std::cos(a));
        ring = Project(turned * (0.2275 * 1.03) + Vector3(0, -0.1125, 0));
        MoveTo(ring);
        part = cube.GetHoveredPart();
    }
    ASSERT_GE(part, 30);
    const int x = static_cast<int>(std::lround(ring.x));
    const int y = static_cast<int>(std::lround(ring.y));
    ASSERT_TRUE(cube.OnMouseDown(x, y));
    cube.OnMouseMove(x + 8, y);
    ASSERT_TRUE(cube.IsCapturingInput());
    EXPECT_FALSE(app.orbitKeepUp);
    EXPECT_TRUE(app.orbitKeepUpright);
    cube.OnMouseUp();
    // The test did not set these two, so true is the host's own start value, put back at the
    // release.
    EXPECT_TRUE(app.orbitKeepUp);
    EXPECT_TRUE(app.orbitKeepUpright);
    // A click on a segment does nothing.
    MoveTo(ring);
    host.alignRequests.clear();
    cube.OnMouseDown(x, y);
    cube.OnMouseUp();
    EXPECT_TRUE(host.alignRequests.empty());
}

TEST_F(GyrantTest, RollArrowsShowWhenTheViewIsSquarelyOnAFace)
{
    // The corner of a top-right cube, where the roll arrows sit.
    const Vector2 arrow(600 - 68 * 0.5 * 0.3, 400 - 68 * 0.5 * 0.1);
    // The arrow point is (589.8, 396.6) with y up, which becomes x = 589 and y = 3 from the top.
    // The press further down uses 397, the same row counted from the bottom.
    cube.SetCursorPosition(static_cast<int>(arrow.x), static_cast<int>(400 - arrow.y));
    cube.SetCursorPosition(static_cast<int>(arrow.x), static_cast<int>(400 - arrow.y));
    ASSERT_TRUE(cube.AreRollArrowsShown());
    EXPECT_EQ(Gyrant::RollCounterClockwise, cube.GetHoveredControl());
    renderer.geometry.clear();
    cube.Render();
    int arrowsDrawn = 0;
    for (const auto& g : renderer.geometry)
        arrowsDrawn += g.material.texture >= 13 && g.material.texture <= 15;
    EXPECT_EQ(2, arrowsDrawn);
    // A click turns the view a quarter about its axis, staying on the face.
    const int x = static_cast<int>(arrow.x);
    const int y = static_cast<int>(std::lround(arrow.y));
    ASSERT_TRUE(cube.OnMouseDown(x, y));
    cube.OnMouseUp();
    ASSERT_EQ(1u, host.alignRequests.size());
    EXPECT_TRUE(host.alignRequests[0].alongFront);
    EXPECT_DOUBLE_EQ(90.0, host.alignRequests[0].rollAngle);
    host.EndShot();
    // Off the face, no arrows are drawn or hit.
    Look(Vector3(10, 3, 1));
    // The position is sent again although it has not changed, so that the hovered control is found
    // anew for the turned camera.
    cube.SetCursorPosition(static_cast<int>(arrow.x), static_cast<int>(400 - arrow.y));
    EXPECT_FALSE(cube.AreRollArrowsShown());
    EXPECT_NE(Gyrant::RollCounterClockwise, cube.GetHoveredControl());
    renderer.geometry.clear();
    cube.Render();
    for (const auto& g : renderer.geometry)
        EXPECT_FALSE(g.material.texture >= 13 && g.material.texture <= 15);
}

TEST_F(GyrantTest, EdgeOverlayLosesItsTextureWhenAligned)
{
    // With y from the top this is the lower left of the view, far from the cube in the upper
    // right, so no highlight affects what is drawn.
    cube.SetCursorPosition(10, 390);
    renderer.geometry.clear();
    cube.Render();
    bool plainOverlay = false;
    for (const auto& g : renderer.geometry)
        plainOverlay =
            plainOverlay || (g.material.drawMode == Renderer::OutlineOnTop && g.material.texture == kTextureNone);
    // The overlay is still drawn in the aligned view; it merely has no texture.
    EXPECT_TRUE(plainOverlay);
    Look(Vector3(10, 3, 1));
    renderer.geometry.clear();
    cube.Render();
    bool edgeTexture = false;
    for (const auto& g : renderer.geometry)
        edgeTexture = edgeTexture || (g.material.drawMode == Renderer::OutlineOnTop && g.material.texture == 2);
    EXPECT_TRUE(edgeTexture);
}

TEST_F(GyrantTest, PressIsRefusedWhileAShotRunsAndOffTheCube)
{
    MoveTo(Vector2(10, 10));
    EXPECT_FALSE(cube.OnMouseDown(10, 10));
    const Vector2 front = Project(Vector3(0.095, 0, 0));
    MoveTo(front);
    // Started on the host directly and not by the cube. The press at a spot that takes clicks
    // elsewhere is refused because of this shot alone.
    host.RunShot(std::make_unique<FakeShot>("busy", &host.log, 1000));
    EXPECT_FALSE(cube.OnMouseDown(static_cast<int>(front.x), static_cast<int>(front.y)));
    host.EndShot();
}

TEST_F(GyrantTest, RightPressAndReleaseOverTheCubeOpenTheMenu)
{
    MoveTo(Vector2(10, 10));
    EXPECT_FALSE(cube.OnRightMouseDown());
    MoveTo(Project(Vector3(0.095, 0, 0)));
    // A release without a press before it is not taken, even over the cube, so a drag that ends
    // here opens no menu.
    EXPECT_FALSE(cube.OnRightMouseUp(0, 0));
    EXPECT_TRUE(renderer.menus.empty());
    EXPECT_TRUE(cube.OnRightMouseDown());
    EXPECT_TRUE(cube.OnRightMouseUp(0, 0));
    EXPECT_EQ(std::vector<MenuID>{MenuCube}, renderer.menus);
    // Opening the menu also drops the hover, so no part stays lit under it.
    EXPECT_EQ(-1, cube.GetHoveredPart());
}

TEST_F(GyrantTest, TooltipsFollowWhatIsHovered)
{
    MoveTo(Project(Vector3(0.095, 0, 0)));
    // The tooltip has a text of its own and does not repeat the part name, which is "Front" for
    // the same part.
    EXPECT_EQ(L"string 71", cube.GetToolTipText());
    MoveTo(Vector2(10, 10));
    EXPECT_EQ(L"", cube.GetToolTipText());
    EXPECT_EQ(std::string("Front"), Gyrant::PartName(1));
}

TEST_F(GyrantTest, CornerChangesAreReported)
{
    observer.log.clear();
    cube.GetParameters().screenLocation = 3;
    // The changed location is reported when the view size is set, not when the parameter is
    // written.
    cube.SetViewSize(600, 400);
    EXPECT_EQ(std::vector<std::string>{"corner 3"}, observer.log);
    const Box2 box = cube.RenderBox();
    // The box overhangs its corner by 5 % of the size.
    EXPECT_NEAR(box.GetMin().x, -0.05 * 68, 1.0);
    EXPECT_NEAR(box.GetMin().y, -0.05 * 68, 1.0);
}

} // namespace
