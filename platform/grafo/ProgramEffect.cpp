/*
 * Compiles one GLSL program per pass of an effect technique, turns the active uniforms into effect
 * parameters, and feeds those programs at draw time. Build declares the file's parameters,
 * compiles and reflects the passes, then fixes texture units, sampler pairings and the vertex
 * format. ActivatePass works on the instance that Update stored and Terminate forgets: it picks
 * the plain or clipping program, uploads context uniforms and changed values, and binds textures.
 * Uniform state lives in the GL program object, so each Pass remembers what it last received.
 */
#include "ProgramEffect.h"

#include <cstring>

#include "ADrawContext.h"
#include "ASamplerState.h"
#include "ContextLock.h"
#include "EffectInstance.h"
#include "GLFunctions.h"
#include "GraphicScheme.h"
#include "ObjModel.h"
#include "TextureInstance.h"

namespace Grafo::Devices {

using detail::EffectFile;
using detail::GL;

namespace {

// These limits are also written as the literal 8 in the array sizes and loop of Prelude's text, so
// a change here needs the same change there.
constexpr int kMaxLights = 8;
constexpr int kMaxClipPlanes = 8;
constexpr int kMaxTextureUnits = 16;

// The order must match the Auto enum up to A_COUNT: Reflect stores the location of kAutoNames[a]
// in autos[a], so a swapped pair would, for instance, send the view matrix to the projection
// uniform without an error.
const char* const kAutoNames[] = {
    "grafoWorld",
    "grafoView",
    "grafoProjection",
    "grafoViewProjection",
    "grafoWorldViewProjection",
    "grafoWorldView",
    "grafoEyePosition",
    "grafoViewDirection",
    "grafoAlphaFunc",
    "grafoAlphaRef",
    "grafoClipPlaneCount",
    "grafoClipPlanes",
    "grafoExtraColor",
    "grafoUnlitScale",
    "grafoLightCount",
    "grafoLightType",
    "grafoLightDirection",
    "grafoLightPosition",
    "grafoLightDiffuse",
    "grafoLightAmbient",
    "grafoLightSpecular",
};

// Maps integer and shadow 2D samplers to the plain 2D texture type. GLSL types not listed, such as
// GL_FLOAT_MAT3, give TYPE_UNDEFINED; Reflect skips those, so they become no parameter and get no
// value.
AParameter::EType TypeOfUniform(unsigned glType)
{
    switch (glType) {
    case GL_FLOAT: return AParameter::TYPE_FLOAT;
    case GL_FLOAT_VEC2: return AParameter::TYPE_FLOAT2;
    case GL_FLOAT_VEC3: return AParameter::TYPE_FLOAT3;
    case GL_FLOAT_VEC4: return AParameter::TYPE_FLOAT4;
    case GL_FLOAT_MAT4: return AParameter::TYPE_MATRIX;
    case GL_BOOL: return AParameter::TYPE_BOOL;
    case GL_INT:
    case GL_UNSIGNED_INT: return AParameter::TYPE_INT;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D: return AParameter::TYPE_TEXTURE2;
    case GL_SAMPLER_3D: return AParameter::TYPE_TEXTURE3;
    case GL_SAMPLER_CUBE: return AParameter::TYPE_TEXTURECUBE;
    default: return AParameter::TYPE_UNDEFINED;
    }
}

AParameter::EType TypeOfDeclaration(const std::string& t)
{
    if (t == "bool")
        return AParameter::TYPE_BOOL;
    if (t == "int")
        return AParameter::TYPE_INT;
    if (t == "float")
        return AParameter::TYPE_FLOAT;
    if (t == "float2")
        return AParameter::TYPE_FLOAT2;
    if (t == "float3")
        return AParameter::TYPE_FLOAT3;
    if (t == "float4")
        return AParameter::TYPE_FLOAT4;
    if (t == "color")
        return AParameter::TYPE_COLOR;
    if (t == "coloralpha")
        return AParameter::TYPE_COLORALPHA;
    if (t == "matrix")
        return AParameter::TYPE_MATRIX;
    if (t == "texture2d")
        return AParameter::TYPE_TEXTURE2;
    if (t == "texturecube")
        return AParameter::TYPE_TEXTURECUBE;
    return AParameter::TYPE_SAMPLER;
}

// Declared colours are vectors to the shader.
AParameter::EType ShaderType(AParameter::EType t)
{
    if (t == AParameter::TYPE_COLOR)
        return AParameter::TYPE_FLOAT3;
    if (t == AParameter::TYPE_COLORALPHA)
        return AParameter::TYPE_FLOAT4;
    return t;
}

std::wstring WideFromLatin1(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

} // namespace

// The auto uniforms are declared in full for both stages; those a program does not use have
// location -1, and UploadContext passes over them. Only the vertex stage differs by clipPlanes;
// the fragment text is the same for both programs of a pass.
std::string ProgramEffect::Prelude(bool vertexShader, bool clipPlanes)
{
    std::string p = "uniform mat4 grafoWorld;\n"
                    "uniform mat4 grafoView;\n"
                    "uniform mat4 grafoProjection;\n"
                    "uniform mat4 grafoViewProjection;\n"
                    "uniform mat4 grafoWorldViewProjection;\n"
                    "uniform mat4 grafoWorldView;\n"
                    "uniform vec3 grafoEyePosition;\n"
                    "uniform vec3 grafoViewDirection;\n"
                    "uniform int grafoAlphaFunc;\n"
                    "uniform float grafoAlphaRef;\n"
                    "uniform int grafoClipPlaneCount;\n"
                    "uniform vec4 grafoClipPlanes[8];\n"
                    "uniform vec4 grafoExtraColor;\n"
                    "uniform float grafoUnlitScale;\n"
                    "#define GRAFO_MAX_LIGHTS 8\n"
                    "#define GRAFO_LIGHT_POINT 1\n"
                    "#define GRAFO_LIGHT_SPOT 2\n"
                    "#define GRAFO_LIGHT_DIRECTIONAL 3\n"
                    "uniform int grafoLightCount;\n"
                    "uniform int grafoLightType[8];\n"
                    "uniform vec3 grafoLightDirection[8];\n"
                    "uniform vec3 grafoLightPosition[8];\n"
                    "uniform vec3 grafoLightDiffuse[8];\n"
                    "uniform vec3 grafoLightAmbient[8];\n"
                    "uniform vec3 grafoLightSpecular[8];\n";
    // Planes past the count get distance 1.0, which clips nothing: with a count of 2, entries 0
    // and 1 hold dot products and 2 to 7 hold 1.0. Both variants define grafoClipWorld, so the
    // same shader text compiles with either.
    if (vertexShader && clipPlanes)
        p += "out float gl_ClipDistance[8];\n"
             "// Distances of a world position to the draw context's clip planes.\n"
             "void grafoClipWorld(vec4 worldPosition) {\n"
             "  for (int i = 0; i < 8; ++i)\n"
             "    gl_ClipDistance[i] = i < grafoClipPlaneCount ? dot(worldPosition, grafoClipPlanes[i]) : 1.0;\n"
             "}\n";
    else if (vertexShader)
        p += "// Drawn without clip planes.\n"
             "void grafoClipWorld(vec4 worldPosition) {}\n";
    else
        p += "// The draw context's alpha test (Direct3D comparisons; 8 always).\n"
             "bool grafoAlphaPasses(float a) {\n"
             "  if (grafoAlphaFunc == 1) return false;\n"
             "  if (grafoAlphaFunc == 2) return a < grafoAlphaRef;\n"
             "  if (grafoAlphaFunc == 3) return a == grafoAlphaRef;\n"
             "  if (grafoAlphaFunc == 4) return a <= grafoAlphaRef;\n"
             "  if (grafoAlphaFunc == 5) return a > grafoAlphaRef;\n"
             "  if (grafoAlphaFunc == 6) return a != grafoAlphaRef;\n"
             "  if (grafoAlphaFunc == 7) return a >= grafoAlphaRef;\n"
             "  return true;\n"
             "}\n";
    return p;
}

Objects::AutoPtr<ProgramEffect> ProgramEffect::Build(AVirtualDevice* device, const EffectFile& file,
                                                     const EffectFile::Technique& technique,
                                                     const std::map<std::string, std::string>& macros,
                                                     const std::string& includeText, std::string& error)
{
    error.clear();
    Objects::AutoPtr<ProgramEffect> e(new ProgramEffect(device));
    // Declared parameters first, in the file's order.
    std::vector<std::pair<std::string, std::string>> samplers;
    for (const EffectFile::Parameter& d : file.parameters) {
        const AParameter::EType type = TypeOfDeclaration(d.type);
        Objects::AutoPtr<AParameter> p;
        // A float with a range takes its value, or 0 without one, from AParameter::Float; other
        // types, and floats without a range, go through the plain constructor and receive their
        // value further down.
        if (type == AParameter::TYPE_FLOAT && (d.hasMin || d.hasMax || d.hasStep))
            p = AParameter::Float(Objects::Intern(WideFromLatin1(d.name)), d.values.empty() ? 0.0f : d.values[0],
                                  d.minimum, d.maximum, d.step, true, false);
        else
            p = new AParameter(Objects::Intern(WideFromLatin1(d.name)), type);
        ParameterValue v;
        if (type == AParameter::TYPE_MATRIX)
            std::memcpy(v.f, mat4<float>().Data(), sizeof(v.f));
        for (size_t i = 0; i < d.values.size() && i < 16; ++i)
            v.f[i] = d.values[i];
        // UploadValues reads bools and ints from i, not f. The conversion cuts the fraction: 2.7
        // becomes 2.
        if ((type == AParameter::TYPE_BOOL || type == AParameter::TYPE_INT) && !d.values.empty())
            v.i = int64_t(d.values[0]);
        // A parameter without a file value only gets a default. A ranged float with a value
        // already has it from AParameter::Float, so it is left alone here.
        if (d.values.empty())
            p->SetDefault(v);
        else if (!(type == AParameter::TYPE_FLOAT && (d.hasMin || d.hasMax || d.hasStep)))
            p->SetValue(v);
        if (type == AParameter::TYPE_SAMPLER) {
            p->SetSamplerOf(WideFromLatin1(d.samplerOf));
            samplers.emplace_back(d.name, d.samplerOf);
        }
        if (e->AddParameter(p) < 0) {
            error = "line " + std::to_string(d.line) + ": parameter " + d.name + " is declared twice";
            return nullptr;
        }
    }
    e->m_macros = macros;
    for (const EffectFile::Pass& fp : technique.passes) {
        // Joins include text, the file's common block and the stage. The #line directives make the
        // driver's messages count lines as in the effect file rather than in the joined text.
        auto source = [&](bool vertex) {
            const EffectFile::Stage& s = vertex ? fp.vertex : fp.fragment;
            std::string text = includeText;
            if (!file.common.text.empty())
                text += "#line " + std::to_string(file.common.line) + "\n" + file.common.text;
            text += "#line " + std::to_string(s.line) + "\n" + s.text;
            return text;
        };
        Pass pass;
        pass.vertexText = source(true);
        pass.fragmentText = source(false);
        std::string log;
        // The texts are kept in the pass without a prelude so that Clipped can later put the
        // clipping prelude before the same source; the macros are kept in m_macros for that reason
        // too.
        pass.program = GLProgram::Create(Prelude(true, false) + pass.vertexText,
                                         Prelude(false, false) + pass.fragmentText, log, macros);
        if (!pass.program) {
            error = "technique " + technique.name + ", pass " + std::to_string(fp.index) + ": " + log;
            return nullptr;
        }
        if (!e->Reflect(pass, error))
            return nullptr;
        e->m_passes.push_back(std::move(pass));
    }
    // The passes have now added their parameters, which the texture units, the texture count and
    // m_samplerFor depend on; doing this inside the loop would miss parameters of later passes.
    e->InitializeTextureIndexMap();
    const int count = e->Parameters()->Count();
    int textures = 0;
    for (int i = 0; i < count; ++i)
        textures += e->Parameters()->Parameter(i)->IsTexture() ? 1 : 0;
    if (textures > kMaxTextureUnits) {
        error = "more than " + std::to_string(kMaxTextureUnits) + " textures";
        return nullptr;
    }
    e->m_samplerFor.assign(size_t(count), -1);
    for (const auto& s : samplers) {
        const int texture = e->IndexOf(WideFromLatin1(s.second).c_str());
        // A variant may not use the texture at all; then the sampler has
        // nothing to sample.
        if (texture < 0)
            continue;
        if (!e->Parameters()->Parameter(texture)->IsTexture()) {
            error = "sampler " + s.first + " names " + s.second + ", which is no texture of the effect";
            return nullptr;
        }
        e->m_samplerFor[size_t(texture)] = e->IndexOf(WideFromLatin1(s.first).c_str());
    }
    // Sampler uniforms read their units; parameters added by later passes
    // get no location in earlier ones.
    ContextLock lock;
    const auto& gl = GL();
    for (Pass& pass : e->m_passes)
        e->BindSamplerUnits(pass);
    gl.UseProgram(0);
    // The vertex inputs of the first pass.
    uint32_t code = 0;
    const GLuint program = e->m_passes.front().program->GLName();
    GLint attributes = 0;
    gl.GetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &attributes);
    for (GLint a = 0; a < attributes; ++a) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveAttrib(program, GLuint(a), sizeof(name), &length, &size, &type, name);
        // Attribute locations are the contract with the vertex format: 0 position, 1 normal, 2
        // colour, 3 to 15 texture coordinates 0 to 12, so location 5 gives VF_TEXCOORD(2).
        // Built-in inputs such as gl_VertexID report -1 and add nothing.
        const GLint location = gl.GetAttribLocation(program, name);
        if (location == 0)
            code |= VF_POSITION;
        else if (location == 1)
            code |= VF_NORMAL;
        else if (location == 2)
            code |= VF_COLOR;
        else if (location >= 3 && location <= 15)
            code |= VF_TEXCOORD(location - 3);
    }
    e->m_format = new VertexFormat(code ? code : uint32_t(VF_POSITION));
    return e;
}

