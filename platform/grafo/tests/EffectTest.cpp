// Effect files: macro variants, techniques, the cache, parameter
// reflection and declarations, instances, and the reports of broken files.

#include "SceneTestSupport.h"

#include "ADrawContext.h"
#include "ASimpleTexture.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "DepthStencilStates.h"
#include "DeviceCaches.h"
#include "EffectCache.h"
#include "EffectInstance.h"
#include "NestedEffectData.h"
#include "ProgramEffect.h"
#include "RasterizerStates.h"
#include "RenderItem.h"
#include "TextureInstance.h"
#include "VertexColorEffect.h"

using namespace grafotest;
using Grafo::Devices::AParameter;
using Grafo::Devices::EffectInstance;
using Grafo::Devices::IRenderEffect;
using Grafo::Devices::ShaderMacro;
using Grafo::Objects::Intern;

namespace {

// Effect source whose pixel colour depends on the macros. With none set, the defaults give gTint *
// gScale = (1, 0.5, 0.25) * 0.5 = (0.5, 0.25, 0.125); RED or GREEN raises its channel to 1, LEVEL
// above 1 zeroes blue, and USE_UV multiplies by the texture. one() is not defined here but comes
// from the included file, so the RED and GREEN variants and the technique Second fail to compile
// if the include is not resolved. gSecondPassOnly is read in pass 1 of Second and nowhere else.
const char* kVariants = R"(
[parameters]
float gScale = 0.5 min 0 max 2 step 0.1
color gTint = 1 0.5 0.25
sampler gTextureSampler texture gTexture
[include]
VariantsCommon.glsl
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
#ifdef USE_UV
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aUV;
out vec2 vUV;
#endif
uniform mat4 gTransform;
void main() {
#ifdef USE_UV
  vUV = aUV;
#endif
  gl_Position = grafoClip(grafoWorldViewProjection * gTransform * vec4(aPosition, 1.0));
}
[pass 0 fragment]
uniform float gScale;
uniform vec3 gTint;
uniform sampler2D gTexture;
#ifdef USE_UV
in vec2 vUV;
#endif
layout(location = 0) out vec4 oColor;
void main() {
  vec4 c = vec4(gTint * gScale, 1.0);
#ifdef USE_UV
  c *= texture(gTexture, vUV);
#endif
#ifdef RED
  c.r = one();
#endif
#ifdef GREEN
  c.g = one();
#endif
#if defined(LEVEL) && LEVEL > 1
  c.b = 0.0;
#endif
  oColor = c;
}
[technique Second]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
void main() { gl_Position = grafoClip(grafoWorldViewProjection * vec4(aPosition, 1.0)); }
[pass 0 fragment]
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(one()); }
[pass 1 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
void main() { gl_Position = grafoClip(grafoWorldViewProjection * vec4(aPosition, 1.0)); }
[pass 1 fragment]
uniform float gSecondPassOnly;
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(gSecondPassOnly); }
)";

// Googletest builds a new fixture for each test, so each one writes its own copy of the effect and
// its include into its own directory, and no test depends on files another has left behind.
class GrafoEffect : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so the bodies can use Device()
        // without a null check.
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        WriteText(dir.file("Variants10.fx"), kVariants);
        WriteText(dir.file("VariantsCommon.glsl"), "float one() { return 1.0; }\n");
        // Variants10.fx names its include without a directory, so the directory has to be on the
        // include path before a test acquires the effect.
        Sys::FileHandler().AddShaderIncludePath(std::wstring(dir.path().begin(), dir.path().end()));
    }
    TempDir dir;
};

} // namespace

