/*
 * Turns a material's style, colours and textures into a new effect instance, drawing on a set of
 * effects that all instances share. The solid, basic and vertex colour effects are made at
 * construction, while the terrain, weighted add and water effects are compiled on first request,
 * under a lock of their own. Creation tries the special styles first, falls back to simpler ones
 * when a shader or texture is missing, and ends at the solid effect. Water settings go to the
 * shared effects, so they also reach instances handed out earlier. Creating instances needs a
 * manager that was built with a device.
 */
#include "EffectManager.h"

#include <mutex>

#include "BuiltInStyles.h"
#include "ContextLock.h"
#include "EffectDefinition.h"
#include "GrafoUtil.h"
#include "Log.h"
#include "ObjectInfoManager.h"
#include "Renderer/ZYLBasicMaterialEffect.h"
#include "Renderer/ZYLBasicMaterialEffectInstance.h"
#include "Renderer/ZYLSolidEffect.h"
#include "Renderer/ZYLSolidEffectInstance.h"
#include "Renderer/ZYLWaterEffect.h"
#include "Renderer/ZYLWaterEffectInstance.h"
#include "VertexColorEffect.h"
#include "ZYL2Grafo.h"

namespace zyl {

namespace {

using Grafo::Objects::AutoPtr;
using namespace Grafo::Devices;

// Array sizes, not texture limits: the index is the texture count and starts at 0, so 9 entries
// serve 0 to 8 textures and 4 entries serve 0 to 3.
const size_t kTerrainEntries = 9;
const size_t kWeightedAddEntries = 4;

Grafo::vec3<float> ToFloat3(const Color4B& c)
{
    return Grafo::vec3<float>(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
}

// The effect in slot, made by make on the first call (tried keeps that it
// was, also when make gave none) and kept. The context is taken before the
// mutex, as every compilation takes them: a caller that holds the context
// while another thread compiles here would wait for it otherwise.
template <class Effect, class Make>
Effect* OnFirstUse(std::mutex& mutex, bool& tried, AutoPtr<Effect>& slot, const Make& make)
{
    {
        // The usual case ends here without touching the context. The lock is released at the end
        // of this block, because holding it while waiting for the context would reverse the lock
        // order.
        std::lock_guard<std::mutex> lock(mutex);
        if (tried)
            return slot.get();
    }
    ContextLock context;
    std::lock_guard<std::mutex> lock(mutex);
    // Tested again because another thread may have finished the work between the two locks. The
    // flag is set before make runs, so a failed attempt is not repeated on every later call.
    if (!tried) {
        tried = true;
        slot = make();
    }
    return slot.get();
}

} // namespace

// The variants of an effect file pair by texture count (TEXTURE_COUNT 0 to
// count - 1), each compiled when first asked for. One that does not load
// is said once and stays empty.
class EffectManager::Variants {
public:
    // The file names and the warning are kept as pointers, not copied, so they must outlive this
    // object; string literals do.
    Variants(const AutoPtr<AVirtualDevice>& device, size_t count, const wchar_t* dx9, const wchar_t* dx10,
             const wchar_t* warning)
        : m_device(device)
        , m_dx9(dx9)
        , m_dx10(dx10)
        , m_warning(warning)
        , m_effects(count)
        , m_tried(new bool[count]())
    {
    }

    size_t size() const { return m_effects.size(); }

    IRenderEffect* get(size_t k)
    {
        // An index beyond the table gives null instead of the largest variant;
        // createNewEffectInstance lowers its count before asking.
        if (k >= m_effects.size())
            return nullptr;
        return OnFirstUse(m_mutex, m_tried[k], m_effects[k], [&] { return Load(k); });
    }

private:
    // Runs inside OnFirstUse, with the context and the mutex both held. For k = 3 the shader is
    // compiled with TEXTURE_COUNT defined as 3.
    AutoPtr<IRenderEffect> Load(size_t k) const
    {
        const GrafoUtil::MacroList macros = {{"TEXTURE_COUNT", std::to_string(k)}};
        AutoPtr<IRenderEffect> loaded = GrafoUtil::LoadFXEffect(*m_device, m_dx9, m_dx10, L"", macros, false);
        if (!loaded) {
            ZYL_LOG_WARN(m_warning << m_dx10);
            return nullptr;
        }
        AutoPtr<EffectInstance> instance(loaded->NewInstance());
        // Keeps the effect that a new instance refers to, or the loaded one when no instance can
        // be made. The result takes its reference before the local instance is released.
        return instance ? AutoPtr<IRenderEffect>(instance->Effect()) : loaded;
    }

