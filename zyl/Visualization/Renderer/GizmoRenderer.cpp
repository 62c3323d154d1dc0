/*
 * Draws a world of gizmos over a finished frame by running one scene renderer twice. Before each
 * run a gizmo agent with the wanted transparency is put into the class factory and the agent list
 * is set again, so that the pipeline takes up the new agent. Both runs share the light scheme,
 * whose single light is turned towards the camera's view first.
 */
#include "GizmoRenderer.h"

#include "ATarget.h"
#include "AVirtualDevice.h"
#include "BasicLightProperties.h"
#include "BasicLightValues.h"
#include "ClassFactory.h"
#include "DefaultSceneRenderer.h"
#include "GizmoAgent.h"
#include "GraphicScheme.h"
#include "IRenderCamera.h"
#include "IWorld.h"
#include "LightInstance.h"
#include "ObjModel.h"

namespace zyl {

namespace {

using Grafo::Objects::AutoPtr;
namespace GD = Grafo::Devices;

// Must be spelled like the last entry of GizmoAgentList, because the pipeline finds the agent by
// that name.
const Grafo::Objects::Name* AgentName()
{
    static const Grafo::Objects::Name* name = Grafo::Objects::Intern(L"ZYL_GizmoAgent");
    return name;
}

void RegisterAgent(const std::shared_ptr<ObjectInfoManager>& manager, bool transparent)
{
    Grafo::Objects::ObjModel::Factory().ReplaceObject(
        AgentName(), AutoPtr<Grafo::Objects::AObject>(new GizmoAgent(manager, transparent)));
}

} // namespace

const wchar_t* GizmoRenderer::GizmoAgentList()
{
    // There is no DrawAgent or TransparencyAgent here: the gizmo agent draws the opaque items
    // itself and publishes the transparent list that the scene renderer looks for.
    return L"RealizeBoxAgent,FrustumAgent,SwapAgent,TextureAgent,ZYL_GizmoAgent";
}

GizmoRenderer::GizmoRenderer(const AutoPtr<GD::AVirtualDevice>& device,
                             const std::shared_ptr<ObjectInfoManager>& manager)
    : m_device(device)
    , m_sceneRenderer(std::make_shared<DefaultSceneRenderer>(device))
    , m_scheme(new GD::GraphicScheme)
    , m_manager(manager)
{
    // The headlight: white diffuse, half ambient; its direction is set
    // before every draw.
    const GD::BasicLightValues light(GD::LIGHT_DIRECTIONAL, Grafo::vec3<float>(1, 1, 1),
                                     Grafo::vec3<float>(0.5f, 0.5f, 0.5f), Grafo::vec3<float>(0, 0, 0),
                                     Grafo::vec3<float>(0, 0, 0));
    AutoPtr<GD::LightInstance> instance(new GD::LightInstance(light));
    // This is the scheme's first instance, which is why render can fetch the headlight as
    // Light(0).
    m_scheme->AddInstance(instance.get());
    // A clear would wipe the finished scene, and with it the depth that the second run tests
    // against.
    m_sceneRenderer->enableClearColorBuffer(false);
}

GizmoRenderer::~GizmoRenderer() = default;

void GizmoRenderer::render(const AutoPtr<GD::ATarget>& colour, const AutoPtr<GD::ATarget>& depth,
                           const AutoPtr<GD::IRenderCamera>& camera, Grafo::Objects::IWorld* world, bool wireframe,
                           bool showBackFaces, bool multisampling)
{
    // An empty world returns before anything is registered, so no agent is left behind in the
    // factory.
    if (!world || world->Count() == 0)
        return;
    // Without a camera the light keeps the direction of the last draw.
    if (GD::LightInstance* light = m_scheme->Light(0); light && light->Properties() && camera) {
        light->Properties()->Position(camera->Eye());
        light->Properties()->Direction(camera->ViewDirection());
    }
    AutoPtr<GD::ATarget> noDepth;
    // The agent must be registered before the list is set, since the list refers to it by name.
    // This run gets the empty depth target, so the scene's depth can't hide any handle.
    RegisterAgent(m_manager, true);
    m_sceneRenderer->setCustomAgentList(GizmoAgentList());
    m_sceneRenderer->render(colour, noDepth, camera, world, m_scheme, wireframe, showBackFaces, multisampling);
    RegisterAgent(m_manager, false);
    // The text is the same as before, but the call is needed: it makes the pipeline take the
    // opaque agent instead of the see-through one.
    m_sceneRenderer->setCustomAgentList(GizmoAgentList());
    m_sceneRenderer->render(colour, depth, camera, world, m_scheme, wireframe, showBackFaces, multisampling);
    Grafo::Objects::ObjModel::Factory().RemoveObject(AgentName());
}

} // namespace zyl
