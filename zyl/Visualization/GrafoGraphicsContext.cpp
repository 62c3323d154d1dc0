/*
 * Runs one 3D view: it keeps the targets, camera, render lists and renderers in one Impl record
 * and draws frames from them. Initialize comes first, since it fetches the shared device and
 * builds the rest on it. Window frames go through RenderInternal, which claims the frame, runs
 * console commands and calls DrawFrame; video frames and the small frame of PrepareFrame call
 * DrawFrame directly with targets of their own. DrawFrame fits the projection, draws the world,
 * then the gizmos, then the 2D overlay. Tile sets are handed to the tile cache renderer, whose
 * scene node is part of the same world.
 */
#include "GrafoGraphicsContext.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <xcb/xcb.h>

#include "AParameter.h"
#include "AParameterSet.h"
#include "ARenderCamera.h"
#include "ASimpleTexture.h"
#include "BlendRenderer.h"
#include "DebugConsole.h"
#include "DepthStencilStates.h"
#include "DrawLock.h"
#include "EffectManager.h"
#include "FixedRenderList.h"
#include "GPUCache.h"
#include "GizmoRenderer.h"
#include "GrafoDefaultStates.h"
#include "GrafoGraphicsContextImpl.h"
#include "GrafoGraphicsShare.h"
#include "ICaptureFrame.h"
#include "IRenderCamera.h"
#include "LightInstance.h"
#include "LODControl.h"
#include "Log.h"
#include "MainRenderer.h"
#include "MathUtils.h"
#include "ObjectInfoManager.h"
#include "OcclusionQueryManager.h"
#include "SFF2TileData.h"
#include "SFFTileSource.h"
#include "SharedModelData.h"
#include "Tile2GPU.h"
#include "TileCacheRenderer.h"
#include "RayIntersectionPicker.h"
#include "SSAOPass.h"
#include "SharedMatrix.h"
#include "SkyRenderer.h"
#include "TextureInstance.h"
#include "TimingTool.h"
#include "ZYL2Grafo.h"

namespace zyl {

using Grafo::vec3;
using Grafo::vec4;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::SBox3;
using Grafo::Objects::SharedMatrix;
namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;

namespace {

// The window system's colour format codes of the window target.
constexpr int kFormatRGBA8 = 46;
constexpr int kFormatBGRA8 = 52;

// The initial clear colour of the sky renderer: bytes (10, 10, 51).
const vec4<float> kClearColour(0.04f, 0.04f, 0.2f, 1.0f);

// The process's own connection to the X server of the windows, made at the
// first use; null without one. xcb reports a vanished window as an error
// reply instead of ending the process, as Xlib's default handler would.
// Used under XMutex().
std::mutex& XMutex()
{
    // Built at the first call, which the language makes thread-safe, so no start-up order is
    // needed.
    static std::mutex mutex;
    return mutex;
}

xcb_connection_t* XConnection()
{
    // The lambda runs once per process, so the null of a failed attempt is kept too and every
    // later call gets it. Retrying is left to XDisplayProblem, which opens connections of its own.
    static xcb_connection_t* connection = [] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(c))
            return c;
        // xcb_connect returns an object even when it fails, and that object still has to be
        // disconnected to free it.
        xcb_disconnect(c);
        return static_cast<xcb_connection_t*>(nullptr);
    }();
    return connection;
}

} // namespace

// Returns an empty string when the X server answers, otherwise a text naming the problem. An unset
// or empty DISPLAY gives the caller's text at once. Otherwise up to ten attempts are made with a
// pause of 150 ms before each but the first, so an unreachable server costs at least 9 x 150 =
// 1350 ms. Each attempt opens and closes a connection of its own, so neither the shared one nor
// its mutex is involved.
std::string XDisplayProblem(const std::string& withoutDisplay)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return withoutDisplay;
    constexpr int kTries = 10;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool reachable = !xcb_connection_has_error(connection);
        xcb_disconnect(connection);
        if (reachable)
            return std::string();
    }
    return std::string("no display: the X server of DISPLAY=") + display + " does not answer";
}

namespace {

// The client size of an X11 window.
bool X11ClientSize(uintptr_t window, int& width, int& height)
{
    std::lock_guard<std::mutex> lock(XMutex());
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return false;
    xcb_generic_error_t* error = nullptr;
    // This blocks until the server answers. For a window that has gone the reply is null and the
    // error is filled in; free accepts null, so the error is released on both paths. The outputs
    // are written only after a reply has arrived.
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_drawable_t(window)), &error);
    std::free(error);
    if (!reply)
        return false;
    width = reply->width;
    height = reply->height;
    std::free(reply);
    return true;
}

// Asks the X server to send the window an expose event for its whole client
// area: the toolkit then repaints it (an invalidation without erasing).
void X11RequestRepaint(uintptr_t window, int width, int height)
{
    std::lock_guard<std::mutex> lock(XMutex());
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return;
    // Zero-initialised, so the exposed rectangle starts at (0, 0). The X protocol has 16 bits for
    // each side, hence the narrowing below.
    xcb_expose_event_t event{};
    event.response_type = XCB_EXPOSE;
    event.window = xcb_window_t(window);
    event.width = uint16_t(width);
    event.height = uint16_t(height);
    // The exposure mask sends the event to the clients that selected exposure events on this
    // window. xcb only queues the request, so without the flush the repaint could wait until
    // something else is sent.
    xcb_send_event(connection, 0, xcb_window_t(window), XCB_EVENT_MASK_EXPOSURE, reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    // The connection selects no events: what arrives are the errors of
    // requests like this one for a window that has gone. Dropped.
    while (xcb_generic_event_t* arrived = xcb_poll_for_event(connection))
        std::free(arrived);
}

// Divides by the length: (1, 1, -0.5) has length 1.5 and becomes about (0.667, 0.667, -0.333). A
// zero vector comes back unchanged instead of turning into NaN.
vec3<float> Normalised(const vec3<float>& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.f ? vec3<float>(v.x / length, v.y / length, v.z / length) : v;
}

} // namespace

// --- Construction and destruction

GrafoGraphicsContext::Impl::Impl() : worldBox(vec3<float>(0, 0, -1000), vec3<float>(1000, 1000, 100)) {}

GrafoGraphicsContext::Impl::~Impl() = default;

GrafoGraphicsContext::GrafoGraphicsContext() : m_impl(std::make_unique<Impl>())
{
    m_impl->debugConsole = std::make_shared<DebugConsole>();
}

GrafoGraphicsContext::~GrafoGraphicsContext()
{
    Impl& d = *m_impl;
    // The console is held by a shared pointer, so another holder may keep it beyond this point.
    // Giving it an empty camera pointer stops it from holding on to this view's camera.
    if (d.debugConsole)
        d.debugConsole->registerCamera(AutoPtr<GD::IRenderCamera>());
    // The window may go right after its view: its surface must not outlive it.
    if (d.device && d.window)
        d.device->ReleaseWindow(reinterpret_cast<uintptr_t>(d.window));
    // The object manager was built on the world render list, so it goes while that list still
    // exists.
    d.objectManager = nullptr;
    d.camera.reset();
    deleteHeldGizmos();
    // The rest goes with the record, in the reverse order of its members.
    m_impl.reset();
}

