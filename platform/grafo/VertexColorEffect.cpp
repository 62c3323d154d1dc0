/*
 * Draws vertex colours scaled by an opacity, as a VariantEffect with two variants of one shader
 * text. Key 1 adds the CLIPPING macro, key 0 leaves it out. Translate passes the opacity on to the
 * variant's instance.
 */
#include "VertexColorEffect.h"

#include "ADrawContext.h"
#include "DeviceCaches.h"
#include "EffectInstance.h"

namespace Grafo::Devices {

namespace {

const char* const kVertexColorSource = R"(
[parameters]
float Opacity = 1
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_COLOR) in vec4 aColor;
out vec4 vColor;
void main() {
  vec4 w = grafoWorld * vec4(aPosition, 1.0);
  vColor = aColor;
#ifdef CLIPPING
  grafoClipWorld(w);
#endif
  gl_Position = grafoClip(grafoViewProjection * w);
}
[pass 0 fragment]
uniform float Opacity;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
  float alpha = vColor.a * Opacity;
  if (!grafoAlphaPasses(alpha)) discard;
  oColor = vec4(vColor.rgb * alpha, alpha);
}
)";

} // namespace

VertexColorEffect::VertexColorEffect(AVirtualDevice* device, bool) : VariantEffect(device)
{
    // Must remain the first parameter added, since OpacityID is 0.
    AddParameter(AParameter::Float(Objects::Intern(L"Opacity"), 1, 0, 1, 0.1f, true, false));
    InitializeTextureIndexMap();
}

unsigned VertexColorEffect::Key(const ADrawContext* context, const EffectInstance&) const
{
    // A null context gives key 0; both variants declare the same vertex inputs, so the format
    // question is unaffected.
    return context && !context->ClippingPlanes().empty() ? 1u : 0u;
}

Objects::AutoPtr<IRenderEffect> VertexColorEffect::CompileVariant(unsigned key)
{
    if (!Device())
        return nullptr;
    const ShaderMacro clipping{"CLIPPING", ""};
    return Device()->Caches().Effects().AcquireFromText(L":VertexColorEffect", kVertexColorSource, nullptr,
                                                        key ? &clipping : nullptr, key ? 1u : 0u);
}

void VertexColorEffect::Translate(const EffectInstance& from, EffectInstance& to, bool)
{
    // The target index is looked up by name, as the variant numbers its own parameters. The single
    // value is written whether or not all are asked for.
    to.Values().AsFloat(to.IndexOf(Objects::Intern(L"Opacity")), from.Values().AsFloat(OpacityID));
}

const Objects::Name* VertexColorEffect::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"VertexColorEffect");
    return name;
}

Objects::AObject* VertexColorEffect::GetInterface(const Objects::Name* name)
{
    return name == VertexColorEffect::ClassName() ? this : VariantEffect::GetInterface(name);
}

} // namespace Grafo::Devices
