/*
 * Runs the one rendering device of the process: it starts GL, keeps the bound targets and current
 * render states, and carries out clears, copies and presentation. Drawing goes into a single
 * framebuffer object whose attachments BindTargets swaps whenever the targets change. The blend,
 * rasterizer and depth-stencil states are kept as objects, so an operation that has to disturb GL
 * state ends by calling ApplyStates to apply them again. Methods that touch GL or this shared
 * state take a ContextLock, and they call each other while holding it, so the lock has to be
 * re-entrant.
 */
#include "AVirtualDevice.h"

#include <algorithm>
#include <type_traits>

#include "ASamplerState.h"
#include "BlendStates.h"
#include "ContextLock.h"
#include "DeviceCaches.h"
#include "DepthStencilStates.h"
#include "GLFormat.h"
#include "GLFunctions.h"
#include "GLRuntime.h"
#include "IBaseRaster.h"
#include "ObjModel.h"
#include "RasterizerStates.h"
#include "GrafoTextureCache.h"

namespace Grafo::Devices {

using detail::GL;
using Objects::AutoPtr;

namespace {

// Not an owning reference: Create sets it once Setup is done and the destructor clears it, so the
// device's life depends on the callers' AutoPtrs.
AVirtualDevice* g_device = nullptr;

void APIENTRY DebugMessage(GLenum source, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                           const void*)
{
    // Compile and link failures are reported by whoever compiled, with the
    // driver's log and what was compiled.
    if (source == GL_DEBUG_SOURCE_SHADER_COMPILER)
        return;
    // Passes on high-severity messages and errors of whatever severity. A medium performance hint
    // is dropped, while a low-severity error is reported.
    if (severity != GL_DEBUG_SEVERITY_HIGH && type != GL_DEBUG_TYPE_ERROR)
        return;
    std::wstring text;
    // Going through unsigned char keeps bytes above 127 from becoming negative before they are
    // widened.
    for (const char* p = message; p && *p; ++p)
        text += wchar_t(static_cast<unsigned char>(*p));
    Objects::ObjModel::Warning(L"OpenGL: " + text);
}

template <class State>
void Register(std::map<const Objects::Name*, AutoPtr<ARenderState>>& states, AVirtualDevice* device = nullptr)
{
    AutoPtr<ARenderState> s;
    // The choice is made at compile time because rasterizer states are constructed with the device
    // and the others without arguments; an ordinary if would have to compile both forms for each
    // State.
    if constexpr (std::is_base_of_v<ARasterizerState, State>)
        s = new State(device);
    else
        s = new State();
    // The state's own name is the key, so a second state with the same name would replace the
    // first.
    states[s->StateName()] = s;
}

} // namespace

AutoPtr<AVirtualDevice> AVirtualDevice::Create(const ACreationParameters& parameters, std::string& error)
{
    // While a device lives, later calls share it, and their parameters are ignored.
    if (g_device)
        return AutoPtr<AVirtualDevice>(g_device);
    // GL has to be running before Setup, which makes GL objects straight away. On failure there is
    // no device, and error is left to the runtime to fill.
    if (!detail::GLRuntime::Start(parameters.PreferSurfaceless(), error))
        return nullptr;
    AutoPtr<AVirtualDevice> device(new AVirtualDevice(parameters));
    device->Setup();
    g_device = device.get();
    return device;
}

AVirtualDevice* AVirtualDevice::Current()
{
    return g_device;
}

AVirtualDevice::AVirtualDevice(const ACreationParameters& parameters)
    : m_parameters(parameters)
    , m_textures(new TextureCache)
    , m_caches(new DeviceCaches(this, m_textures.get()))
{
}

AVirtualDevice::~AVirtualDevice()
{
    // The caches were given this device and the texture cache, so they are emptied while both
    // still exist.
    m_caches->Clear();
    {
        ContextLock lock;
        for (auto& w : m_windowSurfaces)
            detail::GLRuntime::DestroyWindowSurface(w.second);
        detail::GLRuntime::DeleteLater(detail::GLObjectKind::Framebuffer, m_framebuffer);
    }
    if (g_device == this)
        g_device = nullptr;
}

// Runs once, from Create, and must finish before other methods are used: it makes the framebuffer
// and the three current states that the rest of the class takes for granted.
void AVirtualDevice::Setup()
{
    ContextLock lock;
    const auto& gl = GL();
    m_caps.Measure();
    // The entry point is null where the driver does not offer debug output; the device then works
    // without those messages.
    if (gl.DebugMessageCallback) {
        gl.Enable(GL_DEBUG_OUTPUT);
        gl.DebugMessageCallback(DebugMessage, nullptr);
    }
    gl.GenFramebuffers(1, &m_framebuffer);
    // Direct3D 10 samples cube maps across face edges.
    gl.Enable(GL_TEXTURE_CUBE_MAP_SEAMLESS);

    Register<BlendOff>(m_namedStates);
    Register<BlendMultOver>(m_namedStates);
    Register<FillNoCull>(m_namedStates, this);
    Register<FillCullBack>(m_namedStates, this);
    Register<FillZNoBlendNoCull>(m_namedStates, this);
    Register<FillCullFront>(m_namedStates, this);
    Register<WireNoCull>(m_namedStates, this);
    Register<WireCullBack>(m_namedStates, this);
    Register<MSAAFillNoCull>(m_namedStates, this);
    Register<MSAAFillCullBack>(m_namedStates, this);
    Register<MSAAWireNoCull>(m_namedStates, this);
    Register<MSAAWireCullBack>(m_namedStates, this);
    Register<ZOff>(m_namedStates);
    Register<ZLess>(m_namedStates);
    Register<ZLessEqual>(m_namedStates);
    Register<ZLessNoW>(m_namedStates);

    // Direct3D's defaults: no blending, solid with back faces culled, depth
    // test less with writes.
    m_blend = new ABlendState;
    m_rasterizer = new ARasterizerState(this);
    m_depthStencil = new ADepthStencilState;
    // Brings GL in line with the three objects just made, so the tracked states and the real ones
    // agree from the start.
    ApplyStates();
}

// The three pointers are not checked. Setup fills them and setState ignores null, so they stay set
// for the device's life.
void AVirtualDevice::ApplyStates()
{
    m_blend->Apply();
    m_rasterizer->Apply();
    m_depthStencil->Apply();
}

AutoPtr<ATarget> AVirtualDevice::CreateWindowTarget(void* window, uint32_t width, uint32_t height, int format,
                                                    int samples, int quality)
{
    ATarget::Desc d;
    d.width = width;
    d.height = height;
    d.format = static_cast<_EFormat>(format);
    // A count of 0 or 1 both mean no multisampling and are stored as 0, so targets made with
    // either compare equal. A count of 4 is kept as it is.
    d.samples = samples > 1 ? samples : 0;
    d.quality = quality;
    d.window = reinterpret_cast<uintptr_t>(window);
    if (FormatInfo::IsDepth(d.format)) {
        Objects::ObjModel::Warning(L"A window target needs a colour format");
        return nullptr;
    }
    return ATarget::Create(d);
}

AutoPtr<ATarget> AVirtualDevice::CreateDepthStencilTarget(uint32_t width, uint32_t height, int samples, int quality)
{
    ATarget::Desc d;
    d.width = width;
    d.height = height;
    // The format is fixed, so depth targets made here match in format, which a depth blit in
    // CopyTarget requires.
    d.format = FORMAT_D24S8;
    d.samples = samples > 1 ? samples : 0;
    d.quality = quality;
    return ATarget::Create(d);
}

AutoPtr<ATarget> AVirtualDevice::CreateOffscreenTarget(uint32_t width, uint32_t height, int format, int samples,
                                                       int quality)
{
    ATarget::Desc d;
    d.width = width;
    d.height = height;
    d.format = static_cast<_EFormat>(format);
    d.samples = samples > 1 ? samples : 0;
    d.quality = quality;
    return ATarget::Create(d);
}

// The unnamed arguments are accepted and ignored; the result is the same as from the shorter
// overload.
AutoPtr<ATarget> AVirtualDevice::CreateOffscreenTarget(uint32_t width, uint32_t height, int, int format, int, int, int,
                                                       int samples, int quality)
{
    return CreateOffscreenTarget(width, height, format, samples, quality);
}

int AVirtualDevice::RenderTargetCount() const
{
    ContextLock lock;
    return int(m_colourTargets.size());
}

ATarget* AVirtualDevice::RenderTarget(int i) const
{
    ContextLock lock;
    // An index out of range gives null. The pointer is borrowed: it carries no reference, so a
    // caller that keeps it past the next SetRenderTargets must hold its own.
    return i >= 0 && i < int(m_colourTargets.size()) ? m_colourTargets[i].get() : nullptr;
}

void AVirtualDevice::SetRenderTargets(int count, ATarget* const* colour, ATarget* depth)
{
    ContextLock lock;
    m_colourTargets.clear();
    // Null and depth entries are skipped without leaving a gap: {A, null, B} puts A in slot 0 and
    // B in slot 1. Entries from MaxTargets on are not read, and colour is not touched when count
    // is 0.
    for (int i = 0; i < count && i < ABlendState::MaxTargets; ++i)
        if (colour[i] && !colour[i]->IsDepthStencil())
            m_colourTargets.emplace_back(colour[i]);
    // A colour target passed as depth is treated as no depth target.
    m_depthTarget = depth && depth->IsDepthStencil() ? depth : nullptr;
    BindTargets();
}

// Rebuilds the attachments of the device's framebuffer from m_colourTargets and m_depthTarget. The
// caller must hold the context lock.
void AVirtualDevice::BindTargets()
{
    const auto& gl = GL();
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    GLenum buffers[ABlendState::MaxTargets];
    int n = 0;
    uint32_t width = 0, height = 0;
    // Gives one attachment point the target's storage: the renderbuffer of a multisampled target,
    // the texture of a single-sample one, or nothing for null.
    auto attach = [&gl](GLenum point, ATarget* t) {
        if (!t) {
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, 0);
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, 0, 0);
        } else if (t->IsMultisampled()) {
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, 0, 0);
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, t->GLRenderbuffer());
        } else {
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, 0);
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, t->GLTexture(), 0);
        }
        // Being attached counts as being written, so a multisampled target is resolved afresh when
        // it is next sampled or read.
        if (t)
            t->MarkWritten();
    };
    // All slots are visited, not just the used ones, because the framebuffer is reused. Going from
    // three targets to one has to detach slots 1 and 2, or the old targets would stay attached.
    for (int i = 0; i < ABlendState::MaxTargets; ++i) {
        ATarget* t = i < int(m_colourTargets.size()) ? m_colourTargets[i].get() : nullptr;
        attach(GL_COLOR_ATTACHMENT0 + i, t);
        if (t) {
            buffers[n++] = GL_COLOR_ATTACHMENT0 + i;
            if (width == 0) {
                width = t->Width();
                height = t->Height();
            }
        }
    }
    attach(GL_DEPTH_STENCIL_ATTACHMENT, m_depthTarget.get());
    // The viewport takes the size of the first colour target; the depth target counts only when
    // there is no colour target.
    if (width == 0 && m_depthTarget) {
        width = m_depthTarget->Width();
        height = m_depthTarget->Height();
    }
    if (n > 0) {
        gl.DrawBuffers(n, buffers);
        gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        // With depth alone there is no colour attachment to write or read, as in a shadow pass, so
        // both colour buffers are turned off.
        gl.DrawBuffer(GL_NONE);
        gl.ReadBuffer(GL_NONE);
    }
    // An unusable combination is only reported; the targets stay bound. Having no targets at all
    // is allowed and is not checked.
    if ((n > 0 || m_depthTarget) && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Objects::ObjModel::Warning(L"The render targets cannot be used together (size or multisampling differ)");
    // Binding targets resets the viewport to their full size, so a caller that wants a smaller one
    // must set it after SetRenderTargets.
    if (width > 0)
        SetViewport(0, 0, int(width), int(height));
}

