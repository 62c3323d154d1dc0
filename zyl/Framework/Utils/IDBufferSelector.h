#pragma once

#include "Utils/ISelector.h"

#include "pvframework_export.h"

#include <memory>

namespace zyl {

class GrafoGraphicsContext;
class ZylView;

namespace api {
class HighlightingManager;
}

// The selector of a document view: picks through the graphics context's ID
// buffer (parts of a feature are reported as the feature; the gizmo and
// markup overlay is looked at before the tiles) and drives the mouse-over
// highlight through the view's highlighting manager. A gizmo under the
// pointer (class id -42) turns red and leaves the feature highlight alone.
// Only objects of the selectable classes are picked or hovered; the set
// starts empty. GUI thread only; the picks take the draw lock inside the
// graphics context.
class PVFRAMEWORK_EXPORT IDBufferSelector : public ISelector {
public:
    // The class id of gizmos in the ID buffer.
    static constexpr short GizmoClassID = -42;

    IDBufferSelector(GrafoGraphicsContext* context, const std::shared_ptr<api::HighlightingManager>& highlighting,
                     const Color4B& mouseOverColor);
    ~IDBufferSelector() override;

    void PickInRegion(const Vec<2, float>& corner1, const Vec<2, float>& corner2,
                      std::set<ObjectInfo>& objects) override;
    bool PickPointsAtPixel(const Vec<2, int>& pixel, std::vector<Vec<3, float>>& points) override;
    void SetSelectableClassIDs(const std::set<short>& classIds) override;
    void EnableMouseOver() override;
    void DisableMouseOver() override;
    bool IsMouseOverEnabled() const override;
    bool UpdateMouseOver(const Vec<2, int>& pixel) override;
    void SetMouseOverColor(const Color4B& color) override;

    const std::set<short>& SelectableClassIDs() const { return m_selectable; }
    const ObjectInfo& HoveredObject() const { return m_hovered; }
    Color4B MouseOverColor() const { return m_color; }

    // The factory that ISelector::Create uses unless another is installed.
    static ISelector* Make(ZylView* view, const Color4B& mouseOverColor);

private:
    GrafoGraphicsContext* m_context; // not owned
    std::shared_ptr<api::HighlightingManager> m_highlighting;
    bool m_mouseOverEnabled = true;
    Vec<2, int> m_lastPixel{0, 0};
    ObjectInfo m_hovered;
    std::set<short> m_selectable;
    Color4B m_color;
    bool m_repick = true;
};

} // namespace zyl
