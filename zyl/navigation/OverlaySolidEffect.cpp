/*
 * Draws geometry in one flat colour, or in a texture tinted by it, through a shader effect
 * instance. Create picks the variant once, and it stays fixed for the object's life. The setters
 * write into the instance's values by parameter name and may be called in any order. IsTransparent
 * answers from members kept on the side, without reading the instance.
 */
#include "OverlaySolidEffect.h"

#include "AVirtualDevice.h"
#include "DeviceCaches.h"
#include "EffectInstance.h"
#include "IRenderEffect.h"
#include "Name.h"
#include "ShaderMacro.h"
#include "TextureInstance.h"

#include <string>

namespace Navora {

namespace {

// Position in, colour x opacity out (premultiplied); with TEXTURED the
// texture (premultiplied) times the colour.
const char kSolidSource[] = R"(
[parameters]
color Color = 1 1 1
float Opacity = 1
texture2d Texture
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
#ifdef TEXTURED
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTexCoord;
out vec2 vTexCoord;
#endif
void main() {
#ifdef TEXTURED
  vTexCoord = aTexCoord;
#endif
  gl_Position = grafoClip(grafoViewProjection * (grafoWorld * vec4(aPosition, 1.0)));
}
[pass 0 fragment]
uniform vec3 Color;
uniform float Opacity;
#ifdef TEXTURED
uniform sampler2D Texture;
in vec2 vTexCoord;
#endif
layout(location = 0) out vec4 oColor;
void main() {
#ifdef TEXTURED
  vec4 t = texture(Texture, vTexCoord);
  oColor = vec4(t.rgb * Color, t.a * Opacity);
#else
  oColor = vec4(Color * Opacity, Opacity);
#endif
}
)";

Grafo::Devices::EffectInstance* NewInstance(Grafo::Devices::AVirtualDevice* device, bool textured)
{
    if (!device)
        return nullptr;
    // Both variants compile from the same source; the TEXTURED macro and the effect name tell them
    // apart. The plain one passes no macro and a count of 0.
    Grafo::Devices::ShaderMacro macro{"TEXTURED", "1"};
    auto effect = device->Caches().Effects().AcquireFromText(textured ? L"Stock_SolidT" : L"Stock_Solid", kSolidSource,
                                                             nullptr, textured ? &macro : nullptr, textured ? 1u : 0u);
    if (!effect)
        return nullptr;
    return effect->NewInstance();
}

// The name must match one declared under [parameters] in kSolidSource.
int IndexOf(Grafo::Devices::EffectInstance* instance, const wchar_t* name)
{
    return instance->IndexOf(Grafo::Objects::Intern(name));
}

} // namespace

std::unique_ptr<OverlaySolidEffect> OverlaySolidEffect::Create(Grafo::Devices::AVirtualDevice* device, bool textured)
{
    Grafo::Devices::EffectInstance* instance = NewInstance(device, textured);
    if (!instance)
        return nullptr;
    return std::unique_ptr<OverlaySolidEffect>(new OverlaySolidEffect(instance, textured));
}

// Needs a non-null instance, which Create checks. The reference taken here is the one the
// destructor gives back.
OverlaySolidEffect::OverlaySolidEffect(Grafo::Devices::EffectInstance* made, bool isTextured)
    : instance(made)
    , textured(isTextured)
{
    instance->AddRef();
}

OverlaySolidEffect::~OverlaySolidEffect()
{
    instance->Release();
}

void OverlaySolidEffect::Color(float red, float green, float blue)
{
    instance->Values().AsFloat3(IndexOf(instance, L"Color"), Grafo::vec3<float>(red, green, blue));
}

void OverlaySolidEffect::Opacity(float value)
{
    // Kept as a copy for IsTransparent.
    opacity = value;
    instance->Values().AsFloat(IndexOf(instance, L"Opacity"), value);
}

void OverlaySolidEffect::Texture(Grafo::Devices::TextureInstance* texture)
{
    // The plain shader has no sampler, so the call does nothing there.
    if (textured)
        instance->Values().AsTexture(IndexOf(instance, L"Texture"), texture);
}

void OverlaySolidEffect::TextureAlphaFlag(bool on)
{
    alphaFlag = on;
}

bool OverlaySolidEffect::IsTransparent(const Grafo::Devices::ADrawContext&) const
{
    // At opacity 1 only a textured effect with the flag set is transparent; the plain one ignores
    // the flag.
    return opacity < 1.0f || (textured && alphaFlag);
}

} // namespace Navora
