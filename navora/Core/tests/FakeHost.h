/*
 * Test doubles for driving CameraOperations without a real view: a host, an operation, a shot and
 * two observers. The host creates FakeOperation objects and hands them its log; a test can give
 * the same log to shots and to the operation observer, so that the order of calls across all of
 * them reads as one list of strings. These objects hold the log by raw pointer and the fake
 * operation and shot write to it even in their destructors, so the log must outlive them.
 */
#pragma once

#include "CameraOperations.h"
#include "Operation.h"
#include "OperationObserver.h"
#include "Shot.h"
#include "ShotObserver.h"

#include <set>
#include <string>
#include <vector>

// A host that keeps a view camera of its own (only the fields a real view
// holds) and records every call the camera operations make to it.
class FakeHost : public Navora::CameraOperations {
public:
    using Navora::CameraOperations::SetPivot;

    FakeHost()
    {
        view.eye = Navora::Vector3(0, 0, 0);
        view.target = Navora::Vector3(0, 0, -10);
        view.up = Navora::Vector3(0, 1, 0);
        // The pivot starts on the view axis, 10 units ahead, so a test that needs it out of view
        // has to move it.
        view.pivot = view.target;
        view.leftAngle = view.rightAngle = view.topAngle = view.bottomAngle = 22.5;
    }
    // The shot and operations log into members of this class, so release
    // them while those still exist (the base would do it silently too).
    ~FakeHost() override
    {
        currentShot.reset();
        for (auto& op : operations)
            op.reset();
    }

    // Only the fields of a real view reach view; projection, orthographic size and the rest are
    // dropped there. The full camera is kept in applied, so check those other fields in that list.
    void ApplyCameraParameters(const Navora::CameraParameters& camera) override
    {
        log.push_back("apply");
        applied.push_back(camera);
        view.eye = camera.eye;
        view.target = camera.target;
        view.up = camera.up;
        view.pivot = camera.pivot;
        view.leftAngle = camera.leftAngle;
        view.rightAngle = camera.rightAngle;
        view.topAngle = camera.topAngle;
        view.bottomAngle = camera.bottomAngle;
    }
    // Fills the same fields that ApplyCameraParameters stores and leaves the others as the caller
    // had them.
    void QueryCameraParameters(Navora::CameraParameters& camera) const override
    {
        ++queries;
        camera.eye = view.eye;
        camera.target = view.target;
        camera.up = view.up;
        camera.pivot = view.pivot;
        camera.leftAngle = view.leftAngle;
        camera.rightAngle = view.rightAngle;
        camera.topAngle = view.topAngle;
        camera.bottomAngle = view.bottomAngle;
    }
    void RequestApplicationUpdate() override
    {
        ++updateRequests;
        log.push_back("update");
    }
    // Copies the scene fields at the time of the call, so a test must set them before the
    // operation that asks for bounds. Sphere and box are independent: by default the radius is 5,
    // while the box corners lie about 8.66 from the centre.
    void RecalculateGlobalBounds() override
    {
        ++globalBoundsCalls;
        parameters.sceneCenter = sceneCenter;
        parameters.sceneRadius = sceneRadius;
        parameters.sceneBox = Navora::OrientedBox(sceneCenter, sceneHalfExtents);
    }
    // Only counted: the selection fields in the parameters keep what the test wrote.
    void RecalculateSelectionBounds() override { ++selectionBoundsCalls; }
    void OnBeginShot(Navora::Shot*) override { log.push_back("beginShot"); }
    void OnEndShot(Navora::Shot*) override { log.push_back("endShot"); }
    // The transition is recorded but not run, so the camera stays put and several fits in one test
    // all start from the same place. Read the result from the destination of the recorded entry.
    bool RunTransitionShot(const Navora::TransitionShotParameters& p) override
    {
        transitions.push_back(p);
        return true;
    }

    // Defined below FakeOperation, because it needs the complete type to construct one.
    Navora::Operation* CreateOperation(int kind) override;

    Navora::ApplicationParameters& Parameters() { return parameters; }

