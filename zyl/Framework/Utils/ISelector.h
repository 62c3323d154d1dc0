#pragma once

#include "Color4B.h"
#include "ObjectInfo.h"
#include "Vec.h"
#include "pvframework_export.h"

#include <set>
#include <vector>

namespace zyl {

class ZylView;

// Turns screen positions of a 3D view into object identities: what lies in a
// pixel rectangle, which scene points the ray through a pixel hits, and the
// mouse-over highlight of the object under the pointer. Pixels count from
// the top left of the view. The one implementation picks through the
// renderer's ID buffer (IDBufferSelector) and is made by Create, which
// starts with its factory installed (tests may install another). The
// caller of Create owns the selector. GUI thread only.
class PVFRAMEWORK_EXPORT ISelector {
public:
    // Makes the selector of a view.
    using Factory = ISelector* (*)(ZylView* view, const Color4B& mouseOverColor);

    virtual ~ISelector();

    // Adds every selectable object seen in the rectangle spanned by the two
    // corners (any order) to objects, which is not cleared first.
    virtual void PickInRegion(const Vec<2, float>& corner1, const Vec<2, float>& corner2,
                              std::set<ObjectInfo>& objects) = 0;
    // The scene positions hit by the ray through the pixel; false (points
    // untouched) without a hit.
    virtual bool PickPointsAtPixel(const Vec<2, int>& pixel, std::vector<Vec<3, float>>& points) = 0;
    // Only objects of these classes are picked or hovered; the selector keeps
    // its own copy. Nothing here.
    virtual void SetSelectableClassIDs(const std::set<short>& classIds);
    virtual void EnableMouseOver();
    virtual void DisableMouseOver();
    // False here.
    virtual bool IsMouseOverEnabled() const;
    // Called with the pointer on every mouse move; whether the object under
    // it changed. False here.
    virtual bool UpdateMouseOver(const Vec<2, int>& pixel);
    virtual void SetMouseOverColor(const Color4B& color);

    // A new picking selector of the view with the mouse-over colour
    // (transparent black for none), made by the installed factory; null when
    // no factory is installed or there is no view.
    static ISelector* Create(ZylView* view, const Color4B& mouseOverColor);
    // Installs the factory (null removes it); returns the previous one.
    static Factory SetFactory(Factory factory);
};

} // namespace zyl
