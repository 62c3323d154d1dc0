#pragma once

#include "AGizmo.h"
#include "AutoPtr.h"

namespace Grafo::Graphics {
class GroupNode;
}

namespace zyl {

// A screen-space gizmo (buttons, labels, the rubber band): built from unit
// quads in view pixels from the top-left corner, its size its width and
// height in pixels. Its group node holds a render list of its own (drawn
// from its last node to its first: the front is on top) and a world matrix
// from the start. Showing puts the node at the front of the
// context's 2D overlay. It may follow the view's right and bottom edges
// (docking).
class PVVISUALIZATION_EXPORT AGizmo2D : public AGizmo {
public:
    enum DockState : int { DockRight = 2, DockBottom = 8 };

    explicit AGizmo2D(GrafoGraphicsContext* context);
    AGizmo2D(GrafoGraphicsContext* context, const Vec<2, float>& position);
    // Hides the gizmo (the context forgets it), then lets go of the node.
    ~AGizmo2D() override;

    Grafo::Graphics::ARenderNode* GetRenderNode() override;
    void Show() override;
    void Hide() override;

    // Stores the dock flags and updates the geometry when they change.
    virtual void SetDock(int dock);
    virtual int Dock() const { return m_dock; }
    virtual float DockWidth() const { return Size().x; }
    virtual float DockHeight() const { return Size().y; }

    using AGizmo::SetPosition;
    using AGizmo::SetSize;
    void SetSize(float width, float height) { SetSize(Vec<3, float>(width, height, 1.f)); }
    void SetPosition(float x, float y) { SetPosition(Vec<3, float>(x, y, 0.f)); }
    Grafo::Graphics::GroupNode* GetGroupNode() const { return m_node.get(); }

protected:
    // Moves a docked gizmo to the view's edges, then rebuilds the matrix.
    void OnGeomChanged() override;

private:
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> m_node;
    int m_dock = 0;
};

} // namespace zyl