// --- Initialisation

void GrafoGraphicsContext::Initialize(void* windowHandle, const wchar_t* resourcePath, double lodQuality,
                                      bool tileCacheEnabled)
{
    Impl& d = *m_impl;
    d.window = windowHandle;
    d.resourcePath = resourcePath ? resourcePath : L"";

    // The share has to be set up before anything else: the device and the effect manager come from
    // it, and the targets and renderers below are made with them.
    GrafoGraphicsShare::Initialize(windowHandle, d.resourcePath);
    GrafoGraphicsShare* share = GrafoGraphicsShare::Instance();
    d.device = share->device();
    d.effectManager = share->effectManager();

    // GrafoCamera takes a reference of its own, so the render camera lives on when this local
    // pointer goes out of scope.
    AutoPtr<GD::ARenderCamera> renderCamera(new GD::ARenderCamera);
    d.camera = std::make_unique<GrafoCamera>(renderCamera.get());
    if (d.debugConsole)
        d.debugConsole->registerCamera(AutoPtr<GD::IRenderCamera>(renderCamera.get()));

    // If the size cannot be read, width and height keep their values. UpdateCameraProjection then
    // uses an aspect of 1 as long as either is below 1.
    int w = 0, h = 0;
    if (readClientArea(w, h)) {
        d.width = w;
        d.height = h;
    }

    // A first projection, so that the camera has one before any frame; DrawFrame fits it again for
    // each frame.
    UpdateCameraProjection(d.camera->InternalCamera(), &d.viewProjection);
    UpdateDefaultTargets();

    d.worldRenderList = new GG::ARenderList;
    d.objectManager = new GG::StandardObjectManager(d.worldRenderList.get());
    d.overlayRenderList = new GG::ARenderList;
    // 2D gizmos go to the front of the overlay's unculled nodes, which are
    // drawn last node first without depth test: the gizmo shown last lies
    // over the others.
    d.overlayRenderList->SetNoCullingItems(new FixedRenderList);
    d.gizmoRenderList = new GG::ARenderList;
    d.gizmoGroup = new GG::GroupNode(d.gizmoRenderList.get());
    d.pickRenderList = new GG::ARenderList;

    // The overlay renderer is given the overlay list as its world, so that list has to exist by
    // now.
    ConstructOverlayRenderer();
    ConstructLights();

    // The camera starts 1000 units from the centre of the world box along +z, looking along -z
    // with +y up. The initial box from (0, 0, -1000) to (1000, 1000, 100) has its centre at (500,
    // 500, -450), which puts the eye at (500, 500, 550).
    const vec3<float> c = d.worldBox.Center();
    d.camera->SetViewPoint(
        ViewPoint<float>(Vec<3, float>(c.x, c.y, c.z + 1000.f), Vec<3, float>(c.x, c.y, c.z), Vec<3, float>(0, 1, 0)));

    d.rasterizerState = new GD::ARasterizerState;
    d.device->SetRasterizerState(d.rasterizerState.get());

    // The frame clock is the core's stopwatch; a process that never started
    // it would see every frame at time 0.
    if (TimingTool::Frequency() <= 0)
        TimingTool::Initialize();
    // The first frame rate estimate measures from this reading.
    d.lastFrameTime = TimingTool::UpdateElapsedTime();

    d.mainRenderer = std::make_shared<MainRenderer>(d.device, kClearColour);
    d.mainRenderer->setAmbientOcclusionFactory(SSAOPass::Factory());

    d.tileCacheEnabled = tileCacheEnabled;
    if (d.tileCacheEnabled) {
        d.tileCacheRenderer =
            std::make_shared<TileCacheRenderer>(d.device, d.effectManager, IsUsingDx9(), d.resourcePath);
        d.mainRenderer->setOcclusionQueryManager(d.tileCacheRenderer->occlusionQueryManager());
        registerDebugCommands();
        // Tiles reach the frame through this one node. It sits in the object manager's world,
        // which DrawFrame hands to the main renderer, so tile sets loaded later need no node of
        // their own there.
        d.objectManager->AddNode(d.tileCacheRenderer->getRenderNode(TileCacheRenderer::SCENE_ALL).get());
        d.objectInfoManager = d.tileCacheRenderer->objectInfoManager();
        d.mainRenderer->activateHighlighting(d.objectInfoManager);
    }

    // Made after the tile cache part because it takes the object info manager, which this method
    // sets only for a view with a tile cache.
    d.gizmoRenderer = std::make_shared<GizmoRenderer>(d.device, d.objectInfoManager);

    // Applied last: setVisOptions passes the settings on to the renderers that exist at that
    // moment and skips the others.
    VisOptions options;
    options.lodQuality = lodQuality;
    setVisOptions(options);
}

bool GrafoGraphicsContext::readClientArea(int& width, int& height) const
{
    const Impl& d = *m_impl;
    if (!d.window) {
        // An off-screen window: its size is what Resize last gave.
        width = d.offscreenWidth;
        height = d.offscreenHeight;
        return true;
    }
    // False when there is no X connection or the window has gone.
    return X11ClientSize(reinterpret_cast<uintptr_t>(d.window), width, height);
}

// --- Window targets and the overlay stage

void GrafoGraphicsContext::Resize(int width, int height)
{
    // The off-screen size must be stored before UpdateDefaultTargets, which reads it back through
    // readClientArea. For a real window the arguments do not size the targets: the window's own
    // geometry does, and the arguments reach only the overlay renderer. The projection comes after
    // the targets because its aspect uses the width and height they set.
    Impl& d = *m_impl;
    if (!d.window) {
        d.offscreenWidth = width;
        d.offscreenHeight = height;
    }
    UpdateDefaultTargets();
    if (d.camera)
        UpdateCameraProjection(d.camera->InternalCamera(), &d.viewProjection);
    if (d.overlayRenderer)
        d.overlayRenderer->resize(width, height);
}

