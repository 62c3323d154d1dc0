/*
 * Draws soft shadows by interpreting a graph of two connected fragments: one, built here as a
 * script, draws the world from the light into a shadow map and can blur it; the other, looked up
 * in the factory or the fragment library, receives that map. The constructor registers and
 * connects the fragments and makes what lasts as long as the renderer; render then fits the light
 * camera to the scene, fills the graph's inputs by name and runs the interpreter. If a fragment
 * cannot be had, hasGraph stays false and render ends with a warning.
 */
#include "ShadowRenderer.h"

#include <mutex>

#include "ADrawContext.h"
#include "AFragment.h"
#include "AParameter.h"
#include "AParameterSet.h"
#include "ARenderCamera.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "ClassFactory.h"
#include "DepthStencilStates.h"
#include "DeviceCaches.h"
#include "FileHandler.h"
#include "FragmentGraph.h"
#include "FragmentManager.h"
#include "GrafoDefaultStates.h"
#include "GrafoUtil.h"
#include "IRenderCamera.h"
#include "IWorld.h"
#include "Log.h"
#include "ObjModel.h"
#include "ScriptFragment.h"
#include "ScriptInterpreter.h"
#include "Sys.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::Intern;

namespace {

// Guards g_fragmentLibraryPath, which is read and written through static methods; the getter
// returns a copy made under the lock.
std::mutex g_settingMutex;
std::wstring g_fragmentLibraryPath;

const wchar_t* const kMapFragment = L"VE_SoftShadows_Map_Fixed";
const wchar_t* const kRenderFragment = L"VE_SoftShadows_Render";
const wchar_t* const kDefaultLibrary = L"GrafoFragments.lib";

// The graphics layer's codes of the shadow-map fragment and its targets.
constexpr int kFeatureLevel = 20, kFragmentType = 13, kManagerMode = 2;
constexpr int kTypeBool = 2, kTypeInt = 3, kTypeCamera = 25, kTypeWorld = 27, kTypeTarget = 31;

// An input of the graph by name, or null with the warning of its kind.
GD::AParameter* GraphInput(GD::FragmentGraph& graph, const wchar_t* name, bool pointer)
{
    GD::AParameter* p = graph.Inputs() ? graph.Inputs()->Find(Intern(name)) : nullptr;
    if (!p) {
        if (pointer)
            ZYL_LOG_WARN(L"Cannot set fragment input. Input name does not exist: " << name);
        else
            ZYL_LOG_WARN(L"Could not set fragment input. Input name does not exist: " << name);
    }
    return p;
}

void SetPointerInput(GD::FragmentGraph& graph, const wchar_t* name, Grafo::Objects::AObject* object)
{
    if (GD::AParameter* p = GraphInput(graph, name, true))
        p->SetPointer(object, 0);
}

template <class Setter>
void SetValueInput(GD::FragmentGraph& graph, const wchar_t* name, Setter set)
{
    if (GD::AParameter* p = GraphInput(graph, name, false))
        set(*p);
}

} // namespace

// Takes effect for renderers made afterwards: an existing one has read the path when its fragment
// manager was made.
void ShadowRenderer::setFragmentLibraryPath(const std::wstring& path)
{
    std::lock_guard<std::mutex> lock(g_settingMutex);
    g_fragmentLibraryPath = path;
}

std::wstring ShadowRenderer::fragmentLibraryPath()
{
    std::lock_guard<std::mutex> lock(g_settingMutex);
    return g_fragmentLibraryPath;
}

