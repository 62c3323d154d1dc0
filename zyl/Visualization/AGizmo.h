#pragma once

#include "Vec.h"
#include "pvvisualization_export.h"

namespace Grafo::Graphics {
class ARenderNode;
}

namespace zyl {

class GrafoGraphicsContext;

// A mouse event as gizmos see it: view pixels from the top-left corner, y
// downward (group-local inside a button group), and Qt's button and
// modifier values.
struct MouseEvent {
    float x = 0.f;
    float y = 0.f;
    int button = 0;
    int buttons = 0;
    int modifiers = 0;
};

// The base of every gizmo: an interactive object drawn over (2D) or inside
// (3D) a view through its graphics context. A gizmo owns one render node,
// is shown and hidden by adding it to and removing it from the context,
// takes mouse and key events from its holder and is updated once per
// frame. Position, size and rotation about z become the node's world matrix
// (scale, then rotation, then translation).
//
// Ownership: the holder owns a gizmo; while the gizmo is shown the context
// owns it too, in that a context that goes away deletes the gizmos still
// shown. A gizmo may be deleted while shown: its destructor hides it.
// GUI thread only.
class PVVISUALIZATION_EXPORT AGizmo {
public:
    AGizmo(const AGizmo&) = delete;
    AGizmo& operator=(const AGizmo&) = delete;
    virtual ~AGizmo();

    virtual bool Is3D() const { return false; }
    virtual GrafoGraphicsContext* GC() const { return m_context; }
    virtual Vec<3, float> Position() const { return m_position; }
    virtual void SetPosition(const Vec<3, float>& position);
    virtual Vec<3, float> Size() const { return m_size; }
    virtual void SetSize(Vec<3, float> size);
    // Degrees about the z axis.
    virtual float RotateZ() const { return m_rotateZ; }
    virtual void SetRotateZ(float degrees);
    virtual void SetDone() { m_done = true; }
    // Event handlers: true when the gizmo handled the event.
    virtual bool OnMouseButtonDown(const MouseEvent&) { return false; }
    virtual bool OnMousePosition(const MouseEvent&) { return false; }
    virtual bool OnMouseButtonUp(const MouseEvent&) { return false; }
    virtual bool OnMouseButtonDoubleClick(const MouseEvent&) { return false; }
    virtual bool IsMouseOver(const MouseEvent&) { return false; }
    virtual bool KeyTest(int) { return false; }
    // Once per frame; false asks the holder to remove and delete the gizmo.
    virtual bool Update(float, float, double) { return true; }
    virtual Grafo::Graphics::ARenderNode* GetRenderNode() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;

protected:
    AGizmo(GrafoGraphicsContext* context, const Vec<3, float>& position);

    // Rebuilds the render node's world matrix from position (plus the z
    // offset), rotation and size; nothing without a render node.
    virtual void OnGeomChanged();

    bool IsDone() const { return m_done; }
    // The z offset of 3D gizmos, kept here because the matrix uses it.
    float zOffset() const { return m_offsetZ; }
    void setZOffset(float offset) { m_offsetZ = offset; }
    // Writes the position without the geometry update (docking).
    void storePosition(const Vec<3, float>& position) { m_position = position; }
    // Writes the size without the geometry update (a canvas's extent).
    void storeSize(const Vec<3, float>& size) { m_size = size; }

private:
    GrafoGraphicsContext* m_context; // not owned
    Vec<3, float> m_position;
    Vec<3, float> m_size{1.f, 1.f, 1.f};
    bool m_done = false;
    float m_offsetZ = 0.f;
    float m_rotateZ = 0.f;
};

} // namespace zyl
