/*
 * Drives CameraOperations through FakeHost, which hands out a view, records applied cameras and
 * counts or logs the calls it gets. A test typically starts a shot or an operation, feeds it input
 * or changed parameters, calls Update with an explicit time and compares what the host and the
 * observers recorded. Fakes that write to one log let the order of begin, update, apply, end and
 * destroy be compared as plain strings. Update derives its step from the time of the previous
 * tick, so the times within a test have to be read in sequence.
 */
#include "FakeClock.h"
#include "FakeHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Navora;

namespace {

// Compares whole entries, so "destroy a" does not count an entry such as "destroy ab".
int Count(const std::vector<std::string>& log, const std::string& entry)
{
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// Position of the first occurrence, or -1.
int IndexOf(const std::vector<std::string>& log, const std::string& entry)
{
    const auto it = std::find(log.begin(), log.end(), entry);
    // The distance is signed and narrowed to int, so positions and the -1 of a missing entry can
    // be compared directly.
    return it == log.end() ? -1 : static_cast<int>(it - log.begin());
}

} // namespace

TEST(CameraOperationsTest, ConstructionState)
{
    FakeHost host;
    // The values up to the home camera are what a host holds before its first tick; later tests
    // rely on several of them, such as a perspective camera and no pivot.
    EXPECT_EQ(-1.0, host.GetCurrentCamera().orthoBlend);
    EXPECT_EQ(1.0, host.GetCurrentCamera().extra1);
    EXPECT_EQ(0.01, host.GetAxisTolerance());
    EXPECT_FALSE(host.IsShotRunning());
    EXPECT_EQ(nullptr, host.GetCurrentShot());
    EXPECT_FALSE(host.HasPivot());
    EXPECT_FALSE(host.IsOperationActive(CameraOperations::kAllOperations));
    EXPECT_EQ(0.0, host.GetLastTickDelta());
    EXPECT_EQ(&host.Parameters(), host.GetApplicationParameters());
    EXPECT_EQ(Vector3(1, 1, 1), host.GetHomeCamera().eye);
}

TEST(CameraOperationsTest, IdleTickAppliesNothingAndRequestsNoRepaint)
{
    FakeHost host;
    // An idle tick still reads the host's view once, which is why two ticks give two queries
    // although nothing is applied. The return value reports whether the tick changed the camera.
    EXPECT_FALSE(host.Update(1.0));
    EXPECT_FALSE(host.Update(1.5));
    EXPECT_TRUE(host.applied.empty());
    EXPECT_EQ(0, host.updateRequests);
    EXPECT_EQ(2, host.queries);
    EXPECT_EQ(0.5, host.GetLastTickDelta());
}

TEST(CameraOperationsTest, TickEarlierThanThePreviousUsesAZeroStep)
{
    FakeHost host;
    host.Update(5.0);
    // Going from 5.0 back to 3.0 would give -2.0; the step is held at 0.0 so that no animation
    // runs backwards.
    host.Update(3.0);
    EXPECT_EQ(0.0, host.GetLastTickDelta());
    // The earlier time was still remembered as the new base: 3.25 - 3.0 is 0.25, whereas a base
    // left at 5.0 would give 0.0 again.
    host.Update(3.25);
    EXPECT_EQ(0.25, host.GetLastTickDelta());
}

TEST(CameraOperationsTest, ShotLifecycleAppliesTheLastFrameBeforeEnding)
{
    // The fake clock is advanced together with the times passed to Update, so that both sources of
    // time agree.
    FakeClock clock(0.0);
    FakeHost host;
    // The count of 2 means that the second update returns false and finishes the shot.
    auto shot = std::make_unique<FakeShot>("a", &host.log, 2);
    // Kept because RunShot takes over the unique_ptr. Once the shot has ended, this pointer serves
    // for comparing addresses and must not be dereferenced.
    Shot* raw = shot.get();
    ASSERT_TRUE(host.RunShot(std::move(shot)));
    EXPECT_EQ(raw, host.GetCurrentShot());
    EXPECT_TRUE(host.IsShotRunning());
    EXPECT_EQ((std::vector<std::string>{"begin a", "beginShot", "update"}), host.log);

    // The observer can be set only now, because it belongs to the running shot and is refused
    // without one.
    RecordingShotObserver observer;
    ASSERT_TRUE(host.SetShotObserver(&observer));

    host.log.clear();
    clock.Advance(1.0);
    host.Update(1.0);
    clock.Advance(0.5);
    host.Update(1.5); // the shot's last update (returns false)
    EXPECT_EQ(1, observer.calls);
    EXPECT_EQ(raw, observer.lastShot);
    EXPECT_FALSE(host.IsShotRunning());
    ASSERT_EQ(2u, host.applied.size());
    EXPECT_EQ(1.5, host.applied.back().eye.x); // 1.0 + 0.5 of the two steps
    EXPECT_EQ(1.5, observer.lastCamera.eye.x);
    // The last five entries cover the finishing tick. The final frame is applied before the host
    // hears of the end, and the shot is destroyed after that, so the last camera is not lost.
    const std::vector<std::string> tail(host.log.end() - 5, host.log.end());
    EXPECT_EQ((std::vector<std::string>{"update a", "apply", "endShot", "destroy a", "update"}), tail);

    // With the shot gone, a further tick neither notifies the observer again nor leaves anything
    // in the log.
    host.log.clear();
    host.Update(2.0);
    EXPECT_EQ(1, observer.calls);
    EXPECT_TRUE(host.log.empty());
}

TEST(CameraOperationsTest, StartingAShotEndsTheRunningOneFirst)
{
    FakeHost host;
    RecordingShotObserver first;
    // A count of 100 keeps both shots from finishing by themselves, so an end seen in the log
    // comes from RunShot or EndShot.
    host.RunShot(std::make_unique<FakeShot>("transition", &host.log, 100));
    host.SetShotObserver(&first);
    host.log.clear();
    host.RunShot(std::make_unique<FakeShot>("track", &host.log, 100));
    EXPECT_EQ(1, first.calls);
    // The old shot is fully ended and destroyed before the new one begins, so the two never
    // overlap in the host's view. A repaint is requested for each half of the change.
    EXPECT_EQ(
        (std::vector<std::string>{"endShot", "destroy transition", "update", "begin track", "beginShot", "update"}),
        host.log);
    // An observer set before the call is not told about the new shot.
    host.EndShot();
    EXPECT_EQ(1, first.calls);
}

TEST(CameraOperationsTest, ShotObserverNeedsARunningShot)
{
    FakeHost host;
    RecordingShotObserver observer;
    // Nothing runs yet, so there is no shot to attach the observer to and it is dropped, not kept
    // for the next shot. The count of 0 at the end of the test depends on this.
    EXPECT_FALSE(host.SetShotObserver(&observer));
    EXPECT_FALSE(host.RunShot(nullptr));
    host.RunShot(std::make_unique<FakeShot>("a", &host.log, 5));
    // A null observer is refused even while a shot runs.
    EXPECT_FALSE(host.SetShotObserver(nullptr));
    EXPECT_TRUE(host.EndShot());
    EXPECT_TRUE(host.EndShot()); // nothing running: still true
    EXPECT_EQ(0, observer.calls);
}

TEST(CameraOperationsTest, ObserverMayStartTheNextShotFromItsNotification)
{
    // Starts a shot from inside the end notification of another one, which re-enters RunShot while
    // Update is still on the stack.
    struct Chain : ShotObserver {
        FakeHost* host = nullptr;
        void OnShotFinished(Shot*, const CameraParameters&) override
        {
            host->RunShot(std::make_unique<FakeShot>("next", &host->log, 3));
        }
    } chain;
    FakeHost host;
    chain.host = &host;
    // With a count of 1 the first tick finishes the shot, so the notification arrives within the
    // single Update below.
    host.RunShot(std::make_unique<FakeShot>("first", &host.log, 1));
    host.SetShotObserver(&chain);
    host.Update(1.0);
    ASSERT_TRUE(host.IsShotRunning());
    // If the library cleaned up its current shot after notifying, it would destroy "next" instead
    // of "first". The counts show one shot ended, two begun and the new one left alive.
    EXPECT_EQ(1, Count(host.log, "destroy first"));
    EXPECT_EQ(0, Count(host.log, "destroy next"));
    EXPECT_EQ(2, Count(host.log, "beginShot"));
    EXPECT_EQ(1, Count(host.log, "endShot"));
    // The downcast holds because the shots this test runs are FakeShots.
    EXPECT_EQ("next", static_cast<FakeShot*>(host.GetCurrentShot())->name);
}

TEST(CameraOperationsTest, StepShotAdvancesOutsideTheTick)
{
    FakeHost host;
    // Without a running shot there is nothing to step, and the call reports that with false.
    EXPECT_FALSE(host.StepShot(0.5));
    host.RunShot(std::make_unique<FakeShot>("a", &host.log, 2));
    // The fake moves the eye along x by the seconds it is given, so a step of 0.5 puts eye.x at
    // 0.5.
    EXPECT_TRUE(host.StepShot(0.5));
    ASSERT_EQ(1u, host.applied.size());
    EXPECT_EQ(0.5, host.applied[0].eye.x);
    // The finishing step applies nothing and the shot stays current.
    EXPECT_TRUE(host.StepShot(0.5));
    EXPECT_EQ(1u, host.applied.size());
    EXPECT_TRUE(host.IsShotRunning());
}

TEST(CameraOperationsTest, OperationTickNotifiesAppliesAndCommitsTheCursor)
{
    FakeClock clock(10.0);
    FakeHost host;
    RecordingOperationObserver observer(&host.log);
    host.AddOperationObserver(&observer);
    host.Update(10.0);
    ASSERT_TRUE(host.BeginOperation(0, 10, 20));
    // Beginning an operation asks the host for the selection bounds once.
    EXPECT_EQ(1, host.selectionBoundsCalls);
    // The operation has begun before observers hear of it, so an observer sees it already active.
    EXPECT_LT(IndexOf(host.log, "begin op 0"), IndexOf(host.log, "observer begin 0"));
    EXPECT_TRUE(host.IsOperationActive(0));
    EXPECT_TRUE(host.IsOperationActive(CameraOperations::kAllOperations));

    Operation* op = host.GetOperation(0);
    ASSERT_NE(nullptr, op);
    EXPECT_EQ(10, op->startCursor.x);
    EXPECT_EQ(20, op->previousCursor.y);
    EXPECT_EQ(&host, op->cameraOperations);
    // Input between ticks changes the current cursor and leaves the previous one alone. The
    // operation can thus see the whole movement since the last tick, here from 20 to 25 in y.
    host.MoveOperation(15, 25, 0);
    EXPECT_EQ(15, op->cursor.x);
    EXPECT_EQ(20, op->previousCursor.y);

    // Beginning may already have requested repaints, so the tick is measured as a difference.
    const int before = host.updateRequests;
    clock.Advance(0.25);
    EXPECT_TRUE(host.Update(10.25));
    EXPECT_EQ(0.25, static_cast<FakeOperation*>(op)->lastSeconds);
    EXPECT_EQ(0.25, observer.lastSeconds);
    // The observer is given the camera after the operation has changed it, the same one that is
    // then applied.
    EXPECT_EQ(1.0, observer.lastEye.y);
    ASSERT_EQ(1u, host.applied.size());
    EXPECT_EQ(1.0, host.applied[0].eye.y);
    EXPECT_EQ(before + 1, host.updateRequests);
    // The tick commits the cursor: previous becomes 25, and without new input the next tick would
    // see no movement.
    EXPECT_EQ(25, op->previousCursor.y);
    EXPECT_LT(IndexOf(host.log, "update op 0"), IndexOf(host.log, "observer update 0"));

    // Ending destroys the operation before the observers are told, so op must not be used from
    // here on.
    ASSERT_TRUE(host.EndOperation(0));
    EXPECT_FALSE(host.IsOperationActive(0));
    EXPECT_LT(IndexOf(host.log, "destroy op 0"), IndexOf(host.log, "observer end 0"));
    EXPECT_TRUE(host.EndOperation(0)); // nothing to end
    EXPECT_EQ(1, Count(host.log, "observer end 0"));
}

TEST(CameraOperationsTest, EndingAllOperationsNotifiesInKindOrder)
{
    FakeHost host;
    RecordingOperationObserver observer(&host.log);
    host.AddOperationObserver(&observer);
    // Begun out of order on purpose: 5, 1, 3 has to come back as 1, 3, 5, which rules out
    // notification in order of starting.
    host.BeginOperation(5, 0, 0);
    host.BeginOperation(1, 0, 0);
    host.BeginOperation(3, 0, 0);
    host.log.clear();
    EXPECT_TRUE(host.EndOperation(CameraOperations::kAllOperations));
    // rfind with position 0 can match at the start of the string alone, which makes it a prefix
    // test. Other entries, such as those for destruction, are skipped.
    std::vector<std::string> ends;
    for (const std::string& e : host.log)
        if (e.rfind("observer end", 0) == 0)
            ends.push_back(e);
    EXPECT_EQ((std::vector<std::string>{"observer end 1", "observer end 3", "observer end 5"}), ends);
    EXPECT_FALSE(host.IsOperationActive(CameraOperations::kAllOperations));
}

TEST(CameraOperationsTest, KindsOutsideTheTableAreRefused)
{
    FakeHost host;
    struct Case {
        int kind;
        bool begin, end, move;
    };
    // 11, 13 and -1 are refused by every call. 12 cannot begin an operation, yet ending and input
    // accept it and succeed even though nothing is running.
    const Case cases[] = {
        {11, false, false, false},
        {13, false, false, false},
        {-1, false, false, false},
        {12, false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.begin, host.BeginOperation(c.kind, 0, 0)) << c.kind;
        EXPECT_EQ(c.end, host.EndOperation(c.kind)) << c.kind;
        EXPECT_EQ(c.move, host.MoveOperation(1, 2, c.kind)) << c.kind;
        EXPECT_EQ(c.move, host.SetOperationKey(3, true, c.kind)) << c.kind;
        EXPECT_EQ(c.move, host.MoveOperation3D(Vector3(), Vector3(), c.kind)) << c.kind;
        EXPECT_EQ(nullptr, host.GetOperation(c.kind)) << c.kind;
    }
    EXPECT_FALSE(host.IsOperationActive(11));
    // A kind without a class (here 7) cannot begin.
    EXPECT_FALSE(host.BeginOperation(7, 0, 0));
    EXPECT_FALSE(host.IsOperationActive(7));
}

TEST(CameraOperationsTest, LibraryFactoryRefusesKindsWithoutAClass)
{
    for (int kind = -1; kind <= 12; ++kind) {
        // The unique_ptr takes ownership of whatever the factory returns, so an operation created
        // for a kind from 0 to 10 is released at the end of the turn.
        std::unique_ptr<Operation> op(Operation::Create(kind));
        if (kind < 0 || kind > 10) {
            EXPECT_EQ(nullptr, op) << kind;
        }
    }
}

TEST(CameraOperationsTest, InputReachesOneOrAllOperations)
{
    FakeHost host;
    host.BeginOperation(0, 0, 0);
    host.BeginOperation(4, 0, 0);
    Operation* pan = host.GetOperation(0);
    Operation* dolly = host.GetOperation(4);

    // The first move reaches both operations, the second just kind 4, so pan keeps 7 while dolly
    // changes to 1.
    host.MoveOperation(7, 8, CameraOperations::kAllOperations);
    EXPECT_EQ(7, pan->cursor.x);
    EXPECT_EQ(8, dolly->cursor.y);
    host.MoveOperation(1, 1, 4);
    EXPECT_EQ(7, pan->cursor.x);
    EXPECT_EQ(1, dolly->cursor.x);

    // Key 3 sets the up flag and key 4 the down flag. Pressing one does not release the other, so
    // pan ends up with both and dolly with up alone.
    host.SetOperationKey(3, true, CameraOperations::kAllOperations);
    host.SetOperationKey(4, true, 0);
    host.SetOperationKey(5, true, CameraOperations::kAllOperations); // ignored key
    EXPECT_TRUE(pan->upKeyDown);
    EXPECT_TRUE(dolly->upKeyDown);
    EXPECT_TRUE(pan->downKeyDown);
    EXPECT_FALSE(dolly->downKeyDown);

    // Device input adds up between ticks: pan gets (1,0,0) and then (2,0,0), which makes (3,0,0),
    // and its previous value is the total before the last call. Dolly sees the second call alone.
    host.MoveOperation3D(Vector3(1, 0, 0), Vector3(0, 1, 0), 0);
    host.MoveOperation3D(Vector3(2, 0, 0), Vector3(0, 0, 1), CameraOperations::kAllOperations);
    EXPECT_EQ(Vector3(3, 0, 0), pan->deviceTranslation);
    EXPECT_EQ(Vector3(1, 0, 0), pan->previousDeviceTranslation);
    EXPECT_EQ(Vector3(0, 1, 1), pan->deviceRotation);
    EXPECT_EQ(Vector3(2, 0, 0), dolly->deviceTranslation);
    // Operations not running are not created by input.
    EXPECT_TRUE(host.MoveOperation(1, 1, 2));
    EXPECT_FALSE(host.IsOperationActive(2));
}

TEST(CameraOperationsTest, ObserversMayRemoveThemselvesAndBeAddedTwice)
{
    FakeHost host;
    std::vector<std::string> log;
    struct SelfRemoving : RecordingOperationObserver {
        using RecordingOperationObserver::RecordingOperationObserver;
        CameraOperations* ops = nullptr;
        void OnBeginOperation(int kind, const CameraParameters& c) override
        {
            // Recorded before the removal, so the observer's own notification still counts.
            RecordingOperationObserver::OnBeginOperation(kind, c);
            ops->RemoveOperationObserver(this);
        }
    };
    SelfRemoving once(&log);
    once.ops = &host;
    RecordingOperationObserver twice(&log);
    host.AddOperationObserver(&once);
    host.AddOperationObserver(&twice);
    host.AddOperationObserver(&twice);
    host.AddOperationObserver(nullptr);
    host.BeginOperation(0, 0, 0);
    // One entry from the observer that removes itself and two from the one added twice. Removal
    // during the notification must not make the loop skip those that follow; the null observer
    // adds nothing.
    EXPECT_EQ(3, Count(log, "observer begin 0"));
    host.BeginOperation(1, 0, 0);
    EXPECT_EQ(2, Count(log, "observer begin 1"));
    // A single removal drops both registrations, so ending kind 1 leaves no entry.
    host.RemoveOperationObserver(&twice);
    host.RemoveOperationObserver(nullptr);
    host.EndOperation(1);
    EXPECT_EQ(0, Count(log, "observer end 1"));
}

TEST(CameraOperationsTest, DestructionReleasesShotAndOperationsSilently)
{
    // Declared outside the inner block because the shot writes its destroy entry while the host is
    // being torn down.
    std::vector<std::string> log;
    RecordingShotObserver shotObserver;
    RecordingOperationObserver opObserver(&log);
    {
        FakeHost host;
        host.RunShot(std::make_unique<FakeShot>("a", &log, 5));
        host.SetShotObserver(&shotObserver);
        host.AddOperationObserver(&opObserver);
    }
    EXPECT_EQ(1, Count(log, "destroy a"));
    EXPECT_EQ(0, shotObserver.calls);
    EXPECT_EQ(0, Count(log, "observer end 0"));
}

TEST(CameraOperationsTest, TargetFormsReplaceMissingBoundsByTheScene)
{
    FakeHost host;
    ApplicationParameters& p = host.Parameters();
    // A radius of 0 counts as missing and is replaced by the scene's 5.0, while the given centre
    // is kept.
    host.SetTargetSphere(0.0, Vector3(1, 2, 3));
    EXPECT_EQ(5.0, p.targetRadius);
    EXPECT_EQ(Vector3(1, 2, 3), p.targetCenter);
    EXPECT_EQ(1, host.globalBoundsCalls);

    // Half extents of 1e-8 are small enough to count as empty. The whole scene box is taken,
    // including its centre at z -20, but the target centre stays the point passed in.
    host.SetTargetBox(OrientedBox(Vector3(), Vector3(1e-8, 0, 0)), Vector3(4, 5, 6));
    EXPECT_EQ(Vector3(5, 5, 5), p.targetBox.halfExtents);
    EXPECT_EQ(Vector3(0, 0, -20), p.targetBox.centre);
    EXPECT_EQ(Vector3(4, 5, 6), p.targetCenter);

    host.SetTargetSphere(2.5, Vector3());
    EXPECT_EQ(2.5, p.targetRadius);
    // The usable radius of 2.5 needs no scene query, so the count stays at the two from the calls
    // above.
    EXPECT_EQ(2, host.globalBoundsCalls);
}

TEST(CameraOperationsTest, SelectionBoundsAndTheirTargets)
{
    FakeHost host;
    ApplicationParameters& p = host.Parameters();
    host.TargetSelectionSphere(); // no selection: the scene
    EXPECT_EQ(5.0, p.targetRadius);
    EXPECT_EQ(Vector3(0, 0, -20), p.targetCenter);
    host.TargetSelectionBox();
    EXPECT_EQ(Vector3(5, 5, 5), p.targetBox.halfExtents);

    host.SetSelectionSphere(3.0, Vector3(1, 1, 1));
    host.SetSelectionBox(OrientedBox(Vector3(1, 1, 1), Vector3(2, 2, 2)), Vector3(1, 1, 1));
    host.TargetSelectionSphere();
    host.TargetSelectionBox();
    EXPECT_EQ(3.0, p.targetRadius);
    EXPECT_EQ(Vector3(1, 1, 1), p.targetCenter);
    EXPECT_EQ(Vector3(2, 2, 2), p.targetBox.halfExtents);

    // Changed so that the clear can be told apart from a stored value: 9.0 shows that the scene is
    // asked again. The selection then holds the scene's bounds, not zeros.
    host.sceneRadius = 9.0;
    host.ClearSelectionSphere();
    host.ClearSelectionBox();
    EXPECT_EQ(9.0, p.selectionRadius);
    EXPECT_EQ(Vector3(0, 0, -20), p.selectionCenter);
    EXPECT_EQ(Vector3(5, 5, 5), p.selectionBox.halfExtents);
}

TEST(CameraOperationsTest, SetPivotMovesTheViewPivotWhenAsked)
{
    FakeHost host;
    ApplicationParameters& p = host.Parameters();
    host.SetPivot(0.0, Vector3(1, 2, 3));
    EXPECT_TRUE(host.HasPivot());
    EXPECT_EQ(5.0, p.lockRadius);
    EXPECT_EQ(Vector3(1, 2, 3), p.lockCenter);
    ASSERT_EQ(1u, host.applied.size());
    // Just the pivot of the view moves; the target stays where it was, so the picture does not
    // jump.
    EXPECT_EQ(Vector3(1, 2, 3), host.applied[0].pivot);
    EXPECT_EQ(Vector3(0, 0, -10), host.applied[0].target);

    // With the flag off the pivot is still stored, but no further camera is applied.
    p.setPivotMovesCamera = false;
    host.SetPivot(1.0, Vector3(7, 7, 7));
    EXPECT_EQ(1u, host.applied.size());
    EXPECT_EQ(1.0, p.lockRadius);

    host.ClearPivot();
    EXPECT_FALSE(host.HasPivot());
    EXPECT_EQ(0.0, p.lockRadius);
    EXPECT_EQ(Vector3(), p.lockCenter);
}

TEST(CameraOperationsTest, BoxPivotMovesTheBoxToThePoint)
{
    FakeHost host;
    ApplicationParameters& p = host.Parameters();
    host.SetPivot(OrientedBox(Vector3(), Vector3(1, 1, 1)), Vector3(10, 0, 0));
    EXPECT_TRUE(host.HasPivot());
    EXPECT_EQ(Vector3(10, 0, 0), p.lockBox.centre);
    // The corners have to follow the centre: 10 + 1 in x and the half extents of 1 in y and z.
    EXPECT_EQ(Vector3(11, 1, 1), p.lockBox.corners[7]);
    host.SetPivot(OrientedBox(), Vector3(1, 0, 0)); // empty: the scene box
    EXPECT_EQ(Vector3(5, 5, 5), p.lockBox.halfExtents);
    EXPECT_EQ(Vector3(1, 0, 0), p.lockBox.centre);

    p.boundsMode = 1;
    host.ClearPivot();
    // Clearing zeroes centre and corners but leaves a unit axis, so the empty box still has a
    // valid orientation.
    EXPECT_TRUE(p.lockBox.IsEmpty());
    EXPECT_EQ(Vector3(), p.lockBox.centre);
    EXPECT_EQ(Vector3(), p.lockBox.corners[7]);
    EXPECT_EQ(Vector3(1, 0, 0), p.lockBox.axisX);
}

TEST(CameraOperationsTest, WorldFrameFollowsTheSceneReferenceFlag)
{
    FakeHost host;
    ApplicationParameters& p = host.Parameters();
    p.up = Vector3(0, 0, 1);
    p.front = Vector3(0, 1, 0);
    p.altUp = Vector3(1, 0, 0);
    p.altFront = Vector3(0, 0, 1);
    // Each getter is given two different vectors, so a wrong choice of frame shows up in both.
    EXPECT_EQ(Vector3(0, 0, 1), host.GetWorldUp());
    EXPECT_EQ(Vector3(0, 1, 0), host.GetWorldFront());
    p.useSceneFrame = false;
    EXPECT_EQ(Vector3(1, 0, 0), host.GetWorldUp());
    EXPECT_EQ(Vector3(0, 0, 1), host.GetWorldFront());
}

TEST(CameraOperationsTest, SetPerspectiveProjection)
{
    {
        // Already perspective: success, with nothing to apply.
        FakeHost host;
        EXPECT_TRUE(host.SetPerspectiveProjection());
        EXPECT_TRUE(host.applied.empty());
    }
    {
        FakeHost host;
        host.GetCurrentCamera().projection = 1;
        host.Parameters().allowProjectionChange = false;
        EXPECT_FALSE(host.SetPerspectiveProjection());
        EXPECT_TRUE(host.applied.empty());
    }
    {
        FakeHost host;
        // Projection 2 is refused by itself but accepted once automatic projection is on.
        host.GetCurrentCamera().projection = 2;
        EXPECT_FALSE(host.SetPerspectiveProjection());
        host.GetCurrentCamera().autoProjection = true;
        EXPECT_TRUE(host.SetPerspectiveProjection());
    }
    {
        FakeHost host;
        host.GetCurrentCamera().projection = 1;
        host.GetCurrentCamera().orthoBlend = 1.0;
        ASSERT_TRUE(host.SetPerspectiveProjection());
        ASSERT_EQ(1u, host.applied.size());
        EXPECT_EQ(0, host.applied[0].projection);
        EXPECT_FALSE(host.applied[0].autoProjection);
        EXPECT_EQ(1.0, host.applied[0].orthoBlend);
        // The library's own state follows, so the next tick keeps perspective.
        host.Update(1.0);
        EXPECT_EQ(0, host.GetCurrentCamera().projection);
        EXPECT_EQ(1u, host.applied.size());
    }
    {
        FakeHost host;
        host.Parameters().smoothProjectionChange = true;
        host.GetCurrentCamera().autoProjection = true;
        ASSERT_TRUE(host.SetPerspectiveProjection());
        // With smoothing the blend starts at 1 less 2 to the power -23. A double holds that value
        // exactly, so the exact comparison works.
        EXPECT_EQ(1.0 - 1.1920928955078125e-7, host.applied[0].orthoBlend);
    }
}

TEST(CameraOperationsTest, AutoProjectionFollowsTheViewDirection)
{
    FakeHost host;
    host.GetCurrentCamera().autoProjection = true;
    // Looking straight down the z axis, which lets automatic projection choose 1.
    host.view.eye = Vector3(0, 0, 10);
    host.view.target = Vector3(0, 0, 0);
    host.Update(1.0);
    EXPECT_EQ(1, host.GetCurrentCamera().projection);
    ASSERT_EQ(1u, host.applied.size());
    EXPECT_EQ(1, host.applied[0].projection);

    host.view.target = Vector3(0.1, 0, 0); // 0.01 rad off the axis
    host.Update(2.0);
    EXPECT_EQ(0, host.GetCurrentCamera().projection);

    // While an orbit runs the camera stays perspective even on an axis.
    host.view.target = Vector3(0, 0, 0);
    host.BeginOperation(1, 0, 0);
    // The fake would otherwise shift the eye and take the view off the axis by itself, which would
    // hide the rule under test.
    static_cast<FakeOperation*>(host.GetOperation(1))->moves = false;
    host.Update(3.0);
    EXPECT_EQ(0, host.GetCurrentCamera().projection);
    // Ended first, so that the crane shot alone can account for the next result.
    host.EndOperation(1);

    // So it does during a crane shot.
    auto crane = std::make_unique<FakeShot>("crane", &host.log, 10, ShotClass::Crane);
    crane->moves = false;
    host.RunShot(std::move(crane));
    host.Update(4.0);
    EXPECT_EQ(0, host.GetCurrentCamera().projection);
}

TEST(CameraOperationsTest, ViewAlignShotUsesTheFramingToleranceWhenSmooth)
{
    FakeHost host;
    host.Parameters().smoothProjectionChange = true;
    host.GetCurrentCamera().autoProjection = true;
    host.view.eye = Vector3(0, 0.05, 10); // 0.005 rad off the axis
    host.view.target = Vector3(0, 0, 0);
    host.Update(1.0);
    EXPECT_EQ(0, host.GetCurrentCamera().projection);
    auto align = std::make_unique<FakeShot>("align", &host.log, 10, ShotClass::ViewAlign);
    align->moves = false;
    host.RunShot(std::move(align));
    // The same time as before gives a zero step and the view is unchanged, so the switch comes
    // from the running shot: 0.005 rad lies outside the usual tolerance and inside the one used
    // here.
    host.Update(1.0);
    EXPECT_EQ(1, host.GetCurrentCamera().projection);
}

TEST(CameraOperationsTest, SmoothProjectionBlendsSevenPerSecond)
{
    FakeHost host;
    host.Parameters().smoothProjectionChange = true;
    host.GetCurrentCamera().projection = 1;
    host.GetCurrentCamera().orthoBlend = 0.0;
    // At 7 per second a step of 0.05 adds 0.35. The third step would reach 1.05 and is held at
    // 1.0.
    const double expected[] = {0.35, 0.7, 1.0};
    double t = 0.0;
    for (double e : expected) {
        t += 0.05;
        EXPECT_TRUE(host.Update(t));
        EXPECT_NEAR(e, host.GetCurrentCamera().orthoBlend, 1e-12);
    }
    EXPECT_FALSE(host.Update(t + 0.05)); // settled

    // Back to perspective, and a zero step snaps when nothing else moves.
    host.GetCurrentCamera().projection = 0;
    // The last tick was at t + 0.05, so the step is again 0.05 and the blend falls from 1.0 to
    // 0.65.
    EXPECT_TRUE(host.Update(t + 0.1));
    EXPECT_NEAR(0.65, host.GetCurrentCamera().orthoBlend, 1e-12);
    EXPECT_TRUE(host.Update(t + 0.1));
    EXPECT_EQ(0.0, host.GetCurrentCamera().orthoBlend);
}
