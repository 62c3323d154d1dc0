/*
 * Loads the ID-buffer and highlight-mask effects on demand and hands out instances of them with
 * their parameters filled in. The loaded effects sit in one shared block, so copies of an object
 * see each other's loads and failures. A request goes from the variant to an effect index, then to
 * the cached or freshly loaded effect, and then to a new instance. The static setters change an
 * instance afterwards, and parameters an effect lacks are skipped.
 */
#include "SelectionShaders.h"

#include "ASamplerState.h"
#include "AVirtualDevice.h"
#include "EffectInstance.h"
#include "GrafoUtil.h"
#include "IRenderEffect.h"
#include "ObjModel.h"
#include "TextureInstance.h"

namespace zyl {

namespace GD = Grafo::Devices;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::Intern;

namespace {

const wchar_t* const kIDBuffer9 = L"PV_IDBufferRender9.fx";
const wchar_t* const kIDBuffer10 = L"PV_IDBufferRender10.fx";
const wchar_t* const kMask9 = L"PV_HighlightingMaskRender9.fx";
const wchar_t* const kMask10 = L"PV_HighlightingMaskRender10.fx";

// The callers take a negative result to mean that the effect has no such parameter, and then write
// nothing.
int Index(GD::EffectInstance& instance, const wchar_t* name)
{
    return instance.IndexOf(Intern(name));
}

AutoPtr<GD::EffectInstance> NewInstance(GD::IRenderEffect* effect)
{
    if (!effect)
        return AutoPtr<GD::EffectInstance>();
    return AutoPtr<GD::EffectInstance>(effect->NewInstance());
}

// A null raster stores a null texture, which takes away one set earlier.
void SetTexture(GD::EffectInstance& instance, const wchar_t* name, GD::IBaseRaster* raster, GD::ASamplerState* sampler)
{
    const int i = Index(instance, name);
    if (i < 0)
        return;
    AutoPtr<GD::TextureInstance> texture(raster ? new GD::TextureInstance(raster, sampler) : nullptr);
    instance.Values().AsTexture(i, texture.get());
}

void SetSampler(GD::EffectInstance& instance, GD::ASamplerState* sampler)
{
    const int i = Index(instance, L"gPointSampler");
    if (i >= 0)
        instance.Values().AsSampler(i, sampler);
}

} // namespace

// State shared by all copies. The flags are kept apart from the pointers because a null pointer
// alone cannot tell a failed load from one not yet tried.
struct SelectionShaders::Effects {
    AutoPtr<GD::AVirtualDevice> device;
    AutoPtr<GD::IRenderEffect> effects[8];
    bool tried[8] = {};
};

SelectionShaders::SelectionShaders(GD::AVirtualDevice& device) : m_effects(std::make_shared<Effects>())
{
    // The block keeps its own hold on the device, since effects are loaded long after
    // construction.
    m_effects->device = AutoPtr<GD::AVirtualDevice>(&device);
    m_pointSampler = GD::ASamplerState::PointClamp();
}

SelectionShaders::~SelectionShaders() = default;

// Failed loads count too, as do loads made through a copy of this object.
int SelectionShaders::compiledEffects() const
{
    int count = 0;
    for (const bool tried : m_effects->tried)
        count += tried ? 1 : 0;
    return count;
}

// Const for the caller, yet it fills the shared block on first use. An index outside 0 to 7 gives
// null.
GD::IRenderEffect* SelectionShaders::effect(int index) const
{
    if (index < 0 || index >= 8)
        return nullptr;
    Effects& e = *m_effects;
    if (!e.tried[index] && e.device) {
        // Set before loading, so that a failure is remembered and later calls return null without
        // loading again.
        e.tried[index] = true;
        // The order must follow ShaderVariant, because the remainder of the index picks the entry.
        // Index 6 is a mask effect with 6 % 4 = 2, the instancing macro.
        static const GrafoUtil::MacroList variants[4] = {
            {}, {{"ZYL_USE_PER_VERTEX_IDS", ""}}, {{"ZYL_USE_INSTANCING", ""}}, {{"ZYL_USE_ID_TEXTURE", ""}}};
        const bool mask = index >= 4;
        e.effects[index] = GrafoUtil::LoadFXEffect(*e.device, mask ? kMask9 : kIDBuffer9, mask ? kMask10 : kIDBuffer10,
                                                   L"", variants[index % 4], true);
    }
    return e.effects[index].get();
}

// The top byte goes last, as alpha: 0x80FF4020 gives about (1, 0.251, 0.125, 0.502).
Grafo::vec4<float> SelectionShaders::FloatForm(uint32_t c)
{
    return Grafo::vec4<float>(float((c >> 16) & 0xFF) / 255.f, float((c >> 8) & 0xFF) / 255.f, float(c & 0xFF) / 255.f,
                              float((c >> 24) & 0xFF) / 255.f);
}

// Sets only the group colour and, if given, the ID texture with its sampler. The local colour is
// left to SetIDBufferColor. A failed effect gives a null instance.
AutoPtr<GD::EffectInstance> SelectionShaders::newIDBufferEffectInstance(ShaderVariant variant,
                                                                        const Grafo::vec4<float>& groupColor,
                                                                        GD::IBaseRaster* idTexture) const
{
    AutoPtr<GD::EffectInstance> instance = NewInstance(effect(variant));
    if (!instance)
        return instance;
    const int group = Index(*instance, L"gGroupIDColor");
    if (group >= 0)
        instance->Values().AsFloat4(group, groupColor);
    if (idTexture) {
        SetTexture(*instance, L"gIDTexture", idTexture, m_pointSampler.get());
        SetSampler(*instance, m_pointSampler.get());
    }
    return instance;
}

AutoPtr<GD::EffectInstance> SelectionShaders::newHighlightingEffectInstance(ShaderVariant variant,
                                                                            GD::IBaseRaster* table,
                                                                            GD::IBaseRaster* idTexture) const
{
    // The mask effects follow the four ID-buffer effects, so IDTexture (3) becomes index 7.
    AutoPtr<GD::EffectInstance> instance = NewInstance(effect(4 + variant));
    if (!instance)
        return instance;
    if (idTexture)
        SetTexture(*instance, L"gIDTexture", idTexture, m_pointSampler.get());
    // Set even without an ID texture, unlike in the ID-buffer instance, where the sampler comes
    // only with the texture.
    SetSampler(*instance, m_pointSampler.get());
    if (table)
        SetHighlightingTable(instance.get(), table);
    return instance;
}

// Accepts null, so the result of a failed instance request can be passed straight in. The same
// holds for the two setters below.
void SelectionShaders::SetIDBufferColor(GD::EffectInstance* instance, const Grafo::vec4<float>& color)
{
    if (!instance)
        return;
    const int i = Index(*instance, L"gLocalIDColor");
    if (i >= 0)
        instance->Values().AsFloat4(i, color);
}

void SelectionShaders::SetHighlightingTable(GD::EffectInstance* instance, GD::IBaseRaster* table)
{
    if (!instance)
        return;
    SetTexture(*instance, L"gHighlightingValueTable", table, nullptr);
    // The size is written together with the texture so that the two agree; a table 256 wide gives
    // 256, and removing the table gives 0.
    const int size = Index(*instance, L"gHighlightingValueTableSize");
    if (size >= 0)
        instance->Values().AsInt(size, table ? int(table->Width()) : 0);
}

// Uses the same channel order as FloatForm, so 0xFF0000FF is opaque blue, (0, 0, 1, 1).
void SelectionShaders::SetHighlightingValue(GD::EffectInstance* instance, uint32_t argb)
{
    if (!instance)
        return;
    const int i = Index(*instance, L"gHighlightingValue");
    if (i >= 0)
        instance->Values().AsFloat4(i, Grafo::vec4<float>(float((argb >> 16) & 0xFF) / 255.f,
                                                          float((argb >> 8) & 0xFF) / 255.f, float(argb & 0xFF) / 255.f,
                                                          float((argb >> 24) & 0xFF) / 255.f));
}

} // namespace zyl