// Walks all 16 subsets of four macros and compares effect pointers: a different set must give a
// different effect, the same set the same one. The macros cover a null value, an empty one and a
// number.
TEST_F(GrafoEffect, EveryMacroCombinationCompilesAndIsCachedBySet)
{
    // The position in this array is the bit in mask: RED is 1, GREEN 2, USE_UV 4 and LEVEL 8. Mask
    // 12, for example, is USE_UV with LEVEL=2. Reordering the entries breaks the mask & 4 test
    // below.
    const ShaderMacro all[] = {{"RED", nullptr}, {"GREEN", ""}, {"USE_UV", nullptr}, {"LEVEL", "2"}};
    std::vector<IRenderEffect*> seen;
    // Keeps a reference to every effect until the end. Were one released early, a later effect
    // could be allocated at the same address and the pointer comparison would report a false
    // duplicate.
    std::vector<AutoPtr<IRenderEffect>> held;
    for (unsigned mask = 0; mask < 16; ++mask) {
        std::vector<ShaderMacro> macros;
        for (unsigned b = 0; b < 4; ++b)
            if (mask & (1u << b))
                macros.push_back(all[b]);
        AutoPtr<IRenderEffect> e =
            AcquireEffect(Device(), dir.wfile("Variants10.fx"), nullptr, macros.data(), unsigned(macros.size()));
        ASSERT_TRUE(e) << "mask " << mask;
        // Zero matches among the earlier pointers means that this set did not get the effect of
        // another set.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), e.get()), 0) << "mask " << mask;
        seen.push_back(e.get());
        held.push_back(e);
        // The same set in another order is the same effect.
        std::reverse(macros.begin(), macros.end());
        // The reversal only tells something for sets of two or more macros; with mask 3 the list
        // RED, GREEN is asked for again as GREEN, RED.
        EXPECT_EQ(
            AcquireEffect(Device(), dir.wfile("Variants10.fx"), nullptr, macros.data(), unsigned(macros.size())).get(),
            e.get());
        // Texture coordinates are required only where the variant reads them.
        AutoPtr<VertexFormat> format = e->RequiredVertexFormat(nullptr);
        ASSERT_TRUE(format);
        EXPECT_EQ(format->Code(), (mask & 4) ? (VF_POSITION | VF_TEXCOORD(0)) : uint32_t(VF_POSITION));
    }
    // One file and macro set, two techniques: two effects.
    const ShaderMacro red[] = {{"RED", nullptr}};
    // The macro set is the same in both calls, so only the technique name can tell the two effects
    // apart.
    AutoPtr<IRenderEffect> main = AcquireEffect(Device(), dir.wfile("Variants10.fx"), Intern(L"Main"), red, 1);
    AutoPtr<IRenderEffect> second = AcquireEffect(Device(), dir.wfile("Variants10.fx"), Intern(L"Second"), red, 1);
    ASSERT_TRUE(main && second);
    EXPECT_NE(main.get(), second.get());
    ADrawContext context(Device());
    EXPECT_EQ(main->GetPassCount(context), 1u);
    // Second has a pass 0 and a pass 1, while Main has pass 0 alone.
    EXPECT_EQ(second->GetPassCount(context), 2u);
    // A parameter of the second pass only is a parameter of the effect.
    EXPECT_GE(second->IndexOf(L"gSecondPassOnly"), 0);
}

// Follows parameters from the file to the effect and on to its instances: name and type, declared
// range, texture unit, default value, dirty marks and cloning.
TEST_F(GrafoEffect, ParametersAreReflectedTypedAndDeclared)
{
    // gTexture is sampled only under USE_UV. Without the macro the shader would not use it, and a
    // GLSL compiler may drop an unused uniform.
    const ShaderMacro uv[] = {{"USE_UV", nullptr}};
    AutoPtr<IRenderEffect> e = AcquireEffect(Device(), dir.wfile("Variants10.fx"), nullptr, uv, 1);
    ASSERT_TRUE(e);
    auto* set = e->Parameters();
    struct Case {
        const wchar_t* name;
        AParameter::EType type;
    };
    // The types come from both the declarations and the shader. gTint is a plain vec3 in GLSL, so
    // only its declaration can make it a colour, while gTransform is missing from the parameters
    // section and is known only as a uniform.
    const Case cases[] = {{L"gScale", AParameter::TYPE_FLOAT},
                          {L"gTint", AParameter::TYPE_COLOR},
                          {L"gTextureSampler", AParameter::TYPE_SAMPLER},
                          {L"gTexture", AParameter::TYPE_TEXTURE2},
                          {L"gTransform", AParameter::TYPE_MATRIX}};
    for (const Case& c : cases) {
        AParameter* p = set->Find(c.name);
        ASSERT_TRUE(p) << std::string(c.name, c.name + wcslen(c.name));
        EXPECT_EQ(p->Type(), c.type);
    }
    // Uniforms the layer fills are not parameters.
    EXPECT_LT(e->IndexOf(L"grafoWorldViewProjection"), 0);
    EXPECT_FLOAT_EQ(set->Find(L"gScale")->Maximum(), 2.0f);
    // gTexture is the only texture of this variant and gets unit 0; a parameter that is not a
    // texture answers -1.
    EXPECT_EQ(e->TextureUnit(e->IndexOf(L"gTexture")), 0);
    EXPECT_EQ(e->TextureUnit(e->IndexOf(L"gScale")), -1);

    // Instances start with the defaults and mark what changes.
    AutoPtr<EffectInstance> i(e->NewInstance());
    const int scale = i->IndexOf(Intern(L"gScale"));
    EXPECT_FLOAT_EQ(i->Values().AsFloat(scale), 0.5f);
    EXPECT_EQ(i->Values().AsFloat3(i->IndexOf(Intern(L"gTint"))), vec3<float>(1, 0.5f, 0.25f));
    // The file gives gTransform no default, so the instance starts with a default-constructed
    // matrix.
    EXPECT_EQ(i->Values().AsMatrix(i->IndexOf(Intern(L"gTransform"))), Grafo::mat4<float>());
    EXPECT_FALSE(i->IsDirty());
    // With a second argument AsFloat writes. The new 1.5 differs from the default 0.5, and both
    // the instance and this one value must then count as dirty.
    i->Values().AsFloat(scale, 1.5f);
    EXPECT_TRUE(i->IsDirty());
    EXPECT_TRUE(i->Values().IsDirty(scale));
    // Clearing the marks leaves the values alone: the clone made below still reads 1.5.
    i->ClearDirty();
    EXPECT_FALSE(i->IsDirty());
    // Writes to index -1 (a value the file lacks) change nothing.
    EXPECT_FALSE(i->Values().AsFloat(-1, 3.0f));
    EXPECT_FALSE(i->IsDirty());
    // The clone takes over the current value, 1.5 and not the default 0.5, and refers to the same
    // effect rather than to a copy of it.
    AutoPtr<EffectInstance> copy(dynamic_cast<EffectInstance*>(i->Clone()));
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->Values().AsFloat(scale), 1.5f);
    EXPECT_EQ(copy->Effect(), e.get());
}