// Nothing is drawn here: the commands are recorded and run when the graph is interpreted, with @
// marking a parameter whose value is looked up then. The input names must match those that the
// constructor and render set, since an unmatched name merely logs a warning and leaves the input
// unset.
AutoPtr<GD::AFragment> ShadowRenderer::CreateShadowMapFragment()
{
    AutoPtr<GG::ScriptFragment> f(
        new GG::ScriptFragment(Intern(kMapFragment), kFeatureLevel, kFragmentType, L"Soft shadow map generation."));
    f->InParameter(L"world", kTypeWorld);
    f->InParameter(L"cameraLight", kTypeCamera);
    f->InParameter(L"previousScript", kTypeTarget);
    f->InParameter(L"ShadowMapSize", kTypeInt);
    f->InParameter(L"SoftenFlag", kTypeBool);
    f->InParameter(L"Softness", kTypeInt);
    f->InParameter(L"shadowMap", kTypeTarget);
    f->InParameter(L"localTarget", kTypeTarget);
    f->OutParameter(L"output", kTypeTarget);
    f->AddCommand(L"SetRenderer", L"ScriptPipeRenderer", L"::StdDrawAgents");
    f->AddCommand(L"SetCamera", L"@cameraLight");
    f->AddCommand(L"SetEffect", L"ShadowMapEffect", L"SoftShadows_ShadowMap");
    f->AddCommand(L"SetEffectParameter", L"ShadowMapEffect", L"gShadowMapSize", L"@ShadowMapSize");
    f->AddCommand(L"Declare", L"localState", L"stateSetter");
    f->AddCommand(L"SetStateCommand", L"SetStateParameter", L"localState", L"SetBlendEnable", L"false", L"0");
    f->AddCommand(L"SetStateCommand", L"SetStateParameter", L"localState", L"CullMode", L"ECullBack");
    f->AddCommand(L"SetStateCommand", L"CommitNewState", L"localState");
    f->AddCommand(L"SetTarget", L"0", L"@shadowMap");
    f->AddCommand(L"SetDepthStencil", L"");
    f->AddCommand(L"Clear", L"0.0, 0.0, 0.0, 0.0", L"1.0", L"0");
    f->AddCommand(L"Render", L"@world");
    // The blur goes across from shadowMap to localTarget and then down, back into shadowMap. The
    // result lies in shadowMap whether or not the flag is set, which is why output can be set to
    // it after EndIf.
    f->AddCommand(L"If", L"@SoftenFlag");
    f->AddCommand(L"SetEffect", L"BlurH", L"Blur", L"BlurHoriz", L"BLUR_AMOUNT=@Softness");
    f->AddCommand(L"SetTexture", L"BlurH", L"gSourceTex", L"PointClamp", L"@shadowMap");
    f->AddCommand(L"SetEffectParameter", L"BlurH", L"gSourceSamp", L"PointClamp");
    f->AddCommand(L"SetTarget", L"0", L"@localTarget");
    f->AddCommand(L"Render", L"Quad");
    f->AddCommand(L"SetTexture", L"BlurH", L"gSourceTex", L"PointClamp", L"");
    f->AddCommand(L"SetEffect", L"BlurV", L"Blur", L"BlurVert", L"BLUR_AMOUNT=@Softness");
    f->AddCommand(L"SetTexture", L"BlurV", L"gSourceTex", L"PointClamp", L"@localTarget");
    f->AddCommand(L"SetEffectParameter", L"BlurV", L"gSourceSamp", L"PointClamp");
    f->AddCommand(L"SetTarget", L"0", L"@shadowMap");
    f->AddCommand(L"Render", L"Quad");
    f->AddCommand(L"SetTexture", L"BlurV", L"gSourceTex", L"PointClamp", L"");
    f->AddCommand(L"EndIf");
    f->AddCommand(L"SetStateCommand", L"RestorePreviousState", L"localState");
    f->AddCommand(L"SetParameter", L"@output", L"@shadowMap");
    f->AddCommand(L"RestoreOverrideEffect");
    // Adds a reference through the base class before f releases its own, so the fragment outlives
    // this function.
    return AutoPtr<GD::AFragment>(f.get());
}

ShadowRenderer::ShadowRenderer(const AutoPtr<GD::AVirtualDevice>& device)
    : m_device(device)
    , m_shadowCamera(new GD::ARenderCamera)
{
    initFragmentManager();
    // Registered by name (the factory's AddObject would file every script
    // fragment under its class name), again by every renderer.
    const AutoPtr<GD::AFragment> prototype = CreateShadowMapFragment();
    Grafo::Objects::ObjModel::Factory().ReplaceObject(prototype->Name(),
                                                      AutoPtr<Grafo::Objects::AObject>(prototype.get()));
    // Finds the prototype registered just above, so the registration has to come first; the render
    // fragment may come from the library instead.
    const AutoPtr<GD::AFragment> map = acquireFragment(Intern(kMapFragment));
    const AutoPtr<GD::AFragment> render = acquireFragment(Intern(kRenderFragment));
    if (!map || !render || !m_device) {
        ZYL_LOG_WARN(L"Fragment Scripts not found. We might need some adaptions to Grafo changes.");
        return;
    }
    // Joined before the graph is built from the render fragment alone, so that the map fragment
    // comes in through this connection.
    GrafoUtil::ConnectFragments(map, L"output", render, L"ShadowMap");
    m_fragmentGraph = new GD::FragmentGraph;
    m_fragmentGraph->AddGraph(render.get(), false);
    m_drawContext = new GD::ADrawContext(m_device.get());
    m_scriptInterpreter = std::make_unique<GG::ScriptInterpreter>(m_drawContext.get());
    // Both targets have the same size and format, because the blur uses them in turn as source and
    // target.
    m_shadowMap =
        GD::AcquireTarget(m_device.get(), kShadowMapSize, kShadowMapSize, GD::FORMAT_SHADOWMAP, 1, 0, 1, true, 0);
    m_localTarget =
        GD::AcquireTarget(m_device.get(), kShadowMapSize, kShadowMapSize, GD::FORMAT_SHADOWMAP, 1, 0, 1, true, 0);
    // Set once, since both targets live as long as the renderer; the inputs that can change are
    // set in render.
    SetPointerInput(*m_fragmentGraph, L"shadowMap", m_shadowMap.get());
    SetPointerInput(*m_fragmentGraph, L"localTarget", m_localTarget.get());
}

