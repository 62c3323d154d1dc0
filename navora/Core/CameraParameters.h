#pragma once

#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// The camera record passed between the library and its host and kept by
// shots, the rewind history and the storyboard. Angles are degrees between
// the view direction and the frustum planes; a symmetric camera has
// left = right = half the horizontal and top = bottom = half the vertical
// field of view.
struct PVNAVORAUI_EXPORT CameraParameters {
    Vector3 eye;
    Vector3 target; // target - eye is the view direction and distance
    Vector3 up;     // need not be unit or perpendicular to the view
    Vector3 pivot;  // centre of orbiting; hosts set it to target
    double leftAngle = 0.0;
    double rightAngle = 0.0;
    double topAngle = 0.0;
    double bottomAngle = 0.0;
    double orthoWidth = 0.0;
    double orthoHeight = 0.0;
    int projection = 0;          // 0 perspective, 1 orthographic
    bool autoProjection = false; // orthographic exactly when looking along a world axis
    double orthoBlend = -1.0;    // perspective 0 .. orthographic 1; -1 not set
    // Opaque further view values: copied, compared and interpolated only.
    double extra1 = 1.0;
    double extra2 = 0.0;
    double extra3 = 0.0;

    // Whether two cameras are the same for the purpose of applying a change:
    // points within the zero threshold (squared distance), scalars within
    // it, projection and orthoBlend exact; autoProjection is not compared.
    static bool IsNearlyEqual(const CameraParameters& a, const CameraParameters& b);

    // Turns up about the view axis so that it leans towards worldUp. False,
    // and the record unchanged, when the camera looks (nearly) along or
    // perpendicular to worldUp or its up already is, or is perpendicular to it.
    bool MakeUpright(const Vector3& worldUp);
};

// The world ray through view pixel (x, y), counted from the lower left
// corner, of a viewWidth x viewHeight view: from the eye through the frustum
// (perspective) or along the view axis (orthographic). The direction is not
// normalised; it reaches the plane through the target perpendicular to the
// view. False, with the ray along the view axis from the eye, for an empty
// viewport.
PVNAVORAUI_EXPORT bool ComputePickRay(double x, double y, double viewWidth, double viewHeight,
                                      const CameraParameters& camera, Vector3& origin, Vector3& direction);

} // namespace Navora
