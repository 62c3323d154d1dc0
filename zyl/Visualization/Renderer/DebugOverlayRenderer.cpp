/*
 * Collects images in the cells of a square grid on an offscreen overlay and then lays that overlay
 * over a destination target. The order per frame is initOverlay, addSubImage for the images
 * wanted, then renderOverlay; the later two log a warning and return if no overlay target exists.
 * One solid effect instance and one draw context serve both kinds of drawing, so each step sets
 * again the texture, alpha flag and view projection that the other one changes.
 */
#include "DebugOverlayRenderer.h"

#include "ADrawContext.h"
#include "ARenderCamera.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "DeviceCaches.h"
#include "Drawing.h"
#include "GrafoDefaultStates.h"
#include "GrafoGeometryUtil.h"
#include "GrafoUtil.h"
#include "IRenderEffect.h"
#include "Log.h"
#include "SimpleMesh.h"
#include "TextureInstance.h"
#include "ZYLSolidEffect.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

namespace GD = Grafo::Devices;
using Grafo::vec2;
using Grafo::Objects::AutoPtr;

namespace {

// The device's cached sampler state for the images: trilinear, wrapping.
constexpr int kFilter = 21, kAddress = 1;

} // namespace

DebugOverlayRenderer::DebugOverlayRenderer(const AutoPtr<GD::AVirtualDevice>& device, unsigned gridSize)
    : m_device(device)
    , m_gridSize(gridSize)
{
    // Without a device the instance and the draw context stay empty; initOverlay then returns
    // early, so no overlay target appears and the drawing methods stop at their checks.
    if (!m_device)
        return;
    AutoPtr<ZYLSolidEffect> effect(new ZYLSolidEffect(*m_device, false));
    m_solidInstance = effect->NewInstance();
    m_drawContext = new GD::ADrawContext(m_device.get());
}

DebugOverlayRenderer::~DebugOverlayRenderer()
{
    // Drops the objects made from the device before the reference to the device itself, whatever
    // the order of the members.
    m_destinationTarget = nullptr;
    m_overlayTarget = nullptr;
    m_drawContext = nullptr;
    m_solidInstance = nullptr;
    m_device = nullptr;
}

DebugOverlayRenderer::Rect DebugOverlayRenderer::cellRect(unsigned index) const
{
    // Needs a grid size above 0, which addSubImage checks. Cells are counted along a row first: in
    // a grid of 2, index 3 is column 1, row 1. With margin 0 and inset 0.05 the cell is 0.5 wide
    // and its rectangle runs from 0.525 to 0.975 on both axes.
    const float cell = (1 - 2 * m_gridMargin) / float(m_gridSize);
    const float column = float(index % m_gridSize), row = float(index / m_gridSize);
    return {column * cell + cell * m_cellInset, row * cell + cell * m_cellInset,
            column * cell + cell - cell * m_cellInset, row * cell + cell - cell * m_cellInset};
}

void DebugOverlayRenderer::initOverlay(const AutoPtr<GD::ATarget>& target)
{
    if (!target || !m_device)
        return;
    // Keeps a reference to the destination for renderOverlay. On return the overlay is the bound
    // target, so anything drawn before the next target change lands in it.
    m_destinationTarget = target;
    m_overlayTarget = GrafoUtil::GetCompatibleOffscreenTarget(target, m_device, m_overlayTarget);
    GrafoUtil::SetTargets(m_device, m_overlayTarget, nullptr);
    // Alpha 0 marks the cells that receive no image as transparent for renderOverlay, which uses
    // the texture's alpha.
    m_device->Clear(GD::CLEAR_TARGET, Grafo::vec4<float>(0, 0, 0, 0), 1.0f, 0);
}