// Draws a full quad with values set on an instance and reads a pixel back, which proves that the
// values arrive as uniforms and are not merely stored.
TEST_F(GrafoEffect, ValuesReachTheShader)
{
    // Without macros the shader writes gTint * gScale and nothing else, so the expected colour
    // follows directly from the two values set below.
    AutoPtr<IRenderEffect> e = AcquireEffect(Device(), dir.wfile("Variants10.fx"), nullptr);
    ASSERT_TRUE(e);
    AutoPtr<EffectInstance> i(e->NewInstance());
    // The default scale of 0.5 would halve the result; 1 leaves the tint as it is.
    i->Values().AsFloat(i->IndexOf(Intern(L"gScale")), 1.0f);
    i->Values().AsFloat3(i->IndexOf(Intern(L"gTint")), vec3<float>(0.2f, 0.6f, 1.0f));
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8);
    ADrawContext context(Device());
    {
        // Held across target, clear and draw, so that no other thread's device call can come
        // between them.
        ContextLock lock;
        Device()->SetRenderTarget(target.get(), nullptr);
        // Cleared to zero so that a quad that draws nothing fails the comparison.
        Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 0, 0), 1, 0);
        Device()->Textures();
        Sys::Drawing::ScreenQuad(&context, true, i.get(), 0.0f, true);
    }
    const Frame f = ReadFrame(target.get());
    // In 8 bits the tint (0.2, 0.6, 1.0) becomes 0.2 * 255 = 51, 0.6 * 255 = 153 and 255.
    EXPECT_EQ((std::vector<int>{f.at(4, 4)[0], f.at(4, 4)[1], f.at(4, 4)[2]}), (std::vector<int>{51, 153, 255}));
    SaveFrameIfFailed(f);
}

TEST_F(GrafoEffect, BrokenShaderReportsFileMacrosAndDriverLog)
{
    WriteText(dir.file("Broken10.fx"), R"(
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
void main() { gl_Position = grafoClip(vec4(aPosition, 1.0)); }
[pass 0 fragment]
layout(location = 0) out vec4 oColor;
void main() {
#ifdef BREAK
  oColor = undeclaredThing;
#else
  oColor = vec4(1.0);
#endif
}
)");
    CollectErrors errors;
    // The variant without BREAK must compile silently first. That shows the file itself is sound
    // and that the later failure comes from the macro.
    EXPECT_TRUE(AcquireEffect(Device(), dir.wfile("Broken10.fx"), nullptr));
    EXPECT_TRUE(errors.handler->reports.empty());
    const ShaderMacro broken[] = {{"BREAK", "1"}};
    EXPECT_FALSE(AcquireEffect(Device(), dir.wfile("Broken10.fx"), nullptr, broken, 1));
    ASSERT_EQ(errors.handler->reports.size(), 1u);
    // Refers to an element of the report list. The next failing acquisition adds to that list, so
    // everything needed from r is read before it.
    const auto& r = errors.handler->reports[0];
    EXPECT_EQ(r.kind, L"Error: ");
    EXPECT_NE(r.detail1.find(L"Broken10.fx"), std::wstring::npos);
    EXPECT_NE(r.detail1.find(L"BREAK=1"), std::wstring::npos);
    EXPECT_NE(r.detail2.find(L"undeclaredThing"), std::wstring::npos)
        << std::string(r.detail2.begin(), r.detail2.end());
    // The line of the error is the file's line.
    EXPECT_NE(r.detail2.find(L"10"), std::wstring::npos);
    // Failures are not kept: the next acquisition tries (and reports) again.
    EXPECT_FALSE(AcquireEffect(Device(), dir.wfile("Broken10.fx"), nullptr, broken, 1));
    EXPECT_EQ(errors.handler->reports.size(), 2u);
}

