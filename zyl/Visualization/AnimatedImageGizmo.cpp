/*
 * Plays a list of images as an animation in screen space, with one quad per image. The constructor
 * fills two parallel lists, the quads and their effects, and hangs the quads below one group node
 * that keeps them alive. Update then does the work on each call: it steps to the next frame once
 * the interval has passed, moves the opacity toward a target chosen from visibility and mouse, and
 * gives the result to the current frame.
 */
#include "AnimatedImageGizmo.h"

#include <algorithm>

#include "FixedRenderList.h"
#include "GeometryNode.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "SharedMatrix.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

namespace GG = Grafo::Graphics;

namespace {

// Render-node flag of screen-space nodes.
constexpr unsigned kScreenSpaceFlag = 0x200;
// Opacities cover this fraction of the remaining distance per second.
constexpr double FadeRate = 3.3333333;

} // namespace

AnimatedImageGizmo::AnimatedImageGizmo(GrafoGraphicsContext* context, float x, float y, float width, float height,
                                       const std::vector<std::wstring>& imageFiles)
    : CanvasGizmo(nullptr, context)
{
    for (const std::wstring& file : imageFiles) {
        GG::GeometryNode* frame = CreateImageQuad(0.f, file);
        if (!frame)
            continue;
        // Both lists grow together, so one index serves a quad and its effect. An image without a
        // quad leaves no gap; an effect of another type is stored as null, which is why each use
        // checks it.
        m_frames.push_back(frame);
        m_effects.push_back(dynamic_cast<ZYLSolidEffectInstance*>(frame->EffectInst()));
    }
    m_node = new GG::GroupNode(new FixedRenderList);
    for (GG::GeometryNode* frame : m_frames)
        m_node->AddChild(frame);
    m_node->RecomputeWorldBox();
    m_node->SetFlags(kScreenSpaceFlag, true);
    m_node->WorldMatrix(new Grafo::Objects::SharedMatrix);
    SetPosition(Vec<3, float>(x, y, 0.f));
    SetSize(Vec<3, float>(width, height, 1.f));
}

AnimatedImageGizmo::~AnimatedImageGizmo()
{
    // The 2D gizmo's destructor would look for its own node instead.
    if (GC())
        GC()->RemoveGizmo(static_cast<AGizmo2D*>(this));
}

GG::ARenderNode* AnimatedImageGizmo::GetRenderNode()
{
    return m_node.get();
}

void AnimatedImageGizmo::setAnimateDelay(float seconds)
{
    if (seconds > 0.f)
        m_interval = seconds;
}

float AnimatedImageGizmo::frameOpacity(int frame) const
{
    if (frame < 0 || frame >= frameCount() || !m_effects[size_t(frame)])
        return 0.f;
    return m_effects[size_t(frame)]->Opacity();
}

bool AnimatedImageGizmo::HitTest(float x, float y)
{
    return IsMouseOver(x, y);
}

bool AnimatedImageGizmo::IsMouseOver(float x, float y)
{
    const Vec<3, float> p = Position(), s = Size();
    // Ordering the edges makes negative sizes work: position 100 with size -20 covers 80 to 100.
    const float x0 = std::min(p.x, p.x + s.x), x1 = std::max(p.x, p.x + s.x);
    const float y0 = std::min(p.y, p.y + s.y), y1 = std::max(p.y, p.y + s.y);
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

bool AnimatedImageGizmo::Update(float mouseX, float mouseY, double time)
{
    if (m_frames.empty())
        return true;
    // Read before the frame can change, so that the next image continues the fade from the opacity
    // of the one it replaces.
    const float current = frameOpacity(m_current);
    const double dt = std::max(0.0, time - m_lastUpdate);
    if (dt > double(m_interval)) {
        if (m_effects[size_t(m_current)])
            m_effects[size_t(m_current)]->Opacity(0.f);
        // One step at most per call, however long the gap, wrapping from the last frame to 0.
        m_current = (m_current + 1) % frameCount();
    }
    float target = m_visible ? 0.5f : 0.f;
    if (m_visible && IsMouseOver(mouseX, mouseY))
        target = 1.f;
    // From 0 toward 0.5 with dt 0.15 this gives 0.5 * 0.15 * 3.333 = 0.25. The limits below also
    // hold the result within 0 to 1 when a long dt makes the share exceed 1.
    float opacity = current + (target - current) * float(dt * FadeRate);
    if (opacity < 0.05f)
        opacity = 0.f;
    else if (opacity > 0.95f)
        opacity = 1.f;
    if (m_effects[size_t(m_current)])
        m_effects[size_t(m_current)]->Opacity(opacity);
    m_lastUpdate = time;
    return true;
}

} // namespace zyl
