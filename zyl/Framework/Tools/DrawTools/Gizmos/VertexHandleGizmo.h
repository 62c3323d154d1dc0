#pragma once

#include "Tools/DrawTools/Gizmos/ValueLabel.h"
#include "pvframework_export.h"

#include "AGizmo3D.h"
#include "AutoPtr.h"
#include "ClassType.h"

#include <QCursor>

namespace Grafo::Graphics {
class GroupNode;
}

namespace zyl {

class EditTool;
class GeometryBuffer;

// The handle of one vertex of a feature being edited: a cube that drags the
// vertex over the terrain (snapped by the class's draw tool definition
// unless exactly Control is held), and for coverages, roads and railways a
// cone above it that drags the vertex up and down. The geometry belongs to
// the feature edit gizmo (tile coordinates); moving vertex 0 of a polygon
// moves its closing point too. The owner positions the handle and passes it
// only presses that hit accepted. GUI thread only.
class PVFRAMEWORK_EXPORT VertexHandleGizmo : public AGizmo3D {
public:
    VertexHandleGizmo(EditTool* tool, ClassType classType, GeometryBuffer* geometry, int vertexIndex);
    ~VertexHandleGizmo() override;

    bool OnMouseButtonDown(const MouseEvent& event) override;
    bool OnMousePosition(const MouseEvent& event) override;
    // True when the vertex moved (more than 3 pixels from the press).
    bool OnMouseButtonUp(const MouseEvent& event) override;
    bool Update(float x, float y, double time) override;
    virtual bool hit(const ObjectInfo& picked);

    bool OffersVerticalDrag() const;
    bool IsVerticalDrag() const { return OffersVerticalDrag() && m_vertical; }
    int VertexIndex() const { return m_index; }
    double Elevation() const { return m_elevation; }
    bool Dragging() const { return m_dragging; }

private:
    void UpdateLabel(const MouseEvent& event);

    EditTool* m_tool;           // not owned
    GeometryBuffer* m_geometry; // not owned
    int m_index;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> m_cube, m_cone;
    ObjectInfo m_cubeId, m_coneId;
    Vec<2, float> m_press{0, 0};
    Vec<3, double> m_start{0, 0, 0};
    QCursor m_savedCursor;
    ClassType m_classType;
    bool m_dragging = false;
    ValueLabel m_label;
    bool m_vertical = false;
    double m_elevation = 0;
};

} // namespace zyl