void AVirtualDevice::SetViewport(int x, int y, int width, int height)
{
    ContextLock lock;
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    // Row 0 is the top in both conventions, so the rectangle carries over.
    GL().Viewport(x, y, width, height);
    GL().Scissor(x, y, width, height);
}

ATarget* AVirtualDevice::DepthStencilTarget() const
{
    ContextLock lock;
    return m_depthTarget.get();
}

void AVirtualDevice::GetViewport(int& x, int& y, int& width, int& height) const
{
    ContextLock lock;
    x = m_viewport[0];
    y = m_viewport[1];
    width = m_viewport[2];
    height = m_viewport[3];
}

void AVirtualDevice::Clear(int flags, const vec4<float>& colour, float depth, int stencil)
{
    ContextLock lock;
    const auto& gl = GL();
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // GL clears obey the scissor rectangle and the write masks. The test is turned off and the
    // masks are opened below, so that the whole target is cleared whatever the current states say.
    gl.Disable(GL_SCISSOR_TEST);
    if (flags & CLEAR_TARGET) {
        const GLfloat c[4] = {colour.x, colour.y, colour.z, colour.w};
        for (size_t i = 0; i < m_colourTargets.size(); ++i) {
            // A blend state that masks out alpha, for instance, would otherwise leave the old
            // alpha in place.
            gl.ColorMaski(GLuint(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // An integer target must be cleared with the unsigned call. The colour is converted by
            // truncation, so 3.7 becomes 3.
            if (m_colourTargets[i]->Format() == FORMAT_R32UI) {
                const GLuint u[4] = {GLuint(colour.x), GLuint(colour.y), GLuint(colour.z), GLuint(colour.w)};
                gl.ClearBufferuiv(GL_COLOR, GLint(i), u);
            } else {
                gl.ClearBufferfv(GL_COLOR, GLint(i), c);
            }
            m_colourTargets[i]->MarkWritten();
        }
    }
    if (m_depthTarget && (flags & (CLEAR_DEPTH | CLEAR_STENCIL))) {
        gl.DepthMask(GL_TRUE);
        gl.StencilMask(0xFF);
        // Both parts are cleared in one call when both are asked for; otherwise the other part
        // keeps its contents. Depth and stencil flags have no effect without a depth target.
        if ((flags & CLEAR_DEPTH) && (flags & CLEAR_STENCIL)) {
            gl.ClearBufferfi(GL_DEPTH_STENCIL, 0, depth, stencil);
        } else if (flags & CLEAR_DEPTH) {
            gl.ClearBufferfv(GL_DEPTH, 0, &depth);
        } else {
            const GLint s = stencil;
            gl.ClearBufferiv(GL_STENCIL, 0, &s);
        }
        m_depthTarget->MarkWritten();
    }
    // Applies the current state objects again after the scissor test and masks were changed above.
    ApplyStates();
}

bool AVirtualDevice::CopyTarget(ATarget* source, ATarget* destination)
{
    // The blit below neither scales nor converts between colour and depth, so sizes and kinds must
    // match. The destination must be single-sample because it is attached by its texture.
    if (!source || !destination || source == destination || source->Width() != destination->Width() ||
        source->Height() != destination->Height() || source->IsDepthStencil() != destination->IsDepthStencil() ||
        destination->IsMultisampled()) {
        Objects::ObjModel::Warning(L"fail to copy raster");
        return false;
    }
    ContextLock lock;
    const auto& gl = GL();
    const bool depth = source->IsDepthStencil();
    const GLenum point = depth ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    GLuint fbo[2];
    gl.GenFramebuffers(2, fbo);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
    // A multisampled source is attached by its renderbuffer, so the blit itself resolves it and
    // the companion texture is not involved.
    if (source->IsMultisampled())
        gl.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER, point, GL_RENDERBUFFER, source->GLRenderbuffer());
    else
        gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, point, GL_TEXTURE_2D, source->GLTexture(), 0);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_2D, destination->GLTexture(), 0);
    gl.Disable(GL_SCISSOR_TEST);
    const GLbitfield mask = depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
    gl.BlitFramebuffer(0, 0, source->Width(), source->Height(), 0, 0, destination->Width(), destination->Height(), mask,
                       GL_NEAREST);
    const bool ok = gl.GetError() == GL_NO_ERROR;
    gl.DeleteFramebuffers(2, fbo);
    // Both framebuffer bindings were moved to the temporary pair, so the device's own is bound
    // again before further drawing.
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    destination->MarkWritten();
    ApplyStates();
    if (!ok)
        Objects::ObjModel::Warning(L"fail to copy raster");
    return ok;
}