// Each bad file must give no effect and exactly one report, with the message that fits the stage
// at which it fails.
TEST_F(GrafoEffect, MalformedAndMissingFilesAreReported)
{
    struct Case {
        const char* file;
        const char* text;
        const wchar_t* message;
    };
    // In order: no technique at all; a parameter of the unknown type vector; a pass with a vertex
    // but no fragment shader; an include that does not exist; and a parameter declared float but
    // used as vec4. The last is a clash between declaration and shader, yet it is reported like a
    // compile error.
    const Case cases[] = {
        {"NoTechnique10.fx", "[parameters]\nfloat a = 1\n", L"Effect file is malformed"},
        {"BadType10.fx", "[parameters]\nvector a\n[technique T]\n", L"Effect file is malformed"},
        {"HalfPass10.fx", "[technique T]\n[pass 0 vertex]\nvoid main() {}\n", L"Effect file is malformed"},
        {"Include10.fx",
         "[include]\nmissing.glsl\n[technique T]\n[pass 0 vertex]\nvoid main(){}\n[pass 0 fragment]\nvoid main(){}\n",
         L"Effect include not found"},
        {"TypeClash10.fx",
         "[parameters]\nfloat gValue = 1\n[technique T]\n[pass 0 vertex]\nvoid main(){ gl_Position = vec4(0.0); }\n"
         "[pass 0 fragment]\nuniform vec4 gValue;\nout vec4 o;\nvoid main(){ o = gValue; }\n",
         L"Effect does not compile"},
    };
    for (const Case& c : cases) {
        WriteText(dir.file(c.file), c.text);
        // Made anew for each case, so the count of 1 covers this file alone.
        CollectErrors errors;
        EXPECT_FALSE(AcquireEffect(Device(), dir.wfile(c.file), nullptr)) << c.file;
        ASSERT_EQ(errors.handler->reports.size(), 1u) << c.file;
        EXPECT_EQ(errors.handler->reports[0].message, c.message) << c.file;
    }
    CollectErrors errors;
    EXPECT_FALSE(AcquireEffect(Device(), L"NoSuchEffect10.fx", nullptr));
    ASSERT_EQ(errors.handler->reports.size(), 1u);
    EXPECT_EQ(errors.handler->reports[0].message, L"Effect file not found");
    // An unknown technique of a good file.
    EXPECT_FALSE(AcquireEffect(Device(), dir.wfile("Variants10.fx"), Intern(L"NoSuchTechnique")));
    EXPECT_EQ(errors.handler->reports.size(), 2u);
}

