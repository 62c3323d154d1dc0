#pragma once

#include "AGizmo3D.h"

namespace Grafo::Graphics {
class ARenderNode;
}

namespace zyl {

// The square handle of the move triad between its X and Y arrows: a grey
// square of edge 1.5 from a corner along +x and +y, and two white lines just
// beyond its far edges. A registered 3D gizmo with its own SelectionID.
// Built once, at construction; handles no events. GUI thread only.
class PVVISUALIZATION_EXPORT BoundedPlaneHandleGizmo : public AGizmo3D {
public:
    static constexpr float Edge = 1.5f;
    static constexpr float OutlineDistance = Edge + 0.05f;

    BoundedPlaneHandleGizmo(GrafoGraphicsContext* context, const Vec<3, float>& position, const Vec<3, float>& corner);
    ~BoundedPlaneHandleGizmo() override;

    // True for this handle's identity: all three nodes built, the gizmo
    // class id and this gizmo's SelectionID.
    virtual bool hit(const ObjectInfo& info) const;

private:
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderNode> m_plane;
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderNode> m_outline1;
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderNode> m_outline2;
};

} // namespace zyl
