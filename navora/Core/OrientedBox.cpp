/*
 * Keeps the corners in step with the centre, half-extents and axes by recomputing them in the
 * constructor and both setters. Code that writes an axis directly must call UpdateCorners itself.
 */
#include "OrientedBox.h"

namespace Navora {

OrientedBox::OrientedBox(const Vector3& centre_, const Vector3& halfExtents_)
    : centre(centre_)
    , halfExtents(halfExtents_)
    , axisX(1, 0, 0)
    , axisY(0, 1, 0)
    , axisZ(0, 0, 1)
{
    UpdateCorners();
}

void OrientedBox::UpdateCorners()
{
    axisX.Normalize();
    axisY.Normalize();
    axisZ.Normalize();
    int index = 0;
    // X varies slowest and Z fastest: corner 5 is +X, -Y, +Z.
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            for (int k = -1; k <= 1; k += 2)
                corners[index++] =
                    (centre + axisX * (i * halfExtents.x)) + axisY * (j * halfExtents.y) + axisZ * (k * halfExtents.z);
}

void OrientedBox::SetCentre(const Vector3& c)
{
    centre = c;
    UpdateCorners();
}

void OrientedBox::SetHalfExtents(const Vector3& h)
{
    halfExtents = h;
    UpdateCorners();
}

} // namespace Navora