bool AVirtualDevice::Present(ATarget* target)
{
    if (!target || !target->WindowHandle() || !detail::GLRuntime::HasWindowSystem())
        return false;
    ContextLock lock;
    const auto& gl = GL();
    // The surface is made at the first Present to a window and kept for later ones. This is a
    // reference into the map, so assigning it below stores the new surface.
    void*& surface = m_windowSurfaces[target->WindowHandle()];
    if (!surface)
        surface = detail::GLRuntime::CreateWindowSurface(target->WindowHandle());
    if (!surface) {
        // Removes the empty entry that the lookup created, so the map holds only real surfaces and
        // a later Present tries again.
        m_windowSurfaces.erase(target->WindowHandle());
        Objects::ObjModel::Warning(L"The window cannot be drawn into");
        return false;
    }
    const GLuint texture = target->ResolvedTexture();
    if (!detail::GLRuntime::MakeCurrentOn(surface))
        return false;
    int windowWidth = int(target->Width()), windowHeight = int(target->Height());
    detail::GLRuntime::SurfaceSize(surface, windowWidth, windowHeight);
    GLuint read = 0;
    gl.GenFramebuffers(1, &read);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, read);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.Disable(GL_SCISSOR_TEST);
    // Row 0 of the target is the top; the window's row 0 is its bottom.
    const GLint w = GLint(target->Width()), h = GLint(target->Height());
    // The destination's y runs downwards, which flips the image without scaling it. With a target
    // 600 high in a window 700 high, row 0 lands at y 700, the top edge, and the last row ends at
    // y 100, leaving a strip below. In a window 500 high the range is 500 to -100, and GL clips
    // the lower 100 rows.
    gl.BlitFramebuffer(0, 0, w, h, 0, windowHeight, w, windowHeight - h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const bool swapped = detail::GLRuntime::SwapBuffers(surface);
    gl.DeleteFramebuffers(1, &read);
    // Leaves the window's surface; then the device's framebuffer is bound again in place of the
    // default one used for the blit.
    detail::GLRuntime::MakeCurrentOn(nullptr);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    ApplyStates();
    return swapped;
}

