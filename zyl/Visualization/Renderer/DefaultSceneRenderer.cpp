/*
 * Runs a world through a pipeline of agents, then draws the parts that one of those agents set
 * aside as transparent. Choosing an agent list also finds which agent publishes the transparent
 * list, and render relies on that index once the traversal has filled the list. The draw context,
 * depth states and clear settings outlive a call, so render sets the context's switches and the
 * device states anew each time before it traverses.
 */
#include "DefaultSceneRenderer.h"

#include "ADrawContext.h"
#include "APipeline.h"
#include "AParameter.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "BlendStates.h"
#include "ContextLock.h"
#include "DepthStencilStates.h"
#include "GrafoDefaultStates.h"
#include "GrafoUtil.h"
#include "GraphicScheme.h"
#include "IRenderCamera.h"
#include "IWorld.h"
#include "ListOfAgents.h"
#include "Log.h"
#include "RasterizerStates.h"
#include "TraversalState.h"
#include "TraversalStateList.h"

namespace zyl {

namespace {

using Grafo::Objects::AutoPtr;
namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;

// The output is found by this text, so an agent that sets transparent parts aside must publish its
// list under the same name.
const wchar_t* const kTransparencyList = L"TransparencyList";

// Alpha-test comparisons by Direct3D's numbers.
const int kGreater = 5;
const int kLessEqual = 4;
// Texels above this alpha count as opaque in the first transparent pass.
const float kAlphaCut = 0.9f;

void SetRasterizerState(const AutoPtr<GD::AVirtualDevice>& device, bool multisampling, bool wireframe,
                        bool showBackFaces)
{
    using namespace GrafoDefaultStates;
    // Each switch is one bit, so the eight combinations give the rows 0 to 7. Multisampling with
    // back faces but no wireframe gives 4 | 0 | 1 = 5, which is MSAAFillNoCull. Row 7 is the
    // default case.
    const int row = (multisampling ? 4 : 0) | (wireframe ? 2 : 0) | (showBackFaces ? 1 : 0);
    switch (row) {
    case 0: setRasterizerState<GD::FillCullBack>(device); break;
    case 1: setRasterizerState<GD::FillNoCull>(device); break;
    case 2: setRasterizerState<GD::WireCullBack>(device); break;
    case 3: setRasterizerState<GD::WireNoCull>(device); break;
    case 4: setRasterizerState<GD::MSAAFillCullBack>(device); break;
    case 5: setRasterizerState<GD::MSAAFillNoCull>(device); break;
    case 6: setRasterizerState<GD::MSAAWireCullBack>(device); break;
    default: setRasterizerState<GD::MSAAWireNoCull>(device); break;
    }
}

} // namespace

const wchar_t* DefaultSceneRenderer::DefaultAgentList()
{
    return L"RealizeBoxAgent,FrustumAgent,SwapAgent,TextureAgent,TransparencyAgent,DrawAgent";
}

DefaultSceneRenderer::DefaultSceneRenderer(const AutoPtr<GD::AVirtualDevice>& device)
    : m_device(device)
    , m_drawContext(new GD::ADrawContext(device.get()))
    , m_pipeline(new GG::APipeline)
{
    // The three setters turn the empty values into their defaults. They run in the body because
    // setCustomAgentList needs m_pipeline to exist already.
    setCustomAgentList(std::wstring());
    setMainPassDepthStencil(nullptr);
    setBlendPassDepthStencil(nullptr);
}

DefaultSceneRenderer::~DefaultSceneRenderer() = default;

const wchar_t* DefaultSceneRenderer::rasterizerStateName(bool multisampling, bool wireframe, bool showBackFaces)
{
    static const wchar_t* const names[8] = {L"FillCullBack",     L"FillNoCull",       L"WireCullBack",
                                            L"WireNoCull",       L"MSAAFillCullBack", L"MSAAFillNoCull",
                                            L"MSAAWireCullBack", L"MSAAWireNoCull"};
    // The index is built from the same bits as the row in SetRasterizerState, so the order of the
    // names and the order of the cases there must stay in step.
    return names[(multisampling ? 4 : 0) | (wireframe ? 2 : 0) | (showBackFaces ? 1 : 0)];
}

void DefaultSceneRenderer::setCustomAgentList(const std::wstring& agents)
{
    GrafoUtil::SetAgentList(*m_pipeline, agents.empty() ? std::wstring(DefaultAgentList()) : agents);
    // Forget the index of the previous list first; a new list in which no agent has the output
    // then leaves -1 instead of pointing at an unrelated agent.
    m_transparencyAgentIndex = -1;
    const GG::ListOfAgents* list = m_pipeline->Agents();
    const Grafo::Objects::Name* output = Grafo::Objects::Intern(kTransparencyList);
    for (int i = 0; list && i < list->Count(); ++i) {
        const GG::AAgent* agent = list->Agent(i);
        // The first agent with the output wins, whatever its class. That is how the gizmo agent
        // can stand in for the transparency agent.
        if (agent && agent->Outputs() && agent->Outputs()->Find(output)) {
            m_transparencyAgentIndex = i;
            break;
        }
    }
}

void DefaultSceneRenderer::setMainPassDepthStencil(GD::ADepthStencilState* state)
{
    // The default is put in here, so render has a state object to set even after a caller passed
    // null.
    m_mainPassDepthStencil = state ? state : new GD::ZLessEqual;
}

void DefaultSceneRenderer::setBlendPassDepthStencil(GD::ADepthStencilState* state)
{
    m_blendPassDepthStencil = state ? state : new GD::ZLessNoW;
}

uint64_t DefaultSceneRenderer::itemsDrawn() const
{
    // The counter is reset near the start of render, so when one renderer draws twice in a frame,
    // only the second run is counted here.
    return m_drawContext->ItemsDrawn();
}

void DefaultSceneRenderer::render(const AutoPtr<GD::ATarget>& colour, const AutoPtr<GD::ATarget>& depth,
                                  const AutoPtr<GD::IRenderCamera>& camera, Grafo::Objects::IWorld* world,
                                  const AutoPtr<GD::GraphicScheme>& scheme, bool wireframe, bool showBackFaces,
                                  bool multisampling)
{
    if (!m_device)
        return;
    // The lock is declared before the state scope, so the scope's destructor runs first, while the
    // lock is still held.
    GD::ContextLock lock;
    m_device->BeginDrawing();
    GrafoDefaultStates::Scope saved(m_device);
    // This switch governs more than colour: without it depth and stencil keep their contents too,
    // which a pass drawn over a finished scene needs.
    if (m_clearColorBuffer) {
        GrafoUtil::SetTargets(m_device, colour, depth);
        m_device->Clear(GD::CLEAR_TARGET | GD::CLEAR_DEPTH | GD::CLEAR_STENCIL, m_clearColor, 1.0f, 0);
    }
    SetRasterizerState(m_device, multisampling, wireframe, showBackFaces);
    m_drawContext->ResetStatistics();
    m_drawContext->SetAlphaTestEnabled(false);
    m_drawContext->SetOverrideEffectInstance(nullptr);
    m_device->SetDepthStencilState(m_mainPassDepthStencil.get(), 0);
    // The blend pass at the end of render sets BlendMultOver, so blending has to be switched off
    // again for the opaque parts.
    GrafoDefaultStates::setBlendState<GD::BlendOff>(m_device);
    if (camera)
        camera->ApplyToDrawContext(*m_drawContext);
    // With clearing off, this is the first place where the targets are bound, so it can't be
    // folded into the clearing branch.
    GrafoUtil::SetTargets(m_device, colour, depth);
    if (scheme)
        m_drawContext->GlobalGraphicScheme(scheme.get());

    AutoPtr<GG::TraversalState> state(GG::TraversalState::NewTraversalState());
    // The traversal must finish before the transparent list is read, since the agents fill it
    // while they visit the nodes.
    m_pipeline->Run(*m_drawContext, state.get(), world);

    AutoPtr<GG::TraversalStateList> transparent;
    const GG::ListOfAgents* agents = m_pipeline->Agents();
    const GG::AAgent* agent = agents ? agents->Agent(m_transparencyAgentIndex) : nullptr;
    // The agent, its outputs, the named parameter and a list object in it must all be there;
    // otherwise the transparent parts are left out and a warning is logged. A list that is present
    // but empty doesn't cause the warning.
    if (agent && agent->Outputs() &&
        GrafoUtil::getParameterObject(*agent->Outputs(), kTransparencyList, transparent,
                                      GD::AParameter::TYPE_COUNTEDOBJECT) &&
        transparent) {
        // The first pass keeps the blend and depth states set for the opaque parts. With the
        // reference at 0.9, a texel of alpha 0.95 is drawn here, while one of 0.9 or 0.5 is left
        // for the second pass.
        m_drawContext->SetAlphaTestEnabled(true);
        m_drawContext->SetAlphaComparison(kGreater);
        m_drawContext->SetAlphaReference(kAlphaCut);
        transparent->Draw(*m_drawContext);
        // Only the comparison changes and the reference stays at 0.9, so the two passes complement
        // each other: no texel is taken by both, and alpha 0.9 itself belongs to this one.
        m_drawContext->SetAlphaComparison(kLessEqual);
        GrafoDefaultStates::setBlendState<GD::BlendMultOver>(m_device);
        m_device->SetDepthStencilState(m_blendPassDepthStencil.get(), 0);
        transparent->Draw(*m_drawContext);
        m_drawContext->SetAlphaTestEnabled(false);
    } else {
        ZYL_LOG_WARN(L"Transparency List property not found. Cannot render transparent parts.");
    }
    // The context lives on after the call, so the caller's scheme is taken out of it again.
    m_drawContext->GlobalGraphicScheme(nullptr);
    m_device->EndDrawing();
}

} // namespace zyl
