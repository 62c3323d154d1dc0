#pragma once

// A plain OpenGL 3.3 core context of a benchmark's own, for the anchors
// that measure what the least program does for the same picture: EGL on
// Mesa's surfaceless platform, the functions looked up through EGL, none of
// the graphics layer. Every use makes the context current for a scope and
// gives the thread its earlier EGL context back afterwards, so an anchor
// can run between the frames of a renderer that keeps its own context
// current.

#include <string>

#include <EGL/egl.h>
#include <GL/glcorearb.h>

// The functions the anchors use.
#define PLAIN_GL_FUNCTIONS(X)                                    \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                 \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                 \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)               \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)               \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)         \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)   \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                         \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                           \
    X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLVIEWPORTPROC, Viewport)                               \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                           \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                             \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                 \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                 \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer)       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)

struct PlainGLFunctions {
#define PLAIN_GL_MEMBER(type, name) type name = nullptr;
    PLAIN_GL_FUNCTIONS(PLAIN_GL_MEMBER)
#undef PLAIN_GL_MEMBER
};

class PlainGLContext {
public:
    PlainGLContext() = default;
    ~PlainGLContext();
    PlainGLContext(const PlainGLContext&) = delete;
    PlainGLContext& operator=(const PlainGLContext&) = delete;

    // The context and its functions; false with the reason when either
    // cannot be had.
    bool start(std::string& error);
    const PlainGLFunctions& gl() const { return m_gl; }

    // The context is current on this thread for the life of the object.
    class Current {
    public:
        explicit Current(const PlainGLContext& context);
        ~Current();
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;
        bool ok() const { return m_ok; }

    private:
        EGLDisplay m_display;
        EGLContext m_context;
        EGLSurface m_draw, m_read;
        bool m_ok = false;
    };

    // Inside a Current scope: a linked program of the two GLSL 3.30 core
    // sources (0 with the compiler's or linker's message), and a complete
    // framebuffer of `colors` RGBA8 render buffers (drawn into all of them)
    // and a 24-bit depth buffer (0 with the reason).
    GLuint program(const char* vertex, const char* fragment, std::string& error) const;
    GLuint framebuffer(int width, int height, int colors, std::string& error) const;
    // Inside a Current scope: draws into the framebuffer from now on, all
    // of it, cleared to the colour and the far depth, with the depth test.
    void beginFrame(GLuint framebuffer, int width, int height, const float clear[4], GLenum depthTest) const;

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    PlainGLFunctions m_gl;
};
