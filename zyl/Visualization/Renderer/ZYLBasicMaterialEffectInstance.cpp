/*
 * Holds one material's values and derives from them, and from the draw context, the key that
 * selects an effect variant. The setters drop out-of-range input and leave the old value in place.
 * ComputeSpecializationKey returns the stored key while nothing relevant has changed and otherwise
 * builds a new one; it does not store the result, which is left to the caller. It does update the
 * remembered scene stamp and shadow state when given a context, so a caller that ignores a new key
 * would upset the next comparison.
 */
#include "ZYLBasicMaterialEffectInstance.h"

#include <atomic>

#include "ADrawContext.h"
#include "ARasterizerState.h"
#include "AVirtualDevice.h"
#include "BasicLightProperties.h"
#include "GraphicScheme.h"
#include "IRenderEffect.h"
#include "LightInstance.h"
#include "ZYLBasicMaterialEffect.h"

namespace zyl {

namespace {

using E = ZYLBasicMaterialEffect;
using Grafo::vec3;

std::atomic<int> s_instanceCount{0};

// Both ends count as inside. NaN fails the comparisons, so it is refused as well.
bool InUnit(float v)
{
    return v >= 0.0f && v <= 1.0f;
}
bool InUnit(const vec3<float>& c)
{
    return InUnit(c.x) && InUnit(c.y) && InUnit(c.z);
}
// Sets no upper limit; NaN is refused here too.
bool NotNegative(const vec3<float>& c)
{
    return c.x >= 0.0f && c.y >= 0.0f && c.z >= 0.0f;
}

// The context bits the cached key must agree with.
unsigned ContextBits(const Grafo::Devices::ADrawContext& context)
{
    // Serves both to build a key and to test whether a stored one still fits, so the two cannot
    // disagree about what a context contributes.
    unsigned bits = 0;
    Grafo::Devices::AVirtualDevice* device = context.VirtualDevice();
    if (context.UnlitScale() != 1.0f)
        bits |= E::UNLIT_SCALE;
    if (context.DepthPriority() != 0)
        bits |= E::DEPTH_PRIORITY;
    Grafo::Devices::ARasterizerState* rasterizer = device ? device->RasterizerState() : nullptr;
    // Without a device or a rasterizer state, interpolation counts as enabled.
    if (rasterizer && !rasterizer->ColorInterpolationEnable())
        bits |= E::NO_COLOR_INTERPOLATION;
    if (!context.ClippingPlanes().empty())
        bits |= E::CLIPPING;
    if (context.AlphaTestEnabled())
        bits |= E::ALPHA_TEST;
    if (Grafo::Devices::GraphicScheme* scheme = context.ActiveGraphicScheme()) {
        // At most one of the three transparency bits is set; any other mode sets none.
        switch (scheme->TransparencyMode()) {
        case 1: bits |= E::WEIGHTED_AVERAGE; break;
        case 2: bits |= E::DEPTH_PEELING_INIT; break;
        case 3: bits |= E::DEPTH_PEELING_PEEL; break;
        default: break;
        }
    }
    return bits;
}

// Has to cover exactly the bits ContextBits can set. A bit missing here would keep a stored key
// from ever matching while that bit is on. LOCAL_VIEWER is left out because it is compared on its
// own.
const unsigned kCheckedContextBits = E::NO_COLOR_INTERPOLATION | E::CLIPPING | E::ALPHA_TEST | E::DEPTH_PRIORITY |
                                     E::UNLIT_SCALE | E::WEIGHTED_AVERAGE | E::DEPTH_PEELING_INIT |
                                     E::DEPTH_PEELING_PEEL;

} // namespace

ZYLBasicMaterialEffectInstance::ZYLBasicMaterialEffectInstance(Grafo::Devices::IRenderEffect& effect, unsigned serial)
    : EffectInstance(&effect, serial)
{
    ++s_instanceCount;
}

ZYLBasicMaterialEffectInstance::~ZYLBasicMaterialEffectInstance()
{
    --s_instanceCount;
}

int ZYLBasicMaterialEffectInstance::NetObjectCount()
{
    return s_instanceCount.load();
}

vec3<float> ZYLBasicMaterialEffectInstance::EmissiveColor() const
{
    return Values().AsFloat3(E::EmissiveColorID);
}
// Emission may exceed 1: (2, 0, 0) is stored, while (-0.1, 0, 0) is ignored.
void ZYLBasicMaterialEffectInstance::EmissiveColor(const vec3<float>& c)
{
    if (NotNegative(c))
        Values().AsFloat3(E::EmissiveColorID, c);
}
vec3<float> ZYLBasicMaterialEffectInstance::AmbientColor() const
{
    return Values().AsFloat3(E::AmbientColorID);
}
// A colour with a single component outside 0..1 is ignored as a whole, not clamped: after (1.2, 0,
// 0) the old colour remains.
void ZYLBasicMaterialEffectInstance::AmbientColor(const vec3<float>& c)
{
    if (InUnit(c))
        Values().AsFloat3(E::AmbientColorID, c);
}
vec3<float> ZYLBasicMaterialEffectInstance::DiffuseColor() const
{
    return Values().AsFloat3(E::DiffuseColorID);
}
void ZYLBasicMaterialEffectInstance::DiffuseColor(const vec3<float>& c)
{
    if (InUnit(c))
        Values().AsFloat3(E::DiffuseColorID, c);
}
ColorSource ZYLBasicMaterialEffectInstance::DiffuseColorSource() const
{
    return ColorSource(Values().AsInt(E::DiffuseColorSourceID));
}
// Stored as an integer without a range check. The key tests it for vertex colours and the extra
// colour; any other value sets neither bit.
void ZYLBasicMaterialEffectInstance::DiffuseColorSource(ColorSource source)
{
    Values().AsInt(E::DiffuseColorSourceID, int(source));
}
vec3<float> ZYLBasicMaterialEffectInstance::SpecularColor() const
{
    return Values().AsFloat3(E::SpecularColorID);
}
// Black removes the SPECULAR bit from the key, and REFLECTION with it.
void ZYLBasicMaterialEffectInstance::SpecularColor(const vec3<float>& c)
{
    if (InUnit(c))
        Values().AsFloat3(E::SpecularColorID, c);
}
float ZYLBasicMaterialEffectInstance::Glossiness() const
{
    return Values().AsFloat(E::GlossinessID);
}
// Refuses negative values but sets no upper limit.
void ZYLBasicMaterialEffectInstance::Glossiness(float g)
{
    if (g >= 0.0f)
        Values().AsFloat(E::GlossinessID, g);
}
float ZYLBasicMaterialEffectInstance::Opacity() const
{
    return Values().AsFloat(E::OpacityID);
}
// Any value below 1 makes the material transparent; values outside 0..1 are ignored.
void ZYLBasicMaterialEffectInstance::Opacity(float o)
{
    if (InUnit(o))
        Values().AsFloat(E::OpacityID, o);
}
Grafo::Devices::TextureInstance* ZYLBasicMaterialEffectInstance::BaseTexture() const
{
    return Values().AsTexture(E::BaseTextureID);
}
// While the texture is null, the key has no BASE_TEXTURE bit and IsTransparent ignores the alpha
// flag.
void ZYLBasicMaterialEffectInstance::BaseTexture(Grafo::Devices::TextureInstance* t)
{
    Values().AsTexture(E::BaseTextureID, t);
}
bool ZYLBasicMaterialEffectInstance::BaseTextureAlphaFlag() const
{
    return Values().AsBool(E::BaseTextureAlphaFlagID);
}
void ZYLBasicMaterialEffectInstance::BaseTextureAlphaFlag(bool on)
{
    Values().AsBool(E::BaseTextureAlphaFlagID, on);
}
TextureBlendMode ZYLBasicMaterialEffectInstance::BaseTextureBlendMode() const
{
    return TextureBlendMode(Values().AsInt(E::BaseTextureBlendModeID));
}
void ZYLBasicMaterialEffectInstance::BaseTextureBlendMode(TextureBlendMode mode)
{
    Values().AsInt(E::BaseTextureBlendModeID, int(mode));
}
Grafo::Devices::TextureInstance* ZYLBasicMaterialEffectInstance::EnvironmentTexture() const
{
    return Values().AsTexture(E::EnvironmentTextureID);
}
void ZYLBasicMaterialEffectInstance::EnvironmentTexture(Grafo::Devices::TextureInstance* t)
{
    Values().AsTexture(E::EnvironmentTextureID, t);
}
float ZYLBasicMaterialEffectInstance::ReflectionBlend() const
{
    return Values().AsFloat(E::ReflectionBlendID);
}
// A value above 0 is one of the conditions for the REFLECTION bit, so moving between 0 and a
// positive value can change the variant.
void ZYLBasicMaterialEffectInstance::ReflectionBlend(float b)
{
    if (InUnit(b))
        Values().AsFloat(E::ReflectionBlendID, b);
}
bool ZYLBasicMaterialEffectInstance::TwoSidedLightingFlag() const
{
    return Values().AsBool(E::TwoSidedLightingFlagID);
}
void ZYLBasicMaterialEffectInstance::TwoSidedLightingFlag(bool on)
{
    Values().AsBool(E::TwoSidedLightingFlagID, on);
}
bool ZYLBasicMaterialEffectInstance::InstancedFlag() const
{
    return Values().AsBool(E::InstancedFlagID);
}
void ZYLBasicMaterialEffectInstance::InstancedFlag(bool on)
{
    Values().AsBool(E::InstancedFlagID, on);
}
bool ZYLBasicMaterialEffectInstance::UVClipFlag() const
{
    return Values().AsBool(E::UVClipEnableID);
}
void ZYLBasicMaterialEffectInstance::UVClipFlag(bool on)
{
    Values().AsBool(E::UVClipEnableID, on);
}
Grafo::mat4<float> ZYLBasicMaterialEffectInstance::UVClipTransform() const
{
    return Values().AsMatrix(E::UVClipTransformID);
}
void ZYLBasicMaterialEffectInstance::UVClipTransform(const Grafo::mat4<float>& m)
{
    Values().AsMatrix(E::UVClipTransformID, m);
}
bool ZYLBasicMaterialEffectInstance::UseIBLFlag() const
{
    return Values().AsBool(E::UseIBLFlagID);
}
// While on, this keeps REFLECTION out of the key, whatever the blend and environment texture are.
void ZYLBasicMaterialEffectInstance::UseIBLFlag(bool on)
{
    Values().AsBool(E::UseIBLFlagID, on);
}
bool ZYLBasicMaterialEffectInstance::VertexColorAlphaFlag() const
{
    return Values().AsBool(E::VertexColorAlphaFlagID);
}
// Affects just IsTransparent; the key does not depend on it.
void ZYLBasicMaterialEffectInstance::VertexColorAlphaFlag(bool on)
{
    Values().AsBool(E::VertexColorAlphaFlagID, on);
}

// One reason is enough, so the tests run in turn and the first that holds decides. An opacity of
// 0.99 already counts as transparent.
bool ZYLBasicMaterialEffectInstance::IsTransparent(const Grafo::Devices::ADrawContext& context) const
{
    if (ExplicitTransparency())
        return true;
    if (Opacity() < 1.0f)
        return true;
    // The extra colour's alpha matters only where the extra colour is the
    // diffuse colour: a context's extra colour is transparent black until a
    // highlighting pass sets it, which must not make every material
    // transparent.
    if (DiffuseColorSource() == ColorSourceExtraColor && context.ExtraColor().w < 1.0f)
        return true;
    if (DiffuseColorSource() == ColorSourceVertexColors && VertexColorAlphaFlag())
        return true;
    // The flag alone does nothing without a texture.
    return BaseTexture() && BaseTextureAlphaFlag();
}

// Makes the copy through the effect, so that it belongs to the same effect and gets its own
// serial. Returns null if there is no effect or the effect makes another type of instance.
Grafo::Objects::AObject* ZYLBasicMaterialEffectInstance::Clone() const
{
    Grafo::Devices::EffectInstance* made = Effect() ? Effect()->NewInstance() : nullptr;
    auto* copy = dynamic_cast<ZYLBasicMaterialEffectInstance*>(made);
    if (!copy) {
        if (made) {
            // Nobody holds the unwanted object yet, so a reference is taken and given back to
            // dispose of it.
            made->AddRef();
            made->Release();
        }
        return nullptr;
    }
    const Grafo::Devices::ParameterValues& v = Values();
    // Values that are set go through the setters' tests; the vertex colour
    // alpha flag keeps its default.
    if (v.IsSet(E::EmissiveColorID))
        copy->EmissiveColor(EmissiveColor());
    if (v.IsSet(E::AmbientColorID))
        copy->AmbientColor(AmbientColor());
    if (v.IsSet(E::DiffuseColorID))
        copy->DiffuseColor(DiffuseColor());
    if (v.IsSet(E::DiffuseColorSourceID))
        copy->DiffuseColorSource(DiffuseColorSource());
    if (v.IsSet(E::SpecularColorID))
        copy->SpecularColor(SpecularColor());
    if (v.IsSet(E::GlossinessID))
        copy->Glossiness(Glossiness());
    if (v.IsSet(E::OpacityID))
        copy->Opacity(Opacity());
    if (v.IsSet(E::BaseTextureID))
        copy->BaseTexture(BaseTexture());
    if (v.IsSet(E::BaseTextureAlphaFlagID))
        copy->BaseTextureAlphaFlag(BaseTextureAlphaFlag());
    if (v.IsSet(E::BaseTextureBlendModeID))
        copy->BaseTextureBlendMode(BaseTextureBlendMode());
    if (v.IsSet(E::EnvironmentTextureID))
        copy->EnvironmentTexture(EnvironmentTexture());
    if (v.IsSet(E::ReflectionBlendID))
        copy->ReflectionBlend(ReflectionBlend());
    if (v.IsSet(E::TwoSidedLightingFlagID))
        copy->TwoSidedLightingFlag(TwoSidedLightingFlag());
    if (v.IsSet(E::InstancedFlagID))
        copy->InstancedFlag(InstancedFlag());
    if (v.IsSet(E::UVClipEnableID))
        copy->UVClipFlag(UVClipFlag());
    if (v.IsSet(E::UVClipTransformID))
        copy->UVClipTransform(UVClipTransform());
    if (v.IsSet(E::UseIBLFlagID))
        copy->UseIBLFlag(UseIBLFlag());
    // Explicit transparency is kept outside the parameter values, so it is copied separately.
    copy->SetTransparent(ExplicitTransparency());
    // The copy gets nested data of its own, so translating values for one instance does not write
    // into the other's.
    if (EffectData())
        copy->EffectData(EffectData()->Clone());
    return copy;
}

// Works out the key in three steps: reuse of the stored key if it still fits, bits from the
// material's own values, then bits from the context and its lights. Without a context the last
// step is replaced by a single directional light. The caller has to store the returned key, as
// m_key is not written here.
unsigned ZYLBasicMaterialEffectInstance::ComputeSpecializationKey(const Grafo::Devices::ADrawContext* context,
                                                                  unsigned maxLights)
{
    // A computed key always holds a light bit, so 0 means "never computed".
    Grafo::Devices::GraphicScheme* scheme = context ? context->ActiveGraphicScheme() : nullptr;
    Grafo::Devices::AVirtualDevice* device = context ? context->VirtualDevice() : nullptr;
    if (context) {
        const bool localViewer = context->LocalViewer();
        const bool receive = scheme && scheme->ReceiveShadows();
        // The stored key is reused if no value changed and the scene stamp, context bits, viewer
        // mode and shadow setting are as before. Lights are not compared here, so a change among
        // them is noticed through the scene stamp. Without a device the stamp test is passed over.
        const bool reuse = m_key != 0 && !IsDirty() && (!device || device->SceneStamp() == m_sceneStamp) &&
                           (m_key & kCheckedContextBits) == ContextBits(*context) &&
                           bool(m_key & E::LOCAL_VIEWER) == localViewer && receive == m_receiveShadow;
        // Written after the comparison above has read the old value.
        m_receiveShadow = receive;
        if (reuse)
            return m_key;
        if (device)
            m_sceneStamp = device->SceneStamp();
    } else if (m_key != 0 && !IsDirty()) {
        // This is the stored key as it stands, including bits from the context it was last
        // computed with.
        return m_key;
    }

    unsigned key = 0;
    const vec3<float> specular = SpecularColor();
    // One nonzero component is enough.
    if (specular.x != 0.0f || specular.y != 0.0f || specular.z != 0.0f)
        key |= E::SPECULAR;
    if (!context || context->LocalViewer())
        key |= E::LOCAL_VIEWER;
    if (DiffuseColorSource() == ColorSourceVertexColors)
        key |= E::DIFFUSE_VERTEX_COLORS;
    if (DiffuseColorSource() == ColorSourceExtraColor)
        key |= E::DIFFUSE_EXTRA_COLOR;
    Grafo::Devices::TextureInstance* texture = BaseTexture();
    if (texture) {
        key |= E::BASE_TEXTURE;
        if (texture->Invert())
            key |= E::BASE_TEXTURE_INVERT;
    }
    if (BaseTextureBlendMode() == TextureBlendDecal)
        key |= E::DECAL_TEXTURE_MODE;
    // Reflection depends on the specular colour: a black one turns it off even with an environment
    // texture and a blend of 1.
    if ((key & E::SPECULAR) && ReflectionBlend() > 0.0f && !UseIBLFlag() && EnvironmentTexture())
        key |= E::REFLECTION;
    // A scheme that receives shadows but has no shadowed light uses the variant without shadow
    // code.
    if (scheme && scheme->ReceiveShadows() && scheme->LightCount() > 0 && scheme->ShadowedLightCount() > 0)
        key |= E::SHADOW;
    if (TwoSidedLightingFlag())
        key |= E::TWO_SIDED_LIGHTING;
    if (InstancedFlag())
        key |= E::INSTANCED;
    if (UVClipFlag())
        key |= E::UV_CLIP;
    // If no other bit is set, the result is LOCAL_VIEWER and this light bit: 4 + 32768 = 32772.
    if (!context)
        return key | E::LIGHT_DIRECTIONAL_SINGLE;

    key |= ContextBits(*context);

    unsigned directional = 0, point = 0, spot = 0, total = 0;
    if (scheme) {
        // Stops once maxLights usable lights are counted; later ones do not affect the key.
        // Instances that are not lights, lights without properties and degenerate lights are
        // passed over and use up none of the limit.
        for (int i = 0; i < scheme->FragmentInstanceCount() && total < maxLights; ++i) {
            auto* light = dynamic_cast<Grafo::Devices::LightInstance*>(scheme->FragmentInstance(i));
            Grafo::Devices::BasicLightProperties* p = light ? light->Properties() : nullptr;
            if (!p || p->IsDegenerate())
                continue;
            switch (p->Type()) {
            case Grafo::Devices::LIGHT_POINT:
                ++point;
                ++total;
                break;
            case Grafo::Devices::LIGHT_SPOT:
                ++spot;
                ++total;
                break;
            case Grafo::Devices::LIGHT_DIRECTIONAL:
                ++directional;
                ++total;
                break;
            default: break;
            }
        }
    }
    // Each type sets its single bit, its multiple bit or neither. Two point lights and one spot
    // light give LIGHT_POINT_MULTIPLE and LIGHT_SPOT_SINGLE.
    if (directional == 1)
        key |= E::LIGHT_DIRECTIONAL_SINGLE;
    if (directional > 1)
        key |= E::LIGHT_DIRECTIONAL_MULTIPLE;
    if (point == 1)
        key |= E::LIGHT_POINT_SINGLE;
    if (point > 1)
        key |= E::LIGHT_POINT_MULTIPLE;
    if (spot == 1)
        key |= E::LIGHT_SPOT_SINGLE;
    if (spot > 1)
        key |= E::LIGHT_SPOT_MULTIPLE;
    // A scene without usable lights gets the bit of one directional light, which also keeps the
    // key from being 0.
    if (total == 0)
        key |= E::LIGHT_DIRECTIONAL_SINGLE;
    return key;
}

const Grafo::Objects::Name* ZYLBasicMaterialEffectInstance::ClassName() const
{
    static const Grafo::Objects::Name* name = Grafo::Objects::Intern(L"ZYLBasicMaterialEffectInstance");
    return name;
}

Grafo::Objects::AObject* ZYLBasicMaterialEffectInstance::GetInterface(const Grafo::Objects::Name* name)
{
    // Compares interned names by pointer and leaves other names to the base class.
    return name == ZYLBasicMaterialEffectInstance::ClassName() ? this : EffectInstance::GetInterface(name);
}

} // namespace zyl
