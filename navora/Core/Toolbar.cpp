/*
 * Holds the strip's settings and works out where the strip and its buttons lie. Most setters store
 * a value and call RequestRepaint, which marks the layout stale and asks for a frame; UpdateLayout
 * clears the mark and runs LayoutPass, then HoverUpdate. LayoutPass measures, fits, anchors and
 * places in that order, each step using the totals of the one before. It sends the four frame
 * sequences to their new targets but places the buttons from the sequences' present values, so
 * buttons travel with a gliding frame. ClampDockOffset limits the offset that the edge modes
 * anchor with, so Resize runs it before the layout.
 */
#include "Toolbar.h"

#include "CameraOperations.h"
#include "ToolbarObserver.h"

#include <algorithm>
#include <cmath>

namespace Navora {

namespace {

// Serves as the smallest change worth a glide in GlideTo, and as the line between a cube that
// rests on the view's lower edge and one that stands above it.
constexpr double kEpsilon = 1.1920928955078125e-7;

// The assignment replaces the whole icon, so size and visibility have to be set after it or they
// would be lost.
void SetResourceIcon(ResourceIcon2D& icon, TextureID texture, int width, int height)
{
    icon = ResourceIcon2D(texture);
    icon.SetSize(width, height);
    icon.visible = true;
}

// These are the kinds the fit step in LayoutPass may drop one by one from the end. Close and grip
// are never dropped; customize and the overflow button have rules of their own there.
bool IsOrdinary(std::int32_t kind)
{
    return kind == ToolbarButton::KindPlain || kind == ToolbarButton::KindFlyout ||
           kind == ToolbarButton::KindPlainAlt || kind == ToolbarButton::KindSeparator;
}

// The cube's corners: 0 top right, 1 bottom right, 2 top left, 3 bottom left.
bool CubeOnLeft(int corner)
{
    return corner == 2 || corner == 3;
}
bool CubeAtBottom(int corner)
{
    return corner == 1 || corner == 3;
}

} // namespace

// The entries follow the order of the Colour enumerators, which index this array. A new colour
// needs its entry at the same position, or the later ones shift to the wrong use.
Toolbar::Toolbar()
    : colors{
          {225.0 / 255.0, 225.0 / 255.0, 225.0 / 255.0, 0.65},
          {0.0, 0.0, 0.0, 0.5},
          {1.0, 1.0, 1.0, 0.25},
          // Stored in single precision once; kept so that the hover fill
          // matches the other widgets' highlight exactly.
          {static_cast<double>(0.71f), static_cast<double>(0.84f), static_cast<double>(0.95f), 1.0},
          {184.0 / 255.0, 214.0 / 255.0, 242.0 / 255.0, 1.0},
          {1.0 / 255.0, 96.0 / 255.0, 191.0 / 255.0, 1.0},
          {185.0 / 255.0, 215.0 / 255.0, 243.0 / 255.0, 1.0},
          {187.0 / 255.0, 187.0 / 255.0, 187.0 / 255.0, 1.0},
          {0.0, 0.0, 0.0, 0.2},
      }
{
}

Toolbar::~Toolbar() = default;

void Toolbar::SetFlyoutIcon(TextureID texture, int width, int height)
{
    SetResourceIcon(flyoutArrowIcon, texture, width, height);
}

void Toolbar::SetGripIcon(int orientation, TextureID texture, int width, int height)
{
    // Any value but 1 picks slot 1, so the index stays within the array.
    SetResourceIcon(gripIcons[orientation == 1 ? 0 : 1], texture, width, height);
}

void Toolbar::SetMoreIcon(int orientation, TextureID texture, int width, int height)
{
    SetResourceIcon(moreIcons[orientation == 1 ? 0 : 1], texture, width, height);
}

void Toolbar::SetCornerIcons(TextureID topLeft, TextureID topRight, TextureID bottomLeft, TextureID bottomRight,
                             int width, int height)
{
    // This order is the one documented for cornerIcons; it differs from the numbering of
    // obstacleCorner, so the two indices must not be mixed.
    const TextureID ids[4] = {topLeft, topRight, bottomLeft, bottomRight};
    for (int i = 0; i < 4; ++i)
        SetResourceIcon(cornerIcons[i], ids[i], width, height);
}

void Toolbar::SetStripCornerIcons(TextureID topLeft, TextureID topRight, TextureID bottomLeft, TextureID bottomRight,
                                  int width, int height)
{
    const TextureID ids[4] = {topLeft, topRight, bottomLeft, bottomRight};
    for (int i = 0; i < 4; ++i)
        SetResourceIcon(stripCornerIcons[i], ids[i], width, height);
}

void Toolbar::SetLayoutMode(int mode)
{
    // An unknown mode is ignored, and setting the present mode again changes nothing, so an
    // orientation forced through SetHorizontal survives it.
    if (mode == layoutMode || mode < LayoutLeft || mode > LayoutCubeBottomLeft)
        return;
    // Orientation follows the mode: top and bottom lie flat, the side and cube modes stand
    // upright. Both fields are stored before the notification so that a handler reads the new
    // state.
    horizontal = (mode == LayoutTop || mode == LayoutBottom) ? 1 : 0;
    layoutMode = mode;
    NotifyLayoutModeChanged();
    RequestRepaint();
}

// Overrides the orientation without touching the mode; it lasts until SetLayoutMode switches to a
// different mode.
void Toolbar::SetHorizontal(int value)
{
    if (value == horizontal)
        return;
    horizontal = value;
    RequestRepaint();
}

// Lays out at once instead of waiting for a frame. The clamp comes first because LayoutPass
// anchors with dockOffset; it works with the strip size left by the previous pass.
void Toolbar::Resize(int width, int height)
{
    viewWidth = width;
    viewHeight = height;
    ClampDockOffset();
    UpdateLayout();
}

void Toolbar::SetMaximumSize(int width, int height)
{
    if (width == maxWidth && height == maxHeight)
        return;
    maxWidth = width;
    maxHeight = height;
    RequestRepaint();
}

// Only asks for a frame; dockOffset is not adapted to the new corner until ClampDockOffset runs
// again.
void Toolbar::SetReservedCorner(int width, int height)
{
    reservedWidth = width;
    reservedHeight = height;
    RequestRepaint();
}

// Inverts the anchoring of LayoutPass so the strip keeps its place. With a view 600 high, a half
// height of 100 and a link offset of 10, the top modes give 300 - 110 = 190, and 300 + 190 is the
// same centre as 600 - 100 - 10. The mode is written directly, so neither a notification nor a
// repaint request follows; that is left to the caller.
bool Toolbar::UnlinkFromObstacle()
{
    const double h = halfHeight.Evaluate();
    const double halfView = viewHeight / 2.0;
    switch (layoutMode) {
    case LayoutCubeTopLeft:
    case LayoutCubeTopRight: dockOffset.y = halfView - (h + linkOffset.y); break;
    case LayoutCubeBottomRight:
    case LayoutCubeBottomLeft: dockOffset.y = (h + linkOffset.y) - halfView; break;
    default: return false;
    }
    // The left edge counts its offset to the right and the right edge counts it as negative, while
    // linkOffset points inward on both sides; hence the sign change.
    if (layoutMode == LayoutCubeTopLeft || layoutMode == LayoutCubeBottomLeft) {
        layoutMode = LayoutLeft;
        dockOffset.x = linkOffset.x;
    } else {
        layoutMode = LayoutRight;
        dockOffset.x = -linkOffset.x;
    }
    return true;
}

// Reads the sequences at this moment, so during a glide the box lies between the old and the new
// place. The second vector holds half extents, not full sizes.
Box2 Toolbar::GetBox()
{
    return Box2(Vector2(centerX.Evaluate(), centerY.Evaluate()), Vector2(halfWidth.Evaluate(), halfHeight.Evaluate()));
}

bool Toolbar::IsPointInside(int x, int y)
{
    return GetBox().Contains(Vector2(x, y));
}

void Toolbar::UpdateLayout()
{
    // Cleared before the work, and even before initialization, so that a RequestRepaint made
    // during the pass can still ask for another frame instead of being taken for one already
    // pending.
    layoutDirty = false;
    if (!initialized)
        return;
    LayoutPass();
    HoverUpdate();
}

void Toolbar::RequestRepaint()
{
    // Without camera operations the mark stays clear; otherwise later requests would be swallowed
    // as pending once they are attached.
    if (layoutDirty || !cameraOperations)
        return;
    layoutDirty = true;
    cameraOperations->RequestApplicationUpdate();
}

// Leaves layoutDirty alone, so it neither counts as a pending layout request nor is held back by
// one.
void Toolbar::RequestUpdate()
{
    if (cameraOperations)
        cameraOperations->RequestApplicationUpdate();
}

// Accepts null. LayoutPass also places disabled buttons, so a button can have a box and still
// yield false here.
bool Toolbar::IsLaidOut(const ToolbarButton* button) const
{
    return button && button->enabled && !button->hidden && !button->overflowed;
}

// The button found may be overflowed, in which case its box is left from an earlier pass; callers
// that need a current place must check that too.
const ToolbarButton* Toolbar::FirstOfKind(std::int32_t kind) const
{
    for (const ToolbarButton& b : buttons) {
        if (b.kind == kind && !b.hidden)
            return &b;
    }
    return nullptr;
}

// Has three outcomes: a running glide is left alone, even when animated is false; an animated
// change larger than kEpsilon starts a glide; anything else becomes a constant at the target. From
// 100 to 140, the value takes kGlideSeconds to arrive.
void Toolbar::GlideTo(TweenSequence& sequence, double target, bool animated)
{
    sequence.Evaluate();
    if (animated && !sequence.IsRunning()) {
        const double present = sequence.Evaluate();
        if (std::fabs(present - target) > kEpsilon) {
            sequence.Clear();
            sequence.Append(Tween(present, target, kGlideSeconds, 0));
            sequence.Start();
            // A sequence's clock starts at its first reading: start it now.
            sequence.Evaluate();
        }
    }
    // A running glide keeps its old target; the next pass after it ends
    // glides again.
    if (!sequence.IsRunning())
        sequence = TweenSequence(target);
}

// Gives the room along the strip after taking off what the cube and the reserved corner occupy. In
// a tiny view the result can be negative; the fit step then drops every ordinary button.
double Toolbar::AvailableLength(double thickness) const
{
    const double W = viewWidth;
    const double H = viewHeight;
    // Cut to whole pixels before doubling: a half extent of 40.7 takes 80 pixels, not 81.4.
    const double cubeHalfX = std::trunc(obstacleBox.halfExtent.x);
    const double cubeHalfY = std::trunc(obstacleBox.halfExtent.y);
    const double cubeLowerEdge = obstacleBox.centre.y - obstacleBox.halfExtent.y;
    const bool left = CubeOnLeft(obstacleCorner);
    const bool bottom = CubeAtBottom(obstacleCorner);
    if (horizontal) {
        const bool roomAbove = H - reservedHeight >= 2.0 * cubeHalfY;
        // The cube is out of the way when it sits at the opposite edge: on the bottom for a top
        // strip, above it for a bottom strip. It must also fit in the height that the reserved
        // corner leaves.
        const bool clear = (layoutMode == LayoutTop && cubeLowerEdge < kEpsilon && roomAbove) ||
                           (layoutMode == LayoutBottom && cubeLowerEdge >= kEpsilon && roomAbove);
        if (layoutMode != LayoutTop && layoutMode != LayoutBottom)
            return W;
        return clear ? W : W - 2.0 * cubeHalfX;
    }
    const double t = thickness;
    switch (layoutMode) {
    case LayoutLeft: {
        // The reserved height always comes off here, the cube's only if the cube is on the left or
        // the view is too narrow for both side by side. With height 600, 40 reserved and a cube
        // 100 high, that leaves 560 or 460.
        double length = H - reservedHeight;
        if (left || W - 2.0 * cubeHalfX < t)
            length -= 2.0 * cubeHalfY;
        return length;
    }
    case LayoutRight:
    case LayoutCubeBottomRight: {
        // With the cube on the other side the full height is free, unless the view is too narrow
        // for the strip to stand beside the reserved corner or the cube.
        if (left) {
            double length = H;
            if (W - reservedWidth < t)
                length -= reservedHeight;
            if (W - 2.0 * cubeHalfX < t)
                length -= 2.0 * cubeHalfY;
            return length;
        }
        // The cube shares this side, so its height always comes off. The reserved corner counts
        // only if the width beside it cannot hold the strip, or the cube when that is at the top.
        double length = H - 2.0 * cubeHalfY;
        if (!(W - reservedWidth >= (bottom ? t : 2.0 * cubeHalfX)))
            length -= reservedHeight;
        return length;
    }
    default: return H;
    }
}

void Toolbar::LayoutPass()
{
    if (!initialized)
        return;
    const std::size_t count = buttons.Size();
    // The old flags are kept to report only real changes at the end. Clearing them lets the fit
    // start afresh, so buttons come back when there is room again.
    std::vector<bool> wasOverflowed(count);
    for (std::size_t i = 0; i < count; ++i) {
        wasOverflowed[i] = buttons[i].overflowed;
        buttons[i].overflowed = false;
    }

    // Measure. A kind that may occur once keeps its first button; later
    // ones are hidden for good.
    ToolbarButton* close = nullptr;
    ToolbarButton* customize = nullptr;
    ToolbarButton* grip = nullptr;
    ToolbarButton* more = nullptr;
    double length = 0.0;
    double thickness = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        ToolbarButton& b = buttons[i];
        if (b.hidden)
            continue;
        ToolbarButton** single = nullptr;
        switch (b.kind) {
        case ToolbarButton::KindClose: single = &close; break;
        case ToolbarButton::KindCustomize: single = &customize; break;
        case ToolbarButton::KindGrip: single = &grip; break;
        case ToolbarButton::KindMore: single = &more; break;
        default: break;
        }
        if (single) {
            if (*single) {
                b.hidden = true;
                continue;
            }
            *single = &b;
        }
        // Length runs along the strip and thickness across it. A flyout's arrow always adds to the
        // length.
        if (horizontal) {
            switch (b.kind) {
            case ToolbarButton::KindFlyout:
                length += b.width + b.arrowSize;
                thickness = std::max<double>(thickness, b.height);
                break;
            case ToolbarButton::KindClose:
            case ToolbarButton::KindCustomize: {
                // Close and customize share one column, one above the other.
                const ToolbarButton* partner = b.kind == ToolbarButton::KindClose ? customize : close;
                // Whichever comes first adds its full width, the second only its excess: widths 24
                // and 30 add 24 + 6 = 30 in either order.
                if (partner) {
                    if (b.width - partner->width > 0)
                        length += b.width - partner->width;
                    thickness = std::max<double>(thickness, b.height + partner->height);
                } else {
                    length += b.width;
                    thickness = std::max<double>(thickness, b.height);
                }
                break;
            }
            // The grip is turned in a horizontal strip, so its height counts along the strip and
            // its width across.
            case ToolbarButton::KindGrip:
                length += b.height;
                thickness = std::max<double>(thickness, b.width);
                break;
            // The overflow button takes no length yet; the fit step adds it only when something
            // has to be dropped.
            case ToolbarButton::KindMore: thickness = std::max<double>(thickness, b.height); break;
            default:
                length += b.width;
                thickness = std::max<double>(thickness, b.height);
                break;
            }
        } else {
            if (b.kind == ToolbarButton::KindFlyout)
                length += b.height + b.arrowSize;
            else if (b.kind != ToolbarButton::KindMore)
                length += b.height;
            thickness = std::max<double>(thickness, b.width);
        }
    }
    // The grip lies under the close button's corner.
    if (close && grip)
        length -= grip->height;

