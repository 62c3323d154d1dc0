#pragma once

// The private record of GrafoGraphicsContext, shared by the source files that
// define its operations (frames and set-up, console, picking, gizmos). Not
// installed for other libraries: include it only from those files and their
// tests.

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ADevMatrix.h"
#include "ARasterizerState.h"
#include "ARenderEffect.h"
#include "ARenderList.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "GrafoCamera.h"
#include "GrafoGraphicsContext.h"
#include "GraphicScheme.h"
#include "GroupNode.h"
#include "SBox3.h"
#include "SimpleMesh.h"
#include "StandardObjectManager.h"
#include "OverlayRenderer.h"
#include "VisOptions.h"

namespace zyl {

class DebugConsole;
class DebugConsoleReader;
class EffectManager;
class GizmoRenderer;
class MainRenderer;
class ObjectInfoManager;
class RayIntersectionPicker;
class TileCacheRenderer;

struct GrafoGraphicsContext::Impl {
    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void* window = nullptr;    // native window (X11 id) or null for an off-screen window
    int width = 0, height = 0; // client size, or the video size during export
    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> device;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> colorTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> depthTarget;
    bool videoExportActive = false;
    // PrepareFrame has drawn (or tried) its frame.
    bool framePrepared = false;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> videoColorTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> videoDepthTarget;
    bool lodStrategyEnabled = false;
    bool tileCacheEnabled = true;
    // Read by enableRendering on another thread.
    std::atomic<bool> renderingEnabled{true};
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderList> worldRenderList;
    Grafo::Objects::ADevMatrix viewProjection;
    Grafo::Objects::AutoPtr<Grafo::Devices::GraphicScheme> sceneLighting;
    std::unique_ptr<GrafoCamera> camera;
    std::shared_ptr<MainRenderer> mainRenderer;
    std::shared_ptr<GizmoRenderer> gizmoRenderer;
    Grafo::Objects::AutoPtr<OverlayRenderer> overlayRenderer;
    std::shared_ptr<EffectManager> effectManager;
    std::shared_ptr<DebugConsole> debugConsole;
    // Reads console lines on a thread of its own; made at the first Control+Shift+K.
    std::shared_ptr<DebugConsoleReader> consoleReader;
    std::shared_ptr<RayIntersectionPicker> rayIntersection;
    bool sceneUpdatesEnabled = true;
    std::set<AGizmo*> heldGizmos;
    // The overlay stage's world: the render nodes of 2D gizmos.
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderList> overlayRenderList;
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderList> gizmoRenderList;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> gizmoGroup;
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderList> pickRenderList;
    Grafo::Objects::AutoPtr<Grafo::Devices::ARasterizerState> rasterizerState;
    Grafo::Objects::AutoPtr<Grafo::Graphics::StandardObjectManager> objectManager;
    // A frame is being drawn; enableRendering waits on it from another thread.
    std::atomic<bool> rendering{false};
    std::wstring resourcePath;
    double fps = 60.0;
    double lastFrameTime = 0.0;
    Grafo::Objects::SBox3 worldBox;
    bool tileCacheExtentInitialized = false;
    double sceneOrigin[3] = {0.0, 0.0, 0.0};
    std::map<std::pair<std::wstring, std::wstring>, int64_t> tileCaches;
    std::shared_ptr<TileCacheRenderer> tileCacheRenderer;
    // Hands out the ids of registered gizmos (the tile cache runtime's
    // object info manager once the runtime runs); null: gizmos get the
    // default, unpickable identity.
    std::shared_ptr<ObjectInfoManager> objectInfoManager;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> editGroup;
    std::map<std::wstring, Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderList>> instancedModels;
    std::vector<IGraphicsContextRenderCallback*> renderCallbacks; // not owned
    std::shared_ptr<ICaptureFrame> captureFrame;
    VisOptions visOptions;
    Grafo::Objects::AutoPtr<Grafo::Devices::SimpleMesh> cubeMesh, coneMesh;
    Grafo::Objects::AutoPtr<Grafo::Devices::ARenderEffect> gizmoEffect;
    // The client size of an off-screen window (null handle): what Resize
    // last gave.
    int offscreenWidth = 0, offscreenHeight = 0;
    // The thread drawing the frame in progress, so that switching rendering
    // off from inside that frame does not wait for itself.
    std::atomic<std::thread::id> renderingThread{};
};

} // namespace zyl