// Called for the pass programs and again from Clipped. A uniform already known by name reuses its
// parameter, so passes and clipping programs share one value per name; an unknown one becomes a
// new parameter. Returns false when the existing parameter has an incompatible type, even if it
// came from an earlier pass and not from the file.
bool ProgramEffect::Reflect(Pass& pass, std::string& error)
{
    ContextLock lock;
    const auto& gl = GL();
    const GLuint program = pass.program->GLName();
    for (int& a : pass.autos)
        a = -1;
    for (int a = 0; a < A_COUNT; ++a)
        pass.autos[a] = gl.GetUniformLocation(program, kAutoNames[a]);
    GLint uniforms = 0;
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint u = 0; u < uniforms; ++u) {
        char buffer[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveUniform(program, GLuint(u), sizeof(buffer), &length, &size, &type, buffer);
        const std::string name(buffer, size_t(length));
        // OpenGL reports an array as name[0], so the bracket test drops arrays; the grafo arrays
        // are found by base name through kAutoNames instead.
        if (name.rfind("gl_", 0) == 0 || name.rfind("grafo", 0) == 0 || name.find('[') != std::string::npos)
            continue;
        const AParameter::EType reflected = TypeOfUniform(type);
        if (reflected == AParameter::TYPE_UNDEFINED)
            continue;
        const Objects::Name* interned = Objects::Intern(WideFromLatin1(name));
        int index = IndexOf(interned);
        if (index >= 0) {
            AParameter* declared = Parameters()->Parameter(index);
            const AParameter::EType want = ShaderType(declared->Type());
            // Bool and int may stand for each other because UploadValues sends both from i. A
            // declared color matches a vec3 and coloralpha a vec4, through ShaderType.
            const bool compatible = want == reflected ||
                                    (want == AParameter::TYPE_BOOL && reflected == AParameter::TYPE_INT) ||
                                    (want == AParameter::TYPE_INT && reflected == AParameter::TYPE_BOOL);
            if (!compatible) {
                error = "parameter " + name + " is declared with another type than the shader's uniform";
                return false;
            }
        } else {
            Objects::AutoPtr<AParameter> p(new AParameter(interned, reflected));
            if (reflected == AParameter::TYPE_MATRIX) {
                ParameterValue v;
                std::memcpy(v.f, mat4<float>().Data(), sizeof(v.f));
                p->SetDefault(v);
            }
            index = AddParameter(p);
        }
        if (pass.uniforms.size() <= size_t(index))
            pass.uniforms.resize(size_t(index) + 1);
        pass.uniforms[size_t(index)].location = gl.GetUniformLocation(program, name.c_str());
        pass.uniforms[size_t(index)].glType = type;
    }
    return true;
}

