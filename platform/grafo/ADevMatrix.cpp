/*
 * Builds and applies 4x4 transforms for row vectors: a point is multiplied from the left, so
 * translation sits in the fourth row and the left factor of a product acts first. The builders
 * write only the elements that differ from the identity, so they depend on a default-constructed
 * matrix being one. View and projection matrices are left-handed, looking along +z, with depth
 * running from 0 at the near plane to 1 at the far plane.
 */
#include "ADevMatrix.h"

#include <cmath>

namespace Grafo::Objects {

// The result applies a, then b. With a scaling by 2 and b moving by 3, x = 1 becomes 1 * 2 + 3 =
// 5; with the factors swapped it becomes (1 + 3) * 2 = 8.
ADevMatrix ADevMatrix::Multiply(const mat4<float>& a, const mat4<float>& b)
{
    ADevMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a(i, k) * b(k, j);
            r(i, j) = s;
        }
    return r;
}

// Returns false and leaves out untouched when the determinant is zero or not finite. The input is
// copied first, so out may be the same matrix as m.
bool ADevMatrix::Invert(const mat4<float>& m, mat4<float>& out)
{
    // Cofactor expansion in double precision.
    double a[16], inv[16];
    for (int i = 0; i < 16; ++i)
        a[i] = m.Data()[i];
    // inv collects the adjugate, still undivided. The formulas hold for row and column storage
    // alike, because the inverse of a transpose is the transpose of the inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands along the first four elements, reusing their cofactors. For a diagonal of 2, 2, 2,
    // 1, inv[0] is 4 and det is 2 * 4 = 8, so out[0] becomes 4 / 8 = 0.5.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0.0 || !std::isfinite(det))
        return false;
    for (int i = 0; i < 16; ++i)
        out.Data()[i] = static_cast<float>(inv[i] / det);
    return true;
}

ADevMatrix ADevMatrix::Transpose(const mat4<float>& m)
{
    ADevMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r(i, j) = m(j, i);
    return r;
}

ADevMatrix ADevMatrix::Translation(float x, float y, float z)
{
    ADevMatrix r;
    r.M41 = x;
    r.M42 = y;
    r.M43 = z;
    return r;
}

ADevMatrix ADevMatrix::Scaling(float x, float y, float z)
{
    ADevMatrix r;
    r.M11 = x;
    r.M22 = y;
    r.M33 = z;
    return r;
}

// The angle is in radians; a positive one turns +y towards +z.
ADevMatrix ADevMatrix::RotationX(float angle)
{
    ADevMatrix r;
    const float c = std::cos(angle), s = std::sin(angle);
    r.M22 = c;
    r.M23 = s;
    r.M32 = -s;
    r.M33 = c;
    return r;
}

// A positive angle turns +z towards +x, hence the signs opposite to the other two rotations.
ADevMatrix ADevMatrix::RotationY(float angle)
{
    ADevMatrix r;
    const float c = std::cos(angle), s = std::sin(angle);
    r.M11 = c;
    r.M13 = -s;
    r.M31 = s;
    r.M33 = c;
    return r;
}

// A positive angle turns +x towards +y.
ADevMatrix ADevMatrix::RotationZ(float angle)
{
    ADevMatrix r;
    const float c = std::cos(angle), s = std::sin(angle);
    r.M11 = c;
    r.M12 = s;
    r.M21 = -s;
    r.M22 = c;
    return r;
}

