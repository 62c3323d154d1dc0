#pragma once

#include <string>

#include "CanvasGizmo.h"

namespace zyl {

class LabelGizmo;
class ZYLSolidEffectInstance;

// An image button of the canvas: up to three quads of the same place (the
// normal, hover and active faces) whose opacities fade every frame. Near the
// mouse (inside the active region) the button brightens to full opacity and
// away from it falls to its minimum opacity; under the mouse it shows its
// hover face, and as the active item of its group its active face. A plain
// button (labels, backgrounds, mini icons) has the normal quad only.
//
// The button's group (ButtonGroupGizmo) clicks it and chooses the active
// item; the button only tracks a left press. It owns its tooltip label,
// which its group shows while the mouse is over it. GUI thread only.
class PVVISUALIZATION_EXPORT ButtonGizmo : public CanvasGizmo {
public:
    // With an image the quads are built at once (InitGraphics).
    ButtonGizmo(GrafoGraphicsContext* context, float width, float height, const IImagePtr& image, bool plain,
                float minOpacity);
    ~ButtonGizmo() override;

    bool OnMouseButtonDown(const MouseEvent& event) override;
    bool OnMouseButtonUp(const MouseEvent& event) override;
    // Inside position to position + size, edges included.
    bool IsMouseOver(const MouseEvent& event) override;
    bool Update(float mouseX, float mouseY, double time) override;

    // The button's action; nothing here.
    virtual void OnClick(const MouseEvent&) {}
    // Switching an active button off shows its normal face at once;
    // switching it on leaves the faces to the next Update.
    virtual void Activate(bool on);
    // Builds the quads of the image at width x height: the image itself
    // (takeUnchanged) or framed for a plain button, the three painted faces
    // for a normal one.
    virtual void InitGraphics(const IImagePtr& image, int width, int height, bool takeUnchanged);
    // A click makes the button its group's active item; push buttons say no.
    virtual bool IsToggle() { return true; }

    bool IsActive() const { return m_active; }
    // Stores the flag without touching the quads.
    void SetActiveState(bool active) { m_active = active; }
    bool IsPressed() const { return m_pressed; }
    bool IsPlain() const { return m_plain; }
    float MinOpacity() const { return m_minOpacity; }
    void SetMinOpacity(float opacity) { m_minOpacity = opacity; }
    const IImagePtr& Icon() const { return m_icon; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Replaces the tooltip by a label of the text (height 13 on a
    // translucent plate) that the button owns.
    void SetTooltip(const std::wstring& text);
    LabelGizmo* Tooltip() const { return m_tooltip; }

    // The faces' opacities; 0 for a face the button does not have.
    float NormalOpacity() const;
    float HoverOpacity() const;
    float ActiveOpacity() const;
    bool HasQuads() const { return m_normal != nullptr; }

private:
    void SetOpacities(float normal, float hover, float active);

    Grafo::Graphics::GeometryNode* m_normal = nullptr; // children of the group node, which holds them
    Grafo::Graphics::GeometryNode* m_activeQuad = nullptr;
    Grafo::Graphics::GeometryNode* m_hover = nullptr;
    ZYLSolidEffectInstance* m_normalEffect = nullptr; // held by their quads
    ZYLSolidEffectInstance* m_activeEffect = nullptr;
    ZYLSolidEffectInstance* m_hoverEffect = nullptr;
    double m_lastUpdate = 0;
    float m_minOpacity;
    bool m_active = false;
    bool m_pressed = false;
    bool m_plain;
    int m_tag = 0;
    IImagePtr m_icon;
    LabelGizmo* m_tooltip = nullptr; // owned
};

} // namespace zyl
