/*
 * Draws indexed triangles that carry 32-bit codes into two RGBA8 targets and reduces the read-back
 * pixels to a sorted list of distinct 64-bit pairs. The order of calls is start, then setScene,
 * then pick. The vertex array, buffers and uniforms set earlier stay in the context, so a pick
 * only binds them and draws. Its pairs stay in m_pairs, where dedupKept works on them without
 * touching the GPU.
 */
#include "PlainGLIDPick.h"

#include <algorithm>

#include "PlainGL.h"

// Keeps the OpenGL types out of the header. The buffers hold, in order, positions, codes and
// triangle indices.
struct PlainGLIDPick::Gl {
    PlainGLContext context;
    GLuint framebuffer = 0, program = 0, vertexArray = 0, buffers[3] = {0, 0, 0};
    GLint groupLocation = -1, transformLocation = -1;
};

namespace {

// The code stays an integer and is passed flat, since interpolating between vertices would yield
// codes that no vertex has.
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

// Splits the code into bytes, lowest in red. Divided by 255, each one is stored in an RGBA8 target
// as the same byte: 0x01020304 becomes 4, 3, 2, 1.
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

// Defined here because unique_ptr needs the complete Gl to delete it.
PlainGLIDPick::~PlainGLIDPick() = default;

bool PlainGLIDPick::start(int width, int height, std::string& error)
{
    Gl& g = *m_gl;
    if (!g.context.start(error))
        return false;
    const PlainGLContext::Current current(g.context);
    const PlainGLFunctions& gl = g.context.gl();
    m_width = width;
    m_height = height;
    g.framebuffer = g.context.framebuffer(width, height, 2, error);
    // Skipped when the framebuffer failed, so error keeps that first reason and one test of the
    // program covers both.
    g.program = g.framebuffer ? g.context.program(kVertex, kFragment, error) : 0;
    if (!g.program)
        return false;
    g.groupLocation = gl.GetUniformLocation(g.program, "uGroup");
    g.transformLocation = gl.GetUniformLocation(g.program, "uTransform");
    gl.GenVertexArrays(1, &g.vertexArray);
    gl.GenBuffers(3, g.buffers);
    return true;
}

void PlainGLIDPick::setScene(const std::vector<float>& positions, const std::vector<uint32_t>& codes,
                             const std::vector<uint32_t>& indices, uint32_t groupCode, const float scale[2],
                             const float offset[2])
{
    Gl& g = *m_gl;
    const PlainGLContext::Current current(g.context);
    const PlainGLFunctions& gl = g.context.gl();
    // Bound first, because it records the attribute pointers and the index buffer binding that
    // follow.
    gl.BindVertexArray(g.vertexArray);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.buffers[0]);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)), positions.data(), GL_STATIC_DRAW);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.EnableVertexAttribArray(0);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.buffers[1]);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(codes.size() * sizeof(uint32_t)), codes.data(), GL_STATIC_DRAW);
    gl.VertexAttribIPointer(1, 1, GL_UNSIGNED_INT, 0, nullptr);
    gl.EnableVertexAttribArray(1);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.buffers[2]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                  GL_STATIC_DRAW);
    m_indexCount = int(indices.size());
    gl.UseProgram(g.program);
    const uint32_t c = groupCode;
    gl.Uniform4f(g.groupLocation, float(c & 255u) / 255.f, float((c >> 8) & 255u) / 255.f,
                 float((c >> 16) & 255u) / 255.f, float(c >> 24) / 255.f);
    gl.Uniform4f(g.transformLocation, scale[0], scale[1], offset[0], offset[1]);
}

void PlainGLIDPick::pick(std::vector<uint64_t>& distinct)
{
    Gl& g = *m_gl;
    {
        const PlainGLContext::Current current(g.context);
        const PlainGLFunctions& gl = g.context.gl();
        // A pixel that no triangle covers reads as zero in both targets and so gives pair 0.
        const float nothing[4] = {0, 0, 0, 0};
        g.context.beginFrame(g.framebuffer, m_width, m_height, nothing, GL_LESS);
        gl.UseProgram(g.program);
        gl.BindVertexArray(g.vertexArray);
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
        const uint8_t* g8 = &m_group[4 * i];
        // Reverses the shader's split, lowest byte first, whatever the byte order of the machine.
        const uint32_t local = uint32_t(l[0]) | uint32_t(l[1]) << 8 | uint32_t(l[2]) << 16 | uint32_t(l[3]) << 24;
        const uint32_t group = uint32_t(g8[0]) | uint32_t(g8[1]) << 8 | uint32_t(g8[2]) << 16 | uint32_t(g8[3]) << 24;
        // With the group in the high half, sorting orders by group and then by local code: group
        // 2, local 5 gives 0x0000000200000005.
        m_pairs[i] = uint64_t(group) << 32 | local;
    }
    dedupKept(distinct);
}

void PlainGLIDPick::dedupKept(std::vector<uint64_t>& distinct) const
{
    // Works on a copy, so the kept pairs stay in pixel order and each repeat sorts the same input.
    distinct = m_pairs;
    std::sort(distinct.begin(), distinct.end());
    // unique drops only adjacent repeats, hence the sort before it: 7, 0, 7, 0 becomes 0, 0, 7, 7
    // and then 0, 7.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
}