// glUniform1i writes to the current program, hence UseProgram first, and callers must restore the
// program they need. The units are stored in the program object, so once is enough; UploadValues
// skips samplers.
void ProgramEffect::BindSamplerUnits(Pass& pass)
{
    const auto& gl = GL();
    const int count = Parameters()->Count();
    pass.uniforms.resize(size_t(count));
    gl.UseProgram(pass.program->GLName());
    for (int i = 0; i < count; ++i)
        if (pass.uniforms[size_t(i)].location >= 0 && TextureUnit(i) >= 0)
            gl.Uniform1i(pass.uniforms[size_t(i)].location, TextureUnit(i));
}

ProgramEffect::Pass* ProgramEffect::Clipped(Pass& pass)
{
    if (pass.clippedTried)
        return pass.clipped.get();
    // Set before the attempt, so a program that fails or does not clip is not compiled again at
    // each draw; later calls return the stored null.
    pass.clippedTried = true;
    auto clipped = std::make_unique<Pass>();
    std::string log;
    clipped->program = GLProgram::Create(Prelude(true, true) + pass.vertexText,
                                         Prelude(false, true) + pass.fragmentText, log, m_macros);
    if (!clipped->program || !Reflect(*clipped, log)) {
        Objects::ObjModel::Error(L"Effect does not compile", L"the clipping program of a pass", WideFromLatin1(log));
        return nullptr;
    }
    // A shader that never calls grafoClipWorld draws the same either way.
    if (clipped->autos[A_CLIPPLANES] < 0)
        return nullptr;
    // Building happens in the middle of a draw, and BindSamplerUnits switches programs, so the
    // current one is put back.
    GLint current = 0;
    GL().GetIntegerv(GL_CURRENT_PROGRAM, &current);
    BindSamplerUnits(*clipped);
    GL().UseProgram(GLuint(current));
    pass.clipped = std::move(clipped);
    return pass.clipped.get();
}

