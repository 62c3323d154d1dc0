/*
 * Draws an image button by blending stacked quads and tracks a left press on it. InitGraphics
 * makes the quads and caches their effects; each Update then picks the face to show from the
 * active flag and the mouse, and fades its opacity over time. Mouse coordinates are in the same
 * space as the button's position, which for a button in a group is the group's own. The parent
 * group, found by a cast of Parent(), shows and removes the tooltip at the button's request.
 */
#include "ButtonGizmo.h"

#include <algorithm>

#include "ARenderList.h"
#include "ButtonGroupGizmo.h"
#include "GeometryNode.h"
#include "GizmoImageCreator.h"
#include "GroupNode.h"
#include "LabelGizmo.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

namespace GG = Grafo::Graphics;

namespace {

// 1 / 0.15: opacities cover this fraction of the remaining distance per
// second, a time constant of 0.15 s.
constexpr float ButtonFadeRate = 6.6666665f;

// Null for a missing quad or an effect of another type; OpacityOf and SetOpacity accept that null,
// so callers need no checks.
ZYLSolidEffectInstance* SolidInstance(GG::GeometryNode* quad)
{
    return quad ? dynamic_cast<ZYLSolidEffectInstance*>(quad->EffectInst()) : nullptr;
}

float OpacityOf(const ZYLSolidEffectInstance* effect)
{
    return effect ? effect->Opacity() : 0.f;
}

void SetOpacity(ZYLSolidEffectInstance* effect, float opacity)
{
    if (effect)
        effect->Opacity(opacity);
}

bool Inside(const BBox<2, float>& region, float x, float y)
{
    return x >= region.min.x && x <= region.max.x && y >= region.min.y && y <= region.max.y;
}

} // namespace

ButtonGizmo::ButtonGizmo(GrafoGraphicsContext* context, float width, float height, const IImagePtr& image, bool plain,
                         float minOpacity)
    : CanvasGizmo(nullptr, context)
    , m_minOpacity(minOpacity)
    , m_plain(plain)
{
    if (image)
        InitGraphics(image, int(width), int(height), false);
}

ButtonGizmo::~ButtonGizmo()
{
    // The group may still be showing the label, so it has to drop the label's node before the
    // label is deleted.
    if (m_tooltip) {
        if (auto* group = dynamic_cast<ButtonGroupGizmo*>(Parent()))
            group->RemoveTooltip(m_tooltip);
        delete m_tooltip;
    }
}

bool ButtonGizmo::IsMouseOver(const MouseEvent& event)
{
    const Vec<3, float> p = Position(), s = Size();
    return p.x <= event.x && event.x <= p.x + s.x && p.y <= event.y && event.y <= p.y + s.y;
}

bool ButtonGizmo::OnMouseButtonDown(const MouseEvent& event)
{
    if (event.button != 1 || !IsMouseOver(event))
        return false;
    m_pressed = true;
    return true;
}

// Answers true for any left release that follows an accepted press, even with the mouse elsewhere.
// Whether it counts as a click is for the group to decide.
bool ButtonGizmo::OnMouseButtonUp(const MouseEvent& event)
{
    if (event.button != 1 || !m_pressed)
        return false;
    m_pressed = false;
    return true;
}

void ButtonGizmo::SetOpacities(float normal, float hover, float active)
{
    SetOpacity(m_normalEffect, normal);
    SetOpacity(m_hoverEffect, hover);
    SetOpacity(m_activeEffect, active);
}

float ButtonGizmo::NormalOpacity() const
{
    return OpacityOf(m_normalEffect);
}
float ButtonGizmo::HoverOpacity() const
{
    return OpacityOf(m_hoverEffect);
}
float ButtonGizmo::ActiveOpacity() const
{
    return OpacityOf(m_activeEffect);
}

