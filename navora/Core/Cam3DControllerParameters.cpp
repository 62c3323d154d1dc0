/*
 * Holds the default per-mode axis factors and guards access to them by mode number.
 */
#include "Cam3DControllerParameters.h"

namespace Navora {

// The entries are indexed by navigation mode, so their order must follow the mode numbers.
Cam3DControllerParameters::Cam3DControllerParameters()
    : translationScale{Vector3(0.6, 0.5, 0.8), Vector3(0.3, 0.1, 0.4), Vector3(0.5, 0.5, 0.5), Vector3(0.8, 0.8, 1.0)}
    , rotationScale{Vector3(1.0, 1.0, 1.0), Vector3(0.2, 0.2, 0.2), Vector3(0.2, 0.2, 0.2)}
{
}

Cam3DControllerParameters::~Cam3DControllerParameters() = default;

Vector3 Cam3DControllerParameters::GetTranslationScale(int mode) const
{
    return mode >= 0 && mode < kModeCount ? translationScale[mode] : Vector3(0, 0, 0);
}

void Cam3DControllerParameters::SetTranslationScale(int mode, const Vector3& scale)
{
    if (mode >= 0 && mode < kModeCount)
        translationScale[mode] = scale;
}

Vector3 Cam3DControllerParameters::GetRotationScale(int mode) const
{
    // The rotation table is one shorter than the translation table: mode 3 gives (0, 0, 0) here,
    // which cancels any rotation multiplied by it.
    return mode >= 0 && mode < kRotationModeCount ? rotationScale[mode] : Vector3(0, 0, 0);
}

void Cam3DControllerParameters::SetRotationScale(int mode, const Vector3& scale)
{
    if (mode >= 0 && mode < kRotationModeCount)
        rotationScale[mode] = scale;
}

} // namespace Navora
