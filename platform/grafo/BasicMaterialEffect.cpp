/*
 * Provides a lit material with an optional texture by compiling one shader text into variants. Key
 * turns an instance's values and the context's clipping planes into bits, CompileVariant turns the
 * bits into macros, and Translate copies the material's values to the shader's own parameter
 * names. The bits, the macros and the #ifdef blocks in the text have to be changed together.
 */
#include "BasicMaterialEffect.h"

#include <string>
#include <vector>

#include "ADrawContext.h"
#include "BasicMaterialEffectInstance.h"
#include "DeviceCaches.h"

namespace Grafo::Devices {

namespace {

// Without lights the colour is Emissive plus diffuse, and Ambient and Specular play no part. The
// output is premultiplied by alpha, so the blend state must not multiply by source alpha again:
// colour 0.8 at alpha 0.5 is written as 0.4. Decal mode mixes by the texel's alpha and leaves
// opacity alone, while the other mode multiplies both. With Diffuse 0.2, texel 1.0 and texel alpha
// 0.25, decal gives 0.2 * 0.75 + 1.0 * 0.25 = 0.4, and the other gives 0.2 with alpha scaled by
// 0.25.
const char* const kSource = R"(
[parameters]
color Emissive = 0 0 0
color Ambient = 1 1 1
color Diffuse = 1 1 1
color Specular = 0 0 0
float SpecularPower = 32
float Opacity = 1
color BaseTextureTint = 1 1 1
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_NORMAL) in vec3 aNormal;
out vec3 vWorld;
out vec3 vNormal;
#ifdef BASE_TEXTURE
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTexCoord;
uniform mat4 BaseTextureTransform;
out vec2 vTexCoord;
#endif
void main() {
  vec4 w = grafoWorld * vec4(aPosition, 1.0);
  vWorld = w.xyz;
  vNormal = (grafoWorld * vec4(aNormal, 0.0)).xyz;
#ifdef BASE_TEXTURE
  vTexCoord = (BaseTextureTransform * vec4(aTexCoord, 0.0, 1.0)).xy;
#endif
#ifdef CLIPPING
  grafoClipWorld(w);
#endif
  gl_Position = grafoClip(grafoViewProjection * w);
}
[pass 0 fragment]
uniform vec3 Emissive;
uniform vec3 Ambient;
uniform vec3 Diffuse;
uniform vec3 Specular;
uniform float SpecularPower;
uniform float Opacity;
in vec3 vWorld;
in vec3 vNormal;
#ifdef BASE_TEXTURE
uniform sampler2D BaseTexture;
uniform vec3 BaseTextureTint;
in vec2 vTexCoord;
#endif
layout(location = 0) out vec4 oColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 diffuse = Diffuse;
  float alpha = Opacity;
#ifdef BASE_TEXTURE
  vec4 t = texture(BaseTexture, vTexCoord);
  t.rgb *= BaseTextureTint;
#ifdef DECAL_TEXTURE_MODE
  diffuse = mix(diffuse, t.rgb, t.a);
#else
  diffuse *= t.rgb;
  alpha *= t.a;
#endif
#endif
  vec3 colour;
  if (grafoLightCount == 0) {
    colour = Emissive + diffuse;
  } else {
    vec3 ambientSum = vec3(0.0), diffuseSum = vec3(0.0), specularSum = vec3(0.0);
    vec3 toEye = normalize(grafoEyePosition - vWorld);
    for (int i = 0; i < GRAFO_MAX_LIGHTS; ++i) {
      if (i >= grafoLightCount) break;
      vec3 toLight = grafoLightType[i] == GRAFO_LIGHT_DIRECTIONAL ? -grafoLightDirection[i]
                                                                 : normalize(grafoLightPosition[i] - vWorld);
      float nl = max(dot(n, toLight), 0.0);
      ambientSum += grafoLightAmbient[i];
      diffuseSum += grafoLightDiffuse[i] * nl;
#ifdef SPECULAR
      if (nl > 0.0)
        specularSum += grafoLightSpecular[i] * pow(max(dot(n, normalize(toLight + toEye)), 0.0), SpecularPower);
#endif
    }
    colour = Emissive + Ambient * ambientSum + diffuse * diffuseSum + Specular * specularSum;
  }
  if (!grafoAlphaPasses(alpha)) discard;
  oColor = vec4(clamp(colour, 0.0, 1.0) * alpha, alpha);
}
)";

const Objects::Name* N(const wchar_t* text)
{
    return Objects::Intern(text);
}

} // namespace

