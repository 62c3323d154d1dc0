#pragma once

#include <string>
#include <vector>

#include "AutoPtr.h"
#include "CanvasGizmo.h"

namespace zyl {

class ZYLSolidEffectInstance;

// A canvas gizmo that cycles through image files, one quad per image, and
// fades: half visible while wanted, fully visible under the mouse, gone
// when not wanted (the busy indicator of the document view). Its frames
// hang below a group node of its own, which is its render node.
// GUI thread only.
class PVVISUALIZATION_EXPORT AnimatedImageGizmo : public CanvasGizmo {
public:
    AnimatedImageGizmo(GrafoGraphicsContext* context, float x, float y, float width, float height,
                       const std::vector<std::wstring>& imageFiles);
    // Hides the gizmo while its own node is still the render node.
    ~AnimatedImageGizmo() override;

    bool Update(float mouseX, float mouseY, double time) override;

    // The same as IsMouseOver.
    virtual bool HitTest(float x, float y);
    // Inside position to position + size, edges included; a negative size
    // works too.
    virtual bool IsMouseOver(float x, float y);
    using CanvasGizmo::IsMouseOver;

    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    float animateDelay() const { return m_interval; }
    // Ignored unless above 0.
    void setAnimateDelay(float seconds);
    float width() const { return Size().x; }
    float height() const { return Size().y; }

    int currentFrame() const { return m_current; }
    int frameCount() const { return int(m_frames.size()); }
    float frameOpacity(int frame) const;

protected:
    Grafo::Graphics::ARenderNode* GetRenderNode() override;

private:
    bool m_visible = true;
    float m_interval = 0.025f;
    int m_current = 0;
    double m_lastUpdate = 0;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> m_node;
    std::vector<Grafo::Graphics::GeometryNode*> m_frames; // children of m_node
    std::vector<ZYLSolidEffectInstance*> m_effects;       // held by the frames
};

} // namespace zyl
