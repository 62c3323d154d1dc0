/*
 * Draws flat-coloured, optionally textured objects by picking one compiled variant of an effect
 * file for each draw. Update gets a key of macro bits from the instance, adds the effect's own
 * output-depth bit, stores the result in the instance and passes it to UpdateVariant with a
 * callback to TranslateValues, which copies the instance's values into the variant's. The key has
 * to be stored before that callback runs, because TranslateValues reads the texture bit from it.
 * FormatKey gives a key where there is no draw context.
 */
#include "ZYLSolidEffect.h"

#include <atomic>

#include "ADrawContext.h"
#include "AParameter.h"
#include "AParameterSet.h"
#include "SpecializedEffectTable.h"
#include "TextureInstance.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

namespace {

using Grafo::Objects::AutoPtr;
using Grafo::Objects::Name;
using namespace Grafo::Devices;

// Atomic, so that effects made and destroyed on different threads still leave a correct count.
std::atomic<int> s_solidCount{0};

// Entry i names the macro of KeyBit 1 << i, so the two lists must change together: INSTANCED is 1
// << 7 and stands at index 7.
const char* const kSolidMacros[ZYLSolidEffect::MacroCount] = {
    "TEXTURE",    "DRAW_ORDER_Z", "OUTPUT_DEPTH", "WEIGHTED_AVERAGE", "DEPTH_PEELING_INIT", "DEPTH_PEELING_PEEL",
    "ALPHA_TEST", "INSTANCED"};

// Positions in the effect file's value list. TranslateValues uses them to index parameterIndices,
// so their order must match the value names in TheSolidNames.
enum SolidFileValue {
    SolidFvColor,
    SolidFvOpacity,
    SolidFvTexture,
    SolidFvTextureSampler,
    SolidFvTextureTransform,
    SolidFvTextureFlag,
    SolidFvTextureAlphaFlag,
    SolidFvTextureDecalFlag,
    SolidFvCount
};

struct SolidNames {
    const Name* parameters[7];
    const Name* fileValues[SolidFvCount];
};

// Interns both name lists on the first call. Being a function-local static, it is ready when the
// constructor's initializer list needs it, and its set-up runs only once even with several
// threads.
const SolidNames& TheSolidNames()
{
    static const SolidNames names = [] {
        SolidNames n{};
        const wchar_t* parameters[7] = {
            L"Color",         L"Opacity",       L"Texture", L"Texture Alpha Flag", L"Texture Blend Mode",
            L"UseDrawOrderZ", L"Instanced Flag"};
        const wchar_t* values[SolidFvCount] = {
            L"Color",       L"Opacity",          L"Texture",         L"TextureSampler", L"TextureTransform",
            L"TextureFlag", L"TextureAlphaFlag", L"TextureDecalFlag"};
        for (int i = 0; i < 7; ++i)
            n.parameters[i] = Grafo::Objects::Intern(parameters[i]);
        for (int i = 0; i < SolidFvCount; ++i)
            n.fileValues[i] = Grafo::Objects::Intern(values[i]);
        return n;
    }();
    return names;
}

} // namespace

const char* const* ZYLSolidEffect::MacroNames()
{
    return kSolidMacros;
}

std::wstring ZYLSolidEffect::FileForApi(const Name* api)
{
    // Interned names are compared by pointer, not by text. An API that matches neither name gets
    // an empty file name.
    if (api == Grafo::Objects::Intern(L"VirtualDeviceDx9"))
        return L"PV_Solid9.fx";
    if (api == Grafo::Objects::Intern(L"VirtualDeviceDx10"))
        return L"PV_Solid10.fx";
    return std::wstring();
}

// The output-depth bit is settled here for the life of the effect. Instances leave it out of the
// keys they compute; Update and FormatKey put it in.
ZYLSolidEffect::ZYLSolidEffect(AVirtualDevice& device, bool outputDepth)
    : SpecializedRenderEffect(device, std::make_shared<SpecializedEffectTable>(
                                          &device, FileForApi(device.CreationParameters().Api()), kSolidMacros,
                                          MacroCount, TheSolidNames().fileValues, unsigned(SolidFvCount)))
    , m_outputDepthBit(outputDepth ? OUTPUT_DEPTH : 0u)
{
    ++s_solidCount;
    // The parameters are added in the order of their IDs, 0 to 6, the same numbers by which
    // instances read and write their values.
    const SolidNames& n = TheSolidNames();
    AutoPtr<AParameter> colour(new AParameter(n.parameters[ColorID], AParameter::TYPE_COLOR));
    colour->SetFloat3(Grafo::vec3<float>(1, 1, 1));
    AddParameter(colour);
    AddParameter(AParameter::Float(n.parameters[OpacityID], 1, 0, 1, 0.1f, true, false));
    AddParameter(AutoPtr<AParameter>(new AParameter(n.parameters[TextureID], AParameter::TYPE_TEXTURE2)));
    AutoPtr<AParameter> alpha(new AParameter(n.parameters[TextureAlphaFlagID], AParameter::TYPE_BOOL));
    alpha->SetBool(false);
    AddParameter(alpha);
    AutoPtr<AParameter> mode(new AParameter(n.parameters[TextureBlendModeID], AParameter::TYPE_INT));
    mode->SetInt(0);
    AddParameter(mode);
    for (int index : {UseDrawOrderZID, InstancedFlagID}) {
        AutoPtr<AParameter> flag(new AParameter(n.parameters[index], AParameter::TYPE_BOOL));
        flag->SetBool(false);
        AddParameter(flag);
    }
    InitializeTextureIndexMap();
}