void DebugOverlayRenderer::addSubImage(const AutoPtr<GD::IBaseRaster>& image, unsigned index)
{
    // A grid of 3 accepts the indices 0 to 8. The test for 0 comes first and also protects the
    // divisions in cellRect.
    if (m_gridSize == 0 || index >= m_gridSize * m_gridSize) {
        ZYL_LOG_WARN(L"Overlay index out of range. Cannot draw overlay");
        return;
    }
    // Before the first initOverlay there is nowhere to draw: drawing would
    // go into whatever target happens to be bound.
    if (!m_overlayTarget || !m_solidInstance) {
        ZYL_LOG_WARN(L"addSubImage() called before initOverlay(); image not drawn");
        return;
    }
    const Rect r = cellRect(index);
    AutoPtr<GD::SimpleMesh> quad = GrafoGeometryUtil::CreateScreenQuadGeometry(
        m_device, vec2<float>(r.x0, r.y0), vec2<float>(r.x1, r.y1), vec2<float>(0, 0), vec2<float>(1, 1));
    // The cell rectangle is in screen quad coordinates, not clip space, so this camera has to be
    // applied for every image: renderOverlay leaves identity matrices in the same draw context.
    GrafoUtil::CreateScreenQuadCamera()->ApplyToDrawContext(*m_drawContext);

    auto& solid = static_cast<ZYLSolidEffectInstance&>(*m_solidInstance);
    AutoPtr<GD::TextureInstance> texture(
        new GD::TextureInstance(image.get(), m_device->Caches().Samplers().Acquire(kFilter, kAddress).get()));
    solid.Texture(texture.get());
    // Images are copied opaque, ignoring their own alpha. The flag must be reset here because
    // renderOverlay switches it on in the shared instance.
    solid.TextureAlphaFlag(false);
    solid.Opacity(1);

    GD::IRenderEffect* effect = m_solidInstance->Effect();
    m_drawContext->SetActiveInstance(m_solidInstance.get());
    effect->Activate(*m_drawContext, true);
    effect->Update(*m_drawContext, *m_solidInstance);

    GrafoDefaultStates::Scope scope(m_device);
    GrafoDefaultStates::setBlendState<GD::BlendOff>(m_device);
    GrafoDefaultStates::setRasterizerState<GD::FillNoCull>(m_device);
    GrafoDefaultStates::setDepthStencilState<GD::ZOff>(m_device);
    // Binds the overlay again, since the caller may have rendered to other targets since
    // initOverlay, for instance to produce the image.
    GrafoUtil::SetTargets(m_device, m_overlayTarget, nullptr);
    m_device->BeginDrawing();
    const unsigned passes = effect->GetPassCount(*m_drawContext);
    for (unsigned pass = 0; pass < passes; ++pass) {
        effect->ActivatePass(*m_drawContext, pass);
        quad->Draw(m_drawContext.get());
    }
    effect->PassesFinished(*m_drawContext);
    effect->Terminate();
    m_device->EndDrawing();
}

void DebugOverlayRenderer::renderOverlay()
{
    // Neither target is released after drawing, so a second call without initOverlay lays the same
    // overlay over the same destination again.
    if (!m_destinationTarget || !m_overlayTarget) {
        ZYL_LOG_WARN(L"endFrame() called without passing a target in beginFrame() first");
        return;
    }
    GrafoUtil::SetTargets(m_device, m_destinationTarget, nullptr);
    auto& solid = static_cast<ZYLSolidEffectInstance&>(*m_solidInstance);
    AutoPtr<GD::TextureInstance> texture(
        new GD::TextureInstance(m_overlayTarget.get(), m_device->Caches().Samplers().Acquire(kFilter, kAddress).get()));
    // The shared instance still holds the last sub-image; the overlay texture replaces it before
    // the quad is drawn.
    solid.Texture(texture.get());

    GrafoDefaultStates::Scope scope(m_device);
    GrafoDefaultStates::setBlendState<GD::BlendOff>(m_device);
    GrafoDefaultStates::setRasterizerState<GD::FillNoCull>(m_device);
    GrafoDefaultStates::setDepthStencilState<GD::ZOff>(m_device);
    solid.TextureAlphaFlag(true);
    GrafoDefaultStates::setBlendState<GD::BlendMultOver>(m_device);
    // The screen quad comes in clip space; the solid effect transforms
    // what it draws, so the context's view and projection become identity.
    m_drawContext->SetViewProjection(Grafo::mat4<float>(), Grafo::mat4<float>());
    m_device->BeginDrawing();
    GD::Drawing::ScreenQuad(m_drawContext.get(), true, m_solidInstance.get(), 0, false);
    m_device->EndDrawing();
}

} // namespace zyl
