// The camera of a graphics context: its view point, and the view matrix it
// builds on every change of the view point.
#include <gtest/gtest.h>

#include <cmath>

#include "ARenderCamera.h"
#include "AutoPtr.h"
#include "GrafoCamera.h"

using Grafo::Objects::AutoPtr;
using zyl::GrafoCamera;
using zyl::Vec;
using zyl::ViewPoint;

namespace {

using V3 = Vec<3, float>;

void ExpectNear(const Grafo::vec3<float>& got, const V3& want, float tolerance, const char* what)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

bool SameMatrix(const Grafo::Objects::ADevMatrix& a, const Grafo::Objects::ADevMatrix& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.Data()[i] - b.Data()[i]) > 1e-4f)
            return false;
    return true;
}

class CountingCallBack : public zyl::IViewPointChangedCallBack {
public:
    void ViewPointChanged() override { ++calls; }
    int calls = 0;
};

// The graphics context's start view: above the middle of its default world
// box, looking straight down.
const ViewPoint<float> kStartView(V3(500, 500, 550), V3(500, 500, -450), V3(0, 1, 0));

} // namespace

TEST(ViewPoint, DefaultsAndTheUpHintMadePerpendicularButNotNormalised)
{
    const ViewPoint<float> standard;
    EXPECT_EQ(standard.eye, V3(0, 0, -1500));
    EXPECT_EQ(standard.target, V3(0, 0, 0));
    EXPECT_EQ(standard.up, V3(0, 1, 0));
    EXPECT_EQ(standard.ChangedCallBack(), nullptr);

    // d = (0, 0, -1000): (d x (0, 1, 0)) x d = (0, 10^6, 0).
    EXPECT_EQ(kStartView.up, V3(0, 1e6f, 0));
    // A hint with a part along the view keeps only the perpendicular part.
    const ViewPoint<float> tilted(V3(0, 0, 10), V3(0, 0, 0), V3(0, 1, 5));
    EXPECT_EQ(tilted.up, V3(0, 100, 0));
    EXPECT_EQ(tilted.Direction(), V3(0, 0, -1));
}

TEST(ViewPoint, AssignmentKeepsItsOwnCallBackAndTellsIt)
{
    CountingCallBack mine, theirs;
    ViewPoint<float> a, b(V3(1, 2, 3), V3(4, 5, 6), V3(0, 0, 1));
    a.SetChangedCallBack(&mine);
    b.SetChangedCallBack(&theirs);
    a = b;
    EXPECT_EQ(a.eye, V3(1, 2, 3));
    EXPECT_EQ(a.ChangedCallBack(), &mine);
    EXPECT_EQ(mine.calls, 1);
    EXPECT_EQ(theirs.calls, 0);
    const ViewPoint<float> copy(b);
    EXPECT_EQ(copy.ChangedCallBack(), nullptr) << "a copy never takes the callback";
}

TEST(GrafoCamera, StartsAtTheDefaultViewPointWithoutTouchingTheViewMatrix)
{
    AutoPtr<Grafo::Devices::ARenderCamera> render(new Grafo::Devices::ARenderCamera);
    GrafoCamera camera(render.get());
    EXPECT_EQ(camera.InternalCamera(), render.get());
    const ViewPoint<float>* vp = camera.GetViewPoint();
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->eye, V3(0, 0, -1500));
    EXPECT_EQ(vp->target, V3(0, 0, 0));
    EXPECT_EQ(vp->up, V3(0, 1, 0));
    EXPECT_EQ(vp->ChangedCallBack(), &camera);
    EXPECT_FALSE(render->View()) << "no view matrix until the view point changes";
}

TEST(GrafoCamera, StartViewLooksDownWithYUpWhateverTheLengthOfUp)
{
    AutoPtr<Grafo::Devices::ARenderCamera> render(new Grafo::Devices::ARenderCamera);
    GrafoCamera camera(render.get());
    camera.SetViewPoint(kStartView);
    ExpectNear(render->Eye(), V3(500, 500, 550), 1e-3f, "eye");
    ExpectNear(render->ViewDirection(), V3(0, 0, -1), 1e-6f, "direction");
    ExpectNear(render->Up(), V3(0, 1, 0), 1e-6f, "up");
    EXPECT_EQ(camera.GetEyePosition(), V3(render->Eye().x, render->Eye().y, render->Eye().z));
    const Grafo::Objects::ADevMatrix reference = render->ViewMatrix();

    for (float length : {1e-3f, 1.f, 42.f, 1e6f}) {
        ViewPoint<float> vp = kStartView;
        vp.up = V3(0, length, 0);
        camera.SetViewPoint(vp);
        EXPECT_TRUE(SameMatrix(render->ViewMatrix(), reference)) << "up of length " << length;
        EXPECT_EQ(camera.GetViewPoint()->up, V3(0, length, 0));
    }
}

