#pragma once

#include <vector>

#include "AutoPtr.h"
#include "GraphicsContext.h"
#include "Vec.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ARenderCamera;
class IIntersectionList;
class SelectionContext;
} // namespace Grafo::Devices

namespace Grafo::Graphics {
class SelectionStage;
}

namespace Grafo::Objects {
class AObject;
}

namespace zyl {

class ObjectInfoManager;

// What a ray pick needs of the view: its size in pixels, the world node to
// pick in, the camera, and the manager that resolves identities (none: hits
// keep the default identity).
struct RayPickRequest {
    int width = 0;
    int height = 0;
    Grafo::Objects::AObject* world = nullptr;
    Grafo::Devices::ARenderCamera* camera = nullptr;
    const ObjectInfoManager* manager = nullptr;
};

// Picks along the ray of one window pixel with the graphics layer's software
// selection stage (back faces count) and turns every hit into an
// IntersectionInfo: its world position, a zero normal, and, with a manager,
// the identity of the hit triangle's first vertex. GUI thread.
class PVVISUALIZATION_EXPORT RayIntersectionPicker {
public:
    RayIntersectionPicker();
    ~RayIntersectionPicker();
    RayIntersectionPicker(const RayIntersectionPicker&) = delete;
    RayIntersectionPicker& operator=(const RayIntersectionPicker&) = delete;

    // pixel: window pixel (x from the left, y from the top row). Appends
    // one entry per accepted hit, in the stage's order.
    void pick(const Vec<2, int>& pixel, bool hint, const RayPickRequest& request,
              std::vector<GraphicsContext::IntersectionInfo>& hits);

private:
    void makeStage();

    Grafo::Objects::AutoPtr<Grafo::Graphics::SelectionStage> m_stage;
    Grafo::Objects::AutoPtr<Grafo::Devices::IIntersectionList> m_intersections;
    Grafo::Objects::AutoPtr<Grafo::Devices::SelectionContext> m_selection;
};

} // namespace zyl
