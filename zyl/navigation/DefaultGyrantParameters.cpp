#include "DefaultGyrantParameters.h"

namespace zyl {

// The application's cube: no snapping while dragging, the compass shown, no
// fit-to-view on a view change, and no labels drawn over the cube's parts.
DefaultGyrantParameters::DefaultGyrantParameters()
{
    dragSnap = false;
    drawCompass = true;
    zoomToFitScene = false;
    drawFaceLabels = false;
}

DefaultGyrantParameters::~DefaultGyrantParameters() = default;

} // namespace zyl
