#pragma once

#include <memory>

#include "SBox3.h"
#include "Vectors.h"
#include "XPlaneSet.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ADrawContext;
}

namespace zyl {

// The per-frame snapshot of the view that the tile cache runtime works
// with: eye, viewing direction and the frustum planes with a conservative
// box test. Copies share the plane set. Built and read on the rendering
// thread; the shared plane set is never changed after it is made.
class PVVISUALIZATION_EXPORT ViewInfo {
public:
    ViewInfo();

    // Takes a private copy of the context's planes, the corner of a box
    // that lies farthest inside each plane, and the eye and direction.
    void update(const Grafo::Devices::ADrawContext& context);

    bool initialized() const { return m_initialized; }
    const Grafo::vec3<float>& viewPosition() const { return m_position; }
    const Grafo::vec3<float>& viewDirection() const { return m_direction; }

    // False only for a box wholly behind one of the tested planes; a box
    // touching a plane is visible. skipFirstAndLast leaves out the near and
    // the far plane. Before the first update: false, with a warning.
    bool isVisible(const Grafo::Objects::SBox3& box, bool skipFirstAndLast) const;

private:
    std::shared_ptr<const Grafo::XPlaneSet<float>> m_planes;
    int m_farthestCorners[6];
    bool m_initialized;
    Grafo::vec3<float> m_position;
    Grafo::vec3<float> m_direction;
};

} // namespace zyl