bool ButtonGizmo::Update(float mouseX, float mouseY, double time)
{
    MouseEvent mouse;
    mouse.x = mouseX;
    mouse.y = mouseY;
    const bool over = IsMouseOver(mouse);
    if (auto* group = dynamic_cast<ButtonGroupGizmo*>(Parent())) {
        // Asked for on every update while the mouse is over the button. A button without a tooltip
        // passes null, which clears a label left by its neighbour.
        if (over)
            group->ShowTooltip(m_tooltip);
        else if (m_tooltip)
            group->RemoveTooltip(m_tooltip);
    }
    if (!m_plain && m_active) {
        SetOpacities(0.f, 0.f, 1.f);
    } else if (m_normalEffect) {
        const float target = Inside(ActiveRegion(), mouseX, mouseY) ? 1.f : m_minOpacity;
        // Normal and hover take turns at carrying the opacity, so the larger one is the current
        // level and the fade goes on unbroken when the mouse enters or leaves.
        const float current = std::max(NormalOpacity(), HoverOpacity());
        // With minimum 0.2, target 1 and 0.03 s elapsed, 0.2 becomes 0.2 + 0.8 * 0.03 * 6.667 =
        // 0.36. The clamp on the next line catches the overshoot of a long gap.
        float opacity = current + (target - current) * float(time - m_lastUpdate) * ButtonFadeRate;
        opacity = std::min(std::max(opacity, m_minOpacity), 1.f);
        if (m_plain)
            SetOpacity(m_normalEffect, opacity);
        else if (over)
            SetOpacities(0.f, opacity, 0.f);
        else
            SetOpacities(opacity, 0.f, 0.f);
    }
    m_lastUpdate = time;
    return true;
}

void ButtonGizmo::Activate(bool on)
{
    // Only a real change from active to inactive touches the faces; switching off an inactive
    // button leaves its fade alone.
    if (m_active && !on)
        SetOpacities(1.f, 0.f, 0.f);
    m_active = on;
}

void ButtonGizmo::InitGraphics(const IImagePtr& image, int width, int height, bool takeUnchanged)
{
    m_icon = image;
    // The quads belong to the group node's list, so clearing the list invalidates the raw pointers
    // to quads and effects; they are reset together.
    if (m_normal) {
        if (auto* list = dynamic_cast<GG::ARenderList*>(GetGroupNode()->World()))
            list->Clear();
        m_normal = m_activeQuad = m_hover = nullptr;
        m_normalEffect = m_activeEffect = m_hoverEffect = nullptr;
    }
    SetSize(Vec<3, float>(float(width), float(height), 1.f));

    // Without the process-wide painter the image is its own face.
    GizmoImageCreator* creator = GizmoImageCreator::Instance();
    ButtonImages faces{image, image, image};
    if (creator && m_plain && !takeUnchanged)
        creator->CreateFramedImage(faces.normal, image, width, height, 1.5f, false, false);
    else if (creator && !m_plain)
        creator->CreateButtonImages(faces, image, width, height);

    m_normal = CreateImageQuad(0.f, faces.normal);
    if (!m_normal)
        return;
    AddChildNode(m_normal);
    m_normalEffect = SolidInstance(m_normal);
    if (!m_plain) {
        m_activeQuad = CreateImageQuad(0.f, faces.active);
        m_hover = CreateImageQuad(0.f, faces.hover);
        AddChildNode(m_activeQuad);
        AddChildNode(m_hover);
        m_activeEffect = SolidInstance(m_activeQuad);
        m_hoverEffect = SolidInstance(m_hover);
    }
    GetGroupNode()->RecomputeWorldBox();
    // Gives the new quads their opacities at once, so that the faces do not all show until the
    // next frame.
    Update(0.f, 0.f, 0.0);
}

void ButtonGizmo::SetTooltip(const std::wstring& text)
{
    if (m_tooltip) {
        if (auto* group = dynamic_cast<ButtonGroupGizmo*>(Parent()))
            group->RemoveTooltip(m_tooltip);
        delete m_tooltip;
        m_tooltip = nullptr;
    }
    m_tooltip = new LabelGizmo(nullptr, GC());
    m_tooltip->SetText(text, 13, GizmoImageCreator::TranslucentPlate);
    // The parent link is how the group finds the button to place the label beside.
    m_tooltip->SetParent(this);
}

} // namespace zyl
