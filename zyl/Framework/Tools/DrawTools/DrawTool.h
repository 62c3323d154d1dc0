#pragma once

#include "Tools/NavToolBase.h"
#include "pvframework_export.h"

#include "BBox.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tezora {
class LineBuffer;
}

namespace SmartCity {
class MarkupFeaturizer;
}

namespace zyl {

class Database;
class DrawToolSettings;
class GeometryBuffer;
class LabelGizmo;
class ModelCity;
class PlaygroundGenerator;
class PolylineGizmo;
class SRSTransform;

// The tool with which the user sketches one new feature of a class in the
// 3D view: points clicked on the terrain (tile coordinates), snapped by the
// definition unless exactly Control is held; a styled preview and length or
// area labels follow the cursor; a double-click stores the sketch as a
// markup, turns it into a feature of the definition's class, regenerates the
// touched tiles and selects the new feature; Return finishes as the
// double-click does. Trees and city furniture place single points and stay
// active; other sketches end the tool at the release after the double-click
// (at once after Return). Escape discards the sketch and cancels. The view
// pans while the cursor is within 40 pixels of an edge. Everything else is
// NavToolBase's navigation.
//
// A definition whose class the model does not have is refused before
// anything is written (no markup without its feature), with a message.
// GUI thread only; the tool never owns its view.
class PVFRAMEWORK_EXPORT DrawTool : public NavToolBase {
    Q_OBJECT
public:
    using RegionMap = std::map<short, BBox<2, double>>;

    explicit DrawTool(const std::shared_ptr<DrawToolSettings>& settings, QObject* parent = nullptr);
    ~DrawTool() override;

    std::shared_ptr<DrawToolSettings> Settings() const { return m_settings; }
    void SetActiveStyle3d(const wchar_t* style) { m_style3d = style ? style : L""; }
    ZylView* View() const { return zylView(); }
    GrafoGraphicsContext* Grafo() const { return graphicsContext(); }
    std::shared_ptr<Database> Db() const;

    void SnapGeom(tezora::LineBuffer* geometry, const DrawToolSettings* settings);
    void UpdateLabel(GeometryBuffer* geometry);

    // Read by tests and the demo.
    const std::shared_ptr<GeometryBuffer>& CurrentGeometry() const { return m_geometry; }
    QString SegmentLabelText() const { return m_segmentLabel ? m_segmentText : QString(); }
    QString TotalLabelText() const { return m_totalLabel ? m_totalText : QString(); }
    bool HasPreview() const { return m_preview != nullptr; }
    // The message of the last refused finish (empty when none).
    const QString& LastError() const { return m_lastError; }

    void detachView() override;
    void setSuspended(bool suspended) override;
    void animate(double elapsed) override;
    bool OnMouseButtonDown(QMouseEvent* event) override;
    bool OnMouseButtonDoubleClick(QMouseEvent* event) override;
    bool OnMousePosition(QMouseEvent* event) override;
    bool OnMouseButtonUp(QMouseEvent* event) override;
    bool OnKeyDown(QKeyEvent* event) override;

Q_SIGNALS:
    void FeaturesCreated(int classId);

protected:
    void setView(IView* view) override;

private:
    void InitGeom();
    void CancelDraw();
    void ClearLabel();
    void RemoveGrafoPolygon();
    int64_t SaveMarkup();
    // Stores the sketch as a markup and makes its feature, as one edit of
    // the document (undoable; the touched tiles regenerated once); the
    // markup's id, 0 when nothing was written, and the ids of the features
    // made.
    int64_t SaveAndFeaturize(std::vector<int64_t>& createdIds);
    // The finish of a double-click or Return: false (the sketch stays) with
    // too few points or a class the model does not have.
    bool FinishSketch();
    // Selects what a finished sketch made.
    void UpdateSelection(int64_t markupId, const std::vector<int64_t>& createdIds);
    bool TargetClassKnown();
    bool RepeatsLastClick(int x, int y) const;
    void RememberClick(int x, int y);
    void PlaceLabel(LabelGizmo*& label, QString& stored, const QString& text, const Vec<3, double>& tilePoint);

    std::unique_ptr<GeometryBuffer> m_previewGeometry;
    PolylineGizmo* m_preview = nullptr;
    std::shared_ptr<SRSTransform> m_tile2City;
    std::shared_ptr<SRSTransform> m_city2Tile;
    std::shared_ptr<ModelCity> m_model;
    std::shared_ptr<SmartCity::MarkupFeaturizer> m_featurizer;
    std::unique_ptr<PlaygroundGenerator> m_generator;
    std::shared_ptr<DrawToolSettings> m_settings;
    std::wstring m_style3d;
    std::shared_ptr<GeometryBuffer> m_geometry;
    LabelGizmo* m_segmentLabel = nullptr;
    LabelGizmo* m_totalLabel = nullptr;
    QString m_segmentText, m_totalText;
    bool m_singleFeature = false;
    bool m_finishPending = false;
    // Where the click that added the last point was made, and from which
    // camera: a second click there is the same point, even when the
    // terrain under the pixel was refined in between.
    bool m_lastClickValid = false;
    int m_lastClickX = 0, m_lastClickY = 0;
    Vec<3, float> m_lastClickEye, m_lastClickTarget;
    QString m_lastError;
};

} // namespace zyl