void GrafoGraphicsContext::UpdateDefaultTargets()
{
    Impl& d = *m_impl;
    if (!d.device)
        return;
    // An unreadable or empty client area, such as 0 x 0, ends here and leaves the targets as they
    // are, so no target without area is asked for.
    int w = 0, h = 0;
    if (!readClientArea(w, h) || w < 1 || h < 1)
        return;
    // Targets of the window's size stay (a view that is shown, or given the
    // size its window has, asks again): they are bound again, not made anew.
    if (!d.videoExportActive && d.colorTarget && d.depthTarget && int(d.colorTarget->Width()) == w &&
        int(d.colorTarget->Height()) == h && int(d.depthTarget->Width()) == w && int(d.depthTarget->Height()) == h) {
        d.width = w;
        d.height = h;
        SetTargets(d.colorTarget.get(), d.depthTarget.get());
        return;
    }
    // A video export draws every frame at its own size, however the window
    // changes meanwhile; stopping it takes the window's size from these
    // targets.
    if (!d.videoExportActive) {
        d.width = w;
        d.height = h;
    }
    // Both targets are made from the same w and h, because they are bound as a pair. The early
    // return above checks the size of both for the same reason.
    d.colorTarget = d.device->CreateWindowTarget(d.window, uint32_t(w), uint32_t(h),
                                                 IsUsingDx9() ? kFormatBGRA8 : kFormatRGBA8, 1, 0);
    d.depthTarget = d.device->CreateDepthStencilTarget(uint32_t(w), uint32_t(h), 1, 1, 0, 1, 0, 0);
    SetTargets(d.colorTarget.get(), d.depthTarget.get());
    // The new targets have not been drawn into yet, so a repaint is requested. Targets that were
    // merely bound again do not need one.
    RenderLater();
}

void GrafoGraphicsContext::SetTargets(GD::ATarget* color, GD::ATarget* depth)
{
    Impl& d = *m_impl;
    // An incomplete pair is ignored and the device keeps the targets it had.
    if (!d.device || !color || !depth)
        return;
    d.device->SetRenderTargets(1, &color, depth);
}

void GrafoGraphicsContext::SetStageOutputs(GD::ATarget* color, GD::ATarget* depth)
{
    Impl& d = *m_impl;
    if (!d.device || !color || !depth || !d.overlayRenderer)
        return;
    // Interned once and kept for the life of the process, so later frames look the arguments up
    // without interning the strings again. An argument the renderer does not have is skipped.
    static const Grafo::Objects::Name* depthName = Grafo::Objects::Intern(L"DepthStencil");
    static const Grafo::Objects::Name* targetName = Grafo::Objects::Intern(L"Target");
    GD::AParameterSet* arguments = d.overlayRenderer->Arguments();
    if (GD::AParameter* p = arguments->Find(depthName))
        p->SetObject(depth);
    if (GD::AParameter* p = arguments->Find(targetName))
        p->SetObject(color);
}

void GrafoGraphicsContext::ConstructOverlayRenderer()
{
    Impl& d = *m_impl;
    // The old renderer is let go before its successor is made, so this context does not hold two
    // at a time.
    d.overlayRenderer = nullptr;
    d.overlayRenderer = new OverlayRenderer(d.device.get());
    d.overlayRenderer->Initialize(true);
    d.overlayRenderer->Attach(nullptr, nullptr, nullptr, nullptr);
    // Not a repeat of the call above: the two names differ in the case of their first letter and
    // are separate methods.
    d.overlayRenderer->initialize();
    static const Grafo::Objects::Name* worldName = Grafo::Objects::Intern(L"World");
    if (GD::AParameter* p = d.overlayRenderer->Arguments()->Find(worldName))
        p->SetObject(d.overlayRenderList.get());
    d.overlayRenderer->resize(d.width, d.height);
}

void GrafoGraphicsContext::ConstructLights()
{
    Impl& d = *m_impl;
    d.sceneLighting = new GD::GraphicScheme;
    const GD::BasicLightValues light1(GD::LIGHT_DIRECTIONAL, vec3<float>(1, 1, 1), vec3<float>(0.7f, 0.7f, 0.7f),
                                      vec3<float>(0, 0, 0), Normalised(vec3<float>(1, 1, -0.5f)));
    // The order of adding counts: UpdateLights fetches its light as Light(0) and ties that one to
    // the camera.
    d.sceneLighting->AddInstance(new GD::LightInstance(light1));
    const GD::BasicLightValues light2(GD::LIGHT_DIRECTIONAL, vec3<float>(1, 1, 1), vec3<float>(0, 0, 0),
                                      vec3<float>(0, 0, 0), Normalised(vec3<float>(1, 0.1f, -0.3f)));
    d.sceneLighting->AddInstance(new GD::LightInstance(light2));
}

void GrafoGraphicsContext::UpdateLights(GD::IRenderCamera* camera)
{
    Impl& d = *m_impl;
    if (!camera || !d.sceneLighting)
        return;
    GD::LightInstance* light = d.sceneLighting->Light(0);
    if (!light || !light->Properties())
        return;
    // With the camera's eye and viewing direction the light works like a headlamp: what faces the
    // viewer is lit whichever way the camera turns.
    light->Properties()->Position(camera->Eye());
    light->Properties()->Direction(camera->ViewDirection());
}

// --- Settings

bool GrafoGraphicsContext::setVisOptions(VisOptions& options)
{
    Impl& d = *m_impl;
    GrafoGraphicsShare* share = GrafoGraphicsShare::Instance();
    // Validation runs before anything is applied. The options are a non-const reference, so a
    // correction made there reaches both the renderers below and the caller. Without a share they
    // are checked against a default-constructed first argument.
    const bool valid = share ? share->ValidateVisOptions(options) : GrafoGraphicsShare::ValidateAgainst({}, options);
    if (d.tileCacheRenderer)
        d.tileCacheRenderer->setLODQuality(options.lodQuality);
    if (d.mainRenderer) {
        if (std::shared_ptr<BlendRenderer> blend = d.mainRenderer->getBlendRenderer()) {
            blend->setColorFilter(options.colorFilter);
            blend->setContrast(options.contrast);
            blend->setBrightness(options.brightness);
        }
        // Compared with the stored options, so these may be overwritten only after this point;
        // earlier, the two would be equal and a change of quality would not get through.
        if (options.ssaoQuality != d.visOptions.ssaoQuality)
            d.mainRenderer->setSSAOQuality(options.ssaoQuality);
        d.mainRenderer->setMultiSampling(options.antiAliasing.samples, options.antiAliasing.quality);
    }
    // Stored, as they were applied, even when the result is false; the return value only reports
    // the outcome of the validation.
    d.visOptions = options;
    return valid;
}

const VisOptions& GrafoGraphicsContext::getVisOptions() const
{
    return m_impl->visOptions;
}

void GrafoGraphicsContext::ChangeSkyType(SkyType type, const std::wstring& texturePath)
{
    Impl& d = *m_impl;
    std::shared_ptr<SkyRenderer> sky = d.mainRenderer ? d.mainRenderer->getSkyRenderer() : nullptr;
    if (!sky) {
        ZYL_LOG_WARN(L"sky could not be set. MainRenderer or Skyrenderer are null.");
        return;
    }
    const bool ok = sky->initialize(type, texturePath);
    // Water takes its environment from the sky. Only a sky that initialised and is not None
    // supplies a texture; in the other cases the water texture is set to null below, so that the
    // former sky does not stay in the water.
    AutoPtr<GD::ASimpleTexture> environment = ok && type != SkyType::None ? sky->getEnvironmentTexture() : nullptr;
    if (!d.effectManager)
        return;
    if (environment) {
        AutoPtr<GD::TextureInstance> instance(new GD::TextureInstance(environment.get()));
        d.effectManager->setWaterEnvTexture(instance.get());
    } else {
        d.effectManager->setWaterEnvTexture(nullptr);
    }
}

