/*
 * Holds the table of OpenGL function pointers through which the layer makes its GL calls. One
 * macro list names each function with its pointer type, and the struct below expands that list
 * into members, so the list is the single place that decides what can be called. Code gets the
 * filled table from GL() and calls through it, as in GL().UseProgram(id). The members start out
 * null and mean nothing until the device has been created, and each call also needs the
 * ContextLock, since a GL context is current on one thread at a time.
 */
#pragma once

// Internal: the OpenGL 3.3 core entry points the layer uses, loaded from the
// context through eglGetProcAddress. Only functions of 3.3 core are listed
// (plus the optional KHR_debug callback), so code that reaches for newer
// entry points does not compile.
#include <GL/glcorearb.h>

// An X-macro: the caller passes a macro of two parameters, which is applied to every row. The
// first is the pointer type from glcorearb.h, the second the GL name without its gl prefix, so
// GetError stands for glGetError. To add a function, add one row; a row given twice fails to
// compile as a duplicate member. Every row but the last must end in a backslash, with nothing
// after it. Don't put a line comment between the rows: lines are joined before comments are
// removed, so it would swallow all the rows that follow.
#define GRAFO_GL_FUNCTIONS(X)                                                  \
    X(PFNGLGETERRORPROC, GetError)                                             \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                       \
    X(PFNGLGETFLOATVPROC, GetFloatv)                                           \
    X(PFNGLGETSTRINGPROC, GetString)                                           \
    X(PFNGLGETSTRINGIPROC, GetStringi)                                         \
    X(PFNGLFLUSHPROC, Flush)                                                   \
    X(PFNGLFINISHPROC, Finish)                                                 \
    X(PFNGLENABLEPROC, Enable)                                                 \
    X(PFNGLDISABLEPROC, Disable)                                               \
    X(PFNGLENABLEIPROC, Enablei)                                               \
    X(PFNGLDISABLEIPROC, Disablei)                                             \
    X(PFNGLCLEARBUFFERFVPROC, ClearBufferfv)                                   \
    X(PFNGLCLEARBUFFERFIPROC, ClearBufferfi)                                   \
    X(PFNGLCLEARBUFFERIVPROC, ClearBufferiv)                                   \
    X(PFNGLCLEARBUFFERUIVPROC, ClearBufferuiv)                                 \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                           \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)                   \
    X(PFNGLBLENDCOLORPROC, BlendColor)                                         \
    X(PFNGLCOLORMASKIPROC, ColorMaski)                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                           \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                           \
    X(PFNGLSTENCILFUNCPROC, StencilFunc)                                       \
    X(PFNGLSTENCILOPPROC, StencilOp)                                           \
    X(PFNGLSTENCILMASKPROC, StencilMask)                                       \
    X(PFNGLPOLYGONMODEPROC, PolygonMode)                                       \
    X(PFNGLCULLFACEPROC, CullFace)                                             \
    X(PFNGLFRONTFACEPROC, FrontFace)                                           \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                   \
    X(PFNGLVIEWPORTPROC, Viewport)                                             \
    X(PFNGLSCISSORPROC, Scissor)                                               \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                       \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                         \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                         \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                       \
    X(PFNGLDRAWBUFFERPROC, DrawBuffer)                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                         \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                               \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                 \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                               \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                             \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                       \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                             \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                       \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
    X(PFNGLGETRENDERBUFFERPARAMETERIVPROC, GetRenderbufferParameteriv)         \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                       \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                 \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                       \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                   \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                         \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                   \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D)                     \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                   \
    X(PFNGLGETTEXIMAGEPROC, GetTexImage)                                       \
    X(PFNGLGETCOMPRESSEDTEXIMAGEPROC, GetCompressedTexImage)                   \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                       \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                 \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                       \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                           \
    X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)                           \
    X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)                         \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                         \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                   \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                         \
    X(PFNGLBUFFERDATAPROC, BufferData)                                         \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                               \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                         \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                       \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer)                     \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                       \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                         \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                     \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)                       \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                                     \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                     \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                   \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                       \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                             \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                     \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                   \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                     \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                       \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                           \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                   \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                         \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                           \
    X(PFNGLUNIFORM1UIPROC, Uniform1ui)                                         \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                           \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                           \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                           \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                             \
    X(PFNGLUNIFORM1IVPROC, Uniform1iv)                                         \
    X(PFNGLUNIFORM1FVPROC, Uniform1fv)                                         \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                         \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                         \
    X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform)                             \
    X(PFNGLGETACTIVEATTRIBPROC, GetActiveAttrib)                               \
    X(PFNGLGETATTRIBLOCATIONPROC, GetAttribLocation)                           \
    X(PFNGLGENQUERIESPROC, GenQueries)                                         \
    X(PFNGLDELETEQUERIESPROC, DeleteQueries)                                   \
    X(PFNGLBEGINQUERYPROC, BeginQuery)                                         \
    X(PFNGLENDQUERYPROC, EndQuery)                                             \
    X(PFNGLGETQUERYOBJECTIVPROC, GetQueryObjectiv)                             \
    X(PFNGLGETQUERYOBJECTUI64VPROC, GetQueryObjectui64v)

namespace Grafo::Devices::detail {

// A plain aggregate of pointers. The pointer types carry the full signatures, so a wrong argument
// count or an argument that doesn't convert is caught at compile time, as with a normal prototype.
// Calling a member that is still null is undefined behaviour and usually a crash, with no GL error
// to look up. GL() returns the table as const, which lets users call through the pointers but not
// replace them. The debug callback is declared by hand, outside the list, because it isn't part of
// 3.3 core and may stay null after loading; test it before calling it.
struct GLFunctions {
// Turns one row of the list into one member: the row with PFNGLGETERRORPROC and GetError becomes a
// pointer of that type, named GetError and set to nullptr. The semicolon belongs to this macro,
// because the rows have no separators of their own. The null initializer gives a function that was
// not loaded a defined value that can be tested, where an uninitialized pointer could not be told
// from a good one. The macro is undefined again right after its use, so that it doesn't leak into
// the files that include this header.
#define GRAFO_GL_MEMBER(type, name) type name = nullptr;
    // Expands to the whole run of member declarations, in the order of the rows. After
    // preprocessing they all sit on this one source line, so a compiler message about any of them,
    // such as an unknown pointer type or a repeated name, may point here and not at the row that
    // caused it. Adding, removing or moving a row changes the layout of the struct, so everything
    // that includes this header has to be rebuilt together; mixing old and new objects would make
    // calls go through the wrong pointer.
    GRAFO_GL_FUNCTIONS(GRAFO_GL_MEMBER)
#undef GRAFO_GL_MEMBER
    // KHR_debug; null when the context lacks it.
    PFNGLDEBUGMESSAGECALLBACKPROC DebugMessageCallback = nullptr;
};

// The functions of the one context; valid once the device exists and only
// to be called while the ContextLock is held.
const GLFunctions& GL();

} // namespace Grafo::Devices::detail
