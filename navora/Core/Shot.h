#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

class CameraOperations;
struct CameraParameters;

// The classes the navigation tick treats specially (the automatic
// projection and the smooth projection blend depend on them).
enum class ShotClass {
    Other,
    Crane,
    Look,
    Orbit,
    ViewAlign,
    ProjectionTransition,
};

// One animated camera move: begun once, then advanced by the camera
// operations on every tick with the time that passed. The camera operations
// own the running shot.
class PVNAVORAUI_EXPORT Shot {
public:
    Shot() = default;
    virtual ~Shot();
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    // Captures the start state; a null pointer leaves the shot untouched.
    virtual void Begin(CameraOperations* ops);
    // Writes the camera of this moment, advances the elapsed time by dt and
    // returns false when the shot is over.
    virtual bool Update(double dt, CameraParameters& camera) = 0;
    virtual double GetElapsedTime() const { return elapsedTime; }
    // Moves the shot to a moment of its own time; the next Update writes the
    // camera of that moment (every shot is a function of its elapsed time
    // and the start state taken by Begin).
    void SetElapsedTime(double seconds) { elapsedTime = seconds; }
    virtual double GetProgress() const { return progress; }
    virtual ShotClass GetClass() const { return ShotClass::Other; }

protected:
    double elapsedTime = 0.0;
    double progress = 0.0;
};

} // namespace Navora
