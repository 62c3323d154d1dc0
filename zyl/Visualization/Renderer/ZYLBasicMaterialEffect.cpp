/*
 * Defines the lit material's parameters, turns an instance's state into a variant key, and copies
 * its values into the variant's instance. Update drives each draw: it gets the key from the
 * instance, stores it, drops nested data made for another key, and hands over to UpdateVariant,
 * which calls back into TranslateValues. CreateLightSets separately splits a scheme's lights into
 * groups small enough for the effect's limit of 8 or 32. The parameter indices, name tables and
 * key bits are matched by position, so their orders have to change together.
 */
#include "ZYLBasicMaterialEffect.h"

#include <atomic>
#include <mutex>

#include "ADrawContext.h"
#include "AParameter.h"
#include "AParameterSet.h"
#include "GraphicScheme.h"
#include "LightInstance.h"
#include "LightSetList.h"
#include "SpecializedEffectTable.h"
#include "TextureInstance.h"
#include "ZYLBasicMaterialEffectInstance.h"

namespace zyl {

namespace {

using Grafo::Objects::AutoPtr;
using Grafo::Objects::Name;
using namespace Grafo::Devices;

std::atomic<int> s_count{0};

// The position is the bit number: BASE_TEXTURE is entry 5 and so belongs to key bit 1 << 5 = 32.
// Inserting a macro in the middle shifts the bits of all later ones, and the KeyBit constants
// would have to follow.
const char* const kMacros[ZYLBasicMaterialEffect::MacroCount] = {
    "EXTRA_LIGHTS",
    "SPECULAR",
    "LOCAL_VIEWER",
    "DIFFUSE_VERTEX_COLORS",
    "DIFFUSE_EXTRA_COLOR",
    "BASE_TEXTURE",
    "BASE_TEXTURE_INVERT",
    "DECAL_TEXTURE_MODE",
    "REFLECTION",
    "SHADOW",
    "TWO_SIDED_LIGHTING",
    "COMPUTE_FOG",
    "NO_COLOR_INTERPOLATION",
    "CLIPPING",
    "ALPHA_TEST",
    "LIGHT_DIRECTIONAL_SINGLE",
    "LIGHT_DIRECTIONAL_MULTIPLE",
    "LIGHT_POINT_SINGLE",
    "LIGHT_POINT_MULTIPLE",
    "LIGHT_SPOT_SINGLE",
    "LIGHT_SPOT_MULTIPLE",
    "INSTANCED",
    "DEPTH_PRIORITY",
    "UV_CLIP",
    "USE_IBL",
    "WEIGHTED_AVERAGE",
    "DEPTH_PEELING_INIT",
    "DEPTH_PEELING_PEEL",
};

// The value names inside the effect file, in translation-map order.
enum FileValue {
    // These enumerators index both the file value names in TheNames and the variant's
    // parameterIndices, so a new one needs its name at the same position.
    FvEmissive,
    FvAmbient,
    FvDiffuse,
    FvSpecular,
    FvSpecularPower,
    FvOpacity,
    FvBaseTexture,
    FvBaseTextureSampler,
    FvBaseTextureTransform,
    FvBaseTextureTint,
    FvBaseTextureAlphaFlag,
    FvEnvironmentTexture,
    FvEnvironmentTextureSampler,
    FvReflectionBlend,
    FvUVClipTransform,
    FvIBLSharpTexture,
    FvIBLSharpTextureSampler,
    // Sizes the name array and is passed to the table as the number of names.
    FvCount
};

// Interned names, looked up once and then used as plain pointers. The two family names keep the
// light sets of the 8-light and the 32-light effect apart in a scheme's cache.
struct Names {
    const Name* parameters[18];
    const Name* fileValues[FvCount];
    const Name* family32;
    const Name* family8;
};

const Names& TheNames()
{
    // A function-local static is initialised once, on first use, even with several threads. The
    // constructor already needs it while initialising its base class.
    static const Names names = [] {
        Names n{};
        // The order is that of the parameter index constants: entry 7, "Base Texture", is
        // BaseTextureID. A name out of place would label the wrong parameter.
        const wchar_t* parameters[18] = {L"Emissive Color",
                                         L"Ambient Color",
                                         L"Diffuse Color",
                                         L"Diffuse Color Source",
                                         L"Specular Color",
                                         L"Glossiness",
                                         L"Opacity",
                                         L"Base Texture",
                                         L"Base Texture Alpha Flag",
                                         L"Base Texture Blend Mode",
                                         L"Environment Texture",
                                         L"Reflection Blend",
                                         L"Two-Sided Lighting Flag",
                                         L"Instanced Flag",
                                         L"UV Clip Flag",
                                         L"UV Clip Transform",
                                         L"Use IBL Flag",
                                         L"VertexColorAlphaFlag"};
        const wchar_t* values[FvCount] = {L"Emissive",
                                          L"Ambient",
                                          L"Diffuse",
                                          L"Specular",
                                          L"SpecularPower",
                                          L"Opacity",
                                          L"BaseTexture",
                                          L"BaseTextureSampler",
                                          L"BaseTextureTransform",
                                          L"BaseTextureTint",
                                          L"BaseTextureAlphaFlag",
                                          L"EnvironmentTexture",
                                          L"EnvironmentTextureSampler",
                                          L"ReflectionBlend",
                                          L"UVClipTransform",
                                          L"IBLSharpTexture",
                                          L"IBLSharpTextureSampler"};
        for (int i = 0; i < 18; ++i)
            n.parameters[i] = Grafo::Objects::Intern(parameters[i]);
        for (int i = 0; i < FvCount; ++i)
            n.fileValues[i] = Grafo::Objects::Intern(values[i]);
        n.family32 = Grafo::Objects::Intern(L"BasicMaterial32");
        n.family8 = Grafo::Objects::Intern(L"BasicMaterial8");
        return n;
    }();
    return names;
}

AutoPtr<AParameter> Typed(const Name* name, AParameter::EType type)
{
    return AutoPtr<AParameter>(new AParameter(name, type));
}

} // namespace

const char* const* ZYLBasicMaterialEffect::MacroNames()
{
    return kMacros;
}

std::wstring ZYLBasicMaterialEffect::FileForApi(const Name* api)
{
    // Compares pointers, not text, so the api name has to be an interned one.
    if (api == Grafo::Objects::Intern(L"VirtualDeviceDx9"))
        return L"PV_BasicMaterial9.fx";
    if (api == Grafo::Objects::Intern(L"VirtualDeviceDx10"))
        return L"PV_BasicMaterial10.fx";
    return std::wstring();
}

// AddParameter takes no index, so the order of the calls below gives the parameters their indices.
// They follow the ID constants from 0 to 17, and a new parameter has to be added at the place its
// constant names.
ZYLBasicMaterialEffect::ZYLBasicMaterialEffect(AVirtualDevice& device, bool extraLights)
    : SpecializedRenderEffect(device, std::make_shared<SpecializedEffectTable>(
                                          &device, FileForApi(device.CreationParameters().Api()), kMacros, MacroCount,
                                          TheNames().fileValues, unsigned(FvCount)))
    , m_extraLights(extraLights)
{
    ++s_count;
    const Names& n = TheNames();

    auto colour = [&](int index, const Grafo::vec3<float>& v) {
        AutoPtr<AParameter> p = Typed(n.parameters[index], AParameter::TYPE_COLOR);
        p->SetFloat3(v);
        AddParameter(p);
    };
    auto flag = [&](int index) {
        AutoPtr<AParameter> p = Typed(n.parameters[index], AParameter::TYPE_BOOL);
        p->SetBool(false);
        AddParameter(p);
    };
    auto integer = [&](int index) {
        AutoPtr<AParameter> p = Typed(n.parameters[index], AParameter::TYPE_INT);
        p->SetInt(0);
        AddParameter(p);
    };
    auto texture = [&](int index) { AddParameter(Typed(n.parameters[index], AParameter::TYPE_TEXTURE2)); };

    colour(EmissiveColorID, {0, 0, 0});
    colour(AmbientColorID, {1, 1, 1});
    colour(DiffuseColorID, {1, 1, 1});
    integer(DiffuseColorSourceID);
    // No specular highlight until a material asks for one: a default
    // material is plain diffuse and its key has no SPECULAR bit.
    colour(SpecularColorID, {0, 0, 0});
    AddParameter(AParameter::Float(n.parameters[GlossinessID], 32, 1, 128, 10, true, false));
    AddParameter(AParameter::Float(n.parameters[OpacityID], 1, 0, 1, 0.1f, true, false));
    texture(BaseTextureID);
    flag(BaseTextureAlphaFlagID);
    integer(BaseTextureBlendModeID);
    texture(EnvironmentTextureID);
    AutoPtr<AParameter> blend = AParameter::Float(n.parameters[ReflectionBlendID], 1, 0, 1, 0.1f, true, false);
    // With a blend of 0 the key computation leaves out REFLECTION, so a default material has no
    // reflection even after it is given an environment texture.
    blend->SetFloat(0);
    AddParameter(blend);
    flag(TwoSidedLightingFlagID);
    flag(InstancedFlagID);
    flag(UVClipEnableID);
    AutoPtr<AParameter> clip = Typed(n.parameters[UVClipTransformID], AParameter::TYPE_MATRIX);
    clip->SetMatrix(Grafo::mat4<float>());
    AddParameter(clip);
    flag(UseIBLFlagID);
    flag(VertexColorAlphaFlagID);
    // Comes after the last AddParameter, when all texture parameters are in the list.
    InitializeTextureIndexMap();
}

ZYLBasicMaterialEffect::~ZYLBasicMaterialEffect()
{
    --s_count;
}

// Constructions minus destructions over all threads; the counter is atomic.
int ZYLBasicMaterialEffect::NetObjectCount()
{
    return s_count.load();
}

EffectInstance* ZYLBasicMaterialEffect::NewInstance()
{
    return new ZYLBasicMaterialEffectInstance(*this, NextInstanceSerial());
}

// Gives the key used for asking a vertex format, outside any draw. A dirty instance, or one whose
// key was never computed, gets a key worked out without a context; a clean one answers with its
// stored key less EXTRA_LIGHTS. Instances of other types are refused.
bool ZYLBasicMaterialEffect::FormatKey(const EffectInstance& instance, unsigned& key) const
{
    // ComputeSpecializationKey is not const; without a context it changes
    // nothing of the instance.
    auto* material =
        const_cast<ZYLBasicMaterialEffectInstance*>(dynamic_cast<const ZYLBasicMaterialEffectInstance*>(&instance));
    if (!material)
        return false;
    // A key without context bits; the instance's stored key is not changed.
    key = material->IsDirty() || material->key() == 0 ? material->ComputeSpecializationKey(nullptr, maxLights())
                                                      : material->key() & ~EXTRA_LIGHTS;
    return true;
}

// Other instance types stop after the base class's update. For a material, the key is settled and
// stored first, because TranslateValues reads it back from the instance.
void ZYLBasicMaterialEffect::Update(ADrawContext& context, const EffectInstance& instance)
{
    ARenderEffect::Update(context, instance);
    auto* material =
        const_cast<ZYLBasicMaterialEffectInstance*>(dynamic_cast<const ZYLBasicMaterialEffectInstance*>(&instance));
    if (!material)
        return;
    unsigned key = material->ComputeSpecializationKey(&context, maxLights());
    // A freshly computed key lacks this bit, as the instance does not know which kind of effect it
    // serves. On a reused key it is already set and the OR changes nothing.
    if (m_extraLights)
        key |= EXTRA_LIGHTS;
    if (key != material->key()) {
        material->key(key);
        // Without nested data UpdateVariant builds a new one and asks for all values, which is
        // needed because the previous variant may have left out values that this one reads.
        material->EffectData(nullptr);
    }
    UpdateVariant(context, *material, key,
                  [&](EffectInstance& target, bool all) { TranslateValues(*material, target, all); });
}

// Copies values into the variant's instance, all of them or just the dirty ones, and skips those
// the key's variant has no use for. A changed value skipped here is not lost: once a key with its
// bit comes up, Update drops the nested data and the next translation writes everything.
void ZYLBasicMaterialEffect::TranslateValues(const ZYLBasicMaterialEffectInstance& instance, EffectInstance& target,
                                             bool all)
{
    const ParameterValues& v = instance.Values();
    ParameterValues& out = target.Values();
    // A variant is in use here, since UpdateVariant returns before translating when it has none.
    const std::vector<int>& idx = current()->parameterIndices;
    const unsigned key = instance.key();
    auto write = [&](int parameter) { return all || v.IsDirty(parameter); };

    if (write(EmissiveColorID))
        out.AsFloat3(idx[FvEmissive], v.AsFloat3(EmissiveColorID));
    if (write(AmbientColorID))
        out.AsFloat3(idx[FvAmbient], v.AsFloat3(AmbientColorID));
    // With vertex colours or the extra colour as source, the material's own diffuse colour is not
    // passed on.
    if (!(key & (DIFFUSE_VERTEX_COLORS | DIFFUSE_EXTRA_COLOR)) && write(DiffuseColorID))
        out.AsFloat3(idx[FvDiffuse], v.AsFloat3(DiffuseColorID));
    if (key & SPECULAR) {
        if (write(SpecularColorID))
            out.AsFloat3(idx[FvSpecular], v.AsFloat3(SpecularColorID));
        if (write(GlossinessID))
            out.AsFloat(idx[FvSpecularPower], v.AsFloat(GlossinessID));
    }
    // Vertex colours also replace the material's opacity, but the extra colour does not, so the
    // test names one bit less than the one for diffuse.
    if (!(key & DIFFUSE_VERTEX_COLORS) && write(OpacityID))
        out.AsFloat(idx[FvOpacity], v.AsFloat(OpacityID));
    if (key & BASE_TEXTURE) {
        TextureInstance* texture = v.AsTexture(BaseTextureID);
        // One texture parameter feeds four file values: the texture, its sampler, its transform
        // and its tint. They are written together, also when the texture object itself changed
        // while the parameter still points to it.
        if (write(BaseTextureID) || (texture && texture->IsDirty())) {
            out.AsTexture(idx[FvBaseTexture], texture);
            out.AsSampler(idx[FvBaseTextureSampler], texture ? texture->SamplerState() : nullptr);
            out.AsMatrix(idx[FvBaseTextureTransform], texture ? texture->Transform() : Grafo::mat4<float>());
            out.AsFloat3(idx[FvBaseTextureTint], texture ? texture->Brightness() : Grafo::vec3<float>(1, 1, 1));
        }
        if (write(BaseTextureAlphaFlagID))
            out.AsBool(idx[FvBaseTextureAlphaFlag], v.AsBool(BaseTextureAlphaFlagID));
        // Cleared after the copy, so that the next translation does not take the same change for a
        // new one.
        if (texture)
            texture->ClearDirty();
    }
    if (key & REFLECTION) {
        if (!(key & USE_IBL) && write(EnvironmentTextureID))
            out.AsTexture(idx[FvEnvironmentTexture], v.AsTexture(EnvironmentTextureID));
        if (write(ReflectionBlendID))
            out.AsFloat(idx[FvReflectionBlend], v.AsFloat(ReflectionBlendID));
    }
    if ((key & UV_CLIP) && write(UVClipTransformID))
        out.AsMatrix(idx[FvUVClipTransform], v.AsMatrix(UVClipTransformID));
}

// Groups the scheme's lights into sets, each shadowed light starting one of its own. Native lights
// then go into the first set that has room and accepts their type, or else open a new set. With a
// limit of 8, ten native lights and no shadowed ones give a set of 8 and a set of 2. Returns null
// without a scheme or lights.
LightSetList* ZYLBasicMaterialEffect::CreateLightSets(GraphicScheme* scheme)
{
    if (!scheme || scheme->LightCount() == 0)
        return nullptr;
    // The limits 8 and 32 group the same lights differently, so each kind of effect caches under
    // its own family.
    const Name* family = m_extraLights ? TheNames().family32 : TheNames().family8;
    if (LightSetList* cached = scheme->QueryLightSets(scheme->CompositeKey(), family))
        return cached;
    AutoPtr<LightSetList> sets(new LightSetList);
    const size_t limit = maxLights();
    std::vector<int> shadowType;
    for (int i = 0; i < scheme->ShadowedLightCount(); ++i) {
        const int index = scheme->ShadowedLightStart() + i;
        // Field 1 marks a set that holds a shadowed light, and field 3 counts the native lights in
        // a set, starting from 0 here.
        LightSetList::LightSet& set = sets->Add(0, 1, 1, 0);
        set.indices.push_back(index);
        LightInstance* light = scheme->Light(index);
        // One entry is added for each shadowed set, even if the light has no properties, so that
        // position s in this list keeps describing set s.
        shadowType.push_back(light && light->Properties() ? light->Properties()->Type() : 0);
    }
    for (int i = 0; i < scheme->NativeLightCount(); ++i) {
        const int index = scheme->NativeLightStart() + i;
        LightInstance* light = scheme->Light(index);
        const int type = light && light->Properties() ? light->Properties()->Type() : 0;
        bool placed = false;
        for (int s = 0; s < sets->Count() && !placed; ++s) {
            LightSetList::LightSet& set = sets->Set(s);
            if (set.indices.size() >= limit)
                continue;
            // A set without a shadowed light takes any type.
            bool accepts = set.fields[1] == 0;
            if (!accepts && size_t(s) < shadowType.size()) {
                const int r = shadowType[size_t(s)];
                // A set led by a directional light takes any type, one led by a point light takes
                // point and spot lights, and one led by a spot light takes spot lights alone. A
                // native directional light therefore never joins a shadowed spot light's set.
                accepts = r == LIGHT_DIRECTIONAL || (r == LIGHT_POINT && (type == LIGHT_POINT || type == LIGHT_SPOT)) ||
                          (r == LIGHT_SPOT && type == LIGHT_SPOT);
            }
            if (accepts) {
                set.indices.push_back(index);
                set.fields[3] += 1;
                placed = true;
            }
        }
        if (!placed) {
            // This set already holds one native light, so field 3 starts at 1.
            LightSetList::LightSet& set = sets->Add(0, 0, 0, 1);
            set.indices.push_back(index);
        }
    }
    // Every fragment instance that is not a light (shadow maps, ...) goes
    // with every set; lights are indexed in light order, the rest by their
    // place among the fragment instances.
    for (int f = 0; f < scheme->FragmentInstanceCount(); ++f) {
        if (dynamic_cast<LightInstance*>(scheme->FragmentInstance(f)))
            continue;
        // Done after all lights are placed, because the limit test above counts every index in a
        // set; added earlier, these entries would use up room for lights.
        for (int s = 0; s < sets->Count(); ++s)
            sets->Set(s).indices.push_back(f);
    }
    // Stored under the same composite key and family that the query at the top uses, so the next
    // call with both unchanged finds it.
    scheme->AddLightSets(scheme->CompositeKey(), family, sets.get());
    return sets.get();
}

const Name* ZYLBasicMaterialEffect::ClassName() const
{
    static const Name* name = Grafo::Objects::Intern(L"ZYLBasicMaterialEffect");
    return name;
}

Grafo::Objects::AObject* ZYLBasicMaterialEffect::GetInterface(const Name* name)
{
    // Matches by pointer, then lets the base classes answer for other names.
    return name == ZYLBasicMaterialEffect::ClassName() ? this : SpecializedRenderEffect::GetInterface(name);
}

} // namespace zyl