// Rodrigues' formula, which needs a unit axis, hence the Normalize(). For the axis (0, 0, 1) it
// gives the same matrix as RotationZ().
ADevMatrix ADevMatrix::RotationAxis(const vec3<float>& axis, float angle)
{
    const vec3<float> a = Normalize(axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    ADevMatrix r;
    r.M11 = t * a.x * a.x + c;
    r.M12 = t * a.x * a.y + s * a.z;
    r.M13 = t * a.x * a.z - s * a.y;
    r.M21 = t * a.x * a.y - s * a.z;
    r.M22 = t * a.y * a.y + c;
    r.M23 = t * a.y * a.z + s * a.x;
    r.M31 = t * a.x * a.z + s * a.y;
    r.M32 = t * a.y * a.z - s * a.x;
    r.M33 = t * a.z * a.z + c;
    return r;
}

// Writes only the first three columns of m, so the caller has to pass a matrix whose fourth column
// is already 0, 0, 0, 1. On failure m is unchanged.
bool ADevMatrix::ComputeViewMatrix(const vec3<float>& eye, const vec3<float>& direction, const vec3<float>& up,
                                   mat4<float>& m)
{
    const vec3<float> z = direction / Length(direction);
    // The cross product vanishes when up is parallel to the direction, which leaves no way to
    // choose a sideways axis.
    vec3<float> s = Cross(up, z);
    // Also refuses a zero or non-finite direction (NaN fails every test).
    if (!(std::fabs(s.x) >= 1e-6f || std::fabs(s.y) >= 1e-6f || std::fabs(s.z) >= 1e-6f))
        return false;
    s = s / Length(s);
    const vec3<float> u = Cross(z, s);
    m.M11 = s.x;
    m.M21 = s.y;
    m.M31 = s.z;
    m.M12 = u.x;
    m.M22 = u.y;
    m.M32 = u.z;
    m.M13 = z.x;
    m.M23 = z.y;
    m.M33 = z.z;
    // Moves the eye to the origin, measured along the new axes. For an eye at (0, 0, -5) looking
    // along +z, M43 is 5, so the world's origin lies at depth 5.
    m.M41 = -Dot(s, eye);
    m.M42 = -Dot(u, eye);
    m.M43 = -Dot(z, eye);
    return true;
}

ADevMatrix ADevMatrix::LookAtMatrix(const vec3<float>& eye, const vec3<float>& target, const vec3<float>& up)
{
    ADevMatrix m;
    // The result is not checked: if target equals eye, or up is parallel to the view, the default
    // matrix is returned.
    ComputeViewMatrix(eye, target - eye, up, m);
    return m;
}

ADevMatrix ADevMatrix::ComputeFOVProjection(float fov, float aspect, float nearPlane, float farPlane,
                                            bool horizontalFov)
{
    // Half the angle, in radians, spans the centre to the edge. At 90 degrees and aspect 2, a
    // vertical angle gives scales 0.5 and 1, a horizontal one 1 and 2.
    const float t = std::tan(fov * 0.5f);
    float xScale, yScale;
    if (horizontalFov) {
        xScale = 1.0f / t;
        yScale = xScale * aspect;
    } else {
        yScale = 1.0f / t;
        xScale = yScale / aspect;
    }
    ADevMatrix m;
    m.M11 = xScale;
    m.M22 = yScale;
    // The planes must differ, or this divides by zero. With near 1 and far 101, M33 is 1.01 and
    // M43 is -1.01: z = 1 gives 0, and z = 101 gives 101, which the division by w = 101 turns into
    // 1.
    m.M33 = farPlane / (farPlane - nearPlane);
    m.M34 = 1;
    m.M43 = -nearPlane * farPlane / (farPlane - nearPlane);
    m.M44 = 0;
    return m;
}

ADevMatrix ADevMatrix::ComputeOrthoProjection(float width, float height, float nearPlane, float farPlane, bool)
{
    ADevMatrix m;
    m.M11 = 2.0f / width;
    m.M22 = 2.0f / height;
    // Depth is linear here, since w stays 1: with near 1 and far 5, z = 5 gives 5 * 0.25 - 0.25 =
    // 1.
    m.M33 = 1.0f / (farPlane - nearPlane);
    m.M43 = -nearPlane / (farPlane - nearPlane);
    return m;
}

vec4<float> ADevMatrix::Transform(const vec4<float>& p, const mat4<float>& m)
{
    vec4<float> r;
    for (int j = 0; j < 4; ++j)
        r[j] = p.x * m(0, j) + p.y * m(1, j) + p.z * m(2, j) + p.w * m(3, j);
    return r;
}

vec3<float> ADevMatrix::TransformCoord(const vec3<float>& p, const mat4<float>& m)
{
    const vec4<float> r = Transform(vec4<float>(p, 1), m);
    // A point with w = 0 has no finite position, so its coordinates are returned undivided.
    return r.w != 0 ? vec3<float>(r.x / r.w, r.y / r.w, r.z / r.w) : r.xyz();
}

vec3<float> ADevMatrix::TransformNormal(const vec3<float>& v, const mat4<float>& m)
{
    // With w = 0 the translation row drops out. The result is not normalized, so a scaling matrix
    // changes its length.
    return Transform(vec4<float>(v, 0), m).xyz();
}

} // namespace Grafo::Objects