    // Holds a reference because loading may happen long after construction.
    const AutoPtr<AVirtualDevice> m_device;
    const wchar_t* const m_dx9;
    const wchar_t* const m_dx10;
    const wchar_t* const m_warning;
    std::mutex m_mutex;
    std::vector<AutoPtr<IRenderEffect>> m_effects;
    // A plain bool array, since OnFirstUse needs a real bool& to each flag and std::vector<bool>
    // cannot give one.
    std::unique_ptr<bool[]> m_tried;
};

// The water effect and its impostor variant (with the water mask), each
// compiled when first asked for: a model without water or impostors never
// compiles them. The environment texture and the animation time given
// before go to an effect as it is made.
class EffectManager::Water {
public:
    explicit Water(const AutoPtr<AVirtualDevice>& device) : m_device(device) {}

    ZYLWaterEffect* get(bool impostor)
    {
        const int k = impostor ? 1 : 0;
        return OnFirstUse(m_mutex, m_tried[k], m_effects[k], [&] {
            // The mutex is held here and in both setters. A value set concurrently is therefore
            // either already stored and passed on here, or applied by the setter's loop once the
            // effect is in its slot.
            AutoPtr<ZYLWaterEffect> made(new ZYLWaterEffect(*m_device, impostor));
            made->setEnvTexture(m_envTexture.get());
            made->setTimer(m_time);
            return made;
        });
    }

    void setEnvTexture(TextureInstance* texture)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored even when neither effect exists yet, so that one made later starts with it.
        m_envTexture = texture;
        for (const AutoPtr<ZYLWaterEffect>& effect : m_effects)
            if (effect)
                effect->setEnvTexture(texture);
    }

    void setTimer(float time)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_time = time;
        for (const AutoPtr<ZYLWaterEffect>& effect : m_effects)
            if (effect)
                effect->setTimer(time);
    }

private:
    const AutoPtr<AVirtualDevice> m_device;
    std::mutex m_mutex;
    // Index 0 is the plain water effect, index 1 the impostor variant; m_tried uses the same
    // order.
    AutoPtr<ZYLWaterEffect> m_effects[2];
    bool m_tried[2] = {false, false};
    AutoPtr<TextureInstance> m_envTexture;
    float m_time = 0.0f;
};

EffectManager::EffectManager(const AutoPtr<AVirtualDevice>& device)
{
    // A null device leaves every effect pointer empty: the getters for terrain, weighted add and
    // water effects then return null and the water setters do nothing.
    if (device)
        createEffects(device);
}

// Copies share the lazily filled tables and the water state, so an effect compiled, or a time set,
// through one manager is seen by its copies.
EffectManager::EffectManager(const EffectManager&) = default;
EffectManager& EffectManager::operator=(const EffectManager&) = default;
EffectManager::~EffectManager() = default;

