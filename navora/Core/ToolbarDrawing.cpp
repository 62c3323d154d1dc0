/*
 * Draws the strip and drives its fade, glide and resize. Draw brings a pending layout up to date,
 * paints the panel and then the buttons in one overlay pass, sets the cursor, and last polls the
 * tweens: while one runs it asks for another update, so an animation carries itself from frame to
 * frame. The strip's opacity follows the pointer's distance, scaled by two settings that all
 * toolbars share. Texture references are taken by Initialize, renewed by RefreshTextures and given
 * back by Shutdown, with heldTextures as the record of what is owed.
 */
#include "Toolbar.h"

#include "ApplicationParameters.h"
#include "CameraOperations.h"
#include "NavoraMath.h"

#include <algorithm>
#include <cmath>

namespace Navora {

namespace {

// A function-local static, created at first use and shared by all toolbars: a change made through
// one of them applies to the others too.
double& ProximityFactor()
{
    static double value = 2.0;
    return value;
}

double& OpacityThreshold()
{
    static double value = 0.01;
    return value;
}

bool Running(TweenSequence& sequence)
{
    sequence.Evaluate();
    return sequence.IsRunning();
}

// 1 while the coordinate lies within [low, high]; beyond it a sine ease
// down to 0 at a distance of 4 * margin.
double AxisFactor(double p, double low, double high, double margin)
{
    double outside = 0.0;
    if (p < low)
        outside = low - p;
    else if (p > high)
        outside = p - high;
    else
        return 1.0;
    // A strip without extent yields a margin of zero, which would divide by zero below; whatever
    // lies outside then counts as fully away.
    if (!(margin > 0.0))
        return 0.0;
    // With low at 100 and a margin of 40, a coordinate of 60 is 40 outside: s = 0.25 and the
    // result is about 0.85. At 20 s is 0.5 and the result 0.5; at -60 s reaches 1 and the result
    // 0. At s = 0 the formula gives 1, so the curve joins the flat part without a step.
    const double s = outside / (4.0 * margin);
    if (s >= 1.0)
        return 0.0;
    return (1.0 - std::sin((s - 0.5) * kPi)) / 2.0;
}

// StateToggled is left out: a toggled button is filled but gets no outline.
bool IsHighlightLook(std::int32_t state)
{
    return state == ToolbarButton::StateHover || state == ToolbarButton::StateHoverArrow ||
           state == ToolbarButton::StatePressed || state == ToolbarButton::StatePressedArrow;
}

} // namespace

// Zero, negative and NaN values are ignored. The return is the factor now in force, so a caller
// can tell that its value was refused.
double Toolbar::SetProximityFactor(double value)
{
    if (value > 0.0)
        ProximityFactor() = value;
    return ProximityFactor();
}

// Accepts 0 to 1 inclusive and ignores the rest, NaN included; returns the threshold in force.
double Toolbar::SetOpacityThreshold(double value)
{
    if (value >= 0.0 && value <= 1.0)
        OpacityThreshold() = value;
    return OpacityThreshold();
}

double Toolbar::GetProximityFactor()
{
    return ProximityFactor();
}

double Toolbar::GetOpacityThreshold()
{
    return OpacityThreshold();
}

// Full opacity reaches one margin beyond the strip, and the ease to minOpacity takes four margins
// more. For half sizes 200 x 20 and a factor of 2 the margin is 40: opaque up to 40 pixels from
// the edge, minOpacity from 200 pixels on. Halfway, 120 pixels out, the factor is 0.5, which
// between 0.2 and 1.0 gives 0.6.
double Toolbar::ProximityOpacity()
{
    if (pressed || IsPointInside(pointerX, pointerY))
        return maxOpacity;
    const double cx = centerX.Evaluate();
    const double cy = centerY.Evaluate();
    const double w = halfWidth.Evaluate();
    const double h = halfHeight.Evaluate();
    const double m = ProximityFactor() * std::min(w, h);
    const double fx = AxisFactor(pointerX, cx - w - m, cx + w + m, m);
    const double fy = AxisFactor(pointerY, cy - h - m, cy + h + m, m);
    // The farther axis decides, so a pointer level with the strip but well past its end still dims
    // it.
    return minOpacity + (maxOpacity - minOpacity) * std::min(fx, fy);
}

// Returns true when the strip needs another frame. A running fade is left to finish, since
// replacing the sequence here would cut it short.
bool Toolbar::RefreshOpacityTarget()
{
    if (Running(opacity))
        return true;
    bool overOtherWidget = false;
    if (cameraOperations) {
        if (const ApplicationParameters* p = cameraOperations->GetApplicationParameters())
            overOtherWidget = p->cursorOverWidget;
    }
    const double target = (locked || overOtherWidget) ? minOpacity : ProximityOpacity();
    // Compared with the opacity being shown, not with the last target, so small pointer steps add
    // up until they pass the threshold. At 0.01, a target of 0.505 leaves a strip at 0.50 alone,
    // while 0.52 is taken at once, without a tween.
    if (std::fabs(target - opacity.Evaluate()) > OpacityThreshold()) {
        opacity = TweenSequence(target);
        return true;
    }
    return false;
}

void Toolbar::SetVisible(bool value)
{
    opacity.Stop();
    if (value == visible)
        return;
    visible = value;
    if (animate) {
        // Hiding starts from the opacity shown at this moment, so a strip already dimmed by
        // distance does not flash up before it goes.
        const double from = value ? 0.0 : opacity.Evaluate();
        const double to = value ? ProximityOpacity() : 0.0;
        opacity.Clear();
        opacity.Append(Tween(from, to, kFadeSeconds, 0));
        opacity.Start();
        opacity.Evaluate(); // the fade's clock starts now, not at the next frame
        // Draw returns early for an invisible strip unless this is set; without it a hidden strip
        // would vanish at once instead of fading.
        fading = true;
    }
    RequestRepaint();
}

// Releases by the ids stored in heldTextures, not by the icons now in the buttons, so the release
// matches what was referenced even if icons have changed since. A texture used by several icons is
// listed and referenced once for each, and released as often; a flyout and its chosen sub-button
// are such a pair. False means there was no renderer to hold references with.
bool Toolbar::CollectTextures(bool releaseOnly)
{
    if (renderer) {
        for (TextureID id : heldTextures)
            renderer->RemoveTextureReference(id);
    }
    heldTextures.clear();
    if (releaseOnly)
        return true;
    for (const ToolbarButton& b : buttons) {
        heldTextures.push_back(b.icon.GetTextureId());
        for (const ToolbarButton& sub : b.subButtons)
            heldTextures.push_back(sub.icon.GetTextureId());
    }
    heldTextures.push_back(flyoutArrowIcon.GetTextureId());
    for (const ResourceIcon2D& icon : gripIcons)
        heldTextures.push_back(icon.GetTextureId());
    for (const ResourceIcon2D& icon : moreIcons)
        heldTextures.push_back(icon.GetTextureId());
    for (const ResourceIcon2D& icon : cornerIcons)
        heldTextures.push_back(icon.GetTextureId());
    for (const ResourceIcon2D& icon : stripCornerIcons)
        heldTextures.push_back(icon.GetTextureId());
    if (!renderer) {
        // Nothing is referenced, so nothing may be released later either.
        heldTextures.clear();
        return false;
    }
    for (TextureID id : heldTextures)
        renderer->AddTextureReference(id);
    renderer->UpdateResources();
    return true;
}

bool Toolbar::Initialize()
{
    if (initialized)
        return true;
    // Without a renderer the flag stays false, so a later call can try again.
    initialized = CollectTextures(false);
    return initialized;
}

bool Toolbar::Shutdown()
{
    if (!initialized)
        return false;
    CollectTextures(true);
    initialized = false;
    return true;
}

// To be called after icons were changed: it swaps the old references for new ones and lays the
// strip out again, since sizes may differ.
bool Toolbar::RefreshTextures()
{
    if (!initialized)
        return false;
    const bool ok = CollectTextures(false);
    UpdateLayout();
    return ok;
}

void Toolbar::Draw()
{
    if (viewWidth <= 0 || viewHeight <= 0 || !cameraOperations || !renderer)
        return;
    // Done before the visibility test, so the boxes are up to date even when nothing is drawn.
    if (layoutDirty)
        UpdateLayout();
    if ((!visible && !fading) || buttons.IsEmpty())
        return;
    const ApplicationParameters* parameters = cameraOperations->GetApplicationParameters();
    // HoverUpdate refreshes the target otherwise. Doing it here as well dims the strip while
    // another widget has the cursor and pointer moves may not arrive.
    if (parameters && parameters->cursorOverWidget)
        RefreshOpacityTarget();

    // Built from centre and half extent: a view of 800 x 600 has both at (400, 300) and so spans 0
    // to 800 and 0 to 600 in pixels.
    const Box2 view(Vector2(viewWidth / 2.0, viewHeight / 2.0), Vector2(viewWidth / 2.0, viewHeight / 2.0));
    if (renderer->BeginRender(view, cameraOperations->GetCurrentCamera(), Renderer::Overlay)) {
        // Read once, so that panel and buttons of a frame share the same opacity.
        const double stripOpacity = opacity.Evaluate();
        DrawPanel(stripOpacity);
        const bool positionRuns = Running(centerX) || Running(centerY);
        const bool sizeRuns = Running(halfWidth) || Running(halfHeight);
        // While the strip both moves and resizes its buttons would trail
        // behind it, so only the panel is drawn.
        if (!(positionRuns && sizeRuns)) {
            for (ToolbarButton& b : buttons) {
                if (!b.hidden && !b.overflowed)
                    DrawButton(b, stripOpacity);
            }
        }
        renderer->EndRender();
    }

    if (dragging) {
        renderer->SetCursor(CursorPan);
    } else {
        const Box2 catchment(Vector2(hitCenterX.Evaluate(), hitCenterY.Evaluate()),
                             Vector2(hitHalfWidth.Evaluate(), hitHalfHeight.Evaluate()));
        // A pointer button pressed elsewhere and dragged across the strip keeps its cursor; only a
        // free pointer or one pressing a toolbar button gets the arrow.
        if (catchment.Contains(Vector2(pointerX, pointerY)) && (!pointerDown || pressed))
            renderer->SetCursor(CursorArrow);
    }

    bool fadeStep = false;
    if (Running(opacity)) {
        fadeStep = true;
    } else if (fading) {
        // The tween has ended since the last frame. One more update is still requested, and with
        // the flag cleared a strip that was fading out is no longer drawn.
        fading = false;
        fadeStep = true;
    }
    bool positionStep = false;
    bool positionEnded = false;
    if (Running(centerX) || Running(centerY)) {
        LayoutPass();
        ClampDockOffset();
        positionGliding = true;
        positionStep = true;
    } else if (positionGliding) {
        // A last pass after the tween has stopped settles the layout on its end position. Gliding
        // is then switched off until something, such as Drop, asks for it again.
        LayoutPass();
        ClampDockOffset();
        positionGliding = false;
        animatePosition = false;
        positionStep = true;
        positionEnded = true;
    }
    bool sizeStep = false;
    // The same scheme for the size, with flags of its own, because position and size may start and
    // end at different times.
    if (Running(halfWidth) || Running(halfHeight)) {
        LayoutPass();
        ClampDockOffset();
        sizeGliding = true;
        sizeStep = true;
    } else if (sizeGliding) {
        LayoutPass();
        ClampDockOffset();
        sizeGliding = false;
        animateSize = false;
        sizeStep = true;
    }
    if (fadeStep || positionStep || sizeStep) {
        // Without this request an animation would stand still until some other event caused a
        // frame.
        cameraOperations->RequestApplicationUpdate();
        // The buttons have moved under a pointer that may have stayed still, so the hover is
        // worked out again at the last known position.
        if (positionEnded)
            OnPointerMove(pointerX, pointerY);
    }
}

void Toolbar::DrawQuad(double minX, double minY, double maxX, double maxY, int colour, Renderer::DrawMode mode,
                       double stripOpacity)
{
    const Rgba& c = colors[colour];
    Renderer::MaterialParams m;
    m.red = static_cast<float>(c.red);
    m.green = static_cast<float>(c.green);
    m.blue = static_cast<float>(c.blue);
    // The strip's opacity scales the colour's own alpha: 0.8 at a strip opacity of 0.5 gives 0.4.
    m.opacity = static_cast<float>(c.alpha * stripOpacity);
    m.texture = kTextureNone;
    m.drawMode = mode;
    m.lineWidth = 1.0f;
    // The corners run round the rectangle, not across it, so the same four points serve a fill and
    // an outline.
    const float p[12] = {
        static_cast<float>(minX), static_cast<float>(minY), 0.0f,
        static_cast<float>(minX), static_cast<float>(maxY), 0.0f,
        static_cast<float>(maxX), static_cast<float>(maxY), 0.0f,
        static_cast<float>(maxX), static_cast<float>(minY), 0.0f,
    };
    renderer->RenderGeometry(4, p, nullptr, &m);
}

void Toolbar::DrawLine(double x0, double y0, double x1, double y1, int colour, float width, double stripOpacity)
{
    // A highlight width of zero thus switches the highlight lines off.
    if (!(width > 0.0f))
        return;
    const Rgba& c = colors[colour];
    Renderer::MaterialParams m;
    m.red = static_cast<float>(c.red);
    m.green = static_cast<float>(c.green);
    m.blue = static_cast<float>(c.blue);
    m.opacity = static_cast<float>(c.alpha * stripOpacity);
    m.texture = kTextureNone;
    m.drawMode = Renderer::OutlineOnTop;
    m.lineWidth = width;
    const float p[6] = {
        static_cast<float>(x0), static_cast<float>(y0), 0.0f, static_cast<float>(x1), static_cast<float>(y1), 0.0f,
    };
    renderer->RenderGeometry(2, p, nullptr, &m);
}

// Alters the icon it is given. That suits the toolbar's shared pictures, which are placed afresh
// at each draw: one arrow icon serves several flyouts in turn. Button icons must not go through
// here; DrawButton draws a copy of them.
void Toolbar::DrawIconAt(ResourceIcon2D& icon, const Vector2& centre, double iconOpacity)
{
    icon.SetCenter(centre);
    icon.SetOpacity(iconOpacity);
    renderer->Render(&icon);
}

void Toolbar::DrawPanel(double stripOpacity)
{
    const double cx = centerX.Evaluate();
    const double cy = centerY.Evaluate();
    const double hx = halfWidth.Evaluate();
    const double hy = halfHeight.Evaluate();
    // Icons and fills use the floored centre, 100 for 100.5, while the lines further down start
    // from the exact one.
    const double fx = std::floor(cx);
    const double fy = std::floor(cy);
    const double B = borderWidth;
    const ToolbarButton* grip = FirstOfKind(ToolbarButton::KindGrip);
    const ToolbarButton* close = FirstOfKind(ToolbarButton::KindClose);
    // True when grip and close button are both laid out; the end that holds them then gets its own
    // colour and corners. The close button is read only under this condition.
    const bool strip = IsLaidOut(grip) && IsLaidOut(close);

    // Corners.
    ResourceIcon2D& tl = strip ? stripCornerIcons[0] : cornerIcons[0];
    // The coloured end is the left one in a horizontal strip and the top one in a vertical strip.
    // The top left corner belongs to both, top right and bottom left to one each, and bottom right
    // to neither.
    ResourceIcon2D& tr = (!horizontal && strip) ? stripCornerIcons[1] : cornerIcons[1];
    ResourceIcon2D& bl = (horizontal && strip) ? stripCornerIcons[2] : cornerIcons[2];
    ResourceIcon2D& br = cornerIcons[3];
    DrawIconAt(tl, Vector2(fx - hx + tl.GetWidth() / 2.0, fy + hy - tl.GetHeight() / 2.0), stripOpacity);
    DrawIconAt(tr, Vector2(fx + hx - tr.GetWidth() / 2.0, fy + hy - tr.GetHeight() / 2.0), stripOpacity);
    DrawIconAt(bl, Vector2(fx - hx + bl.GetWidth() / 2.0, fy - hy + bl.GetHeight() / 2.0), stripOpacity);
    DrawIconAt(br, Vector2(fx + hx - br.GetWidth() / 2.0, fy - hy + br.GetHeight() / 2.0), stripOpacity);

    // Fills.
    const auto background = Renderer::FilledNoDepth;
    if (horizontal) {
        double midLow = fx - hx + tl.GetWidth();
        double midHigh = fx + hx - tl.GetWidth();
        if (strip) {
            // For fx = 200, hx = 100, a border of 2 and a close button 16 wide, the background
            // starts at 119. The grip band drawn below ends at the same 119, so translucent fills
            // meet without overlapping, which would show as a darker stripe.
            midLow = fx - hx + close->width + B + 1;
            midHigh = fx + hx - tr.GetWidth();
        }
        DrawQuad(midLow, fy - hy + B, midHigh, fy + hy - B, ColourBackground, background, stripOpacity);
        DrawQuad(fx - hx + B, fy - hy + bl.GetHeight(), fx - hx + tl.GetWidth(), fy + hy - tl.GetHeight(),
                 strip ? ColourGripStrip : ColourBackground, strip ? Renderer::Filled : background, stripOpacity);
        DrawQuad(fx + hx - tr.GetWidth(), fy - hy + br.GetHeight(), fx + hx - B, fy + hy - tr.GetHeight(),
                 ColourBackground, background, stripOpacity);
        if (strip)
            DrawQuad(fx - hx + tl.GetWidth(), fy - hy + B, fx - hx + B + close->width + 1, fy + hy - B, ColourGripStrip,
                     Renderer::Filled, stripOpacity);
    } else {
        double midLow = fy - hy + tl.GetHeight();
        double midHigh = fy + hy - tl.GetHeight();
        if (strip) {
            midLow = fy - hy + bl.GetHeight();
            // The vertical counterpart: the background ends where the grip band under the top
            // corners begins.
            midHigh = fy + hy - close->height - B - 1;
        }
        DrawQuad(fx - hx + B, midLow, fx + hx - B, midHigh, ColourBackground, background, stripOpacity);
        DrawQuad(fx - hx + bl.GetWidth(), fy - hy + B, fx + hx - br.GetWidth(), fy - hy + br.GetHeight(),
                 ColourBackground, background, stripOpacity);
        DrawQuad(fx - hx + tl.GetWidth(), fy + hy - tl.GetHeight(), fx + hx - tr.GetWidth(), fy + hy - B,
                 strip ? ColourGripStrip : ColourBackground, strip ? Renderer::Filled : background, stripOpacity);
        if (strip)
            DrawQuad(fx - hx + B, fy + hy - B - close->height - 1, fx + hx - B, fy + hy - tl.GetHeight(),
                     ColourGripStrip, Renderer::Filled, stripOpacity);
    }

    // Lines: a two-pixel edge of two one-pixel lines, and a highlight inside.
    const float lw = static_cast<float>(lineWidth);
    const double cw = tl.GetWidth();
    const double ch = tl.GetHeight();
    if (strip) {
        if (horizontal) {
            // With the numbers above and cx = 200 this is 118.5, the middle of the band's last
            // pixel column; a one-pixel line is centred on a pixel to stay sharp.
            const double x = cx - hx + B + close->width + 0.5;
            DrawLine(x, cy - hy + B, x, cy + hy - B, ColourSeparator, 1.0f, stripOpacity);
        } else {
            const double y = cy + hy - B - close->height - 0.5;
            DrawLine(cx - hx + B, y, cx + hx - B, y, ColourSeparator, 1.0f, stripOpacity);
        }
    }
    {
        // The middle of the border: for cx = 200, hx = 100 and a border of 2 it is 101, and the
        // lines at 100.5 and 101.5 fill the two border pixels. They stop short of the corner
        // icons, which bring their own edge.
        const double minX = cx - (hx - B / 2.0);
        const double maxX = cx + (hx - B / 2.0);
        const double minY = cy - (hy - ch);
        const double maxY = cy + (hy - ch) + 0.1;
        for (const double x : {minX + 0.5, minX - 0.5, maxX + 0.5, maxX - 0.5})
            DrawLine(x, minY, x, maxY, ColourEdge, 1.0f, stripOpacity);
        // Just inside the border: with a line width of 1 the inset is 1.5, so the highlight is
        // centred on 102.5, next to a border that ends at 102.
        DrawLine(minX + (lw + B) / 2.0, minY, minX + (lw + B) / 2.0, maxY, ColourHighlight, lw, stripOpacity);
        DrawLine(maxX - (lw + B) / 2.0, minY, maxX - (lw + B) / 2.0, maxY, ColourHighlight, lw, stripOpacity);
    }
    {
        // For a corner 6 wide and a border of 2 this is 94, so the line starts at 106, where the
        // corner icon ends.
        const double halfX = hx - B / 2.0 - cw + 1.0;
        const double minX = cx - halfX;
        const double maxX = cx + halfX + 0.1;
        const double minY = cy - (hy - B / 2.0);
        const double maxY = cy + (hy - B / 2.0);
        for (const double y : {maxY + 0.5, maxY - 0.5, minY + 0.5, minY - 0.5})
            DrawLine(minX, y, maxX, y, ColourEdge, 1.0f, stripOpacity);
        DrawLine(minX, maxY - lw, maxX, maxY - lw, ColourHighlight, lw, stripOpacity);
        DrawLine(minX, minY + lw, maxX, minY + lw, ColourHighlight, lw, stripOpacity);
    }
}

// Paints fill, picture and outline in that order, so the picture lies on the fill and the outline
// on both. The look itself was chosen by UpdateLook.
void Toolbar::DrawButton(ToolbarButton& b, double stripOpacity)
{
    const auto fill = [this, stripOpacity](const Box2& box, int colour) {
        const Vector2 low = box.GetMin();
        const Vector2 high = box.GetMax();
        DrawQuad(low.x, low.y, high.x, high.y, colour, Renderer::Filled, stripOpacity);
    };
    const auto outline = [this, stripOpacity](const Box2& box) {
        // Shrunk by half a pixel on each side: a box from 10 to 30 is outlined at 10.5 and 29.5,
        // which keeps the line inside the box.
        const Box2 inner(box.centre, box.halfExtent - Vector2(0.5, 0.5));
        const Vector2 low = inner.GetMin();
        const Vector2 high = inner.GetMax();
        DrawQuad(low.x, low.y, high.x, high.y, ColourOutline, Renderer::OutlineOnTop, stripOpacity);
    };

    // Fill.
    switch (b.kind) {
    case ToolbarButton::KindFlyout:
        switch (b.state) {
        case ToolbarButton::StateToggled:
        case ToolbarButton::StateHover:
        // Hover colours both parts of a flyout alike; a press darkens the part it fell on and
        // leaves the other in the hover colour.
        case ToolbarButton::StateHoverArrow: fill(b.buttonBox, ColourHover); break;
        case ToolbarButton::StatePressed:
            fill(b.mainBox, ColourPressed);
            fill(b.arrowBox, ColourHover);
            break;
        case ToolbarButton::StatePressedArrow:
            fill(b.mainBox, ColourHover);
            fill(b.arrowBox, ColourPressed);
            break;
        default: break;
        }
        if (flyoutArrowIcon.GetTextureId() != kTextureNone)
            DrawIconAt(flyoutArrowIcon, Vector2(b.arrowBox.centre.x - 0.5, b.arrowBox.centre.y), stripOpacity);
        break;
    case ToolbarButton::KindGrip: break;
    // Separators come here too but get no fill, since UpdateLook gives them no look other than
    // disabled.
    default:
        if (b.state == ToolbarButton::StatePressed)
            fill(b.buttonBox, ColourPressed);
        else if (b.state == ToolbarButton::StateHover)
            fill(b.buttonBox, ColourHover);
        else if (b.state == ToolbarButton::StateToggled)
            fill(b.buttonBox, ColourToggled);
        break;
    }

    // Picture.
    if (b.icon.GetTextureId() == kTextureNone) {
        const int orientation = horizontal ? 0 : 1;
        if (b.kind == ToolbarButton::KindGrip) {
            if (gripIcons[orientation].GetTextureId() != kTextureNone)
                DrawIconAt(gripIcons[orientation], b.buttonBox.centre, stripOpacity);
        } else if (b.kind == ToolbarButton::KindMore) {
            if (moreIcons[orientation].GetTextureId() != kTextureNone)
                DrawIconAt(moreIcons[orientation], b.buttonBox.centre, stripOpacity);
        } else if (b.kind == ToolbarButton::KindSeparator) {
            const Vector2 c = b.buttonBox.centre;
            const Vector2 half = b.buttonBox.halfExtent;
            if (horizontal) {
                const double x = std::floor(c.x) + 0.5;
                // The line runs past its slot into the margin but stops 3 pixels before the
                // margin's end: half a slot of 12 and a margin of 6 give a reach of 15.
                const double reach = half.y + innerMargin - 3;
                DrawLine(x, c.y - reach, x, c.y + reach, ColourSeparator, 1.0f, stripOpacity);
            } else {
                const double y = std::floor(c.y) + 0.5;
                const double reach = half.x + innerMargin - 3;
                DrawLine(c.x - reach, y, c.x + reach, y, ColourSeparator, 1.0f, stripOpacity);
            }
        }
    } else {
        // The record keeps its own opacity; the strip's is applied to a
        // copy for this frame only.
        ResourceIcon2D shown = b.icon;
        double value = shown.GetOpacity() * stripOpacity;
        // A disabled picture at full opacity on a strip at 0.8 is shown at 0.4.
        if (b.state == ToolbarButton::StateDisabled)
            value *= 0.5;
        shown.SetOpacity(value);
        renderer->Render(&shown);
    }

    // Outline.
    if (b.kind != ToolbarButton::KindGrip && IsHighlightLook(b.state)) {
        outline(b.buttonBox);
        if (b.kind == ToolbarButton::KindFlyout)
            outline(b.arrowBox);
    }
}

} // namespace Navora