// Drops the surface kept for a window; a window that was never presented to is ignored. Since the
// map is keyed by handle, an entry left behind would be found again by a new window that is given
// the same handle.
void AVirtualDevice::ReleaseWindow(uintptr_t window)
{
    ContextLock lock;
    auto it = m_windowSurfaces.find(window);
    if (it == m_windowSurfaces.end())
        return;
    detail::GLRuntime::DestroyWindowSurface(it->second);
    m_windowSurfaces.erase(it);
}

void AVirtualDevice::BeginFrame(int)
{
    ++m_frame;
}

void AVirtualDevice::EndFrame() {}

void AVirtualDevice::BeginDrawing()
{
    ContextLock lock;
    ++m_drawingDepth;
}

void AVirtualDevice::EndDrawing()
{
    ContextLock lock;
    // An EndDrawing without a matching BeginDrawing leaves the depth at 0. The flush happens at
    // each call, nested ones included.
    if (m_drawingDepth > 0)
        --m_drawingDepth;
    GL().Flush();
}

void AVirtualDevice::BeginScene()
{
    ++m_sceneStamp;
}

void AVirtualDevice::EndScene() {}

namespace {

// Makes a state object current and applies it; a null state changes nothing.
template <typename State>
void setState(AutoPtr<State>& current, State* state)
{
    // Ignoring null here is what lets ApplyStates use the current states unchecked.
    if (!state)
        return;
    ContextLock lock;
    // The state is applied even if it is already current, so setting it again brings GL up to date
    // after the object was changed.
    current = state;
    current->Apply();
}

} // namespace