void EffectManager::createEffects(const AutoPtr<AVirtualDevice>& shared)
{
    AVirtualDevice& device = *shared;
    // Built once so that binding texture i needs no string formatting. The 16 names cover the
    // largest index used, 7 for terrain and 2 for weighted add.
    for (int i = 0; i < 16; ++i) {
        m_textureNames.push_back(L"gTexture" + std::to_wstring(i));
        m_samplerNames.push_back(L"gTexSampler" + std::to_wstring(i));
    }
    m_solid = new ZYLSolidEffect(device, false);
    m_basic = new ZYLBasicMaterialEffect(device, false);
    m_vertexColor = new VertexColorEffect(device, false);
    m_terrain = std::make_shared<Variants>(shared, kTerrainEntries, L"PV_TerrainTexturing9.fx",
                                           L"PV_TerrainTexturing10.fx", L"failed to load terrain shader file: ");
    m_weightedAdd =
        std::make_shared<Variants>(shared, kWeightedAddEntries, L"PV_WeightedAddEffect9.fx",
                                   L"PV_WeightedAddEffect10.fx", L"failed to load weighted add effect shader file: ");
    m_water = std::make_shared<Water>(shared);

    // Instance records: the transform as four float4 fields in words 0 to
    // 15, field k holding row k of the row-vector matrix, on texture
    // coordinate sets 9 to 12 where the layer's instanced meshes (picking)
    // and our instanced effects read rows; then the object ID. Every field
    // advances once per instance: the layer takes the attribute divisor
    // from the field, so a field with instance count 0 would be read per
    // vertex. The ID field's slot and settings are those
    // ObjectInfoManager::AddVertexIDField chooses.
    m_instanceFormat = new VertexFormat(0);
    // Field k = 2, for example, uses texture coordinate set 11 and starts at byte 32, which is
    // word 8.
    for (int k = 0; k < 4; ++k)
        m_instanceFormat->AddField(DECLTYPE_FLOAT4, USAGE_TEXCOORD | ((9 + k) << 8), 9 + k, 0, 1, k * 16);
    // The ID field is added to a throwaway clone first, because it must enter the real format with
    // an instance count of 1. The clone already holds the four matrix rows, so the offset found is
    // the one after them.
    AutoPtr<VertexFormat> probe(static_cast<VertexFormat*>(m_instanceFormat->Clone()));
    m_idFieldOffset = ObjectInfoManager::AddVertexIDField(*probe);
    const VertexField& id = probe->Fields().back();
    m_instanceFormat->AddField(id.type, id.usage, id.usageIndex, 0, 1, int(id.offset));
}

// A texture takes precedence over vertex colours when a shape has both. With neither, the lit
// result is the untextured style and the unlit one the per-shape colour style.
const std::wstring& EffectManager::ChooseEffect(bool textured, bool vertexColors, bool lit)
{
    if (textured)
        return lit ? BuiltInStyles::LitTexturedID() : BuiltInStyles::UnlitTexturedID();
    if (vertexColors)
        return lit ? BuiltInStyles::LitVertexColorsID() : BuiltInStyles::UnlitVertexColorsID();
    return lit ? BuiltInStyles::LitUntexturedID() : BuiltInStyles::UnlitPerShapeColorID();
}

// Reads the three choices from the format's code bits; either of 0x400 and 0x800 counts as vertex
// colours. A code of 0x10008 gives textured and lit, hence LitTexturedID.
const std::wstring& EffectManager::ChooseEffect(const VertexFormat& format)
{
    const uint32_t bits = format.Code();
    return ChooseEffect((bits & 0x10000) != 0, (bits & (0x400 | 0x800)) != 0, (bits & 0x8) != 0);
}

// Styles without an unlit counterpart, including those already unlit, come back unchanged. The
// result may then be a reference to the argument itself, so it must not be kept longer than the
// string passed in.
const std::wstring& EffectManager::GetUnlitType(const std::wstring& style)
{
    if (style == BuiltInStyles::LitVertexColorsID())
        return BuiltInStyles::UnlitVertexColorsID();
    if (style == BuiltInStyles::LitTexturedID())
        return BuiltInStyles::UnlitTexturedID();
    if (style == BuiltInStyles::LitUntexturedID())
        return BuiltInStyles::UnlitPerShapeColorID();
    return style;
}

// May compile the variant on the spot. Null means no device, n outside the table, or a shader that
// failed to load.
IRenderEffect* EffectManager::terrainEffect(size_t n) const
{
    return m_terrain ? m_terrain->get(n) : nullptr;
}

IRenderEffect* EffectManager::weightedAddEffect(size_t n) const
{
    return m_weightedAdd ? m_weightedAdd->get(n) : nullptr;
}

