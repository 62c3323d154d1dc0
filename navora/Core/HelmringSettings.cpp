// The wheel's sizes, opacities, view size and walk speed steps.
#include "Helmring.h"

#include "ApplicationParameters.h"
#include "CameraOperations.h"
#include "RewindHistory.h"
#include "TrackMenu.h"

#include <cmath>
#include <cstdint>

namespace Navora {

namespace {

constexpr unsigned kFirstMiniWheel = 4;
// From this size on a mini wheel keeps the arrow; smaller ones replace the
// system cursor with the wheel itself.
constexpr int kMiniWheelArrowSize = 128;
constexpr double kSlowestWalk = 0.1;
constexpr double kFastestWalk = 50.0;

// floor or ceil of t, or t itself when it does not fit a 64-bit integer.
double Whole(double t, bool up)
{
    if (!(t > -9.2233720368547758e18 && t < 9.2233720368547758e18))
        return t;
    return up ? std::ceil(t) : std::floor(t);
}

double ClampWalkFactor(double s)
{
    if (!(s > kSlowestWalk))
        return kSlowestWalk; // also a factor that is not a number
    if (s >= kFastestWalk)
        return kFastestWalk;
    return s;
}

} // namespace

void Helmring::ApplyParameters()
{
    for (unsigned type = 0; type < kFirstMiniWheel; ++type)
        menus[type]->SetSize(parameters.largeWheelSize, parameters.largeWheelSize);
    SetMiniWheelSize(parameters.miniWheelSize);
    const float large = static_cast<float>(parameters.largeWheelOpacityFactor);
    parameters.largeWheelOpacityFactor = large;
    for (unsigned type = 0; type < kFirstMiniWheel; ++type)
        menus[type]->SetOpacity(large);
    const float mini = static_cast<float>(parameters.miniWheelOpacityFactor);
    parameters.miniWheelOpacityFactor = mini;
    for (unsigned type = kFirstMiniWheel; type < kWheelCount; ++type)
        menus[type]->SetOpacity(mini);
    if (cameraOperations) {
        // The walk speed in force carries the factor applied last; that one
        // is taken out first, so that applying the settings again (after
        // each visit to the properties dialog) does not compound it.
        ApplicationParameters* settings = cameraOperations->GetApplicationParameters();
        const double base =
            appliedSpeedFactor > 0.0 ? settings->GetWalkSpeed() / appliedSpeedFactor : settings->GetWalkSpeed();
        settings->SetWalkSpeed(base * parameters.speedFactor);
        appliedSpeedFactor = parameters.speedFactor;
    }
}

void Helmring::SetLargeWheelSize(int pixels)
{
    parameters.largeWheelSize = pixels;
    for (unsigned type = 0; type < kFirstMiniWheel; ++type)
        menus[type]->SetSize(pixels, pixels);
}

void Helmring::SetMiniWheelSize(int pixels)
{
    parameters.miniWheelSize = pixels;
    for (unsigned type = kFirstMiniWheel; type < kWheelCount; ++type) {
        menus[type]->SetSize(pixels, pixels);
        menus[type]->menuCursor = pixels >= kMiniWheelArrowSize ? CursorArrow : CursorBlank;
    }
}

void Helmring::SetLargeWheelOpacity(float opacity)
{
    parameters.largeWheelOpacityFactor = opacity;
    for (unsigned type = 0; type < kFirstMiniWheel; ++type)
        menus[type]->SetOpacity(opacity);
}

void Helmring::SetMiniWheelOpacity(float opacity)
{
    parameters.miniWheelOpacityFactor = opacity;
    for (unsigned type = kFirstMiniWheel; type < kWheelCount; ++type)
        menus[type]->SetOpacity(opacity);
}

void Helmring::SetViewSize(unsigned width, unsigned height)
{
    for (const std::unique_ptr<TrackMenu>& menu : menus)
        menu->SetViewSize(static_cast<int>(width), static_cast<int>(height));
    if (welcomeMenu)
        welcomeMenu->SetViewSize(static_cast<int>(width), static_cast<int>(height));
    rewindHistory->SetViewSize(static_cast<int>(width), static_cast<int>(height));
    viewWidth = width;
    viewHeight = height;
}

// The steps run on tenths: 1.0, 1.3, 1.7, 2.2 ... upwards (about a quarter
// more each time) and 0.8, 0.6, 0.5 ... 0.1 downwards.
void Helmring::DecreaseWalkSpeed()
{
    const double s = parameters.speedFactor;
    const double t = s >= 0.8 ? s * 8.0 + 0.1 : (s - 0.1) * 10.0;
    parameters.speedFactor = ClampWalkFactor(Whole(t, false) * 0.1);
    if (cameraOperations) {
        cameraOperations->GetApplicationParameters()->SetWalkSpeed(1.0 * parameters.speedFactor);
        appliedSpeedFactor = parameters.speedFactor;
    }
}

void Helmring::IncreaseWalkSpeed()
{
    const double s = parameters.speedFactor;
    const double t = s >= 0.6 ? Whole(s * 12.5 - 0.1, true) : Whole((s + 0.1) * 10.0, false);
    parameters.speedFactor = ClampWalkFactor(t * 0.1);
    if (cameraOperations) {
        cameraOperations->GetApplicationParameters()->SetWalkSpeed(1.0 * parameters.speedFactor);
        appliedSpeedFactor = parameters.speedFactor;
    }
}

} // namespace Navora
