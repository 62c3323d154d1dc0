/*
 * Supplies a camera host, a logging observer and finiteness checks for tests that play shots.
 * Camera changes made by a running shot land in view and are read back from it, so the state goes
 * round without a renderer. Time passes when Tick or RunOut moves the fake clock, which makes a
 * run repeatable. The host and the observer can write to one log, which then shows the order of
 * their events.
 */
#pragma once

#include "CameraOperations.h"
#include "FakeClock.h"
#include "Shot.h"
#include "ShotObserver.h"

#include <cmath>
#include <string>
#include <vector>

// A host whose view holds the whole camera record, ticked from an injected
// clock: every shot runs through the camera operations as in the program.
class ShotTestHost : public Navora::CameraOperations {
public:
    ShotTestHost()
    {
        parameters.up = Navora::Vector3(0, 0, 1);
        parameters.front = Navora::Vector3(0, 1, 0);
        parameters.altUp = parameters.up;
        parameters.altFront = parameters.front;
        view.eye = Navora::Vector3(0, -10, 0);
        view.target = Navora::Vector3(0, 0, 0);
        view.up = Navora::Vector3(0, 0, 1);
        view.pivot = view.target;
        view.leftAngle = view.rightAngle = view.topAngle = view.bottomAngle = 22.5;
        view.orthoWidth = 8.0;
        view.orthoHeight = 6.0;
        // The clock starts at 0 with the first tick.
        CameraOperations::Update(clock.Now());
    }
    // Released in the body, the shot goes while view and log still exist and the overrides still
    // answer; the base destructor would run too late for both.
    ~ShotTestHost() override { currentShot.reset(); }

    void ApplyCameraParameters(const Navora::CameraParameters& camera) override
    {
        view = camera;
        ++applies;
    }
    void QueryCameraParameters(Navora::CameraParameters& camera) const override { camera = view; }
    void RequestApplicationUpdate() override {}
    void RecalculateGlobalBounds() override
    {
        parameters.sceneCenter = Navora::Vector3(0, 0, 0);
        parameters.sceneRadius = 5.0;
        parameters.sceneBox = Navora::OrientedBox(Navora::Vector3(0, 0, 0), Navora::Vector3(5, 5, 5));
    }
    void OnBeginShot(Navora::Shot*) override { log.push_back("begin shot"); }
    void OnEndShot(Navora::Shot*) override { log.push_back("end shot"); }

    // One tick, seconds after the previous one.
    bool Tick(double seconds)
    {
        // Update gets absolute time, so the clock moves first: two ticks of 0.1 pass 0.1, then
        // 0.2.
        clock.Advance(seconds);
        return CameraOperations::Update(clock.Now());
    }
    // Ticks until the shot ends (at most a limit), returning the cameras.
    std::vector<Navora::CameraParameters> RunOut(double step, int limit = 1000)
    {
        std::vector<Navora::CameraParameters> cameras;
        // The limit stops a shot that does not end: 1000 steps of 0.1 cover 100 seconds. With no
        // shot running the result is empty, and a loop over it checks nothing.
        for (int i = 0; i < limit && IsShotRunning(); ++i) {
            Tick(step);
            // Stored after the tick, so the starting camera is absent and the one from the
            // finishing tick is present.
            cameras.push_back(view);
        }
        return cameras;
    }

    Navora::ApplicationParameters& Settings() { return parameters; }

    FakeClock clock{0.0};
    Navora::CameraParameters view;
    int applies = 0;
    std::vector<std::string> log;
};

class LoggingShotObserver : public Navora::ShotObserver {
public:
    // The log is borrowed and must outlive the observer.
    LoggingShotObserver(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void OnShotFinished(Navora::Shot*, const Navora::CameraParameters& camera) override
    {
        ++calls;
        last = camera;
        log->push_back("finished " + name);
    }
    std::string name;
    std::vector<std::string>* log;
    int calls = 0;
    Navora::CameraParameters last;
};

inline bool IsFinite(const Navora::Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const Navora::CameraParameters& c)
{
    // An infinite orthoBlend passes, since that field is tested for NaN alone; the other numbers
    // must be finite.
    return IsFinite(c.eye) && IsFinite(c.target) && IsFinite(c.up) && IsFinite(c.pivot) &&
           std::isfinite(c.orthoWidth) && std::isfinite(c.orthoHeight) && std::isfinite(c.leftAngle) &&
           std::isfinite(c.rightAngle) && std::isfinite(c.topAngle) && std::isfinite(c.bottomAngle) &&
           !std::isnan(c.orthoBlend);
}
