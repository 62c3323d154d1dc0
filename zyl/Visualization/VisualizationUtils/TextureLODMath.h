#pragma once

#include <vector>

#include "Vectors.h"
#include "pvvisualization_export.h"

namespace zyl {

// How large a textured mesh's texels appear on screen: world size of one
// texture unit on a triangle, its screen size at a distance and field of
// view, the maximum over a mesh, and the nearest distance at which a texel
// still covers at most one pixel. Axis 0 is u, any other value v. Stateless.
class PVVISUALIZATION_EXPORT TextureLODMath {
public:
    using Positions = std::vector<Grafo::vec3<float>>;
    using TexCoords = std::vector<Grafo::vec2<float>>;
    using Indices = std::vector<unsigned int>;

    // World length of one texture unit along the axis; false (out not
    // written) when the texture coordinate does not vary along it.
    static bool TexSpaceToWorldSpaceScaling(double& out, const Grafo::vec3<float>& p0, const Grafo::vec3<float>& p1,
                                            const Grafo::vec3<float>& p2, const Grafo::vec2<float>& t0,
                                            const Grafo::vec2<float>& t1, const Grafo::vec2<float>& t2, int axis);
    // Screen pixels one texture unit spans at that distance.
    static bool TexSpaceToScreenSpaceScaling(double& out, const Grafo::vec3<float>& p0, const Grafo::vec3<float>& p1,
                                             const Grafo::vec3<float>& p2, const Grafo::vec2<float>& t0,
                                             const Grafo::vec2<float>& t1, const Grafo::vec2<float>& t2, int axis,
                                             double distance, double fovDegrees, int screenSize);
    // The largest screen scaling over the whole triangles of the list; 0
    // without a usable triangle.
    static double MaxTexSpaceToScreenSpaceScaling(const Positions& positions, const Indices& indices,
                                                  const TexCoords& texCoords, int axis, double distance,
                                                  double fovDegrees, int screenSize);
    // The distance at which one texel of the most magnified direction covers
    // exactly one pixel; 0 for a texture without pixels.
    static double ComputeMinDistance(unsigned int width, unsigned int height, const Positions& positions,
                                     const Indices& indices, const TexCoords& texCoords, unsigned int screenSize,
                                     double fovDegrees);

private:
    static double ScreenScale(double worldScale, double distance, double fovDegrees, int screenSize);
};

} // namespace zyl
