/*
 * Compiles a vertex and a fragment shader into a linked GL program and sets its uniforms by name.
 * Create puts a generated prelude before both sources, and gives back an object only when
 * compiling and linking succeed. The setters look names up through the cache in Location and write
 * to the program that is current in GL, so call Use first. GL calls are made under a ContextLock.
 */
#include "GLProgram.h"

#include "ContextLock.h"
#include "GLFunctions.h"
#include "GLRuntime.h"

namespace Grafo::Devices {

using detail::GL;

namespace {

// Returns 0 on failure, which GL never uses as a shader name. The log is appended to error, so
// messages of both stages can add up.
GLuint Compile(GLenum kind, const std::string& source, std::string& error)
{
    const auto& gl = GL();
    const GLuint shader = gl.CreateShader(kind);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length includes the closing null. At least one byte is kept, so that an
        // empty log still reads as an empty string.
        std::string log(size_t(length > 0 ? length : 1), '\0');
        gl.GetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        error += (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + std::string(log.c_str());
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::string GLProgram::Prelude(bool vertexShader, const std::map<std::string, std::string>& macros)
{
    // GLSL wants the version before everything but comments and blanks, so the sources must not
    // bring their own.
    std::string p = "#version 330 core\n";
    for (const auto& m : macros)
        p += "#define " + m.first + " " + m.second + "\n";
    p += "#define GRAFO_LOC_POSITION 0\n#define GRAFO_LOC_NORMAL 1\n#define GRAFO_LOC_COLOR 2\n";
    // Texture coordinates follow position, normal and colour: set 0 gets location 3, set 12 gets
    // 15, the last of the 16 that GL 3.3 guarantees.
    for (int i = 0; i <= 12; ++i)
        p += "#define GRAFO_LOC_TEXCOORD" + std::to_string(i) + " " + std::to_string(3 + i) + "\n";
    // Flips y and maps depth from 0..w to GL's -w..w: z = 0 gives -w, z = w gives w.
    if (vertexShader)
        p += "vec4 grafoClip(vec4 p) { return vec4(p.x, -p.y, 2.0 * p.z - p.w, p.w); }\n";
    // Restarts line numbering, so that compile errors count from the first line of the caller's
    // source.
    p += "#line 1\n";
    return p;
}

Objects::AutoPtr<GLProgram> GLProgram::Create(const std::string& vertexSource, const std::string& fragmentSource,
                                              std::string& error, const std::map<std::string, std::string>& macros)
{
    error.clear();
    if (!detail::GLRuntime::Started()) {
        error = "no device";
        return nullptr;
    }
    ContextLock lock;
    const auto& gl = GL();
    const GLuint vs = Compile(GL_VERTEX_SHADER, Prelude(true, macros) + vertexSource, error);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, Prelude(false, macros) + fragmentSource, error);
    // Checked only after both stages are compiled, so one attempt reports the errors of both.
    if (!vs || !fs) {
        if (vs)
            gl.DeleteShader(vs);
        if (fs)
            gl.DeleteShader(fs);
        return nullptr;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // Attached shaders are only marked here; GL frees them together with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(size_t(length > 0 ? length : 1), '\0');
        gl.GetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        error = "link: " + std::string(log.c_str());
        gl.DeleteProgram(program);
        return nullptr;
    }
    Objects::AutoPtr<GLProgram> p(new GLProgram);
    p->m_program = program;
    return p;
}

GLProgram::~GLProgram()
{
    // Handed to the runtime, not deleted here, so the destructor itself takes no ContextLock.
    detail::GLRuntime::DeleteLater(detail::GLObjectKind::Program, m_program);
}

void GLProgram::Use()
{
    ContextLock lock;
    GL().UseProgram(m_program);
}

int GLProgram::Location(const std::string& name)
{
    auto it = m_locations.find(name);
    if (it != m_locations.end())
        return it->second;
    ContextLock lock;
    const int location = GL().GetUniformLocation(m_program, name.c_str());
    // A miss (-1) is cached as well. Locations are fixed once a program is linked, so entries
    // never go stale.
    m_locations[name] = location;
    return location;
}

bool GLProgram::HasUniform(const std::string& name)
{
    // False also for a uniform that is declared but that the linker dropped as unused.
    return Location(name) >= 0;
}

// Like the other setters, does nothing for a name the program lacks, so callers can set optional
// uniforms without asking first.
void GLProgram::SetInt(const std::string& name, int value)
{
    const int l = Location(name);
    if (l < 0)
        return;
    ContextLock lock;
    GL().Uniform1i(l, value);
}

void GLProgram::SetUInt(const std::string& name, unsigned value)
{
    const int l = Location(name);
    if (l < 0)
        return;
    ContextLock lock;
    GL().Uniform1ui(l, value);
}

void GLProgram::SetFloat(const std::string& name, float value)
{
    const int l = Location(name);
    if (l < 0)
        return;
    ContextLock lock;
    GL().Uniform1f(l, value);
}

void GLProgram::SetVec2(const std::string& name, const vec2<float>& v)
{
    const int l = Location(name);
    if (l < 0)
        return;
    ContextLock lock;
    GL().Uniform2f(l, v.x, v.y);
}

void GLProgram::SetVec3(const std::string& name, const vec3<float>& v)
{
    const int l = Location(name);
    if (l < 0)
        return;
    ContextLock lock;
    GL().Uniform3f(l, v.x, v.y, v.z);
}

void GLProgram::SetVec4(const std::string& name, const vec4<float>& v)
{
    const int l = Location(name);
    if (l < 0)
        return;
    ContextLock lock;
    GL().Uniform4f(l, v.x, v.y, v.z, v.w);
}

void GLProgram::SetMatrix(const std::string& name, const mat4<float>& m)
{
    const int l = Location(name);
    if (l < 0)
        return;
    ContextLock lock;
    // GL_FALSE means no transpose: GL reads the 16 floats column by column.
    GL().UniformMatrix4fv(l, 1, GL_FALSE, m.Data());
}

const Objects::Name* GLProgram::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"GLProgram");
    return name;
}

Objects::AObject* GLProgram::GetInterface(const Objects::Name* name)
{
    return name == GLProgram::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