    Navora::CameraParameters view;
    Navora::Vector3 sceneCenter{0, 0, -20};
    double sceneRadius = 5.0;
    Navora::Vector3 sceneHalfExtents{5, 5, 5};
    // Kinds missing here, such as 7, make CreateOperation return null; a test may edit the set to
    // change that.
    std::set<int> kindsWithClass{0, 1, 2, 3, 4, 5, 6, 8, 9, 10};
    std::vector<std::string> log;
    std::vector<Navora::CameraParameters> applied;
    std::vector<Navora::TransitionShotParameters> transitions;
    mutable int queries = 0;
    int updateRequests = 0;
    int globalBoundsCalls = 0;
    int selectionBoundsCalls = 0;
};

// Moves the eye one unit up per tick and logs its life.
class FakeOperation : public Navora::Operation {
public:
    FakeOperation(int kind, std::vector<std::string>* log) : kind(kind), log(log) {}
    ~FakeOperation() override { log->push_back("destroy op " + std::to_string(kind)); }
    void Begin(int x, int y, Navora::CameraOperations* ops) override
    {
        Operation::Begin(x, y, ops);
        log->push_back("begin op " + std::to_string(kind));
    }
    // Eye and target rise together, so the view direction stays the same. With moves off, the
    // camera is untouched but the call is still logged.
    void Update(double seconds, Navora::CameraParameters& camera) override
    {
        lastSeconds = seconds;
        if (moves) {
            camera.eye.y += 1.0;
            camera.target.y += 1.0;
        }
        log->push_back("update op " + std::to_string(kind));
    }
    int kind;
    std::vector<std::string>* log;
    // Negative until the first Update, which tells "not called" from a step of zero.
    double lastSeconds = -1.0;
    bool moves = true;
};

inline Navora::Operation* FakeHost::CreateOperation(int kind)
{
    if (!kindsWithClass.count(kind))
        return nullptr;
    return new FakeOperation(kind, &log);
}

// Moves the eye along x by the time step; ends after a number of ticks.
class FakeShot : public Navora::Shot {
public:
    FakeShot(std::string name, std::vector<std::string>* log, int ticks,
             Navora::ShotClass shotClass = Navora::ShotClass::Other)
        : name(std::move(name))
        , log(log)
        , ticksLeft(ticks)
        , shotClass(shotClass)
    {
    }
    ~FakeShot() override { log->push_back("destroy " + name); }
    // A null ops is accepted and leaves start at its default; otherwise start is a copy of the
    // camera as it was when the shot began.
    void Begin(Navora::CameraOperations* ops) override
    {
        if (ops)
            start = ops->GetCurrentCamera();
        log->push_back("begin " + name);
    }
    bool Update(double dt, Navora::CameraParameters& camera) override
    {
        if (moves) {
            camera.eye.x += dt;
            camera.target.x += dt;
        }
        elapsedTime += dt;
        log->push_back("update " + name);
        // Decrements before comparing: with 3 ticks the calls return true, true, false. A count of
        // 1 or less ends the shot on its first update, which still moves the camera.
        return --ticksLeft > 0;
    }
    Navora::ShotClass GetClass() const override { return shotClass; }

    std::string name;
    std::vector<std::string>* log;
    int ticksLeft;
    Navora::ShotClass shotClass;
    Navora::CameraParameters start;
    bool moves = true;
};

class RecordingOperationObserver : public Navora::OperationObserver {
public:
    explicit RecordingOperationObserver(std::vector<std::string>* log) : log(log) {}
    void OnBeginOperation(int kind, const Navora::CameraParameters&) override
    {
        log->push_back("observer begin " + std::to_string(kind));
    }
    void OnUpdateOperation(int kind, double seconds, const Navora::CameraParameters& camera) override
    {
        lastSeconds = seconds;
        lastEye = camera.eye;
        log->push_back("observer update " + std::to_string(kind));
    }
    void OnEndOperation(int kind) override { log->push_back("observer end " + std::to_string(kind)); }
    std::vector<std::string>* log;
    double lastSeconds = -1.0;
    Navora::Vector3 lastEye;
};

// Counts calls and keeps the last arguments. The shot pointer is not owned and may dangle once the
// shot is destroyed, so use it only for comparing addresses.
class RecordingShotObserver : public Navora::ShotObserver {
public:
    void OnShotFinished(Navora::Shot* shot, const Navora::CameraParameters& camera) override
    {
        ++calls;
        lastShot = shot;
        lastCamera = camera;
    }
    int calls = 0;
    Navora::Shot* lastShot = nullptr;
    Navora::CameraParameters lastCamera;
};