    // Frame.
    const double frame = 2.0 * borderWidth + 2.0 * innerMargin;
    // With the defaults the frame is 2 * 2 + 2 * 2 = 8 and enlarges both directions.
    length += frame;
    thickness += frame;
    if (grip || close)
        length += spacing;
    if (customize)
        length += spacing;

    // Fit.
    double available = AvailableLength(thickness);
    // A negative maximum means no limit, while 0 is a real limit.
    const int bound = horizontal ? maxWidth : maxHeight;
    if (bound >= 0 && bound < available)
        available = bound;
    // Customize goes first, then ordinary buttons from the last backwards until the rest fits. In
    // a vertical strip with 200 available and length 230, a 20 high overflow button makes 250,
    // dropping a 20 high customize gives 230, and two buttons of 24 bring it to 182.
    if (length > available) {
        if (more)
            length += more->height;
        if (customize) {
            customize->overflowed = true;
            if (!horizontal)
                length -= customize->height;
        }
        // Testing before the decrement lets the unsigned index reach button 0 and copes with an
        // empty list.
        for (std::size_t i = count; i-- > 0 && length > available;) {
            ToolbarButton& b = buttons[i];
            if (b.hidden || !IsOrdinary(b.kind))
                continue;
            b.overflowed = true;
            if (b.kind == ToolbarButton::KindSeparator)
                length -= b.height;
            else
                length -= (horizontal ? b.width : b.height) + (b.kind == ToolbarButton::KindFlyout ? b.arrowSize : 0);
        }
    } else if (more) {
        // Nothing was dropped, so the overflow button itself is marked overflowed and is neither
        // placed nor counted as shown.
        more->overflowed = true;
    }
    const bool moreShown = more && !more->overflowed;

