/*
 * Scales an orthographic view by the drag along one axis, which Update picks once and keeps until
 * the next Begin.
 */
#include "Zoom2DOperation.h"

#include "CameraOperations.h"

#include <cmath>
#include <cstdlib>

namespace Navora {

Zoom2DOperation::~Zoom2DOperation() = default;

void Zoom2DOperation::Begin(int x, int y, CameraOperations* ops)
{
    Operation::Begin(x, y, ops);
    zoomAxis = 0;
    if (!ops)
        return;
    startOrthoWidth = ops->GetCurrentCamera().orthoWidth;
    startOrthoHeight = ops->GetCurrentCamera().orthoHeight;
}

void Zoom2DOperation::Update(double, CameraParameters& c)
{
    if (zoomAxis == 0) {
        const int ax = std::abs(cursor.x - startCursor.x);
        const int ay = std::abs(cursor.y - startCursor.y);
        if (ax + ay <= 10)
            return;
        // A drag of 6 by 5 pixels decides for horizontal; a tie goes to vertical. Measuring from
        // the present coordinate makes the first factor 1, so the view does not jump.
        zoomAxis = ax > ay ? 1 : 2;
        zoomReference = zoomAxis == 1 ? cursor.x : cursor.y;
    }
    const int coordinate = zoomAxis == 1 ? cursor.x : cursor.y;
    // The single-precision value of 1.005.
    const double k = std::pow(1.0049999952316284, coordinate - zoomReference);
    c.orthoWidth = k * startOrthoWidth;
    c.orthoHeight = k * startOrthoHeight;
}

} // namespace Navora
