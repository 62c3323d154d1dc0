/*
 * Keeps one process-wide EGL context with its OpenGL function table, and the queue of GL names
 * waiting to be deleted. StartNow builds a Runtime step by step and publishes it in g_runtime as
 * its last act, so the other functions test that pointer to learn whether there is a context. A
 * start may run on a thread of its own; Start, Started and Stop first wait for it. Afterwards
 * MakeCurrent binds the context to the calling thread and empties the queue that DeleteLater fills
 * from threads not holding the context.
 */
#include "GLRuntime.h"

#include <cstdlib>
#include <cstring>
#include <future>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <X11/Xlib.h>

#include "ContextLock.h"

namespace Grafo::Devices::detail {

namespace {

// x11 is null on the surfaceless platform, and config then stays null too; both are set when
// windows can get surfaces.
struct Runtime {
    ::Display* x11 = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    GLFunctions gl;
    std::vector<std::string> extensions;
    std::string version, renderer;

    // Guards pending alone; the other fields are filled in before the runtime is published.
    std::mutex pendingMutex;
    std::vector<std::pair<GLObjectKind, uint32_t>> pending;
};

// Null until StartNow has succeeded, and null again after Stop.
Runtime* g_runtime = nullptr;

// A start begun ahead on a thread of its own (StartAhead), until the first
// caller that needs the context waits for it.
std::mutex g_aheadMutex;
std::future<void> g_ahead;

// Waits for a start begun ahead, if any. One that failed left no runtime:
// the next Start tries again and says why.
void WaitForStartAhead()
{
    // Held during the wait, so a second caller blocks here as well and then finds the start
    // finished.
    std::lock_guard<std::mutex> lock(g_aheadMutex);
    // get() leaves the future invalid, so a start is waited for once and StartAhead may begin
    // another after a failure.
    if (g_ahead.valid())
        g_ahead.get();
}

// The context must be current on the calling thread, because GL deletes names in the current
// context.
void DeleteNow(const GLFunctions& gl, GLObjectKind kind, GLuint name)
{
    switch (kind) {
    case GLObjectKind::Texture: gl.DeleteTextures(1, &name); break;
    case GLObjectKind::Buffer: gl.DeleteBuffers(1, &name); break;
    case GLObjectKind::Framebuffer: gl.DeleteFramebuffers(1, &name); break;
    case GLObjectKind::Renderbuffer: gl.DeleteRenderbuffers(1, &name); break;
    case GLObjectKind::VertexArray: gl.DeleteVertexArrays(1, &name); break;
    case GLObjectKind::Program: gl.DeleteProgram(name); break;
    case GLObjectKind::Sampler: gl.DeleteSamplers(1, &name); break;
    case GLObjectKind::Query: gl.DeleteQueries(1, &name); break;
    }
}

// Takes ownership of r: it is deleted here and must not be used afterwards. The result is false so
// that callers can return the call directly.
bool Fail(std::string& error, const std::string& what, Runtime* r)
{
    char code[32];
    // Read before eglTerminate, since each EGL call replaces the stored error. A bad match, for
    // example, adds " (EGL error 0x3009)" to the message.
    std::snprintf(code, sizeof code, " (EGL error 0x%x)", eglGetError());
    error = what + code;
    // The EGL display was opened on the X connection, so it is terminated before that connection
    // is closed.
    if (r->display != EGL_NO_DISPLAY)
        eglTerminate(r->display);
    if (r->x11)
        XCloseDisplay(r->x11);
    delete r;
    return false;
}

} // namespace

// Requires a started runtime: the pointer is dereferenced without a check, and the reference ends
// with Stop.
const GLFunctions& GL()
{
    return g_runtime->gl;
}

void GLRuntime::StartAhead(bool preferSurfaceless)
{
    std::lock_guard<std::mutex> lock(g_aheadMutex);
    if (g_runtime || g_ahead.valid())
        return;
    // The context's display is one of its own, used on that thread while
    // the caller's toolkit goes on with its own.
    XInitThreads();
    // The thread runs StartNow and not Start, which would wait for this same future and never
    // return.
    g_ahead = std::async(std::launch::async, [preferSurfaceless] {
        std::string error;
        StartNow(preferSurfaceless, error);
    });
}

bool GLRuntime::Start(bool preferSurfaceless, std::string& error)
{
    WaitForStartAhead();
    return StartNow(preferSurfaceless, error);
}

bool GLRuntime::StartNow(bool preferSurfaceless, std::string& error)
{
    // Makes a repeated start succeed without touching the running context; preferSurfaceless then
    // has no effect.
    if (g_runtime)
        return true;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no platform displays (EGL_EXT_platform_base)";
        return false;
    }
    Runtime* r = new Runtime;
    // An unset or empty DISPLAY, or a server that does not answer, leaves x11 null and so selects
    // the surfaceless platform below.
    const char* displayName = std::getenv("DISPLAY");
    if (!preferSurfaceless && displayName && *displayName)
        r->x11 = XOpenDisplay(nullptr);
    if (r->x11)
        r->display = getPlatformDisplay(EGL_PLATFORM_X11_KHR, r->x11, nullptr);
    else
        r->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (r->display == EGL_NO_DISPLAY || !eglInitialize(r->display, &major, &minor))
        return Fail(error, "Cannot open an EGL display", r);
    // EGL's default API is OpenGL ES; without this call the context request below would not be for
    // desktop OpenGL.
    if (!eglBindAPI(EGL_OPENGL_API))
        return Fail(error, "EGL cannot bind OpenGL", r);

