#include "DefaultGyrantParameters.h"

namespace zyl {

// The application's cube: no snapping while dragging, the compass shown, no
// fit-to-view on a view change, and the sides named (Top, Front, ...) so
// that a user tells them apart.
DefaultGyrantParameters::DefaultGyrantParameters()
{
    dragSnap = false;
    drawCompass = true;
    zoomToFitScene = false;
    drawFaceLabels = true;
}

DefaultGyrantParameters::~DefaultGyrantParameters() = default;

} // namespace zyl
