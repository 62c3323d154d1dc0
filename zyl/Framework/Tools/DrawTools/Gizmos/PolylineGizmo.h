#pragma once

#include "pvframework_export.h"

#include "AGizmo3D.h"
#include "MarkupStyle.h"

namespace zyl {

class GeometryBuffer;
class PlaygroundGenerator;

// The preview of a sketch: the sketch generator's styled node of the
// geometry under the gizmo's group node, replaced at every Update.
class PVFRAMEWORK_EXPORT PolylineGizmo : public AGizmo3D {
public:
    PolylineGizmo(GrafoGraphicsContext* context, PlaygroundGenerator* generator);
    ~PolylineGizmo() override;
    using AGizmo3D::Update;
    void Update(GeometryBuffer* geometry, const SmartCity::MarkupStyle* style);

private:
    PlaygroundGenerator* m_generator; // not owned
};

// A gizmo that carries the nodes of a model being placed and remembers the
// position the placement started from (which changes nothing in the scene).
// Copies share the group node.
class PVFRAMEWORK_EXPORT ModelPlacementGizmo : public AGizmo3D {
public:
    ModelPlacementGizmo(GrafoGraphicsContext* context, const Vec<3, float>& position);
    ~ModelPlacementGizmo() override;
    void SetInitialPos(const Vec<3, float>& position) { m_initialPosition = position; }
    Vec<3, float> InitialPos() const { return m_initialPosition; }
    virtual void AddChild(Grafo::Graphics::ARenderNode* node);

private:
    Vec<3, float> m_initialPosition{0, 0, 0};
};

} // namespace zyl
