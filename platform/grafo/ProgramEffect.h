#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ARenderEffect.h"
#include "AutoPtr.h"
#include "EffectFile.h"
#include "EffectInstance.h"
#include "GLProgram.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// An effect compiled from an effect file for one technique and one set of
// macros (what AcquireEffect returns): one GLSL program per pass.
//
// Parameters are the active uniforms of the passes, typed by their GLSL type
// (float 5, vec2 6, vec3 7, vec4 8, mat4 9, bool 2, int and uint 3, 2D
// samplers 14, 3D 15, cube 16), plus the parameters the file declares, which
// give types (color, coloralpha), defaults and ranges, and sampler states
// (type 17) for texture parameters. Uniform arrays are not parameters.
// Textures bind to units in parameter order.
//
// Uniforms whose names start with "grafo" are not parameters: the effect
// fills them from the draw context (matrices, eye, alpha test, clip planes,
// extra colour, lights); every stage declares them (see Prelude).
class GRAFO_EXPORT ProgramEffect : public ARenderEffect {
public:
    // Compiles and links every pass. Null with the reason in error (the
    // driver's log for GLSL errors).
    static Objects::AutoPtr<ProgramEffect> Build(AVirtualDevice* device, const detail::EffectFile& file,
                                                 const detail::EffectFile::Technique& technique,
                                                 const std::map<std::string, std::string>& macros,
                                                 const std::string& includeText, std::string& error);
    // The declarations and helpers every stage of an effect starts with.
    // Without clipPlanes, grafoClipWorld does nothing: a vertex then carries
    // no clip distances, which costs a software rasterizer much.
    static std::string Prelude(bool vertexShader, bool clipPlanes = true);

    Objects::AutoPtr<VertexFormat> RequiredVertexFormat(const EffectInstance* instance) override;
    void Update(ADrawContext& context, const EffectInstance& instance) override;
    unsigned GetPassCount(ADrawContext& context) override;
    bool ActivatePass(ADrawContext& context, unsigned pass) override;
    void PassesFinished(ADrawContext& context) override;
    void Terminate() override;

    GLProgram* Program(unsigned pass) const;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    explicit ProgramEffect(AVirtualDevice* device) : ARenderEffect(device) {}
    ~ProgramEffect() override;

private:
    enum Auto {
        A_WORLD,
        A_VIEW,
        A_PROJECTION,
        A_VIEWPROJECTION,
        A_WORLDVIEWPROJECTION,
        A_WORLDVIEW,
        A_EYE,
        A_VIEWDIRECTION,
        A_ALPHAFUNC,
        A_ALPHAREF,
        A_CLIPCOUNT,
        A_CLIPPLANES,
        A_EXTRACOLOR,
        A_UNLITSCALE,
        A_LIGHTCOUNT,
        A_LIGHTTYPE,
        A_LIGHTDIRECTION,
        A_LIGHTPOSITION,
        A_LIGHTDIFFUSE,
        A_LIGHTAMBIENT,
        A_LIGHTSPECULAR,
        A_COUNT
    };
    struct Uniform {
        int location = -1;
        unsigned glType = 0;
    };
    // A pass's program is built without clip distances; the first draw
    // under clip planes builds its clipping program (clipped), unless the
    // pass's shader does not clip.
    struct Pass {
        Objects::AutoPtr<GLProgram> program;
        std::vector<Uniform> uniforms; // by parameter index
        int autos[A_COUNT];
        uint64_t valuesSerial = 0, valuesVersion = 0;
        uint64_t viewStamp = 0, schemeStamp = ~uint64_t(0);
        std::string vertexText, fragmentText; // the stages after their preludes
        std::unique_ptr<Pass> clipped;
        bool clippedTried = false;
    };

    bool Reflect(Pass& pass, std::string& error);
    // The pass's clipping program, built on first use; null when the
    // shader does not clip (or the program does not build: logged).
    Pass* Clipped(Pass& pass);
    void BindSamplerUnits(Pass& pass);
    void UploadValues(Pass& pass, const EffectInstance& instance);
    void BindTextures(const EffectInstance& instance);
    void UploadContext(Pass& pass, ADrawContext& context);

    std::vector<Pass> m_passes;
    std::vector<int> m_samplerFor; // by texture parameter index: its sampler parameter, or -1
    Objects::AutoPtr<VertexFormat> m_format;
    // The instance of the draw between Update and Terminate (its drawer
    // holds it meanwhile).
    const EffectInstance* m_instance = nullptr;
    int m_clipDistances = 0; // clip distances enabled by the last pass
    std::map<std::string, std::string> m_macros;
};

} // namespace Grafo::Devices