ZYLSolidEffect::~ZYLSolidEffect()
{
    --s_solidCount;
}

int ZYLSolidEffect::NetObjectCount()
{
    return s_solidCount.load();
}

EffectInstance* ZYLSolidEffect::NewInstance()
{
    return new ZYLSolidEffectInstance(*this, NextInstanceSerial());
}

// Reuses the stored key while the instance is clean and the key is not 0; otherwise it rebuilds
// the bits that depend on the values alone, without transparency mode or alpha test. A dirty
// instance with a texture and instancing, in an effect that outputs depth, gives 1 | 128 | 4 =
// 133.
bool ZYLSolidEffect::FormatKey(const EffectInstance& instance, unsigned& key) const
{
    auto* solid = dynamic_cast<const ZYLSolidEffectInstance*>(&instance);
    if (!solid)
        return false;
    key = solid->key() & ~OUTPUT_DEPTH;
    if (solid->IsDirty() || solid->key() == 0)
        key = (solid->Texture() ? TEXTURE : 0u) | (solid->UseDrawOrderZ() ? DRAW_ORDER_Z : 0u) |
              (solid->InstancedFlag() ? INSTANCED : 0u);
    key |= m_outputDepthBit;
    return true;
}

void ZYLSolidEffect::Update(ADrawContext& context, const EffectInstance& instance)
{
    ARenderEffect::Update(context, instance);
    // The cast is needed because the key and the nested effect data are caches kept in the
    // instance, and both may change during a draw.
    auto* solid = const_cast<ZYLSolidEffectInstance*>(dynamic_cast<const ZYLSolidEffectInstance*>(&instance));
    if (!solid)
        return;
    // The stored key includes the output-depth bit while the computed one does not, so the bit is
    // added before comparing. With a texture and depth output, 1 | 4 = 5 matches a stored 5 and
    // the effect data stays; otherwise the data belongs to another variant and is dropped.
    const unsigned key = solid->ComputeSpecializationKey(&context) | m_outputDepthBit;
    if (key != solid->key()) {
        solid->key(key);
        solid->EffectData(nullptr);
    }
    UpdateVariant(context, *solid, key,
                  [&](EffectInstance& target, bool all) { TranslateValues(*solid, target, all); });
}

void ZYLSolidEffect::TranslateValues(const ZYLSolidEffectInstance& instance, EffectInstance& target, bool all)
{
    const ParameterValues& v = instance.Values();
    ParameterValues& out = target.Values();
    const std::vector<int>& idx = current()->parameterIndices;
    auto write = [&](int parameter) { return all || v.IsDirty(parameter); };
    if (write(ColorID))
        out.AsFloat3(idx[SolidFvColor], v.AsFloat3(ColorID));
    if (write(OpacityID))
        out.AsFloat(idx[SolidFvOpacity], v.AsFloat(OpacityID));
    // A variant without the TEXTURE macro needs none of the values below.
    if (!(instance.key() & TEXTURE))
        return;
    TextureInstance* texture = v.AsTexture(TextureID);
    // The texture's own dirty flag counts too: its sampler state or transform can change while the
    // instance still points to the same texture.
    if (write(TextureID) || (texture && texture->IsDirty())) {
        out.AsTexture(idx[SolidFvTexture], texture);
        out.AsSampler(idx[SolidFvTextureSampler], texture ? texture->SamplerState() : nullptr);
        out.AsMatrix(idx[SolidFvTextureTransform], texture ? texture->Transform() : Grafo::mat4<float>());
        out.AsBool(idx[SolidFvTextureFlag], texture != nullptr);
    }
    if (texture)
        texture->ClearDirty();
    if (write(TextureAlphaFlagID))
        out.AsBool(idx[SolidFvTextureAlphaFlag], v.AsBool(TextureAlphaFlagID));
    if (write(TextureBlendModeID))
        out.AsBool(idx[SolidFvTextureDecalFlag], v.AsInt(TextureBlendModeID) == 1);
}

const Name* ZYLSolidEffect::ClassName() const
{
    static const Name* name = Grafo::Objects::Intern(L"ZYLSolidEffect");
    return name;
}

Grafo::Objects::AObject* ZYLSolidEffect::GetInterface(const Name* name)
{
    return name == ZYLSolidEffect::ClassName() ? this : SpecializedRenderEffect::GetInterface(name);
}

} // namespace zyl