    // Anchor.
    const double D = (horizontal ? length : thickness) / 2.0;
    const double E = (horizontal ? thickness : length) / 2.0;
    const double W = viewWidth;
    const double H = viewHeight;
    double x = 0.0;
    double y = 0.0;
    switch (layoutMode) {
    case LayoutLeft:
        x = D + dockOffset.x;
        // The centre along the docked edge is floored to a whole pixel: a height of 601 gives 300,
        // not 300.5.
        y = std::floor(H / 2.0 + dockOffset.y);
        break;
    case LayoutTop:
        x = std::floor(W / 2.0 + dockOffset.x);
        y = H - E + dockOffset.y;
        break;
    case LayoutRight:
        x = W - D + dockOffset.x;
        y = std::floor(H / 2.0 + dockOffset.y);
        break;
    case LayoutBottom:
        x = std::floor(W / 2.0 + dockOffset.x);
        y = E + dockOffset.y;
        break;
    // The cube modes measure linkOffset inward from the view's corner and ignore dockOffset.
    case LayoutCubeTopLeft:
        x = D + linkOffset.x;
        y = H - E - linkOffset.y;
        break;
    case LayoutCubeTopRight:
        x = W - D - linkOffset.x;
        y = H - E - linkOffset.y;
        break;
    case LayoutCubeBottomRight:
        x = W - D - linkOffset.x;
        y = E + linkOffset.y;
        break;
    case LayoutCubeBottomLeft:
        x = D + linkOffset.x;
        y = E + linkOffset.y;
        break;
    default: break;
    }
    const bool glidePosition = animatePosition && animate;
    const bool glideSize = animateSize && animate;
    GlideTo(centerX, x, glidePosition);
    GlideTo(centerY, y, glidePosition);
    GlideTo(halfWidth, D, glideSize);
    GlideTo(halfHeight, E, glideSize);
    // Copied after the glides are set up, so the catchment box moves in step with the strip.
    hitCenterX = centerX;
    hitCenterY = centerY;
    hitHalfWidth = halfWidth + kCatchmentMargin;
    hitHalfHeight = halfHeight + kCatchmentMargin;

