#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ABlendState.h"
#include "ACreationParameters.h"
#include "ADepthStencilState.h"
#include "ADeviceCaps.h"
#include "AObject.h"
#include "ARasterizerState.h"
#include "ATarget.h"
#include "AutoPtr.h"
#include "Vectors.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class ASamplerState;
class DeviceCaches;
class IBaseRaster;
class TextureCache;

// Clear flags.
enum EClearFlags : int { CLEAR_TARGET = 1, CLEAR_DEPTH = 2, CLEAR_STENCIL = 4 };

// The one device of the process over the one OpenGL context (Sys makes it).
//
// Every operation takes the ContextLock itself (the frame and scene counters
// are atomic instead), so it may be called on any thread; a caller that draws takes the lock around its whole pass so
// that the state it set up stays its own.
//
// Render states: the device knows the named states (BlendOff, FillCullBack,
// ZLess, ...) and keeps one current state per kind with a stack for push
// and pop. Targets: one or more colour targets and a depth-stencil target are
// bound through one framebuffer; setting targets also sets the viewport to
// their size.
class GRAFO_EXPORT AVirtualDevice : public Objects::AObject {
public:
    const ACreationParameters& CreationParameters() const { return m_parameters; }
    const ADeviceCaps& Caps() const { return m_caps; }

    // --- Targets
    Objects::AutoPtr<ATarget> CreateWindowTarget(void* window, uint32_t width, uint32_t height, int format,
                                                 int samples = 1, int quality = 0);
    Objects::AutoPtr<ATarget> CreateDepthStencilTarget(uint32_t width, uint32_t height, int samples = 1,
                                                       int quality = 0);
    // The long form of the graphics context: (w, h, levels 1, array 1, usage,
    // bind, multisample type, quality).
    Objects::AutoPtr<ATarget> CreateDepthStencilTarget(uint32_t width, uint32_t height, int levels, int arraySize,
                                                       int usage, int bind, int samples, int quality)
    {
        return CreateDepthStencilTarget(width, height, samples, quality);
    }
    Objects::AutoPtr<ATarget> CreateOffscreenTarget(uint32_t width, uint32_t height, int format, int samples = 1,
                                                    int quality = 0);
    // The long form the render passes use: (w, h, levels 1, format, array 1,
    // usage, access, multisample type, quality).
    Objects::AutoPtr<ATarget> CreateOffscreenTarget(uint32_t width, uint32_t height, int levels, int format,
                                                    int arraySize, int usage, int access, int samples, int quality);

    // Binds up to 8 colour targets (null entries are skipped) and a depth
    // target (may be null).
    void SetRenderTargets(int count, ATarget* const* colour, ATarget* depth);
    void SetRenderTarget(ATarget* colour, ATarget* depth) { SetRenderTargets(colour ? 1 : 0, &colour, depth); }
    int RenderTargetCount() const;
    ATarget* RenderTarget(int i) const;
    ATarget* DepthStencilTarget() const;

    // Pixels from the top-left corner of the targets.
    void SetViewport(int x, int y, int width, int height);
    void GetViewport(int& x, int& y, int& width, int& height) const;

    // Clears the bound targets whatever the masks of the current states.
    void Clear(int flags, const vec4<float>& colour, float depth, int stencil);
    // Copies (and resolves) a whole target into one of the same size and
    // kind; false with a warning otherwise.
    bool CopyTarget(ATarget* source, ATarget* destination);
    // Shows a window target in its window. False for targets without a
    // window, or when the device has no window system.
    bool Present(ATarget* windowTarget);
    // Forgets the window's surface (call before the window goes away).
    void ReleaseWindow(uintptr_t window);

    // --- Frames: bookkeeping for the callers' frame structure.
    void BeginFrame(int flags = 0);
    void EndFrame();
    void BeginDrawing();
    void EndDrawing();
    void BeginScene();
    void EndScene();
    // Increased by every BeginScene.
    uint64_t SceneStamp() const { return m_sceneStamp.load(); }
    uint64_t FrameNumber() const { return m_frame.load(); }

    // --- Render states
    void SetBlendState(ABlendState* state, int flags = 0);
    void SetRasterizerState(ARasterizerState* state, int flags = 0);
    void SetDepthStencilState(ADepthStencilState* state, int flags = 0);
    ABlendState* BlendState() const;
    ARasterizerState* RasterizerState() const;
    ADepthStencilState* DepthStencilState() const;
    void PushBlendState();
    void PushRasterizerState();
    void PushDepthStencilState();
    // Restores the state of the matching push; without one nothing changes.
    void PopBlendState(int flags = 0);
    void PopRasterizerState(int flags = 0);
    void PopDepthStencilState(int flags = 0);
    // The device's state of that name, or null.
    Objects::AutoPtr<ARenderState> AcquireRenderState(const Objects::Name* name) const;
    std::vector<const Objects::Name*> RenderStateNames() const;

    // --- Textures and samplers
    void SetTexture(int unit, IBaseRaster* raster);
    void SetSamplerState(int unit, ASamplerState* sampler);
    TextureCache& Textures() { return *m_textures; }
    // Textures, targets, effects, vertex formats and sampler states.
    DeviceCaches& Caches() { return *m_caches; }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

    // Made by Sys::CreateVirtualDevice.
    static Objects::AutoPtr<AVirtualDevice> Create(const ACreationParameters& parameters, std::string& error);
    // The live device, or null.
    static AVirtualDevice* Current();

protected:
    explicit AVirtualDevice(const ACreationParameters& parameters);
    ~AVirtualDevice() override;

private:
    void Setup();
    void BindTargets();
    void ApplyStates();

    ACreationParameters m_parameters;
    ADeviceCaps m_caps;
    std::unique_ptr<TextureCache> m_textures;
    std::unique_ptr<DeviceCaches> m_caches;

    uint32_t m_framebuffer = 0;
    std::vector<Objects::AutoPtr<ATarget>> m_colourTargets;
    Objects::AutoPtr<ATarget> m_depthTarget;
    int m_viewport[4] = {0, 0, 0, 0};
    std::map<uintptr_t, void*> m_windowSurfaces;

    std::map<const Objects::Name*, Objects::AutoPtr<ARenderState>> m_namedStates;
    Objects::AutoPtr<ABlendState> m_blend;
    Objects::AutoPtr<ARasterizerState> m_rasterizer;
    Objects::AutoPtr<ADepthStencilState> m_depthStencil;
    std::vector<Objects::AutoPtr<ABlendState>> m_blendStack;
    std::vector<Objects::AutoPtr<ARasterizerState>> m_rasterizerStack;
    std::vector<Objects::AutoPtr<ADepthStencilState>> m_depthStencilStack;

    // Counters, read without the lock.
    std::atomic<uint64_t> m_sceneStamp{0};
    std::atomic<uint64_t> m_frame{0};
    int m_drawingDepth = 0;
};

// The device's render state of that name, or null.
GRAFO_EXPORT Objects::AutoPtr<ARenderState> AcquireRenderState(AVirtualDevice* device, const Objects::Name* name);

} // namespace Grafo::Devices
