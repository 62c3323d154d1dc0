/*
 * Holds the values of one object drawn with the solid effect and works out which macro bits they
 * call for. The accessors read and write the shared value store by the effect's parameter IDs, and
 * a write there is what makes a cached key stale. ComputeSpecializationKey only returns a key; the
 * effect stores it afterwards through key(), and the next call compares that stored key with the
 * context.
 */
#include "ZYLSolidEffectInstance.h"

#include <atomic>

#include "ADrawContext.h"
#include "GraphicScheme.h"
#include "IRenderEffect.h"
#include "ZYLSolidEffect.h"

namespace zyl {

namespace {

using SolidEffect = ZYLSolidEffect;
using Grafo::vec3;

std::atomic<int> s_solidInstanceCount{0};

// NaN fails both comparisons, so it is refused like any other value out of range.
bool InUnitRange(float v)
{
    return v >= 0.0f && v <= 1.0f;
}

// Turns the scheme's transparency mode into at most one key bit. No scheme counts as mode 0, which
// sets none; mode 2, for example, gives DEPTH_PEELING_INIT, 16.
unsigned ModeBits(const Grafo::Devices::ADrawContext& context)
{
    Grafo::Devices::GraphicScheme* scheme = context.ActiveGraphicScheme();
    switch (scheme ? scheme->TransparencyMode() : 0) {
    case 1: return SolidEffect::WEIGHTED_AVERAGE;
    case 2: return SolidEffect::DEPTH_PEELING_INIT;
    case 3: return SolidEffect::DEPTH_PEELING_PEEL;
    default: return 0;
    }
}

} // namespace

ZYLSolidEffectInstance::ZYLSolidEffectInstance(Grafo::Devices::IRenderEffect& effect, unsigned serial)
    : EffectInstance(&effect, serial)
{
    ++s_solidInstanceCount;
}

ZYLSolidEffectInstance::~ZYLSolidEffectInstance()
{
    --s_solidInstanceCount;
}

int ZYLSolidEffectInstance::NetObjectCount()
{
    return s_solidInstanceCount.load();
}

vec3<float> ZYLSolidEffectInstance::Color() const
{
    return Values().AsFloat3(SolidEffect::ColorID);
}
void ZYLSolidEffectInstance::Color(const vec3<float>& c)
{
    // All or nothing: one component out of range leaves the whole old colour in place, so (0.5,
    // 0.5, 1.2) changes nothing.
    if (InUnitRange(c.x) && InUnitRange(c.y) && InUnitRange(c.z))
        Values().AsFloat3(SolidEffect::ColorID, c);
}
float ZYLSolidEffectInstance::Opacity() const
{
    return Values().AsFloat(SolidEffect::OpacityID);
}
void ZYLSolidEffectInstance::Opacity(float o)
{
    if (InUnitRange(o))
        Values().AsFloat(SolidEffect::OpacityID, o);
}
Grafo::Devices::TextureInstance* ZYLSolidEffectInstance::Texture() const
{
    return Values().AsTexture(SolidEffect::TextureID);
}
void ZYLSolidEffectInstance::Texture(Grafo::Devices::TextureInstance* t)
{
    Values().AsTexture(SolidEffect::TextureID, t);
}
bool ZYLSolidEffectInstance::TextureAlphaFlag() const
{
    return Values().AsBool(SolidEffect::TextureAlphaFlagID);
}
void ZYLSolidEffectInstance::TextureAlphaFlag(bool on)
{
    Values().AsBool(SolidEffect::TextureAlphaFlagID, on);
}
zyl::TextureBlendMode ZYLSolidEffectInstance::TextureBlendMode() const
{
    return zyl::TextureBlendMode(Values().AsInt(SolidEffect::TextureBlendModeID));
}
void ZYLSolidEffectInstance::TextureBlendMode(zyl::TextureBlendMode mode)
{
    Values().AsInt(SolidEffect::TextureBlendModeID, int(mode));
}
bool ZYLSolidEffectInstance::UseDrawOrderZ() const
{
    return Values().AsBool(SolidEffect::UseDrawOrderZID);
}
void ZYLSolidEffectInstance::UseDrawOrderZ(bool on)
{
    Values().AsBool(SolidEffect::UseDrawOrderZID, on);
}
bool ZYLSolidEffectInstance::InstancedFlag() const
{
    return Values().AsBool(SolidEffect::InstancedFlagID);
}
void ZYLSolidEffectInstance::InstancedFlag(bool on)
{
    Values().AsBool(SolidEffect::InstancedFlagID, on);
}

bool ZYLSolidEffectInstance::IsTransparent(const Grafo::Devices::ADrawContext&) const
{
    // The texture's alpha counts only if there is a texture and its flag is on. An opacity of
    // exactly 1 does not make the object transparent by itself.
    return ExplicitTransparency() || Opacity() < 1.0f || (Texture() && TextureAlphaFlag());
}

// Asks the effect for a new instance, so the copy is tied to the same effect. Returns null when
// there is no effect or it makes some other type.
Grafo::Objects::AObject* ZYLSolidEffectInstance::Clone() const
{
    Grafo::Devices::EffectInstance* made = Effect() ? Effect()->NewInstance() : nullptr;
    auto* copy = dynamic_cast<ZYLSolidEffectInstance*>(made);
    if (!copy) {
        // The new object has no owner yet; taking and dropping one reference disposes of it.
        if (made) {
            made->AddRef();
            made->Release();
        }
        return nullptr;
    }
    // Only values that were set are copied, so the others stay unset in the copy instead of
    // becoming explicit settings.
    const Grafo::Devices::ParameterValues& v = Values();
    // UseDrawOrderZ belongs to the one draw that asked for it: not copied.
    if (v.IsSet(SolidEffect::ColorID))
        copy->Color(Color());
    if (v.IsSet(SolidEffect::OpacityID))
        copy->Opacity(Opacity());
    if (v.IsSet(SolidEffect::TextureID))
        copy->Texture(Texture());
    if (v.IsSet(SolidEffect::TextureAlphaFlagID))
        copy->TextureAlphaFlag(TextureAlphaFlag());
    if (v.IsSet(SolidEffect::TextureBlendModeID))
        copy->TextureBlendMode(TextureBlendMode());
    if (v.IsSet(SolidEffect::InstancedFlagID))
        copy->InstancedFlag(InstancedFlag());
    copy->SetTransparent(ExplicitTransparency());
    // The nested data is cloned, not shared, so that drawing one object does not write into the
    // data of the other.
    if (EffectData())
        copy->EffectData(EffectData()->Clone());
    return copy;
}

// Leaves the instance unchanged, which lets the effect compare the result with the old key before
// replacing it. With a texture, alpha test, transparency mode 1 and instancing, the result is 1 |
// 64 | 8 | 128 = 201.
unsigned ZYLSolidEffectInstance::ComputeSpecializationKey(const Grafo::Devices::ADrawContext* context) const
{
    // Masks the three mode bits, 8 | 16 | 32 = 56. A cached key of 17 gives 17 & 56 = 16, but a
    // context in mode 3 wants 32, so the key is rebuilt even though no value changed. Without a
    // context, a clean instance returns its cached key, including the mode bits of the last draw.
    const unsigned modes =
        SolidEffect::WEIGHTED_AVERAGE | SolidEffect::DEPTH_PEELING_INIT | SolidEffect::DEPTH_PEELING_PEEL;
    // The cached key holds while the values are clean and the context's
    // transparency mode and alpha-test state agree with it. The alpha-test
    // state is compared too: a variant without the test would keep the
    // pixels that the test must cut.
    if (!IsDirty() && (!context || (m_key & modes) == ModeBits(*context)) &&
        (!context || bool(m_key & SolidEffect::ALPHA_TEST) == context->AlphaTestEnabled()))
        return m_key & ~SolidEffect::OUTPUT_DEPTH;
    unsigned key = Texture() ? SolidEffect::TEXTURE : 0;
    // Alpha test and transparency mode come from the context, so without one a rebuilt key carries
    // only the bits of the values.
    if (context) {
        if (context->AlphaTestEnabled())
            key = SolidEffect::ALPHA_TEST | (Texture() ? SolidEffect::TEXTURE : 0);
        key |= ModeBits(*context);
    }
    if (UseDrawOrderZ())
        key |= SolidEffect::DRAW_ORDER_Z;
    if (InstancedFlag())
        key |= SolidEffect::INSTANCED;
    return key;
}

const Grafo::Objects::Name* ZYLSolidEffectInstance::ClassName() const
{
    static const Grafo::Objects::Name* name = Grafo::Objects::Intern(L"ZYLSolidEffectInstance");
    return name;
}

Grafo::Objects::AObject* ZYLSolidEffectInstance::GetInterface(const Grafo::Objects::Name* name)
{
    return name == ZYLSolidEffectInstance::ClassName() ? this : EffectInstance::GetInterface(name);
}

} // namespace zyl
