#pragma once

#include "pvframework_export.h"

#include "Vec.h"

namespace zyl {

class GrafoGraphicsContext;
class ToolManager;

// The 3D view as tools and other users of the view see it: focus,
// visibility, repaints, its tool stack, its graphics context and an animated
// camera flight. The 3D canvas widget implements it; a tool reaches its view
// only through this interface.
class PVFRAMEWORK_EXPORT IView {
public:
    virtual ~IView() = default;

    virtual void SetFocus(bool focus) = 0;
    virtual bool HasFocus() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // Schedules a repaint of a rectangle in widget pixels, or of the view.
    virtual void Update(int x, int y, int width, int height) = 0;
    virtual void Update() = 0;
    // The view's tool stack; may be null.
    virtual ToolManager* GetToolManager() = 0;
    // The view's graphics context; null before the view is initialised.
    virtual GrafoGraphicsContext* GetGC() = 0;
    // Starts an animated camera flight to a scene point with the surface
    // normal there.
    virtual void FlyTo(const Vec<3, float>& point, const Vec<3, float>& normal) = 0;
};

} // namespace zyl
