#pragma once

#include "Tools/NavToolBase.h"
#include "pvframework_export.h"

#include <memory>
#include <vector>

namespace zyl {

namespace api {
struct DataImportConfig;
}

class ModelPlacementGizmo;
class YbxMesh;

// The one-shot tool with which the user places the sources of an import
// by hand before they are imported (typically 3D model files): each import
// configuration gets a preview in a placement gizmo, the previews follow
// the terrain point under the pointer, Control, Shift or Alt with the wheel
// scale, raise or turn them, and a plain left double click drops them there
// and writes the placement into the configurations (position in the model
// database's system, height offset, rotation, scaling, that system's code
// and the anchor "lower left front"); the tool ends with the release of that
// double click, so the release never reaches the tool below as a click.
// Escape cancels. Everything else is NavToolBase's navigation (without its
// navigation keys).
//
// A 3D model configuration is previewed by its model (through the model
// cache), lit like the scene; a model that cannot be loaded, and every
// other kind of source, by a half-transparent orange box. The previews keep
// the relative placement of the configurations' source extents, and the
// dropped positions are where the previews stood.
//
// The tool changes the configuration objects in memory only; storing them
// and running the import is the caller's business after actionFinished.
// The configurations are shared with the caller. GUI thread only.
class PVFRAMEWORK_EXPORT ModelPlacementTool : public NavToolBase {
    Q_OBJECT
public:
    using Configs = std::vector<std::shared_ptr<api::DataImportConfig>>;

    explicit ModelPlacementTool(QObject* parent = nullptr);
    ~ModelPlacementTool() override;

    // Call before the tool is pushed: the previews are built when the tool
    // attaches to a view.
    virtual void setConfigs(const Configs& configs);
    const Configs& configs() const { return m_configs; }
    // The placement gizmo of configuration i (null outside or detached).
    ModelPlacementGizmo* gizmo(int i) const;

    // Builds one preview per configuration (after Tool::attachView).
    bool attachView(IView* view) override;
    void detachView() override;
    bool isOneShot() override;

    bool OnKeyDown(QKeyEvent* event) override;
    bool OnMousePosition(QMouseEvent* event) override;
    bool OnMouseWheel(QWheelEvent* event) override;
    bool OnMouseButtonDoubleClick(QMouseEvent* event) override;
    bool OnMouseButtonDown(QMouseEvent* event) override;
    bool OnMouseButtonUp(QMouseEvent* event) override;

private:
    void buildPreviews();
    void drop(const Vec<3, float>& hit);
    // Ends the tool once after a double click; true when it did.
    bool finishPending();

    Configs m_configs;
    bool m_finishPending = false;
    // The models previewed, held while the previews show their nodes.
    std::vector<std::shared_ptr<YbxMesh>> m_meshes;
};

} // namespace zyl