ProgramEffect::~ProgramEffect() = default;

Objects::AutoPtr<VertexFormat> ProgramEffect::RequiredVertexFormat(const EffectInstance*)
{
    return m_format;
}

void ProgramEffect::Update(ADrawContext& context, const EffectInstance& instance)
{
    ARenderEffect::Update(context, instance);
    m_instance = &instance;
}

unsigned ProgramEffect::GetPassCount(ADrawContext&)
{
    return unsigned(m_passes.size());
}

GLProgram* ProgramEffect::Program(unsigned pass) const
{
    return pass < m_passes.size() ? m_passes[pass].program.get() : nullptr;
}

// Needs the pass's program to be current, as glUniform calls write to that program. A location of
// -1 marks an auto uniform the program does not use.
void ProgramEffect::UploadContext(Pass& pass, ADrawContext& context)
{
    const auto& gl = GL();
    const int* a = pass.autos;
    if (a[A_WORLD] >= 0)
        gl.UniformMatrix4fv(a[A_WORLD], 1, GL_FALSE, context.World().Data());
    if (a[A_WORLDVIEWPROJECTION] >= 0)
        gl.UniformMatrix4fv(a[A_WORLDVIEWPROJECTION], 1, GL_FALSE, context.WorldViewProjection().Data());
    if (a[A_WORLDVIEW] >= 0)
        gl.UniformMatrix4fv(a[A_WORLDVIEW], 1, GL_FALSE,
                            Objects::ADevMatrix::Multiply(context.World(), context.View()).Data());
    // The stamp is kept per program: when two passes share a view, each still needs its own upload
    // the first time.
    if (pass.viewStamp != context.ViewStamp()) {
        pass.viewStamp = context.ViewStamp();
        if (a[A_VIEW] >= 0)
            gl.UniformMatrix4fv(a[A_VIEW], 1, GL_FALSE, context.View().Data());
        if (a[A_PROJECTION] >= 0)
            gl.UniformMatrix4fv(a[A_PROJECTION], 1, GL_FALSE, context.Projection().Data());
        if (a[A_VIEWPROJECTION] >= 0)
            gl.UniformMatrix4fv(a[A_VIEWPROJECTION], 1, GL_FALSE, context.ViewProjection().Data());
        if (a[A_EYE] >= 0)
            gl.Uniform3f(a[A_EYE], context.ViewPosition().x, context.ViewPosition().y, context.ViewPosition().z);
        if (a[A_VIEWDIRECTION] >= 0)
            gl.Uniform3f(a[A_VIEWDIRECTION], context.ViewDirection().x, context.ViewDirection().y,
                         context.ViewDirection().z);
    }
    if (a[A_ALPHAFUNC] >= 0)
        gl.Uniform1i(a[A_ALPHAFUNC], context.AlphaTestEnabled() ? context.AlphaComparison() : 8);
    if (a[A_ALPHAREF] >= 0)
        gl.Uniform1f(a[A_ALPHAREF], context.AlphaReference());
    if (a[A_CLIPCOUNT] >= 0) {
        const auto& planes = context.ClippingPlanes();
        gl.Uniform1i(a[A_CLIPCOUNT], GLint(planes.size()));
        if (!planes.empty() && a[A_CLIPPLANES] >= 0)
            gl.Uniform4fv(a[A_CLIPPLANES], GLsizei(planes.size()), &planes[0].x);
    }
    if (a[A_EXTRACOLOR] >= 0) {
        const vec4<float>& c = context.ExtraColor();
        gl.Uniform4f(a[A_EXTRACOLOR], c.x, c.y, c.z, c.w);
    }
    if (a[A_UNLITSCALE] >= 0)
        gl.Uniform1f(a[A_UNLITSCALE], context.UnlitScale());
    // The light count decides whether a program takes lights at all: without it the block is
    // skipped and the stamp stays old. The stamp starts at all ones so that the first activation
    // uploads.
    if (pass.schemeStamp != context.SchemeStamp() && a[A_LIGHTCOUNT] >= 0) {
        pass.schemeStamp = context.SchemeStamp();
        GLint types[kMaxLights] = {};
        float direction[kMaxLights * 3] = {}, position[kMaxLights * 3] = {}, diffuse[kMaxLights * 3] = {},
                                     ambient[kMaxLights * 3] = {}, specular[kMaxLights * 3] = {};
        int n = 0;
        if (GraphicScheme* scheme = context.ActiveGraphicScheme())
            for (int i = 0; i < scheme->LightCount() && n < kMaxLights; ++i) {
                const BasicLightProperties* p = scheme->Light(i)->Properties();
                // Degenerate lights take no slot: with light 1 of 0, 1 and 2 degenerate, light 2
                // goes to slot 1 and n ends at 2. At most 8 are used; later ones are dropped.
                if (!p || p->IsDegenerate())
                    continue;
                types[n] = p->Type();
                const vec3<float> d = p->Type() == LIGHT_POINT ? p->Direction() : Normalize(p->Direction());
                auto put = [n](float* to, const vec3<float>& v) {
                    to[n * 3] = v.x;
                    to[n * 3 + 1] = v.y;
                    to[n * 3 + 2] = v.z;
                };
                put(direction, d);
                put(position, p->Position());
                put(diffuse, p->Diffuse());
                put(ambient, p->Ambient());
                put(specular, p->Specular());
                ++n;
            }
        // Without a scheme n is 0. The arrays go up at full length, so slots past n hold zeros and
        // not lights of an earlier scheme.
        gl.Uniform1i(a[A_LIGHTCOUNT], n);
        if (a[A_LIGHTTYPE] >= 0)
            gl.Uniform1iv(a[A_LIGHTTYPE], kMaxLights, types);
        const int arrays[] = {A_LIGHTDIRECTION, A_LIGHTPOSITION, A_LIGHTDIFFUSE, A_LIGHTAMBIENT, A_LIGHTSPECULAR};
        const float* data[] = {direction, position, diffuse, ambient, specular};
        for (int k = 0; k < 5; ++k)
            if (a[arrays[k]] >= 0)
                gl.Uniform3fv(a[arrays[k]], kMaxLights, data[k]);
    }
}

