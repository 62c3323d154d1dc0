#pragma once

#include <string>

#include "AGizmo2D.h"
#include "BBox.h"
#include "IImage.h"

namespace Grafo::Devices {
class ASimpleTexture;
}
namespace Grafo::Graphics {
class GeometryNode;
}

namespace zyl {

// A 2D widget of the view's canvas (toolbars, buttons, labels): a 2D gizmo
// inside a parent canvas (null at the top), with an active region in which
// the mouse counts as near it, and the means to turn an image into a
// textured unit quad of the scene graph. Its width and height are its
// size's x and y in pixels. GUI thread only.
class PVVISUALIZATION_EXPORT CanvasGizmo : public AGizmo2D {
public:
    CanvasGizmo(CanvasGizmo* parent, GrafoGraphicsContext* context);

    // A left double click over the gizmo.
    bool OnMouseButtonDoubleClick(const MouseEvent& event) override;

    // Children of the gizmo's group node.
    virtual void AddChildNode(Grafo::Graphics::ARenderNode* node);
    virtual void RemoveChildNode(Grafo::Graphics::ARenderNode* node);

    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    // Store into the size without a geometry update.
    void SetWidth(float width);
    void SetHeight(float height);

    CanvasGizmo* Parent() const { return m_parent; }
    void SetParent(CanvasGizmo* parent) { m_parent = parent; }
    const BBox<2, float>& ActiveRegion() const { return m_activeRegion; }
    void SetActiveRegion(const BBox<2, float>& region) { m_activeRegion = region; }

    // A new unit quad (0,0)-(1,1) showing the image file (through the
    // device's texture cache) or the image, at the opacity; the first row of
    // the image is at the top. The caller adds it to a group, which holds
    // it; null without a device.
    Grafo::Graphics::GeometryNode* CreateImageQuad(float opacity, const std::wstring& path);
    Grafo::Graphics::GeometryNode* CreateImageQuad(float opacity, const IImagePtr& image);

protected:
    // The event in the gizmo's own frame: less the position, divided by the
    // size where that is not exactly 1.
    void RelativeMouse(MouseEvent& event) const;
    // Puts a node at the front of the group node's list (drawn on top).
    void InsertChildNodeAtFront(Grafo::Graphics::ARenderNode* node);

private:
    Grafo::Graphics::GeometryNode* CreateImageQuad(float opacity, Grafo::Devices::ASimpleTexture* texture);

    BBox<2, float> m_activeRegion; // empty: the mouse is never near
    CanvasGizmo* m_parent;         // not owned
};

} // namespace zyl
