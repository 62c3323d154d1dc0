#pragma once

#include "pvframework_export.h"

#include "AGizmo3D.h"
#include "AutoPtr.h"
#include "BBox.h"
#include "ObjectInfo.h"

#include <memory>
#include <vector>

namespace Grafo::Graphics {
class ARenderNode;
class GroupNode;
} // namespace Grafo::Graphics

namespace zyl {

class Database;
class EditTool;
class RotationGrip;
class ScalingGrip;
class TriadGizmoMover;

// The box gizmo of the edit tool: it frames the selected features (and the
// markups linked to them) with a dark outline and offers three gestures on
// them: turning about the vertical through four quarter-arc grips at the
// box's vertical edges, scaling in height through an arrow above the top
// face (not for selections of water areas or coverages, nor for roads and
// railways that show no 3D model), and moving through a triad at the box's
// minimum corner. While a gesture runs, the features are previewed through
// the graphics context's edit node, whose world matrix the gizmo sets; on
// release the edit tool transforms them in the database and rebuilds its
// gizmos. Escape cancels the running gesture: the preview goes at once and
// the release applies nothing.
//
// The box itself is never picked, only its parts. GUI thread only.
class PVFRAMEWORK_EXPORT BBoxGizmo : public AGizmo3D {
public:
    BBoxGizmo(EditTool* tool, const Vec<3, float>& position);
    ~BBoxGizmo() override;

    bool OnMouseButtonDown(const MouseEvent& event) override;
    bool OnMousePosition(const MouseEvent& event) override;
    bool OnMouseButtonUp(const MouseEvent& event) override;
    bool KeyTest(int key) override;
    bool Update(float x, float y, double time) override;
    virtual bool hit(const ObjectInfo& picked) const;

    void CreateGeometryNodes(bool scalable, float angle);
    void PreviewRotation(double angle);

    // Whether a feature shows a 3D model: its model reference is set and
    // visible, or its current style (manual, else rule style) is a style of
    // the instanced-model catalogue that its class type takes
    // (SmartCityUIWrapper::catalogueTypes) in the active document's style
    // model.
    static bool FeatureShowsModel(const std::shared_ptr<Database>& db, short classId, int64_t featureId, int classType);

    // For the tests and the demo.
    const BBox<3, float>& Box() const { return m_box; }
    const std::vector<ObjectInfo>& Objects() const { return m_objects; }
    bool Scalable() const { return m_scalable; }
    bool Cancelled() const { return m_cancelled; }
    bool Previewing() const { return m_editNode.get() != nullptr; }
    const std::vector<std::shared_ptr<RotationGrip>>& RotationGrips() const { return m_rotationGrips; }
    const std::shared_ptr<ScalingGrip>& Scaler() const { return m_scalingGrip; }
    const std::shared_ptr<TriadGizmoMover>& Mover() const { return m_mover; }
    // The edit node's world matrix of the running preview (identity
    // without one), row vectors.
    void PreviewMatrix(float out[16]) const;

private:
    void SetNodeMatrix(Grafo::Graphics::ARenderNode* node, const float m[16]);
    void EndPreview();

    EditTool* m_tool; // not owned
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> m_editNode;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> m_boxNode;
    std::shared_ptr<RotationGrip> m_activeRotationGrip;
    std::vector<std::shared_ptr<RotationGrip>> m_rotationGrips;
    std::shared_ptr<ScalingGrip> m_scalingGrip;
    std::shared_ptr<TriadGizmoMover> m_mover;
    std::vector<ObjectInfo> m_objects;
    BBox<3, float> m_box;
    MouseEvent m_lastPress;
    bool m_cancelled = false;
    bool m_handled = false;
    bool m_scalable = true;
    float m_preview[16];
    std::vector<Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderNode>> m_outline;
};

} // namespace zyl
