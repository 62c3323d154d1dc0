/*
 * Keeps a picture's box as centre and half extents and its opacity as a ramp that is evaluated
 * when read. The static helpers split an opacity into drawing passes: 2.5 gives three, at alpha 1,
 * 1 and 0.5.
 */
#include "Icon2D.h"

#include <algorithm>
#include <cmath>

namespace Navora {

Icon2D::Icon2D() : opacity(1.0) {}

Icon2D::~Icon2D() = default;

void Icon2D::SetSize(double width, double height)
{
    box.halfExtent = Vector2(width / 2.0, height / 2.0);
}

void Icon2D::SetOpacity(double value)
{
    opacity.SetValue(value);
}

double Icon2D::GetOpacity()
{
    const double value = opacity.Evaluate();
    // Written so that a value that is not a number also gives 0.
    if (!(value >= 0.0))
        return 0.0;
    return value;
}

void Icon2D::SetOpacityRamp(TweenSequence ramp)
{
    opacity = ramp;
}

Vector2 Icon2D::ScreenToLocal(const Vector2& screen) const
{
    // Both half extents must be non-zero, as they are the divisors.
    return Vector2((screen.x - box.centre.x) / box.halfExtent.x, (screen.y - box.centre.y) / box.halfExtent.y);
}

int Icon2D::DrawPassCount(double opacity)
{
    if (!(opacity > 0.0))
        return 0;
    if (!(opacity < kMaxDrawPasses)) // also infinity
        return kMaxDrawPasses;
    return static_cast<int>(std::ceil(opacity));
}

double Icon2D::DrawPassAlpha(double opacity, int pass)
{
    return std::min(1.0, opacity - pass);
}

Box2 Icon2D::GetDrawBox() const
{
    // A width of 5 starting at 10.6 gets its centre at 10 + 2.5 = 12.5 and so covers 10 to 15.
    const Vector2 lo = box.GetMin();
    const double width = std::floor(2.0 * box.halfExtent.x);
    const double height = std::floor(2.0 * box.halfExtent.y);
    return Box2(Vector2(std::floor(lo.x) + width / 2.0, std::floor(lo.y) + height / 2.0), box.halfExtent);
}

} // namespace Navora
