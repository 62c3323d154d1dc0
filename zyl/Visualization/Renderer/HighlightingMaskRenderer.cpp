/*
 * Renders highlighted objects into a mask by configuring a library stage and running it. The
 * constructor chooses the stage's agents by name; render registers the matching highlighting
 * agent, fills in the stage's arguments, sets the device states and starts the run. The agent's
 * registration outlasts render and ends in the destructor.
 */
#include "HighlightingMaskRenderer.h"

#include "AParameter.h"
#include "AParameterSet.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "BaseStage.h"
#include "BlendStates.h"
#include "ClassFactory.h"
#include "DepthStencilStates.h"
#include "GrafoDefaultStates.h"
#include "GrafoUtil.h"
#include "HighlightingAgent.h"
#include "IRenderCamera.h"
#include "IWorld.h"
#include "ObjModel.h"
#include "ObjectInfoManager.h"
#include "RasterizerStates.h"

namespace zyl {

namespace {

using Grafo::Objects::AutoPtr;
using Grafo::Objects::Intern;
using Grafo::Objects::Name;
namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;

// The agent list in the constructor spells this name out again, and both must match for the stage
// to find the agent.
const Name* HighlightingAgentName()
{
    static const Name* name = Intern(L"ZYL_HighlightingAgent");
    return name;
}

// Callers use the result directly, so the name has to be spelled exactly as the stage declares its
// argument.
GD::AParameter* Argument(GG::BaseStage& stage, const wchar_t* name)
{
    return stage.Arguments()->Find(Intern(name));
}

} // namespace

HighlightingMaskRenderer::HighlightingMaskRenderer(const AutoPtr<GD::AVirtualDevice>& device,
                                                   const std::shared_ptr<ObjectInfoManager>& manager)
    : m_device(device)
    , m_stage(new GG::BaseStage(device.get()))
    , m_manager(manager)
{
    m_stage->Initialize(true);
    if (m_manager) {
        // The highlighting agent stands before SwapAgent and DrawAgent, so it has handled a node
        // by the time that node is drawn. The vector is static and built once for all renderers.
        static const std::vector<std::wstring> agents = {L"RealizeBoxAgent", L"FrustumAgent", L"ZYL_HighlightingAgent",
                                                         L"SwapAgent", L"DrawAgent"};
        Argument(*m_stage, L"List of Agent Strings")->SetStrings(agents);
    } else {
        GrafoUtil::RemoveLODAgent(m_stage);
    }
}

HighlightingMaskRenderer::~HighlightingMaskRenderer()
{
    // render leaves its agent in the factory, and that agent was given the manager, so the entry
    // is taken out here.
    Grafo::Objects::ObjModel::Factory().RemoveObject(HighlightingAgentName());
}

bool HighlightingMaskRenderer::highlightingActive() const
{
    // Without a manager nothing can be highlighted, and the answer is false.
    return m_manager && m_manager->highlightingActive();
}

void HighlightingMaskRenderer::render(const AutoPtr<GD::ATarget>& mask, const AutoPtr<GD::ATarget>& depth,
                                      const AutoPtr<GD::IRenderCamera>& camera,
                                      const AutoPtr<Grafo::Objects::IWorld>& world, bool showBackFaces)
{
    if (!m_device)
        return;
    // Has to happen before the stage runs, since the agent list holds just the name. Replacing the
    // entry means repeated calls don't pile up registrations.
    Grafo::Objects::ObjModel::Factory().ReplaceObject(
        HighlightingAgentName(),
        AutoPtr<Grafo::Objects::AObject>(new HighlightingAgent(m_manager, HighlightingAgent::Highlighting)));
    Argument(*m_stage, L"Camera")->SetObject(camera.get());
    Argument(*m_stage, L"Target")->SetObject(mask.get());
    Argument(*m_stage, L"DepthStencil")->SetObject(depth.get());
    Argument(*m_stage, L"Clear Color Buffer")->SetBool(true);
    // Zero in all four channels is the mask's empty value: pixels that nothing is drawn to keep
    // it.
    Argument(*m_stage, L"BackgroundColor")->SetFloat4(Grafo::vec4<float>(0, 0, 0, 0));

    // Lives until the end of the function and so spans the stage's run as well as the state
    // changes below.
    GrafoDefaultStates::Scope saved(m_device);
    // The layer reports 0 samples for a plain target where Direct3D says 1.
    const bool multisampled = mask && mask->MultiSampleType() > 1;
    // With 4 samples and back faces shown this picks MSAAFillNoCull. A sample count of 0 or 1, or
    // a null mask, leads to the two plain states.
    if (multisampled && showBackFaces)
        GrafoDefaultStates::setRasterizerState<GD::MSAAFillNoCull>(m_device);
    else if (multisampled)
        GrafoDefaultStates::setRasterizerState<GD::MSAAFillCullBack>(m_device);
    else if (showBackFaces)
        GrafoDefaultStates::setRasterizerState<GD::FillNoCull>(m_device);
    else
        GrafoDefaultStates::setRasterizerState<GD::FillCullBack>(m_device);
    // Blending is off, so a drawn pixel holds the value written last and not a mix with the
    // cleared background.
    GrafoDefaultStates::setBlendState<GD::BlendOff>(m_device);
    // Equal depth passes, so a surface whose depth is already in the target from an earlier draw
    // of the same geometry can still mark the mask.
    GrafoDefaultStates::setDepthStencilState<GD::ZLessEqual>(m_device);
    // Colour is cleared but depth is kept, so objects are tested against what the depth target
    // already holds, and parts behind nearer surfaces stay out of the mask.
    Argument(*m_stage, L"Clear Depth Buffer")->SetBool(false);
    Argument(*m_stage, L"World")->SetObject(world.get());
    // The run comes last because it uses the arguments and device states set above.
    m_stage->Run(0.0, nullptr);
}

} // namespace zyl
