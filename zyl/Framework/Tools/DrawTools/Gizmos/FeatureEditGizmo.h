#pragma once

#include "Commands/FeatureEditCommand.h"
#include "Tools/DrawTools/DrawToolSettings.h"
#include "pvframework_export.h"

#include "AGizmo3D.h"
#include "BBox.h"
#include "ObjectInfo.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zyl {

class CityObject;
class DatabaseObject;
class EditTool;
class GeometryBuffer;
class LabelGizmo;
class Markup;
class PolylineGizmo;
class VertexHandleGizmo;

// Edits the vertices of one feature in the 3D view: a cube handle per vertex
// inside the city's extent, the styled preview line of the geometry and,
// while a handle is dragged, the area or total length and the lengths of
// the two segments next to the vertex. Alt-click inserts a vertex on the
// nearest edge, Shift-click removes the nearest vertex. Every finished edit
// is written at once through the feature's markup (the sketch it is made
// from); a plain feature first gets a markup made from its geometry and the
// class's draw tool definition, and is linked to it. An insert or removal
// that is refused writes nothing.
//
// The edited geometry is kept in tile coordinates. GUI thread only; the
// gizmo belongs to the edit tool that made it.
class PVFRAMEWORK_EXPORT FeatureEditGizmo : public AGizmo3D {
public:
    // Throws std::runtime_error "Cannot initialize the edit gizmo" when the
    // feature has no geometry to edit.
    FeatureEditGizmo(EditTool* tool, const ObjectInfo& feature);
    ~FeatureEditGizmo() override;

    bool OnMouseButtonDown(const MouseEvent& event) override;
    bool OnMousePosition(const MouseEvent& event) override;
    bool OnMouseButtonUp(const MouseEvent& event) override;
    bool Update(float x, float y, double time) override;
    // The handles are gizmos of the context of their own: they come and go
    // with this one.
    void Show() override;
    void Hide() override;
    virtual GrafoGraphicsContext* Context() const { return GC(); }

    // Read by tests and the demo.
    const ObjectInfo& EditedObject() const { return m_edited; }
    int64_t MarkupID() const { return m_markupId; }
    int64_t FeatureID() const { return m_featureId; }
    const std::shared_ptr<GeometryBuffer>& Geometry() const { return m_geometry; }
    const std::vector<std::shared_ptr<VertexHandleGizmo>>& Handles() const { return m_handles; }
    const MarkupStyle& Style() const { return m_settings; }
    // The texts of the centroid label and the two segment labels (empty
    // when not shown).
    QString LabelText(int which) const;

    // The gizmo of one selected editable feature for the edit tool (the
    // entry EditTool::FeatureEditGizmoMaker); null, logged, for a feature
    // that cannot be edited (it gets the box gizmo only).
    static AGizmo* Make(EditTool* tool, const ObjectInfo& feature);

    // The working geometry from an object's VGF geometry; null without one.
    static std::shared_ptr<GeometryBuffer> LoadGeometry(const DatabaseObject& object);

private:
    void CopyMarkupStyle(const Markup& markup, const std::wstring& featureClass);
    bool EditMarkup(int64_t markupId, const std::wstring& featureClass);
    void CreateHandles();
    void Rebuild();
    void LayoutHandles(float x, float y, double time);
    float ComputeHandleScale();
    void UpdateLabels(GeometryBuffer* geometry, int vertex);
    void ClearLabels();
    void UpdatePolyline();
    void RemovePolyline();
    void DrapeGeometry(bool vertical);
    // Writes the finished edit as one edit of the document (undoable).
    void Commit();
    // The working geometry into the edited object (and the features of its
    // markup); the rows are named to the edit before they are written.
    bool SaveGeometry(FeatureEditCommand::Rows& rows, const ObjectInfo& edited);
    std::shared_ptr<VertexHandleGizmo> FindHandle(const ObjectInfo& picked) const;
    Vec<3, float> HandlePoint(const VertexHandleGizmo& handle) const;
    void PlaceLabel(int which, const QString& text, const Vec<3, double>& tilePoint);
    void RemoveLabel(int which);

    PolylineGizmo* m_polyline = nullptr;
    ObjectInfo m_edited;
    short m_markupClass = -1;
    int64_t m_markupId = 0;
    std::shared_ptr<GeometryBuffer> m_savedGeometry;
    DrawToolSettings m_settings;
    int64_t m_featureId = -1;
    std::shared_ptr<GeometryBuffer> m_geometry;
    EditTool* m_tool; // not owned
    std::vector<std::shared_ptr<VertexHandleGizmo>> m_handles;
    int m_modifiers = 0;
    std::shared_ptr<VertexHandleGizmo> m_active;
    short m_markupClassId = -1;
    LabelGizmo* m_labels[3] = {nullptr, nullptr, nullptr};
    QString m_labelTexts[3];
    // A refused insert or removal: the release that follows writes nothing.
    bool m_refused = false;
};

} // namespace zyl