void AVirtualDevice::SetBlendState(ABlendState* state, int)
{
    setState(m_blend, state);
}

void AVirtualDevice::SetRasterizerState(ARasterizerState* state, int)
{
    setState(m_rasterizer, state);
}

void AVirtualDevice::SetDepthStencilState(ADepthStencilState* state, int)
{
    setState(m_depthStencil, state);
}

namespace {

// Takes the top of a state stack and applies it; an empty stack changes nothing.
template <typename State, typename Apply>
void popState(std::vector<AutoPtr<State>>& stack, Apply apply)
{
    ContextLock lock;
    if (stack.empty())
        return;
    // The copy keeps the state alive once its stack entry is gone, as that entry may hold the last
    // reference.
    AutoPtr<State> s = stack.back();
    stack.pop_back();
    apply(s.get());
}

} // namespace

void AVirtualDevice::PushBlendState()
{
    ContextLock lock;
    // Saves a reference, not a copy: changes made to the state object between push and pop are
    // still there after the pop.
    m_blendStack.push_back(m_blend);
}

void AVirtualDevice::PushRasterizerState()
{
    ContextLock lock;
    m_rasterizerStack.push_back(m_rasterizer);
}

void AVirtualDevice::PushDepthStencilState()
{
    ContextLock lock;
    m_depthStencilStack.push_back(m_depthStencil);
}