void GrafoGraphicsContext::setClearColor(const Vec<4, float>& color)
{
    Impl& d = *m_impl;
    std::shared_ptr<SkyRenderer> sky = d.mainRenderer ? d.mainRenderer->getSkyRenderer() : nullptr;
    if (!sky) {
        ZYL_LOG_WARN(L"clear color could not be set. MainRenderer or Skyrenderer are null.");
        return;
    }
    sky->setClearColor(vec4<float>(color.x, color.y, color.z, color.w));
}

Vec<4, float> GrafoGraphicsContext::clearColor() const
{
    const Impl& d = *m_impl;
    std::shared_ptr<SkyRenderer> sky = d.mainRenderer ? d.mainRenderer->getSkyRenderer() : nullptr;
    if (!sky) {
        ZYL_LOG_WARN(L"clear color could not be determined. MainRenderer or Skyrenderer are null.");
        // No real colour has negative components, so a caller can tell this answer from a clear
        // colour.
        return Vec<4, float>(-1, -1, -1, -1);
    }
    const vec4<float>& c = sky->clearColor();
    return Vec<4, float>(c.x, c.y, c.z, c.w);
}

void GrafoGraphicsContext::Clear()
{
    Impl& d = *m_impl;
    if (d.objectManager && d.worldRenderList) {
        // The snapshot is held for the whole loop, so removing nodes from the list does not
        // disturb the iteration over it.
        GG::ARenderList::Snapshot items = d.worldRenderList->Items();
        for (const AutoPtr<GG::ARenderNode>& node : *items)
            d.objectManager->RemoveNode(node.get());
    }
    // The loaded tile sets leave the tile cache runtime; their entries stay
    // in tileCaches.
    if (d.tileCacheRenderer)
        for (const auto& entry : d.tileCaches)
            d.tileCacheRenderer->removeTileSet(entry.second);
}

