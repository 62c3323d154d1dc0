#include "PlainGLIDPick.h"

#include <algorithm>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

// The OpenGL functions the pick uses, looked up through EGL.
#define PLAIN_GL_FUNCTIONS(X)                                                                                          \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                                       \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                                       \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                                     \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                                     \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                               \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                                       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                                         \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                                                               \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                                                                 \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                                 \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                               \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                                 \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                                                                 \
    X(PFNGLCLEARPROC, Clear)                                                                                           \
    X(PFNGLENABLEPROC, Enable)                                                                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                             \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                             \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                           \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                               \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                                     \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                           \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                             \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                               \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                             \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                                   \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                                 \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                                 \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                                   \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                                       \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                                       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                                 \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                                 \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                                 \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                               \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer)                                                             \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                                       \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)

struct PlainGLIDPick::Gl {
#define PLAIN_GL_MEMBER(type, name) type name = nullptr;
    PLAIN_GL_FUNCTIONS(PLAIN_GL_MEMBER)
#undef PLAIN_GL_MEMBER
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0, program = 0, vertexArray = 0, buffers[3] = {0, 0, 0};
    GLint groupLocation = -1, transformLocation = -1;
};

namespace {

// Makes the pick's context current for the life of the object and then
// gives the thread its earlier context back.
class Current {
public:
    Current(EGLDisplay display, EGLContext context)
        : m_display(eglGetCurrentDisplay()), m_context(eglGetCurrentContext()),
          m_draw(eglGetCurrentSurface(EGL_DRAW)), m_read(eglGetCurrentSurface(EGL_READ))
    {
        m_ok = eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    }
    ~Current()
    {
        if (m_context != EGL_NO_CONTEXT)
            eglMakeCurrent(m_display, m_draw, m_read, m_context);
        else
            eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    bool ok() const { return m_ok; }

private:
    EGLDisplay m_display;
    EGLContext m_context;
    EGLSurface m_draw, m_read;
    bool m_ok = false;
};

const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in uint aCode;
uniform vec4 uTransform;
flat out uint vCode;
void main()
{
    vCode = aCode;
    gl_Position = vec4(aPosition.xy * uTransform.xy + uTransform.zw, aPosition.z, 1.0);
}
)";

const char* const kFragment = R"(#version 330 core
flat in uint vCode;
uniform vec4 uGroup;
layout(location = 0) out vec4 oLocal;
layout(location = 1) out vec4 oGroup;
void main()
{
    uint c = vCode;
    oLocal = vec4(float(c & 255u), float((c >> 8) & 255u), float((c >> 16) & 255u), float(c >> 24)) / 255.0;
    oGroup = uGroup;
}
)";

} // namespace

PlainGLIDPick::PlainGLIDPick() : m_gl(new Gl) {}

PlainGLIDPick::~PlainGLIDPick()
{
    if (m_gl->context != EGL_NO_CONTEXT)
        eglDestroyContext(m_gl->display, m_gl->context);
}

