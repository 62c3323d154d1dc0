#pragma once

#include "Vector2.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A screen rectangle as centre and half-extent; the lower corner is
// centre - halfExtent.
struct PVNAVORAUI_EXPORT Box2 {
    Vector2 centre;
    Vector2 halfExtent;

    Box2() = default;
    Box2(const Vector2& centre_, const Vector2& halfExtent_) : centre(centre_), halfExtent(halfExtent_) {}

    Vector2 GetMin() const { return centre - halfExtent; }
    Vector2 GetMax() const { return centre + halfExtent; }

    // Lower bounds inclusive, upper bounds exclusive, so that boxes that
    // share an edge never both claim a pixel.
    bool Contains(const Vector2& p) const;

    // Writes p in box units (-1..1 across the box) and returns Contains(p).
    bool ToLocal(const Vector2& p, Vector2& out) const;

    // Twelve floats: (min.x, min.y), (min.x, max.y), (max.x, max.y),
    // (max.x, min.y), each with the given z.
    void ToQuad(float out[12], float z) const;
};

} // namespace Navora