// Sends the value of each uniform the program uses, changed or not, then records serial and
// version so that ActivatePass can skip the next call. The shader's type, not the declared one,
// selects the GL call, as glUniform rejects a mismatched type: a uint needs Uniform1ui although
// its parameter is an int.
void ProgramEffect::UploadValues(Pass& pass, const EffectInstance& instance)
{
    const auto& gl = GL();
    const ParameterValues& values = instance.Values();
    for (size_t i = 0; i < pass.uniforms.size(); ++i) {
        const Uniform& u = pass.uniforms[i];
        if (u.location < 0)
            continue;
        // The instance may hold fewer values than the effect has parameters; then the parameter's
        // own value is used.
        const ParameterValue* v = values.Value(int(i));
        if (!v)
            v = &Parameters()->Parameter(int(i))->Value();
        switch (u.glType) {
        case GL_FLOAT: gl.Uniform1f(u.location, v->f[0]); break;
        case GL_FLOAT_VEC2: gl.Uniform2f(u.location, v->f[0], v->f[1]); break;
        case GL_FLOAT_VEC3: gl.Uniform3f(u.location, v->f[0], v->f[1], v->f[2]); break;
        case GL_FLOAT_VEC4: gl.Uniform4f(u.location, v->f[0], v->f[1], v->f[2], v->f[3]); break;
        case GL_FLOAT_MAT4: gl.UniformMatrix4fv(u.location, 1, GL_FALSE, v->f); break;
        case GL_BOOL:
        case GL_INT: gl.Uniform1i(u.location, GLint(v->i)); break;
        case GL_UNSIGNED_INT: gl.Uniform1ui(u.location, GLuint(v->i)); break;
        default: break; // samplers read their units
        }
    }
    pass.valuesSerial = values.Serial();
    pass.valuesVersion = values.Version();
}

