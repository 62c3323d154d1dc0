#pragma once

#include "Vectors.h"
#include "grafo_export.h"
#include "mat4.h"

namespace Grafo::Objects {

// The device matrix: row-major, row vectors, left-handed, clip depth 0 to 1
// (the conventions of Direct3D). Products read in the order transforms are
// applied: world x view x projection.
class GRAFO_EXPORT ADevMatrix : public mat4<float> {
public:
    ADevMatrix() = default;
    ADevMatrix(const mat4<float>& m) : mat4<float>(m) {}

    static ADevMatrix Identity() { return ADevMatrix(); }

    // a x b: a applied first.
    static ADevMatrix Multiply(const mat4<float>& a, const mat4<float>& b);
    // False (out untouched) for a singular matrix.
    static bool Invert(const mat4<float>& m, mat4<float>& out);
    static ADevMatrix Transpose(const mat4<float>& m);

    static ADevMatrix Translation(float x, float y, float z);
    static ADevMatrix Scaling(float x, float y, float z);
    // Rotations by an angle in radians, clockwise when looking along the
    // axis towards the origin (left-handed).
    static ADevMatrix RotationX(float angle);
    static ADevMatrix RotationY(float angle);
    static ADevMatrix RotationZ(float angle);
    static ADevMatrix RotationAxis(const vec3<float>& axis, float angle);

    // Left-handed look-along view matrix: z = direction normalised,
    // s = up x z, u = z x s. False, with m untouched, when up is parallel to
    // the direction (every component of up x z below 1e-6 in magnitude).
    // Only the 3 x 3 part and row 4's translation are written; the fourth
    // column is left as it is (the identity's (0, 0, 0, 1) in a new matrix).
    static bool ComputeViewMatrix(const vec3<float>& eye, const vec3<float>& direction, const vec3<float>& up,
                                  mat4<float>& m);
    // ComputeViewMatrix looking from eye at target, as a new matrix (the
    // identity when up is parallel to the direction).
    static ADevMatrix LookAtMatrix(const vec3<float>& eye, const vec3<float>& target, const vec3<float>& up);

    // Left-handed perspective projection to clip depth 0 (near) to 1 (far).
    // fov is the vertical field of view in radians, or the horizontal one
    // when horizontalFov is true; aspect is width / height.
    static ADevMatrix ComputeFOVProjection(float fov, float aspect, float nearPlane, float farPlane,
                                           bool horizontalFov);
    // Left-handed orthographic projection of a width x height view centred
    // on the view axis, depth near to far mapped to 0 to 1. The flag is
    // accepted for the callers' signature and does not change the result.
    static ADevMatrix ComputeOrthoProjection(float width, float height, float nearPlane, float farPlane, bool flag);

    // p as a row vector (p, 1) times m, divided by the resulting w when w
    // is not 0.
    static vec3<float> TransformCoord(const vec3<float>& p, const mat4<float>& m);
    // Direction (v, 0) times m.
    static vec3<float> TransformNormal(const vec3<float>& v, const mat4<float>& m);
    static vec4<float> Transform(const vec4<float>& p, const mat4<float>& m);

    static bool IsIdentity(const mat4<float>& m) { return m == mat4<float>(); }
};

} // namespace Grafo::Objects