bool PlainGLIDPick::start(int width, int height, std::string& error)
{
    Gl& gl = *m_gl;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no platform displays";
        return false;
    }
    gl.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (gl.display == EGL_NO_DISPLAY || !eglInitialize(gl.display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API)) {
        error = "no surfaceless EGL display";
        return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    gl.context = eglCreateContext(gl.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (gl.context == EGL_NO_CONTEXT) {
        error = "no OpenGL 3.3 core context for the anchor";
        return false;
    }
    const Current current(gl.display, gl.context);
    if (!current.ok()) {
        error = "the anchor's context cannot be made current";
        return false;
    }
    bool complete = true;
#define PLAIN_GL_LOAD(type, name)                                                                                      \
    gl.name = reinterpret_cast<type>(eglGetProcAddress("gl" #name));                                                   \
    complete = complete && gl.name;
    PLAIN_GL_FUNCTIONS(PLAIN_GL_LOAD)
#undef PLAIN_GL_LOAD
    if (!complete) {
        error = "the anchor's context lacks OpenGL 3.3 functions";
        return false;
    }

    m_width = width;
    m_height = height;
    GLuint renderbuffers[3];
    gl.GenRenderbuffers(3, renderbuffers);
    gl.GenFramebuffers(1, &gl.framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
    const GLenum formats[3] = {GL_RGBA8, GL_RGBA8, GL_DEPTH_COMPONENT24};
    const GLenum points[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_DEPTH_ATTACHMENT};
    for (int i = 0; i < 3; ++i) {
        gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffers[i]);
        gl.RenderbufferStorage(GL_RENDERBUFFER, formats[i], width, height);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, points[i], GL_RENDERBUFFER, renderbuffers[i]);
    }
    const GLenum targets[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    gl.DrawBuffers(2, targets);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the anchor's targets are not complete";
        return false;
    }

    gl.program = gl.CreateProgram();
    const auto compile = [&gl, &error](GLenum kind, const char* source) {
        const GLuint shader = gl.CreateShader(kind);
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            error = std::string("the anchor's shader does not compile: ") + log;
            return false;
        }
        gl.AttachShader(gl.program, shader);
        return true;
    };
    if (!compile(GL_VERTEX_SHADER, kVertex) || !compile(GL_FRAGMENT_SHADER, kFragment))
        return false;
    gl.LinkProgram(gl.program);
    GLint linked = 0;
    gl.GetProgramiv(gl.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        gl.GetProgramInfoLog(gl.program, sizeof log, nullptr, log);
        error = std::string("the anchor's program does not link: ") + log;
        return false;
    }
    gl.groupLocation = gl.GetUniformLocation(gl.program, "uGroup");
    gl.transformLocation = gl.GetUniformLocation(gl.program, "uTransform");
    gl.GenVertexArrays(1, &gl.vertexArray);
    gl.GenBuffers(3, gl.buffers);
    return true;
}

void PlainGLIDPick::setScene(const std::vector<float>& positions, const std::vector<uint32_t>& codes,
                             const std::vector<uint32_t>& indices, uint32_t groupCode, const float scale[2],
                             const float offset[2])
{
    Gl& gl = *m_gl;
    const Current current(gl.display, gl.context);
    gl.BindVertexArray(gl.vertexArray);
    gl.BindBuffer(GL_ARRAY_BUFFER, gl.buffers[0]);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)), positions.data(), GL_STATIC_DRAW);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.EnableVertexAttribArray(0);
    gl.BindBuffer(GL_ARRAY_BUFFER, gl.buffers[1]);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(codes.size() * sizeof(uint32_t)), codes.data(), GL_STATIC_DRAW);
    gl.VertexAttribIPointer(1, 1, GL_UNSIGNED_INT, 0, nullptr);
    gl.EnableVertexAttribArray(1);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.buffers[2]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                  GL_STATIC_DRAW);
    m_indexCount = int(indices.size());
    gl.UseProgram(gl.program);
    const uint32_t g = groupCode;
    gl.Uniform4f(gl.groupLocation, float(g & 255u) / 255.f, float((g >> 8) & 255u) / 255.f,
                 float((g >> 16) & 255u) / 255.f, float(g >> 24) / 255.f);
    gl.Uniform4f(gl.transformLocation, scale[0], scale[1], offset[0], offset[1]);
}

void PlainGLIDPick::pick(std::vector<uint64_t>& distinct)
{
    Gl& gl = *m_gl;
    {
        const Current current(gl.display, gl.context);
        gl.BindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
        gl.Viewport(0, 0, m_width, m_height);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LESS);
        gl.ClearColor(0, 0, 0, 0);
        gl.ClearDepth(1.0);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.UseProgram(gl.program);
        gl.BindVertexArray(gl.vertexArray);
        gl.DrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
        const size_t bytes = size_t(m_width) * size_t(m_height) * 4;
        m_local.resize(bytes);
        m_group.resize(bytes);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
        gl.ReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_local.data());
        gl.ReadBuffer(GL_COLOR_ATTACHMENT1);
        gl.ReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_group.data());
    }
    const size_t pixels = size_t(m_width) * size_t(m_height);
    m_pairs.resize(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* l = &m_local[4 * i];
        const uint8_t* g = &m_group[4 * i];
        const uint32_t local = uint32_t(l[0]) | uint32_t(l[1]) << 8 | uint32_t(l[2]) << 16 | uint32_t(l[3]) << 24;
        const uint32_t group = uint32_t(g[0]) | uint32_t(g[1]) << 8 | uint32_t(g[2]) << 16 | uint32_t(g[3]) << 24;
        m_pairs[i] = uint64_t(group) << 32 | local;
    }
    dedupKept(distinct);
}

void PlainGLIDPick::dedupKept(std::vector<uint64_t>& distinct) const
{
    distinct = m_pairs;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
}