// Runs at each activation, with no stamp, because texture units belong to the context and other
// programs' textures may have replaced them.
void ProgramEffect::BindTextures(const EffectInstance& instance)
{
    const auto& gl = GL();
    const ParameterValues& values = instance.Values();
    const int count = Parameters()->Count();
    for (int i = 0; i < count; ++i) {
        const int unit = TextureUnit(i);
        if (unit < 0)
            continue;
        Objects::AObject* object = values.AsObject(i);
        // Falls back to the parameter's object only when the instance has no value at this index;
        // a value present but null stays null and unbinds the unit.
        if (!object && !values.Value(i))
            object = Parameters()->Parameter(i)->AsObject();
        auto* texture = dynamic_cast<TextureInstance*>(object);
        IBaseRaster* raster = texture ? texture->TheTexture() : dynamic_cast<IBaseRaster*>(object);
        if (!raster || !raster->BindForSampling(unit)) {
            gl.ActiveTexture(GL_TEXTURE0 + GLenum(unit));
            gl.BindTexture(GL_TEXTURE_2D, 0);
            gl.BindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
        // A sampler parameter wins over the texture's own state. With neither, the unit is unbound
        // so that a sampler object from another draw does not override the texture's parameters.
        ASamplerState* sampler = m_samplerFor[size_t(i)] >= 0 ? values.AsSampler(m_samplerFor[size_t(i)]) : nullptr;
        if (!sampler && texture)
            sampler = texture->SamplerState();
        if (sampler)
            sampler->Bind(unit);
        else
            ASamplerState::Unbind(unit);
    }
}

bool ProgramEffect::ActivatePass(ADrawContext& context, unsigned index)
{
    if (index >= m_passes.size())
        return false;
    // The lock covers the helpers below, which mostly take none themselves; Clipped reaches
    // Reflect, which locks again, so ContextLock must allow nesting.
    ContextLock lock;
    const auto& gl = GL();
    Pass* chosen = &m_passes[index];
    if (!context.ClippingPlanes().empty())
        if (Pass* clipped = Clipped(*chosen))
            chosen = clipped;
    Pass& pass = *chosen;
    // Making a program current again makes the driver validate its state
    // anew at the next draw; most draws of a frame use the same program.
    GLint current = 0;
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (GLuint(current) != pass.program->GLName())
        gl.UseProgram(pass.program->GLName());
    UploadContext(pass, context);
    if (m_instance) {
        const ParameterValues& values = m_instance->Values();
        // Version alone would not do: two instances can both be at version 3, and only the serial
        // tells that the program holds the other one's values.
        if (pass.valuesSerial != values.Serial() || pass.valuesVersion != values.Version())
            UploadValues(pass, *m_instance);
        BindTextures(*m_instance);
    }
    // Enabling a clip distance the vertex shader does not write gives undefined results, so a
    // program without grafoClipPlanes asks for none.
    const int wanted = pass.autos[A_CLIPPLANES] >= 0 ? int(context.ClippingPlanes().size()) : 0;
    // Runs to the larger of the new and previous counts: going from 3 planes to 1 enables distance
    // 0 and disables 1 and 2.
    for (int i = 0; i < kMaxClipPlanes && i < std::max(wanted, m_clipDistances); ++i) {
        if (i < wanted)
            gl.Enable(GL_CLIP_DISTANCE0 + GLenum(i));
        else
            gl.Disable(GL_CLIP_DISTANCE0 + GLenum(i));
    }
    m_clipDistances = wanted;
    return true;
}

void ProgramEffect::PassesFinished(ADrawContext& context)
{
    ARenderEffect::PassesFinished(context);
    // Clip distances are context state; left enabled they would affect the next draw by another
    // program. Resetting the count makes a second call do nothing here.
    if (m_clipDistances > 0) {
        ContextLock lock;
        for (int i = 0; i < m_clipDistances; ++i)
            GL().Disable(GL_CLIP_DISTANCE0 + GLenum(i));
        m_clipDistances = 0;
    }
}

// Drops the pointer set by Update, as the instance may go away once the draw ends; ActivatePass
// without one uploads only context uniforms.
void ProgramEffect::Terminate()
{
    m_instance = nullptr;
    ARenderEffect::Terminate();
}

const Objects::Name* ProgramEffect::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ProgramEffect");
    return name;
}

Objects::AObject* ProgramEffect::GetInterface(const Objects::Name* name)
{
    // The qualified call names this class even from a derived object; comparing pointers relies on
    // interning giving equal names one address.
    return name == ProgramEffect::ClassName() ? this : ARenderEffect::GetInterface(name);
}

} // namespace Grafo::Devices