// Entry i of textures belongs to entry i of material.textures; the vector may be shorter or hold
// nulls. The result has no owner yet and can be null, so the caller should put it in an AutoPtr at
// once and test it.
EffectInstance* EffectManager::createNewEffectInstance(const EffectDefinition& material,
                                                       std::vector<AutoPtr<IBaseRaster>> textures, bool instanced) const
{
    const size_t textureCount = material.textures.size();
    auto raster = [&](size_t i) -> IBaseRaster* { return i < textures.size() ? textures[i].get() : nullptr; };
    std::wstring style = material.effectName;

    if (BuiltInStyles::IsTerrainEffect(style)) {
        size_t n = textureCount;
        // Twelve textures against 9 variants give n = 8: the first eight are bound and the rest
        // are dropped with a warning.
        const size_t variants = m_terrain ? m_terrain->size() : 0;
        if (variants > 0 && n >= variants) {
            ZYL_LOG_WARN(L"Terrain has more textures than currently supported: " << n << L" / " << variants);
            n = variants - 1;
        }
        if (IRenderEffect* effect = terrainEffect(n)) {
            EffectInstance* instance = effect->NewInstance();
            ParameterValues& v = instance->Values();
            for (size_t i = 0; i < n; ++i) {
                // A missing raster leaves its slot unset but still counts towards n, so later
                // textures keep their own shader slots.
                if (!raster(i))
                    continue;
                v.AsObject(instance->IndexOf(Grafo::Objects::Intern(m_textureNames[i])), raster(i));
                v.AsSampler(instance->IndexOf(Grafo::Objects::Intern(m_samplerNames[i])),
                            ZYL2Grafo::CreateSamplerState(material.textures[i].sampler).get());
            }
            v.AsFloat3(instance->IndexOf(Grafo::Objects::Intern(L"gDiffuseColor")), ToFloat3(material.diffuseColor));
            v.AsFloat3(instance->IndexOf(Grafo::Objects::Intern(L"gAmbientColor")), ToFloat3(material.ambientColor));
            return instance;
        }
        // Without a terrain shader the material goes on through the general path below, where only
        // its first texture is used.
        style = BuiltInStyles::UnlitTexturedID();
    } else if (BuiltInStyles::IsWeightedAddEffect(style)) {
        size_t n = textureCount;
        const size_t variants = m_weightedAdd ? m_weightedAdd->size() : 0;
        if (variants > 0 && n >= variants) {
            ZYL_LOG_WARN(L"using more weighted add textures than currently supported: " << n << L" / " << variants);
            n = variants - 1;
        }
        if (IRenderEffect* effect = weightedAddEffect(n)) {
            EffectInstance* instance = effect->NewInstance();
            for (size_t i = 0; i < n; ++i)
                if (raster(i))
                    instance->Values().AsObject(instance->IndexOf(Grafo::Objects::Intern(m_textureNames[i])),
                                                raster(i));
            return instance;
        }
        style = BuiltInStyles::UnlitTexturedID();
    }

    // Both tests are needed: the raster is what gets bound, and material.textures[0] is read below
    // for its sampler, alpha flag and blend mode.
    const bool hasTexture = raster(0) && textureCount != 0;
    if (!hasTexture) {
        // Only the two plain textured styles are downgraded. A terrain material with neither
        // shader nor first raster therefore arrives here as unlit textured and ends up drawn in
        // its diffuse colour.
        if (style == BuiltInStyles::LitTexturedID()) {
            ZYL_LOG_WARN(L"Missing texture for material, using dummy material.");
            style = BuiltInStyles::LitUntexturedID();
        } else if (style == BuiltInStyles::UnlitTexturedID()) {
            ZYL_LOG_WARN(L"Missing texture for material, using dummy material.");
            style = BuiltInStyles::UnlitPerShapeColorID();
        }
    }
    AutoPtr<TextureInstance> texture;
    if (hasTexture)
        texture = new TextureInstance(raster(0), ZYL2Grafo::CreateSamplerState(material.textures[0].sampler).get());

    // The instances are returned as new objects that nothing holds yet
    // (count 0): the caller's AutoPtr takes the first reference.
    auto solid = [&](bool instancedFlag) -> EffectInstance* {
        EffectInstance* made = m_solid->NewInstance();
        auto* s = dynamic_cast<ZYLSolidEffectInstance*>(made);
        if (!s) {
            // Takes the first reference and gives it up on return, which frees an instance of the
            // wrong type that would otherwise leak.
            AutoPtr<EffectInstance> dropped(made);
            ZYL_LOG_WARN(L"effectInstance is null or has unexpected type");
            return nullptr;
        }
        s->Color(ToFloat3(material.diffuseColor));
        s->Opacity(material.diffuseColor.a / 255.0f);
        if (texture) {
            s->Texture(texture.get());
            s->TextureAlphaFlag(material.textures[0].alphaFlag);
            // Only blend mode 1 selects decal; every other value is treated as plain.
            s->TextureBlendMode(material.textures[0].blendMode == 1 ? TextureBlendDecal : TextureBlendPlain);
        }
        s->InstancedFlag(instancedFlag);
        return made;
    };

    if (BuiltInStyles::IsImpostorEffect(style)) {
        // A third raster is the water mask appended by TerrainLODUtil::AddWaterMask. Entry 1, the
        // ID texture, is not bound for drawing in either branch.
        if (textures.size() >= 3) {
            EffectInstance* made = m_water->get(true)->NewInstance();
            auto* instance = dynamic_cast<ZYLWaterEffectInstance*>(made);
            if (!instance) {
                AutoPtr<EffectInstance> dropped(made);
                ZYL_LOG_WARN(L"effectInstance is null or has unexpected type");
                return nullptr;
            }
            instance->setTextures(textures[0], textures[2]);
            instance->SetTransparent(true);
            return instance;
        }
        EffectInstance* made = solid(false);
        if (auto* s = dynamic_cast<ZYLSolidEffectInstance*>(made)) {
            // Overrides the diffuse colour and alpha that solid has just set, so that the
            // impostor's colour image is shown untinted and the material's colours have no effect
            // on it.
            s->Opacity(1.0f);
            s->Color(Grafo::vec3<float>(1, 1, 1));
        }
        return made;
    }
    // Nothing of the material is applied to plain water; its environment texture and time live in
    // the shared effect.
    if (BuiltInStyles::IsWaterEffect(style))
        return m_water->get(false)->NewInstance();
    if (style == BuiltInStyles::LitTexturedID() || style == BuiltInStyles::LitUntexturedID() ||
        style == BuiltInStyles::LitVertexColorsID()) {
        EffectInstance* made = m_basic->NewInstance();
        auto* m = dynamic_cast<ZYLBasicMaterialEffectInstance*>(made);
        if (!m) {
            AutoPtr<EffectInstance> dropped(made);
            ZYL_LOG_WARN(L"effectInstance is null or has unexpected type");
            return nullptr;
        }
        m->DiffuseColor(ToFloat3(material.diffuseColor));
        m->SpecularColor(ToFloat3(material.specularColor));
        m->AmbientColor(ToFloat3(material.ambientColor));
        m->Opacity(material.diffuseColor.a / 255.0f);
        m->Glossiness(material.glossiness);
        if (texture) {
            m->BaseTexture(texture.get());
            m->BaseTextureAlphaFlag(material.textures[0].alphaFlag);
            m->BaseTextureBlendMode(material.textures[0].blendMode == 1 ? TextureBlendDecal : TextureBlendPlain);
        }
        m->InstancedFlag(instanced);
        // Replaces the specular and ambient colours set above for instanced, textured shapes, so
        // this has to stay after those calls.
        if (instanced && texture) {
            m->SpecularColor(Grafo::vec3<float>(0, 0, 0));
            m->AmbientColor(Grafo::vec3<float>(0.7f, 0.7f, 0.7f));
        }
        return made;
    }
    if (style == BuiltInStyles::UnlitVertexColorsID()) {
        // Only a warning: the ordinary instance is still returned and the instancing request is
        // dropped.
        if (instanced)
            ZYL_LOG_WARN(L"instancing for unlit per-vertex-color not supported");
        return m_vertexColor->NewInstance();
    }
    // An unknown style is not an error for the caller; it is drawn by the solid effect with the
    // diffuse colour and, if present, the first texture.
    if (style != BuiltInStyles::UnlitTexturedID() && style != BuiltInStyles::UnlitPerShapeColorID())
        ZYL_LOG_WARN(L"Unexpeced EffectURI. Using unlit dummy material as fallback.");
    return solid(instanced);
}

// The first call compiles the effect and so takes the context; later calls only take the mutex
// briefly.
ZYLWaterEffect* EffectManager::waterEffect() const
{
    return m_water ? m_water->get(false) : nullptr;
}

ZYLWaterEffect* EffectManager::impostorEffect() const
{
    return m_water ? m_water->get(true) : nullptr;
}

// Reaches the plain and the impostor water alike, and is remembered for whichever of them has not
// been compiled yet.
void EffectManager::setWaterEnvTexture(TextureInstance* texture)
{
    if (m_water)
        m_water->setEnvTexture(texture);
}

// Sets the given time as it is, without adding to the previous one, and never triggers a
// compilation.
void EffectManager::updateAnimatedEffects(float time)
{
    if (m_water)
        m_water->setTimer(time);
}

} // namespace zyl