// Key and Translate read these parameters through fixed IDs, not by name, so any parameter added,
// removed or moved here has to be checked against those IDs.
BasicMaterialEffect::BasicMaterialEffect(AVirtualDevice* device, bool) : VariantEffect(device)
{
    auto colour = [this](const wchar_t* name, const vec3<float>& v) {
        Objects::AutoPtr<AParameter> p(new AParameter(N(name), AParameter::TYPE_COLOR));
        p->SetFloat3(v);
        AddParameter(p);
    };
    colour(L"Emissive Color", {0, 0, 0});
    colour(L"Ambient Color", {1, 1, 1});
    colour(L"Diffuse Color", {1, 1, 1});
    colour(L"Specular Color", {0, 0, 0});
    AddParameter(AParameter::Float(N(L"Glossiness"), 32, 1, 128, 10, true, false));
    AddParameter(AParameter::Float(N(L"Opacity"), 1, 0, 1, 0.1f, true, false));
    AddParameter(Objects::AutoPtr<AParameter>(new AParameter(N(L"Base Texture"), AParameter::TYPE_TEXTURE2)));
    Objects::AutoPtr<AParameter> alpha(new AParameter(N(L"Base Texture Alpha Flag"), AParameter::TYPE_BOOL));
    alpha->SetBool(false);
    AddParameter(alpha);
    Objects::AutoPtr<AParameter> mode(new AParameter(N(L"Base Texture Blend Mode"), AParameter::TYPE_INT));
    mode->SetInt(0);
    AddParameter(mode);
    InitializeTextureIndexMap();
}

EffectInstance* BasicMaterialEffect::NewInstance()
{
    return new BasicMaterialEffectInstance(this, NextInstanceSerial());
}

// Works out which shader variant an instance needs. A textured material with blend mode 1, black
// specular and no clipping planes gives BIT_BASE_TEXTURE | BIT_DECAL.
unsigned BasicMaterialEffect::Key(const ADrawContext* context, const EffectInstance& instance) const
{
    const ParameterValues& v = instance.Values();
    unsigned key = 0;
    const TextureInstance* texture = v.AsTexture(BaseTextureID);
    // A texture instance that holds no texture counts as untextured. The blend mode is looked at
    // only inside this test, so it cannot split untextured materials into two variants.
    if (texture && texture->TheTexture()) {
        key |= BIT_BASE_TEXTURE;
        if (v.AsInt(BaseTextureBlendModeID) == 1)
            key |= BIT_DECAL;
    }
    // Black specular would add nothing to the sum, so its pow per light is compiled out. The
    // comparison is exact: 0.001 in a single channel already selects the specular variant.
    const vec3<float> s = v.AsFloat3(SpecularColorID);
    if (s.x != 0 || s.y != 0 || s.z != 0)
        key |= BIT_SPECULAR;
    // Without a context the key is made as if there were no clipping planes.
    if (context && !context->ClippingPlanes().empty())
        key |= BIT_CLIPPING;
    return key;
}

Objects::AutoPtr<IRenderEffect> BasicMaterialEffect::CompileVariant(unsigned key)
{
    // The values are empty because the shader tests these names only with #ifdef.
    std::vector<ShaderMacro> macros;
    if (key & BIT_BASE_TEXTURE)
        macros.push_back({"BASE_TEXTURE", ""});
    if (key & BIT_DECAL)
        macros.push_back({"DECAL_TEXTURE_MODE", ""});
    if (key & BIT_SPECULAR)
        macros.push_back({"SPECULAR", ""});
    if (key & BIT_CLIPPING)
        macros.push_back({"CLIPPING", ""});
    // The compiled effects come from the device's cache, so without a device there is no variant
    // to return.
    if (!Device())
        return nullptr;
    return Device()->Caches().Effects().AcquireFromText(L":BasicMaterialEffect", kSource, nullptr, macros.data(),
                                                        unsigned(macros.size()));
}

// Here from is the material's instance and to is one whose parameters carry the shader's names;
// Glossiness becomes SpecularPower. A variant without BASE_TEXTURE declares no BaseTexture sampler
// or transform, so the setters have to cope with what IndexOf gives for a missing name.
void BasicMaterialEffect::Translate(const EffectInstance& from, EffectInstance& to, bool)
{
    const ParameterValues& v = from.Values();
    ParameterValues& out = to.Values();
    out.AsFloat3(to.IndexOf(N(L"Emissive")), v.AsFloat3(EmissiveColorID));
    out.AsFloat3(to.IndexOf(N(L"Ambient")), v.AsFloat3(AmbientColorID));
    out.AsFloat3(to.IndexOf(N(L"Diffuse")), v.AsFloat3(DiffuseColorID));
    out.AsFloat3(to.IndexOf(N(L"Specular")), v.AsFloat3(SpecularColorID));
    out.AsFloat(to.IndexOf(N(L"SpecularPower")), v.AsFloat(GlossinessID));
    out.AsFloat(to.IndexOf(N(L"Opacity")), v.AsFloat(OpacityID));
    TextureInstance* texture = v.AsTexture(BaseTextureID);
    out.AsTexture(to.IndexOf(N(L"BaseTexture")), texture);
    out.AsMatrix(to.IndexOf(N(L"BaseTextureTransform")), texture ? texture->Transform() : mat4<float>());
    // White is the neutral tint, since the shader multiplies the texel by it.
    out.AsFloat3(to.IndexOf(N(L"BaseTextureTint")), texture ? texture->Brightness() : vec3<float>(1, 1, 1));
    // Cleared last, after the transform and brightness have been copied, so that a change is not
    // marked as handled before it is taken over.
    if (texture)
        texture->ClearDirty();
}

const Objects::Name* BasicMaterialEffect::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"BasicMaterialEffect");
    return name;
}

Objects::AObject* BasicMaterialEffect::GetInterface(const Objects::Name* name)
{
    // Names other than this class's own are passed on to the base class.
    return name == BasicMaterialEffect::ClassName() ? this : VariantEffect::GetInterface(name);
}

} // namespace Grafo::Devices
