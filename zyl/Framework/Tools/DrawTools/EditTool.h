#pragma once

#include "AppServices.h"
#include "Commands/FeatureEditCommand.h"
#include "Tools/NavToolBase.h"
#include "pvframework_export.h"

#include "BBox.h"
#include "ClassType.h"
#include "ObjectInfo.h"
#include "Vec.h"

#include <functional>
#include <map>
#include <memory>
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
class GrafoGraphicsContext;
class ModelCity;
class PlaygroundGenerator;
class SRSTransform;
class ZylView;

// The tool with which the user changes selected features in the 3D view.
// For any selection it keeps a bounding-box gizmo (move triad, rotation
// grips, scaling arrow) over the selected features; those gizmos do the
// dragging and call back into the tool, which offers them the services of
// editing: the model database and its coordinate transforms, the sketch
// generator, the markup featurizer, the draw tool definitions by class type,
// snapping, tile regeneration, feature transformation, the elevation of a
// dragged vertex and the on-screen size of gizmos. Navigation, the wheel,
// click selection and hover highlighting are NavToolBase's.
//
// Coordinates: edited geometry lives in tile coordinates (the system of the
// model's first layer); features are stored in the database's system; the
// two transforms are empty when both are the same.
//
// GUI thread only. The tool never owns its view; the definitions map
// belongs to the caller and must outlive the tool.
class PVFRAMEWORK_EXPORT EditTool : public NavToolBase {
    Q_OBJECT
public:
    using SettingsMap = std::map<ClassType, std::shared_ptr<DrawToolSettings>>;
    using RegionMap = std::map<short, BBox<2, double>>;

    explicit EditTool(SettingsMap* settings, QObject* parent = nullptr);
    ~EditTool() override;

    ZylView* View() const;
    GrafoGraphicsContext* Grafo() const { return graphicsContext(); }
    const std::shared_ptr<Database>& Db() const { return m_db; }
    PlaygroundGenerator* Generator() const { return m_generator.get(); }
    const std::shared_ptr<SmartCity::MarkupFeaturizer>& Featurizer() const { return m_featurizer; }
    const std::shared_ptr<ModelCity>& Model() const { return m_model; }
    std::shared_ptr<SRSTransform> SrsTile2City() const { return m_tile2City; }
    std::shared_ptr<SRSTransform> SrsCity2Tile() const { return m_city2Tile; }

    // The definition of a class type; null when the map has none (the map
    // is not changed by the look-up).
    const DrawToolSettings* GetDrawSettings(ClassType type) const;
    // Snaps vertex index of the geometry with the definition's snapping;
    // without a definition the vertex stays.
    void SnapGeom(tezora::LineBuffer* geometry, int index, const DrawToolSettings* settings);
    // Replaces the gizmos by new ones for the current selection.
    void UpdateGizmos();

    // Moves, rotates (about the vertical through pivot, in scene
    // coordinates; rotation.z in radians) or scales (scale.z, only when
    // above 0 and the vector is not (1, 1, 1): roof heights and model
    // scales, not the geometry) the objects in the database as one edit
    // (RunEdit), which regenerates what they cover and tells the document.
    // A failed write leaves every object as it was: nothing is regenerated
    // or told, an ERROR is logged and the answer is false. Objects that
    // cannot be read or have no geometry are skipped.
    bool TransformFeatures(const std::vector<ObjectInfo>& objects, const Vec<3, float>& translation,
                           const Vec<3, float>& rotation, const Vec<3, float>& pivot, const Vec<3, float>& scale);

    // Writes an edit of the gizmos or the tool as one edit of the view's
    // document (FeatureEditCommand; without a document on its own). The
    // gizmos stay as they are during it; the document's later changes
    // (undo, redo, other edits) rebuild them.
    bool RunEdit(const QString& description, const std::function<bool(FeatureEditCommand::Rows&)>& change);

    // The height where the ray through pixel (x, y) meets the vertical
    // plane through vertex that faces the camera horizontally (scene
    // coordinates); 0 (and a zero hit) when the ray runs along the plane.
    float ComputeVertexElevation(const Vec<3, float>& vertex, int x, int y, Vec<3, float>* hit = nullptr);
    // The scene length drawn 20 pixels long at the nearest visible vertex
    // of the geometry (tile coordinates); 0 when no vertex is visible.
    float ComputeGizmoScreenScale(tezora::LineBuffer& geometry);

    // Binds the tool to a model without a view (also done when attaching):
    // the model, its database, the transforms of its first layer, the
    // sketch generator and the markup featurizer.
    void BindModel(const std::shared_ptr<ModelCity>& model);

    void detachView() override;
    void animate(double elapsed) override;
    bool OnMouseButtonDown(QMouseEvent* event) override;
    bool OnMousePosition(QMouseEvent* event) override;
    bool OnMouseButtonUp(QMouseEvent* event) override;
    bool OnKeyDown(QKeyEvent* event) override;

    // The overlay gizmos (tests and the demo).
    const QList<AGizmo*>& Gizmos() const { return m_overlayGizmos; }

    // Makes the vertex editing gizmo of one editable feature (class id,
    // feature id) for the tool; the tool shows it beside the box gizmo
    // while exactly that feature is selected, and Escape ends it. An entry
    // of AppServices; unset: only the box gizmo is made.
    struct FeatureEditGizmoMaker : AppService<AGizmo*(EditTool* tool, const ObjectInfo& feature)> {};
    static bool IsEditable(ClassType type);

public Q_SLOTS:
    void OnSelectionChanged() override;

protected:
    void setView(IView* view) override;
    // The terrain height at a tile point (its z is replaced); without a
    // graphics context the point stays.
    virtual void TerrainElevation(Vec<3, double>& tilePoint);

private:
    SettingsMap* m_settings; // not owned
    std::shared_ptr<SRSTransform> m_tile2City;
    std::shared_ptr<SRSTransform> m_city2Tile;
    std::shared_ptr<ModelCity> m_model;
    std::shared_ptr<Database> m_db;
    std::shared_ptr<SmartCity::MarkupFeaturizer> m_featurizer;
    std::unique_ptr<PlaygroundGenerator> m_generator;
    QObject* m_boundDocument = nullptr;
    // An edit of this tool runs (RunEdit).
    bool m_ownEdit = false;
    // The feature edit gizmos among the overlay gizmos.
    QList<AGizmo*> m_featureGizmos;
    // Gizmos marked done, deleted at the next animation step whatever their
    // Update answers (a gizmo may be marked while it handles an event).
    QList<AGizmo*> m_retired;
    void Retire(AGizmo* gizmo);
};

} // namespace zyl
