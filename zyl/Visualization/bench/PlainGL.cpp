/*
 * Opens an OpenGL 3.3 core context without a window through EGL and supplies what a plain frame
 * needs: programs, framebuffers and the clear at its start. start() has to succeed first, because
 * it fills the table m_gl through which the other methods call OpenGL. Those methods do not make
 * the context current; the caller holds a Current while it issues GL calls, and its destructor
 * puts the thread's earlier context back. Setup failures return false or 0, with the reason in
 * error.
 */
#include "PlainGL.h"

#include <EGL/eglext.h>

PlainGLContext::~PlainGLContext()
{
    if (m_context != EGL_NO_CONTEXT)
        eglDestroyContext(m_display, m_context);
}

bool PlainGLContext::start(std::string& error)
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no platform displays";
        return false;
    }
    // Without a surface there is no default framebuffer to draw to, so frames must go to a
    // framebuffer object.
    m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    // The bound API decides what eglCreateContext makes, and EGL starts out with OpenGL ES, so
    // desktop OpenGL is chosen before the context is created.
    if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API)) {
        error = "no surfaceless EGL display";
        return false;
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    m_context = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (m_context == EGL_NO_CONTEXT) {
        error = "no OpenGL 3.3 core context of the anchor's own";
        return false;
    }
    // Stays in scope until the return, so the caller's context comes back on the failure paths
    // below too.
    const Current current(*this);
    if (!current.ok()) {
        error = "the anchor's context cannot be made current";
        return false;
    }
    bool complete = true;
// An entry named GenBuffers looks up "glGenBuffers"; a single null pointer leaves complete false
// for the rest of the list.
#define PLAIN_GL_LOAD(type, name)                                      \
    m_gl.name = reinterpret_cast<type>(eglGetProcAddress("gl" #name)); \
    complete = complete && m_gl.name;
    PLAIN_GL_FUNCTIONS(PLAIN_GL_LOAD)
#undef PLAIN_GL_LOAD
    if (!complete)
        error = "the anchor's context lacks OpenGL 3.3 functions";
    return complete;
}

// The initializers record the thread's binding before the body replaces it, which also lets these
// guards nest.
PlainGLContext::Current::Current(const PlainGLContext& context)
    : m_display(eglGetCurrentDisplay())
    , m_context(eglGetCurrentContext())
    , m_draw(eglGetCurrentSurface(EGL_DRAW))
    , m_read(eglGetCurrentSurface(EGL_READ))
{
    m_ok = eglMakeCurrent(context.m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, context.m_context) == EGL_TRUE;
}

PlainGLContext::Current::~Current()
{
    // With no earlier context the saved display may be none, so the release goes through the
    // display that is current now.
    if (m_context != EGL_NO_CONTEXT)
        eglMakeCurrent(m_display, m_draw, m_read, m_context);
    else
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

GLuint PlainGLContext::program(const char* vertex, const char* fragment, std::string& error) const
{
    const PlainGLFunctions& gl = m_gl;
    const GLuint program = gl.CreateProgram();
    for (const auto& [kind, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                       std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = gl.CreateShader(kind);
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            error = std::string("the anchor's shader does not compile: ") + log;
            return 0;
        }
        gl.AttachShader(program, shader);
    }
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("the anchor's program does not link: ") + log;
        return 0;
    }
    return program;
}

GLuint PlainGLContext::framebuffer(int width, int height, int colors, std::string& error) const
{
    if (colors < 1 || colors > 7) {
        error = "the anchor's framebuffer has 1 to 7 colour targets";
        return 0;
    }
    const PlainGLFunctions& gl = m_gl;
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLenum drawn[8];
    // One pass more than there are colours: with colors = 1, i = 0 makes colour attachment 0 and i
    // = 1 the depth buffer.
    for (int i = 0; i <= colors; ++i) {
        GLuint buffer = 0;
        gl.GenRenderbuffers(1, &buffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, buffer);
        const bool depth = i == colors;
        gl.RenderbufferStorage(GL_RENDERBUFFER, depth ? GL_DEPTH_COMPONENT24 : GL_RGBA8, width, height);
        const GLenum point = depth ? GL_DEPTH_ATTACHMENT : GLenum(GL_COLOR_ATTACHMENT0 + i);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, buffer);
        if (!depth)
            drawn[i] = point;
    }
    // A new framebuffer object draws only to attachment 0, so further fragment outputs need this
    // list.
    gl.DrawBuffers(colors, drawn);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the anchor's targets are not complete";
        return 0;
    }
    return framebuffer;
}

// Depth is cleared to 1, the farthest value, which suits GL_LESS or GL_LEQUAL. glClear obeys the
// write masks, so a caller that turned depth writes off must turn them on again before the next
// frame.
void PlainGLContext::beginFrame(GLuint framebuffer, int width, int height, const float clear[4], GLenum depthTest) const
{
    const PlainGLFunctions& gl = m_gl;
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.Viewport(0, 0, width, height);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(depthTest);
    gl.ClearColor(clear[0], clear[1], clear[2], clear[3]);
    gl.ClearDepth(1.0);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