    // Inner box: what is left for the ordinary buttons.
    double remaining = length;
    if (!horizontal && close)
        remaining -= close->height;
    if (grip)
        remaining -= grip->height;
    remaining -= frame;
    const double innerThickness = thickness - frame;
    const double inset = borderWidth + innerMargin;
    // Present values, not the targets D and E: during a glide each pass places the buttons inside
    // the frame as it is now.
    const double cx = centerX.Evaluate();
    const double cy = centerY.Evaluate();
    const double ihx = halfWidth.Evaluate() - inset;
    const double ihy = halfHeight.Evaluate() - inset;
    const double minX = cx - ihx;
    const double maxX = cx + ihx;
    const double minY = cy - ihy;
    const double maxY = cy + ihy;
    const double P = innerMargin;
    const double S = spacing;

    // Place.
    for (std::size_t i = 0; i < count; ++i) {
        ToolbarButton& b = buttons[i];
        if (b.hidden || b.overflowed)
            continue;
        double slotW = b.width;
        double slotH = b.height;
        // Other buttons fill the strip's whole inner thickness, so no gap beside them misses the
        // pointer; close and customize keep their own size because they sit in corners.
        if (b.kind != ToolbarButton::KindClose && b.kind != ToolbarButton::KindCustomize) {
            if (horizontal) {
                slotW = b.kind == ToolbarButton::KindGrip ? b.height : b.width;
                slotH = innerThickness;
            } else {
                slotW = innerThickness;
                slotH = b.height;
            }
        }
        if (b.kind == ToolbarButton::KindFlyout) {
            if (horizontal)
                slotW += b.arrowSize;
            else
                slotH += b.arrowSize;
        }
        const double K = slotW / 2.0;
        const double L = slotH / 2.0;
        double bx = 0.0;
        double by = 0.0;
        switch (b.kind) {
        case ToolbarButton::KindClose:
            if (horizontal) {
                // Subtracting P moves the button out into the inner margin: with minX 10, K 12 and
                // P 2 its left edge lies at 8.
                bx = minX + K - P;
                by = maxY - L + P - 1;
            } else {
                bx = maxX - K + P - 1;
                by = maxY - L + P;
            }
            break;
        case ToolbarButton::KindCustomize:
            bx = maxX - K + P - 1;
            by = minY + L - P + 1;
            if (moreShown) {
                if (horizontal)
                    bx -= more->width;
                else
                    by += more->height;
            }
            break;
        case ToolbarButton::KindGrip:
            if (horizontal) {
                bx = minX + K - P + 1;
                by = cy;
            } else {
                bx = cx;
                by = maxY - L + P - 1;
            }
            break;
        case ToolbarButton::KindMore:
            if (horizontal) {
                bx = maxX - K;
                by = cy;
            } else {
                bx = cx;
                by = minY + L;
            }
            break;
        default:
            if (horizontal) {
                // Ordinary buttons run left to right. With maxX 200, 100 remaining, spacing 5 and
                // slots of 24, the first centre is 200 - 100 + 12 + 5 = 117; remaining then drops
                // to 76 and the next is at 141. The position must be taken before remaining is
                // reduced.
                bx = maxX - remaining + K + S;
                remaining -= slotW;
                if (close && !grip)
                    bx += close->width;
            } else {
                by = minY + remaining - L - S;
                bx = cx;
                // Vertical strips fill from the top down, so a smaller remainder gives a lower y.
                remaining -= slotH;
                if (close && grip)
                    by += grip->height;
            }
            if (horizontal)
                by = cy;
            break;
        }
        b.buttonBox = Box2(Vector2(bx, by), Vector2(K, L));
        // The arrow and main boxes split the button box without gap or overlap. In a horizontal
        // strip with K 16 and an arrow of 8, the main part spans -16 to 8 around the centre and
        // the arrow 8 to 16; in a vertical one the arrow lies below.
        if (b.kind == ToolbarButton::KindFlyout) {
            const double a = b.arrowSize / 2.0;
            if (horizontal) {
                b.arrowBox = Box2(Vector2(bx + K - a, by), Vector2(a, L));
                b.mainBox = Box2(Vector2(bx - a, by), Vector2(K - a, L));
            } else {
                b.arrowBox = Box2(Vector2(bx, by - L + a), Vector2(K, a));
                b.mainBox = Box2(Vector2(bx, by + a), Vector2(K, L - a));
            }
            b.icon.SetCenter(b.mainBox.centre);
        } else {
            b.icon.SetCenter(b.buttonBox.centre);
        }
    }

