#pragma once

#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

class CameraOperations;
struct CameraParameters;

// An interactive camera operation: continuous input turned into a camera
// change on every tick. Created by the camera operations through Create,
// begun once, updated once per tick and destroyed when the gesture ends.
class PVNAVORAUI_EXPORT Operation {
public:
    struct Cursor {
        int x = 0;
        int y = 0;
    };

    Operation() = default;
    virtual ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    virtual void Begin(int x, int y, CameraOperations* ops);
    virtual void Update(double seconds, CameraParameters& camera) = 0;
    virtual void AddDeviceMotion(const Vector3& translation, const Vector3& rotation);
    virtual void SetDeviceMode(bool on) { deviceMode = on; }
    // World up with planar motion, else the camera's up; normalised.
    virtual Vector3 GetUpVector() const;

    void SetCursor(int x, int y)
    {
        cursor.x = x;
        cursor.y = y;
    }
    // Key 3 (Up) and 4 (Down) are tracked; other keys are ignored.
    void SetKeyState(int key, bool down);
    void CommitCursor() { previousCursor = cursor; }
    // Pixels to fractions of the view size of the settings. False, with both
    // fractions 0, while the view has no size: an operation then leaves the
    // camera as it is instead of dividing by zero.
    bool ToViewFraction(int dx, int dy, double& fx, double& fy) const;
    // The movement so far as view fractions, for the widgets' gauges: with
    // the 3D mouse half the latest translation (y upwards), otherwise the
    // cursor's offset from where the operation began.
    void GetViewDelta(double& x, double& y) const;

    // The operation of a kind 0..10, owned by the caller; none for a kind
    // without a class.
    static Operation* Create(int kind);

    Cursor cursor;
    Cursor startCursor;
    Cursor previousCursor;
    bool upKeyDown = false;
    bool downKeyDown = false;
    Vector3 deviceTranslation;
    Vector3 deviceRotation;
    Vector3 previousDeviceTranslation;
    Vector3 previousDeviceRotation;
    CameraOperations* cameraOperations = nullptr;
    bool deviceMode = false;
};

} // namespace Navora