ShadowRenderer::~ShadowRenderer()
{
    // In the order below the interpreter goes before the draw context whose raw pointer it was
    // given, and the device goes last, after the objects made with it.
    m_fragmentManager.reset();
    m_localTarget = nullptr;
    m_shadowMap = nullptr;
    m_scriptInterpreter.reset();
    m_drawContext = nullptr;
    m_shadowCamera = nullptr;
    m_fragmentGraph = nullptr;
    m_device = nullptr;
}

void ShadowRenderer::initFragmentManager()
{
    if (m_fragmentManager)
        return;
    std::wstring path = fragmentLibraryPath();
    if (path.empty())
        path = GD::Sys::FileHandler().FindShader(kDefaultLibrary);
    m_fragmentManager = std::make_unique<GG::FragmentManager>(kManagerMode, path);
}

AutoPtr<GD::AFragment> ShadowRenderer::acquireFragment(const Grafo::Objects::Name* name)
{
    Grafo::Objects::ClassFactory& factory = Grafo::Objects::ObjModel::Factory();
    // The factory comes before the library, so a fragment registered in code wins over a library
    // one of the same name. A registered object that is no AFragment gives null without the
    // warning below, and the constructor's test catches it.
    if (factory.Contains(name)) {
        AutoPtr<Grafo::Objects::AObject> made = factory.Create(name);
        return AutoPtr<GD::AFragment>(dynamic_cast<GD::AFragment*>(made.get()));
    }
    initFragmentManager();
    AutoPtr<GD::AFragment> fragment = m_fragmentManager->LoadFragment(name);
    if (!fragment)
        ZYL_LOG_WARN(L"Failed to acquire fragment: " << name->Text());
    return fragment;
}

bool ShadowRenderer::hasGraph() const
{
    return m_fragmentGraph && m_scriptInterpreter;
}

void ShadowRenderer::render(const AutoPtr<GD::ATarget>& finalTarget, const AutoPtr<GD::ATarget>& depthStencil,
                            const AutoPtr<GD::IRenderCamera>& camera, const AutoPtr<Grafo::Objects::IWorld>& scene)
{
    if (!hasGraph()) {
        ZYL_LOG_WARN(L"Shadow renderer without its fragments: nothing drawn.");
        return;
    }
    if (!scene)
        return;
    // Made anew for each render, so changes of the light direction or of the scene's extent are
    // taken up.
    m_shadowCamera = GrafoUtil::CreateDirectionalLightCamera(m_lightDirection, scene->Bounds(0.0));

    GD::FragmentGraph& graph = *m_fragmentGraph;
    SetPointerInput(graph, L"world", scene.get());
    SetPointerInput(graph, L"cameraLight", m_shadowCamera.get());
    SetPointerInput(graph, L"camera", camera.get());
    SetValueInput(graph, L"ShadowMapSize", [](GD::AParameter& p) { p.SetInt(int(kShadowMapSize)); });
    SetValueInput(graph, L"SoftenFlag", [](GD::AParameter& p) { p.SetBool(true); });
    SetValueInput(graph, L"Softness", [](GD::AParameter& p) { p.SetInt(kSoftness); });
    SetPointerInput(graph, L"final", finalTarget.get());
    SetPointerInput(graph, L"depthstencil", depthStencil.get());
    SetValueInput(graph, L"Intensity", [](GD::AParameter& p) { p.SetFloat(kIntensity); });
    SetValueInput(graph, L"Color", [](GD::AParameter& p) { p.SetFloat3(Grafo::vec3<float>(0, 0, 0)); });

    // The shadow map is drawn with depth testing; the scripts set the rest
    // of the states they need, and the caller's states come back.
    GrafoDefaultStates::Scope scope(m_device);
    // Set after the scope has opened, so that the caller's depth state is already saved; the scope
    // ends on return, also after a failed run.
    GrafoDefaultStates::setDepthStencilState<GD::ZLess>(m_device);
    if (!graph.Interpret(*m_scriptInterpreter))
        ZYL_LOG_WARN(L"Shadow fragments failed: " << m_scriptInterpreter->LastError());
}

// Before the first render with a scene this is the default camera from the constructor, not one
// aimed along the light.
AutoPtr<GD::ARenderCamera> ShadowRenderer::getShadowCamera() const
{
    return m_shadowCamera;
}

// Null when the constructor stopped early; otherwise the same target each time, redrawn by the
// next render.
AutoPtr<GD::ATarget> ShadowRenderer::getShadowMap() const
{
    return m_shadowMap;
}

} // namespace zyl