    // Report.
    for (std::size_t i = 0; i < count && i < buttons.Size(); ++i) {
        // Reporting waits until all boxes are placed, so handlers see the finished layout. The
        // loop reads the size again on each turn because a handler may shorten the list.
        ToolbarButton& b = buttons[i];
        if (!b.hidden && b.overflowed != wasOverflowed[i])
            NotifyOverflowChanged(b);
    }
}

// Bounds are offsets from the place the mode rests at, so they differ by mode: on the left edge x
// runs from 0 to the free width, on the right edge from minus that width to 0.
void Toolbar::ClampDockOffset()
{
    const double W = viewWidth;
    const double H = viewHeight;
    const double w = halfWidth.Evaluate();
    const double h = halfHeight.Evaluate();
    double xLow = 0.0, xHigh = 0.0, yLow = 0.0, yHigh = 0.0;
    switch (layoutMode) {
    case LayoutLeft:
        xHigh = W - 2.0 * w;
        yLow = -(H / 2.0 - h);
        yHigh = H / 2.0 - h;
        break;
    case LayoutTop:
    case LayoutBottom:
        xLow = -(W / 2.0 - w);
        xHigh = W / 2.0 - w;
        if (layoutMode == LayoutTop) {
            yLow = 2.0 * h - H;
        } else {
            yHigh = H - 2.0 * h;
        }
        break;
    case LayoutRight:
        xLow = 2.0 * w - W;
        yLow = -(H / 2.0 - h);
        yHigh = H / 2.0 - h;
        break;
    // The cube modes keep all bounds at 0, which resets dockOffset.
    default: break;
    }
    double& x = dockOffset.x;
    double& y = dockOffset.y;
    // Clamped early because the reserved corner test below needs a valid x.
    if (x <= xLow)
        x = xLow;
    else if (x >= xHigh)
        x = xHigh;

    const double cubeHalfX = obstacleBox.halfExtent.x;
    const double cubeHalfY = obstacleBox.halfExtent.y;
    if (reservedWidth > 0 && reservedHeight > 0) {
        const double cubeLowerEdge = obstacleBox.centre.y - cubeHalfY;
        // True when the strip fits beside the reserved corner and, if the cube stands above the
        // lower edge, beside the cube as well.
        const bool narrow = 2.0 * w < W - reservedWidth - (cubeLowerEdge >= kEpsilon ? 2.0 * cubeHalfX : 0.0);
        bool reaches = false;
        switch (layoutMode) {
        case LayoutLeft: reaches = !narrow || x <= reservedWidth; break;
        case LayoutTop:
        case LayoutBottom: reaches = !narrow || W / 2.0 + x - w <= reservedWidth; break;
        case LayoutRight: reaches = !narrow || x <= reservedWidth - W + 2.0 * w; break;
        default: break;
        }
        // The strip's left edge reaches the reserved width, so its upper limit moves down by the
        // reserved height.
        if (reaches)
            yHigh -= reservedHeight;
    }

    // Skipped while the pointer is down, so a dragged strip can pass across the cube.
    if (!pointerDown) {
        const double scx = centerX.Evaluate();
        const double scy = centerY.Evaluate();
        // Boxes overlap when their centres are no further apart than the sum of their half extents
        // on both axes; touching counts.
        const bool overlaps = std::fabs(std::floor(obstacleBox.centre.x - scx)) <= w + cubeHalfX &&
                              std::fabs(std::floor(obstacleBox.centre.y - scy)) <= h + cubeHalfY;
        if (overlaps) {
            if (layoutMode == LayoutLeft || layoutMode == LayoutRight) {
                if (!CubeAtBottom(obstacleCorner)) {
                    yHigh -= 2.0 * cubeHalfY;
                    // If the range turns inside out, it collapses onto the bound just moved, so
                    // staying clear of the cube wins.
                    if (yLow > yHigh)
                        yLow = yHigh;
                } else {
                    yLow += 2.0 * cubeHalfY;
                    if (yHigh < yLow)
                        yHigh = yLow;
                }
            } else if (layoutMode == LayoutTop || layoutMode == LayoutBottom) {
                if (!CubeOnLeft(obstacleCorner)) {
                    xHigh -= 2.0 * cubeHalfX;
                    if (xLow > xHigh)
                        xLow = xHigh;
                } else {
                    xLow += 2.0 * cubeHalfX;
                    if (xHigh < xLow)
                        xHigh = xLow;
                }
            }
        }
    }

    // Repeated because the cube may have narrowed the range since the first clamp.
    if (x <= xLow)
        x = xLow;
    else if (x >= xHigh)
        x = xHigh;
    if (y <= yLow)
        y = yLow;
    else if (y >= yHigh)
        y = yHigh;

    // Outside a drag the strip is pulled back to its edge. For a top strip that is yHigh, which
    // lies below 0 when the reserved corner has pushed it down.
    if (!dragging) {
        switch (layoutMode) {
        case LayoutLeft: x = xLow; break;
        case LayoutTop: y = yHigh; break;
        case LayoutRight: x = xHigh; break;
        case LayoutBottom: y = yLow; break;
        default: break;
        }
    }
}

// Adding an observer twice keeps one entry and still returns true. The set holds plain pointers,
// so an observer must be removed before it is destroyed.
bool Toolbar::AddObserver(ToolbarObserver* observer)
{
    if (!observer)
        return false;
    observers.insert(observer);
    return true;
}

// Returns 1 if the observer was registered and 0 otherwise, null included.
std::size_t Toolbar::RemoveObserver(ToolbarObserver* observer)
{
    return observers.erase(observer);
}

} // namespace Navora
