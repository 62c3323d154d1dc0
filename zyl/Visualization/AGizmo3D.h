#pragma once

#include "AGizmo.h"
#include "AutoPtr.h"
#include "ObjectInfo.h"

namespace Grafo::Graphics {
class GroupNode;
}

namespace zyl {

// A scene-space gizmo (move triads, extrusion editors): a group node over a
// render list of its own, drawn by the gizmo pass over the scene. A
// selectable one registers its node with the context at construction, so
// that ID-buffer picking reports its SelectionID (class id -42), and
// unregisters it at destruction.
class PVVISUALIZATION_EXPORT AGizmo3D : public AGizmo {
public:
    AGizmo3D(GrafoGraphicsContext* context, const Vec<3, float>& position, bool registerSelection);
    // Hides the gizmo, unregisters a registered node, then lets go of it.
    ~AGizmo3D() override;

    bool Is3D() const override { return true; }
    Grafo::Graphics::ARenderNode* GetRenderNode() override;
    void Show() override;
    void Hide() override;

    virtual float OffsetZ() const { return zOffset(); }
    virtual void SetOffsetZ(float offset);

    // The default (invalid) identity unless the node was registered.
    const ObjectInfo& SelectionID() const { return m_selectionID; }

protected:
    Grafo::Graphics::GroupNode* GetGroupNode() const { return m_node.get(); }

private:
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> m_node;
    ObjectInfo m_selectionID;
};

} // namespace zyl