TEST_F(GrafoEffect, BasicMaterialRefusesOutOfRangeValuesAndClones)
{
    AutoPtr<Grafo::Devices::BasicMaterialEffect> effect(new Grafo::Devices::BasicMaterialEffect(Device(), false));
    AutoPtr<EffectInstance> instance(effect->NewInstance());
    // Borrowed from instance, which has to outlive m.
    auto* m = dynamic_cast<Grafo::Devices::BasicMaterialEffectInstance*>(instance.get());
    ASSERT_TRUE(m);
    ADrawContext context(Device());
    // One component above 1 refuses the whole colour: the old (1, 1, 1) stays. Clamping would have
    // given (1, 0.5, 1) instead.
    m->AmbientColor(vec3<float>(1.0f, 0.5f, 1.01f));
    EXPECT_EQ(m->AmbientColor(), vec3<float>(1, 1, 1));
    // Emissive colour does not have the upper limit of 1 that ambient colour has.
    m->EmissiveColor(vec3<float>(2, 2, 2));
    EXPECT_EQ(m->EmissiveColor(), vec3<float>(2, 2, 2));
    // Refused as well, so opacity stays at 1; clamping would have made it 0. At 1 the material is
    // opaque, and at 0.5 it counts as transparent.
    m->Opacity(-0.1f);
    EXPECT_FLOAT_EQ(m->Opacity(), 1.0f);
    EXPECT_FALSE(m->IsTransparent(context));
    m->Opacity(0.5f);
    EXPECT_TRUE(m->IsTransparent(context));
    m->DiffuseColor(vec3<float>(0.25f, 0.5f, 0.75f));
    AutoPtr<Grafo::Devices::BasicMaterialEffectInstance> clone(
        dynamic_cast<Grafo::Devices::BasicMaterialEffectInstance*>(m->Clone()));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->DiffuseColor(), vec3<float>(0.25f, 0.5f, 0.75f));
    EXPECT_FLOAT_EQ(clone->Opacity(), 0.5f);
    EXPECT_EQ(clone->Effect(), effect.get());
    // Drawing makes the nested data of the variant; its format asks for
    // normals (and texture coordinates once a texture is set).
    AutoPtr<VertexFormat> format = effect->RequiredVertexFormat(m);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->Code(), uint32_t(VF_POSITION | VF_NORMAL));
    AutoPtr<ASimpleTexture> texture = ASimpleTexture::Create(TextureAttribute(2, 2, FORMAT_RGBA8));
    // If no texture could be created, the texture coordinate check is passed over and the test
    // goes on.
    if (texture) {
        m->BaseTexture(new Grafo::Devices::TextureInstance(texture.get()));
        format = effect->RequiredVertexFormat(m);
        ASSERT_TRUE(format);
        EXPECT_EQ(format->Code(), uint32_t(VF_POSITION | VF_NORMAL | VF_TEXCOORD(0)));
    }
    // The vertex colour effect asks for colours in place of normals.
    AutoPtr<Grafo::Devices::VertexColorEffect> vc(new Grafo::Devices::VertexColorEffect(Device(), false));
    AutoPtr<EffectInstance> vci(vc->NewInstance());
    format = vc->RequiredVertexFormat(vci.get());
    ASSERT_TRUE(format);
    EXPECT_EQ(format->Code(), uint32_t(VF_POSITION | VF_COLOR));
}

TEST_F(GrafoEffect, VertexColorEffectDrawsTheVertexColours)
{
    AutoPtr<Grafo::Devices::VertexColorEffect> vc(new Grafo::Devices::VertexColorEffect(Device(), false));
    AutoPtr<EffectInstance> instance(vc->NewInstance());
    // A triangle over the whole view, one colour at every corner.
    const float p[] = {-1, 3, 0.5f, 3, -1, 0.5f, -1, -1, 0.5f};
    // Read as alpha, red, green, blue from the high byte down: 0xFF336699 is red 0x33, green 0x66
    // and blue 0x99. With equal corners interpolation cannot change the colour, so any covered
    // pixel will do.
    const uint32_t colours[] = {0xFF336699u, 0xFF336699u, 0xFF336699u};
    VertexBufferBuilder vb(3, VF_POSITION | VF_COLOR);
    vb.SetPositions(0, 3, p);
    vb.SetColors(0, 3, colours);
    // The corners (-1, 3), (3, -1) and (-1, -1) enclose the whole square from -1 to 1, since the
    // long edge x + y = 2 just touches its corner (1, 1). No camera is set, so these serve
    // directly as clip coordinates.
    AutoPtr<SimpleMesh> mesh(new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(), nullptr, SBox3()));
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8);
    ADrawContext context(Device());
    {
        ContextLock lock;
        Device()->SetRenderTarget(target.get(), nullptr);
        Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 0, 0), 1, 0);
        // Without culling the winding of the triangle does not matter, and with depth testing off
        // no depth target is needed.
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull(Device())).get());
        Device()->SetDepthStencilState(AutoPtr<ZOff>(new ZOff).get());
        Grafo::Devices::RenderItem::DrawWith(context, instance.get(), mesh.get());
    }
    const Frame f = ReadFrame(target.get());
    EXPECT_EQ((std::vector<int>{f.at(2, 2)[0], f.at(2, 2)[1], f.at(2, 2)[2]}), (std::vector<int>{0x33, 0x66, 0x99}));
    EXPECT_EQ(context.ItemsDrawn(), 1u);
    SaveFrameIfFailed(f);
}
