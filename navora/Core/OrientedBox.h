#pragma once

#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A 3D box with its own axes, used for fitting and picking. The default box
// is all zero (no extent): the library's value for an absent box. Corner
// 4i + 2j + k has the negative (0) or positive (1) sign along X, Y and Z.
struct PVNAVORAUI_EXPORT OrientedBox {
    Vector3 centre;
    Vector3 halfExtents;
    Vector3 axisX;
    Vector3 axisY;
    Vector3 axisZ;
    Vector3 corners[8];

    OrientedBox() = default;
    // World-aligned axes, corners computed.
    OrientedBox(const Vector3& centre_, const Vector3& halfExtents_);

    // Normalises the axes (too short ones become zero) and recomputes the
    // corners, summed in a fixed order so results match bit for bit.
    void UpdateCorners();

    void SetCentre(const Vector3& c);
    void SetHalfExtents(const Vector3& h);

    // Half-extents shorter than the zero threshold.
    bool IsEmpty() const { return halfExtents.Length() < kZeroThreshold; }
};

} // namespace Navora
