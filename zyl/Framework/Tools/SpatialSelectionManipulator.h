#pragma once

#include "Tools/NavToolBase.h"
#include "Tools/SelectionUtil.h"
#include "Utils/CRSHelper.h"
#include "pvframework_export.h"

#include "Vec.h"

#include <QCursor>
#include <QPoint>

#include <memory>
#include <vector>

namespace zyl {

class ExtrudedPolygonGizmo;
class GeometryBuffer;
class LabelGizmo;

// Draws a region on the ground of a document view (a polygon, a rectangle
// or a circle) as an extruded translucent shape that reaches over the
// model's height range, with a label beside the pointer that shows the
// user coordinates under it (and the radius of a circle). Each release that
// is no camera drag places a point where the pointer hits the scene; the
// newest point follows the pointer. A double-click on a complete region
// (3 points, or a circle's centre and rim) finishes it: the region's
// vertices become the contour in the model database's system and, when
// selection changes are allowed, the document's selection becomes the
// features inside the region. Backspace removes the newest fixed point,
// Escape drops the region; with nothing drawn, a contour-only tool reports
// Escape as cancelled.
//
// Everything else navigates (NavToolBase). Needs a document view with a
// graphics context. Owns its gizmos. GUI thread only.
class PVFRAMEWORK_EXPORT SpatialSelectionManipulator : public NavToolBase {
    Q_OBJECT
public:
    explicit SpatialSelectionManipulator(QObject* parent = nullptr);
    ~SpatialSelectionManipulator() override;

    virtual SelectionUtil::SpatialShape Shape() const { return m_shape; }
    // Starts an empty region of the shape (when attached).
    virtual void SetShape(SelectionUtil::SpatialShape shape);
    virtual void SetAllowSelectionSetChange(bool allow) { m_allowSelectionSetChange = allow; }
    virtual bool AllowSelectionSetChange() const { return m_allowSelectionSetChange; }

    bool attachView(IView* view) override;
    void detachView() override;
    void setSuspended(bool suspended) override;
    bool isOneShot() override { return false; }

    bool OnMouseButtonDown(QMouseEvent* event) override;
    bool OnMousePosition(QMouseEvent* event) override;
    bool OnMouseButtonUp(QMouseEvent* event) override;
    bool OnMouseButtonDoubleClick(QMouseEvent* event) override;
    bool OnKeyDown(QKeyEvent* event) override;
    bool OnKeyUp(QKeyEvent* event) override;

    // The vertices of the last finished region (database coordinates).
    void GetContour(std::vector<Vec<3, double>>& contour) const { contour = m_contour; }

    // For the view and tests: the region being drawn and the label.
    ExtrudedPolygonGizmo* shapeGizmo() const { return m_gizmo.get(); }
    LabelGizmo* coordinateLabel() const { return m_label.get(); }
    bool coordinateLabelShown() const { return m_label && m_labelShown; }
    int displayPrecision() const { return m_precision; }

Q_SIGNALS:
    void beginSelection();
    void endSelection();

protected:
    void UpdateCoordinateField(const Vec<2, double>& user, const QPoint& globalPosition);
    void ClearCoordinateField();
    void HideCoordinateField();
    void ShowGizmo(bool show, const std::shared_ptr<ExtrudedPolygonGizmo>& gizmo);
    void ShowGizmo(bool show) { ShowGizmo(show, m_gizmo); }
    void UpdatePolygonExtrusion();
    void NewPolygonGizmoInstance();
    bool ValidPolygonDrawn() const;
    // Replaces the active document's selection by the features inside the
    // region; false (nothing changes) without an active document, a
    // region or the permission to change the selection.
    bool ExecuteRequest(bool control);
    void TransformSceneToDBPolygon(GeometryBuffer& buffer) const;
    // Hit test of a widget pixel with every transformation; the result is
    // kept as the hit point.
    bool HitTest(const QPoint& pixel);
    // Copies the region into the contour (database coordinates), empties
    // and hides the region and the label, restores the cursor, emits
    // actionFinished and endSelection.
    void FinishRegion();

    ZylView* m_view = nullptr;                 // not owned
    GrafoGraphicsContext* m_context = nullptr; // not owned
    std::shared_ptr<CRSHelper> m_crs;
    CRSHelper::Point m_hit;
    std::shared_ptr<ExtrudedPolygonGizmo> m_gizmo;
    std::shared_ptr<LabelGizmo> m_label;
    bool m_labelShown = false;
    std::vector<Vec<3, double>> m_contour;
    std::vector<Vec<2, float>> m_snapshot;
    bool m_control = false;
    bool m_finishedByDoubleClick = false;
    SelectionUtil::SpatialShape m_shape = SelectionUtil::Rectangle;
    QCursor m_cursor;
    bool m_allowSelectionSetChange = true;
    int m_precision = 2;
};

} // namespace zyl
