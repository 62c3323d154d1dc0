/*
 * Derives corners from centre and half-extent for hit tests and drawing.
 */
#include "Box2.h"

namespace Navora {

bool Box2::Contains(const Vector2& p) const
{
    const Vector2 lo = GetMin();
    const Vector2 hi = GetMax();
    return lo.x <= p.x && p.x < hi.x && lo.y <= p.y && p.y < hi.y;
}

bool Box2::ToLocal(const Vector2& p, Vector2& out) const
{
    // With centre 10 and half-extent 4, 12 becomes 0.5. out is written even when p lies outside.
    out.x = (p.x - centre.x) / halfExtent.x;
    out.y = (p.y - centre.y) / halfExtent.y;
    return Contains(p);
}

void Box2::ToQuad(float out[12], float z) const
{
    const Vector2 lo = GetMin();
    const Vector2 hi = GetMax();
    // Paired by index, the corners run around the edge, never diagonally.
    const double xs[4] = {lo.x, lo.x, hi.x, hi.x};
    const double ys[4] = {lo.y, hi.y, hi.y, lo.y};
    for (int i = 0; i < 4; ++i) {
        out[3 * i] = static_cast<float>(xs[i]);
        out[3 * i + 1] = static_cast<float>(ys[i]);
        out[3 * i + 2] = z;
    }
}

} // namespace Navora
