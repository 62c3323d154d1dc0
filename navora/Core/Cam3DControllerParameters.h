#pragma once

#include "Vector3.h"
#include "pvnavoraui_export.h"

#include <cstdint>

namespace Navora {

// The 3D-mouse controller's settings: navigation mode, the axis filter
// (dead zone, sensitivity, enable switches) and per-mode factors of the
// translation and rotation axes. Modes: 0 object, 1 walk, 2 fly, 3 2D; the
// 2D mode has no rotation factor. A value type.
class PVNAVORAUI_EXPORT Cam3DControllerParameters {
public:
    static constexpr int kModeCount = 4;
    static constexpr int kRotationModeCount = 3;

    Cam3DControllerParameters();
    virtual ~Cam3DControllerParameters();
    Cam3DControllerParameters(const Cam3DControllerParameters&) = default;
    Cam3DControllerParameters& operator=(const Cam3DControllerParameters&) = default;

    // The factors of a mode; a mode outside the table gives (0, 0, 0) and
    // setting it does nothing.
    Vector3 GetTranslationScale(int mode) const;
    void SetTranslationScale(int mode, const Vector3& scale);
    Vector3 GetRotationScale(int mode) const;
    void SetRotationScale(int mode, const Vector3& scale);

    std::int32_t navigationMode = 0;
    double sensitivity = 0.0009;
    double deadZone = 5.0;
    std::int32_t pivotShowCount = 3;
    double pivotHideDelay = 0.5;
    bool rotationEnabled = true;
    bool translationEnabled = true;
    bool keepSceneUpright = true;
    Vector3 translationScale[kModeCount];
    Vector3 rotationScale[kRotationModeCount];
};

} // namespace Navora
