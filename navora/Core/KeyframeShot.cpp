/*
 * Replays a list of cameras over the shot's duration. Each update turns the elapsed time into a
 * progress from 0 to 1, finds the two neighbouring cameras and blends them, with key times if
 * there is one per camera and evenly spaced otherwise.
 */
#include "KeyframeShot.h"

#include "ShotMath.h"

#include <algorithm>
#include <cmath>

namespace Navora {

KeyframeShot::~KeyframeShot() = default;

void KeyframeShot::Begin(CameraOperations*) {}

bool KeyframeShot::Update(double dt, CameraParameters& camera)
{
    const std::vector<CameraParameters>& cameras = params.cameras;
    const std::vector<double>& times = params.times;
    const int n = static_cast<int>(cameras.size());
    // Nothing to replay.
    if (n == 0)
        return false;

    bool running = true;
    // At or past the end, also with a duration of 0, the last camera is still set before false is
    // returned.
    double p = 1.0;
    if (elapsedTime < params.duration)
        p = elapsedTime / params.duration;
    else
        running = false;
    if (!(p >= 0.0))
        p = 0.0;
    progress = p;

    // With five cameras and p = 0.6 this is 2.4: cameras 2 and 3, weight 0.4.
    const double e = (n - 1) * p;
    int m = 0;
    int l = 0;
    double weight = 0.0;
    // Key times are used only when there is one per camera; a list that does
    // not match the cameras would be read past its end.
    if (static_cast<int>(times.size()) != n) {
        m = static_cast<int>(std::floor(e));
        l = static_cast<int>(std::ceil(e));
        if (l > m)
            weight = (e - m) / (l - m);
    } else {
        // Starts from the evenly spaced guess and walks to the right interval. For times 0, 0.1, 1
        // and p = 0.5 it stays at 1, with weight 0.4 / 0.9.
        int g = std::min(static_cast<int>(std::floor(e)), n - 1);
        if (times[g] > p) {
            m = g;
            while (m > 0 && times[m] > p)
                --m;
        } else if (times[g] < p && g + 1 < n && times[g + 1] < p) {
            m = g + 1;
            while (m + 1 < n && times[m + 1] < p)
                ++m;
        } else {
            m = g;
        }
        l = (p == times[m] || m + 1 >= n) ? m : m + 1;
        if (times[m] >= p)
            weight = 0.0;
        else if (times[l] <= p)
            weight = 1.0;
        else
            weight = (p - times[m]) / (times[l] - times[m]);
    }

    if (l == m) {
        camera = cameras[l];
    } else {
        const CameraParameters& a = cameras[m];
        const CameraParameters& b = cameras[l];
        const double w = weight;
        camera.eye = ShotMath::Lerp(a.eye, b.eye, w);
        camera.target = ShotMath::Lerp(a.target, b.target, w);
        camera.pivot = ShotMath::Lerp(a.pivot, b.pivot, w);
        camera.up = ShotMath::Lerp(a.up, b.up, w).Normalized();
        ShotMath::LerpLens(a, b, w, camera);
    }
    // Added last, so dt first counts in the next update.
    elapsedTime += dt;
    return running;
}

} // namespace Navora
