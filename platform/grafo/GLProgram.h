#pragma once

#include <map>
#include <string>

#include "AObject.h"
#include "AutoPtr.h"
#include "Vectors.h"
#include "grafo_export.h"
#include "mat4.h"

namespace Grafo::Devices {

// A compiled GLSL 330 program; effects are built on it.
//
// Every source gets a prelude first: "#version 330 core", the macros given,
// the input locations (GRAFO_LOC_POSITION 0, GRAFO_LOC_NORMAL 1,
// GRAFO_LOC_COLOR 2, GRAFO_LOC_TEXCOORD0 3 ... GRAFO_LOC_TEXCOORD12 15) and,
// in vertex shaders, `vec4 grafoClip(vec4 p)`: shaders compute clip
// positions the Direct3D way (row vectors, depth 0 to w, y up on screen) and
// write gl_Position = grafoClip(p), which turns them into OpenGL's clip
// space with row 0 of every target at the top.
//
// Matrices are uploaded as they are stored (row-major, row vectors); GLSL
// then sees them transposed, so a shader writes M * v for the row-vector
// product v M. Uniform setters act on the program in use (call Use first)
// and ignore names the program does not have.
class GRAFO_EXPORT GLProgram : public Objects::AObject {
public:
    // Null with the compiler's log in error when compiling or linking fails.
    static Objects::AutoPtr<GLProgram> Create(const std::string& vertexSource, const std::string& fragmentSource,
                                              std::string& error,
                                              const std::map<std::string, std::string>& macros = {});
    static std::string Prelude(bool vertexShader, const std::map<std::string, std::string>& macros);

    // Makes the program current (takes the ContextLock).
    void Use();
    // Whether the program has an active uniform of that name.
    bool HasUniform(const std::string& name);

    void SetInt(const std::string& name, int value);
    void SetUInt(const std::string& name, unsigned value);
    void SetFloat(const std::string& name, float value);
    void SetVec2(const std::string& name, const vec2<float>& v);
    void SetVec3(const std::string& name, const vec3<float>& v);
    void SetVec4(const std::string& name, const vec4<float>& v);
    void SetMatrix(const std::string& name, const mat4<float>& m);

    uint32_t GLName() const { return m_program; }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    GLProgram() = default;
    ~GLProgram() override;

private:
    int Location(const std::string& name);

    uint32_t m_program = 0;
    std::map<std::string, int> m_locations;
};

} // namespace Grafo::Devices