    if (r->x11) {
        // Window surfaces need a config the context is compatible with.
        const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                     EGL_WINDOW_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
        // eglChooseConfig also succeeds when nothing matches, with a count of 0, so both results
        // are tested.
        EGLint count = 0;
        if (!eglChooseConfig(r->display, attributes, &r->config, 1, &count) || count < 1)
            return Fail(error, "No EGL configuration for OpenGL windows", r);
    }
    // 3.3 core exactly, even where the driver offers more.
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // Without X11 no config was chosen, and the context is made without one.
    r->context =
        eglCreateContext(r->display, r->config ? r->config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (r->context == EGL_NO_CONTEXT)
        return Fail(error, "Cannot create an OpenGL 3.3 core context", r);
    // MakeCurrent binds the context without a surface in the same way, so a driver that cannot do
    // this is turned down here. The loading and the GL queries below also need a current context.
    if (!eglMakeCurrent(r->display, EGL_NO_SURFACE, EGL_NO_SURFACE, r->context)) {
        eglDestroyContext(r->display, r->context);
        return Fail(error, "The OpenGL context cannot be made current without a surface", r);
    }

    bool complete = true;
// Looks up each function by its GL name, so DeleteTextures is loaded from "glDeleteTextures". One
// null pointer turns complete false for good.
#define GRAFO_GL_LOAD(type, name)                                       \
    r->gl.name = reinterpret_cast<type>(eglGetProcAddress("gl" #name)); \
    complete = complete && r->gl.name;
    GRAFO_GL_FUNCTIONS(GRAFO_GL_LOAD)
#undef GRAFO_GL_LOAD
    if (complete) {
        GLint count = 0;
        // A core profile does not offer the extensions as one string; they are read by index.
        r->gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i)
            r->extensions.emplace_back(reinterpret_cast<const char*>(r->gl.GetStringi(GL_EXTENSIONS, i)));
        r->version = reinterpret_cast<const char*>(r->gl.GetString(GL_VERSION));
        r->renderer = reinterpret_cast<const char*>(r->gl.GetString(GL_RENDERER));
        // Not part of 3.3 core, so it is loaded apart from the table and may be null without
        // failing the start.
        r->gl.DebugMessageCallback =
            reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(eglGetProcAddress("glDebugMessageCallback"));
    }
    // A context can be current on one thread at a time. This may be the thread of StartAhead, so
    // it lets go before another thread takes over.
    eglMakeCurrent(r->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (!complete) {
        eglDestroyContext(r->display, r->context);
        return Fail(error, "The OpenGL context lacks 3.3 core functions", r);
    }
    g_runtime = r;
    return true;
}

bool GLRuntime::Started()
{
    WaitForStartAhead();
    return g_runtime != nullptr;
}

void GLRuntime::Stop()
{
    WaitForStartAhead();
    if (!g_runtime)
        return;
    Runtime* r = g_runtime;
    // A context that is still current is not destroyed until it is released, hence this comes
    // first.
    eglMakeCurrent(r->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(r->display, r->context);
    eglTerminate(r->display);
    if (r->x11)
        XCloseDisplay(r->x11);
    g_runtime = nullptr;
    // Names still queued for deletion go with the runtime; their objects ended with the context.
    delete r;
}

void GLRuntime::MakeCurrent()
{
    if (!g_runtime)
        return;
    eglMakeCurrent(g_runtime->display, EGL_NO_SURFACE, EGL_NO_SURFACE, g_runtime->context);
    // Only now is the context current, which the queued deletions need.
    Drain();
}

void GLRuntime::ReleaseCurrent()
{
    if (!g_runtime)
        return;
    // Making no context current flushes the commands of this thread.
    eglMakeCurrent(g_runtime->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void GLRuntime::DeleteLater(GLObjectKind kind, uint32_t name)
{
    // Without a runtime the object's context is gone, and the object with it.
    if (!g_runtime || name == 0)
        return;
    // The holder of the lock has the context current, so the queue is not needed.
    if (ContextLock::HeldByCurrentThread()) {
        DeleteNow(g_runtime->gl, kind, name);
        return;
    }
    std::lock_guard<std::mutex> lock(g_runtime->pendingMutex);
    g_runtime->pending.emplace_back(kind, name);
}

void GLRuntime::Drain()
{
    std::vector<std::pair<GLObjectKind, uint32_t>> pending;
    {
        // The queue is swapped out under the mutex and deleted after it is released, so other
        // threads can go on queueing during the GL calls. What they add waits for the next
        // MakeCurrent.
        std::lock_guard<std::mutex> lock(g_runtime->pendingMutex);
        pending.swap(g_runtime->pending);
    }
    for (const auto& p : pending)
        DeleteNow(g_runtime->gl, p.first, p.second);
}

bool GLRuntime::HasWindowSystem()
{
    return g_runtime && g_runtime->x11;
}

void* GLRuntime::CreateWindowSurface(uintptr_t nativeWindow)
{
    if (!HasWindowSystem() || nativeWindow == 0)
        return nullptr;
    // Uses the config the context was created with, which keeps the two compatible.
    EGLSurface s = eglCreateWindowSurface(g_runtime->display, g_runtime->config,
                                          static_cast<EGLNativeWindowType>(nativeWindow), nullptr);
    return s == EGL_NO_SURFACE ? nullptr : s;
}

void GLRuntime::DestroyWindowSurface(void* surface)
{
    if (g_runtime && surface)
        eglDestroySurface(g_runtime->display, static_cast<EGLSurface>(surface));
}

bool GLRuntime::MakeCurrentOn(void* surface)
{
    if (!g_runtime)
        return false;
    // A null surface brings the context back to no surface. Unlike MakeCurrent, this leaves the
    // deletion queue alone.
    EGLSurface s = surface ? static_cast<EGLSurface>(surface) : EGL_NO_SURFACE;
    return eglMakeCurrent(g_runtime->display, s, s, g_runtime->context) == EGL_TRUE;
}

bool GLRuntime::SwapBuffers(void* surface)
{
    return g_runtime && surface && eglSwapBuffers(g_runtime->display, static_cast<EGLSurface>(surface)) == EGL_TRUE;
}

bool GLRuntime::SurfaceSize(void* surface, int& width, int& height)
{
    if (!g_runtime || !surface)
        return false;
    // Queried into locals, so width and height keep their values when either query fails.
    EGLint w = 0, h = 0;
    if (!eglQuerySurface(g_runtime->display, static_cast<EGLSurface>(surface), EGL_WIDTH, &w) ||
        !eglQuerySurface(g_runtime->display, static_cast<EGLSurface>(surface), EGL_HEIGHT, &h))
        return false;
    width = w;
    height = h;
    return true;
}

std::string GLRuntime::Version()
{
    return g_runtime ? g_runtime->version : std::string();
}

std::string GLRuntime::Renderer()
{
    return g_runtime ? g_runtime->renderer : std::string();
}

bool GLRuntime::HasExtension(const char* name)
{
    if (!g_runtime)
        return false;
    // Compares whole names: "GL_EXT_texture" does not match an entry "GL_EXT_texture_array".
    for (const std::string& e : g_runtime->extensions)
        if (e == name)
            return true;
    return false;
}

} // namespace Grafo::Devices::detail