void GrafoGraphicsContext::enableRendering(bool enabled)
{
    Impl& d = *m_impl;
    d.renderingEnabled = enabled;
    if (enabled)
        return;
    // From inside a frame on the drawing thread the wait would never end.
    if (d.rendering && d.renderingThread.load() == std::this_thread::get_id()) {
        ZYL_LOG_WARN(L"Rendering switched off from inside a frame; not waiting for it to end.");
        return;
    }
    // Polls once a millisecond until the frame on the other thread gives up its claim. Only frames
    // drawn through RenderInternal are waited for, because that is where the claim is made.
    while (d.rendering)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// --- Accessors

GD::AVirtualDevice* GrafoGraphicsContext::Device() const
{
    // This and the following accessors hand out raw pointers without a reference, valid while the
    // context holds the object.
    return m_impl->device.get();
}
GG::ARenderList* GrafoGraphicsContext::WorldRenderList() const
{
    return m_impl->worldRenderList.get();
}
GG::StandardObjectManager* GrafoGraphicsContext::ObjectManager() const
{
    return m_impl->objectManager.get();
}
GD::GraphicScheme* GrafoGraphicsContext::GetSceneLighting() const
{
    return m_impl->sceneLighting.get();
}
void* GrafoGraphicsContext::Handle() const
{
    return m_impl->window;
}
const wchar_t* GrafoGraphicsContext::ResourcePath() const
{
    return m_impl->resourcePath.c_str();
}

bool GrafoGraphicsContext::IsUsingDx9() const
{
    // The share is looked up at each call, and without one the answer is false.
    GrafoGraphicsShare* share = GrafoGraphicsShare::Instance();
    return share && share->IsUsingDx9();
}

BBox<3, float> GrafoGraphicsContext::worldExtent() const
{
    // The constructor's default box until LoadTileCache replaces it with that of the tile scene.
    return ZYL2Grafo::ToBBox3f(m_impl->worldBox);
}
std::shared_ptr<EffectManager> GrafoGraphicsContext::effectManager() const
{
    return m_impl->effectManager;
}
int GrafoGraphicsContext::DeviceWidth() const
{
    // While a video export runs this is the width of the video, otherwise that of the window.
    return m_impl->width;
}
int GrafoGraphicsContext::DeviceHeight() const
{
    return m_impl->height;
}
ICamera* GrafoGraphicsContext::Camera()
{
    return m_impl->camera.get();
}
double GrafoGraphicsContext::GetFPS()
{
    // A smoothed estimate kept by RenderInternal; startVideoExport replaces it with the fixed
    // frame rate of the video.
    return m_impl->fps;
}
void GrafoGraphicsContext::SetLodStrategyEnabled(bool enabled)
{
    m_impl->lodStrategyEnabled = enabled;
}
bool GrafoGraphicsContext::GetLodStrategyEnabled() const
{
    return m_impl->lodStrategyEnabled;
}

// --- Render callbacks

bool GrafoGraphicsContext::AddRenderCallback(IGraphicsContextRenderCallback* callback)
{
    std::vector<IGraphicsContextRenderCallback*>& callbacks = m_impl->renderCallbacks;
    // Null and duplicates are refused, so a callback runs once per frame and a single
    // RemoveRenderCallback is enough to take it out.
    if (!callback || std::find(callbacks.begin(), callbacks.end(), callback) != callbacks.end())
        return false;
    // The pointer is not owned: a callback has to be removed before it is destroyed. DrawFrame
    // loops over this vector while it calls the callbacks, so they must not add or remove entries
    // from inside a call.
    callbacks.push_back(callback);
    return true;
}

void GrafoGraphicsContext::RemoveRenderCallback(IGraphicsContextRenderCallback* callback)
{
    std::vector<IGraphicsContextRenderCallback*>& callbacks = m_impl->renderCallbacks;
    auto it = std::find(callbacks.begin(), callbacks.end(), callback);
    if (callback && it != callbacks.end())
        callbacks.erase(it);
}

// --- Frames

void GrafoGraphicsContext::Render()
{
    RenderInternal(false, false, nullptr);
}

void GrafoGraphicsContext::Render(bool offscreen, bool skipPresent, GD::IRenderCamera* camera)
{
    RenderInternal(offscreen, skipPresent, camera);
}

void GrafoGraphicsContext::RenderLater()
{
    const Impl& d = *m_impl;
    // This only asks for a repaint; the frame is drawn once the toolkit handles the expose event.
    // An off-screen view has no window to send one to, so nothing happens there.
    if (d.window)
        X11RequestRepaint(reinterpret_cast<uintptr_t>(d.window), d.width, d.height);
}

void GrafoGraphicsContext::RenderInternal(bool offscreen, bool skipPresent, GD::IRenderCamera* camera)
{
    // A call that arrives while a frame is running, even from within that frame, returns without
    // drawing: it is dropped, not queued.
    Impl& d = *m_impl;
    // Claim the frame before looking at the switch: enableRendering(false)
    // on another thread stores the switch before it looks at the claim, so
    // either this frame sees the switch off or that call waits for it.
    if (d.rendering.exchange(true))
        return;
    d.renderingThread = std::this_thread::get_id();
    // Gives the claim back on every way out, early returns and exceptions included. The thread id
    // is cleared before the claim: the other way round, a frame just started on another thread
    // could have its newly stored id wiped.
    struct Unclaim {
        Impl& d;
        ~Unclaim()
        {
            d.renderingThread = std::thread::id();
            d.rendering = false;
        }
    } unclaim{d};
    if (!d.renderingEnabled || !d.device || !d.camera || !d.mainRenderer)
        return;
    // Console lines typed since the last frame (a command may switch scene
    // updates, which this frame then follows).
    runConsoleCommands();

    // The export shares the size and clock fields with the window's frames, so no window frame is
    // drawn during it.
    if (d.videoExportActive) {
        // The last window frame stays visible while video frames are drawn.
        if (d.colorTarget)
            d.device->Present(d.colorTarget.get());
        return;
    }

    // Holds a reference until the frame is over, whether the camera is the caller's or the
    // context's own.
    AutoPtr<GD::IRenderCamera> cam(camera ? camera : d.camera->InternalCamera());
    FrameParams frame;
    frame.camera = cam.get();
    // The time of this frame: the clock's last reading may be as old as
    // the previous frame, seconds ago when the view stood still, and a
    // camera move timed by it would run that much short.
    frame.time = TimingTool::UpdateElapsedTime();
    frame.offscreen = offscreen;
    frame.color = d.colorTarget.get();
    frame.depth = d.depthTarget.get();
    frame.present = !skipPresent;
    DrawFrame(frame);

    // The rate is a running average in which the newest frame has a quarter of the weight. With an
    // estimate of 40 and 0.02 s since the last reading it becomes 0.25 / 0.02 + 0.75 * 40 = 42.5.
    const double now = TimingTool::UpdateElapsedTime();
    // Two frames within one clock tick would make the estimate infinite.
    if (now > d.lastFrameTime)
        d.fps = 0.25 / (now - d.lastFrameTime) + 0.75 * d.fps;
    d.lastFrameTime = now;
}

void GrafoGraphicsContext::DrawFrame(const FrameParams& frame)
{
    Impl& d = *m_impl;
    // FrameParams carries raw pointers. The references taken here keep the camera and the targets
    // alive through the frame, even if a callback makes the context replace its targets.
    AutoPtr<GD::IRenderCamera> cam(frame.camera);
    AutoPtr<GD::ATarget> color(frame.color), depth(frame.depth);
    if (d.visOptions.cameraLight)
        UpdateLights(cam.get());

    d.device->BeginFrame(0);
    // The callbacks may move the camera (a storyboard's playback does): the
    // projection is fitted afterwards, to where the camera stands.
    for (IGraphicsContextRenderCallback* callback : d.renderCallbacks)
        callback->BeforeRenderWorld(frame.time, frame.offscreen);
    // Comes after the callbacks, which may change the world, and before the projection, which may
    // be fitted to the world's bounds.
    d.objectManager->SyncChanges();
    UpdateCameraProjection(cam.get(), &d.viewProjection);
    if (d.effectManager)
        d.effectManager->updateAnimatedEffects(float(frame.time));
    // The tile renderer gets the camera with this frame's final view and projection, so it has to
    // come after the fit. Scene updates switched off skip this step.
    if (d.tileCacheEnabled && d.sceneUpdatesEnabled && d.tileCacheRenderer)
        d.tileCacheRenderer->beginFrame(*cam);

    {
        // Held to the end of this block, so the capture, the present and EndFrame are covered as
        // well.
        DrawLock lock;
        d.device->BeginDrawing();
        d.device->BeginScene();
        SetStageOutputs(color.get(), depth.get());
        d.mainRenderer->beginRendering(color, depth, cam, d.sceneLighting,
                                       AutoPtr<Grafo::Objects::IWorld>(d.objectManager->World()),
                                       d.visOptions.wireframe, d.visOptions.showBackFaces);
        // Both are fetched between beginRendering and finishRendering: the gizmos go into the main
        // renderer's current overlay target, with the scene's depth at hand, before it finishes
        // the picture.
        AutoPtr<GD::ATarget> overlayTarget = d.mainRenderer->currentOverlay3DTarget();
        AutoPtr<GD::ATarget> sceneDepth = d.mainRenderer->currentSceneDepth();
        const bool multisampling = d.visOptions.antiAliasing.samples > 1;
        if (d.tileCacheEnabled && d.tileCacheRenderer && d.gizmoRenderer) {
            // Markup is part of the picture, so it is drawn in off-screen and video frames too,
            // unlike the gizmos and the 2D overlay below.
            const AutoPtr<GG::GroupNode>& markup = d.tileCacheRenderer->getMarkupNode();
            if (markup && markup->World() && markup->World()->Count() > 0)
                d.gizmoRenderer->render(overlayTarget, sceneDepth, cam, markup->World(), false, true, multisampling);
        }
        if (!frame.offscreen && d.gizmoRenderer && d.gizmoRenderList)
            d.gizmoRenderer->render(overlayTarget, sceneDepth, cam, d.gizmoRenderList.get(), false, true,
                                    multisampling);
        d.mainRenderer->finishRendering();
        // The main renderer works with targets of its own choice, so the frame's targets are bound
        // again for the callbacks and the overlay.
        SetTargets(color.get(), depth.get());
        for (IGraphicsContextRenderCallback* callback : d.renderCallbacks)
            callback->AfterRenderWorld(frame.time, frame.offscreen);
        if (!frame.offscreen && d.overlayRenderer) {
            // Flat 2D content stacks by drawing order alone, whatever depth
            // state the passes before left behind.
            GrafoDefaultStates::Scope saved(d.device);
            GrafoDefaultStates::setDepthStencilState<GD::ZOff>(d.device);
            d.overlayRenderer->Run(0.0, nullptr);
        }
        d.device->EndScene();
        d.device->EndDrawing();
        // The receiver gets the target after the scene and the drawing have ended, so it sees the
        // completed picture.
        if (frame.capture)
            frame.capture->sendFrame(color.get());
        if (frame.present && color)
            d.device->Present(color.get());
        d.device->EndFrame();
    }
}

void GrafoGraphicsContext::UpdateCameraProjection(GD::IRenderCamera* camera, ADevMatrix* viewProjection)
{
    Impl& d = *m_impl;
    if (!camera)
        return;
    // This box decides the depth range. With a tile cache it is the world box joined with the
    // current extent of the tiles, otherwise the bounds of the object manager's world. An empty
    // box keeps the defaults 0.1 and 100, which the margins and limits below turn into 1 and 105.
    SBox3 box;
    if (d.tileCacheEnabled) {
        box = d.worldBox;
        const BBox<3, float> tiles = getTileCacheExtent();
        box.IncludeBox(ZYL2Grafo::ToSBox3(tiles));
    } else if (d.objectManager && d.objectManager->World()) {
        box = d.objectManager->World()->Bounds(0.0);
    }
    const vec3<float> eye = camera->Eye();
    float nearPlane = 0.1f, farPlane = 100.f;
    // The option is in degrees: 60 becomes about 1.047 radians.
    const float fov = float(d.visOptions.fieldOfView * 0.017453292519943295);
    // A window without area (minimised, or not yet sized) has no aspect:
    // a square one keeps the projection finite until it gets a size.
    const float aspect = d.width >= 1 && d.height >= 1 ? float(d.width) / float(d.height) : 1.f;
    if (!box.IsEmpty()) {
        // The divisor below is at least 1, so the near plane never lies beyond the nearest point
        // of the box. No point of the box is farther from the eye than dist plus the diagonal:
        // with dist 500 and a diagonal of 1500 the far plane is at 2000, and at 2100 with its
        // margin. An eye inside the box has dist 0, and its near plane is raised to 1 below.
        const float dist = float(std::sqrt(MathUtils::Point2BoxDistance2(eye, box)));
        const vec3<float> e = box.Max() - box.Min();
        const float diagonal = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
        const float k = std::tan(fov);
        nearPlane = dist / std::sqrt(1.f + (k / aspect) * (k / aspect) + k * k);
        farPlane = diagonal + dist;
    }
    // The margins of 5 percent keep surfaces lying exactly on the edge of the range from being
    // clipped.
    nearPlane *= 0.95f;
    // Written as a negated comparison so that NaN ends up at 1 as well; nearPlane < 1 would let it
    // through.
    if (!(nearPlane >= 1.f))
        nearPlane = 1.f;
    farPlane *= 1.05f;
    // Keeps the planes at least one unit apart, because a projection with equal planes divides by
    // zero.
    if (farPlane < nearPlane + 1.f)
        farPlane = nearPlane + 1.f;
    const ADevMatrix projection = ADevMatrix::ComputeFOVProjection(fov, aspect, nearPlane, farPlane, false);
    camera->SetProjection(AutoPtr<SharedMatrix>(new SharedMatrix(projection)));
    // Row vectors: the view comes first, then the projection. The camera's matrices are read back
    // after SetProjection, so the product contains the new one.
    if (viewProjection)
        *viewProjection = ADevMatrix::Multiply(camera->ViewMatrix(), camera->ProjectionMatrix());
}

// --- Video frames

bool GrafoGraphicsContext::startVideoExport(const std::shared_ptr<ICaptureFrame>& receiver, int width, int height,
                                            double frameRate)
{
    Impl& d = *m_impl;
    const double oldFps = d.fps, oldLastFrameTime = d.lastFrameTime;
    const int oldWidth = d.width, oldHeight = d.height;
    // During an export these fields take on another role: fps is the fixed rate of the video and
    // lastFrameTime its clock, starting at 0. At 25 frames per second the frames are drawn for the
    // times 0, 0.04, 0.08 and so on, however long the drawing takes.
    d.fps = frameRate;
    d.width = width;
    d.height = height;
    d.lastFrameTime = 0.0;
    if (d.tileCacheRenderer)
        d.tileCacheRenderer->beginOfflineMode();
    const int samples = d.visOptions.antiAliasing.samples, quality = d.visOptions.antiAliasing.quality;
    // A size or rate that is not above zero makes no targets and so ends in the same failure path
    // as targets the device could not make. It also keeps renderNextVideoFrame from dividing by a
    // zero rate.
    if (d.device && width > 0 && height > 0 && frameRate > 0) {
        d.videoColorTarget = d.device->CreateOffscreenTarget(uint32_t(width), uint32_t(height), 1, kFormatRGBA8, 1, 0,
                                                             0, samples, quality);
        d.videoDepthTarget =
            d.device->CreateDepthStencilTarget(uint32_t(width), uint32_t(height), 1, 1, 0, 1, samples, quality);
    }
    if (!d.videoColorTarget || !d.videoDepthTarget) {
        // Back to window mode as it was: a caller that sees false does not
        // call stopVideoExport.
        d.videoColorTarget = nullptr;
        d.videoDepthTarget = nullptr;
        d.fps = oldFps;
        d.lastFrameTime = oldLastFrameTime;
        d.width = oldWidth;
        d.height = oldHeight;
        ZYL_LOG_WARN(L"Video export could not start: no " << width << L" x " << height << L" target with " << samples
                                                          << L" samples.");
        return false;
    }
    // Set only once both targets exist. From here on RenderInternal just presents the last window
    // picture, and UpdateDefaultTargets leaves width and height alone.
    d.videoExportActive = true;
    d.captureFrame = receiver;
    return true;
}

void GrafoGraphicsContext::renderNextVideoFrame()
{
    Impl& d = *m_impl;
    if (!d.videoExportActive || !d.device || !d.camera || !d.mainRenderer)
        return;
    // The same frame as a window's off-screen one, into the video targets at
    // the export's clock, handed to the receiver.
    AutoPtr<GD::IRenderCamera> cam(d.camera->InternalCamera());
    FrameParams frame;
    frame.camera = cam.get();
    frame.time = d.lastFrameTime;
    frame.offscreen = true;
    frame.color = d.videoColorTarget.get();
    frame.depth = d.videoDepthTarget.get();
    // The raw pointer is good for the whole frame, because the context keeps its shared reference
    // to the receiver until stopVideoExport.
    frame.capture = d.captureFrame.get();
    DrawFrame(frame);
    // The step comes after the drawing, so the first frame shows time 0.
    d.lastFrameTime += 1.0 / d.fps;
}

void GrafoGraphicsContext::PrepareFrame()
{
    Impl& d = *m_impl;
    if (d.framePrepared || d.videoExportActive || !d.device || !d.camera || !d.mainRenderer)
        return;
    // Set before the targets are made, so the attempt happens once per context. FramePrepared
    // therefore tells that it was made, not that a frame was drawn.
    d.framePrepared = true;
    constexpr uint32_t Size = 16;
    const int samples = d.visOptions.antiAliasing.samples, quality = d.visOptions.antiAliasing.quality;
    // A tiny target is enough, since the frame passes through the whole of DrawFrame whatever its
    // size. The sample settings are those of the view's options, as in a video export.
    const AutoPtr<GD::ATarget> color =
        d.device->CreateOffscreenTarget(Size, Size, 1, kFormatRGBA8, 1, 0, 0, samples, quality);
    const AutoPtr<GD::ATarget> depth = d.device->CreateDepthStencilTarget(Size, Size, 1, 1, 0, 1, samples, quality);
    if (!color || !depth)
        return;
    AutoPtr<GD::IRenderCamera> cam(d.camera->InternalCamera());
    FrameParams frame;
    frame.camera = cam.get();
    // Uses the stored time without advancing it, so this frame leaves the clock and the frame rate
    // estimate untouched.
    frame.time = d.lastFrameTime;
    frame.offscreen = true;
    frame.color = color.get();
    frame.depth = depth.get();
    DrawFrame(frame);
    // The window's frames go on into the window's targets.
    if (d.colorTarget && d.depthTarget)
        SetTargets(d.colorTarget.get(), d.depthTarget.get());
}

bool GrafoGraphicsContext::FramePrepared() const
{
    return m_impl->framePrepared;
}

void GrafoGraphicsContext::stopVideoExport()
{
    Impl& d = *m_impl;
    d.videoColorTarget = nullptr;
    d.videoDepthTarget = nullptr;
    d.videoExportActive = false;
    if (d.tileCacheRenderer)
        d.tileCacheRenderer->endOfflineMode();
    d.captureFrame.reset();
    // The size comes from the window's target and not from a saved value, so a resize during the
    // export is kept: if the window went to 800 x 600 while a 1920 x 1080 video was drawn, the
    // view goes on at 800 x 600.
    if (d.colorTarget) {
        d.width = int(d.colorTarget->Width());
        d.height = int(d.colorTarget->Height());
    }
}

// --- Tile caches

void GrafoGraphicsContext::LoadTileCache(const std::shared_ptr<const TileSetInfo>& tileSet,
                                         const std::wstring& cityDataPath, const std::shared_ptr<const TileCacheSync>&,
                                         const std::shared_ptr<ITileSource>& source)
{
    Impl& d = *m_impl;
    if (!d.tileCacheEnabled || !d.tileCacheRenderer || !tileSet)
        return;
    // Each load overwrites the origin, so with several tile sets the one loaded last counts.
    d.sceneOrigin[0] = tileSet->m_origin.x;
    d.sceneOrigin[1] = tileSet->m_origin.y;
    d.sceneOrigin[2] = tileSet->m_origin.z;
    // A source given by the caller is used as it is; the SFFTileSource is made only when there is
    // none.
    std::shared_ptr<ITileSource> tiles = source;
    if (!tiles)
        tiles = std::make_shared<SFFTileSource>(tileSet, cityDataPath, d.resourcePath,
                                                std::vector<TileCoords>{TileCoords(0, 0, 0)}, d.effectManager,
                                                IsUsingDx9());
    const auto key = std::make_pair(tileSet->m_cacheFolder, tileSet->m_namePrefix);
    // The same cache folder and prefix loaded again replaces the tile set
    // loaded first: only one layer id is kept per key, so a second
    // registration would leave the first one shown and beyond any unload.
    // With the same tiling it is made anew in place, its tiles shown until
    // their new versions are in.
    auto loaded = d.tileCaches.find(key);
    // The order of the conditions matters: refreshTileSet is asked only for a known key with an
    // unchanged layer id. If it returns false, the old set is removed below and the new one added
    // from scratch.
    if (loaded != d.tileCaches.end() && loaded->second == tileSet->m_layerID &&
        d.tileCacheRenderer->refreshTileSet(tiles, tileSet))
        return;
    if (loaded != d.tileCaches.end()) {
        d.tileCacheRenderer->removeTileSet(loaded->second);
        d.tileCaches.erase(loaded);
    }
    // The id returned here is what the unload methods later pass to removeTileSet.
    d.tileCaches[key] = d.tileCacheRenderer->addTileSet(tiles, tileSet);
    d.worldBox = d.tileCacheRenderer->getRenderNode(TileCacheRenderer::SCENE_ALL)->WorldBox();
    // An empty box does not count as an initialised extent. Unloading tile sets does not take the
    // flag back.
    if (!d.worldBox.IsEmpty())
        d.tileCacheExtentInitialized = true;
}

void GrafoGraphicsContext::UnloadTileCache(const wchar_t* cacheFolder, const wchar_t* namePrefix)
{
    Impl& d = *m_impl;
    if (!d.tileCacheEnabled || !d.tileCacheRenderer || !cacheFolder || !namePrefix)
        return;
    // The folder and the prefix must match those of the loaded tile set character by character; an
    // unknown pair is ignored.
    auto loaded = d.tileCaches.find(std::make_pair(std::wstring(cacheFolder), std::wstring(namePrefix)));
    if (loaded == d.tileCaches.end())
        return;
    d.tileCacheRenderer->removeTileSet(loaded->second);
    d.tileCaches.erase(loaded);
}

void GrafoGraphicsContext::UnloadAllTileCaches()
{
    Impl& d = *m_impl;
    if (d.tileCacheRenderer)
        for (const auto& entry : d.tileCaches)
            d.tileCacheRenderer->removeTileSet(entry.second);
    // Cleared only after the loop, which walks this map. Clear, in contrast, keeps the entries.
    d.tileCaches.clear();
}

std::shared_ptr<ViewSync> GrafoGraphicsContext::getViewSync()
{
    const Impl& d = *m_impl;
    return d.tileCacheRenderer ? d.tileCacheRenderer->getViewSync() : nullptr;
}

void GrafoGraphicsContext::setLayerVisible(int64_t layer, bool visible)
{
    if (m_impl->tileCacheRenderer)
        m_impl->tileCacheRenderer->setLayerVisible(layer, visible);
}

bool GrafoGraphicsContext::isLayerVisible(int64_t layer) const
{
    // Also false for a view without a tile cache.
    return m_impl->tileCacheRenderer && m_impl->tileCacheRenderer->isLayerVisible(layer);
}

void GrafoGraphicsContext::setLayerLODEnabled(int64_t layer, bool enabled)
{
    if (m_impl->tileCacheRenderer)
        m_impl->tileCacheRenderer->setLayerLODEnabled(layer, enabled);
}

bool GrafoGraphicsContext::getLayerLODEnabled(int64_t layer)
{
    return m_impl->tileCacheRenderer && m_impl->tileCacheRenderer->isLayerLODEnabled(layer);
}

bool GrafoGraphicsContext::TileCacheExtentInitialized() const
{
    const Impl& d = *m_impl;
    // The call is answered all the same, after the warning. LoadTileCache, which sets the flag,
    // returns early in such a view.
    if (!d.tileCacheEnabled)
        ZYL_LOG_WARN(L"TileCacheExtentInitialized() is only valid for tilecache views");
    return d.tileCacheExtentInitialized;
}

void GrafoGraphicsContext::modificationBegin()
{
    Impl& d = *m_impl;
    if (d.tileCacheEnabled && d.tileCacheRenderer)
        d.tileCacheRenderer->modificationBegin();
}

void GrafoGraphicsContext::tilesModified(const TileSetRegion* region, const std::set<TileCoords>* tiles,
                                         const std::set<int64_t>* layers)
{
    Impl& d = *m_impl;
    if (!d.tileCacheEnabled || !d.tileCacheRenderer)
        return;
    // Rendering goes back to the state it was found in: a caller that had
    // switched it off keeps it off.
    const bool wasEnabled = d.renderingEnabled;
    // Waits for a frame running on another thread, so the tiles do not change underneath it.
    // Called from inside a frame, enableRendering returns without waiting.
    enableRendering(false);
    d.tileCacheRenderer->tilesModified(region, tiles, layers);
    enableRendering(wasEnabled);
}

void GrafoGraphicsContext::modificationEnd()
{
    Impl& d = *m_impl;
    if (d.tileCacheEnabled && d.tileCacheRenderer)
        d.tileCacheRenderer->modificationEnd();
}

BBox<3, float> GrafoGraphicsContext::getTileCacheExtent() const
{
    const Impl& d = *m_impl;
    if (!d.tileCacheEnabled || !d.tileCacheRenderer)
        return BBox<3, float>();
    // The extent is the union of the two parts of the tile scene, and a part without a world is
    // left out. UpdateCameraProjection asks for it at every fit, so the depth range follows the
    // tiles as they come and go.
    SBox3 box;
    const AutoPtr<GG::GroupNode> plain = d.tileCacheRenderer->getRenderNode(TileCacheRenderer::SCENE_NON_INSTANCED);
    const AutoPtr<GG::GroupNode> instanced = d.tileCacheRenderer->getRenderNode(TileCacheRenderer::SCENE_INSTANCED);
    if (plain && plain->World())
        box = plain->World()->Bounds(0.0);
    if (instanced && instanced->World())
        box.IncludeBox(instanced->World()->Bounds(0.0));
    return ZYL2Grafo::ToBBox3f(box);
}

GG::GroupNode* GrafoGraphicsContext::BeginEdit(const std::vector<ObjectInfo>& objects)
{
    Impl& d = *m_impl;
    // One edit at a time: a second call gets null until EndEdit has cleared the group.
    if (d.editGroup || !d.tileCacheRenderer || !d.objectManager)
        return nullptr;
    d.editGroup = new GG::GroupNode;
    // The objects being edited come as a list that becomes the world of the group, so the caller
    // handles them through a single node.
    AutoPtr<GG::ARenderList> list = d.tileCacheRenderer->beginEdit(objects);
    d.editGroup->World(list.get());
    d.objectManager->AddNode(d.editGroup.get());
    d.editGroup->WorldBox(list->Bounds(0.0));
    d.editGroup->SetFlags(0x200, true);
    d.editGroup->WorldMatrix(AutoPtr<SharedMatrix>(new SharedMatrix).get());
    // The context keeps the reference; the caller's pointer is meant for use until EndEdit lets
    // the group go.
    return d.editGroup.get();
}

void GrafoGraphicsContext::EndEdit()
{
    Impl& d = *m_impl;
    if (!d.editGroup)
        return;
    // The tile renderer ends its edit while the group still exists, and then the group leaves the
    // world. The pointer is cleared last, because RemoveNode needs it and a null pointer is what
    // lets BeginEdit start again.
    if (d.tileCacheRenderer)
        d.tileCacheRenderer->endEdit();
    if (d.objectManager)
        d.objectManager->RemoveNode(d.editGroup.get());
    d.editGroup = nullptr;
}

std::shared_ptr<TileCacheRenderer> GrafoGraphicsContext::tileCacheRuntime() const
{
    return m_impl->tileCacheRenderer;
}

bool GrafoGraphicsContext::tilesComplete() const
{
    const std::shared_ptr<TileCacheRenderer>& runtime = m_impl->tileCacheRenderer;
    // Without a tile cache there is nothing to wait for.
    if (!runtime)
        return true;
    if (tilesPending())
        return false;
    // Nothing pending is not enough: at least one active tile has to be in the scene, so a view
    // that has not begun to load is not taken for a complete one.
    for (const LODControl::ActiveTile& t : runtime->debug_getLODControl()->activeTiles())
        if (t.inScene)
            return true;
    return false;
}

bool GrafoGraphicsContext::tilesPending() const
{
    const std::shared_ptr<TileCacheRenderer>& runtime = m_impl->tileCacheRenderer;
    if (!runtime)
        return false;
    // Tiles are pending while an upload to the GPU cache is in progress, while the last request
    // count is not zero, or while the LOD control waits for tiles. The last is asked only when the
    // first two find nothing.
    if (runtime->gpuCache()->tileUploadInProgress() || runtime->lastRequestCount() != 0)
        return true;
    return runtime->debug_getLODControl()->waitsForTiles();
}

GrafoGraphicsContext::TileLoading GrafoGraphicsContext::tileLoading() const
{
    TileLoading loading;
    const std::shared_ptr<TileCacheRenderer>& runtime = m_impl->tileCacheRenderer;
    if (!runtime)
        return loading;
    // Of the active tiles only the visible ones count as wanted, and those of them already in the
    // scene as shown: ten visible tiles with seven in the scene give wanted 10 and shown 7.
    for (const LODControl::ActiveTile& t : runtime->debug_getLODControl()->activeTiles())
        if (t.visible) {
            ++loading.wanted;
            loading.shown += t.inScene ? 1 : 0;
        }
    loading.pending = tilesPending();
    return loading;
}

GG::ARenderList* GrafoGraphicsContext::GetInstancedModel(const wchar_t* path)
{
    Impl& d = *m_impl;
    if (!path)
        return nullptr;
    const std::wstring key(path);
    // Models are cached under the path exactly as given, so two spellings of one path load twice.
    // The returned pointer belongs to the cache, which holds the reference.
    auto cached = d.instancedModels.find(key);
    if (cached != d.instancedModels.end())
        return cached->second.get();
    const std::shared_ptr<SharedModelData> model = SFF2TileData::LoadSharedModel(key, IsUsingDx9(), false);
    if (!model || !d.device)
        return nullptr;
    AutoPtr<GG::ARenderList> list(new GG::ARenderList);
    // Entry and local pointer share one list, so the nodes added below appear in the cached one as
    // well. A failed load has returned before this point and leaves no entry, so the next call
    // tries again.
    d.instancedModels[key] = list;
    for (const ModelData& mesh : model->meshes) {
        // A mesh that yields no node is skipped, so the list can hold fewer nodes than the model
        // has meshes.
        AutoPtr<GG::GeometryNode> node = Tile2GPU::ModelData2GeometryNode(mesh, *d.device, d.effectManager);
        if (node)
            list->Add(node.get());
    }
    return list.get();
}

} // namespace zyl
