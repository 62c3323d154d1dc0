#pragma once

#include "Box2.h"
#include "TweenSequence.h"
#include "Vector2.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A screen picture of the navigation widgets: a box in overlay pixels (y up)
// with an opacity ramp. Icons never draw themselves; the owning widget
// updates box and opacity and hands the icon to the renderer, which draws it
// as one textured quad per started unit of opacity (see DrawPassCount).
// GUI thread only.
class PVNAVORAUI_EXPORT Icon2D {
public:
    // Not visible, zero box, opacity the constant 1.0.
    Icon2D();
    Icon2D(const Icon2D& other) = default;
    Icon2D& operator=(const Icon2D& other) = default;
    virtual ~Icon2D();

    void SetBox(const Box2& b) { box = b; }
    const Box2& GetBox() const { return box; }
    // The centre stays.
    void SetSize(double width, double height);
    // The size stays.
    void SetCenter(const Vector2& c) { box.centre = c; }
    void Translate(const Vector2& v) { box.centre = box.centre + v; }
    Vector2 GetCenter() const { return box.centre; }
    Vector2 GetPosition() const { return box.centre; }
    double GetWidth() const { return 2.0 * box.halfExtent.x; }
    double GetHeight() const { return 2.0 * box.halfExtent.y; }

    // Rests the ramp at the value.
    void SetOpacity(double value);
    // The ramp's present value (a running ramp advances to now); 0 for a
    // negative value or one that is not a number, values above 1 unchanged.
    double GetOpacity();
    TweenSequence& GetOpacityRamp() { return opacity; }
    // Copies the ramp, running state included.
    void SetOpacityRamp(TweenSequence ramp);

    // -1..1 across the box in both directions.
    Vector2 ScreenToLocal(const Vector2& screen) const;

    // How the renderer draws an icon of this opacity: one pass per started
    // unit, pass i at alpha min(1, opacity - i). Opacity 0 draws nothing.
    // Opacities that are not numbers or not above 0 give no pass; the count
    // stops at kMaxDrawPasses, beyond which further passes change no pixel.
    static constexpr int kMaxDrawPasses = 255;
    static int DrawPassCount(double opacity);
    static double DrawPassAlpha(double opacity, int pass);
    // The quad the renderer draws: the box's size, its lower corner moved
    // down to whole pixels (centre = floor(min) + floor(size) / 2 in both
    // directions), so that a box of whole-pixel size covers whole pixels.
    Box2 GetDrawBox() const;

    bool visible = false;
    Box2 box;
    TweenSequence opacity;
};

} // namespace Navora