// The scene is right-handed (x east, y north, z up): whatever the camera
// looks at, what lies to the right of its direction (direction x up) is
// drawn right of the middle, and up is up.
TEST(GrafoCamera, EastIsRightLookingDownAndNorthLookingFromTheSouthWest)
{
    struct Case {
        V3 eye, target, up, right;
    };
    const Case cases[] = {
        {V3(500, 500, 550), V3(500, 500, -450), V3(0, 1, 0), V3(1, 0, 0)}, // straight down, north up
        {V3(0, 0, 100), V3(100, 100, 0), V3(0, 0, 1), V3(1, -1, 0)},       // from the south-west
        {V3(0, -100, 10), V3(0, 0, 10), V3(0, 0, 1), V3(1, 0, 0)},         // level, looking north
    };
    for (const Case& c : cases) {
        AutoPtr<Grafo::Devices::ARenderCamera> render(new Grafo::Devices::ARenderCamera);
        GrafoCamera camera(render.get());
        camera.SetViewPoint(ViewPoint<float>(c.eye, c.target, c.up));
        const Grafo::vec3<float> onRight = Grafo::Objects::ADevMatrix::TransformCoord(
            Grafo::vec3<float>(c.target.x + c.right.x, c.target.y + c.right.y, c.target.z + c.right.z),
            render->ViewMatrix());
        EXPECT_GT(onRight.x, 0.5f) << "eye " << c.eye.x << "," << c.eye.y << "," << c.eye.z;
        EXPECT_NEAR(onRight.y, 0.f, 1e-3f);
        // Eye, direction and up read back from the matrix as given.
        ExpectNear(render->Eye(), c.eye, 1e-3f, "eye");
        const V3 d = c.target - c.eye;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        ExpectNear(render->ViewDirection(), V3(d.x / length, d.y / length, d.z / length), 1e-5f, "direction");
    }
}

TEST(GrafoCamera, UpAlongTheViewOrEyeOnTargetKeepsThePreviousMatrix)
{
    AutoPtr<Grafo::Devices::ARenderCamera> render(new Grafo::Devices::ARenderCamera);
    GrafoCamera camera(render.get());
    camera.SetViewPoint(kStartView);
    const Grafo::Objects::ADevMatrix before = render->ViewMatrix();

    ViewPoint<float> straightDown = kStartView;
    straightDown.up = V3(0, 0, 1);
    camera.SetViewPoint(straightDown);
    EXPECT_TRUE(SameMatrix(render->ViewMatrix(), before));
    EXPECT_EQ(camera.GetViewPoint()->up, V3(0, 0, 1)) << "the view point is copied all the same";

    ViewPoint<float> onTarget = kStartView;
    onTarget.target = onTarget.eye;
    camera.SetViewPoint(onTarget);
    EXPECT_TRUE(SameMatrix(render->ViewMatrix(), before));
}

TEST(GrafoCamera, AssigningToItsViewPointMovesItAsSetViewPointDoes)
{
    AutoPtr<Grafo::Devices::ARenderCamera> a(new Grafo::Devices::ARenderCamera), b(new Grafo::Devices::ARenderCamera);
    GrafoCamera byCall(a.get()), byAssignment(b.get());
    const ViewPoint<float> side(V3(-100, 20, 30), V3(0, 20, 30), V3(0, 0, 1));
    byCall.SetViewPoint(side);
    *byAssignment.GetViewPoint() = side;
    EXPECT_TRUE(SameMatrix(a->ViewMatrix(), b->ViewMatrix()));
    ExpectNear(b->ViewDirection(), V3(1, 0, 0), 1e-6f, "direction");
    ExpectNear(b->Up(), V3(0, 0, 1), 1e-6f, "up");
    EXPECT_EQ(byAssignment.GetViewPoint()->ChangedCallBack(), &byAssignment);
}

TEST(GrafoCamera, HoldsOneReferenceOnItsRenderCamera)
{
    // The camera keeps the render camera alive after the last other holder
    // lets go, and gives it up when it goes.
    struct Watched : Grafo::Devices::ARenderCamera {
        explicit Watched(bool& gone) : gone(gone) {}
        ~Watched() override { gone = true; }
        bool& gone;
    };
    bool gone = false;
    auto camera = std::make_unique<GrafoCamera>(new Watched(gone));
    EXPECT_FALSE(gone);
    camera->SetViewPoint(kStartView);
    camera.reset();
    EXPECT_TRUE(gone);
}