void AVirtualDevice::PopBlendState(int flags)
{
    // The pop goes through the setter, so the restored state becomes current and reaches GL in one
    // step.
    popState(m_blendStack, [this, flags](ABlendState* s) { SetBlendState(s, flags); });
}

void AVirtualDevice::PopRasterizerState(int flags)
{
    popState(m_rasterizerStack, [this, flags](ARasterizerState* s) { SetRasterizerState(s, flags); });
}

void AVirtualDevice::PopDepthStencilState(int flags)
{
    popState(m_depthStencilStack, [this, flags](ADepthStencilState* s) { SetDepthStencilState(s, flags); });
}

ABlendState* AVirtualDevice::BlendState() const
{
    ContextLock lock;
    return m_blend.get();
}

ARasterizerState* AVirtualDevice::RasterizerState() const
{
    ContextLock lock;
    return m_rasterizer.get();
}

ADepthStencilState* AVirtualDevice::DepthStencilState() const
{
    ContextLock lock;
    return m_depthStencil.get();
}

// Looks up a state registered in Setup by its interned name. The object is shared among all who
// ask, so a change to it is seen by each of them; an unknown name gives null.
AutoPtr<ARenderState> AVirtualDevice::AcquireRenderState(const Objects::Name* name) const
{
    ContextLock lock;
    auto it = m_namedStates.find(name);
    return it == m_namedStates.end() ? AutoPtr<ARenderState>() : it->second;
}

std::vector<const Objects::Name*> AVirtualDevice::RenderStateNames() const
{
    ContextLock lock;
    std::vector<const Objects::Name*> names;
    // The names come in the map's order, which is that of their addresses, not alphabetical or by
    // registration.
    for (const auto& s : m_namedStates)
        names.push_back(s.first);
    return names;
}

void AVirtualDevice::SetTexture(int unit, IBaseRaster* raster)
{
    ContextLock lock;
    if (raster) {
        raster->BindForSampling(unit);
        return;
    }
    // With no raster, both the 2D and the cube binding are cleared, since either kind may have
    // been left on the unit.
    const auto& gl = GL();
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.BindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

void AVirtualDevice::SetSamplerState(int unit, ASamplerState* sampler)
{
    ContextLock lock;
    if (sampler)
        sampler->Bind(unit);
    else
        ASamplerState::Unbind(unit);
}

const Objects::Name* AVirtualDevice::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"AVirtualDevice");
    return name;
}

Objects::AObject* AVirtualDevice::GetInterface(const Objects::Name* name)
{
    return name == AVirtualDevice::ClassName() ? this : Objects::AObject::GetInterface(name);
}

AutoPtr<ARenderState> AcquireRenderState(AVirtualDevice* device, const Objects::Name* name)
{
    // Lets callers ask without checking for a device first: a null device gives a null state, just
    // as an unknown name does.
    return device ? device->AcquireRenderState(name) : AutoPtr<ARenderState>();
}

} // namespace Grafo::Devices
