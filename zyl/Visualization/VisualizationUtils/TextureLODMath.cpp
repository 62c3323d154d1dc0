/*
 * Measures how strongly a mesh magnifies its texture, working up from one triangle to the whole
 * mesh. Corner positions and texture coordinates give the world length of one texture unit along u
 * or v, a perspective factor turns that into pixels, and the mesh function keeps the largest value
 * found. ComputeMinDistance does this for both axes at distance 1 and divides by the texture's
 * size in texels. Nothing is stored between calls.
 */
#include "TextureLODMath.h"

#include <cmath>

#include "MathUtils.h"
#include "SoftCheck.h"

namespace zyl {

bool TextureLODMath::TexSpaceToWorldSpaceScaling(double& out, const Grafo::vec3<float>& p0,
                                                 const Grafo::vec3<float>& p1, const Grafo::vec3<float>& p2,
                                                 const Grafo::vec2<float>& t0, const Grafo::vec2<float>& t1,
                                                 const Grafo::vec2<float>& t2, int axis)
{
    const Grafo::vec3<float> e1 = p1 - p0;
    const Grafo::vec3<float> e2 = p2 - p0;
    const double du1 = double(t1.x) - double(t0.x);
    const double dv1 = double(t1.y) - double(t0.y);
    const double du2 = double(t2.x) - double(t0.x);
    const double dv2 = double(t2.y) - double(t0.y);

    const double d1 = axis == 0 ? du1 : dv1;
    const double d2 = axis == 0 ? du2 : dv2;
    // The larger change of the chosen coordinate over the two edges from p0; it is the divisor
    // below, so a near-zero value ends the calculation.
    const double m = std::fabs(d1) >= std::fabs(d2) ? std::fabs(d1) : std::fabs(d2);
    if (m < 1e-10)
        return false;

    const float l1 = Grafo::Length(e1);
    const float l2 = Grafo::Length(e2);
    // Longest edge over largest coordinate change: a rough scale that needs no matrix inverse. It
    // stands in when the mapping is degenerate and caps the derivative otherwise.
    const double s = double(l1 >= l2 ? l1 : l2) / m;

    // Near zero when the three texture coordinates lie almost on one line, or when the triangle is
    // tiny in texture space; dividing by it would blow up the result.
    const double det = du2 * dv1 - dv2 * du1;
    if (std::fabs(det) < 1e-10) {
        out = s;
        return true;
    }
    // The derivative of the surface position along the texture axis.
    const double k = 1.0 / det;
    // Weights of e1 and e2 from inverting the 2x2 system of coordinate changes. With e1 = (2,0,0),
    // e2 = (0,3,0) and texture corners (0,0), (1,0), (0,1), axis 0 has det = -1, c1 = 1, c2 = 0,
    // so the length is 2, below the cap of 3.
    const float c1 = float(axis == 0 ? -k * dv2 : k * du2);
    const float c2 = float(axis == 0 ? k * dv1 : -k * du1);
    const Grafo::vec3<float> t = e1 * c1 + e2 * c2;
    const double lt = double(Grafo::Length(t));
    out = lt <= s ? lt : s;
    return true;
}

// The distance must not be zero. A world scale of 2 at distance 1 with 90 degrees and 1000 pixels
// gives 2 / 2 * 1000 = 1000 pixels.
double TextureLODMath::ScreenScale(double worldScale, double distance, double fovDegrees, int screenSize)
{
    // 2 d tan(fov / 2) is the extent of the view at that distance.
    return worldScale / (2.0 * distance * std::tan(MathUtils::Deg2rad(fovDegrees / 2.0))) * double(screenSize);
}

bool TextureLODMath::TexSpaceToScreenSpaceScaling(double& out, const Grafo::vec3<float>& p0,
                                                  const Grafo::vec3<float>& p1, const Grafo::vec3<float>& p2,
                                                  const Grafo::vec2<float>& t0, const Grafo::vec2<float>& t1,
                                                  const Grafo::vec2<float>& t2, int axis, double distance,
                                                  double fovDegrees, int screenSize)
{
    double world = 0.0;
    if (!TexSpaceToWorldSpaceScaling(world, p0, p1, p2, t0, t1, t2, axis))
        return false;
    out = ScreenScale(world, distance, fovDegrees, screenSize);
    return true;
}

double TextureLODMath::MaxTexSpaceToScreenSpaceScaling(const Positions& positions, const Indices& indices,
                                                       const TexCoords& texCoords, int axis, double distance,
                                                       double fovDegrees, int screenSize)
{
    if (indices.size() < 3)
        return 0.0;
    ZYL_SOFT_CHECK(indices.size() % 3 == 0, L"indices.size()%3==0", L"number of indices should be a multiple of 3");
    double best = 0.0;
    // Testing i + 2 drops an incomplete tail: 7 indices give the triangles at 0 and 3.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const unsigned a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Indices beyond the arrays are a malformed mesh; skip the triangle.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size() || a >= texCoords.size() ||
            b >= texCoords.size() || c >= texCoords.size())
            continue;
        double world = 0.0;
        if (!TexSpaceToWorldSpaceScaling(world, positions[a], positions[b], positions[c], texCoords[a], texCoords[b],
                                         texCoords[c], axis))
            continue;
        const double screen = ScreenScale(world, distance, fovDegrees, screenSize);
        if (screen > best)
            best = screen;
    }
    return best;
}

double TextureLODMath::ComputeMinDistance(unsigned int width, unsigned int height, const Positions& positions,
                                          const Indices& indices, const TexCoords& texCoords, unsigned int screenSize,
                                          double fovDegrees)
{
    if (width == 0 || height == 0)
        return 0.0;
    // Screen scale falls as 1 / distance, so pixels per texel at distance 1 equals the distance
    // where a texel covers one pixel: 1000 pixels per unit over 250 texels gives 4.
    const double su =
        MaxTexSpaceToScreenSpaceScaling(positions, indices, texCoords, 0, 1.0, fovDegrees, int(screenSize)) / width;
    const double sv =
        MaxTexSpaceToScreenSpaceScaling(positions, indices, texCoords, 1, 1.0, fovDegrees, int(screenSize)) / height;
    return su >= sv ? su : sv;
}

} // namespace zyl
